// The Landscape Edit Settings and Land Texture dialogs over textures of the
// test's own: the brush fields and check boxes, the texture list with its
// selection, deletion and drops, and the Land Texture dialog's refusals.
#include "shell/LandscapeDialogs.h"

#include "platform/ui/DragDrop.h"
#include "platform/ui/ListView.h"
#include "records/EditorSettingValues.h"
#include "records/LinkList.h"
#include "shell/UseReportDialog.h"
#include "tests/shell/ObjectWindowFixture.h"
#include "tests/support/ModalAnswers.h"
#include "world/LandTexture.h"
#include "world/LandTextureEdits.h"

namespace object_window_test {
namespace {

// Sends the landscape dialogs the messages that a user's input would produce, then reads back
// their controls, the global brush settings and the texture records. The fixture adds two textures
// before it opens the settings dialog, so the list starts with those two and the empty row. Rows
// are looked up by the texture pointer stored in them, which keeps the tests independent of the
// sort order. The selected texture is a global, so it is kept at set-up and put back at tear-down.
class LandscapeDialogsTest : public ObjectWindowTest {
protected:
    void SetUp() override {
        ObjectWindowTest::SetUp();
        WNDCLASSA land;
        // Copies the standard dialog class and changes nothing but its name, so windows of
        // "LandClass" behave as plain dialogs. The result of the registration is ignored, so a
        // name that is already registered does no harm.
        if (GetClassInfoA(nullptr, WC_DIALOG, &land)) {
            land.lpszClassName = "LandClass";
            RegisterClassA(&land);
        }
        SetEditorSettingDefaults();
        keptSelection_ = SelectedLandTexture;
        grass_ = AddNewLandTexture("grass", "grass.dds");
        rock_ = AddNewLandTexture("rock", "rock.dds");
        // Adding a texture may leave it marked as modified. With the marks cleared here, a "*" in
        // a row's text later comes from what the test itself did.
        grass_->SetModified(false);
        rock_->SetModified(false);
        dialog_ = OpenLandscapeEditSettings(MainWindow);
        ASSERT_NE(dialog_, nullptr);
        list_ = GetDlgItem(dialog_, 1492);
    }
    void TearDown() override {
        // The dialog goes first, while the fixture's base is still set up. The selection is
        // restored after it, once the dialog can no longer change it.
        CloseLandscapeEditSettings();
        SelectedLandTexture = keptSelection_;
        ObjectWindowTest::TearDown();
    }
    static std::string TextOf(HWND dialog, int id) {
        char text[128] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    void Click(int id) {
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
    }
    // CheckDlgButton changes the box without notifying the dialog, so the click is sent
    // separately. The box is set first because an automatic check box has already changed when its
    // BN_CLICKED arrives.
    void Toggle(int id, bool on) {
        CheckDlgButton(dialog_, id, on ? BST_CHECKED : BST_UNCHECKED);
        Click(id);
    }
    int Rows() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }
    // Each row carries its texture's pointer as item data; the "- NONE -" row carries null.
    LandTexture* RowTexture(int row) const {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return reinterpret_cast<LandTexture*>(item.lParam);
    }
    // Gives -1 when no row holds the texture. Check for that before passing the result to
    // SelectRow, where -1 would address all rows at once.
    int RowOf(LandTexture* texture) const {
        for (int row = 0; row < Rows(); ++row)
            if (RowTexture(row) == texture) return row;
        return -1;
    }
    void SelectRow(int row) {
        LVITEMA item;
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = 0;
        // Item -1 means every row. Clearing them all first leaves exactly one selected row,
        // whatever was selected before; stateMask limits both messages to the selection and focus
        // bits.
        SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        ui::ProcessEvents(20);
    }
    // The row travels in wParam and the column in iSubItem. Text beyond 127 characters is cut off
    // to leave room for the terminator.
    std::string RowText(int row, int column) const {
        char text[128] = {};
        LVITEMA item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list_, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }

