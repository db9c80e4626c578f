// The Sounds dialog (the list of sounds and the chosen one's fields, New,
// dropped files, Delete, sorting) and Sound Pick.
#include "dialogs/SoundsDialog.h"

#include "dialogs/DialogHooks.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Sound.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/internal/WindowObject.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/ModalAnswers.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Control ids for GetDlgItem on the open dialog. A check that finds a wrong value everywhere at
// once is more likely to point to an id here than to the dialog's logic.
constexpr int ListId = 1232, IDEdit = 1028, FileButton = 1231, VolumeEdit = 1000, MinEdit = 1002,
              MaxEdit = 1003, NewButton = 1124;

// Answers a prompt with OK plus typed text. A message box needs no text, so the tests give it a
// bare IDOK instead.
platform::ModalAnswer Entered(const std::string& text) {
    platform::ModalAnswer answer;
    answer.result = IDOK;
    answer.text = text;
    return answer;
}

// What the selectRecords hook was last given. Besides the fixture's constructor, only the hook
// writes it, so an empty list after a drag means the hook was called again with no records.
std::vector<VRK3Form*> dragged;

// Holds the data and the open dialog for one test. Tests add their sounds first and then open the
// dialog into dialog_, which the destructor closes for them.
class SoundsDialog : public ::testing::Test {
protected:
    SoundsDialog() {
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
        DialogHooks hooks;
        hooks.selectRecords = [](const std::vector<VRK3Form*>& records) { dragged = records; };
        // The hooks are global to the process, so the earlier set is kept and put back by the
        // destructor.
        previousHooks_ = SetDialogHooks(hooks);
        dragged.clear();
    }
    ~SoundsDialog() override {
        // The window goes before the data is cleared, because its rows refer to the sounds.
        // IsWindow covers a dialog that has already closed itself.
        if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
        SetDialogHooks(previousHooks_);
        handler_->ClearData();
    }
    // Appends straight to the sound list, past AddNewObject, and hands back the same pointer so
    // that a test can watch the record change. Volume is one byte: the default 255 is full volume,
    // shown as 1.00.
    VRK3Sound* AddSound(const char* id, const char* file, std::uint8_t volume = 255) {
        auto* sound = new VRK3Sound();
        sound->SetSoundID(id);
        sound->SetFileName(file);
        sound->SetVolume(volume);
        handler_->GetRecordList(DataHandler::Sounds)->Append(sound);
        return sound;
    }
    // A static_cast keeps null as null, so an unknown ID comes back as null and can be tested for.
    VRK3Sound* Find(const char* id) const { return static_cast<VRK3Sound*>(handler_->GetSound(id)); }
    HWND List() const { return GetDlgItem(dialog_, ListId); }
    int Rows() const { return static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
    // Reads one cell as the list shows it, marks such as " *" included. The buffer starts zeroed,
    // so a cell that yields nothing reads as empty, and text beyond 127 characters would be cut.
    std::string Cell(int row, int column) const {
        char text[128] = {};
        LVITEMA item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(List(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < Rows(); ++row)
            texts.push_back(Cell(row, column));
        return texts;
    }
    void SelectRow(int row) const {
        LVITEMA none;
        none.stateMask = LVIS_SELECTED;
        // Row -1 addresses all rows at once. The mask names only the selected bit, so this drops
        // the old selection before the one row is chosen below.
        SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        LVITEMA item;
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        // Lets pending events run, so the fields have caught up with the new row before a test
        // reads them.
        ui::ProcessEvents();
    }
    // Sends the dialog the notification a list gives its parent when a header is clicked, so no
    // header position has to be worked out.
    void ClickColumn(int column) const {
        NMLISTVIEW click;
        click.hdr.hwndFrom = List();
        click.hdr.idFrom = ListId;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = column;
        SendMessageA(dialog_, WM_NOTIFY, ListId, reinterpret_cast<LPARAM>(&click));
    }
    // Plays a file drop as Qt delivers it: drag enter first, then the drop, both to the dialog's
    // own widget. The events only point to the mime data, so it has to live until both have been
    // sent.
    void Drop(const std::vector<std::string>& files) const {
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& file : files)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
        mime.setUrls(urls);
        QWidget* target = platform::ui::detail::WidgetOf(dialog_);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        ui::ProcessEvents();
    }
    std::string Shown(int id) const { return ui::ShownText(GetDlgItem(dialog_, id)); }

    // Members are destroyed in reverse order, so the handler is gone before the game folder.
    datafile_test::GameFolder game_;
    std::unique_ptr<DataHandler> handler_;
    DialogHooks previousHooks_;
    HWND dialog_ = nullptr;
};

TEST_F(SoundsDialog, ListsEverySoundAndShowsTheFirstInTheFields) {
    AddSound("wind", "Fx\\wind.wav", 51);
    AddSound("bell", "", 255);
    dialog_ = OpenSoundsDialog(nullptr);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_TRUE(ui::IsShown(dialog_));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"wind", "bell"}));
    // Volume is shown as a share of 255 with two decimals: 51 / 255 = 0.20 and 255 / 255 = 1.00.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"0.20", "1.00"}));
    EXPECT_EQ(Shown(IDEdit), "wind");
    EXPECT_EQ(Shown(FileButton), "Fx\\wind.wav");
    EXPECT_EQ(Shown(VolumeEdit), "0.20");
    SelectRow(1);
    // The bell has no file, so the button falls back to its placeholder text, while the volume
    // field stays usable.
    EXPECT_EQ(Shown(FileButton), "Sound Filename");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, VolumeEdit)));
}

