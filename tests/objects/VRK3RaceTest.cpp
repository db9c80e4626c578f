/*
 * Checks a race's data, its table of body parts, its list of special spells and its dialog. Body
 * parts are not stored in the race record: BuildRaceBodyParts walks the handler's objects after
 * loading and puts each fitting skin part into the table by sex, vampire state and place. Spells
 * are loaded as bare IDs, and ResolveSpells turns them into links that count as uses. In the
 * dialog tests FillDialog must run before ApplyDialog, because applying compares the controls with
 * the race and tells whether anything changed.
 */
#include "objects/VRK3Race.h"

#include "ObjectTestSupport.h"
#include "objects/SkillTables.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/Warnings.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace object_test;

// The part stays owned by the returned pointer. Tests that put it straight into a race keep that
// pointer alive, and those that add it to a handler call release() first, so that it is not
// deleted twice.
std::unique_ptr<VRK3ObjectBODY> Part(const char* id, int part, bool female = false, bool vampire = false,
                                     int type = BodyPart::TypeSkin, const char* race = "Orvan") {
    auto body = std::make_unique<VRK3ObjectBODY>();
    body->SetID(id);
    body->SetRaceID(race);
    // The order is place, vampire, flags, type. Vampire has a byte of its own, while the sex is a
    // bit within the flags.
    body->SetPartData({static_cast<int8_t>(part), static_cast<uint8_t>(vampire),
                       static_cast<uint8_t>(female ? BodyPart::FlagFemale : 0), static_cast<uint8_t>(type)});
    return body;
}

TEST(VRK3Race, DefaultBodyPartsFallBackToTheNormalAndThenTheMalePart) {
    VRK3Race race;
    auto tail = Part("b_tail", BodyPart::Tail);
    auto femaleHand = Part("b_f_hand", 5, true);
    race.SetBodyPart(0, 0, BodyPart::Tail, tail.get());
    race.SetBodyPart(1, 0, 5, femaleHand.get());
    // The arguments are sex, vampire and place. A female vampire has no tail of her own here, nor
    // is there a normal female one, so the search ends at the male part set above.
    EXPECT_EQ(race.GetBodyPart(1, 1, 14), tail.get());
    EXPECT_EQ(race.GetBodyPart(1, 1, 5), femaleHand.get());
    // The fallback runs one way: a male vampire without a hand falls to the normal male hand,
    // which is not set, and does not borrow the female one.
    EXPECT_EQ(race.GetBodyPart(0, 1, 5), nullptr);
    EXPECT_EQ(race.GetBodyPart(2, 0, 5), nullptr) << "outside the table";
    EXPECT_EQ(race.GetBodyPart(0, 0, 15), nullptr);
    race.ClearBodyParts();
    EXPECT_EQ(race.GetBodyPart(1, 1, 14), nullptr);
}

TEST(VRK3Race, ASecondSkinPartForOnePlaceIsReportedButNotForHeadOrHair) {
    GameFolder game;
    QuietReports reports;
    VRK3Race race;
    auto first = Part("b_hand", 5), second = Part("b_hand2", 5), head = Part("b_head", 0),
         head2 = Part("b_head2", 0);
    race.SetBodyPart(0, 0, 5, first.get());
    // Takes the place of the first hand and is reported. The second head below replaces the first
    // one in the same way but silently, so four calls give one report, and in both places the
    // later part wins.
    race.SetBodyPart(0, 0, 5, second.get());
    race.SetBodyPart(0, 0, 0, head.get());
    race.SetBodyPart(0, 0, 0, head2.get());
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(race.GetBodyPart(0, 0, 5), second.get());
    EXPECT_EQ(race.GetBodyPart(0, 0, 0), head2.get());
}

