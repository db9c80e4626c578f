/*
 * Checks reading and writing of INI files through the Windows profile calls. Tests write a small
 * file into a temporary folder, read it by section and key, and after a write compare either the
 * values or the exact bytes of the file. Section, key and file names are found whatever their
 * case. Size handling gets its own tests, as the calls return shortened text instead of failing.
 */
#include "platform/Profile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;

namespace {

// Returns the value as a string of the length the call reported. The size includes the terminator,
// so it must be at least 1.
std::string ReadString(const char* section, const char* key, const char* fallback, const char* file,
                       DWORD size = 260) {
    // The filling of 'X' makes a missing terminator visible, since the buffer would otherwise hold
    // zeros already.
    std::string buffer(size, 'X');
    const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file);
    EXPECT_EQ(buffer[n], '\0');
    return buffer.substr(0, n);
}

TEST(Profile, ReadsValuesWithoutRegardToCaseOfSectionAndKey) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    // The values check that spaces around key and value are dropped, that a pair of enclosing
    // quotes is removed, and that a comment line is passed over.
    dir.Write("Quenlith.ini", "; comment\r\n[General]\r\n  AllowYesToAll = 1  \r\nName=\"Quoted Text\"\r\n"
                              "[Archives]\r\nArchive 0=Tribunal.zva\r\n");
    EXPECT_EQ(ReadString("GENERAL", "allowyestoall", "", ".\\quenlith.INI"), "1");
    EXPECT_EQ(ReadString("general", "name", "", ".\\Quenlith.ini"), "Quoted Text");
    EXPECT_EQ(ReadString("Archives", "Archive 0", "", ".\\Quenlith.ini"), "Tribunal.zva");
    EXPECT_EQ(GetPrivateProfileIntA("General", "AllowYesToAll", 0, ".\\Quenlith.ini"), 1);
}

TEST(Profile, MissingFileSectionOrKeyGivesTheDefault) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    EXPECT_EQ(ReadString("General", "Key", "fallback", ".\\Missing.ini"), "fallback");
    // A null default counts as an empty string.
    EXPECT_EQ(ReadString("General", "Key", nullptr, ".\\Missing.ini"), "");
    EXPECT_EQ(GetPrivateProfileIntA("General", "Key", 42, ".\\Missing.ini"), 42);
    dir.Write("a.ini", "[General]\nOther=5\n");
    // The file and section exist now and just the key is missing; a negative default comes back
    // unchanged.
    EXPECT_EQ(GetPrivateProfileIntA("General", "Key", -3, "a.ini"), -3);
    EXPECT_EQ(GetPrivateProfileIntA("Nowhere", "Other", 7, "a.ini"), 7);
}

TEST(Profile, IntegerTakesTheLeadingDigits) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    // The default of 5 is for a missing key. A key that exists without leading digits, such as B
    // or the empty D, gives 0, and "12abc" stops after 12.
    dir.Write("a.ini", "[S]\nA=12abc\nB=abc\nC= -40\nD=\nE=99999999999\n");
    EXPECT_EQ(GetPrivateProfileIntA("S", "A", 5, "a.ini"), 12);
    EXPECT_EQ(GetPrivateProfileIntA("S", "B", 5, "a.ini"), 0);
    EXPECT_EQ(GetPrivateProfileIntA("S", "C", 5, "a.ini"), -40);
    EXPECT_EQ(GetPrivateProfileIntA("S", "D", 5, "a.ini"), 0);
    EXPECT_EQ(GetPrivateProfileIntA("S", "E", 5, "a.ini"), -1); // saturated to all bits set
}

TEST(Profile, CutsLongValuesToTheBuffer) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("a.ini", "[S]\nK=abcdefgh\n");
    // Four bytes hold three characters and the terminator, and the returned length is 3.
    EXPECT_EQ(ReadString("S", "K", "", "a.ini", 4), "abc");
}

