/*
 * Checks weapon records along each way their data comes in: from record bytes, from the dialog,
 * from a text import and from another weapon. The ways treat a number too large for its field
 * differently: loading an old block and importing text cut it to its low bits, while the dialog
 * stops at the largest value the field holds. References to scripts and enchantments are kept as
 * IDs until Resolve looks them up in a DataHandler, so the tests fill the handler first, then
 * resolve, then save to see what is left. QuietReports counts the warnings on the way.
 */
#include "objects/VRK3ObjectWEAP.h"

#include "ObjectTestSupport.h"
#include "objects/VRK3ObjectENCH.h"

namespace {

using namespace object_test;

// Builds the record by hand so that the tag can be AMMO as well as WEAP: four tag bytes, the size
// of the data, two zero words, then the subrecords. NAME is added here, so callers pass just the
// rest, and the size must count it too.
std::string Weapon(const std::string& subrecords, const char* tag = "WEAP") {
    std::string out(tag, 4);
    const std::string data = Subrecord("NAME", Text("sword")) + subrecords;
    PutU32(out, static_cast<uint32_t>(data.size()));
    PutU32(out, 0);
    PutU32(out, 0);
    return out + data;
}

// Takes the block's memory as it stands, so a comparison with saved bytes holds only while the
// struct has the same layout and padding as the file's subrecord.
template <class Block> std::string Bytes(const Block& block) {
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

TEST(VRK3ObjectWEAP, ReadsTheOldWeaponDataIntoTodaysBlock) {
    GameFolder game;
    QuietReports reports;
    // Three values are too wide for today's block and lose their high bits: 70000 becomes 4464 in
    // 16 bits, 300 becomes 44 in 8 bits, and the flags 0x103 become 0x03. None of this counts as a
    // report.
    VRK3ObjectWEAP::OldData old{9.5f, 70, 4, 70000, 1.5f, 2.0f, 65, 1, 2, 3, 4, 5, 300, 0x103};
    VRK3ObjectWEAP sword;
    ASSERT_TRUE(LoadRecord(sword, Weapon(Subrecord("WPDT", Bytes(old)))));
    EXPECT_EQ(reports.Count(), 0);
    const VRK3ObjectWEAP::Data& data = sword.GetData();
    EXPECT_EQ(data.flags, 0x03);
    EXPECT_EQ(data.type, 4);
    EXPECT_EQ(data.health, 70000 & 0xFFFF);
    EXPECT_EQ(data.damage[VRK3ObjectWEAP::ThrustMax], 300 & 0xFF);
    EXPECT_FLOAT_EQ(data.reach, 2.0f);
    const std::string saved = SaveRecord(sword);
    // Saving writes the new layout of 32 bytes, whatever layout was loaded, so an old record is
    // converted by loading and saving it.
    EXPECT_NE(saved.find(Subrecord("WPDT", Bytes(data))), std::string::npos);
    EXPECT_EQ(Bytes(data).size(), 32u);
}

TEST(VRK3ObjectWEAP, ReportsWeaponDataOfAnotherLengthAndForcesABadType) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectWEAP sword;
    // A marker value: if it is still 5 after loading, the 40-byte block was passed over whole and
    // not copied in part. The load itself still succeeds, with one report.
    sword.GetData().value = 5;
    ASSERT_TRUE(LoadRecord(sword, Weapon(Subrecord("WPDT", std::string(40, '\x01')))));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(sword.GetData().value, 5);
    VRK3ObjectWEAP::Data bad;
    // One past the highest type, as 13 is still taken (the import test below sets it with "Bolt").
    // The loaded weapon ends with a type name that can be shown instead of an index outside the
    // table.
    bad.type = 14;
    VRK3ObjectWEAP odd;
    ASSERT_TRUE(LoadRecord(odd, Weapon(Subrecord("WPDT", Bytes(bad)))));
    EXPECT_EQ(reports.Count(), 2);
    EXPECT_STREQ(odd.GetTypeName(), "ShortBladeOneHand");
}

TEST(VRK3ObjectWEAP, ReadsAnEnchantmentIDOfAnyLength) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    // Far longer than an ordinary ID, to show that reading does not cut it to a fixed buffer. The
    // ID stays readable until Resolve finds no such enchantment; then it is reported and ENAM is
    // no longer saved.
    const std::string id(600, 'e');
    VRK3ObjectWEAP sword;
    ASSERT_TRUE(LoadRecord(sword, Weapon(Subrecord("ENAM", Text(id.c_str())))));
    EXPECT_EQ(std::string(sword.GetEnchantmentID()), id);
    sword.Resolve(&handler);
    EXPECT_EQ(reports.Count(), 1); // names no enchantment
    EXPECT_EQ(SaveRecord(sword).find("ENAM"), std::string::npos);
}