    LandTexture* keptSelection_ = nullptr;
    LandTexture* grass_ = nullptr;
    LandTexture* rock_ = nullptr;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(LandscapeDialogsTest, TheBrushFieldsKeepTheirRangesAndTheModesExcludeOneAnother) {
    EXPECT_TRUE(LandscapeSettingsOpen);
    EXPECT_EQ(LandscapeSettingsWindow, dialog_);
    // 40 is above the largest radius, so 30 is stored. The 0 typed into the falloff field below is
    // raised to 1 in the same way.
    SetDlgItemTextA(dialog_, 1000, "40");
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(1000, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, 1000)));
    EXPECT_EQ(LandscapeBrushRadius, 30);
    SetDlgItemTextA(dialog_, 1002, "0");
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(1002, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, 1002)));
    EXPECT_EQ(LandscapeBrushFalloff, 1);

    Toggle(1006, true);
    // The mask leaves out the other landscape flags, so their defaults don't affect the
    // comparison.
    EXPECT_EQ(LandscapeFlags & (LandscapeFlag::Flatten | LandscapeFlag::Soften), LandscapeFlag::Flatten);
    Toggle(1009, true);
    EXPECT_EQ(LandscapeFlags & (LandscapeFlag::Flatten | LandscapeFlag::Soften), LandscapeFlag::Soften);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 1006), 0u);
    // Flatten is switched on again so that Edit Colors has a mode to clear; otherwise the
    // unchecked box below would prove nothing.
    Toggle(1006, true);
    Toggle(1008, true);
    EXPECT_EQ(LandscapeFlags & (LandscapeFlag::Flatten | LandscapeFlag::Soften | LandscapeFlag::EditColors),
              LandscapeFlag::EditColors);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 1006), 0u) << "Edit Colors unchecks Flatten";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, 1006))) << "and disables it";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, 1009)));
    Toggle(1008, false);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, 1006)));

    // A colour field out of range is written back at its limit.
    SetDlgItemTextA(dialog_, 1213, "300");
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(1213, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, 1213)));
    EXPECT_EQ(TextOf(dialog_, 1213), "255");
    // Red sits in bits 16 to 23. The shift gives exactly 0xFF only if nothing is set above them
    // either, as in 0x00FF0000 >> 16.
    EXPECT_EQ(LandscapePaintColorA >> 16, 0xFFu) << "red of the left colour";
}

