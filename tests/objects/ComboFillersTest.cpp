/*
 * Checks the functions that fill a dialog's combo boxes and lists: the texts offered, the data
 * value behind an entry, the entry left selected and, for ranges, whether the box is enabled. The
 * fillers get a null window, and a FakeDialog declared beforehand collects their entries by
 * control ID. Filling a control again replaces its entries, so one dialog serves several cases.
 * Tests that list records put them into the store of their GameDataStore fixture before filling.
 */
#include "objects/ComboFillers.h"

#include "ObjectTestSupport.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectENCH.h"
#include "records/LinkList.h"
#include "tests/objects/BodyPartTestSupport.h"

namespace {

using namespace object_test;

constexpr int Range = 1247;

std::vector<std::string> Texts(FakeDialog& dialog, int id) {
    std::vector<std::string> texts;
    for (const FakeDialog::Entry& entry : dialog.entries[id])
        texts.push_back(entry.text);
    return texts;
}

TEST(FillRangeCombo, ListsTheRangesAnEffectAllowsForTheCastType) {
    FakeDialog dialog;
    constexpr int Lock = 12, SunDamage = 135;
    FillRangeCombo(nullptr, Range, Lock, 0, 2);
    // An entry's data is the range number, not its place in the list: Target stands second but
    // carries 2, so asking for range 2 selects it.
    EXPECT_EQ(Texts(dialog, Range), (std::vector<std::string>{"Touch", "Target"}));
    EXPECT_EQ(dialog.SelectedData(Range), 2);
    EXPECT_TRUE(dialog.IsEnabled(Range));
    FillRangeCombo(nullptr, Range, Lock, 1, 2); // Self only, which the effect does not allow
    EXPECT_TRUE(Texts(dialog, Range).empty());
    EXPECT_FALSE(dialog.IsEnabled(Range));
    // Whatever the cast type, this effect offers Self alone, so the range asked for, 1, is not
    // listed and the selection falls back to 0. With a single choice the box is disabled.
    for (int castType : {0, 1, 5}) {
        FillRangeCombo(nullptr, Range, SunDamage, castType, 1);
        EXPECT_EQ(Texts(dialog, Range), (std::vector<std::string>{"Self"})) << castType;
        EXPECT_EQ(dialog.SelectedData(Range), 0);
        EXPECT_FALSE(dialog.IsEnabled(Range));
    }
    constexpr int FireDamage = 14;
    FillRangeCombo(nullptr, Range, FireDamage, 5, 7); // a range not listed selects the first
    EXPECT_EQ(Texts(dialog, Range).size(), 3u);
    EXPECT_EQ(dialog.SelectedData(Range), 0);
}

TEST(ComboFillers, FillSkillsAttributesAndEffectsWithTheirIndexes) {
    FakeDialog dialog;
    FillSkillComboWithBlank(nullptr, 1624);
    // One blank entry and 27 skills; the blank carries -1 so that it cannot be taken for skill 0.
    ASSERT_EQ(dialog.entries[1624].size(), 28u);
    EXPECT_EQ(dialog.entries[1624][0].data, -1);
    EXPECT_EQ(dialog.entries[1624][27].text, "Handtohand");
    FillAttributeCombo(nullptr, 1625);
    EXPECT_EQ(dialog.entries[1625].size(), 8u);
    EXPECT_EQ(dialog.SelectedData(1625), 0);
    FillMagicEffectCombo(nullptr, 1365, EffectComboSelf);
    EXPECT_EQ(dialog.entries[1365][0].data, -1);
    EXPECT_EQ(dialog.SelectedData(1365), -1);
    for (const FakeDialog::Entry& entry : dialog.entries[1365]) {
        // The blank entry's -1 would index before the start of the flag table, so it is passed
        // over.
        if (entry.data >= 0) {
            EXPECT_TRUE(MagicEffectFlags[entry.data] & EffectAllowsSelf) << entry.text;
        }
    }
    FillMagicEffectCombo(nullptr, 1366, EffectComboAll);
    EXPECT_EQ(dialog.entries[1366].size(), 144u);
}

class EnchantmentCombo : public GameDataStore {};

TEST_F(EnchantmentCombo, ListsTheEnchantmentsOfTheCastTypesAsked) {
    FakeDialog dialog;
    for (int type = 0; type < 4; ++type) {
        auto* enchantment = new VRK3ObjectENCH();
        enchantment->SetID(("ench" + std::to_string(type)).c_str());
        enchantment->SetCastType(static_cast<std::int8_t>(type));
        ASSERT_TRUE(Store().AddNewObject(enchantment));
    }
    // The second argument is a mask with bit n for cast type n: 0 leaves the empty entry alone,
    // bits 2 and 3 bring ench2 and ench3, and 0xF brings all four, five entries with the empty
    // one.
    FillEnchantmentCombo(nullptr, 0);
    EXPECT_EQ(Texts(dialog, EnchantingComboId), (std::vector<std::string>{""}));
    FillEnchantmentCombo(nullptr, (1u << 2) | (1u << 3));
    EXPECT_EQ(Texts(dialog, EnchantingComboId), (std::vector<std::string>{"", "ench2", "ench3"}));
    EXPECT_EQ(dialog.SelectedData(EnchantingComboId), 0);
    FillEnchantmentCombo(nullptr, 0xF);
    EXPECT_EQ(dialog.entries[EnchantingComboId].size(), 5u);
}

} // namespace

