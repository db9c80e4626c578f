/*
 * Writes small export files and compares their exact bytes, also when an old file is replaced and
 * when the file cannot be opened.
 */
#include "records/TextExportFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextExportFile, WritesTheColumnForms) {
    test::TempDir dir;
    {
        TextExportFile file(dir.Path("out.txt").c_str());
        ASSERT_TRUE(file.IsOpen());
        file.WriteQuoted("ACTI");
        file.WriteText("");
        file.WriteText("a\tb");
        file.WriteInt(-3);
        file.WriteFloat(2.5f);
        file.EndLine();
        EXPECT_TRUE(file.Close());
    }
    // Each column ends with its own tab, the last one too. The empty text is a bare tab without
    // quotes, while numbers are quoted and 2.5 gets two decimals.
    EXPECT_EQ(dir.Read("out.txt"), "\"ACTI\"\t\t\"a[TAB]b\"\t\"-3\"\t\"2.50\"\t\r\n");
}

TEST(TextExportFile, AShorterExportLeavesNoTailOfTheOldFile) {
    test::TempDir dir;
    const std::string path = dir.Write("out.txt", std::string(5000, 'o'));
    {
        TextExportFile file(path.c_str());
        file.Write("new");
    }
    // The block above must end first: no Close is called, so the file is finished by its
    // destructor.
    EXPECT_EQ(dir.Read("out.txt"), "new");
}

TEST(TextExportFile, AFolderThatDoesNotExistGivesNoFile) {
    TextExportFile file("/nonexistent/folder/out.txt");
    EXPECT_FALSE(file.IsOpen());
    file.Write("x");
    EXPECT_TRUE(file.Close());
}

} // namespace
