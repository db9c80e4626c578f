// Armor and clothing: their weight classes and ratings, the wear entries read
// from files (malformed and overlong ones included), the old clothing data,
// the body parts they put on a wearer, and their type columns.
#include "ObjectTestSupport.h"
#include "objects/BodyPartTarget.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectCLOT.h"
#include "objects/VRK3ObjectENCH.h"
#include "records/TextImportFile.h"

#include <memory>
#include <set>
#include <tuple>

namespace {

using namespace object_test;

// The NAME comes first and carries its terminating zero through Text, so the subrecords under test
// follow an already named record.
std::string Armor(const std::string& subrecords) {
    return Record("ARMO", Subrecord("NAME", Text("helm")) + subrecords);
}

// Gives the value's four bytes in the machine's own byte order. It serves both as a four-byte INDX
// payload and as the length field that follows a subrecord's tag.
std::string U32(uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// A body-part set that writes down what the items put into it.
class RecordingSet : public BodyPartTarget {
public:
    // The order of the tests matters: without store the value is ignored and logged as "keep", and
    // Covered() is compared before the plain non-null test, so the marker is not logged as an
    // ordinary "set". A stored null reads as "free".
    void SetPart(int layer, int slot, bool store, VRK3Object* value) override {
        calls.push_back("part " + std::to_string(layer) + ":" + std::to_string(slot) +
                        (!store               ? " keep"
                         : value == Covered() ? " covered"
                         : value              ? " set"
                                              : " free"));
    }
    void SetBodyPartRecord(VRK3Object*, int slot, VRK3Object* part, bool) override {
        calls.push_back("record " + std::to_string(slot) + " " + (part ? part->GetID() : "none"));
    }
    // Kept in call order, so a test can check what came first as well as what was called.
    std::vector<std::string> calls;
};

TEST(VRK3ObjectARMO, WeighsHelmetsIntoTheirWeightClasses) {
    const std::tuple<int, float, int> cases[] = {
        {0, 3.0f, VRK3ObjectARMO::Light},  {0, 3.5f, VRK3ObjectARMO::Medium},
        {0, 5.0f, VRK3ObjectARMO::Heavy},  {0, 4.5f, VRK3ObjectARMO::Medium},
        {1, 18.0f, VRK3ObjectARMO::Light}, {1, 27.1f, VRK3ObjectARMO::Heavy},
        {99, 0.0f, VRK3ObjectARMO::Light}, // a type outside the table reads no setting
    };
    for (const auto& [type, weight, weightClass] : cases) {
        VRK3ObjectARMO armor;
        armor.GetData().type = type;
        armor.GetData().weight = weight;
        EXPECT_EQ(armor.GetWeightClass(), weightClass) << type << " " << weight;
    }
}

TEST(VRK3ObjectARMO, ScalesItsRatingByTheWearersSkillOfItsClass) {
    VRK3ObjectARMO armor;
    armor.GetData().armorRating = 30;
    EXPECT_FLOAT_EQ(armor.GetArmorRating(nullptr), 30.0f); // weightless: the plain rating
    armor.GetData().weight = 3.0f;                         // a light helmet
    // The query is shared state, so the one replaced is kept for restoring. This one answers 45
    // for skill 21, the light class, and 0 for other skills; the wearer passed is null because the
    // lambda ignores it.
    const WearerSkillQuery previous =
        SetWearerSkillQuery([](VRK3Object*, int skill) { return skill == 21 ? 45 : 0; });
    // A skill of 45 turns the plain rating of 30 into 45, one and a half times as much.
    EXPECT_FLOAT_EQ(armor.GetArmorRating(nullptr), 45.0f);
    armor.GetData().weight = 5.0f; // heavy: a skill the wearer lacks
    EXPECT_FLOAT_EQ(armor.GetArmorRating(nullptr), 0.0f);
    // The checks above are EXPECTs, which do not leave the test on failure, so the former query is
    // put back even then.
    SetWearerSkillQuery(previous);
}

TEST(VRK3ObjectARMO, ReadsTheSlotOfEachWearEntryFromOneOrFourBytes) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectARMO armor;
    // 259 is 0x103, so its low byte gives slot 3. The two-byte INDX is reported but still opens an
    // entry: the BNAM after it lands in entry 2, which has no slot, and not in entry 1.
    ASSERT_TRUE(LoadRecord(armor, Armor(Subrecord("INDX", std::string(1, '\x05')) + Subrecord("BNAM", "a") +
                                        Subrecord("INDX", U32(259)) + Subrecord("CNAM", "b") +
                                        Subrecord("INDX", "xy") + Subrecord("BNAM", "c"))));
    EXPECT_EQ(reports.Count(), 1); // the 2-byte INDX
    BipedParts& parts = armor.GetParts();
    EXPECT_EQ(parts[0].slot, 5);
    EXPECT_STREQ(parts[0].male.GetID(), "a");
    EXPECT_EQ(parts[1].slot, 3);
    EXPECT_STREQ(BipedParts::SlotName(parts[1].slot), "Chest");
    EXPECT_STREQ(parts[1].female.GetID(), "b");
    EXPECT_EQ(parts[2].slot, BipedParts::NoSlot);
    EXPECT_STREQ(parts[2].male.GetID(), "c");
    EXPECT_EQ(parts[3].slot, BipedParts::NoSlot);
}

TEST(VRK3ObjectARMO, LeavesOutAnEighthEntryAndPartsBeforeAnyEntryWithAReport) {
    GameFolder game;
    QuietReports reports;
    std::string entries = Subrecord("BNAM", "early") + Subrecord("CNAM", "early");
    // Nine entries are written for seven places. The first seven fill the table; the eighth and
    // ninth together add a single report, while the early BNAM and CNAM add one each.
    for (int i = 0; i < 9; ++i)
        entries += Subrecord("INDX", std::string(1, static_cast<char>(i))) +
                   Subrecord("BNAM", "p" + std::to_string(i));
    VRK3ObjectARMO armor;
    ASSERT_TRUE(LoadRecord(armor, Armor(entries)));
    EXPECT_EQ(reports.Count(), 3); // two early parts, one for the entries past the seventh
    // Entry 6 still holding "p6" shows that the surplus parts did not overwrite the last place,
    // and the empty female IDs show that the early CNAM was not carried into the first entry.
    for (int i = 0; i < BipedParts::EntryCount; ++i) {
        EXPECT_EQ(armor.GetParts()[i].slot, i);
        EXPECT_EQ(armor.GetParts()[i].male.GetID(), "p" + std::to_string(i));
        EXPECT_STREQ(armor.GetParts()[i].female.GetID(), "");
    }
}

TEST(VRK3ObjectARMO, KeepsAWearEntryWhosePartsNameNothingAsItsSlotAlone) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    VRK3ObjectARMO armor;
    ASSERT_TRUE(
        LoadRecord(armor, Armor(Subrecord("INDX", std::string(1, '\x02')) + Subrecord("BNAM", "nothing"))));
    // The store is empty, so "nothing" cannot be found. The part is dropped without a report,
    // unlike an enchantment that cannot be found.
    armor.Resolve(&handler);
    EXPECT_EQ(reports.Count(), 0);
    const std::string saved = SaveRecord(armor);
    // Searching for the whole subrecord also checks its length: the slot is saved as one byte.
    EXPECT_NE(saved.find(Subrecord("INDX", std::string(1, '\x02'))), std::string::npos);
    EXPECT_EQ(saved.find("BNAM"), std::string::npos);
}