TEST(VRK3Race, HeightAndWeightOfAnUnknownSexAreOne) {
    VRK3Race race;
    race.GetData().height[0] = 1.1f;
    race.GetData().weight[1] = 0.9f;
    EXPECT_FLOAT_EQ(race.GetHeight(0), 1.1f);
    EXPECT_FLOAT_EQ(race.GetWeight(1), 0.9f);
    // An index that is neither 0 nor 1 must not reach the two-element arrays; it gives 1, which
    // leaves a size multiplied by it unchanged.
    EXPECT_FLOAT_EQ(race.GetHeight(2), 1.0f);
    EXPECT_FLOAT_EQ(race.GetWeight(-1), 1.0f);
}

TEST(VRK3Race, RoundTripsItsDataAndDescription) {
    GameFolder game;
    RaceData data;
    data.bonuses[0] = {10, 15};
    data.attributes[7] = {40, 60};
    data.height[1] = 0.95f;
    data.flags = RaceData::Playable | RaceData::Beast;
    // NAME is the record's ID and FNAM the name that GetID returns. DESC is stored without a
    // terminating zero, unlike the other texts, so loading has to end the string itself and saving
    // must not add the zero, or the comparison of bytes at the end fails.
    const std::string record =
        Record("RACE", Subrecord("NAME", Text("Heskari")) + Subrecord("FNAM", Text("Heskari Folk")) +
                           Subrecord("RADT", std::string(reinterpret_cast<const char*>(&data), sizeof data)) +
                           Subrecord("DESC", "Of the marshes."));
    VRK3Race race;
    ASSERT_TRUE(LoadRecord(race, record));
    EXPECT_STREQ(race.GetRecordID(), "Heskari");
    EXPECT_STREQ(race.GetID(), "Heskari Folk");
    EXPECT_EQ(race.GetData().attributes[7].female, 60);
    EXPECT_STREQ(race.GetDescription(), "Of the marshes.");
    EXPECT_EQ(SaveRecord(race), record);
}

TEST(VRK3Race, TheStoreGivesEachRaceItsSkinPartsAfterLoading) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    auto* orvan = new VRK3Race();
    orvan->SetID("Orvan");
    handler.GetRecordList(DataHandler::Races)->Append(orvan);
    // The race ID differs in case from "Orvan", so this part is found only if the two are compared
    // without regard to case.
    auto* hand = Part("b_hand", 5, false, false, BodyPart::TypeSkin, "ORVAN").release();
    // Marked as a vampire hand, but its ID ends in ".1st". If it were taken, the vampire lookup
    // below would give it instead of the plain hand. The armor glove is a trap for the same place.
    auto* firstPerson = Part("b_hand.1st", 5, false, true).release();
    auto* glove = Part("a_glove", 5, false, true, BodyPart::TypeArmor).release();
    auto* gone = Part("b_f_hand", 5, true).release();
    gone->SetDeleted(true);
    auto* vampireHead = Part("b_v_head", 0, true, true).release();
    for (VRK3Object* part : {static_cast<VRK3Object*>(hand), static_cast<VRK3Object*>(firstPerson),
                             static_cast<VRK3Object*>(glove), static_cast<VRK3Object*>(gone),
                             static_cast<VRK3Object*>(vampireHead)})
        ASSERT_TRUE(handler.AddNewObject(part));
    // Must follow the adding of the race and of all its parts, as it works on what the handler
    // holds at this moment.
    BuildRaceBodyParts(&handler);
    EXPECT_EQ(orvan->GetBodyPart(0, 0, 5), hand);
    EXPECT_EQ(orvan->GetBodyPart(0, 1, 5), hand) << "no vampire hand: the normal one";
    EXPECT_EQ(orvan->GetBodyPart(1, 0, 5), hand) << "the deleted female hand is left out";
    EXPECT_EQ(orvan->GetBodyPart(1, 1, 0), vampireHead);
    // A vampire head does not stand in for a normal one: the search goes from vampire to normal
    // and from female to male, not back.
    EXPECT_EQ(orvan->GetBodyPart(1, 0, 0), nullptr);
    EXPECT_EQ(reports.Count(), 0);
    handler.ClearData();
}