TEST_F(SoundsDialog, WithoutSoundsTheFieldsAreDisabled) {
    dialog_ = OpenSoundsDialog(nullptr);
    for (int id : {VolumeEdit, MinEdit, MaxEdit, FileButton})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, id))) << id;
}

TEST_F(SoundsDialog, FieldEditsGoIntoTheChosenSound) {
    VRK3Sound* wind = AddSound("wind", "Fx\\wind.wav");
    dialog_ = OpenSoundsDialog(nullptr);
    ui::Focus(GetDlgItem(dialog_, VolumeEdit));
    ui::Type(GetDlgItem(dialog_, VolumeEdit), "0.5");
    // Checked with the focus still in the field, so an edit has to reach the sound without waiting
    // for the user to leave it.
    EXPECT_EQ(wind->GetVolume(), 127) << "0.5 x 255, cut to a whole number";
    // The stored 127 is 0.498 of 255, which rounds back to the 0.50 that was typed.
    EXPECT_EQ(Cell(0, 2), "0.50");
    // Editing a field also marks the sound as modified, which the ID column shows as a star.
    EXPECT_EQ(Cell(0, 0), "wind *");
    ui::Focus(GetDlgItem(dialog_, MinEdit));
    ui::Type(GetDlgItem(dialog_, MinEdit), "300");
    // A range is limited to 255, so 300 ends at the top; wrapping round a byte would have given
    // 44.
    EXPECT_EQ(wind->GetMinRange(), 255);
    ui::Focus(GetDlgItem(dialog_, MaxEdit));
    ui::Type(GetDlgItem(dialog_, MaxEdit), "40");
    EXPECT_EQ(wind->GetMaxRange(), 40);
}

// An ID has to be free among all objects, not just sounds, and case does not count: "ROCK"
// collides with the static "rock".
TEST_F(SoundsDialog, NewMakesASoundOfAFreeIDOnly) {
    auto* rock = new VRK3ObjectSTAT();
    rock->SetID("rock");
    ASSERT_TRUE(handler_->AddNewObject(rock));
    AddSound("wind", "Fx\\wind.wav");
    dialog_ = OpenSoundsDialog(nullptr);
    test::ModalAnswers answers;
    // Answers are used in order. The first click takes "ROCK" and then OK for the error box, and
    // the second takes "drip". A refused ID ends that attempt without asking again, hence three
    // questions in all.
    answers.Answer(Entered("ROCK")).Answer(IDOK).Answer(Entered("drip"));
    ui::Click(GetDlgItem(dialog_, NewButton));
    ui::Click(GetDlgItem(dialog_, NewButton));
    ASSERT_EQ(answers.asked().size(), 3u);
    EXPECT_EQ(answers.asked()[0].caption, "New Sound");
    EXPECT_EQ(answers.asked()[1].caption, "Object ID Error");
    EXPECT_EQ(answers.asked()[1].text, "Objects ID is not unique!\nPrevious object is type Static.");
    VRK3Sound* drip = Find("drip");
    ASSERT_NE(drip, nullptr);
    EXPECT_TRUE(drip->IsModified());
    EXPECT_EQ(Rows(), 2);
    // The new sound becomes the chosen one, so its ID is already in the field.
    EXPECT_EQ(Shown(IDEdit), "drip");
}

