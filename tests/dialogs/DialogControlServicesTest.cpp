/*
 * Puts object records and a real dialog side by side to check that FillDialog shows a record's
 * values and ReadDialog takes the user's edits back. The fixture registers the template, installs
 * the control services and lists three fake scripts; Open then creates the dialog, whose procedure
 * fills the script combo before handing over to the record. Tests inspect the controls, or act on
 * them as a user would and call ReadDialog themselves, since the procedure handles nothing after
 * opening. The services are process-wide, so each test ends by putting default ones in their
 * place.
 */
#include "dialogs/DialogControlServices.h"

#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectSTAT.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;
namespace Control = ::DialogControl;

namespace {

// An object dialog with the ids every object template shares, and a label
// and the template's own buttons that the record does not fill.
constexpr const char* kScript = R"(
ServicesTestObject DIALOG 0, 0, 220, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE
CAPTION "Activator"
BEGIN
    LTEXT           "ID:", IDC_STATIC, 7, 9, 30, 8
    EDITTEXT        1028, 40, 7, 100, 12, ES_AUTOHSCROLL
    LTEXT           "Name:", IDC_STATIC, 7, 24, 30, 8
    EDITTEXT        1060, 40, 22, 100, 12, ES_AUTOHSCROLL
    LTEXT           "Script:", IDC_STATIC, 7, 39, 30, 8
    COMBOBOX        1226, 40, 37, 100, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
    PUSHBUTTON      "...", 1062, 145, 37, 15, 12
    PUSHBUTTON      "Add Art File", 1043, 40, 54, 100, 14
    PUSHBUTTON      "Animation", 1206, 145, 54, 60, 14
    AUTOCHECKBOX    "References Persist", 1683, 7, 74, 90, 10
    AUTOCHECKBOX    "Blocked", 1684, 110, 74, 60, 10
    DEFPUSHBUTTON   "OK", IDOK, 100, 100, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 160, 100, 50, 14
END
)";

// Stands in for a script record with only the SCPT tag and an id. GetID hands out a pointer into
// id_, so it is good only while the object lives.
class FakeScript : public VRK3Form {
public:
    explicit FakeScript(const char* id) : id_(id) { SetTag(MakeTag("SCPT")); }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

// Fills the script combo as the object dialog does (an empty entry for "no
// script", then every script), then lets the record fill the rest.
INT_PTR ObjectDlgProc(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
    // Other messages get default handling, so a click on a control changes the control but never
    // reaches the record by itself.
    if (msg != WM_INITDIALOG) return FALSE;
    // CBS_SORT in the template reorders these to "", DoorScript, DoorScriptOld, LeverScript. The
    // empty entry therefore has index 0, and DoorScript is met before DoorScriptOld in a search
    // from the top.
    for (const char* id : {"", "LeverScript", "DoorScript", "DoorScriptOld"})
        SendDlgItemMessageA(dialog, Control::Script, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id));
    // The cast has to name VRK3Object, the type whose address Open passed on, and not the concrete
    // record type. The combo must be full by now, because the script is shown by selecting one of
    // its entries.
    reinterpret_cast<VRK3Object*>(lParam)->FillDialog(dialog);
    return TRUE;
}

class DialogControlServicesTest : public ::testing::Test {
protected:
    // The template has to be registered before Open, which looks it up by name.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::ui::AddResourceScript(kScript, &error)) << error;
        InstallDialogControlServices();
        for (const char* id : {"DoorScript", "DoorScriptOld", "LeverScript"}) {
            auto* script = new FakeScript(id);
            // The same pointer goes into the handler's list and into scripts_, so a test can
            // compare the script a record reads back by address.
            handler_.GetRecordList(DataHandler::Scripts)->Append(script);
            scripts_.push_back(script);
        }
    }
    void TearDown() override {
        // Null when a test never opened a dialog or has already destroyed it itself.
        if (dialog_) DestroyWindow(dialog_);
        SetDialogControlServices(DialogControlServices());
    }
    // WM_INITDIALOG is handled during creation, so the record has filled the controls when
    // CreateDialogParamA returns. dialog_ is simply overwritten: a test that opens a second dialog
    // must destroy the first one before.
    HWND Open(VRK3Object& record) {
        dialog_ = CreateDialogParamA(nullptr, "ServicesTestObject", nullptr, &ObjectDlgProc,
                                     reinterpret_cast<LPARAM>(&record));
        ui::ProcessEvents();
        return dialog_;
    }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }

    DataHandler handler_;
    // In the order of SetUp: 0 is DoorScript, 1 is DoorScriptOld, 2 is LeverScript.
    std::vector<VRK3Form*> scripts_;
    HWND dialog_ = nullptr;
};

