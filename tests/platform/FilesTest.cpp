/*
 * Checks the Windows file calls as they are provided on a case-sensitive file system: searching,
 * attributes, times, copying, moving, deleting and creating. Each file test works in a fresh
 * temporary folder made current, sets files up under exact names, then calls the functions with
 * other spellings. Results are read back through the folder helper under the exact name, so a file
 * created beside the intended one would show. Failures are checked by the last error as well as by
 * the return value.
 */
#include "platform/Files.h"

#include "platform/ThreadStart.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace win;

namespace {

// Collects the names of a whole search. The first call already delivers an entry, hence the loop
// that tests at its end.
std::vector<std::string> FindAll(const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    // Returning at once leaves the last error of the failed search in place, which a caller checks
    // after an empty result.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    // The search must end because the entries ran out, not because of some other failure, and the
    // error has to be read before FindClose can change it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    FindClose(find);
    return names;
}

TEST(FindFirstFile, ListsMatchingEntriesSortedWithoutDotEntries) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("Data Files/b.QVM", "12345");
    dir.Write("Data Files/A.qvm", "1");
    dir.Write("Data Files/c.qvp", "1");
    dir.Write("Data Files/Meshes/x.nif", "1");
    EXPECT_EQ(FindAll("data files\\*.qvm"), (std::vector<std::string>{"A.qvm", "b.QVM"}));
    // The order ignores case: by plain bytes "Meshes" would come before "b.QVM". Folders are
    // listed among the files, and "." and ".." are absent.
    EXPECT_EQ(FindAll("Data Files\\*"), (std::vector<std::string>{"A.qvm", "b.QVM", "c.qvp", "Meshes"}));
    EXPECT_TRUE(FindAll("Data Files\\*.xyz").empty());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(FindFirstFile, GivesSizeTimesAndAttributes) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("Data Files/b.qvm", "12345");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("DATA FILES\\B.QVM", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "b.qvm");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    const platform::FileInfo info = platform::GetFileInfo("data files\\b.qvm");
    ASSERT_TRUE(info.exists);
    EXPECT_EQ(info.size, 5u);
    // A FILETIME counts steps of 100 ns, so the last two digits of the nanoseconds are lost:
    // 1234567 comes back as 1234500. The exact time is cut the same way before comparing.
    EXPECT_EQ(platform::UnixNsFromFileTime(data.ftLastWriteTime), info.lastWriteTime / 100 * 100);
    EXPECT_NE(info.creationTime, 0);
    FindClose(find);
    EXPECT_EQ(GetFileAttributesA("data files") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("missing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(platform::GetFileInfo("missing").exists);
}

TEST(FileTime, ConvertsAndCompares) {
    const FILETIME epoch = platform::FileTimeFromUnixNs(0);
    // FILETIME counts from 1601, and this is the number of 100 ns steps from there to the start of
    // 1970. The two 32-bit halves have to be joined before they can be compared with it.
    EXPECT_EQ((std::uint64_t(epoch.dwHighDateTime) << 32) | epoch.dwLowDateTime, 116444736000000000ull);
    const FILETIME later = platform::FileTimeFromUnixNs(1'000'000'000);
    EXPECT_EQ(CompareFileTime(&epoch, &later), -1);
    EXPECT_EQ(CompareFileTime(&later, &epoch), 1);
    EXPECT_EQ(CompareFileTime(&later, &later), 0);
    EXPECT_EQ(platform::UnixNsFromFileTime(later), 1'000'000'000);
}

TEST(Files, DeleteRenameAndCopyGoThroughTheCaseMapping) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("Data/One.txt", "one");
    EXPECT_TRUE(CopyFileA("data\\one.TXT", "DATA\\Copy.txt", TRUE));
    EXPECT_EQ(dir.Read("Data/Copy.txt"), "one");
    // TRUE forbids overwriting, and "copy.TXT" counts as the existing "Copy.txt" although the case
    // differs.
    EXPECT_FALSE(CopyFileA("data\\one.txt", "data\\copy.TXT", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));

    dir.Write("Data/Two.txt", "two");
    EXPECT_FALSE(MoveFileA("data\\two.txt", "data\\one.txt")); // the destination exists
    // The destination resolves to the existing "One.txt", whose content is replaced while its
    // spelling on disk stays.
    EXPECT_TRUE(MoveFileExA("data\\two.txt", "data\\ONE.TXT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(dir.Read("Data/One.txt"), "two");
    EXPECT_FALSE(dir.Exists("Data/Two.txt"));

    EXPECT_TRUE(MoveFileA("data\\one.txt", "data\\Renamed.txt"));
    EXPECT_EQ(dir.Read("Data/Renamed.txt"), "two");
    // Both names resolve to the same file. It must not be refused as an existing destination, and
    // the new spelling has to be used rather than mapped back to the old one.
    EXPECT_TRUE(MoveFileA("data\\renamed.txt", "data\\RENAMED.TXT")); // a change of case only
    EXPECT_EQ(dir.Read("Data/RENAMED.TXT"), "two");

    EXPECT_TRUE(DeleteFileA("DATA\\renamed.txt"));
    EXPECT_FALSE(dir.Exists("Data/RENAMED.TXT"));
    EXPECT_FALSE(DeleteFileA("DATA\\renamed.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// A link put in place of a file leaves the old one to be closed on a thread
// of its own; where the system refuses that thread it is closed at once.
TEST(Files, LinkReplacingPutsTheLinkInPlaceWithOrWithoutAThreadToCloseTheOldFile) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        test::TempDir dir(test::TempDir::MakeCurrent);
        dir.Write("Data/Saved.qvp", "new");
        dir.Write("Data/Saved.bak", "old");
        platform::RefuseThreadStartsForTest(0, refused ? 1 : 0);
        EXPECT_TRUE(platform::LinkReplacing("data\\saved.QVP", "DATA\\Saved.bak"));
        // The count shows that a thread start was really refused in the second pass, so the path
        // without a thread has been taken.
        EXPECT_EQ(platform::ThreadStartsRefusedForTest(), refused ? 1u : 0u);
        // The refusal setting is shared by the process and would otherwise reach later tests.
        platform::RefuseThreadStartsForTest(0, 0);
        // Unlike after a move, both names exist afterwards and give the new content.
        EXPECT_EQ(dir.Read("Data/Saved.bak"), "new");
        EXPECT_EQ(dir.Read("Data/Saved.qvp"), "new");
    }
}

TEST(Files, CreatesFilesAndFoldersWithTheCaseGiven) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    EXPECT_TRUE(CreateDirectoryA("New Folder", nullptr));
    EXPECT_FALSE(CreateDirectoryA("NEW FOLDER", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    dir.Write("src.txt", "s");
    // The folder exists and takes its spelling from the disk, while the new file keeps the case it
    // was given.
    EXPECT_TRUE(CopyFileA("src.txt", "new folder\\Made Here.TXT", FALSE));
    EXPECT_TRUE(dir.Exists("New Folder/Made Here.TXT"));
}

TEST(Files, CopyKeepsTheLastWriteTime) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    dir.Write("a.txt", "a");
    ASSERT_TRUE(CopyFileA("a.txt", "b.txt", FALSE));
    EXPECT_EQ(platform::GetFileInfo("a.txt").lastWriteTime, platform::GetFileInfo("b.txt").lastWriteTime);
}

} // namespace
