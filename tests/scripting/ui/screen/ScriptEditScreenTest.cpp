// The Script Edit window on a real X server: a designer types a script,
// saves (compiles) it, finds it in Script Pick and opens it again; a script
// that does not compile shows its message and the window stays usable.
#include "tests/scripting/ui/ScriptWindowTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

using namespace script_window_test;
using namespace win;

namespace {

constexpr int CmdOpen = 40153;
constexpr int CmdSave = 40154;
constexpr int CmdNew = 40155;

class ScriptEditScreenTest : public ScriptWindowTest {};

QWidget* TopLevel(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle().startsWith(title)) return widget;
    return nullptr;
}

RECT ScreenRect(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

} // namespace

TEST_F(ScriptEditScreenTest, TypeSaveFindAndReopenAScript) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    QWidget* top = TopLevel(QStringLiteral("Script Edit"));
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(ui::WaitUntil([&] { return top->windowHandle() && top->windowHandle()->isExposed(); }, 5000));

    // The toolbar on top, the text area below it, the status bar at the bottom.
    const RECT toolbar = ScreenRect(GetDlgItem(window, ScriptWindowIds::Toolbar));
    const RECT editor = ScreenRect(Editor(window));
    const RECT status = ScreenRect(GetDlgItem(window, ScriptWindowIds::StatusBar));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, ScriptWindowIds::Toolbar)));
    EXPECT_TRUE(IsWindowVisible(Editor(window)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, ScriptWindowIds::StatusBar)));
    EXPECT_GE(editor.top, toolbar.bottom);
    EXPECT_GT(editor.right - editor.left, 200);
    EXPECT_GT(editor.bottom - editor.top, 150);
    EXPECT_GE(status.top, editor.top);

    Command(window, CmdNew);
    ui::Focus(Editor(window));
    ui::Type(Editor(window), "Begin BellScript\nshort rings\nset rings to rings + 1\nEnd\n", false);
    EXPECT_EQ(Title(window), "Script Edit - [ *]");
    Command(window, CmdSave);
    ASSERT_TRUE(asked.empty()) << asked.front();
    Script* bell = Find("BellScript");
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(Title(window), "Script Edit - [BellScript *]");
    ui::ProcessEvents(200);

    // The text is on screen.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(shot.isNull());
    if (const char* dir = std::getenv("KOSTREL_SCREENSHOT_DIR"))
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/script-edit.png"));
    const QColor paper = shot.pixelColor(editor.right - 8, editor.bottom - 8);
    int inked = 0;
    for (int y = editor.top + 2; y < editor.top + 40 && y < shot.height(); ++y)
        for (int x = editor.left + 2; x < editor.left + 150 && x < shot.width(); ++x)
            if (shot.pixelColor(x, y) != paper) ++inked;
    EXPECT_GT(inked, 30) << "the typed script is not shown";

    // Script Pick lists it; opening it again shows its text.
    Command(window, 40248); // Previous: another script
    EXPECT_NE(Title(window), "Script Edit - [BellScript *]");
    PickNext("BellScript *");
    Command(window, CmdOpen);
    EXPECT_NE(std::find(pickTexts.begin(), pickTexts.end(), "BellScript *"), pickTexts.end());
    EXPECT_EQ(Title(window), "Script Edit - [BellScript *]");
    EXPECT_EQ(Text(Editor(window)), "Begin BellScript\r\nshort rings\r\nset rings to rings + 1\r\nEnd\r\n");

    // A compile error shows its message; the window goes on working.
    SetWindowTextA(Editor(window), "Begin BellScript\r\nset chimes to 1\r\nEnd\r\n");
    Command(window, CmdSave);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Script Error: Script BellScript\nSyntax Error Line 2.\r\nCould not find variable \"chimes\".");
    EXPECT_TRUE(IsWindowEnabled(Editor(window)));
    ui::Focus(Editor(window));
    SendMessageA(Editor(window), EM_SETSEL, 0, 0);
    ui::Type(Editor(window), "; fixed later\n", false);
    EXPECT_EQ(Text(Editor(window)).substr(0, 15), "; fixed later\r\n");
    EXPECT_EQ(bell->GetHeader().shortCount, 1u); // the last good compile stays
}
