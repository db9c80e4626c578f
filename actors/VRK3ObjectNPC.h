#pragma once
// A non-player character (NPC_): model, name, script, race, class, faction
// with rank, head and hair, a statistics block kept in full or (auto-
// calculated NPCs) computed from race, class and level, flags, inventory,
// spells, AI data with travel destinations, and AI packages. The NPC whose ID
// is "Player" (any letter case) is the player character: it cannot be deleted
// and is saved without AI data, travel destinations and packages.
#include "actors/ActorAI.h"
#include "actors/VRK3Actor.h"
#include "objects/ObjectRecord.h"

#include <cstdint>

struct DialogListItemRequest;
class TextExportFile;
class TextImportFile;

// The full NPDT sub-record, 52 bytes.
struct NPCData {
    static constexpr int AttributeCount = 8;
    static constexpr int SkillCount = 27;
    std::uint16_t level = 1;
    std::uint8_t attributes[AttributeCount] = {};
    std::uint8_t skills[SkillCount] = {};
    std::uint8_t filler1 = 0;
    std::uint16_t health = 0;
    std::uint16_t mana = 0;
    std::uint16_t fatigue = 0;
    std::uint8_t disposition = 50;
    std::uint8_t reputation = 0;
    std::uint8_t rank = 0;
    std::uint8_t filler2 = 0;
    std::int32_t gold = 0;
};
static_assert(sizeof(NPCData) == 52);

// What an auto-calculation made ahead gives (VRK3ObjectNPC::AutoCalculateAhead).
struct NPCAutoCalcResult {
    NPCData data;
    std::uint32_t services = 0;
    SpellList spells;
};

class VRK3ObjectNPC : public ObjectRecord<VRK3Actor> {
public:
    static constexpr std::uint32_t FemaleFlag = 0x1;
    static constexpr std::uint32_t EssentialFlag = 0x2;
    static constexpr std::uint32_t RespawnFlag = 0x4;
    static constexpr std::uint32_t AutoCalcFlag = 0x10;
    // Read only: a file that sets it makes the record blocked.
    static constexpr std::uint32_t BlockedOnReadFlag = 0x20;
    static constexpr std::uint32_t IDSize = 32;
    static constexpr std::size_t IDWarningLength = 23;

    VRK3ObjectNPC();

    // Read ahead of the store (the file IsReadAhead), the Load leaves the
    // travel markers to FinishReadAhead, which the store's thread calls next.
    bool Load(VRK3File* file) override;
    void FinishReadAhead(const std::function<void(std::size_t)>& replay) { ai_.FinishReadAhead(replay); }
    void TouchedAhead(const void* where[2]) const { ai_.TouchedAhead(where); }
    // Where Resolve reads first (ResolveTouches): the record but for the
    // IDs it reads only when not looked up ahead, and its AI lists.
    void NoteResolveTouches(ResolveTouches& touches) const {
        const auto* start = reinterpret_cast<const char*>(this);
        const auto* ids = reinterpret_cast<const char*>(raceId_);
        const auto* data = reinterpret_cast<const char*>(&data_);
        touches.record[0] = {start, static_cast<std::uint32_t>(ids - start)};
        touches.record[1] = {data, static_cast<std::uint32_t>(start + sizeof(*this) - data)};
        ai_.NoteResolveTouches(touches);
    }
    bool Save(VRK3File* file) override;
    void CopyFrom(VRK3Object* source, bool flag) override;
    void Resolve(DataHandler* handler) override;
    // Whether Resolve must run in the store's walk rather than on a thread
    // ahead of it (RecordKind::resolvesInWalk): where it moves travel
    // markers, where it asks another store than the one resolving, or where
    // an auto-calculation would gather the spells it chooses from first.
    bool ResolvesInWalk(DataHandler* handler) const;

    const char* GetRaceID() override { return raceId_; }
    const char* GetClassID() override { return classId_; }
    const char* GetFactionID() override { return factionId_; }
    VRK3Race* GetRace() override { return race_; }
    VRK3Class* GetClass() override { return class_; }
    VRK3Faction* GetFaction() override { return faction_; }
    int32_t IsFemale() override { return (GetActorFlags() & FemaleFlag) ? 1 : 0; }
    int32_t GetRank() override { return data_.rank; }
    int32_t GetLevel() override { return data_.level; }
    void SetDisposition(int32_t disposition) override {
        data_.disposition = static_cast<uint8_t>(disposition);
    }
    int32_t ModifyDisposition(int32_t change) override;
    int32_t GetReputation() override { return data_.reputation; }
    void SetReputation(int32_t reputation) override { data_.reputation = static_cast<uint8_t>(reputation); }
    int32_t GetDisposition() override { return data_.disposition; }
    void ModifyReputation(int32_t change) override {
        data_.reputation = static_cast<uint8_t>(data_.reputation + change);
    }
    void SetHealth(int32_t health) override { data_.health = static_cast<uint16_t>(health); }
    int32_t GetHealth() override { return data_.health; }
    int32_t GetMana() override { return data_.mana; }
    int32_t GetFatigue() override { return data_.fatigue; }
    bool IsEssential() override { return GetActorFlags() & EssentialFlag; }
    bool IsRespawn() override { return GetActorFlags() & RespawnFlag; }
    AIData* GetAIData() override { return &ai_.Data(); }
    LinkList* GetAIPackList() override { return ai_.Packages(); }
    bool IsAutoCalc() override { return GetActorFlags() & AutoCalcFlag; }
    void SetAutoCalc(bool on) override { SetActorFlag(AutoCalcFlag, on); }
    int32_t GetGold() override { return data_.gold; }
    void SetGold(int32_t value) override { data_.gold = value; }

