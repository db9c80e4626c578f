#pragma once
// An activator (ACTI): a world object with a model, a display name and a
// script, that the player can use in the game.
#include "objects/ObjectRecord.h"
#include "records/AnimatedObject.h"

class TextExportFile;

class VRK3ObjectACTI : public ObjectRecord<AnimatedObject> {
public:
    VRK3ObjectACTI();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    // The columns of one record after the type column: ID, name.
    void ExportFields(TextExportFile& file);
};

// The activators of the current store, to and from a text file.
void ExportActivatorData(const char* path, bool modifiedOnly);
void ImportActivatorData(const char* path);
