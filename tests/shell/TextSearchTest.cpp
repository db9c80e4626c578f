// Edit > Find Text and Search & Replace over the loaded sample: text found
// without regard to case in topics, responses, conditions and objects; one
// object put in another's place in the cells and in the inventories.
#include "SampleModels.h"
#include "actors/VRK3Actor.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/PtrList.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "shell/ShellState.h"
#include "shell/TextSearch.h"
#include "tests/shell/EditorSession.h"
#include "tests/shell/PlacedCounts.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Reads one cell of a list view: the row goes in the WPARAM, the column in iSubItem, and the
// control copies the text into the caller's buffer. Longer text is cut to fit the 512 bytes.
std::string ListText(HWND list, int row, int column) {
    char text[512] = {};
    LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Reads one column from top to bottom through ListText. An empty list gives an empty vector.
std::vector<std::string> ListColumn(HWND list, int column) {
    std::vector<std::string> texts;
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        texts.push_back(ListText(list, row, column));
    return texts;
}

// Compares whole texts and minds their case, so a match found without regard to case must still be
// listed under its own spelling.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Adds its own responses and topic to the loaded sample, searches by calling TextSearch directly,
// then repeats the search through the window. The additions must come first, as both halves look
// for them.
void CheckTextSearch(DataHandler* handler) {
    // Responses that say swords, one that only has "swo rd", one that names
    // the rat in a Dead condition, and a topic named for swords with none.
    auto* bell = dynamic_cast<VRK3Dialogue*>(handler->FindDialogue("lost bell"));
    ASSERT_NE(bell, nullptr);
    VRK3TopicInfo* swords = bell->NewInfo(-1);
    swords->SetID("search_swords");
    swords->SetText("Mind the SWORDS in the cellar.");
    VRK3TopicInfo* split = bell->NewInfo(-1);
    split->SetID("search_split");
    split->SetText("A swo rd is no word.");
    VRK3TopicInfo* dead = bell->NewInfo(-1);
    dead->SetID("search_dead");
    // The text does not mention the rat, so a search for it can reach this response only through
    // the condition.
    dead->SetText("Someone dealt with it.");
    dead->EditCondition(0).kind = ConditionDead;
    dead->EditCondition(0).record = handler->FindObject("sample_rat");
    // This topic gets no responses, so only its ID can match.
    auto* lore = new VRK3Dialogue(DialogueTopic);
    lore->SetID("sword lore");
    handler->AddDialogue(lore);

    TextSearchResults results;
    ASSERT_TRUE(TextSearch(handler, "Sword", &results));
    std::vector<std::string> objects;
    for (VRK3Form* record : results.objects)
        objects.push_back(TextSearchRecordName(record));
    EXPECT_TRUE(Has(objects, "sample_sword")) << "named Short Sword";
    // The rows are found by their topic, whatever their order. Both pointers lead into
    // results.topics and must not be used once results is assigned anew.
    const TopicSearchRow* bellRow = nullptr;
    const TopicSearchRow* loreRow = nullptr;
    for (const TopicSearchRow& row : results.topics) {
        if (row.topic == bell) bellRow = &row;
        if (row.topic == lore) loreRow = &row;
    }
    ASSERT_NE(bellRow, nullptr);
    ASSERT_NE(loreRow, nullptr);
    EXPECT_TRUE(loreRow->responses.empty()) << "listed by its name alone";
    // The list must hold this one response: "SWORDS" contains "Sword" when case is ignored, while
    // the blank in "swo rd" breaks the match.
    EXPECT_EQ(bellRow->responses, (std::vector<VRK3TopicInfo*>{swords}));
    // The Dead condition's creature.
    results = TextSearchResults();
    ASSERT_TRUE(TextSearch(handler, "SAMPLE_RAT", &results));
    // The response may stand under any topic's row, so all rows are looked through.
    const auto hasDead = std::any_of(results.topics.begin(), results.topics.end(), [&](const TopicSearchRow& row) {
        return std::find(row.responses.begin(), row.responses.end(), dead) != row.responses.end();
    });
    EXPECT_TRUE(hasDead);
    // Starting from empty results keeps hits of the search before from passing for new ones.
    results = TextSearchResults();
    EXPECT_FALSE(TextSearch(handler, "", &results)) << "an empty text finds nothing";

    // The window: the Dialogue tab first, then the objects.
    SendMessageA(MainWindow, WM_COMMAND, 40254, 0);
    ui::ProcessEvents(20);
    // The menu command hands back no window, so the dialog is found by its title.
    HWND dialog = FindWindowA(nullptr, "Text Search");
    ASSERT_NE(dialog, nullptr);
    ui::Type(GetDlgItem(dialog, 1000), "sword");
    ui::Click(GetDlgItem(dialog, 1016));
    ui::ProcessEvents(20);
    HWND topics = GetDlgItem(dialog, 1019);
    EXPECT_TRUE(Has(ListColumn(topics, 1), "lost bell"));
    EXPECT_TRUE(Has(ListColumn(topics, 1), "sword lore"));
    EXPECT_EQ(ListText(topics, 0, 0), "Topic");
    HWND tabs = GetDlgItem(dialog, 1111);
    // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the test sends that
    // notification itself. The selection comes first, so that it is already in place when the
    // dialog hears of the change.
    SendMessageA(tabs, TCM_SETCURSEL, 2, 0);
    NMHDR change{tabs, 1111, TCN_SELCHANGE};
    SendMessageA(dialog, WM_NOTIFY, 1111, reinterpret_cast<LPARAM>(&change));
    ui::ProcessEvents(20);
    HWND records = GetDlgItem(dialog, 1018);
    // The two lists take turns: the tab that shows the records must hide the topics.
    EXPECT_TRUE(ui::IsShown(records));
    EXPECT_FALSE(ui::IsShown(topics));
    EXPECT_TRUE(Has(ListColumn(records, 1), "sample_sword"));
    EXPECT_TRUE(Has(ListColumn(records, 0), "Weapon"));
    ui::Click(GetDlgItem(dialog, IDCANCEL));
    ui::ProcessEvents(20);
    EXPECT_FALSE(IsWindow(dialog));
}

// Opens the dialog and picks both objects, leaving the limits as they are. It returns null if no
// dialog appeared, which the callers test. Its own checks are EXPECTs because a fatal ASSERT
// cannot be used in a function that returns a value.
HWND OpenSearchReplace(const char* search, const char* with) {
    SendMessageA(MainWindow, WM_COMMAND, 40179, 0);
    ui::ProcessEvents(20);
    HWND dialog = FindWindowA(nullptr, "Search & Replace");
    if (!dialog) return nullptr;
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), BST_CHECKED) << "Current Cell Only at first";
    EXPECT_TRUE(ui::PickEntry(GetDlgItem(dialog, 1439), search));
    EXPECT_TRUE(ui::PickEntry(GetDlgItem(dialog, 1440), with));
    return dialog;
}

