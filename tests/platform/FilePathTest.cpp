/*
 * Checks the mapping of Windows-style paths, with backslashes and any case, to the names that
 * really exist on a case-sensitive file system. Most tests write files into a temporary folder,
 * ask HostPath for a differently spelled path and compare the result with the spelling on disk.
 * Where the folder is made current, relative paths are resolved against it. The last two tests
 * cover the plain string helpers, which need no files.
 */
#include "platform/FilePath.h"

#include "platform/AsciiCase.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Opens the name exactly as given, without any mapping, so the content comes back only if HostPath
// returned the true spelling. A file that can't be opened reads as an empty string.
std::string ReadHost(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(HostPath, OpensTheRightFileThroughWrongCaseAndBackslashes) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("Data Files/Meshes/r/Chair.nif", "chair");
    const std::string host = platform::HostPath("data files\\MESHES\\R\\chair.NIF");
    EXPECT_EQ(host, "Data Files/Meshes/r/Chair.nif");
    EXPECT_EQ(ReadHost(host), "chair");
}

TEST(HostPath, ResolvesAbsolutePathsAndDotComponents) {
    test::TempDir dir;
    dir.Write("Game/Quenlith.ini", "x");
    // The "." component is kept in the result, while the components around it still take their
    // case from the disk.
    EXPECT_EQ(platform::HostPath(dir.path() + "\\game\\.\\QUENLITH.INI"), dir.path() + "/Game/./Quenlith.ini");
    test::TempDir current(test::TempDir::MakeCurrent);
    current.Write("Quenlith.ini", "y");
    EXPECT_EQ(platform::HostPath(".\\quenlith.ini"), "./Quenlith.ini");
}

TEST(HostPath, KeepsTheGivenCaseFromTheFirstMissingComponentOn) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("Data Files/x.txt", "");
    // "DATA FILES" exists and takes the spelling on disk. "New Folder" does not, so from there on
    // just the separators change, which lets a caller create the file under the name it chose.
    EXPECT_EQ(platform::HostPath("DATA FILES\\New Folder\\NewFile.TXT"), "Data Files/New Folder/NewFile.TXT");
    EXPECT_EQ(platform::HostPath("data files\\"), "Data Files/");
    EXPECT_EQ(platform::HostPath(""), "");
}

TEST(HostPath, PrefersTheExactMatchAndPicksStablyAmongCaseTwins) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("abc.txt", "lower");
    dir.Write("ABC.txt", "upper");
    EXPECT_EQ(platform::HostPath("abc.txt"), "abc.txt");
    EXPECT_EQ(platform::HostPath("ABC.txt"), "ABC.txt");
    // Neither file matches exactly, so the choice falls by byte order: 'A' is 0x41 and 'a' is
    // 0x61, which makes "ABC.txt" the smaller. The answer thus doesn't depend on the order in
    // which the folder lists them.
    EXPECT_EQ(platform::HostPath("Abc.TXT"), "ABC.txt"); // the smaller of the two names
}

TEST(HostPath, SeesFilesAddedAfterTheFolderWasListed) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("Data/one.txt", "1");
    EXPECT_EQ(platform::HostPath("DATA\\ONE.TXT"), "Data/one.txt");
    // The folder has already been looked through by the call above, so a listing kept from then
    // must not hide the new file.
    dir.Write("Data/Two.txt", "2");
    EXPECT_EQ(platform::HostPath("DATA\\TWO.TXT"), "Data/Two.txt");
}

TEST(HostPath, SplitsFolderAndLeaf) {
    // The split is at the last separator of either kind, and the folder part keeps its own
    // backslash.
    EXPECT_EQ(platform::PathFolder("a\\b/c.txt"), "a\\b");
    EXPECT_EQ(platform::PathLeaf("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(platform::PathFolder("c.txt"), "");
    EXPECT_EQ(platform::PathLeaf("c.txt"), "c.txt");
    EXPECT_EQ(platform::SlashPath("a\\b\\c"), "a/b/c");
}

TEST(Wildcard, MatchesWithoutRegardToCase) {
    // The pattern must cover the whole name, so "*.nif" refuses "a.nif.bak". A "?" stands for
    // exactly one character, "*" also for none, and "*.*" matches a name without a dot, as on
    // Windows.
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.qvm", "Quenlith.QVM", true}, {"*.qvm", "Quenlith.qvp", false}, {"*.*", "README", true},
        {"a?c", "ABC", true},            {"a?c", "ac", false},             {"*a*b*", "xxAyyBzz", true},
        {"*", "", true},                 {"x*", "", false},                {"*.nif", "a.nif.bak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchesWildcardNoCase(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

} // namespace
