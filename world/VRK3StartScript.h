#pragma once
// A start script (SSCR): names a script the game runs from the start of every
// game. Its ID is never shown; the Start Scripts window lists the scripts.
// Until the store resolves it (flag 0x8) it holds the script's ID as read.
#include "records/VRK3Form.h"

#include <string>

class DataHandler;

class VRK3StartScript : public VRK3Form {
public:
    static constexpr size_t IDSize = 32;

    VRK3StartScript();

    bool Load(VRK3File* file) override;
    // False and nothing written while unresolved.
    bool Save(VRK3File* file) override;
    // A deleted start script is written by Save too.
    bool WriteRecord(VRK3File* file) override;
    const char* GetID() override { return id_; }

    void SetID(const char* id);
    // The script record (resolved) or null.
    VRK3Form* GetScript() const { return IsResolved() ? script_ : nullptr; }
    void SetScript(VRK3Form* script);
    // The script's ID as read, while unresolved.
    const std::string& GetScriptName() const { return scriptName_; }
    // The text the store and the list show for the script: its ID, or empty.
    const char* GetScriptID() const;

    void CopyFrom(const VRK3StartScript& other);
    // The script with the ID read (none when no script has it, unreported).
    void ResolveScript(DataHandler* handler);

private:
    char id_[IDSize + 1] = {};
    std::string scriptName_;
    VRK3Form* script_ = nullptr;
};

// The store's kind hooks for start scripts, and the loader's last phase.
void CopyStartScript(VRK3Form* target, VRK3Form* source);
void ResolveStartScripts(DataHandler* handler);