using test::Carried;
using test::CountPlaced;

void CheckSearchReplace(DataHandler* handler) {
    VRK3Object* tongs = handler->FindObject("sample_tongs");
    VRK3Object* pick = handler->FindObject("sample_pick");
    VRK3Object* loot = handler->FindObject("sample_loot");
    VRK3Object* smith = handler->FindObject("sample_odrin");
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    ASSERT_TRUE(tongs && pick && loot && smith && hall);
    (void)loot;

    // The same object twice: refused, the dialog stays.
    HWND dialog = OpenSearchReplace("sample_tongs", "sample_tongs");
    ASSERT_NE(dialog, nullptr);
    {
        // The answer is set up before the click, because the message box is asked while the click
        // is still being handled. The block ends this set of answers before the next one is made.
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        ui::Click(GetDlgItem(dialog, IDOK));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "No action taken");
    }
    EXPECT_TRUE(IsWindow(dialog));
    // The two limits exclude each other.
    ui::Click(GetDlgItem(dialog, 1007));
    // Ticking one limit must untick the other, which was ticked when the dialog opened.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1007), BST_CHECKED);
    ui::Click(GetDlgItem(dialog, IDCANCEL));

    // Makes sure that at least one pair of tongs stands in a cell. It is placed before the
    // counting, so it is part of the starting number.
    PlaceReference(hall, tongs, Point3(5, 5, 0), Point3());
    const int placedTongs = CountPlaced(handler, tongs);
    ASSERT_GT(placedTongs, 0);
    const int carriedTongs = Carried(smith, tongs);
    ASSERT_GT(carriedTongs, 0);

    // Every cell and the inventories: the tongs become picks.
    const int placedPicks = CountPlaced(handler, pick);
    const int carriedPicks = Carried(smith, pick);
    // Cleared here, so that a set flag at the end can only come from the replacement.
    smith->SetModified(false);
    dialog = OpenSearchReplace("sample_tongs", "sample_pick");
    ASSERT_NE(dialog, nullptr);
    // This box starts ticked, so one click turns the limit to the current cell off.
    ui::Click(GetDlgItem(dialog, 1006));
    {
        test::ModalAnswers answers;
        answers.Answer(IDOK);
        ui::Click(GetDlgItem(dialog, IDOK));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "Search/Replace Done");
        // Each reference counts once and the smith's inventory line counts as one, however many
        // tongs it holds. With 3 placed tongs the text would read "Replaced 4 Objects".
        EXPECT_EQ(answers.asked()[0].text, "Replaced " + std::to_string(placedTongs + 1) + " Objects");
    }
    ui::ProcessEvents(20);
    // A finished replacement closes the dialog, unlike the refusal above.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(CountPlaced(handler, tongs), 0);
    // Nothing may be lost or doubled: with 2 picks and 3 tongs placed before, there must be 5
    // picks and no tongs.
    EXPECT_EQ(CountPlaced(handler, pick), placedPicks + placedTongs);
    EXPECT_EQ(Carried(smith, tongs), 0);
    EXPECT_EQ(Carried(smith, pick), carriedPicks + carriedTongs);
    EXPECT_TRUE(smith->IsModified()) << "its inventory changed";
}

