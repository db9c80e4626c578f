// The browser windows as the user sees them on a real X server, over the
// loaded sample: the Object Window with a tab per type, Tab and Shift+Tab,
// sorting by a column header, and the marks of changed and deleted records;
// the Cell View with the sample's cells, sorted by grid, and the references of
// a cell clicked in it.
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/internal/WindowObject.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectTypes.h"
#include "shell/CellView.h"
#include "shell/ObjectWindow.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

void Keep(HWND hwnd, const char* name) {
    if (const char* dir = std::getenv("KOSTREL_KEEP_SCREENSHOT_DIR"))
        ui::GrabToFile(hwnd, std::string(dir) + "/" + name);
}

HWND List() {
    return GetDlgItem(ObjectWindow, ObjectWindowControl::List);
}
HWND Tabs() {
    return GetDlgItem(ObjectWindow, ObjectWindowControl::Tabs);
}

std::string Cell(int item, int column) {
    char text[300] = {};
    LVITEMA query;
    query.iSubItem = column;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    SendMessageA(List(), LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&query));
    return text;
}

std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    const int count = static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        out.push_back(Cell(i, column));
    return out;
}

int CurrentTab() {
    return static_cast<int>(SendMessageA(Tabs(), TCM_GETCURSEL, 0, 0));
}

std::vector<std::string> ColumnOf(HWND list, int column) {
    std::vector<std::string> out;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[300] = {};
        LVITEMA query;
        query.iSubItem = column;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&query));
        out.emplace_back(text);
    }
    return out;
}

// A left click on a list's row, as the user gives it.
void ClickRow(HWND list, int row) {
    auto* view = qobject_cast<QTreeView*>(platform::ui::detail::WidgetOf(list));
    ASSERT_NE(view, nullptr);
    const QRect area = view->visualRect(view->model()->index(row, 0));
    const QPoint at = area.center();
    const QPoint global = view->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    ui::ProcessEvents(50);
}

// A double-click of the left button on a list's row, as the user gives it.
void DoubleClickRow(HWND list, int row) {
    auto* view = qobject_cast<QTreeView*>(platform::ui::detail::WidgetOf(list));
    ASSERT_NE(view, nullptr);
    view->scrollTo(view->model()->index(row, 0));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    const QPoint global = view->viewport()->mapToGlobal(at);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &click);
    ui::ProcessEvents(50);
}

std::vector<std::array<float, 3>> jumps;

// A click on a column's header, as the user gives it.
void ClickHeader(int column, HWND list = List()) {
    auto* view = qobject_cast<QTreeView*>(platform::ui::detail::WidgetOf(list));
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    const QPoint global = header->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
    ui::ProcessEvents(50);
}

} // namespace

void CheckObjectWindow() {
    ASSERT_TRUE(ui::WaitUntil([] { return ObjectWindowOpen && ui::IsShown(ObjectWindow); }, 5000));
    ui::ProcessEvents(300);
    // A tab per type, in the table's order.
    ASSERT_EQ(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), ObjectTypeCount);
    char text[64];
    TCITEMA tab;
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    tab.cchTextMax = sizeof text;
    SendMessageA(Tabs(), TCM_GETITEMA, 22, reinterpret_cast<LPARAM>(&tab));
    EXPECT_STREQ(text, "Leveled Item");
    // The activators of the sample, by ID.
    EXPECT_EQ(CurrentTab(), 0);
    EXPECT_EQ(Column(0),
              (std::vector<std::string>{"sample_bell", "sample_lever", "sample_nameless", "sample_sign"}));
    Keep(ObjectWindow, "object-window-activators.png");

    // Shift+Tab on the first type wraps to the last, Tab back to the first.
    ui::Focus(List());
    ui::PressKey(List(), VK_TAB, true);
    EXPECT_EQ(CurrentTab(), 22);
    EXPECT_EQ(ObjectWindowCurrentType(), 22);
    ui::PressKey(List(), VK_TAB);
    EXPECT_EQ(CurrentTab(), 0);

    // The statics: the changed sign and the deleted star show their marks.
    ShowObjectWindowType(14);
    ui::ProcessEvents(100);
    const std::vector<std::string> ids = Column(0);
    const std::vector<std::string> counts = Column(1);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == "sample_star") {
            EXPECT_EQ(counts[i], "1 * D"); // its one reference stands at the crossing
        }
        if (ids[i] == "sample_well") {
            EXPECT_EQ(Cell(static_cast<int>(i), 3), "yes");
        }
    }
    // "Model" sorts ascending, a second click descending.
    ClickHeader(2);
    std::vector<std::string> models = Column(2);
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    ClickHeader(2);
    models = Column(2);
    EXPECT_TRUE(
        std::is_sorted(models.rbegin(), models.rend(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        }));
    Keep(ObjectWindow, "object-window-statics.png");
}

