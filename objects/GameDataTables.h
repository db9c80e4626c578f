#pragma once
// The object library's built-in tables of the store: its 27 skills, 143 magic
// effects and the game-setting table, in place for the store's life, and the
// loader's branches for the records that change them (GMST, MGEF, SKIL):
// they never create a record, they load into the one of the row or index.
#include "records/BuiltInTables.h"

class DataHandler;
class VRK3File;

// Installs the tables' factory and registers the three record kinds.
void RegisterGameDataTables();

// The loader's branches (what ConstructObject does for these tags):
// GMST: a first NAME that a row carries (any case) loads into that row's
// setting; anything else is passed over. MGEF and SKIL: a first INDX below
// the count loads into the record of that index, from a master directly,
// from another file through a copy. Always true (nothing here is refused).
bool ConstructGameSetting(DataHandler* handler, VRK3File* file, bool firstFile);
bool ConstructMagicEffect(DataHandler* handler, VRK3File* file, bool firstFile);
bool ConstructSkill(DataHandler* handler, VRK3File* file, bool firstFile);
