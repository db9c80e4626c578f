/*
 * Checks the class record in three ways: which data counts as valid, how the CLDT block is read
 * and written, and how the dialog fills and reads the fields. The block is compared byte for byte
 * as a ClassData, so unused bytes matter too. In the dialog tests a FakeDialog holds the texts,
 * checks and box entries, which is why the class can be given a null window. Its boxes are filled
 * before the class is shown in them.
 */
#include "objects/VRK3Class.h"

#include "ObjectTestSupport.h"
#include "objects/SkillTables.h"

#include <cstring>

namespace {

using namespace object_test;

// A size of 64 adds four bytes after the struct and 56 cuts its last four. The filler is not zero,
// so padding that strayed into the data would show up in a comparison.
std::string Cldt(const ClassData& data, size_t size = sizeof(ClassData)) {
    std::string bytes(reinterpret_cast<const char*>(&data), sizeof data);
    bytes.resize(size, '\x7f');
    return bytes;
}

std::string Class(const std::string& data) {
    return Record("CLAS", Subrecord("NAME", Text("Smith")) + Subrecord("FNAM", Text("Smith")) +
                              Subrecord("CLDT", data));
}

TEST(VRK3Class, ANewClassIsValidAndARepeatedSkillOrAttributeIsNot) {
    VRK3Class smith;
    const ClassData& data = smith.GetData();
    EXPECT_EQ(data.attribute1, 0);
    EXPECT_EQ(data.attribute2, 1);
    // The numbers are five pairs with the minor skill first: minors 5 to 9 and majors 0 to 4, so
    // no skill appears twice.
    const int32_t expected[10] = {5, 0, 6, 1, 7, 2, 8, 3, 9, 4};
    EXPECT_EQ(std::memcmp(data.skills, expected, sizeof expected), 0);
    EXPECT_TRUE(smith.IsValid());

    VRK3Class repeated;
    // The major of pair 2 becomes 9, the minor of pair 4, so repeats have to be found across pairs
    // and between the two columns.
    repeated.GetData().skills[2].major = repeated.GetData().skills[4].minor;
    EXPECT_FALSE(repeated.IsValid());
    VRK3Class withinPair;
    withinPair.GetData().skills[1].major = withinPair.GetData().skills[1].minor;
    EXPECT_FALSE(withinPair.IsValid());
    VRK3Class sameAttributes;
    // The first attribute is 0 by default, so this makes the two equal.
    sameAttributes.GetData().attribute2 = 0;
    EXPECT_FALSE(sameAttributes.IsValid());
    VRK3Class specialised;
    specialised.GetData().specialization = 2;
    specialised.GetData().services = 0xFFFFFFFF;
    EXPECT_TRUE(specialised.IsValid()) << "specialization and services play no part";
}

TEST(VRK3Class, TheOlder64ByteDataLoadsLikeThe60ByteOneAndOtherSizesWarn) {
    GameFolder game;
    QuietReports reports;
    ClassData data;
    data.attribute1 = 4;
    data.playable = 1;
    data.unused[1] = 0x33;
    data.services = 0x4001;
    VRK3Class wide;
    ASSERT_TRUE(LoadRecord(wide, Class(Cldt(data, 64))));
    VRK3Class exact;
    ASSERT_TRUE(LoadRecord(exact, Class(Cldt(data))));
    // The four extra bytes of the wider block are dropped, and both sizes load without a report.
    EXPECT_EQ(std::memcmp(&wide.GetData(), &exact.GetData(), sizeof data), 0);
    EXPECT_EQ(wide.GetData().services, 0x4001u);
    EXPECT_EQ(reports.Count(), 0);
    // The unused bytes are written as they were read.
    EXPECT_EQ(SaveRecord(exact), Class(Cldt(data)));

    VRK3Class shortData;
    // With 56 bytes the block is refused as a whole: one report, and not even the fields that did
    // fit are taken over.
    ASSERT_TRUE(LoadRecord(shortData, Class(Cldt(data, 56))));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(std::memcmp(&shortData.GetData(), &VRK3Class().GetData(), sizeof data), 0)
        << "the defaults stay";
}

TEST(VRK3Class, AClassWithRepeatedSkillsIsReportedAfterLoadingAndKeptAsRead) {
    GameFolder game;
    QuietReports reports;
    ClassData data;
    // The default minor of the last pair is 9 as well, so the class is invalid. Loading reports
    // this but leaves the value alone.
    data.skills[0].major = 9;
    VRK3Class odd;
    ASSERT_TRUE(LoadRecord(odd, Class(Cldt(data))));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(odd.GetData().skills[0].major, 9);
}

TEST(VRK3Class, SavesItsDescriptionWithoutAZeroByte) {
    GameFolder game;
    VRK3Class smith;
    smith.SetID("Smith");
    smith.SetName("");
    smith.SetDescription("Works\r\nmetal.");
    // The description ends where its sub-record ends, without a closing zero. An empty name is
    // still written, as an FNAM of a single zero byte.
    EXPECT_EQ(SaveRecord(smith),
              Record("CLAS", Subrecord("NAME", Text("Smith")) + Subrecord("FNAM", std::string(1, '\0')) +
                                 Subrecord("CLDT", Cldt(ClassData())) +
                                 Subrecord("DESC", "Works\r\nmetal.")));
    VRK3Class back;
    ASSERT_TRUE(LoadRecord(back, SaveRecord(smith)));
    EXPECT_STREQ(back.GetDescription(), "Works\r\nmetal.");
    // Reading a record by itself sets the record ID and leaves the object's own ID empty.
    EXPECT_STREQ(back.GetRecordID(), "Smith");
    EXPECT_STREQ(back.GetID(), "");
}

// The controls of the class template.
constexpr int NameEdit = 1000, Playable = 1010, Major = 1035, Minor = 1045, Description = 1138,
              Specialization = 1157, IdCombo = 1158, Attribute1 = 1159, Attribute2 = 1160;

// The boxes filled as the Class dialog does: names, with the index as data.
void FillBoxes(FakeDialog& dialog) {
    // The controls of the five pairs have consecutive numbers, 1035 to 1039 for the majors and
    // 1045 to 1049 for the minors. Keeping the index as entry data lets a chosen name be turned
    // back into its number.
    for (int skill = 0; skill < SkillCount; ++skill)
        for (int pair = 0; pair < 5; ++pair)
            for (int combo : {Major + pair, Minor + pair})
                dialog.entries[combo].push_back({GetSkillName(skill), skill, false});
    for (int attribute = 0; attribute < AttributeCount; ++attribute)
        for (int combo : {Attribute1, Attribute2})
            dialog.entries[combo].push_back({GetAttributeName(attribute), attribute, false});
    for (int special = 0; special < SpecializationCount; ++special)
        dialog.entries[Specialization].push_back({GetSpecializationName(special), special, false});
    // The ID box needs a text, because applying the dialog does nothing while it is empty.
    dialog.texts[IdCombo] = "Smith";
}

TEST(VRK3ClassDialog, ShowsEveryFieldByNameAndReadsItBack) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3Class smith;
    smith.SetName("Smith");
    smith.GetData().attribute1 = 5;
    smith.GetData().specialization = 2;
    // The minor comes first in the pair: 20 is Acrobatics and 1 is Armorer.
    smith.GetData().skills[3] = {20, 1};
    smith.GetData().services = 0x1 | 0x2000 | 0x4000 | 0x20000;
    smith.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[NameEdit], "Smith");
    EXPECT_EQ(dialog.texts[Attribute1], "Endurance");
    EXPECT_EQ(dialog.texts[Specialization], "Stealth");
    EXPECT_EQ(dialog.texts[Major + 3], "Armorer");
    EXPECT_EQ(dialog.texts[Minor + 3], "Acrobatics");
    // The check boxes follow the service bits with a gap: 0x1 is 1527 and 0x2000, bit 13, is 1527
    // + 13 = 1540, but 0x4000 is 1542 and not 1541. From there on the number is one higher, so
    // 0x20000, bit 17, is 1545.
    EXPECT_TRUE(dialog.checks[1527]);
    EXPECT_TRUE(dialog.checks[1540]);
    EXPECT_TRUE(dialog.checks[1542]);
    EXPECT_TRUE(dialog.checks[1545]);
    EXPECT_FALSE(dialog.checks[1528]);
    EXPECT_FALSE(dialog.checks[Playable]);

    dialog.SelectString(Minor + 0, "Sneak");
    dialog.checks[1540] = false;
    dialog.checks[1543] = true;
    dialog.checks[Playable] = true;
    dialog.texts[Description] = std::string(5000, 'd');
    smith.ReadDialog(nullptr);
    EXPECT_EQ(smith.GetData().skills[0].minor, 19);
    EXPECT_EQ(smith.GetData().skills[3].major, 1);
    // Clearing 1540 removes 0x2000 and setting 1543 adds 0x8000, while the other three bits come
    // back unchanged.
    EXPECT_EQ(smith.GetData().services, 0x1u | 0x4000 | 0x8000 | 0x20000);
    EXPECT_EQ(smith.GetData().playable, 1);
    EXPECT_EQ(std::strlen(smith.GetDescription()), 5000u) << "a long description is not cut";
}