    // The model shown (NPCModel.cpp): the first-person body for
    // "Player1stPerson", else the NPC's own, else the beast or sex's base
    // animation; the own model alone is saved.
    const char* GetModel() override;
    const char* GetOwnModel() { return ObjectRecord::GetModel(); }
    bool IsFirstPersonBody();
    // Puts on the best clothing, armor and weapon carried, then rebuilds the model.
    void EquipDefaultItems();
    void EquipBestItems() override { EquipDefaultItems(); }
    // The scene instance of a placed NPC, with a body-part set when the model
    // has a skeleton; null when the reference has its set already.
    RefPtr<NiNode> Load3D(VRK3Object* reference) override;
    // Lays the race's body, head, hair and what is worn on the reference's set.
    bool AttachBodyParts(VRK3Object* reference);

    // The NPC dialog's record side (NPCDialog.cpp). FillDialog with full
    // false leaves ID, name and script as the dialog shows them.
    using ObjectRecord::FillDialog;
    void FillDialog(win::HWND dialog, bool full);
    void ReadDialog(win::HWND dialog) override;
    void FillRankCombo(win::HWND dialog);
    // The inventory (tab 0) or spells (tab 1) list view and its row texts.
    void FillItemList(win::HWND dialog, int tab);
    void GetItemListText(DialogListItemRequest& request, int tab);
    void GetSkillListText(DialogListItemRequest& request);

    NPCData& GetData() { return data_; }
    SpellList& GetSpells() { return ai_.Spells(); }
    SpellList* GetSpellList() override { return &ai_.Spells(); }
    bool AddSpell(VRK3Form* spell);
    const char* GetHeadId() const { return headId_; }
    const char* GetHairId() const { return hairId_; }
    VRK3Object* GetHead() const { return head_; }
    VRK3Object* GetHair() const { return hair_; }
    // Each takes at most 31 characters and looks the five records up again;
    // a race that was found empties the model (the race's body shows), a
    // faction resets the rank.
    void SetRaceId(const char* id);
    void SetClassId(const char* id);
    void SetFactionId(const char* id);
    void SetHeadId(const char* id);
    void SetHairId(const char* id);
    void ClearHeadAndHair();
    void ResolveRaceClassFaction();
    // ActorAI::LookUpAhead with the NPC's own look-ups and, when it is
    // auto-calculated, its calculation from them (none once resolved).
    void LookUpAhead(DataHandler* handler, ActorLookups* lookups);
    // ID "Player" in any letter case.
    bool IsPlayer();
    static bool IsPlayerName(const char* id);
    // Attributes, skills, pools, reputation, services and spells from race,
    // class and level (NPCAutoCalc.cpp); nothing without a race and a class.
    void AutoCalculate();
    // AutoCalculate from these race, class and faction into the result, the
    // NPC unchanged (false and nothing done without a race and a class);
    // taking the result then changes the NPC as AutoCalculate would have.
    bool AutoCalculateAhead(NPCAutoCalcResult& result, VRK3Race* race, VRK3Class* npcClass,
                            const VRK3Faction* faction);
    void TakeAutoCalculation(const NPCAutoCalcResult& result);
    // The columns of its text line after the type, and those read back
    // (ActorText.cpp).
    void ExportFields(TextExportFile& file);
    void ImportColumns(TextImportFile& file);

private:
    void ReadNPDT(VRK3File* file);
    // The player with pools of its own, which keeps them and its AI as read.
    bool HasStoredPools();
    // What EquipDefaultItems puts on, without the rebuild.
    void ChooseDefaultItems();

    char raceId_[IDSize] = {};
    char classId_[IDSize] = {};
    char factionId_[IDSize] = {};
    char headId_[IDSize] = {};
    char hairId_[IDSize] = {};
    NPCData data_;
    VRK3Race* race_ = nullptr;
    VRK3Class* class_ = nullptr;
    VRK3Faction* faction_ = nullptr;
    VRK3Object* head_ = nullptr;
    VRK3Object* hair_ = nullptr;
    ActorAI ai_;
};

// The store's NPCs to and from a tab-delimited text file.
// Drops what NPC auto-calculation gathered from the store during a load (a
// step of every load and clearing).
void ForgetNPCSpellChoices(DataHandler* handler);
// Gathers them now, so that auto-calculations during the load only read them
// (and may run on several threads at once).
void PrepareNPCSpellChoices(DataHandler* store);
// Whether they are gathered for the store's load under way.
bool NPCSpellChoicesReady(const DataHandler* store);
void ExportNPCData(const char* path, bool modifiedOnly);
void ImportNPCData(const char* path);
