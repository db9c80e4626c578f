// File Details: the rows and their descriptions by record kind, the sorting
// by column, the statistics and the ignore mark written into the file.
#include "shell/FileDetailsDialog.h"

#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/VRK3File.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace win;
using namespace datafile_test;
namespace ui = platform::ui::test;

namespace {

// Builds small data files from tagged records, opens the dialog on them and checks what the list,
// the message box and the file on disk then hold. Text, U32 and Padded make the payloads, and
// DataFile joins the records behind a header. Open must come first in a test, since it sets the
// file and window handles that the other fixture methods use. User actions are sent straight to
// the dialog as messages. The offset in column 4 identifies a row while sorting and locates its
// record in the file.
std::string Text(const std::string& text) {
    return text + std::string(1, '\0');
}
// Negative numbers are cast before they come here and keep their two's complement bits: -3 goes in
// as 0xFFFFFFFD.
std::string U32(std::uint32_t value) {
    std::string out;
    PutU32(out, value);
    return out;
}
// Fills a fixed-size field with zeros: "GateScript" at 52 gets 42 of them. resize would also cut a
// longer text, so the size must be at least the text's length.
std::string Padded(const std::string& text, size_t size) {
    std::string out = text;
    out.resize(size, '\0');
    return out;
}

// A data file of the given records after a header counting them.
std::string DataFile(const std::vector<std::string>& records) {
    // The count leaves out the header record itself, which has no row in the list either.
    std::string data = HeaderData(300, 0, static_cast<std::uint32_t>(records.size()));
    std::string out = Record("VRK3", Subrecord("HEDR", data));
    for (const std::string& record : records)
        out += record;
    return out;
}

// The dialog is given a bare pointer to file_, so it must be destroyed before the file. TearDown
// sees to that, as it runs before the members are destroyed. Those go in reverse order, the file
// before the folder it lies in.
class FileDetailsTest : public ::testing::Test {
protected:
    // Opens the dialog on the file (modeless, as the test looks at it).
    void Open(const std::vector<std::string>& records) {
        // The bytes must be on disk before VRK3File is constructed with that name.
        WriteFileBytes(folder_.Data("Test.qvp"), DataFile(records));
        file_ = std::make_unique<VRK3File>("Data Files\\", "Test.qvp");
        dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kFileDetailsTemplate), nullptr,
                                     &FileDetailsDlgProc, reinterpret_cast<LPARAM>(file_.get()));
        ASSERT_NE(dialog_, nullptr);
        list_ = GetDlgItem(dialog_, FileDetailsControl::RecordList);
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
    }
    int Count() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }
    // Reads the text as the list holds it, up to 299 characters. The row travels in wParam and the
    // column in the structure.
    std::string Cell(int item, int column) const {
        char text[300] = {};
        LVITEMA query;
        query.iSubItem = column;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(list_, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&query));
        return text;
    }
    // Joins the tag, the deleted mark, the ignore mark and the description. The offset is left out
    // because it shifts with the length of every record before it.
    std::string Row(int item) const {
        return Cell(item, 0) + "|" + Cell(item, 1) + "|" + Cell(item, 2) + "|" + Cell(item, 3);
    }
    // Follows the rows from top to bottom, so the result shows the current sort order. stoi throws
    // if a cell holds no number.
    std::vector<int> Offsets() const {
        std::vector<int> out;
        for (int i = 0; i < Count(); ++i)
            out.push_back(std::stoi(Cell(i, 4)));
        return out;
    }
    // Sends the dialog the notification that a list view sends its parent when a header is
    // clicked, so no mouse position is involved.
    void ClickColumn(int column) {
        NMLISTVIEW click;
        click.hdr.hwndFrom = list_;
        click.hdr.idFrom = FileDetailsControl::RecordList;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = column;
        SendMessageA(dialog_, WM_NOTIFY, FileDetailsControl::RecordList, reinterpret_cast<LPARAM>(&click));
    }

    GameFolder folder_;
    std::unique_ptr<VRK3File> file_;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(FileDetailsTest, EachRecordKindIsDescribedByItsOwnSubrecord) {
    // The first value tells the two cells apart: with 0 the grid position joins the name, as in
    // "Wilds ( -3, 5 )", and with 1 the name stands alone.
    const std::string exteriorData = U32(0) + U32(static_cast<std::uint32_t>(-3)) + U32(5);
    const std::string interiorData = U32(1) + U32(0) + U32(0);
    // A map header of 84 bytes with its name from byte 1. When byte 0 is 1 the name is the whole
    // description. When it is 0, the numbers at bytes 68 and 72 follow, giving "Region (7, -2)".
    std::string namedMap(84, '\0');
    namedMap[0] = 1;
    std::memcpy(&namedMap[1], "World Map", 9);
    std::string gridMap(84, '\0');
    std::memcpy(&gridMap[1], "Region", 6);
    const std::uint32_t x = 7, y = static_cast<std::uint32_t>(-2);
    std::memcpy(&gridMap[68], &x, 4);
    std::memcpy(&gridMap[72], &y, 4);
    // These 15 records make 18 rows, because the first cell adds three: one for each FRMR, named
    // by the NAME after it, and one for the NAM0 between them. The flag 0x20 shows as D and 0x1000
    // as I. Skill 99 has no name and falls back to its number, and the book without a NAME gets an
    // empty description.
    Open({
        Record("STAT", Subrecord("NAME", Text("rock_01")) + Subrecord("MODL", Text("r.nif"))),
        Record("CELL", Subrecord("NAME", Text("Wilds")) + Subrecord("DATA", exteriorData) +
                           Subrecord("FRMR", U32(1)) + Subrecord("NAME", Text("rock_01")) +
                           Subrecord("NAM0", U32(1)) + Subrecord("FRMR", U32(2)) +
                           Subrecord("NAME", Text("door"))),
        Record("CELL", Subrecord("NAME", Text("Inn")) + Subrecord("DATA", interiorData)),
        Record("LAND", Subrecord("INTV", U32(2) + U32(static_cast<std::uint32_t>(-1)))),
        Record("SCPT", Subrecord("SCHD", Padded("GateScript", 52))),
        Record("FMAP", Subrecord("MAPD", std::string(16, 'x'))),
        Record("XMAP", Subrecord("MAPD", std::string(16, 'x'))),
        Record("CMAP", Subrecord("HEDR", namedMap)),
        Record("CMAP", Subrecord("HEDR", gridMap)),
        Record("ANIG", Subrecord("AGSX", U32(1)) + Subrecord("AGTY", U32(12))),
        Record("SKIL", Subrecord("INDX", U32(4))),
        Record("SKIL", Subrecord("INDX", U32(99))),
        Record("MISC", Subrecord("NAME", Text("gone")), 0x20),
        Record("ACTI", Subrecord("NAME", Text("lever")), 0x1000),
        Record("BOOK", Subrecord("MODL", Text("b.nif"))),
    });
    const std::vector<std::string> expected = {
        "STAT|||rock_01",
        "CELL|||Wilds ( -3, 5 )",
        "REFR|-||rock_01",
        "REFR|-||____TEMP_REFS____",
        "REFR|-||door",
        "CELL|||Inn",
        "LAND|||LAND - (2, -1)",
        "SCPT|||GateScript",
        "FMAP|||Full Map",
        "XMAP|||Console Source Full Map",
        "CMAP|||World Map",
        "CMAP|||Region (7, -2)",
        "ANIG|||BaseAnim Female - Group 12",
        "SKIL|||Bluntweapon",
        "SKIL|||Skill 99",
        "MISC|D||gone",
        "ACTI||I|lever",
        "BOOK|||",
    };
    // An ASSERT, because the loop below uses the row count to index the expected rows.
    ASSERT_EQ(Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < Count(); ++i)
        EXPECT_EQ(Row(i), expected[static_cast<size_t>(i)]) << i;
    // A reference row carries the offset of its cell.
    EXPECT_EQ(Cell(2, 4), Cell(1, 4));
}