void CheckCellView() {
    ASSERT_TRUE(ui::WaitUntil([] { return CellViewOpen && ui::IsShown(CellViewWindow); }, 5000));
    ui::ProcessEvents(200);
    HWND cells = GetDlgItem(CellViewWindow, CellViewControl::Cells);
    HWND references = GetDlgItem(CellViewWindow, CellViewControl::References);
    // The hall and the 3 x 3 block around the origin; by grid the interior
    // comes first, then the exteriors from the greatest x down.
    ClickHeader(1, cells);
    std::vector<std::string> grid = ColumnOf(cells, 1);
    ASSERT_EQ(grid.size(), 10u);
    EXPECT_EQ(grid[0].rfind("Interior", 0), 0u) << grid[0];
    EXPECT_EQ(grid[1].rfind("1, 1", 0), 0u) << grid[1];
    EXPECT_EQ(grid[9].rfind("-1, -1", 0), 0u) << grid[9];
    ClickHeader(1, cells);
    grid = ColumnOf(cells, 1);
    EXPECT_EQ(grid[0].rfind("-1, -1", 0), 0u) << grid[0];
    EXPECT_EQ(grid[9].rfind("Interior", 0), 0u) << grid[9];

    // Clicking the hall shows its references.
    ClickRow(cells, 9);
    char label[128] = {};
    GetDlgItemTextA(CellViewWindow, CellViewControl::Label, label, sizeof label);
    EXPECT_STREQ(label, "Sample Hall Objects");
    const std::vector<std::string> ids = ColumnOf(references, 0);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "sample_lever"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "sample_crate"), ids.end());
    const std::vector<std::string> types = ColumnOf(references, 1);
    EXPECT_NE(std::find(types.begin(), types.end(), "Activator"), types.end());
    Keep(CellViewWindow, "cell-view-hall.png");

    // A cell far out: double-clicking it asks the render view for its centre.
    ASSERT_NE(TheDataHandler->CreateExteriorCell("Far Field", -3, 7), nullptr);
    SendMessageA(CellViewWindow, EditorMessage::RefillCellList, 0, 0);
    const RenderViewHooks previous = GetRenderViewHooks();
    RenderViewHooks hooks = previous;
    hooks.jumpTo = [](const float position[3], VRK3Object*) {
        jumps.push_back({position[0], position[1], position[2]});
    };
    SetRenderViewHooks(hooks);
    const std::vector<std::string> names = ColumnOf(cells, 0);
    const auto far = std::find(names.begin(), names.end(), "Far Field");
    ASSERT_NE(far, names.end());
    DoubleClickRow(cells, static_cast<int>(far - names.begin()));
    SetRenderViewHooks(previous);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0], (std::array<float, 3>{-20480.0f, 61440.0f, 0.0f}));
}

TEST(BrowserWindowsScreenshot, TheCellViewListsTheSampleCellsAndTheReferencesOfTheChosenOne) {
    test::SampleGame game;
    test::RunEditor("\"Data Files\\Sample.qvp\"", [&] {
        CheckCellView();
        test::CloseEditor();
    });
}

TEST(BrowserWindowsScreenshot, TheObjectWindowShowsTheSampleByTypeAndSortsByAColumn) {
    test::SampleGame game;
    test::RunEditor("\"Data Files\\Sample.qvp\"", [&] {
        CheckObjectWindow();
        test::CloseEditor();
    });
}
