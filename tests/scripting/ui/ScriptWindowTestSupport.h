/*
 * Gives the script window tests one fixture that owns the data, answers modal requests and closes
 * the windows. Open records each window for the destructor, while Command, Title and Text act on a
 * window or control as messages would. Message boxes go through the handler set in the
 * constructor, which logs to asked and takes its answers from replies. PickNext has to run before
 * the action that opens Script Pick, and its results lie in pickTexts and pickSelected afterwards.
 */
#pragma once
// The Script Edit and Script Pick tests' fixture: the data set, a scratch game
// folder, answers for the message boxes, and a driver for Script Pick.
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "scripting/ScriptKinds.h"
#include "scripting/ui/ScriptWindows.h"
#include "tests/scripting/ScriptFixtures.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace script_window_test {

namespace ui = platform::ui::test;

// A dialog with a script box, as the object edit dialogs have.
inline constexpr const char* kOpenerTemplate = R"(
4711 DIALOG 0, 0, 200, 60
STYLE WS_POPUP | WS_CAPTION | WS_VISIBLE
CAPTION "Opener"
BEGIN
    EDITTEXT 1226, 7, 7, 120, 12, ES_AUTOHSCROLL
END
)";

class ScriptWindowTest : public ::testing::Test {
protected:
    ScriptWindowTest() {
        folder_.Write("Data Files/.keep", "");
        // WarningsQuiet is a global, so its old value is kept for the destructor.
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        RegisterScriptKinds();
        world_.AddStandardRecords();
        // Queued replies are used up from the front, then each box gets its own default. With
        // replies {IDNO}, the first box is answered IDNO and the second by its default result.
        answers_.AnswerWith([this](const platform::ModalRequest& request) {
            asked.push_back(request.caption + ": " + request.text);
            if (!replies.empty()) {
                const int reply = replies.front();
                replies.erase(replies.begin());
                return platform::ModalAnswer{reply, "", 0};
            }
            return platform::ModalAnswer{request.defaultResult, "", 0};
        });
    }
    ~ScriptWindowTest() override {
        // This body runs before the members are destroyed, so the windows close while world_ still
        // holds their records. A test may have closed a window itself, hence the IsWindow check.
        for (win::HWND window : windows_)
            if (win::IsWindow(window)) win::DestroyWindow(window);
        // The driver set by PickNext captures this and must not outlive the fixture.
        ui::SetDialogDriver(nullptr);
        WarningsQuiet = quiet_;
    }

    win::HWND Open(win::HWND opener = nullptr) {
        win::HWND window = OpenScriptEditWindow(opener);
        windows_.push_back(window);
        ui::ProcessEvents();
        return window;
    }
    win::HWND Editor(win::HWND window) { return win::GetDlgItem(window, ScriptWindowIds::Editor); }
    std::string Title(win::HWND window) {
        char text[256] = {};
        win::GetWindowTextA(window, text, sizeof text);
        return text;
    }
    std::string Text(win::HWND control) {
        // One byte more than the length leaves room for the terminator, and gives an empty control
        // a valid buffer.
        std::vector<char> text(static_cast<std::size_t>(win::GetWindowTextLengthA(control)) + 1, 0);
        win::GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
        return text.data();
    }
    void Command(win::HWND window, int id) { win::SendMessageA(window, win::WM_COMMAND, id, 0); }
    // The next Script Pick chooses the entry with the text (null: cancels).
    void PickNext(const char* entry) {
        // The text is copied because the driver runs only when the dialog opens, perhaps after the
        // caller's string is gone. An empty string cancels just as null does.
        const std::string text = entry ? entry : "";
        ui::SetDialogDriver([this, text](win::HWND dialog) {
            pickTexts.clear();
            const win::HWND list = win::GetDlgItem(dialog, ScriptWindowIds::ScriptPickList);
            const int count = static_cast<int>(win::SendMessageA(list, win::LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char item[128] = {};
                win::SendMessageA(list, win::LB_GETTEXT, i, reinterpret_cast<win::LPARAM>(item));
                pickTexts.push_back(item);
            }
            const int selected = static_cast<int>(win::SendMessageA(list, win::LB_GETCURSEL, 0, 0));
            // Without a selection LB_GETCURSEL gives -1, and pickSelected becomes empty instead of
            // indexing out of range.
            pickSelected =
                selected >= 0 && selected < count ? pickTexts[static_cast<std::size_t>(selected)] : "";
            if (text.empty()) {
                win::SendMessageA(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
                return;
            }
            ASSERT_TRUE(ui::PickEntry(list, text)) << text;
            ui::DoubleClick(list);
        });
    }
    std::string Log() const { return folder_.Read("Warnings.txt"); }
    Script* Find(const char* id) { return FindScriptByID(&world_.handler, id); }
    std::vector<std::string> ScriptIDs() {
        std::vector<std::string> ids;
        LinkList* list = world_.handler.GetRecordList(DataHandler::Scripts);
        for (LinkListNode* node = list->Head(); node; node = node->next)
            ids.push_back(node->As<Script>()->GetID());
        return ids;
    }

    // Declared first, so the scratch folder exists before world_ is built and goes only after it
    // is destroyed.
    test::TempDir folder_{test::TempDir::MakeCurrent};
    script_test::ScriptWorld world_;
    test::ModalAnswers answers_;
    std::vector<std::string> asked;
    std::vector<int> replies;
    std::vector<std::string> pickTexts;
    std::string pickSelected;
    std::vector<win::HWND> windows_;
    bool quiet_ = false;
};

} // namespace script_window_test