TEST(VRK3ObjectWEAP, AmmunitionLosesAScript) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    TestForm script("SCPT", "arrowScript");
    handler.GetRecordList(DataHandler::Scripts)->Append(&script);
    VRK3ObjectWEAP arrow, sword;
    // Type 12 makes this one ammunition, while the sword keeps its default type. Both name the
    // same existing script, so the type alone decides that the arrow loses it, with one report,
    // and the sword keeps it.
    arrow.GetData().type = 12;
    for (VRK3ObjectWEAP* weapon : {&arrow, &sword}) {
        weapon->SetID(weapon == &arrow ? "arrow" : "sword");
        weapon->SetScriptID("arrowScript");
        weapon->Resolve(&handler);
    }
    EXPECT_TRUE(arrow.IsAmmo());
    EXPECT_EQ(arrow.GetScriptRecord(), nullptr);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(sword.GetScriptRecord(), &script);
    EXPECT_EQ(SaveRecord(arrow).find("SCRI"), std::string::npos);
    // The script lives on the stack and is destroyed before the handler, which was declared
    // earlier, so the list must let go of it first.
    handler.GetRecordList(DataHandler::Scripts)->RemoveAll();
}

TEST(VRK3ObjectWEAP, KeepsOnlyAnEnchantmentItsTypeTakes) {
    GameFolder game;
    QuietReports reports;
    RegisterObjectKinds(); // the enchantments ask the weapons whether they are ammunition
    DataHandler handler;
    auto* used = new VRK3ObjectENCH();
    used->SetID("sparks");
    used->SetCastType(VRK3ObjectENCH::CastWhenUsed);
    ASSERT_TRUE(handler.AddNewObject(used));
    // The enchantment is cast when used. Types 12 and 11 refuse it, which costs one report each;
    // types 1 and 9 keep it and save its ENAM.
    const struct {
        int type;
        bool keeps;
    } cases[] = {{12, false}, {1, true}, {11, false}, {9, true}};
    long expectedReports = 0;
    for (const auto& test : cases) {
        VRK3ObjectWEAP weapon;
        weapon.SetID("weapon");
        weapon.GetData().type = static_cast<int8_t>(test.type);
        weapon.SetEnchantmentID("sparks");
        weapon.Resolve(&handler);
        EXPECT_EQ(weapon.GetEnchantment() != nullptr, test.keeps) << test.type;
        EXPECT_EQ(SaveRecord(weapon).find("ENAM") != std::string::npos, test.keeps) << test.type;
        if (!test.keeps) ++expectedReports;
        EXPECT_EQ(used->GetUseCount(), test.keeps ? 1 : 0) << test.type;
        // Gives the use back before the next case. Without this the count would still be 1 after
        // type 1, and type 11, which expects 0, would fail.
        weapon.SetEnchantment(nullptr);
    }
    EXPECT_EQ(reports.Count(), expectedReports);
    handler.ClearData();
}

TEST(VRK3ObjectWEAP, ACopyOfAnAmmoRecordTakesItsTagAndPersistence) {
    GameFolder game;
    VRK3ObjectWEAP old;
    // The tag belongs to the loaded record and not to the weapon type, so a copy has to take it
    // over explicitly to be written as AMMO again.
    ASSERT_TRUE(LoadRecord(old, Weapon("", "AMMO")));
    EXPECT_EQ(old.GetTag(), MakeTag("AMMO"));
    old.SetPersistent(true);
    VRK3ObjectWEAP copy;
    copy.CopyFrom(&old, false);
    EXPECT_EQ(copy.GetTag(), MakeTag("AMMO"));
    EXPECT_TRUE(copy.IsPersistent());
    VRK3ObjectWEAP reread;
    ASSERT_TRUE(LoadRecord(reread, SaveRecord(copy)));
    EXPECT_EQ(reread.GetTag(), MakeTag("AMMO"));
}

TEST(VRK3ObjectWEAP, TheDialogKeepsNumbersAtWhatTheirFieldsHold) {
    FakeDialog dialog;
    VRK3ObjectWEAP sword;
    sword.SetID("sword");
    sword.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[DialogControl::ArtFile], "Add Art File");
    // Each number here is compared with the limit of its field: 70000 and 99999999999 stop at
    // 65535, 300 stops at 255 while 255 passes unchanged, and 2147483648, one more than a signed
    // 32-bit number holds, becomes 2147483647.
    dialog.texts[1024] = "70000";
    dialog.texts[1053] = "99999999999";
    dialog.texts[1479] = "300";
    dialog.texts[1484] = "255";
    dialog.texts[DialogControl::Value] = "2147483648";
    dialog.checks[1007] = true;
    sword.ReadDialog(nullptr);
    const VRK3ObjectWEAP::Data& data = sword.GetData();
    EXPECT_EQ(data.health, 65535);
    EXPECT_EQ(data.enchantPoints, 65535);
    EXPECT_EQ(data.damage[VRK3ObjectWEAP::ChopMin], 255);
    EXPECT_EQ(data.damage[VRK3ObjectWEAP::ThrustMax], 255);
    EXPECT_EQ(data.value, 2147483647);
    EXPECT_EQ(data.flags, VRK3ObjectWEAP::SilverFlag);
    EXPECT_STREQ(sword.GetModel(), ""); // the button's own text is no model
}

