// The object edit dialog in the running editor on a real X server, over the
// sample master and plug-in: a weapon edited, renamed and copied through its
// dialog as the Object Window opens it, and a placed reference moved by a
// typed position through the reference panel of its dialog.
#include "dialogs/ObjectDialogState.h"
#include "objects/VRK3ObjectWEAP.h"
#include "objects/VRK3Race.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditDialogHooks.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Drives object edit dialogs by typing into their controls and clicking OK or Cancel, then checks
// the records behind them. The weapon test is one chain on a single record: the name and ID left
// by one step are what later steps compare against, so the steps depend on their order. A small
// window stands in as ObjectWindow, and its procedure logs list messages here for the check after
// the first OK. The second test works through the reference panel inside the dialog and follows a
// placed reference from one cell to another. Answers to message boxes are queued before the click
// that raises them.
std::vector<UINT> objectWindowMessages;

// Logged messages still go on to DefWindowProcA, so the window is created, painted and destroyed
// in the default way.
LRESULT ObjectWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::RedrawObjectList || msg == EditorMessage::ResortObjectList)
        objectWindowMessages.push_back(msg);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A stand-in for the Object Window, which keeps its rows in step by the
// dialog's messages.
void OpenObjectWindow() {
    // A class name can be registered only once, so the flag outlives the call. It holds the result
    // of RegisterClassA, so a failed registration is tried again at the next opening.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc;
        wc.lpfnWndProc = &ObjectWindowProc;
        wc.lpszClassName = "SessionObjectWindow";
        registered = RegisterClassA(&wc) != 0;
    }
    ObjectWindow = CreateWindowExA(0, "SessionObjectWindow", "Object Window", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                   200, MainWindow, nullptr, nullptr, nullptr);
    ObjectWindowOpen = true;
    // Cleared last, so nothing logged by an earlier opening or during creation can satisfy the
    // later check.
    objectWindowMessages.clear();
}

void CloseObjectWindow() {
    ObjectWindowOpen = false;
    DestroyWindow(ObjectWindow);
    // DestroyWindow leaves the variable as it is; without this line the global would keep the
    // handle of a dead window.
    ObjectWindow = nullptr;
}

// Leaves the field after typing, so that a value taken only on loss of focus is taken too, and
// runs the pending events before the caller checks anything.
void TypeInto(HWND dialog, int id, const std::string& text) {
    HWND edit = GetDlgItem(dialog, id);
    ui::Focus(edit);
    ui::Type(edit, text);
    ui::LeaveControl(edit);
    ui::ProcessEvents();
}

// Passes no reference or placement, so the dialog edits the weapon record alone.
HWND OpenSword(VRK3Object* sword) {
    HWND dialog = OpenEditDialog(MainWindow, MakeTag("WEAP"), sword);
    ui::ProcessEvents(50);
    return dialog;
}

} // namespace