TEST(VRK3ClassDialog, ApplyingTakesTheDialogOnlyWhenItChangedSomething) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3Class smith;
    smith.SetName("Smith");
    smith.SetDescription("Works metal.");
    smith.FillDialog(nullptr);
    // The flag is cleared after the set-up, so whatever it shows later was caused by ApplyDialog.
    smith.SetModified(false);
    EXPECT_FALSE(smith.ApplyDialog(nullptr));
    EXPECT_FALSE(smith.IsModified());
    dialog.texts[Description] = "WORKS METAL.";
    EXPECT_FALSE(smith.ApplyDialog(nullptr)) << "descriptions compare without case";
    dialog.SelectString(Attribute2, "Luck");
    EXPECT_TRUE(smith.ApplyDialog(nullptr));
    // Luck is entry 7 in the attribute box, and the number stored comes from that entry.
    EXPECT_EQ(smith.GetData().attribute2, 7);
    EXPECT_TRUE(smith.IsModified());
    // The attribute is changed as well, so the refusal must come from the empty ID box and not
    // from a lack of changes.
    dialog.texts[IdCombo] = "";
    dialog.SelectString(Attribute2, "Speed");
    smith.SetModified(false);
    EXPECT_FALSE(smith.ApplyDialog(nullptr)) << "no class shown in the ID box";
}

} // namespace