TEST(VRK3ObjectARMO, DropsAnEnchantmentThatNamesNothingWithAReport) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    auto* notEnchantment = new TestObject("MISC", "coin");
    ASSERT_TRUE(handler.AddNewObject(notEnchantment));
    // Two ways to fail: "missing" is in no record at all, while "coin" exists but is a MISC
    // object. Each costs one report.
    for (const char* id : {"missing", "coin"}) {
        VRK3ObjectARMO armor;
        armor.SetID("helm");
        armor.SetEnchantmentID(id);
        armor.Resolve(&handler);
        EXPECT_EQ(armor.GetEnchantment(), nullptr) << id;
        EXPECT_EQ(SaveRecord(armor).find("ENAM"), std::string::npos);
    }
    EXPECT_EQ(reports.Count(), 2);
    // A refused object must not be left counted as in use.
    EXPECT_EQ(notEnchantment->GetUseCount(), 0);
    handler.ClearData();
}

TEST(VRK3ObjectARMO, WearablesKeepOnlyEnchantmentsUsedOrConstant) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    const int8_t castTypes[] = {VRK3ObjectENCH::CastOnce, VRK3ObjectENCH::CastWhenStrikes,
                                VRK3ObjectENCH::CastWhenUsed, VRK3ObjectENCH::ConstantEffect};
    for (int8_t castType : castTypes) {
        auto* enchantment = new VRK3ObjectENCH();
        enchantment->SetID(("e" + std::to_string(castType)).c_str());
        enchantment->SetCastType(castType);
        ASSERT_TRUE(handler.AddNewObject(enchantment));
    }
    for (int8_t castType : castTypes) {
        const std::string id = "e" + std::to_string(castType);
        // Leans on the order of the enumerators: the two kinds that wearables refuse must stay
        // below CastWhenUsed, and ConstantEffect above it.
        const bool keeps = castType >= VRK3ObjectENCH::CastWhenUsed;
        VRK3ObjectARMO armor;
        armor.SetEnchantmentID(id.c_str());
        armor.Resolve(&handler);
        VRK3ObjectCLOT clothing;
        clothing.SetEnchantmentID(id.c_str());
        clothing.Resolve(&handler);
        EXPECT_EQ(armor.GetEnchantment() != nullptr, keeps) << id;
        EXPECT_EQ(clothing.GetEnchantment() != nullptr, keeps) << id;
        // The armor and the clothing each count as one user, hence 2 for a kept enchantment; a
        // refused one stays at 0.
        EXPECT_EQ(handler.FindObject(id.c_str())->GetUseCount(), keeps ? 2 : 0) << id;
        armor.SetEnchantment(nullptr);
        clothing.SetEnchantment(nullptr);
    }
    // Two refused cast types, each tried on an armor and on a clothing.
    EXPECT_EQ(reports.Count(), 4);
    handler.ClearData();
}