TEST_F(LandscapeDialogsTest, TheListShowsEveryTextureAndNoneAndItsSelectionIsTheBrushTexture) {
    // The fixture's grass and rock plus the "- NONE -" row.
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(RowTexture(0), nullptr) << "the empty row sorts first";
    EXPECT_EQ(RowText(0, 0), "- NONE -");
    EXPECT_EQ(SelectedLandTexture, nullptr);
    EXPECT_EQ(TextOf(dialog_, 1493), "NONE");
    SelectRow(RowOf(rock_));
    EXPECT_EQ(SelectedLandTexture, rock_);
    EXPECT_EQ(TextOf(dialog_, 1493), "rock");

    // F1 on a texture's row: its Use Report.
    RegisterUseReport();
    // With no report open beforehand, the window found after the key press must have been opened
    // by it.
    ASSERT_EQ(FindWindowA(nullptr, "Use Report:"), nullptr);
    NMLVKEYDOWN key;
    key.hdr.hwndFrom = list_;
    key.hdr.idFrom = 1492;
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = 0x70;
    SendMessageA(dialog_, WM_NOTIFY, 1492, reinterpret_cast<LPARAM>(&key));
    HWND report = FindWindowA(nullptr, "Use Report:");
    EXPECT_NE(report, nullptr);
    // EXPECT_NE doesn't stop the test, so the handle is checked again before it is used.
    if (report) DestroyWindow(report);

    // Delete twice: deleted, then back.
    SendMessageA(dialog_, WM_COMMAND, 40184, 0);
    EXPECT_TRUE(rock_->IsDeleted());
    EXPECT_EQ(RowText(RowOf(rock_), 0), "rock * D");
    // The row is looked up and selected again, so the second command doesn't rely on the selection
    // or the row's place surviving the first.
    SelectRow(RowOf(rock_));
    SendMessageA(dialog_, WM_COMMAND, 40184, 0);
    EXPECT_FALSE(rock_->IsDeleted());
    // Taking the deletion back is itself a change, so the "*" stays while the "D" goes.
    EXPECT_EQ(RowText(RowOf(rock_), 0), "rock *");

    // A dropped texture file joins the list; a second drop of it does nothing.
    for (int drop = 0; drop < 2; ++drop) {
        SendMessageA(dialog_, WM_DROPFILES,
                     reinterpret_cast<WPARAM>(
                         platform::ui::MakeFileDrop({"/game/Data Files/Textures/tx/sand.dds"}, POINT{5, 5})),
                     0);
        EXPECT_EQ(Rows(), 4) << drop;
    }
    // The new texture takes its ID from the bare file name. Its stored path is relative to the
    // Textures folder and uses backslashes: "/game/Data Files/Textures/tx/sand.dds" becomes
    // "tx\sand.dds".
    LandTexture* sand = FindLandTextureByID("sand.dds");
    ASSERT_NE(sand, nullptr);
    EXPECT_STREQ(sand->GetFileName(), "tx\\sand.dds");
}

TEST_F(LandscapeDialogsTest, TheLandTextureDialogRefusesNoIDATakenIDAndNoFileAndMakesANewTexture) {
    test::ModalAnswers answers;
    // One answer for each of the three refusals below. They must be queued before the first OK is
    // sent, because each message box is answered from this queue.
    answers.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    // No texture is passed, so the dialog makes a new one when it is accepted.
    HWND edit = OpenLandTextureDialog(dialog_, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TextOf(edit, 1043), "Select Texture File");
    SendMessageA(edit, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(edit)) << "no ID";
    // The existing ID is "grass": IDs are compared without regard to case, and the refusal quotes
    // the text as it was typed.
    SetDlgItemTextA(edit, 1028, "GRASS");
    SendMessageA(edit, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(edit)) << "the ID is taken";
    SetDlgItemTextA(edit, 1028, "moss");
    SendMessageA(edit, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(edit)) << "no file";
    // Hands the dialog a texture file by message, as a path relative to the Textures folder. It
    // fills the file field, and would touch the ID only if that were empty.
    SendMessageA(edit, kLandTextureFileMessage, 0, reinterpret_cast<LPARAM>("tx\\moss.dds"));
    EXPECT_EQ(TextOf(edit, 1043), "tx\\moss.dds");
    EXPECT_EQ(TextOf(edit, 1028), "moss") << "a filled ID stays";
    SendMessageA(edit, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(edit));
    LandTexture* moss = FindLandTextureByID("moss");
    ASSERT_NE(moss, nullptr);
    EXPECT_STREQ(moss->GetFileName(), "tx\\moss.dds");
    EXPECT_TRUE(moss->IsModified());
    EXPECT_EQ(Rows(), 4) << "the settings list is refilled";
    // Exactly three questions also means that the fourth OK, which succeeded, asked nothing. The
    // check must stop the test on failure, since the entries are indexed next.
    ASSERT_EQ(answers.asked().size(), 3u);
    EXPECT_EQ(answers.asked()[0].text, "All Objects must have an ID!");
    EXPECT_EQ(answers.asked()[0].caption, "No ID!");
    EXPECT_EQ(answers.asked()[1].text, "A land texture with the name 'GRASS' already exists.");
    EXPECT_EQ(answers.asked()[2].text, "You must choose a valid texture file.");
}

} // namespace
} // namespace object_window_test
