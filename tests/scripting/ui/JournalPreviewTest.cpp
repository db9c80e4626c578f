// The Journal Preview driven through its real controls.
#include "ScriptWindowTestSupport.h"
#include "scripting/DialogueTopics.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "scripting/ui/DialogueWindows.h"

using namespace script_window_test;
using namespace win;

namespace {

// Checks the Journal Preview, where choosing a topic fills the index combo and choosing an index
// shows that entry's text. The fixture supplies a journal topic with entries, an empty one and a
// topic of another type. This handle is global because the opener's dialog procedure is a lambda
// without captures and has no other place to store what it receives.
HWND closedPreview = nullptr;

class JournalPreviewTest : public ScriptWindowTest {
protected:
    JournalPreviewTest() {
        quest = AddTopic("QuestA", DialogueJournal);
        // With 5 beside 10 and 20, sorting as text and sorting as numbers give different orders.
        for (int index : {5, 10, 20}) {
            VRK3TopicInfo* info = quest->NewInfo(-1);
            // For journal entries this field holds the index.
            info->Data().disposition = index;
            info->SetText(("Entry " + std::to_string(index)).c_str());
        }
        AddTopic("QuestEmpty", DialogueJournal);
        AddTopic("talk", DialogueTopic);
    }
    VRK3Dialogue* AddTopic(const char* id, int type) {
        auto* topic = new VRK3Dialogue(type);
        topic->SetID(id);
        world_.handler.AddDialogue(topic);
        return topic;
    }
    // Returns the texts in display order, so it also shows how the combo is sorted.
    std::vector<std::string> Entries(HWND combo) {
        std::vector<std::string> out;
        const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int at = 0; at < count; ++at) {
            char text[64] = {};
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    void Choose(HWND dialog, int id, const std::string& entry) {
        const HWND combo = GetDlgItem(dialog, id);
        const std::vector<std::string> entries = Entries(combo);
        // The comparison is exact, including case and the difference between an empty entry and a
        // single space. If nothing matches, the selection stays as it was, but the change is still
        // reported below.
        for (std::size_t at = 0; at < entries.size(); ++at)
            if (entries[at] == entry) SendMessageA(combo, CB_SETCURSEL, at, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    VRK3Dialogue* quest = nullptr;
};

TEST_F(JournalPreviewTest, ListsJournalTopicsAndIndexesAndShowsTheEntry) {
    const HWND preview = OpenJournalPreview(nullptr);
    windows_.push_back(preview);
    ui::ProcessEvents();
    const HWND index = GetDlgItem(preview, 1021);
    // "talk" is not a journal topic and is left out. The empty first entry stands for no topic.
    EXPECT_EQ(Entries(GetDlgItem(preview, 1020)), (std::vector<std::string>{"", "QuestA", "QuestEmpty"}));
    EXPECT_FALSE(IsWindowEnabled(index));

    Choose(preview, 1020, "QuestA");
    EXPECT_TRUE(IsWindowEnabled(index));
    // Sorted as text: 10 before 20 before 5.
    EXPECT_EQ(Entries(index), (std::vector<std::string>{" ", "10", "20", "5"}));
    Choose(preview, 1021, "20");
    EXPECT_EQ(Text(GetDlgItem(preview, 1644)), "Entry 20");
    // The blank first index clears the text shown for the last entry.
    Choose(preview, 1021, " ");
    EXPECT_EQ(Text(GetDlgItem(preview, 1644)), "");

    // The index list is rebuilt for the new topic, so the indexes of QuestA must be gone.
    Choose(preview, 1020, "QuestEmpty");
    EXPECT_EQ(Entries(index), (std::vector<std::string>{" "}));
    // Without a topic there is no index to choose, and the combo is disabled again.
    Choose(preview, 1020, "");
    EXPECT_FALSE(IsWindowEnabled(index));
}

TEST_F(JournalPreviewTest, ClosingTellsTheOpener) {
    ASSERT_TRUE(platform::ui::AddResourceScript(kOpenerTemplate));
    const HWND opener = CreateDialogParamA(
        nullptr, MAKEINTRESOURCEA(4711), nullptr,
        [](HWND, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
            // The message carries the preview's handle in lParam, which lets an opener tell which
            // preview closed.
            if (msg == DialogueWindowIds::PreviewClosed) closedPreview = reinterpret_cast<HWND>(lParam);
            return msg == WM_INITDIALOG;
        },
        0);
    windows_.push_back(opener);
    // Cleared first, so that a handle left by an earlier run cannot satisfy the check.
    closedPreview = nullptr;
    const HWND preview = OpenJournalPreview(opener);
    ui::ProcessEvents();
    SendMessageA(preview, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(preview));
    // The window is already destroyed, so the handle serves only for comparison.
    EXPECT_EQ(closedPreview, preview);
}

} // namespace