TEST_F(FileDetailsTest, AColumnSortsFromTheGreatestDownThenFromTheLeastUp) {
    Open({Record("STAT", Subrecord("NAME", Text("b"))), Record("MISC", Subrecord("NAME", Text("a")), 0x20),
          Record("ACTI", Subrecord("NAME", Text("c"))), Record("MISC", Subrecord("NAME", Text("d")), 0x20)});
    // Before any click the rows stand in file order, which is ascending by offset.
    std::vector<int> ascending = Offsets();
    ASSERT_EQ(ascending.size(), 4u);
    ClickColumn(4);
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(Offsets(), descending);
    ClickColumn(4);
    EXPECT_EQ(Offsets(), ascending);
    // A newly chosen column starts from the greatest again, although the last one ended ascending.
    // "D" is greater than an empty text, so deleted rows lead.
    ClickColumn(1); // deleted rows first
    EXPECT_EQ(Cell(0, 1), "D");
    EXPECT_EQ(Cell(1, 1), "D");
    EXPECT_EQ(Cell(2, 1), "");
    ClickColumn(3); // descriptions from the greatest down
    EXPECT_EQ(Cell(0, 3), "d");
    EXPECT_EQ(Cell(3, 3), "a");
    ClickColumn(0); // tags: STAT, MISC, MISC, ACTI
    EXPECT_EQ(Cell(0, 0), "STAT");
    EXPECT_EQ(Cell(3, 0), "ACTI");
}

