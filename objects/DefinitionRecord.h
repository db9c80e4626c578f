#pragma once
// What races, classes and factions share: an ID of their own and a display
// name, each a 32-byte field (NAME and FNAM), and the deleted mark. GetID
// gives the display name, by which the editor shows these records; the store
// finds them by GetRecordID.
#include "objects/ObjectRecordText.h"
#include "records/VRK3Form.h"

class DefinitionRecord : public VRK3Form {
public:
    const char* GetID() override { return name_; }
    const char* GetRecordID() const { return id_; }
    // At most 31 characters; marks the record modified.
    void SetID(const char* id);

protected:
    // NAME, FNAM or DELE when the current sub-record is one of them; false for any other.
    bool ReadSharedSubrecord(VRK3File* file);
    // Begins the record and writes NAME and FNAM (a lone zero byte for an empty name).
    void WriteNames(VRK3File* file);
    void SetNameField(const char* name);
    // The display names without regard to case (the other's through GetID).
    bool HasNameOf(VRK3Form* other);
    // Texts compared without regard to case, null as the empty text; two
    // descriptions also differ when only one of them is null.
    static bool SameText(const char* a, const char* b);
    static bool SameDescription(const char* a, const char* b);

    ObjectRecordText::Field id_ = {};
    ObjectRecordText::Field name_ = {};
};