class WeaponStore : public ::testing::Test {
protected:
    void SetUp() override {
        sword_ = new VRK3ObjectWEAP();
        sword_->SetID("sword");
        ASSERT_TRUE(handler_.AddNewObject(sword_));
    }
    void TearDown() override { handler_.ClearData(); }
    // Lines of "ProgramFlow.txt" written during the call.
    template <class Call> size_t FlowLines(Call&& call) {
        // Counts what the call adds by cutting off the length the log had before, so it is right
        // only while the log is appended to and not rewritten.
        const std::string before = ReadFileBytes("ProgramFlow.txt");
        call();
        const std::string after = ReadFileBytes("ProgramFlow.txt").substr(before.size());
        return static_cast<size_t>(std::count(after.begin(), after.end(), '\n'));
    }

    GameFolder game_;
    DataHandler handler_;
    VRK3ObjectWEAP* sword_ = nullptr;
};

TEST_F(WeaponStore, TheTypeNameWinsAndEachSearchIsLogged) {
    const struct {
        const char* columns;
        int type;
        long reports;
        size_t flowLines;
    } cases[] = {
        {"\"3\"\t\"BluntOneHand\"\t", 3, 0, 0},
        {"\"3\"\t\"Bolt\"\t", 13, 0, 2},
        {"\"99\"\t", 13, 1, 0},
        {"\"2\"\t\t", 2, 1, 1}, // an empty name names no type
    };
    // The cases share one sword and build on each other: the third expects type 13 because "Bolt"
    // set it in the second and the bad number 99 leaves it alone. In the second the name Bolt
    // beats the number 3.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.columns);
        QuietReports reports;
        WriteFileBytes("in.txt", std::string("\"WEAP\"\t\"sword\"\t\"Sword\"\t") + test.columns + "\r\n");
        EXPECT_EQ(FlowLines([] { ImportWeaponData("in.txt"); }), test.flowLines);
        EXPECT_EQ(sword_->GetTypeIndex(), test.type);
        EXPECT_EQ(reports.Count(), test.reports);
    }
}

TEST_F(WeaponStore, ExportsTheResistanceFlagButNotSilverAndReportsNumbersCutToTheirFields) {
    // The last exported column stands for the resistance flag alone, so a silver weapon still
    // shows "0" there. The import below sets the resistance flag from "yes" and must leave the
    // silver flag as it was.
    sword_->GetData().flags = VRK3ObjectWEAP::SilverFlag;
    ExportWeaponData("weapons.txt", false);
    EXPECT_EQ(ReadFileBytes("weapons.txt"), "\"WEAP\"\t\"sword\"\t\t\"0\"\t\"ShortBladeOneHand\"\t\"0."
                                            "00\"\t\"0\"\t\"0\"\t\"0\"\t\"0.00\"\t\"0.00\"\t"
                                            "\"0\"\t\"0\"\t\"0\"\t\"0\"\t\"0\"\t\"0\"\t\"0\"\t\r\n");
    QuietReports reports;
    WriteFileBytes("in.txt",
                   "\"WEAP\"\t\"sword\"\t\t\"1\"\t\"LongBladeOneHand\"\t\"3.00\"\t\"10\"\t\"5\"\t\"70000\"\t"
                   "\"1.10\"\t\"1.20\"\t\"300\"\t\"2\"\t\"3\"\t\"4\"\t\"5\"\t\"6\"\t\"yes\"\t\r\n");
    ImportWeaponData("in.txt");
    const VRK3ObjectWEAP::Data& data = sword_->GetData();
    EXPECT_EQ(data.health, 70000 & 0xFFFF);
    EXPECT_EQ(data.damage[VRK3ObjectWEAP::ChopMin], 300 & 0xFF);
    EXPECT_EQ(data.damage[VRK3ObjectWEAP::ThrustMax], 6);
    // One report for the health, 70000 cut to 4464, and one for the lowest chop damage, 300 cut to
    // 44. The cut values are stored all the same.
    EXPECT_EQ(reports.Count(), 2);
    EXPECT_EQ(data.flags, VRK3ObjectWEAP::SilverFlag | VRK3ObjectWEAP::IgnoresResistanceFlag);
    EXPECT_FLOAT_EQ(data.reach, 1.2f);
}

} // namespace