// Enough objects for the search to be split into many ranges on threads: the
// parts of one place lie far apart, and the race must still end with the last
// of them and the reports must come in list order.
TEST(VRK3Race, SkinPartsSpreadOverAManyObjectListAreTakenInListOrder) {
    GameFolder game;
    QuietReports quiet;
    // One thread gives the plain walk through the list to compare with; four must give the same
    // part and the same warnings.
    for (const std::uint32_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        DataHandler handler;
        handler.SetLoadThreads(threads);
        auto* orvan = new VRK3Race();
        orvan->SetID("Orvan");
        handler.GetRecordList(DataHandler::Races)->Append(orvan);
        std::vector<VRK3ObjectBODY*> hands;
        for (int i = 0; i < 3000; ++i) {
            // The other 2997 parts have the same race and place but are armor, so just these three
            // compete. They lie near the start, the middle and the end of the list, to fall into
            // different ranges when it is split.
            const bool hand = i == 10 || i == 1500 || i == 2990;
            const std::string id = (hand ? "b_hand" : "a_filler") + std::to_string(i);
            VRK3ObjectBODY* part =
                Part(id.c_str(), 5, false, false, hand ? BodyPart::TypeSkin : BodyPart::TypeArmor).release();
            if (hand) hands.push_back(part);
            ASSERT_TRUE(handler.AddNewObject(part));
        }
        ASSERT_NE(handler.GetObjects()->InOrder(), nullptr);
        CapturedWarnings warnings;
        {
            // The capture ends with this block, before the warnings are read, so they hold what
            // the build reported and nothing else.
            const WarningCapture capture(&warnings);
            BuildRaceBodyParts(&handler);
        }
        EXPECT_EQ(orvan->GetBodyPart(0, 0, 5), hands[2]);
        ASSERT_EQ(warnings.Count(), 2u);
        // Three parts for one place give two warnings, each naming the part held until then and
        // the new one: 10 gives way to 1500, then 1500 to 2990. If threads reported as they
        // finished, the pairs or their order could differ.
        EXPECT_NE(warnings.At(0).find("\"b_hand10\" the new part is \"b_hand1500\""), std::string_view::npos);
        EXPECT_NE(warnings.At(1).find("\"b_hand1500\" the new part is \"b_hand2990\""),
                  std::string_view::npos);
        handler.ClearData();
    }
}

// The field is always 32 bytes, filled up with zeros. The copy does not check the length, so an ID
// here must not be longer than 32 characters.
std::string Npcs(const char* id) {
    std::string field(32, '\0');
    std::memcpy(field.data(), id, std::strlen(id));
    return Subrecord("NPCS", field);
}

TEST(VRK3Race, ResolvingItsSpecialsCountsEachSpellOnceAndNeverMarksTheRace) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    auto* shield = new VRK3ObjectSPEL();
    shield->SetID("Shield");
    ASSERT_TRUE(handler.AddNewObject(shield));
    VRK3Race race;
    // The first two entries name one spell in different case, and the third names nothing. After
    // resolving, one entry with one use must remain.
    ASSERT_TRUE(LoadRecord(race, Record("RACE", Subrecord("NAME", Text("Orvan")) + Npcs("shield") +
                                                    Npcs("SHIELD") + Npcs("Nothing"))));
    EXPECT_FALSE(race.GetSpellList().IsResolved());
    // Clears the mark first, so that the next check shows whether resolving sets it. Resolving
    // drops two of the three entries here, but that is not an edit by the user.
    race.SetModified(false);
    race.ResolveSpells(&handler);
    EXPECT_FALSE(race.IsModified());
    ASSERT_EQ(race.GetSpecials().Count(), 1u);
    EXPECT_EQ(race.GetSpecials().Head()->As<VRK3Form>(), shield);
    EXPECT_EQ(shield->GetUseCount(), 1);
    EXPECT_EQ(reports.Count(), 0) << "an ID that names no spell is dropped silently";
    const std::string saved = SaveRecord(race);
    // The ID is written as the spell itself spells it, "Shield", and not as the file had it,
    // "shield".
    EXPECT_NE(saved.find(Npcs("Shield")), std::string::npos);
    race.SetModified(true);
    race.ResolveSpells(&handler);
    EXPECT_TRUE(race.IsModified()) << "a modified race stays so";
    // The race's list still points at the spell, so it is emptied before the handler clears the
    // spell away.
    race.GetSpellList().Clear();
    handler.ClearData();
}

