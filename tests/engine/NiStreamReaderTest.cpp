/*
 * Checks that the reader returns what the writer wrote and that damaged input ends in an error,
 * not a read past the buffer. The first failure sticks: later reads give zero and the message
 * stays.
 */
#include "engine/NiStreamReader.h"
#include "engine/NiStreamWriter.h"

#include <gtest/gtest.h>

TEST(NiStreamReader, ReadsWhatTheWriterWrites) {
    NiStreamWriter w;
    w.U8(7);
    w.U16(0xBEEF);
    w.I32(-5);
    w.F32(1.5f);
    w.String("Scene Root");
    NiStreamReader r(w.Data().data(), w.Size());
    EXPECT_EQ(r.U8(), 7);
    EXPECT_EQ(r.U16(), 0xBEEF);
    EXPECT_EQ(r.I32(), -5);
    EXPECT_EQ(r.F32(), 1.5f);
    std::string s;
    EXPECT_TRUE(r.String(s));
    EXPECT_EQ(s, "Scene Root");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(NiStreamReader, KeepsTheFirstFailureAndReadsZerosAfterIt) {
    const uint8_t bytes[] = {1, 2, 3};
    NiStreamReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_FALSE(r.ok());
    const std::string first = r.Error();
    EXPECT_NE(first.find("ends early"), std::string::npos);
    // The buffer holds no zero byte, so this zero comes from the failed state.
    EXPECT_EQ(r.U8(), 0);
    r.Fail("later");
    EXPECT_EQ(r.Error(), first);
}

TEST(NiStreamReader, RefusesCountsAndStringsLargerThanTheBytesLeft) {
    const uint8_t longString[] = {0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    NiStreamReader r1(longString, sizeof longString);
    std::string s;
    EXPECT_FALSE(r1.String(s));

    // Length 5 fits the buffer but exceeds the limit of 4 passed below.
    const uint8_t capped[] = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
    NiStreamReader r2(capped, sizeof capped);
    EXPECT_FALSE(r2.String(s, 4));

    const uint8_t eight[8] = {};
    NiStreamReader r3(eight, sizeof eight);
    std::vector<uint32_t> values;
    // The count is checked against the bytes left before the vector grows: these values would need
    // almost 16 GiB, while two of them fill the eight bytes exactly.
    EXPECT_FALSE(r3.Array(values, 0xFFFFFFFFull, "vertex"));
    EXPECT_TRUE(values.empty());
    NiStreamReader r4(eight, sizeof eight);
    EXPECT_TRUE(r4.Array(values, 2, "vertex"));
    EXPECT_EQ(values.size(), 2u);
}
