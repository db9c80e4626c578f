/*
 * Checks the body-part record in two settings: as bytes loaded and saved, and as the contents of a
 * dialog. The first group feeds data blocks of both accepted sizes and of a wrong one through
 * LoadRecord and compares whole saved records. The dialog group fills a fake dialog's boxes, lets
 * the part select and tick them with FillDialog, changes some as a user would, and reads them back
 * with ReadDialog. The boxes must be filled before FillDialog, because the part only selects among
 * entries that are there.
 */
#include "objects/VRK3ObjectBODY.h"

#include "ObjectTestSupport.h"

#include <cstring>

namespace {

using namespace object_test;

// The current data block, one byte per field. The casts are needed because a braced list of char
// refuses a narrowing conversion, and the braces keep zero bytes as characters of the string.
std::string Bydt(int8_t part, uint8_t vampire, uint8_t flags, uint8_t type) {
    return std::string{static_cast<char>(part), static_cast<char>(vampire), static_cast<char>(flags),
                       static_cast<char>(type)};
}

// The older data block holds the same four fields in the same order, but each as a 32-bit value.
std::string OldBydt(uint32_t part, uint32_t vampire, uint32_t flags, uint32_t type) {
    std::string data;
    for (uint32_t value : {part, vampire, flags, type})
        PutU32(data, value);
    return data;
}

std::string Body(const std::string& data) {
    return Record("BODY", Subrecord("NAME", Text("hand")) + Subrecord("BYDT", data));
}

TEST(VRK3ObjectBODY, ReadsBothFormsOfItsDataBlock) {
    struct Case {
        std::string data;
        int part, vampire, flags, type;
    };
    // Any vampire value other than zero loads as 1, so both 3 and 200 do. The other fields keep
    // their low byte: 0x105 becomes part 5 and 0x202 becomes flags 2.
    const Case cases[] = {
        {OldBydt(5, 3, 1, 2), 5, 1, 1, 2},         // the old form, each value narrowed; vampire 3 is 1
        {OldBydt(0x105, 0, 0x202, 1), 5, 0, 2, 1}, // only the low bytes count
        {Bydt(14, 1, 3, 0), 14, 1, 3, 0},
        {Bydt(2, 200, 0, 1), 2, 1, 0, 1},
    };
    for (const Case& c : cases) {
        GameFolder game;
        VRK3ObjectBODY part;
        ASSERT_TRUE(LoadRecord(part, Body(c.data)));
        EXPECT_EQ(part.GetPart(), c.part);
        EXPECT_EQ(part.GetPartData().vampire, c.vampire);
        EXPECT_EQ(part.GetPartData().flags, c.flags);
        EXPECT_EQ(part.GetPartType(), c.type);
    }
    GameFolder game;
    VRK3ObjectBODY hand;
    ASSERT_TRUE(LoadRecord(hand, Body(OldBydt(5, 3, 1, 2))));
    EXPECT_STREQ(BodyPart::PartName(hand.GetPart()), "Hand");
    EXPECT_TRUE(hand.IsVampirePart());
    EXPECT_TRUE(hand.IsFemalePart());
    EXPECT_STREQ(hand.GetTypeName(), "Armor");
}

// Eight bytes match neither form. The load still succeeds and the NAME is taken, but the block is
// reported once and skipped.
TEST(VRK3ObjectBODY, ADataBlockOfAnotherSizeIsReportedAndChangesNothing) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectBODY part;
    BodyPartData data;
    // A value that is neither the default 0 nor the 1 found in the bad block, so a 7 afterwards
    // proves that nothing was written.
    data.part = 7;
    part.SetPartData(data);
    ASSERT_TRUE(LoadRecord(part, Body(std::string(8, '\1'))));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(part.GetPart(), 7);
    EXPECT_STREQ(part.GetID(), "hand");
}

TEST(VRK3ObjectBODY, SavesAnEmptyRaceAsOneZeroByteAndRoundTrips) {
    GameFolder game;
    VRK3ObjectBODY part;
    part.SetID("b_tail");
    // Model and race are written even when empty, each as a single zero byte.
    EXPECT_EQ(SaveRecord(part),
              Record("BODY", Subrecord("NAME", Text("b_tail")) + Subrecord("MODL", std::string(1, '\0')) +
                                 Subrecord("FNAM", std::string(1, '\0')) +
                                 Subrecord("BYDT", Bydt(0, 0, 0, 0))));
    // The bytes are compared whole after loading, so the 0x2000 given to Record has to come back
    // as well as the subrecords.
    const std::string record =
        Record("BODY",
               Subrecord("NAME", Text("b_hand")) + Subrecord("MODL", Text("b\\hand.nif")) +
                   Subrecord("FNAM", Text("Heskari")) + Subrecord("BYDT", Bydt(5, 0, 1, 0)),
               0x2000);
    VRK3ObjectBODY hand;
    ASSERT_TRUE(LoadRecord(hand, record));
    EXPECT_STREQ(hand.GetRaceID(), "Heskari");
    EXPECT_EQ(SaveRecord(hand), record);
}