TEST_F(SoundsDialog, DroppedFilesBelowTheSoundFolderBecomeSoundsNamedAfterThem) {
    AddSound("hit", "old.wav");
    dialog_ = OpenSoundsDialog(nullptr);
    test::ModalAnswers answers;
    answers.Answer(IDOK); // the duplicate ID
    // The count is a running total shared by the process, so only its growth during the drop is
    // compared.
    const std::uint32_t warnings = WarningCount;
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    // Four files, four outcomes: "hit" is already taken and asks once, "zap" becomes a sound, the
    // music file lies outside the sound folder and is passed over, and the last, 28 letters plus
    // ".wav", gives a warning. That one also shows that the folder is matched without regard to
    // case.
    Drop({"/game/Data Files/Sound/Fx/magic/hit.wav", "/game/Data Files/Sound/Fx/magic/zap.wav",
          "/game/Data Files/Music/theme.mp3", "/game/data files/sound/" + std::string(28, 'l') + ".wav"});
    // Restored before the ASSERT lines, since a failing one leaves the test at once and would keep
    // the flag set for later tests.
    WarningsQuiet = quiet;
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Object ID Error");
    EXPECT_EQ(WarningCount - warnings, 1u) << "the name too long for the record";
    VRK3Sound* zap = Find("zap");
    ASSERT_NE(zap, nullptr);
    // The stored name is relative to the sound folder and uses backslashes, whatever the dropped
    // path used.
    EXPECT_STREQ(zap->GetFileName(), "Fx\\magic\\zap.wav");
    EXPECT_STREQ(Find("hit")->GetFileName(), "old.wav");
    // Only the old "hit" and the new "zap" remain, so neither the music file nor the long name
    // left a record behind.
    EXPECT_EQ(handler_->GetRecordList(DataHandler::Sounds)->Count(), 2u);
    EXPECT_EQ(Rows(), 2);
}

// Delete does not remove the row. Pressing it again takes the mark back, but the sound then counts
// as modified although its fields are as before.
TEST_F(SoundsDialog, DeleteFlipsTheMarkAndLeavesTheSoundModified) {
    VRK3Sound* wind = AddSound("wind", "Fx\\wind.wav");
    dialog_ = OpenSoundsDialog(nullptr);
    ui::Focus(List());
    ui::PressKey(List(), VK_DELETE);
    EXPECT_TRUE(wind->IsDeleted());
    EXPECT_EQ(Cell(0, 0), "DELETED - wind");
    ui::PressKey(List(), VK_DELETE);
    EXPECT_FALSE(wind->IsDeleted());
    EXPECT_TRUE(wind->IsModified());
    EXPECT_EQ(Cell(0, 0), "wind *");
}

TEST_F(SoundsDialog, AColumnClickSortsByItAndASecondClickReverses) {
    // The three columns each give a different order, so a sort by the wrong one cannot pass: a, b,
    // c by ID, c, a, b by file and by falling volume from 200 to 10.
    AddSound("b", "z.wav", 10);
    AddSound("c", "x.wav", 200);
    AddSound("a", "y.wav", 100);
    dialog_ = OpenSoundsDialog(nullptr);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "c", "a"})) << "opened in list order";
    ClickColumn(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
    ClickColumn(2);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "a", "b"})) << "louder first";
    ClickColumn(2);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "a", "c"}));
    // Moving to another column starts in its forward order, even though the volume sort was
    // reversed just before.
    ClickColumn(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"x.wav", "y.wav", "z.wav"}));
}

TEST_F(SoundsDialog, DraggedRowsAreHandedToTheSelection) {
    VRK3Sound* wind = AddSound("wind", "Fx\\wind.wav");
    dialog_ = OpenSoundsDialog(nullptr);
    NMLISTVIEW drag;
    drag.hdr.hwndFrom = List();
    drag.hdr.idFrom = ListId;
    drag.hdr.code = LVN_BEGINDRAG;
    drag.iItem = 0;
    // The list would send this once the mouse has moved far enough. Sending it directly starts the
    // drag without real mouse travel.
    SendMessageA(dialog_, WM_NOTIFY, ListId, reinterpret_cast<LPARAM>(&drag));
    EXPECT_EQ(dragged, std::vector<VRK3Form*>{wind});
    // The dialog captures the mouse for the drag so that it gets the button release even outside
    // its window.
    EXPECT_EQ(GetCapture(), dialog_);
    SendMessageA(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(2, 2)); // over no region's sound list
    // A release with no target has to call the hook with an empty list and give up the capture.
    EXPECT_TRUE(dragged.empty());
    EXPECT_NE(GetCapture(), dialog_);
}

