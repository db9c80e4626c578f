// Version blocks: only the running program has one, under its Windows name.
#include "platform/VersionInfo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;

TEST(VersionInfo, TheProgramsOwnNameReadsItsVersionTexts) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    // Needs a process in which no earlier test has left a program name set.
    EXPECT_EQ(GetFileVersionInfoSizeA("Editor.EXE", nullptr), 0u) << "no program has named itself yet";
    platform::SetProgramVersionInfo("Editor.EXE",
                                    {{"ProductVersion", "2.5.1"}, {"FileDescription", "An editor"}});
    // Starts at a nonzero value so that the zero checked below must have been written by the call.
    DWORD handle = 7;
    DWORD size = GetFileVersionInfoSizeA("editor.exe", &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("editor.exe", 0, size, block.data()));
    // One byte less than the reported size is refused, not filled in part.
    EXPECT_FALSE(GetFileVersionInfoA("editor.exe", 0, size - 1, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "2.5.1");
    // Five characters of text plus the terminator.
    EXPECT_EQ(length, 6u);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\CompanyName", &value, &length));
    EXPECT_FALSE(
        VerQueryValueA("not a block", "\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));

    // Another file, or a real file that happens to carry the name, has none.
    EXPECT_EQ(GetFileVersionInfoSizeA("other.exe", nullptr), 0u);
    // The bare name is looked up in the current directory, which is why the temporary directory
    // was made current.
    dir.Write("Editor.EXE", "MZ");
    EXPECT_EQ(GetFileVersionInfoSizeA("Editor.EXE", nullptr), 0u);
    // The name is process-wide state, so it is emptied again for the tests that run after this
    // one.
    platform::SetProgramVersionInfo("", {});
}
