#pragma once
// Compares the responses stored in a data file with the loaded dialogue, to
// find responses whose speaker filters, journal flags, disposition data or
// conditions were lost or changed. Every difference goes to the warnings log.
class VRK3Dialogue;
class VRK3File;

// Both counts are set to 0 first. False when no file is given or it does not
// open (which is reported); the counts then stay 0.
bool CompareDialogue(VRK3File* file, int* different, int* compared);
// The file's current record against its loaded counterpart: 0 when it is not
// an INFO record, 1 when it differs or has no loaded counterpart, 2 when it
// matches. `fileTopic` is the file's topic the record belongs to; `loaded`
// remembers the loaded topic where the previous response was found.
int CompareTopicInfo(VRK3Dialogue* fileTopic, VRK3File* file, VRK3Dialogue** loaded);