// Every control of the dialog with whether it is enabled, by id (labels by text).
std::vector<std::pair<std::string, bool>> EnabledStates(HWND dialog) {
    std::vector<std::pair<std::string, bool>> states;
    // The callback is a plain function pointer and cannot capture, so the result vector travels
    // through the LPARAM.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) -> BOOL {
            char text[64] = {};
            GetWindowTextA(child, text, sizeof text);
            const int id = GetDlgCtrlID(child);
            // The id comes first, as in "1684 Blocked", so that a caller can get it back with
            // std::stoi and still print a readable name.
            reinterpret_cast<std::vector<std::pair<std::string, bool>>*>(out)->emplace_back(
                std::to_string(id) + " " + text, IsWindowEnabled(child) != FALSE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&states));
    return states;
}

TEST_F(DialogControlServicesTest, AnActivatorsDialogShowsItsIdNameModelAndScript) {
    VRK3ObjectACTI lever;
    lever.SetID("Lever01");
    lever.SetName("Old Lever");
    lever.SetModel("m\\lever.nif");
    lever.SetScriptRecord(scripts_[1]); // "DoorScriptOld": the first entry beginning with "DoorScript" is not it
    lever.SetPersistent(true);
    ASSERT_NE(Open(lever), nullptr);
    EXPECT_EQ(ui::ShownText(Item(Control::ID)), "Lever01");
    EXPECT_EQ(ui::ShownText(Item(Control::Name)), "Old Lever");
    EXPECT_EQ(ui::ShownText(Item(Control::ArtFile)), "m\\lever.nif");
    EXPECT_EQ(ui::ShownText(Item(Control::Script)), "DoorScriptOld");
    EXPECT_EQ(IsDlgButtonChecked(dialog_, Control::Persistent), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, Control::Blocked), BST_UNCHECKED);
    // The counterpart of the blocked case below: a record that is not blocked leaves the whole
    // dialog usable.
    for (const auto& [control, enabled] : EnabledStates(dialog_)) EXPECT_TRUE(enabled) << control;
}

// "Door" is in the handler's list but not among the combo's fixed entries. Both DoorScript and
// DoorScriptOld begin with it, and the one sorted first is shown.
TEST_F(DialogControlServicesTest, AScriptIsSelectedByTheFirstEntryBeginningWithItsId) {
    auto* shortId = new FakeScript("Door");
    handler_.GetRecordList(DataHandler::Scripts)->Append(shortId);
    VRK3ObjectACTI door;
    door.SetID("door");
    door.SetScriptRecord(shortId);
    ASSERT_NE(Open(door), nullptr);
    EXPECT_EQ(ui::ShownText(Item(Control::Script)), "DoorScript");
}

