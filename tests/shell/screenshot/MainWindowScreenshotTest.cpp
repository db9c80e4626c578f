// The editor as the user sees it on a real X server: the main window over the
// sample folder with its menu bar, toolbar and status bar in place, and the
// Data Files dialog driven to load the sample plug-in.
#include "dialogs/AboutDialog.h"
#include "dialogs/EnterStringDialog.h"
#include "platform/ModalHook.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/internal/WindowObject.h"
#include "records/BrowserWindows.h"
#include "records/EnterString.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "shell/DataFilesDialog.h"
#include "shell/MainBars.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"

#include <QImage>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// A RECT's right and bottom lie just outside the window, while QRect takes its corners as inside,
// hence the - 1. A window from 0 to 100 becomes 0 to 99, with a width of 100.
QRect ScreenRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Counts the distinct pixel values in the area, as a measure of whether anything is drawn there: a
// plain surface gives 1. The area is clipped to the image first, since pixel() must not be asked
// outside it; an area wholly outside gives 0.
int Colours(const QImage& image, QRect area) {
    std::set<QRgb> seen;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

// Writes a copy for a person to look at, and only when the variable names a folder. The result is
// not checked, so a failed copy does not fail the test.
void Keep(HWND hwnd, const char* name) {
    if (const char* dir = std::getenv("KOSTREL_KEEP_SCREENSHOT_DIR"))
        ui::GrabToFile(hwnd, std::string(dir) + "/" + name);
}

} // namespace

TEST(MainWindowScreenshot, TheFrameShowsItsMenuToolbarAndStatusBarInPlace) {
    test::SampleGame game;
    test::RunEditor("", [&] {
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow) && ui::IsShown(MainToolbar); }, 5000));
        ui::ProcessEvents(300);
        Keep(MainWindow, "main-window.png");
        test::TempDir shots;
        const std::string path = shots.Path("frame.png");
        ASSERT_TRUE(ui::GrabToFile(MainWindow, path));
        QImage shot(QString::fromStdString(path));
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel");
        EXPECT_TRUE(IsZoomed(MainWindow)) << "the first start maximises the editor";

        const QRect frame = ScreenRect(MainWindow);
        // Takes screen coordinates to ones relative to the main window's top left corner, so the
        // bars can be compared with each other and with the client size.
        auto local = [&](HWND h) { return ScreenRect(h).translated(-frame.topLeft()); };
        const QRect bar = local(MainToolbar), status = local(MainStatusBar), client = local(MdiClientWindow);
        QMenuBar* menu = platform::ui::detail::WidgetOf(MainWindow)->findChild<QMenuBar*>();
        ASSERT_NE(menu, nullptr);
        const int menuHeight = menu->height();
        EXPECT_GT(menuHeight, 10);
        RECT inside;
        GetClientRect(MainWindow, &inside);
        // Menu, toolbar, client and status bar stack from top to bottom over the whole width.
        EXPECT_EQ(bar.top(), 0);
        EXPECT_EQ(bar.width(), inside.right);
        // QRect's bottom is the last row inside, so the neighbour starts one below it. A toolbar
        // 28 high from row 0 ends at 27 and the client area starts at 28.
        EXPECT_EQ(client.top(), bar.bottom() + 1);
        EXPECT_EQ(status.top(), client.bottom() + 1);
        EXPECT_EQ(status.bottom() + 1, inside.bottom);
        EXPECT_EQ(status.width(), inside.right);
        EXPECT_GT(Colours(shot, QRect(0, 0, 300, menuHeight)), 2) << "menu texts";
        // Each toolbar button shows its picture (the pictures themselves are checked in PictureTest).
        for (int command : {40145, 40146, 40138, 40143, 40164, 40134, 40135, 40190, 40195, 40208, 40228,
                            40244, 40163, 40245}) {
            RECT button;
            // TB_GETITEMRECT wants a position rather than a command, so the command is translated
            // first.
            const int index = static_cast<int>(SendMessageA(MainToolbar, TB_COMMANDTOINDEX, command, 0));
            ASSERT_TRUE(SendMessageA(MainToolbar, TB_GETITEMRECT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(&button)));
            // The button's rectangle is relative to the toolbar. It is shifted by the toolbar's
            // own place to reach the button in the frame.
            const QRect area =
                QRect(QPoint(button.left, button.top), QPoint(button.right - 1, button.bottom - 1))
                    .translated(bar.topLeft());
            // A button face with its edges has only a few shades, so more than four colours mean
            // that a picture is there.
            EXPECT_GT(Colours(shot, area), 4) << "button " << command;
        }
        // Four status parts at 150, 225 and 500 pixels.
        int edges[4] = {};
        // The message returns the number of parts and fills in the right edge of each. The fourth
        // edge is not compared.
        ASSERT_EQ(SendMessageA(MainStatusBar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 4);
        EXPECT_EQ(edges[0], 150);
        EXPECT_EQ(edges[1], 225);
        EXPECT_EQ(edges[2], 500);
        test::CloseEditor();
    });
}

