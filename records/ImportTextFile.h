#pragma once
// The text files that serve four definition kinds together: "Race & Class
// Text" (RACE, CLAS) and "BirthSign & Region Text" (BSGN, REGN), one line per
// record with its tag, ID, display name and (but for regions) description.
// Those kinds register how their names and descriptions are read and set; a
// kind not registered is reported like a record that is not found.
#include <cstdint>

class VRK3Form;

struct DefinitionTextKind {
    std::uint32_t tag = 0;
    const char* (*getName)(VRK3Form* record) = nullptr;
    void (*setName)(VRK3Form* record, const char* name) = nullptr;
    // Null for a kind without a description column.
    const char* (*getDescription)(VRK3Form* record) = nullptr;
    void (*setDescription)(VRK3Form* record, const char* text) = nullptr;
};
void RegisterDefinitionTextKind(const DefinitionTextKind& kind);
void UnregisterDefinitionTextKind(std::uint32_t tag);

// Updates the existing races, classes, birthsigns and regions named in the
// file; each bad line is reported and skipped.
void ImportTextFile(const char* path);
// The races and then the classes (only those marked modified with
// modifiedOnly) into a new file; nothing happens when it cannot be written.
void ExportRaceClassText(const char* path, bool modifiedOnly);
// The birthsigns and then the regions.
void ExportBirthsignRegionText(const char* path, bool modifiedOnly);