TEST_F(DialogControlServicesTest, AnActivatorWithoutScriptShowsTheEmptyEntry) {
    VRK3ObjectACTI plain;
    plain.SetID("plain");
    ASSERT_NE(Open(plain), nullptr);
    // The entry must really be selected: with no selection CB_GETCURSEL would give -1, while the
    // shown text could be empty just the same.
    EXPECT_EQ(SendDlgItemMessageA(dialog_, Control::Script, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ui::ShownText(Item(Control::Script)), "");
}

TEST_F(DialogControlServicesTest, WhatTheUserEditsIsReadBackIntoTheActivator) {
    VRK3ObjectACTI lever;
    lever.SetID("Lever01");
    lever.SetName("Old Lever");
    lever.SetScriptRecord(scripts_[2]);
    ASSERT_NE(Open(lever), nullptr);
    // Typing into the freshly focused field replaces the old name, as the expected result holds
    // nothing of "Old Lever".
    ui::Focus(Item(Control::Name));
    ui::Type(Item(Control::Name), "Rusty Lever");
    ui::LeaveControl(Item(Control::Name));
    ASSERT_TRUE(ui::PickEntry(Item(Control::Script), "DoorScript"));
    ui::Click(Item(Control::Blocked));
    lever.ReadDialog(dialog_);
    EXPECT_STREQ(lever.GetID(), "Lever01");
    EXPECT_STREQ(lever.GetName(), "Rusty Lever");
    // The combo only yields the text "DoorScript"; the record comes back as the very object that
    // SetUp put into the handler's list.
    EXPECT_EQ(lever.GetScriptRecord(), scripts_[0]);
    EXPECT_STREQ(lever.GetScriptID(), "DoorScript");
    EXPECT_TRUE(lever.IsBlocked());
    EXPECT_FALSE(lever.IsPersistent());
    EXPECT_TRUE(lever.IsModified());
}

TEST_F(DialogControlServicesTest, ReadingTakesAtMostThirtyOneCharactersOfAText) {
    VRK3ObjectACTI lever;
    lever.SetID("Lever01");
    ASSERT_NE(Open(lever), nullptr);
    const std::string longName(40, 'n');
    // Sets the text directly, without typing. Of the 40 characters the record keeps the first 31.
    SetDlgItemTextA(dialog_, Control::Name, longName.c_str());
    ASSERT_TRUE(ui::PickEntry(Item(Control::Script), ""));
    lever.ReadDialog(dialog_);
    EXPECT_EQ(std::string(lever.GetName()), std::string(31, 'n'));
    // The empty entry is read as no script, not as a script with an empty id.
    EXPECT_EQ(lever.GetScriptRecord(), nullptr);
}

TEST_F(DialogControlServicesTest, ABlockedRecordsDialogLeavesOnlyBlockedOkAndCancelEnabled) {
    VRK3ObjectACTI lever;
    lever.SetID("Lever01");
    lever.SetBlocked(true);
    VRK3ObjectSTAT rock;
    rock.SetID("Rock01");
    rock.SetBlocked(true);
    // The casts give both elements one type, which the braced list needs for its deduction.
    for (VRK3Object* record : {static_cast<VRK3Object*>(&lever), static_cast<VRK3Object*>(&rock)}) {
        ASSERT_NE(Open(*record), nullptr);
        EXPECT_EQ(IsDlgButtonChecked(dialog_, Control::Blocked), BST_CHECKED);
        int enabledCount = 0;
        for (const auto& [control, enabled] : EnabledStates(dialog_)) {
            const int id = std::stoi(control);
            const bool wanted = id == Control::Blocked || id == Control::OK || id == Control::Cancel;
            EXPECT_EQ(enabled, wanted) << record->GetID() << ": " << control;
            enabledCount += enabled;
        }
        // The loop above only judges controls that exist. The count also catches a template that
        // lacks Blocked, OK or Cancel.
        EXPECT_EQ(enabledCount, 3);
        // Unticking is all the user can do; the record then is no longer blocked.
        ui::Click(Item(Control::Blocked));
        record->ReadDialog(dialog_);
        EXPECT_FALSE(record->IsBlocked()) << record->GetID();
        // The next round opens its own dialog in dialog_, and the null keeps TearDown from
        // destroying the last one twice.
        DestroyWindow(dialog_);
        dialog_ = nullptr;
    }
}

TEST_F(DialogControlServicesTest, TickingPersistentOnAMasterObjectAsksWhetherToAlterItsReferences) {
    VRK3ObjectACTI lever;
    lever.SetID("MasterLever");
    lever.SetFromMaster(true);
    ASSERT_NE(Open(lever), nullptr);
    ui::Click(Item(Control::Persistent));
    // The question comes from ReadDialog and not from the click, so the answer only has to be
    // ready at this point.
    test::ModalAnswers answers;
    answers.Answer(IDNO);
    lever.ReadDialog(dialog_);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Alter References?");
    EXPECT_NE(answers.asked()[0].text.find("'MasterLever'"), std::string::npos);
    // No declines only the change to the references; the record itself still takes over the tick.
    EXPECT_TRUE(lever.IsPersistent());
}

} // namespace