TEST(MainWindowScreenshot, TheDataFilesDialogLoadsTheSamplePluginAsTheActiveFile) {
    test::SampleGame game;
    std::vector<std::string> phases;
    // The status handler below is a lambda without captures, so it reaches the list through this
    // static pointer. The pointer is assigned separately because a static's initialiser runs only
    // once in a process.
    static std::vector<std::string>* seen = nullptr;
    seen = &phases;
    test::RunEditor("", [&] {
        // The status texts of the load, as the status bar shows them.
        StatusTextHandler previous = SetStatusTextHandler([](int part, const char* text) {
            // The text is still passed on, so the status bar behaves as usual while part 3 is
            // recorded.
            SetStatusText(part, text);
            if (part == 3 && seen) seen->push_back(text);
        });
        std::vector<std::string> names;
        // Opening the dialog blocks the command sent further down, so everything done inside the
        // dialog has to be set up here first.
        ui::SetDialogDriver([&](HWND dialog) {
            ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsShown(dialog); }, 5000));
            HWND list = GetDlgItem(dialog, DataFilesControl::FileList);
            const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            names.resize(static_cast<size_t>(count));
            char text[64];
            for (int i = 0; i < count; ++i) {
                LVITEMA item;
                item.iSubItem = 0;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                names[static_cast<size_t>(i)] = text;
            }
            // The plug-in: chosen with a double-click, made active with the button.
            for (int i = 0; i < count; ++i)
                if (names[static_cast<size_t>(i)] == "Sample.qvp") {
                    POINT at{};
                    SendMessageA(list, LVM_GETITEMPOSITION, static_cast<WPARAM>(i),
                                 reinterpret_cast<LPARAM>(&at));
                    // The position is the item's top left corner; 4 pixels further in, the click
                    // falls on the item and not on its edge.
                    ui::ClickAt(list, at.x + 4, at.y + 4);
                    ui::ProcessEvents(50);
                }
            // The button comes after the click because it makes the chosen row the active file.
            ui::Click(GetDlgItem(dialog, DataFilesControl::SetActive));
            ui::ProcessEvents(100);
            Keep(dialog, "data-files.png");
            ui::Click(GetDlgItem(dialog, IDOK));
        });
        // This returns once the dialog has been closed and its command handled, so the names and
        // the title can be checked straight away.
        SendMessageA(MainWindow, WM_COMMAND, 40017, 0);
        ui::SetDialogDriver(nullptr);
        SetStatusTextHandler(previous);
        // Comparing whole vectors checks the order too, and that no other file is listed.
        EXPECT_EQ(names, (std::vector<std::string>{"Quenlith.qvm", "Sample.qvp"}));
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Sample.qvp]");
        ui::ProcessEvents(200);
        Keep(MainWindow, "loaded.png");
        test::CloseEditor();
    });
    // The list ends with this test while the static lives on, so the pointer must not keep its
    // address.
    seen = nullptr;
    // front() and back() below need at least one recorded text.
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), "Loading Files...");
    EXPECT_EQ(phases.back(), "Loading Files...Done!");
    bool percent = false;
    for (const std::string& phase : phases)
        percent = percent || phase.rfind("Loading Files 100% (Sample.qvp)", 0) == 0;
    EXPECT_TRUE(percent);
}

TEST(MainWindowScreenshot, TheAboutBoxShowsThePictureAndTheVersions) {
    test::SampleGame game;
    test::RunEditor("", [&] {
        SendMessageA(MainWindow, WM_COMMAND, 40016, 0); // Help > About
        HWND about = FindWindowA(nullptr, "About VRK Kostrel");
        ASSERT_NE(about, nullptr);
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsShown(about); }, 5000));
        ui::ProcessEvents(200);
        Keep(about, "about.png");
        test::TempDir shots;
        ASSERT_TRUE(ui::GrabToFile(about, shots.Path("about.png")));
        QImage shot(QString::fromStdString(shots.Path("about.png")));
        const QRect window = ScreenRect(about);
        const QRect picture = ScreenRect(GetDlgItem(about, 1963)).translated(-window.topLeft());
        EXPECT_GE(picture.width(), 480);
        // A picture has far more than 100 colours, whereas an empty control would show hardly any.
        EXPECT_GT(Colours(shot, picture), 100) << "the picture is drawn";
        char version[128] = {};
        GetDlgItemTextA(about, 1580, version, sizeof version);
        EXPECT_STREQ(version, "Version 0.1.0\nCurrent Master/Plug-in Version 1.30");
        SendMessageA(about, WM_COMMAND, IDOK, 0);
        // No events are pumped in between, so OK has to destroy the box within the message itself.
        EXPECT_FALSE(IsWindow(about));
        test::CloseEditor();
    });
}

