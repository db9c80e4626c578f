// A dialog shown on a real X server: every control is on screen, inside the
// dialog, apart from its neighbours, and has something drawn.
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Opens a dialog from this script and compares a picture of the whole screen with the rectangles
// of its controls. ScreenshotDlgProc fills the controls during WM_INITDIALOG, before
// CreateDialogParamA returns, and paints the owner-drawn one when asked. The test gathers every
// control's rectangle in screen coordinates, checks it with Inside, counts the pixels drawn in it,
// and then compares the rectangles pairwise with Overlap.
constexpr const char* kScript = R"(
990 DIALOG 0, 0, 220, 150
STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE
CAPTION "Screenshot"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "Name:", 100, 7, 9, 36, 8
    EDITTEXT        101, 46, 7, 100, 12, ES_AUTOHSCROLL
    COMBOBOX        102, 46, 24, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    LISTBOX         103, 154, 7, 59, 60, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    AUTOCHECKBOX    "Persists", 104, 7, 44, 70, 10
    GROUPBOX        "Type", 105, 7, 58, 139, 34
    AUTORADIOBUTTON "Short", 106, 14, 72, 50, 10, WS_GROUP
    AUTORADIOBUTTON "Long", 107, 80, 72, 50, 10
    CONTROL         "", 108, "Static", SS_OWNERDRAW, 154, 72, 59, 20
    DEFPUSHBUTTON   "OK", IDOK, 106, 129, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 163, 129, 50, 14
END
)";

INT_PTR ScreenshotDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dlg, 101, "Iron Dagger");
        SendDlgItemMessageA(dlg, 102, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Weapon"));
        // Selects by index, so the string has to be in the list already.
        SendDlgItemMessageA(dlg, 102, CB_SETCURSEL, 0, 0);
        for (const char* s : {"one", "two", "three"})
            SendDlgItemMessageA(dlg, 103, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        CheckDlgButton(dlg, 104, BST_CHECKED);
        CheckDlgButton(dlg, 106, BST_CHECKED);
        return TRUE;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        HBRUSH b = CreateSolidBrush(RGB(200, 40, 40));
        // Control 108 is the script's only owner-drawn one. Its whole item rectangle is filled, so
        // the test can sample the middle.
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Shared edges count as inside.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(DialogScreenshot, ControlsAreVisibleAndLaidOutInsideTheDialog) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    std::string error;
    // The script must be added before the dialog is created, since template 990 is looked up from
    // it.
    ASSERT_TRUE(platform::ui::AddResourceScript(kScript, &error)) << error;
    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(990), nullptr, &ScreenshotDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Screenshot"))
            top = w;
    ASSERT_NE(top, nullptr);
    // Being visible to Qt is not enough for a grab; the X server must also have mapped and exposed
    // the window.
    ASSERT_TRUE(ui::WaitUntil([&] { return top->testAttribute(Qt::WA_Mapped) && top->windowHandle()->isExposed(); }, 5000));
    ui::ProcessEvents(300); // let the window manager-less server settle and everything paint

    RECT client;
    GetWindowRect(dlg, &client);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    RECT inside{origin.x, origin.y, origin.x + (client.right - client.left), origin.y + (client.bottom - client.top)};
    GetClientRect(dlg, &client);
    // GetClientRect starts at 0, 0, so its right and bottom are a width and a height. Added to the
    // origin they bound the client area on screen, without caption and border.
    inside.right = origin.x + client.right;
    inside.bottom = origin.y + client.bottom;

    // Window 0 is the whole screen, so the controls' screen coordinates index the picture
    // directly.
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(shot.isNull());
    if (const char* dir = std::getenv("KOSTREL_SCREENSHOT_DIR"))
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/dialog.png"));
    // Two pixels in from the bottom left corner of the client, where the script places nothing:
    // the lowest buttons start at x 106 and end at y 143 of 150.
    QColor background = shot.pixelColor(origin.x + 2, origin.y + client.bottom - 2);

    std::vector<std::pair<int, RECT>> rects;
    // The order matters: 108 is the ninth id, and the swatch check at the end takes it as
    // rects[8].
    for (int id : {100, 101, 102, 103, 104, 105, 106, 107, 108, IDOK, IDCANCEL}) {
        HWND c = GetDlgItem(dlg, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(IsWindowVisible(c)) << id;
        RECT r;
        GetWindowRect(c, &r);
        EXPECT_GT(r.right - r.left, 4) << id;
        EXPECT_GT(r.bottom - r.top, 4) << id;
        EXPECT_TRUE(Inside(r, inside)) << id;
        rects.emplace_back(id, r);
        // Something is drawn there: not every pixel is the dialog's background.
        int drawn = 0;
        // Pixels outside the picture are skipped, so a control that lies off the screen counts 0
        // and fails.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (shot.rect().contains(x, y) && shot.pixelColor(x, y) != background)
                    ++drawn;
        EXPECT_GT(drawn, 5) << "control " << id << " shows nothing";
    }
    // Controls do not overlap, except those inside the group box.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            int a = rects[i].first, b = rects[j].first;
            // Only the group box may cover its two radio buttons; the buttons are still compared
            // with each other.
            bool grouped = (a == 105 && (b == 106 || b == 107)) || (b == 105 && (a == 106 || a == 107));
            if (!grouped) {
                // The combo box is 80 high in the script, which would take it from 24 to 104 and
                // across the check box at 44. That height includes the drop-down list, so the pair
                // passes only if the window has the height of the closed box.
                EXPECT_FALSE(Overlap(rects[i].second, rects[j].second)) << a << " and " << b;
            }
        }
    // The owner-drawn swatch shows its colour.
    RECT swatch = rects[8].second;
    QColor mid = shot.pixelColor((swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
    EXPECT_EQ(mid, QColor(200, 40, 40));
    DestroyWindow(dlg);
}

} // namespace