// The armor keeps its default type, 0, which is a helmet. Entry 1 is left empty between two filled
// ones to show that the walk skips a gap and goes on to entry 2.
TEST(VRK3ObjectARMO, AHelmetFreesTheHairBeforeItsPartsGoOn) {
    TestObject male("BODY", "helmM"), female("BODY", "helmF"), boots("BODY", "boots");
    VRK3ObjectARMO helm;
    BipedParts& parts = helm.GetParts();
    parts[0].slot = 0;
    parts[0].male.SetRecord(&male);
    parts[0].female.SetRecord(&female);
    parts[2].slot = 15;
    parts[2].male.SetRecord(&boots);
    RecordingSet set;
    // The first flag asks for the female parts: slot 0 gets helmF, and slot 15 falls back to the
    // male boots.
    helm.AttachBodyParts(set, true, false);
    EXPECT_EQ(set.calls, (std::vector<std::string>{"part 0:1 free", "record 0 helmF", "record 15 boots"}));
    EXPECT_EQ(helm.GetPartForSex(false, 0), &male);
    // The second argument is the entry's index, not its slot: entry 2 holds slot 15.
    EXPECT_EQ(helm.GetPartForSex(true, 2), &boots); // no female part: the male one serves
}

TEST(VRK3ObjectCLOT, ARobeCoversItsSlotsAndABeltShowsNothing) {
    TestObject shirt("BODY", "shirt");
    VRK3ObjectCLOT robe;
    robe.GetData().type = VRK3ObjectCLOT::Robe;
    robe.GetParts()[0].slot = 3;
    robe.GetParts()[0].male.SetRecord(&shirt);
    RecordingSet set;
    robe.AttachBodyParts(set, false, false);
    // A multiset leaves the order of the covering calls open; the one order checked is that the
    // shirt's record comes last.
    std::multiset<std::string> covered(set.calls.begin(), set.calls.end());
    EXPECT_EQ(covered.count("part 1:3 free"), 1u); // the chest of the clothing layer stays free
    EXPECT_EQ(covered.count("part 0:3 covered"), 1u);
    EXPECT_EQ(covered.count("part 2:22 covered"), 1u);
    EXPECT_EQ(covered.count("part 1:5 covered"), 1u); // and the skirt slot of the clothing layer
    // Three calls for each of ten slots, one for the skirt slot and one for the shirt's record: 32
    // in all.
    EXPECT_EQ(set.calls.size(), 3u * 10u + 1u + 1u);
    EXPECT_EQ(set.calls.back(), "record 3 shirt");

    // The shirt is still in the first entry, so the type alone keeps these three from touching the
    // set.
    for (int type : {VRK3ObjectCLOT::Belt, VRK3ObjectCLOT::Ring, VRK3ObjectCLOT::Amulet}) {
        robe.GetData().type = static_cast<int8_t>(type);
        RecordingSet none;
        robe.AttachBodyParts(none, false, false);
        EXPECT_TRUE(none.calls.empty()) << type;
    }
}

