/*
 * Loads records of kinds without a class of their own from data files built in memory, and checks
 * what is kept of them. An intact record must come back from Save unchanged; from a damaged one,
 * Load returns false yet keeps the whole sub-records before the damage. In each test the file is
 * opened and NextForm called before Load, which reads the record the cursor stands on.
 */
#include "records/UnreadRecord.h"

#include "DataFileBytes.h"
#include "DataHandlerFixtures.h"
#include "records/VRK3File.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <string>

using namespace datafile_test;

namespace {

// The bytes after the header record of a data file.
TEST(UnreadRecord, WritesBackTheRecordItReadByteForByte) {
    GameFolder game;
    // Covers the awkward contents: a sub-record without data, bytes of zero and above 0x7F, and a
    // second NAME without a terminator. The ID comes from the first NAME.
    const std::string record =
        Record("ZZZZ",
               Subrecord("NAME", std::string("thing\0", 6)) + Subrecord("EMPT", "") +
                   Subrecord("BLOB", std::string("\0\xff\x01\x80", 4)) + Subrecord("NAME", "again"),
               0x2420 | 0x4000 | 0x10000);
    WriteFileBytes(game.Data("In.qvp"), HeaderRecord() + record);

    VRK3File in("Data Files\\", "In.qvp");
    ASSERT_TRUE(in.Open(0));
    ASSERT_TRUE(in.NextForm(true));
    UnreadRecord unread;
    ASSERT_TRUE(unread.Load(&in));
    // Closed before saving, so Save has to work from what Load kept in memory.
    in.Close();
    EXPECT_EQ(unread.GetTag(), MakeTag("ZZZZ"));
    EXPECT_STREQ(unread.GetID(), "thing");
    EXPECT_EQ(unread.GetSubrecordCount(), 4u);
    EXPECT_EQ(unread.GetReadFlags(), 0x2420u | 0x4000u | 0x10000u);
    EXPECT_EQ(unread.GetDataSize(), record.size() - DataFileLayout::RecordHeaderSize);

    VRK3File out("Data Files\\", "Out.qvp");
    ASSERT_TRUE(out.CreateVRK("Data Files\\", "Out.qvp", 1));
    out.WriteHeader();
    out.SetRecordCount(0);
    EXPECT_TRUE(unread.Save(&out));
    out.WriteRecordCount();
    ASSERT_TRUE(out.Close());
    // The header record is left out of the comparison; only the record itself must match.
    EXPECT_EQ(RecordsAfterHeader(ReadFileBytes(game.Data("Out.qvp"))), record);
}

TEST(UnreadRecord, KeepsTheWholeSubrecordsOfARecordWithATornTail) {
    GameFolder game;
    // Three bytes that are no sub-record follow the last one.
    WriteFileBytes(game.Data("In.qvp"),
                   HeaderRecord() + Record("ZZZZ", Subrecord("AAAA", "xy") + std::string("\1\2\3", 3)));
    VRK3File in("Data Files\\", "In.qvp");
    ASSERT_TRUE(in.Open(0));
    ASSERT_TRUE(in.NextForm(true));
    store_test::QuietReports reports;
    UnreadRecord unread;
    EXPECT_FALSE(unread.Load(&in));
    EXPECT_GE(reports.Count(), 1);
    EXPECT_NE(store_test::ReadWarnings().find("holds 3 bytes that are not whole sub-records"), std::string::npos);
    EXPECT_EQ(unread.GetSubrecordCount(), 1u);
    // Without a NAME the ID is an empty text, not null.
    EXPECT_STREQ(unread.GetID(), "");
}

TEST(UnreadRecord, KeepsNothingOfASubrecordRunningPastItsRecord) {
    GameFolder game;
    std::string sub = Subrecord("AAAA", "abcdef");
    // The size follows the four letters of the tag, lowest byte first, so this turns 6 into 100.
    // The record's own size stays right, which is why the next record can still be found.
    sub[4] = 100; // claims 100 bytes
    WriteFileBytes(game.Data("In.qvp"), HeaderRecord() + Record("ZZZZ", Subrecord("NAME", "ok") + sub) +
                                            Record("YYYY", Subrecord("BBBB", "z")));
    VRK3File in("Data Files\\", "In.qvp");
    ASSERT_TRUE(in.Open(0));
    ASSERT_TRUE(in.NextForm(true));
    store_test::QuietReports reports;
    UnreadRecord unread;
    EXPECT_FALSE(unread.Load(&in));
    EXPECT_EQ(unread.GetSubrecordCount(), 1u);
    EXPECT_STREQ(unread.GetID(), "ok");
    // The cursor still finds the next record.
    ASSERT_TRUE(in.NextForm(true));
    EXPECT_EQ(in.GetFormTag(), MakeTag("YYYY"));
}

// Sizes in a damaged file are checked against the file before any buffer is
// sized by them: a record and sub-record claiming gigabytes in a file of a few
// hundred bytes allocate nothing.
TEST(UnreadRecord, AllocatesNothingForASubrecordLargerThanTheFile) {
    GameFolder game;
    const std::string name = Subrecord("NAME", "ok");
    std::string record = Record("ZZZZ", name + Subrecord("AAAA", "abcdef"));
    // Writes the value lowest byte first, as the file stores its sizes.
    const auto setU32 = [&record](std::size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>(value >> (8 * i));
    };
    setU32(4, 0xE4000000u);                                          // the record's size
    // Kept below the record's claimed size, 0xE0000000 against 0xE4000000, so the sub-record seems
    // to fit its record and only the file's real length can rule it out.
    setU32(DataFileLayout::RecordHeaderSize + name.size() + 4, 0xE0000000u); // AAAA's size
    WriteFileBytes(game.Data("In.qvp"), HeaderRecord() + record);
    store_test::QuietReports reports;
    VRK3File in("Data Files\\", "In.qvp");
    ASSERT_TRUE(in.Open(0));
    ASSERT_TRUE(in.NextForm(true));
    UnreadRecord unread;
    // Large blocks are mapped separately by the C library and counted in hblkhd, the others in
    // uordblks, so both are added. The limit of 1 MiB leaves room for the small blocks of the kept
    // sub-record and the warning.
    const std::size_t before = mallinfo2().hblkhd + mallinfo2().uordblks;
    EXPECT_FALSE(unread.Load(&in));
    const std::size_t after = mallinfo2().hblkhd + mallinfo2().uordblks;
    EXPECT_LT(after, before + (1u << 20));
    EXPECT_EQ(unread.GetSubrecordCount(), 1u);
    EXPECT_STREQ(unread.GetID(), "ok");
    EXPECT_NE(store_test::ReadWarnings().find("runs past the end of its file"), std::string::npos);
}

} // namespace
