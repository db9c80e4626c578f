#include "dialogs/AnimationDialog.h"

#include "dialogs/DialogHooks.h"
#include "objects/VRK3Sound.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/VRK3AnimGroup.h"
#include "records/Warnings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int ActionList = 1170, SoundList = 1171, GroupList = 1172;

// The messages a stand-in Preview Window got: (message, lParam).
std::vector<std::pair<UINT, LPARAM>> previewMessages;

// Notes the two messages under test and leaves the rest to the default procedure. A window
// procedure has no fixture pointer, which is why the list is global.
LRESULT PreviewStandIn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::PlayAnimationGroup || msg == EditorMessage::ShowFrame) {
        previewMessages.push_back({msg, lParam});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class AnimationDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        idle_ = std::make_unique<VRK3AnimGroup>(FindAnimGroupIndex("Idle"));
        idle_->SetDeleted(true);
        walk_ = std::make_unique<VRK3AnimGroup>(FindAnimGroupIndex("WalkForward"));
        // The chain only links the groups; each one stays owned by its unique_ptr.
        idle_->Append(walk_.get());
        // The order added (Bell, Anvil, Creak), the order by frame (Anvil, Creak, Bell) and the
        // order by ID (Anvil, Bell, Creak) all differ, so a list sorted wrongly cannot pass by
        // chance.
        for (auto [frame, id] :
             std::vector<std::pair<int, const char*>>{{9, "Bell"}, {2, "Anvil"}, {5, "Creak"}}) {
            auto sound = std::make_unique<VRK3Sound>();
            sound->SetSoundID(id);
            AnimSoundEntry key;
            key.frame = frame;
            key.sound = sound.get();
            walk_->AddSound(key);
            // Moving the unique_ptr does not move the sound, so the pointer in the key stays valid
            // for as long as sounds_ holds it.
            sounds_.push_back(std::move(sound));
        }
        walk_->SetActionTime(0, 0);
        walk_->SetActionTime(1, 12);
        previewMessages.clear();
    }
    void TearDown() override {
        // The dialogs go first, while the groups they show still exist. IsWindow skips those a
        // test has already destroyed, and a null from a failed opening.
        for (HWND dialog : dialogs_)
            if (IsWindow(dialog)) DestroyWindow(dialog);
        if (preview_) DestroyWindow(preview_);
        PreviewWindowOpen = false;
        PreviewWindow = nullptr;
        // Cuts the chain before the two unique_ptrs free their groups separately.
        idle_->SetNext(nullptr);
    }
    HWND Open(VRK3AnimGroup* first) {
        HWND dialog = OpenAnimationDialog(nullptr, first);
        dialogs_.push_back(dialog);
        ui::ProcessEvents();
        return dialog;
    }
    void OpenPreviewStandIn() {
        WNDCLASSA wc;
        wc.lpfnWndProc = &PreviewStandIn;
        wc.lpszClassName = "AnimationTestPreview";
        RegisterClassA(&wc);
        preview_ = CreateWindowExA(0, "AnimationTestPreview", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
        // The dialog finds the preview through these two globals; no window handle is passed to
        // it.
        PreviewWindow = preview_;
        PreviewWindowOpen = true;
    }
    // Reads the rows from top to bottom as the list holds them now, so the result also shows the
    // sort order.
    static std::vector<std::string> Column(HWND list, int column) {
        std::vector<std::string> out;
        const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[128] = {};
            LVITEMA query;
            query.iSubItem = column;
            query.pszText = text;
            query.cchTextMax = sizeof text;
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&query));
            out.push_back(text);
        }
        return out;
    }
    static void Select(HWND list, int row) {
        LVITEMA item;
        // stateMask names the bits to change and `state` their new values. Setting them by message
        // makes the list view notify the dialog of the change, as a user's click would.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        ui::ProcessEvents();
    }
    // Sends the dialog the notification that a header click causes, without needing the header's
    // position. WM_NOTIFY carries the control's ID in wParam as well as in the header structure.
    static void ClickHeader(HWND dialog, HWND list, int column) {
        NMLISTVIEW click;
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = column;
        SendMessageA(dialog, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }

    std::unique_ptr<VRK3AnimGroup> idle_, walk_;
    std::vector<std::unique_ptr<VRK3Sound>> sounds_;
    std::vector<HWND> dialogs_;
    HWND preview_ = nullptr;
};

