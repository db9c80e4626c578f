#pragma once
// An activator (ACTI): a world object with a model, a display name and a
// script, that the player can use in the game.
#include "objects/ObjectScriptField.h"
#include "records/AnimatedObject.h"

class DataHandler;
class TextExportFile;

class VRK3ObjectACTI : public AnimatedObject {
public:
    VRK3ObjectACTI();
    ~VRK3ObjectACTI() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    const char* GetName() override;
    const char* GetModel() override;
    Script* GetScript() override;
    void Resolve(DataHandler* handler) override;
    void SetModel(const char* path) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;
    void SetName(const char* name) override;

    // The script's ID as it would be saved (empty when none).
    const char* GetScriptID() const { return script_.GetScriptID(); }
    VRK3Form* GetScriptRecord() const { return script_.GetScriptRecord(); }
    void SetScriptID(const char* id);
    void SetScriptRecord(VRK3Form* script);

    // The columns of one record after the type column: ID, name.
    void ExportFields(TextExportFile& file);

private:
    char* model_ = nullptr;
    char* name_ = nullptr;
    ObjectScriptField script_;
};

// The activators of the current store, to and from a text file.
void ExportActivatorData(const char* path, bool modifiedOnly);
void ImportActivatorData(const char* path);
