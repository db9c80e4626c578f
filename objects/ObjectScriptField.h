#pragma once
// The script of an object record (sub-record SCRI): the script's ID as read
// from a file until the record resolves its IDs, the script record once it
// has. Every object kind with a script keeps one of these.
#include "objects/ObjectLinkField.h"

class Script;

class ObjectScriptField : public ObjectLinkField {
public:
    ObjectScriptField();

    void SetScript(VRK3Form* script) { SetRecord(script); }
    VRK3Form* GetScriptRecord() const { return GetRecord(); }
    Script* GetScript() const;
    const char* GetScriptID() const { return GetLinkID(); }
    bool HasScript() const { return IsSet(); }
};