TEST_F(FileDetailsTest, StatisticsCountRecordsAndTheirKilobytes) {
    // Five statics of 500 bytes each: 2,500 bytes are 2.50 KB.
    std::vector<std::string> records;
    // 492 bytes of name and the 8 bytes of the subrecord's tag and length make 500. The record's
    // own header is not counted.
    for (int i = 0; i < 5; ++i)
        records.push_back(Record("STAT", Subrecord("NAME", Padded("static" + std::to_string(i), 492))));
    records.push_back(Record("CELL", Subrecord("NAME", Text("Inn")) + Subrecord("FRMR", U32(1)) +
                                         Subrecord("NAME", Text("static0"))));
    records.push_back(Record("GLOB", Subrecord("NAME", Text("g"))));
    Open(records);
    test::ModalAnswers answers;
    // The answer is set up first, because SendMessageA does not return until the message box has
    // been closed.
    answers.Answer(IDOK);
    SendMessageA(dialog_, WM_COMMAND, FileDetailsControl::MoreInfo, 0);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "File Details");
    const std::string& text = answers.asked()[0].text;
    // rfind with position 0 can match only at the start, so the statics must be the first line.
    EXPECT_EQ(text.rfind("5 STATs....\t\t2.50 KB\n", 0), 0u) << text;
    // The cell holds 12 bytes for its name, 12 for FRMR and 16 for the reference's name: 40 bytes,
    // or 0.04 KB. The GLOB's 10 bytes make the 0.01 KB of the rest.
    EXPECT_NE(text.find("1 CELLs....\t\t0.04 KB\n\t1 REFRs\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 the rest....\t\t0.01 KB\n"), std::string::npos) << text;
}

TEST_F(FileDetailsTest, TheDeleteKeyTogglesTheIgnoreMarkInTheFile) {
    Open({Record("STAT", Subrecord("NAME", Text("rock"))),
          Record("CELL", Subrecord("NAME", Text("Inn")) + Subrecord("FRMR", U32(1)) +
                             Subrecord("NAME", Text("rock")))});
    // Row 1 is the cell itself and stays unselected. The second selection adds to the first, so a
    // single key press acts on both rows.
    for (int item : {0, 2}) { // the static and the cell's reference
        LVITEMA state;
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    }
    {
        test::ModalAnswers answers;
        // Set before the key is sent, as the question appears during that call. It is asked once
        // for the two selected rows.
        answers.Answer(IDYES);
        NMLVKEYDOWN key;
        key.hdr.hwndFrom = list_;
        key.hdr.idFrom = FileDetailsControl::RecordList;
        key.hdr.code = LVN_KEYDOWN;
        key.wVKey = VK_DELETE;
        SendMessageA(dialog_, WM_NOTIFY, FileDetailsControl::RecordList, reinterpret_cast<LPARAM>(&key));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "Mark As Ignored?");
    }
    EXPECT_EQ(Cell(0, 2), "I");
    EXPECT_EQ(Cell(2, 2), "") << "a reference has no header of its own";
    const std::string bytes = ReadFileBytes(folder_.Data("Test.qvp"));
    // The offset shown in the list is the record's position in the file, so the tag is found there
    // and the flags 12 bytes further on. The record was written without flags, so the word must be
    // exactly 0x1000.
    const std::uint32_t offset = static_cast<std::uint32_t>(std::stoi(Cell(0, 4)));
    EXPECT_EQ(U32At(bytes, offset + 12), 0x1000u);
    EXPECT_EQ(bytes.substr(offset, 4), "STAT");
    // Read again, the record shows the mark.
    DestroyWindow(dialog_);
    // The assignment destroys the old file object, so the dialog that points to it has to be gone
    // by now.
    file_ = std::make_unique<VRK3File>("Data Files\\", "Test.qvp");
    dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kFileDetailsTemplate), nullptr,
                                 &FileDetailsDlgProc, reinterpret_cast<LPARAM>(file_.get()));
    // The old list handle died with its dialog and must be fetched again before Cell is used.
    list_ = GetDlgItem(dialog_, FileDetailsControl::RecordList);
    EXPECT_EQ(Cell(0, 2), "I");
}

} // namespace
