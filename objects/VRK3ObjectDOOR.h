#pragma once
// A door (DOOR): the base object of every door placed in the world, with its
// model (which may be animated), display name, script and the sounds played
// when it opens and closes. Where a placed door leads is kept by the reference.
#include "objects/ObjectRecord.h"
#include "records/AnimatedObject.h"

class TextExportFile;

class VRK3ObjectDOOR : public ObjectRecord<AnimatedObject> {
public:
    VRK3ObjectDOOR();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    void Resolve(DataHandler* handler) override;
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    // The sound records once resolved (null when none).
    VRK3Form* GetOpenSound() const { return openSound_.GetRecord(); }
    VRK3Form* GetCloseSound() const { return closeSound_.GetRecord(); }
    // The sound IDs as they would be saved (empty when none).
    const char* GetOpenSoundID() const { return openSound_.GetID(); }
    const char* GetCloseSoundID() const { return closeSound_.GetID(); }
    void SetOpenSound(VRK3Form* sound) { openSound_.SetRecord(sound); }
    void SetCloseSound(VRK3Form* sound) { closeSound_.SetRecord(sound); }
    // Sound IDs to resolve with the record's other IDs.
    void SetSoundIDs(const char* open, const char* close);

    // ID, name.
    void ExportFields(TextExportFile& file);

private:
    ObjectLinkField openSound_;
    ObjectLinkField closeSound_;
};

void ExportDoorData(const char* path, bool modifiedOnly);
void ImportDoorData(const char* path);
