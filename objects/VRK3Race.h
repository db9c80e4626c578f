#pragma once
// A race (RACE): skill bonuses, base attributes and height and weight factors
// per sex, the playable and beast flags, a description, the race's special
// spells and powers, and, at run time, the default body parts that dress an
// actor of the race. A definition record kept in the store's race list; GetID
// gives its display name, its ID is a field of its own.
#include "objects/DescribedDefinition.h"
#include "objects/SpellList.h"
#include "platform/WinTypes.h"

#include <string>

class DataHandler;
class LinkList;
class VRK3ObjectBODY;
struct DialogListItemRequest;

// The RADT sub-record, 140 bytes.
struct RaceData {
    struct SkillBonus {
        int32_t skill; // -1: an empty row
        int32_t bonus;
    };
    struct Attribute {
        int32_t male;
        int32_t female;
    };
    static constexpr int BonusCount = 7;
    static constexpr int AttributeCount = 8;
    static constexpr uint32_t Playable = 0x1;
    static constexpr uint32_t Beast = 0x2;
    SkillBonus bonuses[BonusCount] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    Attribute attributes[AttributeCount] = {{50, 50}, {50, 50}, {50, 50}, {50, 50},
                                            {50, 50}, {50, 50}, {50, 50}, {50, 50}};
    float height[2] = {1.0f, 1.0f}; // male, female
    float weight[2] = {1.0f, 1.0f};
    uint32_t flags = 0;
};
static_assert(sizeof(RaceData) == 140, "RADT is 140 bytes");

class VRK3Race : public DescribedDefinition {
public:
    static constexpr int SexCount = 2;  // 0 male, 1 female
    static constexpr int KindCount = 2; // 0 normal, 1 vampire
    static constexpr int PartCount = 15;

    VRK3Race();
    ~VRK3Race() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;

    // Marks the race modified; null changes nothing.
    void SetName(const char* name);
    RaceData& GetData() { return data_; }
    const RaceData& GetData() const { return data_; }
    // The race's spells, abilities and powers: IDs until ResolveSpells, spell records after.
    SpellList& GetSpellList() { return specials_; }
    LinkList& GetSpecials() { return specials_.GetItems(); }
    // Adds a spell record; marks the race modified when it was added.
    void AddSpell(VRK3Form* spell);
    // After every file is read: the specials become spell records (IDs that
    // name none are dropped), each counting one use more. Never marks the
    // race modified.
    void ResolveSpells(DataHandler* store);

    // The factor of sex 0 or 1; 1.0 for any other value.
    float GetHeight(int sex) const;
    float GetWeight(int sex) const;

    // The default body parts, filled by the store after loading (never saved).
    void ClearBodyParts();
    // The part for sex and kind; falling back to the normal part of that sex,
    // then to the male normal one. Null outside the table.
    VRK3ObjectBODY* GetBodyPart(int sex, int kind, int part) const;
    // A second skin part for one place (but for head and hair) is reported;
    // the new one is kept.
    void SetBodyPart(int sex, int kind, int part, VRK3ObjectBODY* record);

    // The Race dialog (template "Race").
    void FillDialog(win::HWND dialog);
    // The specials list view: its columns and one row per special that is
    // not deleted (the row's data is the spell).
    void FillSpecialsList(win::HWND dialog);
    void ReadDialog(win::HWND dialog);
    bool IsDifferent(VRK3Race* other);
    // Takes another race over, but for its ID; marks this one modified unless files are loading.
    void CopyFrom(VRK3Race* other);
    // Reads the dialog into a working copy and takes it when it differs; the
    // specials given up lose a use and those taken gain one. True then.
    bool ApplyDialog(win::HWND dialog);

private:
    RaceData data_;
    SpellList specials_;
    VRK3ObjectBODY* bodyParts_[SexCount][KindCount][PartCount] = {};
};

// A specials row's text and image: column 0 the spell's ID (image 19),
// column 1 its type.
void RaceSpecialsGetDispInfo(DialogListItemRequest& request);

// Every race's default body parts from the store's skin body parts that are
// not deleted and not first-person parts (".1st" in their ID).
void BuildRaceBodyParts(DataHandler* handler);
