// The open and save pickers and the colour chooser go through the modal hook.
#include "platform/MessageBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/WinUser.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace win;

namespace {

// Label and pattern each end in a NUL and an extra NUL ends the list. The literal adds its own
// terminator, so the array closes with three NULs in a row.
const char kFilter[] = "NetImmerse Models (*.NIF)\0*.NIF\0\0";

// Fills in the request the tests share. The structure keeps only a pointer to the buffer, so the
// caller's array must outlive every call made with it, and size counts the terminator.
OPENFILENAMEA Picker(char* buffer, DWORD size) {
    OPENFILENAMEA ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = size;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrInitialDir = "Data Files\\Meshes\\";
    ofn.lpstrTitle = "Select NetImmerse Model";
    ofn.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
    return ofn;
}


} // namespace

TEST(CommonDialogs, TheOpenFileDialogReturnsAPathThroughTheHook) {
    test::ModalAnswers answers;
    // Answers are queued before the call, because the dialog function does not return until it has
    // one.
    answers.Answer(test::ChosenPath("E:\\Game\\Data Files\\Meshes\\x\\door.nif"));
    char file[260] = {};
    char title[64] = {};
    OPENFILENAMEA ofn = Picker(file, sizeof file);
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(file, "E:\\Game\\Data Files\\Meshes\\x\\door.nif");
    EXPECT_STREQ(title, "door.nif");
    // Both offsets are indexes into the full path: here the file name starts at 28 and the
    // extension, without its dot, at 33.
    EXPECT_STREQ(file + ofn.nFileOffset, "door.nif");
    EXPECT_STREQ(file + ofn.nFileExtension, "nif");
    ASSERT_EQ(answers.asked().size(), 1u);
    const platform::ModalRequest& asked = answers.asked()[0];
    EXPECT_EQ(asked.kind, platform::ModalRequest::Kind::OpenFile);
    EXPECT_EQ(asked.caption, "Select NetImmerse Model");
    EXPECT_EQ(asked.path, "Data Files\\Meshes\\");
    // Subtracting 2 drops two of the three closing NULs, so the request is expected to carry the
    // list with the one NUL that ends the last pattern.
    EXPECT_EQ(asked.filter, std::string(kFilter, sizeof kFilter - 2));
    EXPECT_EQ(asked.type & OFN_FILEMUSTEXIST, OFN_FILEMUSTEXIST);
}

TEST(CommonDialogs, CancelLeavesTheBufferAndReportsNoError) {
    test::ModalAnswers answers;
    answers.Answer(IDCANCEL);
    char file[260] = "keep";
    OPENFILENAMEA ofn = Picker(file, sizeof file);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "keep");
    // Cancel and failure both return FALSE; only an extended error of zero tells a caller that the
    // user simply backed out.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(answers.asked()[0].kind, platform::ModalRequest::Kind::SaveFile);
}

TEST(CommonDialogs, TheSaveDialogAddsTheDefaultExtensionOrReportsADifferentOne) {
    test::ModalAnswers answers;
    // The answers are used up in order, one for each save call below.
    answers.Answer(test::ChosenPath("Data Files\\new")).Answer(test::ChosenPath("Data Files\\new.txt"));
    char file[260] = {};
    OPENFILENAMEA ofn = Picker(file, sizeof file);
    ofn.lpstrDefExt = "qvp";
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "Data Files\\new.qvp");
    EXPECT_FALSE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
    // The buffer also carries the suggested name into the dialog, so the first result is wiped
    // before the second call.
    file[0] = '\0';
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "Data Files\\new.txt");
    // The chosen txt is kept as it is and differs from the default qvp, which sets the flag; the
    // first call only had qvp added and left it clear.
    EXPECT_TRUE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
    EXPECT_EQ(answers.asked()[0].defaultExtension, "qvp");
}

TEST(CommonDialogs, APathLongerThanTheBufferIsRefusedNotCut) {
    test::ModalAnswers answers;
    answers.Answer(test::ChosenPath("C:\\a\\very\\long\\path\\to\\a\\model.nif"));
    char file[12] = {};
    OPENFILENAMEA ofn = Picker(file, sizeof file);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // On this failure the first two bytes of the buffer hold the size needed and no path. The path
    // has 34 characters, so with its terminator the answer is 35. The bytes are copied out because
    // a char array need not be aligned for a WORD.
    WORD needed = 0;
    std::memcpy(&needed, file, sizeof needed);
    EXPECT_EQ(needed, 35);
}

