#pragma once
// The script of an object record: the script's ID as read from a file until
// the record resolves its IDs (record flag 0x8 clear), the script record once
// it has (flag 0x8 set). Every object kind with a script keeps one of these.
#include "objects/ObjectLinkField.h"

#include <cstdint>

class DataHandler;
class Script;
class VRK3File;
class VRK3Form;

class ObjectScriptField {
public:
    ObjectScriptField() = default;
    ObjectScriptField(const ObjectScriptField&) = delete;
    ObjectScriptField& operator=(const ObjectScriptField&) = delete;

    // The ID read from a SCRI sub-record (exactly its bytes, cut at a zero);
    // a sub-record of length 0 leaves the field as it was.
    void ReadID(VRK3File* file);
    void SetID(const char* id) { link_.SetID(id); }
    void SetScript(VRK3Form* script) { link_.SetRecord(script); }
    void Clear() { link_.Clear(); }

    bool IsResolved() const { return link_.IsResolved(); }
    VRK3Form* GetScriptRecord() const { return link_.GetRecord(); }
    Script* GetScript() const;
    // The ID to write or show: the script's own once resolved, else the ID read.
    const char* GetScriptID() const { return link_.GetID(); }
    bool HasScript() const { return link_.IsSet(); }

    // Looks the ID up ("Unable to find script '%s' on object '%s'." when there
    // is none) and holds the record from then on.
    void Resolve(DataHandler* handler, const char* objectID);
    // Takes the other record's script in the state it is in.
    void CopyFrom(const ObjectScriptField& other) { link_.CopyFrom(other.link_); }
    // Writes SCRI when a script is set.
    void Save(VRK3File* file) const;

private:
    ObjectLinkField link_;
};