TEST(MainWindowScreenshot, FileDetailsListsTheRecordsOfTheChosenFile) {
    test::SampleGame game;
    int rows = 0;
    test::RunEditor("", [&] {
        // One driver serves both dialogs. For the first it sends Details, which opens the second
        // inside that call; the driver then runs again, counts the rows and cancels. Only after
        // that does the outer call go on to cancel the first.
        ui::SetDialogDriver([&](HWND dialog) {
            if (ui::DialogTemplateId(dialog) == kDataFilesTemplate) {
                // "Details..." on the master the dialog shows first.
                SendMessageA(dialog, WM_COMMAND, DataFilesControl::Details, 0);
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsShown(dialog); }, 5000));
            ui::ProcessEvents(200);
            Keep(dialog, "file-details.png");
            // If the details never open, rows stays 0 and the comparison at the end fails, because
            // the expected sum is above zero.
            rows = static_cast<int>(SendDlgItemMessageA(dialog, 1018, LVM_GETITEMCOUNT, 0, 0));
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(MainWindow, WM_COMMAND, 40017, 0);
        ui::SetDialogDriver(nullptr);
        test::CloseEditor();
    });
    // One row per record, one more per placed reference (FRMR) of a cell and
    // one per cell's mark of its temporary references (NAM0).
    VRK3File master("Data Files\\", "Quenlith.qvm");
    std::ifstream in("Data Files/Quenlith.qvm", std::ios::binary);
    // The file is read in binary and through iterators, so zero bytes and line ends are kept as
    // they are.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int references = 0;
    for (const char* tag : {"FRMR", "NAM0"})
        for (size_t at = bytes.find(tag); at != std::string::npos; at = bytes.find(tag, at + 4))
            ++references;
    EXPECT_GT(references, 0);
    // With 10 records, 3 references and 1 mark, 14 rows are expected.
    EXPECT_EQ(rows, static_cast<int>(master.GetRecordCount()) + references);
}

TEST(MainWindowScreenshot, TheSplashAndEnterAStringAreLaidOut) {
    // This test starts no editor session; both dialogs are created directly from their templates
    // with their own procedures.
    HWND splash = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSplashTemplate), nullptr, &SplashDlgProc, 0);
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsShown(splash); }, 5000));
    ui::ProcessEvents(200);
    Keep(splash, "splash.png");
    // Only the sizes are compared: the splash has to be exactly as large as its picture.
    EXPECT_EQ(ScreenRect(splash).size(), ScreenRect(GetDlgItem(splash, kSplashPicture)).size());
    DestroyWindow(splash);

    // The limit and the buffer are shared state, so they are set before the dialog is created. The
    // text has 22 characters and stays within the limit of 63.
    EnterStringLimit = 63;
    std::strcpy(ScratchBuffers::Buffer1(), "Vorsk Hold, Lower Hall");
    ui::SetDialogDriver([](HWND dialog) {
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsShown(dialog); }, 5000));
        ui::ProcessEvents(100);
        Keep(dialog, "enter-a-string.png");
        // The edit and both buttons lie inside the dialog, the buttons below the edit.
        const QRect whole = ScreenRect(dialog);
        const QRect edit = ScreenRect(GetDlgItem(dialog, kEnterStringEdit));
        for (int id : {IDOK, IDCANCEL}) {
            const QRect button = ScreenRect(GetDlgItem(dialog, id));
            EXPECT_TRUE(whole.contains(button)) << id;
            // Both rectangles are in screen coordinates and can be compared directly.
            EXPECT_GT(button.top(), edit.bottom()) << id;
        }
        EXPECT_TRUE(whole.contains(edit));
        // DialogBoxParamA returns only when the dialog is ended, so the driver has to do it once
        // the checks are through.
        EndDialog(dialog, 0);
    });
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kEnterStringTemplate), nullptr, &EnterStringDlgProc,
                    reinterpret_cast<LPARAM>("Go To Cell"));
    // The driver is global, so it is removed to keep it away from the dialogs of later tests.
    ui::SetDialogDriver(nullptr);
}
