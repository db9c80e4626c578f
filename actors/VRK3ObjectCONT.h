#pragma once
// A container (CONT): a chest, barrel or sack, or an organic plant that may
// grow its contents again, holding items in an inventory. It is built on the
// actor base so that it shares the inventory of creatures and NPCs; its actor
// flags are the container flags (organic, respawns).
#include "actors/VRK3Actor.h"
#include "objects/ObjectRecord.h"

class TextExportFile;
class TextImportFile;

class VRK3ObjectCONT : public ObjectRecord<VRK3Actor> {
public:
    static constexpr uint32_t OrganicFlag = 0x1;
    static constexpr uint32_t RespawnsFlag = 0x2;

    VRK3ObjectCONT();

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    // The weight it holds.
    float GetWeight() override { return capacity_; }
    bool IsRespawn() override { return GetActorFlags() & RespawnsFlag; }
    bool IsOrganic() override { return GetActorFlags() & OrganicFlag; }
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;

    float GetCapacity() const { return capacity_; }
    void SetCapacity(float capacity) { capacity_ = capacity; }

    // The dialog's inventory list (a row per item that is not deleted) and
    // the encumbrance of those items against the capacity.
    void FillInventoryList(win::HWND dialog);

    // ID, name, capacity, organic, respawns; the inventory is not exported.
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    void SetActorFlag(uint32_t flag, bool on);

    float capacity_ = 0.0f;
};

// What the inventory list asks of a row: its entry, the column, and where the
// text (textSize bytes) or the image index goes.
struct InventoryDisplayInfo {
    const ContainerObject* entry = nullptr;
    int column = 0;
    bool wantsText = false;
    bool wantsImage = false;
    char* text = nullptr;
    int textSize = 0;
    int image = -1;
};
// Column 0 the count, 1 the item's ID (with the image of its object type), 2
// its type's name.
void InventoryListGetDispInfo(InventoryDisplayInfo& info);

void ExportContainerData(const char* path, bool modifiedOnly);
void ImportContainerData(const char* path);