TEST(ObjectDialogSession, AWeaponIsEditedRenamedAndCopiedThroughItsDialog) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
        DataHandler* handler = DataHandler::Current();
        ASSERT_NE(handler, nullptr);
        // The cast gives null both for an unknown ID and for a record of another kind, so one
        // check covers both.
        auto* sword = dynamic_cast<VRK3ObjectWEAP*>(handler->FindObject("sample_sword"));
        ASSERT_NE(sword, nullptr);
        // The title must start without the mark, or the check for " *" after the first OK would
        // prove nothing.
        ASSERT_EQ(test::MainTitle().find(" *"), std::string::npos);
        OpenObjectWindow();

        // Name and damage, OK: the record holds them, the rows follow, the title is marked.
        HWND dialog = OpenSword(sword);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(ui::IsShown(dialog));
        TypeInto(dialog, DialogControl::Name, "Keen Sword");
        // The maximum first: each key typed keeps the pair in order.
        TypeInto(dialog, 1480, "12");
        // Field 1479 is the lower end: this 7 is read back as ChopMin, and the 12 typed in 1480 as
        // ChopMax.
        TypeInto(dialog, 1479, "7");
        ui::Click(GetDlgItem(dialog, IDOK));
        ui::ProcessEvents(50);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_STREQ(sword->GetName(), "Keen Sword");
        EXPECT_EQ(sword->GetData().damage[VRK3ObjectWEAP::ChopMin], 7);
        EXPECT_EQ(sword->GetData().damage[VRK3ObjectWEAP::ChopMax], 12);
        EXPECT_TRUE(sword->IsModified());
        // Asks only that something was logged; which of the two messages came, and how often, is
        // left open.
        EXPECT_NE(objectWindowMessages, std::vector<UINT>{});
        const std::string title = test::MainTitle();
        // Needs a title of at least two characters: with fewer, size() - 2 wraps round and substr
        // throws.
        EXPECT_EQ(title.substr(title.size() - 2), " *");

        // A new ID, No: the same record under the new ID.
        dialog = OpenSword(sword);
        TypeInto(dialog, DialogControl::ID, "keen_sword");
        {
            test::ModalAnswers answers;
            answers.Answer(IDNO);
            ui::Click(GetDlgItem(dialog, IDOK));
            ui::ProcessEvents(50);
        }
        EXPECT_STREQ(sword->GetID(), "keen_sword");
        // Both lookups are needed: the new ID finds the same pointer and the old one finds
        // nothing, so the record was renamed and not copied.
        EXPECT_EQ(handler->FindObject("keen_sword"), sword);
        EXPECT_EQ(handler->FindObject("sample_sword"), nullptr);

        // A new ID, Yes: a second record, the first as it was.
        dialog = OpenSword(sword);
        TypeInto(dialog, DialogControl::ID, "twin_sword");
        TypeInto(dialog, DialogControl::Name, "Twin Sword");
        {
            test::ModalAnswers answers;
            answers.Answer(IDYES);
            ui::Click(GetDlgItem(dialog, IDOK));
            ui::ProcessEvents(50);
        }
        VRK3Object* twin = handler->FindObject("twin_sword");
        ASSERT_NE(twin, nullptr);
        // A different pointer shows that a record was added. The sword's unchanged name below
        // shows that the text typed into its dialog went to the copy alone.
        EXPECT_NE(twin, sword);
        EXPECT_STREQ(twin->GetName(), "Twin Sword");
        EXPECT_STREQ(sword->GetName(), "Keen Sword");

        // An ID that a script or a race bears is refused; the dialog stays.
        auto* race = new VRK3Race();
        race->SetID("Highlander");
        // Appending the race directly makes its ID taken without a dialog. The script comes from
        // the loaded data, so the list of scripts must not be empty.
        handler->GetRecordList(DataHandler::Races)->Append(race);
        LinkListNode* script = handler->GetRecordList(DataHandler::Scripts)->Head();
        ASSERT_NE(script, nullptr);
        for (const std::string& taken :
             {std::string(script->As<VRK3Form>()->GetID()), std::string("Highlander")}) {
            dialog = OpenSword(sword);
            TypeInto(dialog, DialogControl::ID, taken);
            test::ModalAnswers answers;
            // Two boxes come in turn: No to the question about the new ID, then OK to the refusal.
            // That makes asked()[1] the error box.
            answers.Answer(IDNO).Answer(IDOK);
            ui::Click(GetDlgItem(dialog, IDOK));
            ui::ProcessEvents(50);
            // Must stop the test here, since the next line would read past the end of a shorter
            // list.
            ASSERT_EQ(answers.asked().size(), 2u) << taken;
            EXPECT_EQ(answers.asked()[1].caption, "Object ID Error") << taken;
            EXPECT_TRUE(IsWindow(dialog)) << taken;
            EXPECT_STREQ(sword->GetID(), "keen_sword");
            // The refused dialog is still open, so it is destroyed by hand before the next pass
            // opens a fresh one on the same sword.
            DestroyWindow(dialog);
        }

        // Cancel writes nothing.
        dialog = OpenSword(sword);
        TypeInto(dialog, DialogControl::Name, "Dull Sword");
        ui::Click(GetDlgItem(dialog, IDCANCEL));
        ui::ProcessEvents(50);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_STREQ(sword->GetName(), "Keen Sword");

        CloseObjectWindow();
        test::ModalAnswers atClose;
        atClose.Answer(IDNO); // "Save changes to plugin file?"
        test::CloseEditor();
    });
}

TEST(ObjectDialogSession, APlacedReferenceTypedAcrossACellBorderMovesToThatCell) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
        DataHandler* handler = DataHandler::Current();
        ASSERT_NE(handler, nullptr);
        auto* crossing = static_cast<VRK3Cell*>(handler->FindExteriorCell(0, 0));
        ASSERT_NE(crossing, nullptr);
        VRK3Reference* sign = crossing->FindReferenceByObjectID("sample_sign", true);
        ASSERT_NE(sign, nullptr);
        VRK3Object* base = sign->GetBase();
        HWND dialog = OpenEditDialog(MainWindow, base->GetTag(), base, sign, sign->GetPlacement());
        ui::ProcessEvents(50);
        ASSERT_NE(dialog, nullptr);
        // The fields are children of the panel, and GetDlgItem looks only at direct children, so
        // the typing below goes to the panel and not to the dialog.
        HWND panel = ObjectDialogStateOf(dialog)->referencePanel;
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(ui::IsShown(panel));
        TypeInto(panel, 1095, "-100");
        TypeInto(panel, 1096, "9000");
        // Read before OK is clicked: the move takes effect as the fields are typed and left, not
        // when the dialog closes.
        VRK3Cell* cell = sign->GetCell();
        ASSERT_NE(cell, nullptr);
        // An x of -100 belongs to column -1, since grid positions round down; cutting off the
        // fraction would give 0. A y of 9000 falls in row 1, so the sign goes from (0, 0) to (-1,
        // 1).
        EXPECT_EQ(cell->GetGridX(), -1);
        EXPECT_EQ(cell->GetGridY(), 1);
        // The old cell must let go of the sign, or it would be listed in two cells.
        EXPECT_EQ(crossing->FindReferenceByObjectID("sample_sign", true), nullptr);
        ui::Click(GetDlgItem(dialog, IDOK));
        ui::ProcessEvents(50);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_TRUE(sign->IsModified());
        EXPECT_FLOAT_EQ(sign->GetPosition().y, 9000.0f);
        test::ModalAnswers atClose;
        atClose.Answer(IDNO);
        test::CloseEditor();
    });
}