TEST(VRK3ObjectCLOT, ReadsTheOldSixteenByteDataAndReportsWhatItCuts) {
    GameFolder game;
    QuietReports reports;
    const VRK3ObjectCLOT::OldData old{4, 2.5f, 70000, 10};
    VRK3ObjectCLOT robe;
    ASSERT_TRUE(LoadRecord(
        robe, Record("CLOT", Subrecord("NAME", Text("robe")) +
                                 Subrecord("CTDT", std::string(reinterpret_cast<const char*>(&old), 16)))));
    EXPECT_STREQ(robe.GetTypeName(), "Robe");
    EXPECT_FLOAT_EQ(robe.GetWeight(), 2.5f);
    // The old value is wider than today's field, which keeps the low 16 bits: 70000 - 65536 =
    // 4464. That cut is the one report.
    EXPECT_EQ(robe.GetValue(), 4464);
    EXPECT_EQ(robe.GetEnchantPoints(), 10);
    EXPECT_EQ(reports.Count(), 1);
    // Saved in today's 12-byte form; an empty name writes no FNAM.
    const std::string saved = SaveRecord(robe);
    EXPECT_NE(saved.find(std::string("CTDT") + U32(12)), std::string::npos);
    EXPECT_EQ(saved.find("FNAM"), std::string::npos);

    VRK3ObjectCLOT odd;
    odd.GetData().value = 3;
    ASSERT_TRUE(
        LoadRecord(odd, Record("CLOT", Subrecord("NAME", Text("odd")) + Subrecord("CTDT", "12345678"))));
    // Eight bytes match neither size of the data. The record still loads, the block is reported
    // and the value set beforehand stays. The count runs on from the first robe.
    EXPECT_EQ(reports.Count(), 2);
    EXPECT_EQ(odd.GetValue(), 3);
}

TEST(VRK3ObjectARMO, AnEmptyNameStillWritesOneZeroByte) {
    GameFolder game;
    VRK3ObjectARMO armor;
    armor.SetID("helm");
    // Unlike clothing, which leaves FNAM out when the name is empty.
    EXPECT_NE(SaveRecord(armor).find(Subrecord("FNAM", std::string(1, '\0'))), std::string::npos);
}

using WearableStore = ObjectStore;

