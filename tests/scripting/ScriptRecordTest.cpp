// The script record: its sub-records, names, values and watched records.
#include "ScriptTestSupport.h"
#include "scripting/Script.h"
#include "scripting/ScriptRun.h"
#include "tests/objects/ObjectTestSupport.h"

using namespace script_test;
using namespace datafile_test;

namespace {

std::string HeaderBytes(const char* name, std::uint32_t shorts, std::uint32_t longs, std::uint32_t floats,
                        std::uint32_t dataSize, std::uint32_t namesSize) {
    // The name field is 32 zero bytes followed by five numbers, 52 bytes in all. The name is
    // copied without its end mark, so the zero filling ends it; a name longer than the field would
    // overrun the numbers' place.
    std::string bytes(32, '\0');
    std::memcpy(bytes.data(), name, std::strlen(name));
    for (std::uint32_t value : {shorts, longs, floats, dataSize, namesSize})
        PutU32(bytes, value);
    return bytes;
}

// The lengths are given by hand because the text holds zeros that would otherwise end it. The
// names stand in the order shorts, longs, floats, each with its zero: 2 + 3 + 2 = 7.
const std::string kNames("a\0bb\0c\0", 7);
// The bytecode of kText: 05 01 for set, 73 01 00 for the first short, 02 as the length of the
// expression, then " 5" in two bytes. The closing 01 01 brings it to 10.
const std::string kCode("\x05\x01\x73\x01\x00\x02\x20\x35\x01\x01", 10);
const std::string kText = "Begin T\r\nshort a\r\nlong bb\r\nfloat c\r\nset a to 5\r\nEnd";

// Serves both as input for loading and as the expected result of saving, so the order of its parts
// is the order in which a script is saved. The extra bytes go between the header and the names,
// where the deletion mark is expected.
std::string ScriptRecord(const char* prefix = "SC", std::uint32_t flags = 0, const std::string& extra = "") {
    const auto tag = [&](const char* rest) {
        char text[5] = {prefix[0], prefix[1], rest[0], rest[1], 0};
        return std::string(text, 4);
    };
    const auto sub = [](const std::string& tag4, const std::string& data) {
        std::string out = tag4;
        PutU32(out, static_cast<std::uint32_t>(data.size()));
        return out + data;
    };
    // The sizes 10 and 7 must follow kCode and kNames if those change, or the round trip no longer
    // starts from a consistent record.
    return Record("SCPT",
                  sub(tag("HD"), HeaderBytes("Lamp", 1, 1, 1, 10, 7)) + extra + sub(tag("VR"), kNames) +
                      sub(tag("DT"), kCode) + sub(tag("TX"), kText),
                  flags);
}

class ScriptRecordTest : public ScriptTest {
protected:
    ScriptRecordTest() { folder_.Write("Data Files/.keep", ""); }
};

} // namespace

// Comparing the saved bytes with the loaded ones covers sizes and order as well as the values, and
// the warning count shows that a sound record is read silently.
TEST_F(ScriptRecordTest, RoundTripByteForByte) {
    Script script;
    ASSERT_TRUE(object_test::LoadRecord(script, ScriptRecord()));
    EXPECT_STREQ(script.GetID(), "Lamp");
    EXPECT_EQ(script.GetDataSize(), 10u);
    EXPECT_EQ(std::string(script.GetText()), kText);
    EXPECT_STREQ(script.GetShortName(0), "a");
    EXPECT_STREQ(script.GetLongName(0), "bb");
    EXPECT_STREQ(script.GetFloatName(0), "c");
    EXPECT_EQ(object_test::SaveRecord(script), ScriptRecord());
    EXPECT_EQ(messages_.Warnings(), 0);
}

// Only the first two letters of the sub-record tags differ, so the same data under "AC" must load
// alike and come out under "SC".
TEST_F(ScriptRecordTest, OldTagsLoadAndSaveAsNewOnes) {
    Script script;
    ASSERT_TRUE(object_test::LoadRecord(script, ScriptRecord("AC")));
    EXPECT_STREQ(script.GetID(), "Lamp");
    EXPECT_EQ(object_test::SaveRecord(script), ScriptRecord());
}