TEST_F(AnimationDialogTest, ListsTheGroupsAndShowsTheChosenOnesActionsAndSounds) {
    // Opened before the dialog so that selecting a group already has a receiver.
    OpenPreviewStandIn();
    HWND dialog = Open(idle_.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Column(GetDlgItem(dialog, GroupList), 0),
              (std::vector<std::string>{"Idle - DELETED", "WalkForward"}));
    Select(GetDlgItem(dialog, GroupList), 1);
    EXPECT_EQ(GetShownAnimGroup(), walk_.get());
    HWND actions = GetDlgItem(dialog, ActionList);
    EXPECT_EQ(static_cast<std::uint32_t>(SendMessageA(actions, LVM_GETITEMCOUNT, 0, 0)),
              walk_->GetActionCount());
    // By frame: the action at frame 12 comes last.
    const std::vector<std::string> frames = Column(actions, 0);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.back(), "12");
    // The table is indexed by action, then by play type. SetUp put action 1 at frame 12, so its
    // name belongs in the last row.
    EXPECT_EQ(Column(actions, 1).back(), AnimGroupActionNames[1][walk_->GetPlayType()]);
    // Sound keys by frame, ascending at first.
    HWND sounds = GetDlgItem(dialog, SoundList);
    EXPECT_EQ(Column(sounds, 1), (std::vector<std::string>{"Anvil", "Creak", "Bell"}));
    ASSERT_FALSE(previewMessages.empty());
    // Choosing the group must start it in the preview: lParam is the group itself, not its index.
    EXPECT_EQ(previewMessages[0], (std::pair<UINT, LPARAM>{EditorMessage::PlayAnimationGroup,
                                                           reinterpret_cast<LPARAM>(walk_.get())}));
    // An action shows its frame in the preview; so does a sound key.
    previewMessages.clear();
    Select(actions, static_cast<int>(frames.size()) - 1);
    Select(sounds, 2);
    // The last action lies at frame 12, and row 2 of the sounds is Bell at frame 9. The whole list
    // is compared, so an extra message would fail too.
    EXPECT_EQ(previewMessages, (std::vector<std::pair<UINT, LPARAM>>{{EditorMessage::ShowFrame, 12},
                                                                     {EditorMessage::ShowFrame, 9}}));
    // A deleted group can still be shown.
    Select(GetDlgItem(dialog, GroupList), 0);
    EXPECT_EQ(GetShownAnimGroup(), idle_.get());
}

TEST_F(AnimationDialogTest, HeaderClicksToggleTheSortOrder) {
    HWND dialog = Open(idle_.get());
    Select(GetDlgItem(dialog, GroupList), 1);
    HWND sounds = GetDlgItem(dialog, SoundList);
    ClickHeader(dialog, sounds, 0); // already by frame: now descending
    EXPECT_EQ(Column(sounds, 0), (std::vector<std::string>{"9", "5", "2"}));
    ClickHeader(dialog, sounds, 0);
    EXPECT_EQ(Column(sounds, 0), (std::vector<std::string>{"2", "5", "9"}));
    // A click on another column sorts by it, ascending; the next click on the same column reverses
    // the order.
    ClickHeader(dialog, sounds, 1); // by sound ID
    EXPECT_EQ(Column(sounds, 1), (std::vector<std::string>{"Anvil", "Bell", "Creak"}));
    ClickHeader(dialog, sounds, 1);
    EXPECT_EQ(Column(sounds, 1), (std::vector<std::string>{"Creak", "Bell", "Anvil"}));
}

// The shown group is one value shared by all open dialogs. Closing a dialog may clear it only if
// the group belongs to that dialog's chain.
TEST_F(AnimationDialogTest, TheShownGroupGoesWithTheDialogOfItsModel) {
    // A local object, so the dialog showing it must be destroyed before the test ends.
    VRK3AnimGroup other(FindAnimGroupIndex("Idle2"));
    HWND first = Open(idle_.get());
    HWND second = Open(&other);
    Select(GetDlgItem(second, GroupList), 0);
    EXPECT_EQ(GetShownAnimGroup(), &other);
    DestroyWindow(first); // another model's dialog: the shown group stays
    EXPECT_EQ(GetShownAnimGroup(), &other);
    DestroyWindow(second);
    EXPECT_EQ(GetShownAnimGroup(), nullptr);
}

TEST_F(AnimationDialogTest, WithoutGroupsNothingOpens) {
    // The counter is global and other tests may have raised it, so only the difference of one is
    // checked.
    const std::uint32_t before = WarningCount;
    const bool quiet = WarningsQuiet;
    // Silenced just for this call and then put back to its earlier value; the warning is still
    // counted.
    WarningsQuiet = true;
    EXPECT_EQ(OpenAnimationDialog(nullptr, nullptr), nullptr);
    WarningsQuiet = quiet;
    EXPECT_EQ(WarningCount, before + 1);
}

} // namespace