TEST_F(WearableStore, AKnownTypeNameWinsOverTheTypeNumber) {
    auto* armor = Add<VRK3ObjectARMO>("helm");
    auto* clothing = Add<VRK3ObjectCLOT>("robe");
    // The rows share two records and run in order, so a row that names no usable type shows the
    // type left by an earlier one: "Cape" with 12 keeps the 5 from "Boots", and 10 with no name
    // keeps the 4 from "Robe". A bad number costs a report even when the name settles the type.
    const struct {
        std::string line;
        int type;
        long reports;
    } cases[] = {
        {"\"ARMO\"\t\"helm\"\t\t\"3\"\t\"Shield\"\t", 8, 0},
        {"\"ARMO\"\t\"helm\"\t\t\"12\"\t\"Boots\"\t", 5, 1},
        {"\"ARMO\"\t\"helm\"\t\t\"12\"\t\"Cape\"\t", 5, 2},
        {"\"ARMO\"\t\"helm\"\t\t\"4\"\t\"Greaves\"\t\"2.50\"\t\"70\"\t\"5\"\t\"300\"\t\"21\"\t", 4, 0},
        {"\"CLOT\"\t\"robe\"\t\t\"9\"\t\"Robe\"\t", 4, 0},
        {"\"CLOT\"\t\"robe\"\t\t\"10\"\t\t", 4, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        // Made anew for each row, so its count starts at zero.
        QuietReports reports;
        WriteFileBytes("in.txt", test.line + "\r\n");
        // Character 0 is the opening quote, so character 1 is the first letter of the record's
        // tag.
        if (test.line[1] == 'A') {
            ImportArmorData("in.txt");
            EXPECT_EQ(armor->GetTypeIndex(), test.type);
        } else {
            ImportClothingData("in.txt");
            EXPECT_EQ(clothing->GetTypeIndex(), test.type);
        }
        EXPECT_EQ(reports.Count(), test.reports);
    }
    // These come from the "Greaves" row, the last armor line and the one with all its columns:
    // weight, value, enchant points, health, rating.
    EXPECT_FLOAT_EQ(armor->GetWeight(), 2.5f);
    EXPECT_EQ(armor->GetValue(), 70);
    EXPECT_EQ(armor->GetEnchantPoints(), 5);
    EXPECT_EQ(armor->GetHealth(), 300);
    EXPECT_EQ(armor->GetData().armorRating, 21u);
}

TEST_F(WearableStore, ExportsTypeWeightValueAndPoints) {
    auto* armor = Add<VRK3ObjectARMO>("helm");
    armor->SetName("Iron Helm");
    // The structure holds health (120) before enchant points (15), but the exported line has them
    // the other way round.
    armor->GetData() = {0, 3.0f, 60, 120, 15, 12};
    auto* robe = Add<VRK3ObjectCLOT>("robe");
    robe->GetData().type = VRK3ObjectCLOT::Robe;
    robe->GetData().value = 7;
    ExportArmorData("armor.txt", false);
    EXPECT_EQ(ReadFileBytes("armor.txt"),
              "\"ARMO\"\t\"helm\"\t\"Iron "
              "Helm\"\t\"0\"\t\"Helmet\"\t\"3.00\"\t\"60\"\t\"15\"\t\"120\"\t\"12\"\t\r\n");
    ExportClothingData("clothing.txt", false);
    // The missing name leaves an empty column without quotes, so the later columns keep their
    // places. The helm in the same store does not appear here.
    EXPECT_EQ(ReadFileBytes("clothing.txt"),
              "\"CLOT\"\t\"robe\"\t\t\"4\"\t\"Robe\"\t\"0.00\"\t\"7\"\t\"0\"\t\r\n");
}

TEST_F(WearableStore, TheDialogKeepsNumbersThatDoNotFitAClothingFieldAtItsLargest) {
    FakeDialog dialog;
    auto* robe = Add<VRK3ObjectCLOT>("robe");
    robe->FillDialog(nullptr);
    dialog.texts[DialogControl::Value] = "70000";
    dialog.texts[1053] = "-4";
    dialog.texts[DialogControl::ID] = "robe";
    robe->ReadDialog(nullptr);
    // A typed number is held at the field's limits, 0 and 65535, whereas the old file data wraps:
    // the same 70000 gives 4464 there.
    EXPECT_EQ(robe->GetValue(), 65535);
    EXPECT_EQ(robe->GetEnchantPoints(), 0);
}

TEST_F(WearableStore, TheDialogShowsAndTakesTheWearEntries) {
    FakeDialog dialog;
    auto* helm = Add<VRK3ObjectARMO>("helm");
    TestObject part("BODY", "helmPart");
    helm->GetParts()[0].slot = 0;
    helm->GetParts()[0].male.SetRecord(&part);
    // One slot box for each of the seven entries. The blank line with data -1 comes first, so a
    // slot's position in the box is the slot plus one.
    for (int box = 1401; box <= 1407; ++box) {
        dialog.Add(box, "", -1);
        for (int slot = 0; slot < BipedParts::SlotCount; ++slot)
            dialog.Add(box, BipedParts::SlotName(slot), slot);
    }
    // What the body-part filler would list for the helmet's slot.
    dialog.Add(1408, "", 0);
    // The item data is the part's pointer itself, and the blank line's 0 stands for no part.
    dialog.Add(1408, "helmPart", &part);
    helm->FillDialog(nullptr);
    EXPECT_EQ(dialog.SelectedText(1401), "Head");
    EXPECT_EQ(dialog.SelectedText(1402), "");
    EXPECT_TRUE(dialog.IsEnabled(1408));
    EXPECT_FALSE(dialog.IsEnabled(1409)); // an empty entry has no part to pick
    EXPECT_EQ(dialog.SelectedText(1408), "helmPart");
    dialog.Select(1402, 1 + 26); // "Tail"
    dialog.Select(1408, 0);      // no male part
    helm->ReadDialog(nullptr);
    EXPECT_EQ(helm->GetParts()[1].slot, 26);
    // Picking the blank line cleared the part, so the helm no longer points at the local object
    // when TearDown clears the store.
    EXPECT_EQ(helm->GetParts()[0].male.GetRecord(), nullptr);
}

} // namespace
