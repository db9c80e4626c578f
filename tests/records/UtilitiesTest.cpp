/*
 * Checks small helpers for text, numbers and owned strings against accepted and refused input,
 * null and empty text among it. The string tests let AssignString own a heap copy through a char
 * pointer that starts as null, and assign null at the end to release it.
 */
#include "records/Utilities.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An optional minus and then digits only, with no limit on length: 123456789012 passes although it
// does not fit a 32-bit int.
TEST(Utilities, IntegerText) {
    for (const char* yes : {"0", "-7", "007", "123456789012"})
        EXPECT_TRUE(IsIntegerText(yes)) << yes;
    for (const char* no : {"", "-", "1.0", " 1", "1-", "+1", "1 ", "--1", "\xB9"})
        EXPECT_FALSE(IsIntegerText(no)) << no;
    EXPECT_FALSE(IsIntegerText(nullptr));
}

// At most one point and a leading minus; "-." passes although it has no digit, while "." alone
// does not.
TEST(Utilities, NumberText) {
    for (const char* yes : {"-.", ".5", "5.", "-12.75", "0", "-3", "007"})
        EXPECT_TRUE(IsNumberText(yes)) << yes;
    for (const char* no : {"", ".", "-", "1.2.3", "--1", "1e5", "+1", "1-", " 1", "..", "-.-"})
        EXPECT_FALSE(IsNumberText(no)) << no;
    EXPECT_FALSE(IsNumberText(nullptr));
}

// The arguments are value, low, high. With the bounds swapped the low one is tested first and ends
// the matter: 5 is below 10 and gives 10, while 12 passes that test, is above 0 and gives 0.
TEST(Utilities, Clamp) {
    EXPECT_EQ(Clamp(5, 10, 0), 10);
    EXPECT_EQ(Clamp(12, 10, 0), 0);
    EXPECT_EQ(Clamp(-3, 0, 10), 0);
    EXPECT_EQ(Clamp(11, 0, 10), 10);
    EXPECT_EQ(Clamp(4, 0, 10), 4);
}

// A nonzero argument seeds the sequence and returns its first value; 0 draws the next one.
TEST(Utilities, RandomStaysInTheRuntimeRangeAndRepeatsForASeed) {
    const int first = Random(1234);
    const int second = Random(0);
    EXPECT_EQ(Random(1234), first);
    EXPECT_EQ(Random(0), second);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random(0);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
}

TEST(Utilities, AssignStringStoresNullForEmptyText) {
    char* field = nullptr;
    AssignString(&field, "Iron Sword");
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field, "Iron Sword");
    AssignString(&field, "");
    EXPECT_EQ(field, nullptr);
    AssignString(&field, "x");
    AssignString(&field, nullptr);
    EXPECT_EQ(field, nullptr);
}

TEST(Utilities, AssignStringOfItsOwnPointerChangesNothing) {
    char* field = nullptr;
    AssignString(&field, "same");
    char* before = field;
    AssignString(&field, field);
    EXPECT_EQ(field, before);
    EXPECT_STREQ(field, "same");
    AssignString(&field, nullptr);
}

TEST(Utilities, AssignStringFromInsideTheOldStringCopiesFirst) {
    char* field = nullptr;
    AssignString(&field, "prefix_rest");
    // The source lies inside the string being replaced, so it must be copied before the old memory
    // is released.
    AssignString(&field, field + 7);
    EXPECT_STREQ(field, "rest");
    AssignString(&field, nullptr);
}

} // namespace

TEST(Utilities, StrFindNoCaseFindsTheFirstMatchAtAnyStart) {
    const char* text = "xaab";
    EXPECT_EQ(StrFindNoCase(text, "AB"), text + 2); // inside the partial match "aa"
    EXPECT_EQ(StrFindNoCase(text, "XAAB"), text);
    EXPECT_EQ(StrFindNoCase(text, "b"), text + 3);
    EXPECT_EQ(StrFindNoCase(text, "abc"), nullptr); // runs past the end
    EXPECT_EQ(StrFindNoCase(text, ""), nullptr);
    EXPECT_EQ(StrFindNoCase(text, nullptr), nullptr);
    EXPECT_EQ(StrFindNoCase(static_cast<const char*>(nullptr), "a"), nullptr);
    const char* path = "F:\\GAME\\DATA FILES\\MESHES\\a.nif";
    EXPECT_STREQ(StrFindNoCase(path, "Data Files\\Meshes\\") + 18, "a.nif");
}
