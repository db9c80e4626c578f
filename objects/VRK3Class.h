#pragma once
// A character class (CLAS): two primary attributes, a specialization, five
// major and five minor skills, a playable flag, the services a merchant of the
// class offers, and a description. A definition record kept in the store's
// class list; GetID gives its display name, its ID is a field of its own.
#include "objects/DescribedDefinition.h"
#include "platform/WinTypes.h"

#include <string>

// The CLDT sub-record, 60 bytes (an older form of 64 is read too).
struct ClassData {
    struct SkillPair {
        int32_t minor;
        int32_t major;
    };
    static constexpr int PairCount = 5;
    int32_t attribute1 = 0;
    int32_t attribute2 = 1;
    int32_t specialization = 0; // 0 combat, 1 magic, 2 stealth
    SkillPair skills[PairCount] = {{5, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 4}};
    uint8_t playable = 0;
    uint8_t unused[3] = {}; // written as they were read
    uint32_t services = 0;  // what a merchant of the class buys, sells and offers
};
static_assert(sizeof(ClassData) == 60, "CLDT is 60 bytes");

class VRK3Class : public DescribedDefinition {
public:
    // The services: bit n for n 0 to 13 are the items bought and sold
    // (weapons ... potions), 14 to 17 training, spellmaking, enchanting, repair.
    static constexpr int ServiceCount = 18;

    VRK3Class();
    ~VRK3Class() override;

    bool Load(VRK3File* file) override;
    bool Save(VRK3File* file) override;

    void SetName(const char* name) { SetNameField(name); }
    ClassData& GetData() { return data_; }
    const ClassData& GetData() const { return data_; }

    // False when the two primary attributes are equal or any of the ten skills
    // is another one of them too.
    bool IsValid() const;

    // The Class dialog (template "Class").
    void FillDialog(win::HWND dialog);
    void ReadDialog(win::HWND dialog);
    bool IsDifferent(VRK3Class* other);
    // Takes another class over, but for its ID; marks this one modified unless files are loading.
    void CopyFrom(VRK3Class* other);
    // Reads the dialog into a working copy and takes it when it differs; true then.
    bool ApplyDialog(win::HWND dialog);

private:
    ClassData data_;
};
