/*
 * Sets up everything an object dialog needs to run without the editor: the registered kinds, a
 * fresh store, the dialog hooks and a window that takes the Object Window's place. A test first
 * fills the store with Add or AddScript, then calls Open, which keeps the handle in dialog_ for
 * all the control helpers. What the dialog reports outwards lands in two static lists, which each
 * fixture empties on construction. A test that opens a second dialog has to destroy the first
 * itself, because only the last handle is kept.
 */
#pragma once
// The object edit dialog's tests share this fixture: a game folder with its
// own store, the dialog services on real controls, a stand-in Object Window
// that records the messages it gets, and helpers that drive the dialog as a
// user would.
#include "actors/ActorKinds.h"
#include "dialogs/DialogControlServices.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/ObjectDialog.h"
#include "objects/ObjectKinds.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace object_dialog_test {

using namespace win;
namespace ui = platform::ui::test;

// A script record as the store's script list holds them.
class FakeScript : public VRK3Form {
public:
    // The tag is set by hand, since the class derives straight from VRK3Form and not from a real
    // script record.
    explicit FakeScript(const char* id) : id_(id) { SetTag(MakeTag("SCPT")); }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

// The static sits inside an inline function, so all test files that include this header share one
// list. A window procedure, which has no access to the fixture, can reach it as well.
inline std::vector<UINT>& ObjectWindowMessages() {
    static std::vector<UINT> messages;
    return messages;
}
inline std::vector<VRK3Object*>& AddedToObjectWindow() {
    static std::vector<VRK3Object*> added;
    return added;
}

// Messages 1025 to 1053, counted from just above WM_USER, are noted and answered with 0. The
// others get the default handling, which the window needs for its creation and closing.
inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= 1025 && msg <= 1053) {
        ObjectWindowMessages().push_back(msg);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}


class ObjectDialogFixture : public ::testing::Test {
protected:
    ObjectDialogFixture() {
        RegisterObjectKinds();
        RegisterActorKinds();
        InstallDialogControlServices();
        InstallBodyPartFiller();
        handler_ = std::make_unique<DataHandler>();
        // A window class stays registered for the whole process and a second registration under
        // the same name fails, so only the first fixture does it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc;
            wc.lpfnWndProc = &RecordingProc;
            wc.lpszClassName = "ObjectDialogTestObjectWindow";
            registered = RegisterClassA(&wc) != 0;
        }
        ObjectWindow =
            CreateWindowExA(0, "ObjectDialogTestObjectWindow", "Object Window", WS_OVERLAPPEDWINDOW, 0, 0,
                            100, 100, nullptr, nullptr, nullptr, nullptr);
        ObjectWindowOpen = true;
        // Emptied after the window exists, so that neither an earlier test nor the creation leaves
        // entries behind.
        ObjectWindowMessages().clear();
        AddedToObjectWindow().clear();
        DialogHooks hooks;
        hooks.addObjectToObjectWindow = [](VRK3Object* object) { AddedToObjectWindow().push_back(object); };
        previousHooks_ = SetDialogHooks(hooks);
    }
    ~ObjectDialogFixture() override {
        // The dialog goes first, while the hooks, the Object Window and the records it works on
        // are still there.
        if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
        SetDialogHooks(previousHooks_);
        ObjectWindowOpen = false;
        DestroyWindow(ObjectWindow);
        ObjectWindow = nullptr;
        handler_->ClearData();
    }

    template <class Record> Record* Add(const char* id) {
        auto* record = new Record();
        record->SetID(id);
        // A method that returns a value cannot use ASSERT, so a refused record fails the test but
        // is still returned.
        EXPECT_TRUE(handler_->AddNewObject(record));
        record->SetModified(false);
        return record;
    }
    void AddScript(const char* id) {
        handler_->GetRecordList(DataHandler::Scripts)->Append(new FakeScript(id));
    }

    // Without an object the dialog opens for a new one. Waiting events are handled before the
    // return, so the controls can be read straight away.
    HWND Open(std::uint32_t tag, VRK3Object* object = nullptr) {
        OBJECT_DIALOG_PARAMS params;
        params.tag = tag;
        params.object = object;
        dialog_ = OpenObjectDialog(nullptr, params);
        ui::ProcessEvents();
        return dialog_;
    }
    HWND Control(int id) const { return GetDlgItem(dialog_, id); }
    bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
    bool Checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
    std::string Shown(int id) const { return ui::ShownText(Control(id)); }
    // Types into an edit as a user does: the old text replaced, key by key.
    void TypeInto(int id, const std::string& text) {
        ui::Focus(Control(id));
        if (text.empty())
            SetWindowTextA(Control(id), ""); // as the user's select-all and Delete
        else
            ui::Type(Control(id), text);
    }
    void Click(int id) { ui::Click(Control(id)); }
    bool Pick(int id, const std::string& text) { return ui::PickEntry(Control(id), text); }
    // The texts of a combo box's entries, in the order shown.
    std::vector<std::string> Entries(int id) const {
        std::vector<std::string> texts;
        const LRESULT count = SendMessageA(Control(id), CB_GETCOUNT, 0, 0);
        for (LRESULT index = 0; index < count; ++index) {
            char text[128] = {};
            SendMessageA(Control(id), CB_GETLBTEXT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
        }
        return texts;
    }
    // OK and Cancel close the window but leave dialog_ as it was, so the handle alone does not
    // tell.
    bool IsOpen() const { return dialog_ && IsWindow(dialog_); }

    // Declared before the store, so the folder exists before it and outlasts it.
    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    DialogHooks previousHooks_;
    HWND dialog_ = nullptr;
};

} // namespace object_dialog_test