TEST_F(ScriptRecordTest, DeletedScriptIsSavedWhole) {
    std::string dele("DELE", 4);
    PutU32(dele, 4);
    PutU32(dele, 0);
    Script script;
    // The record is loaded with flags 0, so the deletion can come only from the sub-record; the
    // flag 0x20 appears first in the saved form.
    ASSERT_TRUE(object_test::LoadRecord(script, ScriptRecord("SC", 0, dele)));
    EXPECT_TRUE(script.IsDeleted());
    // The header flags keep the deletion as well.
    EXPECT_EQ(object_test::SaveRecord(script), ScriptRecord("SC", 0x20, dele));
}

TEST_F(ScriptRecordTest, EmptyBlocksAreNotWritten) {
    const std::string header = Subrecord("SCHD", HeaderBytes("Bare", 0, 0, 0, 0, 0));
    Script script;
    ASSERT_TRUE(object_test::LoadRecord(script, Record("SCPT", header)));
    // A script without bytecode loads with a warning naming it and its file.
    EXPECT_EQ(messages_.Warnings(), 1);
    EXPECT_EQ(script.GetText(), nullptr);
    EXPECT_EQ(object_test::SaveRecord(script), Record("SCPT", header));
}

// The claimed 4000 and 900 are replaced by the 2 and 2 bytes present, with two warnings, and the
// corrected header is what gets saved.
TEST_F(ScriptRecordTest, HeaderSizesFollowTheBlocksRead) {
    // The header claims more bytecode and names than the record holds: the
    // script keeps what it holds and saves that, never reading past it.
    const std::string record = Record("SCPT", Subrecord("SCHD", HeaderBytes("Liar", 1, 0, 0, 4000, 900)) +
                                                  Subrecord("SCVR", std::string("x\0", 2)) +
                                                  Subrecord("SCDT", std::string("\x01\x01", 2)));
    Script script;
    ASSERT_TRUE(object_test::LoadRecord(script, record));
    EXPECT_EQ(messages_.Warnings(), 2);
    EXPECT_EQ(script.GetDataSize(), 2u);
    EXPECT_EQ(script.GetHeader().varNamesSize, 2u);
    EXPECT_EQ(object_test::SaveRecord(script),
              Record("SCPT", Subrecord("SCHD", HeaderBytes("Liar", 1, 0, 0, 2, 2)) +
                                 Subrecord("SCVR", std::string("x\0", 2)) +
                                 Subrecord("SCDT", std::string("\x01\x01", 2))));
    // More locals counted than named: the names past the block are null.
    EXPECT_EQ(script.GetShortName(0), std::string("x"));
}

TEST_F(ScriptRecordTest, DamagedSubrecordFailsTheLoad) {
    std::string record = ScriptRecord();
    // SCDT claims more bytes than its record holds.
    const std::size_t at = record.find("SCDT");
    ASSERT_NE(at, std::string::npos);
    // The size field follows the four letters of the tag. It now says 65535 where 10 bytes of
    // bytecode stand, and unlike a wrong size in the script's header this fails the load.
    record.replace(at + 4, 4, std::string("\xff\xff\x00\x00", 4));
    Script script;
    EXPECT_FALSE(object_test::LoadRecord(script, record));
}

// A refused save writes no bytes at all. Loading this record gives no warnings, so the two counted
// come from the two refusals.
TEST_F(ScriptRecordTest, NoIDAndLinkedScriptsAreNotSaved) {
    Script nameless;
    EXPECT_EQ(object_test::SaveRecord(nameless), "");
    Script linked;
    ASSERT_TRUE(object_test::LoadRecord(linked, ScriptRecord()));
    linked.SetFlag8(true);
    EXPECT_EQ(object_test::SaveRecord(linked), "");
    EXPECT_EQ(messages_.Warnings(), 2);
}