class ScriptCombo : public GameDataStore {};

TEST_F(ScriptCombo, ListsAnEmptyEntryThenTheScriptsInListOrder) {
    struct FakeScript : VRK3Form {
        explicit FakeScript(const char* id) : id_(id) { SetTag(MakeTag("SCPT")); }
        const char* GetID() override { return id_; }
        const char* id_;
    };
    // Appended out of alphabetical order, so the expected texts show that the combo does not sort.
    auto* door = new FakeScript("doorScript");
    auto* bell = new FakeScript("bellScript");
    Store().GetRecordList(DataHandler::Scripts)->Append(door);
    Store().GetRecordList(DataHandler::Scripts)->Append(bell);
    FakeDialog dialog;
    FillScriptCombo(nullptr);
    EXPECT_EQ(Texts(dialog, ScriptComboId), (std::vector<std::string>{"", "doorScript", "bellScript"}));
    EXPECT_EQ(dialog.entries[ScriptComboId][0].data, 0);
    // A script's entry carries the address of its form, which leaves 0 free to mark the empty
    // entry.
    EXPECT_EQ(dialog.entries[ScriptComboId][2].data, reinterpret_cast<std::intptr_t>(bell));
    EXPECT_EQ(dialog.SelectedData(ScriptComboId), 0);
}

TEST(BodySlotCombo, ListsTheSlotsAfterAnEmptyEntryWhichStaysSelected) {
    FakeDialog dialog;
    FillBodySlotCombo(nullptr, 1401);
    ASSERT_EQ(dialog.entries[1401].size(), 28u);
    EXPECT_EQ(dialog.entries[1401][0].data, -1);
    EXPECT_EQ(dialog.entries[1401][1].text, "Head");
    EXPECT_EQ(dialog.entries[1401][27].text, "Tail");
    // Slots count from 0 behind the empty entry, so list position 27 carries slot 26.
    EXPECT_EQ(dialog.entries[1401][27].data, 26);
    EXPECT_EQ(dialog.SelectedData(1401), -1);
}

TEST(BodySlotCombo, EachSlotTakesOnePartKindAndThePauldronsAloneTheClavicle) {
    constexpr std::int32_t Clavicle = 13, Tail = 14, Wrist = 6;
    for (std::int32_t slot = 0; slot < BodySlotCount; ++slot) {
        const std::int32_t part = GetBodySlotPart(slot);
        // Comparing the two conditions checks both directions: slots 23 and 24 give the clavicle,
        // and no other slot does.
        EXPECT_EQ(part == Clavicle, slot == 23 || slot == 24) << GetBodySlotName(slot);
        EXPECT_NE(part, Tail) << "no slot takes a tail part";
    }
    EXPECT_EQ(GetBodySlotPart(10), Wrist) << "the shield sits on the wrist";
    EXPECT_EQ(GetBodySlotPart(25), -1);
    EXPECT_EQ(GetBodySlotPart(26), -1);
    // This lies just past the last slot and gives the same -1 as a slot that takes no part.
    EXPECT_EQ(GetBodySlotPart(27), -1);
    EXPECT_STREQ(GetBodySlotName(5), "Skirt");
    EXPECT_STREQ(GetBodySlotName(-1), "");
}

namespace {

class BodyPartCombo : public GameDataStore {};

TEST_F(BodyPartCombo, ListsTheStoredPartsOfTheSlotsKindTypeAndSex) {
    struct Part {
        const char* id;
        int part, partType;
        bool female;
    };
    constexpr int Head = 0, Clavicle = 13, Tail = 14, Armor = 2, Clothing = 1;
    const Part parts[] = {
        {"helm_m", Head, Armor, false},       {"helm_f", Head, Armor, true}, {"hood", Head, Clothing, false},
        {"pauldron", Clavicle, Armor, false}, {"tail", Tail, Armor, false},
    };
    // Race and model stay unset, which shows that a part needs neither to be listed.
    for (const Part& part : parts)
        object_test::AddBodyPart(
            Store(), {.id = part.id, .part = part.part, .type = part.partType, .female = part.female});
    struct Case {
        int slot, partType;
        bool female;
        std::vector<std::string> listed;
    };
    // A part must match in kind, type and sex at once: for slot 0, armor, not female, helm_f drops
    // out by sex, hood by type, and pauldron and tail by kind.
    const Case cases[] = {
        {0, Armor, false, {"", "helm_m"}},
        {0, Armor, true, {"", "helm_f"}},
        {0, Clothing, false, {"", "hood"}},
        {23, Armor, false, {"", "pauldron"}}, // right pauldron: the clavicle
        {24, Armor, false, {"", "pauldron"}},
        {3, Armor, false, {""}},  // chest: none stored
        {26, Armor, false, {""}}, // the tail slot takes no part, tail parts no slot
        {25, Armor, false, {""}},
        {99, Armor, false, {""}},
    };
    FakeDialog dialog;
    for (const Case& c : cases) {
        // The part type goes before the slot here, the reverse of their order in Case; both are
        // ints, so a swap would still compile.
        FillBodyPartList(nullptr, 1408, c.partType, c.slot, c.female);
        EXPECT_EQ(Texts(dialog, 1408), c.listed) << "slot " << c.slot;
        EXPECT_EQ(dialog.SelectedData(1408), 0) << "the empty entry stays chosen";
    }
}

} // namespace
