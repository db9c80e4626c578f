#pragma once
// A creature (CREA): a kind of animal, monster or humanoid that is not an
// NPC, with its model, name, script, the creature whose sounds it borrows, a
// fixed block of statistics, movement flags, scale, inventory, spells, AI data
// with travel destinations, and AI packages.
#include "actors/ActorAI.h"
#include "actors/VRK3Actor.h"
#include "objects/ObjectLinkField.h"
#include "objects/ObjectRecord.h"

#include <cstdint>
#include <functional>
#include <optional>

class TextExportFile;
class TextImportFile;
struct DialogListItemRequest;

// The NPDT sub-record, held exactly as stored.
struct CreatureData {
    struct Attack {
        std::int32_t min;
        std::int32_t max;
    };
    std::int32_t type = 0;
    std::int32_t level = 1;
    std::int32_t attributes[8] = {50, 50, 50, 50, 50, 50, 50, 50};
    std::int32_t health = 50;
    std::int32_t mana = 50;
    std::int32_t fatigue = 50;
    std::int32_t soul = 50;
    std::int32_t combat = 50;
    std::int32_t magic = 50;
    std::int32_t stealth = 50;
    Attack attacks[3] = {{1, 5}, {1, 5}, {1, 5}};
    std::int32_t gold = 0;
};
static_assert(sizeof(CreatureData) == 96);

class VRK3ObjectCREA : public ObjectRecord<VRK3Actor> {
public:
    static constexpr std::uint32_t BipedFlag = 0x1;
    static constexpr std::uint32_t RespawnFlag = 0x2;
    static constexpr std::uint32_t WeaponAndShieldFlag = 0x4;
    static constexpr std::uint32_t SwimsFlag = 0x10;
    static constexpr std::uint32_t FliesFlag = 0x20;
    static constexpr std::uint32_t WalksFlag = 0x40;
    static constexpr std::uint32_t EssentialFlag = 0x80;
    static constexpr std::uint32_t MovementFlags = SwimsFlag | FliesFlag | WalksFlag;
    // IDs longer than this are reported when read (and kept).
    static constexpr std::size_t IDWarningLength = 23;
    static constexpr const char* TypeNames[4] = {"Creature", "Fiend", "Undead", "Humanoid"};

    VRK3ObjectCREA();

    // Read ahead of the store (the file IsReadAhead), the Load leaves the
    // travel markers and the scale (setting one asks the render window to
    // redraw) to FinishReadAhead, which the store's thread calls next.
    bool Load(VRK3File* file) override;
    void FinishReadAhead(const std::function<void(std::size_t)>& replay);
    void TouchedAhead(const void* where[2]) const { ai_.TouchedAhead(where); }
    // Where Resolve reads first (ResolveTouches): the record and its AI lists.
    void NoteResolveTouches(ResolveTouches& touches) const {
        touches.record[0] = {this, sizeof(*this)};
        ai_.NoteResolveTouches(touches);
    }
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    void Resolve(DataHandler* handler) override;
    // Whether Resolve must run in the store's walk rather than on a thread
    // ahead of it (RecordKind::resolvesInWalk): where it moves travel markers.
    bool ResolvesInWalk(DataHandler*) const { return ai_.HasDestinations(); }
    // What Resolve looks up by ID, ahead of it (ActorAI::LookUpAhead).
    void LookUpAhead(DataHandler* handler, ActorLookups* lookups);

    int32_t GetLevel() override { return data_.level; }
    const char* GetTypeName() override;
    int32_t GetHealth() override { return data_.health; }
    int32_t GetMana() override { return data_.mana; }
    int32_t GetFatigue() override { return data_.fatigue; }
    bool IsEssential() override { return GetActorFlags() & EssentialFlag; }
    bool IsRespawn() override { return GetActorFlags() & RespawnFlag; }
    AIData* GetAIData() override { return &ai_.Data(); }
    LinkList* GetAIPackList() override { return ai_.Packages(); }
    void EquipBestItems() override { EquipDefaultItems(); }
    // The Creature dialog (CreatureDialog.cpp); its choice lists are filled first by the dialog.
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;
    // The dialog's list (1018) of the items (tab 0, with the encumbrance
    // text) or the spells (tab 1) that are not deleted, and the texts and
    // images of its rows, whose item data are inventory entries or spells.
    void FillItemList(win::HWND dialog, int tab);
    void GetItemListText(DialogListItemRequest& request, int tab);
    RefPtr<NiNode> Build3D(VRK3Object* reference, bool copy) override;

    int32_t GetGold() override { return data_.gold; }
    void SetGold(int32_t value) override { data_.gold = value; }
    bool CanSwim() override { return GetActorFlags() & (BipedFlag | SwimsFlag); }
    bool CanWalk() override { return GetActorFlags() & (BipedFlag | WalksFlag); }
    bool CanFly() override { return (GetActorFlags() & FliesFlag) && !(GetActorFlags() & BipedFlag); }

    CreatureData& GetData() { return data_; }
    SpellList& GetSpells() { return ai_.Spells(); }
    SpellList* GetSpellList() override { return &ai_.Spells(); }
    // Adds a spell record; the creature is modified when it was added.
    bool AddSpell(VRK3Form* spell);
    // The creature whose sound generators this one uses; null while unresolved or none.
    VRK3Form* GetSoundGenCreature() const { return soundGen_.GetRecord(); }
    const char* GetSoundGenCreatureID() const { return soundGen_.GetID(); }
    void SetSoundGenCreature(VRK3Form* creature) { soundGen_.SetRecord(creature); }
    void SetSoundGenCreatureID(const char* id) { soundGen_.SetID(id); }
    void SetFlag(uint32_t flag, bool on) { SetActorFlag(flag, on); }
    // With the weapon-and-shield flag on a resolved inventory: the best shield
    // and weapon of the inventory go on.
    void EquipDefaultItems();
    // The columns of its text line after the type, and those read back
    // (ActorText.cpp).
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    CreatureData data_;
    ObjectLinkField soundGen_;
    ActorAI ai_;
    std::optional<float> readAheadScale_; // the last XSCL of a Load read ahead
};

// The store's creatures to and from a tab-delimited text file.
void ExportCreatureData(const char* path, bool modifiedOnly);
void ImportCreatureData(const char* path);

// Whether a creature or an NPC aims an AI package at the object.
bool ActorPackagesUse(VRK3Object* user, VRK3Object* object);
