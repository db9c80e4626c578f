/*
 * Checks the book record, above all its text, which may be long, empty or absent, and the rule
 * that only scrolls carry enchantments. Books are added to a data handler so that the export, the
 * import and Resolve can find them by ID. The same text is followed through the saved record, the
 * text table and the dialog, and each route has to return it whole.
 */
#include "objects/VRK3ObjectBOOK.h"

#include "ObjectTestSupport.h"
#include "objects/VRK3ObjectENCH.h"

namespace {

using namespace object_test;

class BookStore : public ::testing::Test {
protected:
    // Empties the handler while the game folder still exists. The folder is declared first, so it
    // is also destroyed last.
    void TearDown() override { handler_.ClearData(); }
    VRK3ObjectBOOK* Add(const char* id) {
        auto* book = new VRK3ObjectBOOK();
        book->SetID(id);
        // An EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(handler_.AddNewObject(book));
        // Clears the mark, so that a test starts from an unmodified book.
        book->SetModified(false);
        return book;
    }

    GameFolder game_;
    DataHandler handler_;
};

TEST_F(BookStore, ALongTextIsSavedExportedAndImportedWhole) {
    std::string text;
    while (text.size() < 40000)
        text += "A line of the chronicle,\r\n\tindented.";
    // The repeated piece is 36 characters, so the cut falls after 1111 pieces and the four
    // characters \"A li\", and no line break is split.
    text.resize(40000);
    VRK3ObjectBOOK* book = Add("chronicle");
    book->SetText(text.c_str());

    VRK3ObjectBOOK loaded;
    ASSERT_TRUE(LoadRecord(loaded, SaveRecord(*book)));
    EXPECT_EQ(loaded.GetText(), text);

    ExportBookData("books.txt", false);
    const std::string exported = ReadFileBytes("books.txt");
    EXPECT_EQ(exported.find("\r\n"), exported.size() - 2); // one line: the breaks are marked
    EXPECT_NE(exported.find("[CRLF][TAB]indented"), std::string::npos);
    book->SetText("changed");
    ImportBookData("books.txt");
    EXPECT_EQ(book->GetText(), text);
    EXPECT_TRUE(book->IsModified());
}

TEST_F(BookStore, ABookWithoutTextHasNoTextSubrecordAndAnEmptyColumn) {
    VRK3ObjectBOOK* book = Add("blank");
    // The fields run weight, value, scroll, skill, enchant points, whereas the table puts skill
    // before scroll: the -1 comes out ahead of the 0.
    book->GetData() = {1.0f, 5, 0, -1, 0};
    EXPECT_EQ(SaveRecord(*book).find("TEXT"), std::string::npos);
    ExportBookData("books.txt", false);
    EXPECT_EQ(ReadFileBytes("books.txt"),
              "\"BOOK\"\t\"blank\"\t\t\t\"1.00\"\t\"5\"\t\"-1\"\t\"0\"\t\"0\"\t\r\n");

    book->SetText("words");
    // The row's fourth column, the text, is empty, and importing it removes the words set just
    // before.
    WriteFileBytes("in.txt",
                   "\"BOOK\"\t\"blank\"\t\"Blank\"\t\t\"2.50\"\t\"8\"\t\"12\"\t\"1\"\t\"30\"\t\r\n");
    ImportBookData("in.txt");
    EXPECT_FALSE(book->HasText());
    EXPECT_STREQ(book->GetName(), "Blank");
    EXPECT_FLOAT_EQ(book->GetWeight(), 2.5f);
    EXPECT_EQ(book->GetData().skill, 12);
    EXPECT_TRUE(book->IsScroll());
    EXPECT_EQ(book->GetEnchantPoints(), 30);
}

// An empty text and no text are different states. If loading merged them, the TEXT subrecord would
// be gone from the saved record.
TEST_F(BookStore, AnEmptyTextSubrecordIsKeptAsAnEmptyText) {
    VRK3ObjectBOOK book;
    const std::string record =
        Record("BOOK", Subrecord("NAME", Text("b")) + Subrecord("MODL", std::string(1, '\0')) +
                           Subrecord("BKDT", std::string(20, '\0')) + Subrecord("TEXT", ""));
    ASSERT_TRUE(LoadRecord(book, record));
    EXPECT_TRUE(book.HasText());
    EXPECT_EQ(SaveRecord(book), record);
}

TEST_F(BookStore, OnlyAScrollKeepsAnEnchantment) {
    QuietReports reports;
    RegisterObjectKinds(); // the enchantments ask the books whether they are scrolls
    auto* enchantment = new VRK3ObjectENCH();
    enchantment->SetID("flames");
    ASSERT_TRUE(handler_.AddNewObject(enchantment));
    auto* used = new VRK3ObjectENCH();
    used->SetID("sparks");
    used->SetCastType(VRK3ObjectENCH::CastWhenUsed);
    ASSERT_TRUE(handler_.AddNewObject(used));
    VRK3ObjectBOOK* book = Add("book");
    VRK3ObjectBOOK* scroll = Add("scroll");
    scroll->GetData().scroll = 1;
    VRK3ObjectBOOK* wrongScroll = Add("wrongScroll");
    wrongScroll->GetData().scroll = 1;
    // The scroll flags are set before this loop because Resolve judges the enchantment by them.
    // Book fails for not being a scroll, wrongScroll for the cast type of sparks, hence two
    // reports.
    for (VRK3ObjectBOOK* item : {book, scroll, wrongScroll}) {
        item->SetEnchantmentID(item == wrongScroll ? "sparks" : "flames");
        item->Resolve(&handler_);
    }
    EXPECT_EQ(book->GetEnchantment(), nullptr);
    EXPECT_EQ(wrongScroll->GetEnchantment(), nullptr); // a scroll takes only what is cast once
    EXPECT_EQ(reports.Count(), 2);
    EXPECT_EQ(scroll->GetEnchantment(), enchantment);
    // The scroll uses it; the others gave their uses back when they lost theirs.
    EXPECT_EQ(enchantment->GetUseCount(), 1);
    EXPECT_EQ(used->GetUseCount(), 0);
}

TEST_F(BookStore, TheDialogTakesTheWholeTextAndTheScrollFlag) {
    FakeDialog dialog;
    VRK3ObjectBOOK* book = Add("book");
    book->FillDialog(nullptr);
    EXPECT_FALSE(dialog.IsEnabled(1091)); // a book has no enchantment to choose
    const std::string text(5000, 'w');
    dialog.texts[1166] = text;
    dialog.checks[1685] = true;
    dialog.texts[DialogControl::ID] = "book";
    book->ReadDialog(nullptr);
    EXPECT_EQ(book->GetText(), text);
    EXPECT_TRUE(book->IsScroll());
    // Ticking the scroll box takes effect on reading, and the enchantment control follows only
    // when the dialog is filled again.
    book->FillDialog(nullptr);
    EXPECT_TRUE(dialog.IsEnabled(1091));
    // Unlike an empty subrecord, an emptied text box leaves the book with no text.
    dialog.texts[1166] = "";
    book->ReadDialog(nullptr);
    EXPECT_FALSE(book->HasText());
}

} // namespace
