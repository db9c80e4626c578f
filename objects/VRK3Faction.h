#pragma once
// A faction (FACT): a guild or group that NPCs belong to, with up to ten named
// ranks and their requirements, two favoured attributes, seven favoured skills,
// a hidden flag and its reactions towards other factions. A definition record
// kept in the store's faction list; GetID gives its display name, its ID is a
// field of its own that the store's lookups compare.
#include "objects/DefinitionRecord.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class DataHandler;
class TextExportFile;
class VRK3Faction;
struct DialogListItemRequest;

// The FADT sub-record, 240 bytes.
struct FactionRankRequirement {
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    int32_t primarySkill = 0;
    int32_t favouredSkill = 0;
    int32_t reputation = 0;
};
struct FactionData {
    static constexpr int RankCount = 10;
    static constexpr int SkillCount = 7;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    FactionRankRequirement ranks[RankCount];
    // Skill numbers 0 to 26, the filled places first; -1 marks an empty place.
    int32_t skills[SkillCount] = {-1, -1, -1, -1, -1, -1, -1};
    uint32_t flags = 0; // 0x1 hidden from the player
};
static_assert(sizeof(FactionData) == 240, "FADT is 240 bytes");

// How a faction stands towards another: the other's ID until the factions are
// resolved (record flag 0x8 clear), the other faction from then on.
struct FactionReaction {
    std::string id;
    VRK3Faction* faction = nullptr;
    int32_t value = 0;
};

class VRK3Faction : public DefinitionRecord {
public:
    static constexpr uint32_t HiddenFlag = 0x1;

    VRK3Faction();
    ~VRK3Faction() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;

    void SetName(const char* name) { SetNameField(name); }
    // An empty rank name means the rank is not used.
    const char* GetRankName(int rank) const;
    void SetRankName(int rank, const char* name);
    FactionData& GetData() { return data_; }
    const FactionData& GetData() const { return data_; }
    std::vector<FactionReaction>& GetReactions() { return reactions_; }
    const std::vector<FactionReaction>& GetReactions() const { return reactions_; }
    // The ID of a reaction's faction in either state.
    static const char* ReactionID(const FactionReaction& reaction);

    // After every file is read: each reaction's ID becomes its faction; one
    // that names none is reported and dropped.
    void ResolveReactions(DataHandler* handler);
    // Takes another faction over, its ID too (a later file's redefinition, the
    // dialog's working copy); marks this one modified unless files are loading.
    void CopyFrom(VRK3Faction* other);
    bool IsDifferent(VRK3Faction* other);

    // The Faction dialog (template "Faction").
    void FillDialog(win::HWND dialog);
    void ReadDialog(win::HWND dialog);
    void FillSkillList(win::HWND dialog);
    void ReadSkillList(win::HWND dialog);
    // The texts of a row of the rank list (list 0) or the reaction list.
    void GetListDispInfo(DialogListItemRequest& request, int list);
    // Empties the reaction list, freeing the entries its rows carry.
    static void ClearReactionRows(win::HWND dialog);
    // Rank pickers of other dialogs: the used rank names, or "Rank 0" to "Rank 9".
    void FillRankCombo(win::HWND dialog, int control, bool withEmpty);
    void FillRankNumberCombo(win::HWND dialog, int control, bool withEmpty);

    // The columns after the type: ID, name, the ten rank names.
    void ExportFields(TextExportFile& file);

private:
    ObjectRecordText::Field ranks_[FactionData::RankCount] = {};
    FactionData data_;
    std::vector<FactionReaction> reactions_;
};

// The factions of the current store, to and from a text file ("factions.txt").
void ExportFactionData(const char* path, bool modifiedOnly);
void ImportFactionData(const char* path);
