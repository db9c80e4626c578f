/*
 * Reads small tab-separated files line by line: NextLine loads a line, then the column readers
 * work on that line until the next call. Damaged input shows in the return values and in the
 * number of warnings, which a guard object counts from the start of each test that needs it.
 */
#include "records/TextImportFile.h"

#include "records/Warnings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Silences warnings for its lifetime and restores the previous setting at the end. The global
// count is not reset; Count gives the difference from the value at construction, so it must be
// created before the reads it measures.
class QuietReports {
public:
    QuietReports() : quiet_(WarningsQuiet), start_(WarningCount) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }
    long Count() const { return static_cast<long>(WarningCount) - static_cast<long>(start_); }

private:
    bool quiet_;
    std::uint32_t start_;
};

TEST(TextImportFile, SplitsLinesAtTabsAndDropsTheClosingTab) {
    test::TempDir dir;
    const std::string path = dir.Write("a.txt", "\"ACTI\"\t\"id\"\t\t\r\n\"ACTI\"\t\"id\"\t\r\n");
    TextImportFile file(path.c_str());
    ASSERT_TRUE(file.NextLine());
    // Three tabs close three columns, the third of them empty; nothing is counted after the last
    // tab. Columns are numbered from 1.
    EXPECT_EQ(file.ColumnCount(), 3u);
    EXPECT_STREQ(file.Column(3), "");
    // The first letter sits in the lowest byte: 0x41 is 'A' and 0x49 is 'I'.
    EXPECT_EQ(file.ReadType(), 0x49544341u); // "ACTI"
    EXPECT_STREQ(file.ReadID(), "id");
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(file.LineNumber(), 2);
    // This line has two columns, so the third is null, unlike the empty text of the line before.
    EXPECT_EQ(file.Column(3), nullptr);
    EXPECT_FALSE(file.NextLine());
}

TEST(TextImportFile, DropsALastLineWithoutLineEndQuietly) {
    test::TempDir dir;
    QuietReports reports;
    const std::string path = dir.Write("a.txt", "\"ACTI\"\t\"a\"\t\r\n\"ACTI\"\t\"b\"\t");
    TextImportFile file(path.c_str());
    EXPECT_TRUE(file.NextLine());
    EXPECT_FALSE(file.NextLine());
    EXPECT_EQ(reports.Count(), 0);
}

TEST(TextImportFile, EndsAtACarriageReturnWithoutLineFeed) {
    test::TempDir dir;
    QuietReports reports;
    // The line feed further on does not rescue the line: reading stops at the lone carriage return
    // and stays stopped.
    const std::string path = dir.Write("a.txt", "\"ACTI\"\t\"a\"\t\rX\r\n");
    TextImportFile file(path.c_str());
    EXPECT_FALSE(file.NextLine());
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_FALSE(file.NextLine());
}

TEST(TextImportFile, ReportsInvalidTypesAndMissingIDs) {
    test::TempDir dir;
    QuietReports reports;
    const std::string path = dir.Write("a.txt", "ACT\r\nACTIV\r\n\r\nACTI\r\n\"ACTI\"\r\n");
    TextImportFile file(path.c_str());
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(file.ReadType(), 0u); // three letters
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(file.ReadType(), 0u); // five letters without quotes
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(file.ReadType(), 0u); // an empty line
    ASSERT_TRUE(file.NextLine());
    EXPECT_NE(file.ReadType(), 0u);
    EXPECT_EQ(file.ReadID(), nullptr);
    ASSERT_TRUE(file.NextLine());
    EXPECT_NE(file.ReadType(), 0u); // the tag in quotes
    // Three bad types and one missing ID make four; the quoted tag adds none.
    EXPECT_EQ(reports.Count(), 4);
}

TEST(TextImportFile, CutsTextsToThirtyOneCharactersWithAReport) {
    test::TempDir dir;
    QuietReports reports;
    const std::string thirtyTwo(32, 'n');
    // The first line holds 32 characters and is cut, the second exactly 31 and passes, so the
    // count stays at 1.
    const std::string path = dir.Write("a.txt", "\"ACTI\"\t\"a\"\t\"" + thirtyTwo + "\"\t\r\n\"ACTI\"\t\"a\"\t\"" +
                                                    thirtyTwo.substr(1) + "\"\t\r\n");
    TextImportFile file(path.c_str());
    std::string text;
    ASSERT_TRUE(file.NextLine());
    ASSERT_TRUE(file.ReadText(3, &text));
    EXPECT_EQ(text, thirtyTwo.substr(1));
    EXPECT_EQ(reports.Count(), 1);
    ASSERT_TRUE(file.NextLine());
    ASSERT_TRUE(file.ReadText(3, &text));
    EXPECT_EQ(text.size(), 31u);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_FALSE(file.ReadText(4, &text));
}

TEST(TextImportFile, CutsAnOverlongLineInsteadOfOverrunningItsBuffer) {
    test::TempDir dir;
    QuietReports reports;
    const std::string path = dir.Write("a.txt", "\"ACTI\"\t" + std::string(TextImportFile::LineBufferSize + 10, 'x') +
                                                    "\r\n\"ACTI\"\t\"b\"\t\r\n");
    TextImportFile file(path.c_str());
    ASSERT_TRUE(file.NextLine());
    // One byte of the buffer goes to the terminator and 7 to the quoted tag with its tab; the rest
    // is left for the column.
    EXPECT_EQ(std::string(file.Column(2)).size(), TextImportFile::LineBufferSize - 1 - 7);
    // The cut-off rest of the long line is skipped, not read as a line of its own.
    ASSERT_TRUE(file.NextLine());
    EXPECT_STREQ(file.ReadID(), "b");
    EXPECT_EQ(reports.Count(), 1);
}

TEST(TextImportFile, AFileThatDoesNotOpenReadsNoLine) {
    TextImportFile file("/nonexistent/folder/none.txt");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.NextLine());
}

} // namespace