// The controls of the race template.
constexpr int NameEdit = 1000, BonusSkill = 1125, Bonus = 1032, Playable = 1010, Beast = 1011,
              MaleAttribute = 1608, FemaleAttribute = 1616, MaleHeight = 1133, FemaleWeight = 1479,
              IdCombo = 1083, Description = 1138, Specials = 1485;

// The skill boxes as the Race dialog fills them: an empty first entry, then the names.
void FillBoxes(FakeDialog& dialog) {
    for (int row = 0; row < RaceData::BonusCount; ++row) {
        // The blank entry moves every skill down by one: skill 16 stands in entry 17. The skill is
        // therefore to be read from the entry's data, which is -1 for the blank one, and not from
        // its position.
        dialog.entries[BonusSkill + row].push_back({"", -1, false});
        for (int skill = 0; skill < SkillCount; ++skill)
            dialog.entries[BonusSkill + row].push_back({GetSkillName(skill), skill, false});
    }
    dialog.texts[IdCombo] = "Orvan";
}

TEST(VRK3RaceDialog, ShowsTheDataAndReadsItBack) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3Race race;
    race.SetName("Orvan");
    // Skill 16 is shown by its name, Alchemy, and its bonus of 10 goes into the edit of the same
    // row. The controls of a row are found by adding the row number to the first control's number.
    race.GetData().bonuses[0] = {16, 10};
    race.GetData().bonuses[1] = {40, 3}; // no such skill: the row is left as it is
    race.GetData().attributes[2] = {45, 55};
    race.GetData().height[0] = 1.05f;
    race.GetData().flags = RaceData::Beast;
    dialog.texts[Bonus + 1] = "untouched";
    race.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[NameEdit], "Orvan");
    EXPECT_EQ(dialog.texts[BonusSkill], "Alchemy");
    EXPECT_EQ(dialog.texts[Bonus], "10");
    EXPECT_EQ(dialog.texts[Bonus + 1], "untouched");
    // This row was given no bonus: it shows the blank first entry and an empty edit, unlike the
    // row with the unknown skill 40, which is not touched at all.
    EXPECT_EQ(dialog.Selected(BonusSkill + 2), 0);
    EXPECT_EQ(dialog.texts[Bonus + 2], "");
    EXPECT_EQ(dialog.texts[MaleAttribute + 2], "45");
    EXPECT_EQ(dialog.texts[FemaleAttribute + 2], "55");
    EXPECT_EQ(dialog.texts[MaleHeight], "1.05");
    EXPECT_TRUE(dialog.checks[Beast]);
    EXPECT_FALSE(dialog.checks[Playable]);

    // A row showing its first entry reads as no bonus, whatever the edit holds.
    dialog.Select(BonusSkill + 1, 0);
    dialog.texts[Bonus + 1] = "25";
    dialog.texts[FemaleWeight] = "0.8";
    dialog.checks[Playable] = true;
    dialog.texts[Description] = "";
    race.ReadDialog(nullptr);
    EXPECT_EQ(race.GetData().bonuses[0].skill, 16);
    EXPECT_EQ(race.GetData().bonuses[0].bonus, 10);
    // The unknown skill 40 with bonus 3 is gone, and the 25 typed in the edit is ignored, since
    // the blank entry decides for the whole row.
    EXPECT_EQ(race.GetData().bonuses[1].skill, -1);
    EXPECT_EQ(race.GetData().bonuses[1].bonus, 0);
    EXPECT_FLOAT_EQ(race.GetData().weight[1], 0.8f);
    EXPECT_EQ(race.GetData().flags, RaceData::Beast | RaceData::Playable);
    // An emptied description reads back as null and not as an empty string, so callers have to
    // check the pointer.
    EXPECT_EQ(race.GetDescription(), nullptr);
}