// The search ignores case but needs the whole name, so "lev" finds nothing and returns 0. The
// index counts from 0 here, while bytecode counts the same variable from 1. Deleted scripts are
// passed over by IsScriptLocalName, which stays true until the last script with that name is
// deleted.
TEST_F(ScriptRecordTest, FindLocalAndScriptLocalNames) {
    // A float of one script named like a short of another is found in its own script only.
    Script* first = world_.AddScript("Begin First\r\nshort Level\r\nEnd");
    Script* second = world_.AddScript("Begin Second\r\nfloat level\r\nEnd");
    // Starts at a value no lookup here gives, so the later 0 proves that it was written.
    std::uint32_t index = 9;
    EXPECT_EQ(first->FindLocal("LEVEL", &index), 's');
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(second->FindLocal("Level", &index), 'f');
    EXPECT_EQ(first->FindLocal("lev", &index), 0);
    EXPECT_TRUE(IsScriptLocalName(&world_.handler, "level"));
    first->SetDeleted(true);
    EXPECT_TRUE(IsScriptLocalName(&world_.handler, "level"));
    second->SetDeleted(true);
    EXPECT_FALSE(IsScriptLocalName(&world_.handler, "level"));
    EXPECT_FALSE(IsScriptLocalName(&world_.handler, "nothing"));
}

// Renaming a to b leaves the bytecode as it was, because variables are stored by index; only the
// block of names tells the two apart. The script's own name is compared without regard to case.
// The compiler's results are fetched again after each compile, as the next one replaces them.
TEST_F(ScriptRecordTest, IsDifferentSeesARenamedVariable) {
    ASSERT_TRUE(compiler_.Compile("Begin Same\r\nshort a\r\nset a to 1\r\nEnd"));
    Script script;
    script.SetCompiledData(compiler_.GetHeader(), compiler_.GetData(), compiler_.GetVarNames(), false);
    EXPECT_FALSE(script.IsDifferent(compiler_.GetHeader(), compiler_.GetData(), compiler_.GetVarNames()));
    ASSERT_TRUE(compiler_.Compile("Begin SAME\r\nshort a\r\nset a to 1\r\nEnd"));
    EXPECT_FALSE(script.IsDifferent(compiler_.GetHeader(), compiler_.GetData(), compiler_.GetVarNames()));
    ASSERT_TRUE(compiler_.Compile("Begin Same\r\nshort b\r\nset b to 1\r\nEnd"));
    EXPECT_TRUE(script.IsDifferent(compiler_.GetHeader(), compiler_.GetData(), compiler_.GetVarNames()));
}

// The lever object carries its script and counts once; the quest script is attached to no object.
TEST_F(ScriptRecordTest, UsesAreCounted) {
    EXPECT_EQ(world_.leverScript->CountUses(&world_.handler), 1);
    EXPECT_EQ(world_.questScript->CountUses(&world_.handler), 0);
}

// Adding the same record again joins the masks instead of making a second entry: 0x4 and 0x8 give
// 0xC. A null record is ignored, so the list keeps one entry. Before the first addition the list
// itself is null.
TEST(ScriptLocals, WatchedRecords) {
    ScriptLocals locals;
    EXPECT_EQ(locals.GetWatched(), nullptr);
    FixtureObject sword(MakeTag("WEAP"), "sword");
    locals.AddWatched(&sword, ScriptLocals::WatchHitOnMe);
    locals.AddWatched(&sword, ScriptLocals::WatchHitAttemptOnMe);
    locals.AddWatched(nullptr, ScriptLocals::WatchRepairedOnMe);
    ASSERT_NE(locals.GetWatched(), nullptr);
    ASSERT_EQ(locals.GetWatched()->size(), 1u);
    EXPECT_EQ(locals.FindWatched(&sword)->mask, 0xCu);
    locals.ClearWatched();
    EXPECT_EQ(locals.FindWatched(&sword), nullptr);
}

TEST_F(ScriptRecordTest, ValuesByIndex) {
    Script* three = world_.AddScript("Begin Three\r\nshort a\r\nshort b\r\nshort c\r\nEnd");
    Script* four =
        world_.AddScript("Begin Four\r\nshort a\r\nshort b\r\nshort c\r\nshort d\r\nlong l\r\nEnd");
    // Later checks count from here, so warnings given while the scripts were added do not matter.
    const long before = messages_.Warnings();
    // Three shorts have the indexes 0 to 2, so 3 is reported and read as 0, while the same index
    // is valid in the script with four.
    EXPECT_EQ(three->GetShort(3, false), 0);
    EXPECT_EQ(messages_.Warnings(), before + 1);
    four->SetShort(3, 42);
    EXPECT_EQ(four->GetShort(3, false), 42);
    three->SetShort(7, 1); // reported, nothing written
    EXPECT_EQ(messages_.Warnings(), before + 2);
}