// Without model files no object can be set up in a reference's place: every
// reference keeps its base object, and only the inventory line changes.
void CheckUnplaceableReplacement(DataHandler* handler) {
    VRK3Object* tongs = handler->FindObject("sample_tongs");
    VRK3Object* smith = handler->FindObject("sample_odrin");
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    ASSERT_TRUE(tongs && smith && hall);
    PlaceReference(hall, tongs, Point3(5, 5, 0), Point3());
    // Counted after the placing, so the same number must come out once the replacement has failed
    // for every reference.
    const int placedTongs = CountPlaced(handler, tongs);
    HWND dialog = OpenSearchReplace("sample_tongs", "sample_sword");
    ASSERT_NE(dialog, nullptr);
    ui::Click(GetDlgItem(dialog, 1006)); // every cell and the inventories
    {
        test::ModalAnswers answers;
        // How many messages come up is left open here, so each gets its own default answer.
        answers.AnswerWith([](const platform::ModalRequest& request) {
            platform::ModalAnswer answer;
            answer.result = request.defaultResult;
            return answer;
        });
        ui::Click(GetDlgItem(dialog, IDOK));
        // Fatal, because back() on an empty list would be undefined. The closing report is the
        // last message, whatever came before it.
        ASSERT_FALSE(answers.asked().empty());
        EXPECT_EQ(answers.asked().back().text, "Replaced 1 Objects") << "only the smith's inventory line";
    }
    EXPECT_EQ(CountPlaced(handler, tongs), placedTongs) << "no reference lost its base object";
    // Walks the other references of every cell, not just the hall, to show that a failed set-up
    // leaves none without a base object.
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next)
        if (auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item)))
            for (VRK3Object* o = cell->GetOtherReferences().First(); o; o = o->GetNext())
                if (auto* r = dynamic_cast<VRK3Reference*>(o)) {
                    EXPECT_NE(r->GetBase(), nullptr);
                }
}

TEST(SearchReplace, AReferenceWhoseNewObjectCannotBeSetUpKeepsItsOwn) {
    test::SampleGame game;
    test::RunEditor("", [] {
        // SendMessage returns only after the message is handled, so the file has been opened
        // before the checks begin.
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        CheckUnplaceableReplacement(DataHandler::Current());
        // Made after the checks, which set up answers of their own. It must be ready before
        // CloseEditor, since closing with changes asks about saving.
        test::ModalAnswers answers;
        test::DeclineSaving(answers);
        test::CloseEditor();
    });
}

TEST(TextSearch, FindsTextInTopicsResponsesConditionsAndObjects) {
    test::SampleGame game;
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        // A failed ASSERT in there returns from that function only, so the editor is still closed
        // below.
        CheckTextSearch(DataHandler::Current());
        test::ModalAnswers answers;
        test::DeclineSaving(answers);
        test::CloseEditor();
    });
}

TEST(SearchReplace, PutsOneObjectInAnothersPlaceInCellsAndInventories) {
    test::SampleGame game;
    // References are set up again on their new object's model.
    ASSERT_TRUE(WriteSampleModels(game.dir().path()));
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        CheckSearchReplace(DataHandler::Current());
        test::ModalAnswers answers;
        test::DeclineSaving(answers);
        test::CloseEditor();
    });
}

} // namespace