// The size of the code picks the field (1 ID, 2 file, 3 volume) and its sign the direction. A
// negative code flips the result, even for a row compared with itself.
TEST(SoundListCompare, OrdersByIDFileOrVolumeAndNeverCallsTwoRowsEqual) {
    VRK3Sound a, b;
    a.SetSoundID("Alpha");
    a.SetFileName("z.wav");
    a.SetVolume(10);
    b.SetSoundID("beta");
    b.SetFileName("Y.wav");
    b.SetVolume(20);
    // The sort callback gets rows as LPARAM values holding sound pointers, so the lambda passes
    // them the same way.
    const auto compare = [](const VRK3Sound* x, const VRK3Sound* y, LPARAM code) {
        return SoundListCompare(reinterpret_cast<LPARAM>(x), reinterpret_cast<LPARAM>(y), code);
    };
    EXPECT_EQ(compare(&a, &b, 1), -1);
    EXPECT_EQ(compare(&a, &b, -1), 1);
    EXPECT_EQ(compare(&a, &b, 2), 1);
    EXPECT_EQ(compare(&a, &b, 3), 1) << "the louder first";
    EXPECT_EQ(compare(&a, &a, 1), 1);
    EXPECT_EQ(compare(&a, &a, -3), -1);
    // Codes that match no field still give 1, or -1 when negative, never 0.
    EXPECT_EQ(compare(&a, &b, 0), 1);
    EXPECT_EQ(compare(&a, &b, 7), 1);
    EXPECT_EQ(compare(&a, &b, -7), -1);
    // A null row is placed before any field is read, and the sign turns that round as well.
    EXPECT_EQ(compare(nullptr, &b, 1), -1) << "a null row first";
    EXPECT_EQ(compare(nullptr, &b, -1), 1);
}

// Reuses the sound list of the base fixture but leaves dialog_ null, because Sound Pick is modal
// and ends inside Run.
class SoundPick : public SoundsDialog {
protected:
    // Runs Sound Pick; the driver reads its entries and double-clicks `pick`.
    VRK3Sound* Run(VRK3Sound* preselect, const char* pick) {
        // RunSoundPick does not return until its dialog closes, so reading and clicking are done
        // from this callback. It captures locals by reference, which holds because Run takes the
        // driver out again before returning.
        auto previous = ui::SetDialogDriver([&](HWND pickDialog) {
            HWND list = GetDlgItem(pickDialog, 1018);
            entries_.clear();
            const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                char text[64] = {};
                // LB_GETTEXT is given no buffer size, so entries in these tests have to stay below
                // 64 characters.
                SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                entries_.push_back(text);
            }
            // Read before PickEntry below moves the selection, so it is the entry the dialog
            // opened with.
            selected_ = ui::ShownText(list);
            // Null means cancel. An empty string is different: it picks the entry with no text.
            if (!pick) {
                SendMessageA(pickDialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            ASSERT_TRUE(ui::PickEntry(list, pick));
            ui::DoubleClick(list);
        });
        VRK3Sound* picked = RunSoundPick(nullptr, preselect);
        ui::SetDialogDriver(previous);
        return picked;
    }
    std::vector<std::string> entries_;
    std::string selected_;
};

TEST_F(SoundPick, ListsTheSoundsWithTheirMarksAndGivesTheOneDoubleClicked) {
    VRK3Sound* wind = AddSound("wind", "");
    VRK3Sound* bell = AddSound("bell", "");
    bell->SetModified(true);
    AddSound("gong", "")->SetDeleted(true);
    EXPECT_EQ(Run(bell, "wind"), wind);
    EXPECT_EQ(entries_, (std::vector<std::string>{"wind", "bell *", "gong      DELETED"}));
    // The preselected sound is found by its record, although its entry carries a star after the
    // ID.
    EXPECT_EQ(selected_, "bell *");
    EXPECT_EQ(Run(nullptr, nullptr), nullptr) << "cancelled";
    EXPECT_EQ(selected_, "wind") << "without a sound the first is selected";
}

TEST_F(SoundPick, WithNoneAllowedTheEmptyEntryComesFirstAndGivesNoSound) {
    AddSound("wind", "");
    SoundPickAllowNone = true;
    EXPECT_EQ(Run(nullptr, ""), nullptr);
    // The flag is global and would otherwise add the empty entry to later tests. The check before
    // it is an EXPECT, so this line is reached even when that fails.
    SoundPickAllowNone = false;
    EXPECT_EQ(entries_, (std::vector<std::string>{"", "wind"}));
}

} // namespace