TEST(Profile, WritesRoundTripAndKeepTheRestOfTheFile) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("Quenlith.ini", "; keep me\r\n[General]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("general", "a", "10", ".\\QUENLITH.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("General", "New Key", "x y", ".\\Quenlith.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("Fresh", "K", "v", ".\\Quenlith.ini"));
    EXPECT_EQ(ReadString("General", "A", "", "Quenlith.ini"), "10");
    EXPECT_EQ(ReadString("General", "new key", "", "Quenlith.ini"), "x y");
    EXPECT_EQ(ReadString("Other", "B", "", "Quenlith.ini"), "2");
    EXPECT_EQ(ReadString("fresh", "k", "", "Quenlith.ini"), "v");
    // The changed line takes the caller's spelling, so "A=1" becomes "a=10". The new key goes
    // after the last key of its section and before the blank line, and the new section goes at the
    // end. Comment, blank line and CRLF endings survive.
    EXPECT_EQ(dir.Read("Quenlith.ini"),
              "; keep me\r\n[General]\r\na=10\r\nNew Key=x y\r\n\r\n[Other]\r\nB=2\r\n[Fresh]\r\nK=v\r\n");
}

TEST(Profile, NullValueDeletesTheKeyAndNullKeyTheSection) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("a.ini", "[S]\nA=1\nB=2\n[T]\nC=3\n");
    EXPECT_TRUE(WritePrivateProfileStringA("S", "A", nullptr, "a.ini"));
    EXPECT_EQ(ReadString("S", "A", "gone", "a.ini"), "gone");
    EXPECT_EQ(ReadString("S", "B", "", "a.ini"), "2");
    // With a null key the header goes along with the keys left in the section, and the other
    // section keeps its bytes.
    EXPECT_TRUE(WritePrivateProfileStringA("s", nullptr, nullptr, "a.ini"));
    EXPECT_EQ(dir.Read("a.ini"), "[T]\nC=3\n");
}

TEST(Profile, CreatesAMissingFileWithTheCaseGiven) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    // No file exists to take a spelling from, so the name is created as written and is then found
    // under another case.
    EXPECT_TRUE(WritePrivateProfileStringA("General", "K", "1", ".\\New.INI"));
    EXPECT_TRUE(dir.Exists("New.INI"));
    EXPECT_EQ(GetPrivateProfileIntA("General", "K", 0, "new.ini"), 1);
}

TEST(Profile, ListsSectionsAndKeys) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("a.ini", "[One]\nA=1\nB=2\n[Two]\n");
    char buffer[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, "a.ini");
    // A null section lists the section names, each with its terminator, and a further zero ends
    // the list. The returned length omits that last zero: "One" and "Two" give 8, so n + 1 covers
    // all 9 bytes.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("One\0Two\0\0", 9));
    // A null key lists the key names of the section in the same form, without their values.
    n = GetPrivateProfileStringA("one", nullptr, "", buffer, sizeof buffer, "a.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("A\0B\0\0", 5));
}

} // namespace

namespace {

TEST(Profile, AListThatDoesNotFitIsCutAndDoubleTerminated) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("a.ini", "[]\n[Second]\n[Third]\n");
    // The two named sections need 7 and 6 bytes and the final zero 1, so sizes below 14 must cut
    // the list, at every possible position within a name. The section with an empty name is a
    // further edge case for the list.
    for (DWORD size = 2; size < 16; ++size) {
        // The four bytes past the stated size are guards: the call is told the smaller size, and
        // they must still hold 'X' afterwards.
        std::string buffer(size + 4, 'X');
        const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), size, "a.ini");
        EXPECT_LE(n, size - 2 + 1) << size;
        // Whatever was cut, the last byte of the buffer has to be a terminator, so that a reader
        // walking the list stops inside it.
        EXPECT_EQ(buffer[size - 1], '\0') << size;
        EXPECT_EQ(buffer.substr(size), "XXXX") << "wrote past the buffer at size " << size;
    }
}

} // namespace