TEST(VRK3ObjectBODY, CopiesEverythingButTheID) {
    VRK3ObjectBODY from;
    from.SetID("from");
    from.SetModel("m.nif");
    from.SetRaceID("Orvan");
    from.SetPartData({9, 1, 1, 2});
    from.SetBlocked(true);
    VRK3ObjectBODY to;
    to.SetID("to");
    to.CopyFrom(&from, false);
    EXPECT_STREQ(to.GetID(), "to");
    EXPECT_STREQ(to.GetModel(), "m.nif");
    EXPECT_STREQ(to.GetRaceID(), "Orvan");
    EXPECT_EQ(to.GetPart(), 9);
    EXPECT_TRUE(to.IsBlocked());
    // Lookups outside the tables, above or below, give an empty string rather than a null pointer.
    EXPECT_STREQ(BodyPart::TypeName(7), "") << "no name past the table";
    EXPECT_STREQ(BodyPart::PartName(-1), "");
}

// The controls of the body-part template.
constexpr int Skin = 1436, Clothing = 1437, Armor = 1438, RaceBox = 1083, PartBox = 1084, KindBox = 1085,
              Female = 1086, Playable = 1010;

// Fills the boxes as the object dialog does before the record fills the rest.
void FillBoxes(FakeDialog& dialog) {
    for (const char* race : {"Heskari", "Orvan", "Orvanite"})
        dialog.entries[RaceBox].push_back({race, 0, false});
    for (int part = 0; part < BodyPart::PartCount; ++part)
        dialog.entries[PartBox].push_back({BodyPart::PartName(part), part, false});
    dialog.entries[KindBox].push_back({"Normal", 0, false});
    dialog.entries[KindBox].push_back({"Vampire", 1, false});
}

TEST(VRK3ObjectBODYDialog, ArmorPartsHaveNoRaceOrKindButKeepTheRaceTheBoxShows) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3ObjectBODY part;
    part.SetID("a_glove");
    part.SetRaceID("Orvan");
    part.SetPartData({5, 0, 0, BodyPart::TypeArmor});
    // No window is passed; the calls reach the FakeDialog declared above, which has to exist
    // before them.
    part.FillDialog(nullptr);
    EXPECT_TRUE(dialog.checks[Armor]);
    EXPECT_FALSE(dialog.checks[Skin]);
    EXPECT_FALSE(dialog.IsEnabled(RaceBox));
    EXPECT_FALSE(dialog.IsEnabled(KindBox));
    EXPECT_FALSE(dialog.IsEnabled(Playable)) << "only heads and hair can be unplayable";
    EXPECT_EQ(dialog.Selected(RaceBox), 1);
    EXPECT_EQ(dialog.Selected(PartBox), 5);
    // The race box is disabled for armor but still shows Orvan, and reading takes the race from it
    // all the same.
    part.ReadDialog(nullptr);
    EXPECT_STREQ(part.GetRaceID(), "Orvan");
    EXPECT_EQ(part.GetPartType(), BodyPart::TypeArmor);
    EXPECT_FALSE(part.GetPartData().flags & BodyPart::FlagNotPlayable) << "Playable stays ticked";
    EXPECT_TRUE(part.IsModified());
}

TEST(VRK3ObjectBODYDialog, ReadsTypePartKindAndFlags) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3ObjectBODY part;
    part.SetID("b_head");
    part.SetPartData({BodyPart::Head, 0, 0, BodyPart::TypeSkin});
    part.FillDialog(nullptr);
    EXPECT_TRUE(dialog.IsEnabled(RaceBox));
    EXPECT_TRUE(dialog.IsEnabled(Playable));
    EXPECT_TRUE(dialog.checks[Playable]);
    // The fake does not act as a radio group: ticking Clothing would leave Skin ticked too, so the
    // test clears it by hand.
    dialog.checks[Skin] = false;
    dialog.checks[Clothing] = true;
    dialog.SelectString(RaceBox, "Heskari");
    dialog.SelectString(PartBox, "Tail");
    dialog.SelectString(KindBox, "Vampire");
    dialog.checks[Female] = true;
    part.ReadDialog(nullptr);
    EXPECT_EQ(part.GetPartType(), BodyPart::TypeClothing);
    EXPECT_STREQ(part.GetRaceID(), "Heskari");
    EXPECT_EQ(part.GetPart(), BodyPart::Tail);
    EXPECT_TRUE(part.IsVampirePart());
    EXPECT_TRUE(part.IsFemalePart());
    EXPECT_FALSE(part.GetPartData().flags & BodyPart::FlagNotPlayable);
}

// An empty race selects nothing, and reading a box without a selection leaves the race empty
// instead of taking the first entry.
TEST(VRK3ObjectBODYDialog, APartWithoutARaceKeepsNoRace) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3ObjectBODY part;
    part.SetPartData({5, 0, 0, BodyPart::TypeClothing});
    part.FillDialog(nullptr);
    EXPECT_EQ(dialog.Selected(RaceBox), -1);
    part.ReadDialog(nullptr);
    EXPECT_STREQ(part.GetRaceID(), "");
}

TEST(VRK3ObjectBODYDialog, ValuesOutsideTheTablesShowNothingAndBreakNothing) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3ObjectBODY part;
    // Part 40 and type 9 have no entry or button. With nothing selected or ticked, reading has no
    // new value to take and both numbers survive.
    part.SetPartData({40, 1, 0, 9});
    part.FillDialog(nullptr);
    EXPECT_EQ(dialog.Selected(PartBox), -1);
    for (int button : {Skin, Clothing, Armor})
        EXPECT_FALSE(dialog.checks[button]);
    part.ReadDialog(nullptr);
    EXPECT_EQ(part.GetPart(), 40) << "no part picked: unchanged";
    EXPECT_EQ(part.GetPartType(), 9);
}

} // namespace
