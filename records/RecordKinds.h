#pragma once
// The record class of each tag: what the loader makes of a record it reads.
// The record kinds live in libraries above this one (objects, actors, world,
// scripting); each library registers its kinds once at start-up (a function
// such as RegisterObjectKinds() that the program and the tests call), so the
// store creates them without depending on those libraries. A record whose tag
// has no registered class is kept exactly as it was read (UnreadRecord).
#include <cstdint>

class DataHandler;
class VRK3File;
class VRK3Form;

struct RecordKind {
    std::uint32_t tag = 0;
    // A new, empty record of the kind (its tag set). Required.
    VRK3Form* (*make)() = nullptr;
    // The ID the store's lookups compare (races, classes, factions, sounds and
    // sound generators keep it apart from GetID); null: GetID.
    const char* (*lookupID)(VRK3Form* record) = nullptr;
    // Copies a later file's redefinition into the loaded record; null: the
    // object records' CopyFrom(source, false).
    void (*copy)(VRK3Form* target, VRK3Form* source) = nullptr;
    // Handles the file's current record instead of the store's own rules for
    // the tag (cells, land, path grids, topics, responses, settings, effects,
    // skills). Gives what ConstructObject gives.
    bool (*construct)(DataHandler* handler, VRK3File* file, bool firstFile) = nullptr;
};

// A later registration of a tag replaces the earlier one.
void RegisterRecordKind(const RecordKind& kind);
void UnregisterRecordKind(std::uint32_t tag);
// Null when no class is registered for the tag.
const RecordKind* FindRecordKind(std::uint32_t tag);
// The ID the store compares for a record of a registered or unregistered kind;
// never null.
const char* RecordLookupID(VRK3Form* record);