TEST(CommonDialogs, TheColourChooserStartsOnTheGivenColour) {
    test::ModalAnswers answers;
    platform::ModalAnswer picked;
    picked.result = IDOK;
    picked.color = RGB(10, 20, 30);
    answers.Answer(picked).Answer(IDCANCEL);
    COLORREF custom[16] = {};
    CHOOSECOLORA cc;
    cc.rgbResult = RGB(255, 128, 0);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    EXPECT_EQ(answers.asked()[0].kind, platform::ModalRequest::Kind::ChooseColor);
    EXPECT_EQ(answers.asked()[0].color, RGB(255, 128, 0));
    // The second queued answer is a cancel, which must leave the colour picked by the first call
    // in place.
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
}

namespace {

// The hook is a plain function pointer and cannot capture anything, so the test passes it the list
// through this pointer. It must be set before the dialog opens and is cleared once the dialog has
// closed.
std::vector<std::string>* hookPaths = nullptr;
int hookInits = 0;

// Counts its start message and records the full path at each selection change. The window it is
// given is a child of the real dialog, so the path is asked of the parent.
UINT_PTR ModelHook(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG)
        ++hookInits;
    // The message is tested first because lParam points to an OFNOTIFYA only for a notification.
    if (msg == WM_NOTIFY && reinterpret_cast<OFNOTIFYA*>(lParam)->hdr.code == CDN_SELCHANGE) {
        char path[260] = {};
        SendMessageA(GetParent(dialog), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
        if (path[0])
            hookPaths->push_back(path);
    }
    return 0;
}

} // namespace

TEST(CommonDialogs, TheQtDialogShowsWithoutATestHandlerAndTellsTheHookOfEachSelection) {
    test::TempDir dir;
    std::string model = dir.Write("Data Files/Meshes/door.nif", "NIF");
    std::vector<std::string> seen;
    hookPaths = &seen;
    hookInits = 0;
    // Without a handler the request is not answered by the test support and a real Qt dialog
    // opens.
    platform::ModalHandler saved = platform::SetModalHandler(nullptr);
    QStringList filters;
    // The call below blocks in the dialog's own event loop. A zero timer set beforehand fires
    // inside that loop and plays the user, finding the dialog among the visible top-level windows.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                filters = dialog->nameFilters();
                emit dialog->currentChanged(QString::fromStdString(model)); // the user moves onto the file
                dialog->selectFile(QString::fromStdString(model));
                // Accept is protected in QFileDialog, so it is invoked by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
    });
    char file[260] = {};
    OPENFILENAMEA ofn = Picker(file, sizeof file);
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = &ModelHook;
    std::string folder = dir.Path("Data Files/Meshes");
    ofn.lpstrInitialDir = folder.c_str();
    BOOL chosen = GetOpenFileNameA(&ofn);
    // Handler and pointer are put back before the first ASSERT, since a failing ASSERT leaves the
    // test at once and would skip the restoring.
    platform::SetModalHandler(saved);
    hookPaths = nullptr;
    ASSERT_TRUE(chosen);
    std::string expected = model;
    for (char& c : expected)
        if (c == '/')
            c = '\\';
    EXPECT_STREQ(file, expected.c_str());
    EXPECT_EQ(hookInits, 1);
    // The file is both announced as current and then selected, yet the hook must report it just
    // once.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], expected);
    // Data files match their pattern in any letter case, as the file layer finds them.
    ASSERT_EQ(filters.size(), 1);
    // The original label and pattern stay visible, and a second pattern with a bracket pair for
    // each letter does the matching, so door.nif is found by *.NIF.
    EXPECT_EQ(filters[0], "NetImmerse Models (*.NIF) (*.[Nn][Ii][Ff])");
}

TEST(CommonDialogs, TheQtSaveDialogAsksBeforeOverwritingOnlyWhenTold) {
    platform::ModalHandler saved = platform::SetModalHandler(nullptr);
    std::vector<bool> confirms;
    auto answer = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                // The Qt option is a negative one, so it is inverted: true means the dialog would
                // ask before overwriting.
                confirms.push_back(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
                EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                QMetaObject::invokeMethod(dialog, "reject");
            }
    };
    // The first pass lacks the overwrite prompt flag and the second has it, which gives the false
    // and true expected at the end. Each pass needs a timer of its own, as a single shot fires
    // once.
    for (DWORD flags : {DWORD{OFN_EXPLORER | OFN_HIDEREADONLY}, DWORD{OFN_EXPLORER | OFN_OVERWRITEPROMPT}}) {
        QTimer::singleShot(0, answer);
        char file[260] = {};
        OPENFILENAMEA ofn = Picker(file, sizeof file);
        ofn.Flags = flags;
        EXPECT_FALSE(GetSaveFileNameA(&ofn));
    }
    platform::SetModalHandler(saved);
    EXPECT_EQ(confirms, (std::vector<bool>{false, true}));
}