TEST(VRK3RaceDialog, TheSpecialsListShowsEachLiveSpellAndApplyingMovesTheirUses) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3ObjectSPEL shield, ward, gone;
    shield.SetID("sample_shield");
    ward.SetID("sample_ward");
    gone.SetID("sample_gone");
    gone.SetDeleted(true);
    ward.SetSpellType(VRK3ObjectSPEL::TypePower);
    VRK3Race race;
    race.SetName("Orvan");
    race.AddSpell(&shield);
    race.AddSpell(&gone);
    // Stands for the use that a resolved list would have counted. The checks below start from it:
    // it stays 1 while the shield is listed and falls to 0 once the ward takes its place.
    shield.IncrementUseCount();
    race.FillDialog(nullptr);
    race.FillSpecialsList(nullptr);
    EXPECT_EQ(dialog.columns[Specials], (std::vector<std::string>{"Spell/170/0", "Type/70/0"}));
    ASSERT_EQ(dialog.entries[Specials].size(), 1u) << "the deleted spell is not shown";
    EXPECT_EQ(dialog.entries[Specials][0].data, reinterpret_cast<intptr_t>(&shield));
    char text[16];
    DialogListItemRequest request;
    // The ward is not one of the race's spells: the text and image are found from the pointer in
    // the request alone. Column 0 gives the ID and column 1 the name of the spell type.
    request.data = reinterpret_cast<intptr_t>(&ward);
    request.wantsText = request.wantsImage = true;
    request.text = text;
    request.textSize = sizeof text;
    RaceSpecialsGetDispInfo(request);
    EXPECT_STREQ(text, "sample_ward");
    EXPECT_EQ(request.image, 19);
    request.column = 1;
    RaceSpecialsGetDispInfo(request);
    EXPECT_STREQ(text, GetSpellTypeName(VRK3ObjectSPEL::TypePower));

    race.SetModified(false);
    // Nothing was edited, yet this counts as a change: the race holds two spells and the list
    // shows one, so applying drops the deleted one.
    EXPECT_TRUE(race.ApplyDialog(nullptr)) << "the deleted spell left the list";
    EXPECT_EQ(shield.GetUseCount(), 1);
    race.SetModified(false);
    EXPECT_FALSE(race.ApplyDialog(nullptr));
    EXPECT_EQ(shield.GetUseCount(), 1) << "an unchanged race moves no use";
    // The dialog procedure puts another spell in the list.
    dialog.entries[Specials] = {{"", reinterpret_cast<intptr_t>(&ward)}};
    EXPECT_TRUE(race.ApplyDialog(nullptr));
    EXPECT_EQ(shield.GetUseCount(), 0);
    EXPECT_EQ(ward.GetUseCount(), 1);
    ASSERT_EQ(race.GetSpecials().Count(), 1u);
    EXPECT_EQ(race.GetSpecials().Head()->As<VRK3Form>(), &ward);
}

TEST(VRK3RaceDialog, ApplyingAnUnchangedRaceChangesNothing) {
    FakeDialog dialog;
    FillBoxes(dialog);
    VRK3Race race;
    race.SetName("Orvan");
    race.GetData().bonuses[3] = {2, 5};
    race.FillDialog(nullptr);
    // Setting up the race may have marked it, so the mark is cleared to show that applying
    // unchanged controls does not set it.
    race.SetModified(false);
    EXPECT_FALSE(race.ApplyDialog(nullptr));
    EXPECT_FALSE(race.IsModified());
    dialog.texts[MaleAttribute] = "70";
    EXPECT_TRUE(race.ApplyDialog(nullptr));
    EXPECT_EQ(race.GetData().attributes[0].male, 70);
    EXPECT_STREQ(race.GetRecordID(), "") << "the ID is never copied";
}

} // namespace
