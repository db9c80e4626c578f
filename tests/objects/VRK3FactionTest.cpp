/*
 * Checks how a faction moves between its FACT record bytes, its fields in memory, the record
 * store, tab-separated text files and its edit dialog. The plain tests build expected bytes with
 * small helpers and compare them with what saving gives, or load such bytes and read the fields.
 * The FactionStore tests put factions into a DataHandler, because reactions hold only an ID until
 * they are resolved against the store. The dialog tests fill a FakeDialog from a faction, change
 * its controls and read them back. Throughout, GetID gives the display name from FNAM, while
 * GetRecordID gives the ID from NAME.
 */
#include "objects/VRK3Faction.h"

#include "ObjectTestSupport.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <cstring>

namespace {

using namespace object_test;

// Pads a text with zeros to the fixed width of a rank name. The text may be at most 32 bytes long,
// since the copy takes its whole length and would run past the field.
std::string Field32(const char* text) {
    std::string field(32, '\0');
    std::memcpy(field.data(), text, std::strlen(text));
    return field;
}

std::string Int32(int32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Takes the memory image of the struct as the FADT content, so the layout of FactionData is also
// the layout in the file. Called without an argument, it gives the block of a new faction, with
// its skills at -1.
std::string Fadt(const FactionData& data = FactionData()) {
    return std::string(reinterpret_cast<const char*>(&data), sizeof data);
}

std::string Faction(const std::string& subrecords) {
    return Record("FACT", subrecords);
}

// An empty place is -1 and not 0, because 0 is a real skill: the dialog's skill list has "Block"
// at index 0.
TEST(VRK3Faction, ANewFactionHasSevenEmptySkillPlaces) {
    VRK3Faction guild;
    for (int32_t skill : guild.GetData().skills)
        EXPECT_EQ(skill, -1);
    EXPECT_STREQ(guild.GetID(), "");
    EXPECT_STREQ(guild.GetRecordID(), "");
}

// Only ranks 0 to 2 have names, so three RNAM subrecords are expected and the seven unused ranks
// after them leave nothing in the record. An RNAM carries a name and no rank number, which makes
// its position the only sign of its rank.
TEST(VRK3Faction, ThreeNamedRanksAreSavedAsThreeRankSubrecordsOf32Bytes) {
    GameFolder game;
    VRK3Faction guild;
    guild.SetID("Guild");
    guild.SetName("Mages Guild");
    guild.SetRankName(0, "Novice");
    guild.SetRankName(1, "Apprentice");
    guild.SetRankName(2, "Journeyman");
    EXPECT_EQ(SaveRecord(guild),
              Faction(Subrecord("NAME", Text("Guild")) + Subrecord("FNAM", Text("Mages Guild")) +
                      Subrecord("RNAM", Field32("Novice")) + Subrecord("RNAM", Field32("Apprentice")) +
                      Subrecord("RNAM", Field32("Journeyman")) + Subrecord("FADT", Fadt())));
}

// Ranks 1 and 2 are empty here. If saving simply skipped them, "Master" would come back as rank 1
// and be parted from the reputation of 40 stored for rank 3.
TEST(VRK3Faction, AnUnusedRankBetweenNamedOnesKeepsEveryNameAtItsRank) {
    GameFolder game;
    VRK3Faction guild;
    guild.SetID("Guild");
    guild.SetRankName(0, "Novice");
    guild.SetRankName(3, "Master");
    guild.GetData().ranks[3].reputation = 40;
    const std::string saved = SaveRecord(guild);
    VRK3Faction reloaded;
    ASSERT_TRUE(LoadRecord(reloaded, saved));
    EXPECT_STREQ(reloaded.GetRankName(0), "Novice");
    EXPECT_STREQ(reloaded.GetRankName(1), "");
    EXPECT_STREQ(reloaded.GetRankName(2), "");
    EXPECT_STREQ(reloaded.GetRankName(3), "Master");
    EXPECT_EQ(reloaded.GetData().ranks[3].reputation, 40);
    // Saving the reloaded faction must give the same bytes, so the gap survives any number of
    // round trips.
    EXPECT_EQ(SaveRecord(reloaded), saved);
}

// Ranks 0 to 9 fit. The RNAM with index 10 causes one report, yet the load still succeeds, and
// asking for the name of rank 10 gives an empty text.
TEST(VRK3Faction, AnEleventhRankIsReportedAndNotStored) {
    GameFolder game;
    QuietReports reports;
    std::string ranks;
    for (int rank = 0; rank < 11; ++rank)
        ranks += Subrecord("RNAM", Field32(("Rank" + std::to_string(rank)).c_str()));
    VRK3Faction guild;
    ASSERT_TRUE(
        LoadRecord(guild, Faction(Subrecord("NAME", Text("Guild")) + ranks + Subrecord("FADT", Fadt()))));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_STREQ(guild.GetRankName(9), "Rank9");
    EXPECT_STREQ(guild.GetRankName(10), "");
    EXPECT_STREQ(guild.GetID(), "") << "the name is untouched";
}

// Only the first 8 bytes of the block are supplied, and attribute1 lies within them. The part that
// was not read becomes zero and does not keep the -1 of a new faction, so each skill reads as 0.
TEST(VRK3Faction, AShortDataBlockLeavesZerosAndTheRestOfTheRecordLoads) {
    GameFolder game;
    VRK3Faction guild;
    FactionData data;
    data.attribute1 = 3;
    ASSERT_TRUE(LoadRecord(
        guild, Faction(Subrecord("NAME", Text("Guild")) + Subrecord("FADT", Fadt(data).substr(0, 8)))));
    EXPECT_EQ(guild.GetData().attribute1, 3);
    for (int32_t skill : guild.GetData().skills)
        EXPECT_EQ(skill, 0);
}

// A reaction is a pair: ANAM gives the other faction's ID without a closing zero byte, and the
// INTV after it gives the value. The reaction is still unresolved here, so it is saved from its ID
// text, and the whole record must match byte for byte.
TEST(VRK3Faction, AReactionIsSavedAsAnIdWithoutZeroAndItsValue) {
    GameFolder game;
    const std::string record =
        Faction(Subrecord("NAME", Text("Guild")) + Subrecord("FNAM", std::string(1, '\0')) +
                Subrecord("FADT", Fadt()) + Subrecord("ANAM", "Thieves") + Subrecord("INTV", Int32(-10)));
    VRK3Faction guild;
    ASSERT_TRUE(LoadRecord(guild, record));
    ASSERT_EQ(guild.GetReactions().size(), 1u);
    EXPECT_EQ(guild.GetReactions()[0].id, "Thieves");
    EXPECT_EQ(guild.GetReactions()[0].value, -10);
    EXPECT_EQ(SaveRecord(guild), record);
    // A longer value is cut to its first four bytes.
    VRK3Faction longer;
    QuietReports reports;
    // INTV holds 8 bytes here, 7 followed by 99. The value must be 7, and the surplus must not
    // turn into a second reaction.
    ASSERT_TRUE(LoadRecord(longer, Faction(Subrecord("NAME", Text("Guild")) + Subrecord("ANAM", "Thieves") +
                                           Subrecord("INTV", Int32(7) + Int32(99)))));
    ASSERT_EQ(longer.GetReactions().size(), 1u);
    EXPECT_EQ(longer.GetReactions()[0].value, 7);
}

// Gives each test its own store with factions in it. Members are destroyed in reverse order, so
// handler_ goes first, while game_ and reports_ still exist.
class FactionStore : public ::testing::Test {
protected:
    void SetUp() override { RegisterObjectKinds(); }
    void TearDown() override { handler_.ClearData(); }
    // Appends straight to the faction list, and the returned pointer is used only while the store
    // still holds the faction. The modified mark is cleared last, so that a mark seen later comes
    // from the test's own steps.
    VRK3Faction* Add(const char* id, const char* name) {
        auto* faction = new VRK3Faction();
        faction->SetID(id);
        faction->SetName(name);
        faction->SetModified(false);
        handler_.GetRecordList(DataHandler::Factions)->Append(faction);
        return faction;
    }
    // Adds a reaction as a loaded record would leave it, with an ID but no faction pointer.
    void React(VRK3Faction* faction, const char* id, int32_t value) {
        FactionReaction reaction;
        reaction.id = id;
        reaction.value = value;
        faction->GetReactions().push_back(reaction);
    }

    GameFolder game_;
    QuietReports reports_;
    DataHandler handler_;
};

TEST_F(FactionStore, ResolvingTurnsReactionIdsIntoFactionsAndDropsOnesThatNameNone) {
    VRK3Faction* guild = Add("Guild", "Mages Guild");
    VRK3Faction* thieves = Add("Thieves", "Thieves Guild");
    // The lower-case ID must find "Thieves", so the lookup ignores letter case.
    React(guild, "thieves", -10);
    React(guild, "Nobody", 5);
    // Of the two reactions, "Nobody" is reported and removed, while the other gets its pointer.
    // The faction counts as resolved even though one ID was not found.
    guild->ResolveReactions(&handler_);
    EXPECT_TRUE(guild->IsResolved());
    EXPECT_EQ(reports_.Count(), 1);
    ASSERT_EQ(guild->GetReactions().size(), 1u);
    EXPECT_EQ(guild->GetReactions()[0].faction, thieves);
    // A resolved reaction is saved under the ID of the faction it points to, hence "Thieves" and
    // not the "thieves" that was typed.
    EXPECT_EQ(SaveRecord(*guild).find("Nobody"), std::string::npos);
    EXPECT_NE(SaveRecord(*guild).find("Thieves"), std::string::npos);
    // Marking the target as deleted is enough to keep the reaction out of the saved record; the
    // reaction need not be removed first.
    thieves->SetDeleted(true);
    EXPECT_EQ(SaveRecord(*guild).find("ANAM"), std::string::npos) << "no reaction to a deleted faction";
}

// The same copy is made twice: once with the store marked as loading, where the target stays
// unmodified, and once without, where it becomes modified. Data read from files must not look like
// a user's edit.
TEST_F(FactionStore, CopyingWhileFilesLoadLeavesTheFactionUnmodified) {
    VRK3Faction* guild = Add("Guild", "Mages Guild");
    VRK3Faction* thieves = Add("Thieves", "Thieves Guild");
    VRK3Faction source;
    source.SetID("Guild");
    source.SetName("Guild of Mages");
    source.SetRankName(4, "Wizard");
    source.GetData().flags = VRK3Faction::HiddenFlag;
    source.SetFlag8(true);
    // The reaction has a pointer and an empty ID, the form it has after resolving. The copy takes
    // the pointer over and is therefore resolved at once.
    source.GetReactions().push_back({"", thieves, 3});
    source.SetBlocked(true);
    handler_.SetLoading(true);
    guild->CopyFrom(&source);
    handler_.SetLoading(false);
    EXPECT_FALSE(guild->IsModified());
    EXPECT_STREQ(guild->GetID(), "Guild of Mages");
    EXPECT_STREQ(guild->GetRankName(4), "Wizard");
    EXPECT_TRUE(guild->IsResolved());
    ASSERT_EQ(guild->GetReactions().size(), 1u);
    EXPECT_EQ(guild->GetReactions()[0].faction, thieves);
    // The blocked mark stays behind with the source, and IsDifferent does not count it as a
    // difference.
    EXPECT_FALSE(guild->IsBlocked());
    EXPECT_FALSE(guild->IsDifferent(&source));
    thieves->CopyFrom(&source);
    EXPECT_TRUE(thieves->IsModified());
    EXPECT_STREQ(thieves->GetRecordID(), "Guild") << "the ID is copied too";
}

// Each step changes one thing and then undoes it, so every expectation rests on a single
// difference. Both modified marks are cleared first, because a set mark alone makes factions
// differ.
TEST_F(FactionStore, DifferencesCountOnlyWhereARankIsUsed) {
    VRK3Faction* guild = Add("Guild", "Mages Guild");
    VRK3Faction copy;
    copy.CopyFrom(guild);
    copy.SetModified(false);
    guild->SetModified(false);
    EXPECT_FALSE(guild->IsDifferent(&copy));
    copy.GetData().ranks[5].reputation = 9; // an unused rank
    EXPECT_FALSE(guild->IsDifferent(&copy));
    // Naming rank 5 brings the reputation of 9 set above into the comparison. Once the name is
    // cleared again, that 9 remains in the data but no longer counts.
    copy.SetRankName(5, "Arch");
    EXPECT_TRUE(guild->IsDifferent(&copy));
    copy.SetRankName(5, "");
    copy.SetName("MAGES GUILD");
    EXPECT_FALSE(guild->IsDifferent(&copy)) << "names compare without case";
    copy.GetData().skills[6] = 3;
    EXPECT_TRUE(guild->IsDifferent(&copy));
    copy.GetData().skills[6] = -1;
    React(&copy, "Thieves", 1);
    EXPECT_TRUE(guild->IsDifferent(&copy));
    // Clearing the reactions on the next line makes the contents equal again, so only the modified
    // mark can still make the two differ.
    guild->SetModified(true);
    copy.GetReactions().clear();
    EXPECT_TRUE(guild->IsDifferent(&copy)) << "a modified faction always differs";
}

// Each exported row holds the tag, the ID, the name and ten rank names, and ends with a tab before
// the line break. A tab inside a name is written as [TAB], so that it can't split the column. An
// empty name leaves its column bare, while an empty rank name is written as a pair of quotes.
TEST_F(FactionStore, ExportsRankNamesAsStoredAndImportsThemBack) {
    VRK3Faction* guild = Add("Guild", "Mages\tGuild");
    guild->SetRankName(0, "Novice");
    guild->SetRankName(2, "Adept");
    Add("Thieves", "");
    ExportFactionData("factions.txt", false);
    EXPECT_EQ(ReadFileBytes("factions.txt"),
              "\"FACT\"\t\"Guild\"\t\"Mages[TAB]"
              "Guild\"\t\"Novice\"\t\"\"\t\"Adept\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t"
              "\"\"\t\r\n"
              "\"FACT\"\t\"Thieves\"\t\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\r\n");
    // The first row finds its faction by ID in another letter case and brings 40 letters for the
    // name, of which 31 are kept. It has only two rank columns, so ranks 0 and 1 change and rank 2
    // keeps "Adept".
    WriteFileBytes("in.txt", "\"FACT\"\t\"guild\"\t\"" + std::string(40, 'n') +
                                 "\"\t\"Beginner\"\t\"Student\"\r\n"
                                 "\"FACT\"\t\"Nobody\"\t\"x\"\r\n");
    ImportFactionData("in.txt");
    EXPECT_EQ(reports_.Count(), 2); // the long name, the unknown faction
    EXPECT_EQ(std::string(guild->GetID()), std::string(31, 'n'));
    EXPECT_STREQ(guild->GetRankName(0), "Beginner");
    EXPECT_STREQ(guild->GetRankName(1), "Student");
    EXPECT_STREQ(guild->GetRankName(2), "Adept") << "an absent column leaves the rank";
    EXPECT_TRUE(guild->IsModified());
}

// The controls of the faction template.
constexpr int NameEdit = 1000, ReactionEdit = 1001, SkillList = 1082, Hidden = 1006, Attribute1 = 1159,
              Attribute2 = 1160, IdCombo = 1168, RankList = 1169, ReactionCombo = 1170, ReactionList = 1591;

// The faction is given a null window, and its dialog calls still reach the FakeDialog, whose
// entries are kept by control number.
TEST(VRK3FactionDialog, SelectedSkillsAreStoredInListOrderUpToSeven) {
    FakeDialog dialog;
    VRK3Faction guild;
    guild.FillSkillList(nullptr);
    ASSERT_EQ(dialog.entries[SkillList].size(), 27u);
    EXPECT_EQ(dialog.entries[SkillList][0].text, "Block");
    // The entries are selected as 20, 4, 9 but stored as 4, 9, 20, since reading walks the list
    // from the top. The four places left over become -1.
    for (int skill : {20, 4, 9})
        dialog.entries[SkillList][static_cast<size_t>(skill)].selected = true;
    guild.ReadSkillList(nullptr);
    const FactionData& data = guild.GetData();
    EXPECT_EQ(std::vector<int32_t>(data.skills, data.skills + 7),
              (std::vector<int32_t>{4, 9, 20, -1, -1, -1, -1}));
    // Nine entries are now selected: 1 to 7, 9 and 20. The first seven are kept, so 9 and 20 drop
    // out, and the next fill shows them unselected.
    for (int skill : {1, 2, 3, 5, 6, 7})
        dialog.entries[SkillList][static_cast<size_t>(skill)].selected = true;
    guild.ReadSkillList(nullptr);
    EXPECT_EQ(std::vector<int32_t>(data.skills, data.skills + 7),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    guild.FillSkillList(nullptr);
    EXPECT_TRUE(dialog.entries[SkillList][7].selected);
    EXPECT_FALSE(dialog.entries[SkillList][9].selected);
}

TEST(VRK3FactionDialog, FillsRanksReactionsAndAttributesAndReadsThemBack) {
    FakeDialog dialog;
    // The combo boxes need their entries before FillDialog, which only selects among them.
    // "Guilder" begins with "Guild", so the test also shows that the right one of two similar IDs
    // is picked.
    for (const char* id : {"Fighters", "Guild", "Guilder"})
        dialog.entries[IdCombo].push_back({id, 0, false});
    for (int attribute = 0; attribute < 8; ++attribute)
        for (int combo : {Attribute1, Attribute2})
            dialog.entries[combo].push_back(
                {std::vector<const char*>{"Strength", "Intelligence", "Willpower", "Agility", "Speed",
                                          "Endurance", "Personality", "Luck"}[static_cast<size_t>(attribute)],
                 attribute, false});
    VRK3Faction thieves;
    thieves.SetID("Thieves");
    VRK3Faction guild;
    guild.SetID("Guild");
    guild.SetName("Mages Guild");
    guild.SetRankName(0, "Novice");
    guild.GetData().ranks[0].primarySkill = 25;
    guild.GetData().attribute1 = 6;
    guild.GetData().attribute2 = 12; // out of its table: no selection, no crash
    guild.GetData().flags = VRK3Faction::HiddenFlag;
    guild.SetFlag8(true);
    guild.GetReactions().push_back({"", &thieves, -4});
    guild.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[NameEdit], "Mages Guild");
    EXPECT_EQ(dialog.Selected(IdCombo), 1);
    EXPECT_EQ(dialog.Selected(Attribute1), 6);
    EXPECT_EQ(dialog.Selected(Attribute2), -1);
    EXPECT_TRUE(dialog.checks[Hidden]);
    ASSERT_EQ(dialog.entries[RankList].size(), 10u);
    EXPECT_EQ(dialog.entries[RankList][9].data, 9);
    EXPECT_EQ(dialog.Selected(RankList), 0);
    ASSERT_EQ(dialog.entries[ReactionList].size(), 1u);
    EXPECT_TRUE(dialog.IsEnabled(ReactionCombo));
    EXPECT_TRUE(dialog.IsEnabled(ReactionEdit));

    // Eight bytes are just enough for the longest text expected here: "Thieves" has 7 letters and
    // a closing zero.
    char text[8];
    DialogListItemRequest request;
    request.wantsText = true;
    request.text = text;
    request.textSize = sizeof text;
    // For list 0, the row's data is the rank number and the column picks the field: column 0 is
    // the name and column 3 the primary skill. For list 1, the data is the address of the row's
    // reaction, with the ID in column 0 and the value in column 1.
    request.data = 0;
    request.column = 0;
    guild.GetListDispInfo(request, 0);
    EXPECT_STREQ(text, "Novice");
    request.column = 3;
    guild.GetListDispInfo(request, 0);
    EXPECT_STREQ(text, "25");
    request.data = 1; // a rank without a name shows nothing
    guild.GetListDispInfo(request, 0);
    EXPECT_STREQ(text, "");
    request.data = dialog.entries[ReactionList][0].data;
    request.column = 0;
    guild.GetListDispInfo(request, 1);
    EXPECT_STREQ(text, "Thieves");
    request.column = 1;
    guild.GetListDispInfo(request, 1);
    EXPECT_STREQ(text, "-4");

    // The dialog procedure edits a row's entry; reading takes it over.
    reinterpret_cast<FactionReaction*>(dialog.entries[ReactionList][0].data)->value = 30;
    // "Luck" was added with data 7, and that data is what ReadDialog stores as the attribute,
    // replacing the 12 that matched no entry.
    dialog.SelectString(Attribute2, "Luck");
    dialog.checks[Hidden] = false;
    guild.ReadDialog(nullptr);
    EXPECT_EQ(guild.GetData().attribute2, 7);
    EXPECT_EQ(guild.GetData().flags, 0u);
    ASSERT_EQ(guild.GetReactions().size(), 1u);
    EXPECT_EQ(guild.GetReactions()[0].value, 30);
    EXPECT_EQ(guild.GetReactions()[0].faction, &thieves);
    EXPECT_TRUE(guild.IsModified());

    // With no reactions there is no row to edit, so the reaction combo box and value field must be
    // disabled again.
    guild.GetReactions().clear();
    guild.FillDialog(nullptr); // frees the old rows
    EXPECT_TRUE(dialog.entries[ReactionList].empty());
    EXPECT_FALSE(dialog.IsEnabled(ReactionCombo));
    EXPECT_FALSE(dialog.IsEnabled(ReactionEdit));
}

TEST(VRK3FactionDialog, RankPickersListUsedNamesOrRankNumbers) {
    FakeDialog dialog;
    VRK3Faction guild;
    guild.SetRankName(0, "Novice");
    guild.SetRankName(1, "Adept");
    // With true, an empty entry with data -1 comes first and is selected, followed by the named
    // ranks only: 1 + 2 = 3 entries. Each entry carries its rank number as data, so "Adept" at
    // position 2 has data 1.
    guild.FillRankCombo(nullptr, 1234, true);
    const auto& entries = dialog.entries[1234];
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "");
    EXPECT_EQ(entries[0].data, -1);
    EXPECT_EQ(entries[1].text, "Novice");
    EXPECT_EQ(entries[2].data, 1);
    EXPECT_EQ(dialog.Selected(1234), 0);
    // Lists all ten ranks by number, named or not. The old entries must go first, or there would
    // be 13. The reference taken above still sees the new contents.
    guild.FillRankNumberCombo(nullptr, 1234, false);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[9].text, "Rank 9");
    EXPECT_EQ(entries[9].data, 9);
}

} // namespace
