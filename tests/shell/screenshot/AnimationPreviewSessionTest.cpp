// The Animation dialog driving the Preview Window in the running editor on a
// real X server: the sample's base animations list the groups their text
// keys name, and a group chosen there plays its own time range in the
// preview, after the group playing before it.
#include "actors/Animation.h"
#include "dialogs/AnimationDialog.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/AnimGroupParser.h"
#include "records/AnimGroupTables.h"
#include "records/BaseAnimations.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ModelLoader.h"
#include "shell/PreviewWindow.h"
#include "tests/shell/EditorSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int GroupList = 1172, ActionList = 1170;
constexpr int kCmdPreviewWindow = 40121, kNextGroup = 40181;

// One clock for the preview and its animation, moved by the test alone.
DWORD fakeNow = 5000;
DWORD PreviewNow() {
    return fakeNow;
}
std::uint32_t AnimationNow() {
    return fakeNow;
}

std::string Text(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The groups the sample's third-person base animation names in its text
// keys: "Idle" first, then every group that animation must hold.
std::vector<std::string> SampleBaseGroups() {
    std::vector<std::string> names{"Idle"};
    for (int group = 1; group < AnimGroupCount; ++group)
        if (GetAnimGroupRequirement(group, 0) == 1) names.push_back(AnimGroupNames[group]);
    return names;
}

std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        LVITEMA query;
        query.iSubItem = 0;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&query));
        rows.push_back(text);
    }
    return rows;
}

void Select(HWND list, int row) {
    LVITEMA item;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    ui::ProcessEvents();
}

// The preview's "Frame" and "Anim Group" fields, the toolbar's two children.
struct PreviewFields {
    HWND frame = nullptr, group = nullptr;
    int Frame() const {
        int shown = -1, last = -1;
        return std::sscanf(Text(frame).c_str(), "%d:%d", &shown, &last) == 2 ? shown : -1;
    }
    std::string Group() const { return Text(group); }
};

// Time passes by the step and the preview's timer runs once at least.
void Pass(DWORD milliseconds) {
    fakeNow += milliseconds;
    ui::ProcessEvents(60);
}

// The first group of the play type after "Idle" in the sample's list.
const VRK3AnimGroup* FirstOfType(const VRK3AnimGroup* chain, int type) {
    for (const VRK3AnimGroup* group = chain; group; group = group->GetNext())
        if (group->GetGroup() != 0 && AnimGroupTypes[group->GetGroup()] == type) return group;
    return nullptr;
}

int RowOf(HWND list, const std::string& text) {
    const std::vector<std::string> rows = Rows(list);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text) return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(AnimationPreviewSession, AGroupChosenInTheAnimationDialogPlaysItsRangeInThePreview) {
    test::SampleGame game;
    SetPreviewClock(&PreviewNow);
    const AnimationClock previousClock = SetAnimationClock(&AnimationNow);
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
        BaseAnimations* bases = FindBaseAnimations(DataHandler::Current());
        ASSERT_NE(bases, nullptr);
        KeyframeEntry* male = bases->GetBaseAnimKF(0, 0);
        ASSERT_TRUE(male && male->groups) << "the sample's base animation has groups";

        SendMessageA(MainWindow, WM_COMMAND, kCmdPreviewWindow, 0);
        ui::ProcessEvents(50);
        ASSERT_TRUE(PreviewWindowOpen);
        SendMessageA(PreviewWindow, EditorMessage::PreviewModel, 0,
                     reinterpret_cast<LPARAM>("base_anim.nif"));
        HWND toolbar = GetDlgItem(PreviewWindow, 1);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_TRUE(IsWindowVisible(toolbar)) << "the base animation plays";
        PreviewFields fields;
        fields.frame = GetWindow(toolbar, GW_CHILD);
        fields.group = fields.frame ? GetWindow(fields.frame, GW_HWNDNEXT) : nullptr;
        ASSERT_NE(fields.group, nullptr);
        Pass(40);
        EXPECT_EQ(fields.Group(), "Idle") << "the model's own idle starts by itself";

        HWND dialog = OpenAnimationDialog(MainWindow, male->groups);
        ASSERT_NE(dialog, nullptr);
        HWND groups = GetDlgItem(dialog, GroupList);
        EXPECT_EQ(Rows(groups), SampleBaseGroups());

        struct Case {
            int playType;
            bool loops; // plays its range again and again; else ends at "Stop"
        };
        for (const Case& c : {Case{1, true}, Case{0, false}}) {
            const VRK3AnimGroup* chosen = FirstOfType(male->groups, c.playType);
            ASSERT_NE(chosen, nullptr) << "play type " << c.playType;
            const std::string name = chosen->GetName();
            SCOPED_TRACE(name);
            const int row = RowOf(groups, name);
            ASSERT_GE(row, 0);
            Select(groups, row);
            Pass(0);
            // Queued: it follows the group playing now.
            EXPECT_NE(fields.Group().find("(" + name + ")"), std::string::npos) << fields.Group();

            // Its frames, from "Start" to "Stop", at 15 a second (one of rounding).
            const int start = chosen->GetActionFrame(0), stop = chosen->GetActionFrame(1);
            ASSERT_LT(start, stop);
            int steps = 0;
            while (fields.Group() != name && steps++ < 100)
                Pass(100);
            ASSERT_EQ(fields.Group(), name) << "it starts when the one before it ends";
            std::vector<int> seen;
            for (int i = 0; i < 20; ++i) {
                Pass(100);
                seen.push_back(fields.Frame());
            }
            bool wrapped = false;
            for (std::size_t i = 0; i < seen.size(); ++i) {
                EXPECT_GE(seen[i], start - 1) << "tick " << i;
                EXPECT_LE(seen[i], stop + 1) << "tick " << i;
                if (i > 0 && seen[i] < seen[i - 1]) wrapped = true;
            }
            EXPECT_EQ(wrapped, c.loops);
            if (!c.loops) {
                EXPECT_NEAR(seen.back(), stop, 1) << "a one-shot group holds its end";
                continue;
            }

            // An action of the group shown stops the preview at its frame; -1 lets it go on.
            ASSERT_EQ(GetShownAnimGroup(), chosen);
            HWND actions = GetDlgItem(dialog, ActionList);
            ASSERT_GT(SendMessageA(actions, LVM_GETITEMCOUNT, 0, 0), 0);
            Select(actions, 0); // by frame: "Start" comes first
            EXPECT_EQ(fields.Frame(), start);
            Pass(500);
            EXPECT_EQ(fields.Frame(), start) << "held there";
            SendMessageA(PreviewWindow, EditorMessage::ShowFrame, 0, -1);
            Pass(100);
            // A tenth of a second on, not the half second it was held.
            EXPECT_NEAR(fields.Frame(), start + 1.5, 0.6) << "plays on from there";

            // "Next Anim Group" queues the installed group after the one playing.
            const std::vector<std::string> names = SampleBaseGroups();
            std::string next;
            for (std::size_t i = 0; i + 1 < names.size(); ++i)
                if (names[i] == name) next = names[i + 1];
            ASSERT_FALSE(next.empty());
            SendMessageA(PreviewWindow, WM_COMMAND, kNextGroup, 0);
            EXPECT_EQ(fields.Group(), name + " (" + next + ")");
        }

        DestroyWindow(dialog);
        SendMessageA(MainWindow, WM_COMMAND, kCmdPreviewWindow, 0);
        ui::ProcessEvents();
        EXPECT_FALSE(PreviewWindowOpen);
        test::CloseEditor();
    });
    SetAnimationClock(previousClock);
    SetPreviewClock(nullptr);
}
