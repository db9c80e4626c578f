// A list view in a window, driven as a user drives it, with the parent's
// procedure answering its notifications.
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int kListId = 1041;
constexpr int kRecords = 100000;

// The parent's side of the list: it holds the data, supplies texts on request, sorts, and logs
// notifications for the tests to check. An item's lParam is its index in values; sorting moves
// items in the control and leaves values as it is.
struct Records {
    std::vector<int> values;
    // Zero before any sort, otherwise the column number plus one, negative for descending. The
    // plus one lets column 0 carry a sign.
    int sortKey = 0;
    HWND list = nullptr;
    int dispInfo = 0;
    std::vector<NMLISTVIEW> changes;
    std::vector<UINT> codes;
    NMITEMACTIVATE activate;
    std::string edited;
    bool editCancelled = false;

    // The compare callback is a plain function without a data pointer of its own, so it reaches
    // the values through this. SetUp points it at the running test's records.
    static Records* current;
    // Receives the lParams of two items, not their rows. Only the sign of key counts: either
    // column sorts by the full value.
    static int CALLBACK_Compare(LPARAM a, LPARAM b, LPARAM key) {
        int va = current->values[static_cast<size_t>(a)], vb = current->values[static_cast<size_t>(b)];
        int r = va < vb ? -1 : va > vb ? 1 : 0;
        return key < 0 ? -r : r;
    }

    LRESULT Notify(NMHDR* hdr) {
        EXPECT_EQ(hdr->idFrom, static_cast<UINT_PTR>(kListId));
        EXPECT_EQ(hdr->hwndFrom, list);
        codes.push_back(hdr->code);
        switch (hdr->code) {
        // Asked for items inserted with LPSTR_TEXTCALLBACKA. The value 42 shows as "Object000042"
        // in column 0 and as "2" in column 1.
        case LVN_GETDISPINFOA: {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
            ++dispInfo;
            int v = values[static_cast<size_t>(info->item.lParam)];
            if (info->item.mask & LVIF_TEXT)
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax),
                              info->item.iSubItem == 0 ? "Object%06d" : "%d", info->item.iSubItem == 0 ? v : v % 10);
            return 0;
        }
        case LVN_COLUMNCLICK: {
            // Clicking column 0 repeatedly gives 1, -1, 1 and so on; clicking column 1 after that
            // starts at 2, ascending.
            int k = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem + 1;
            sortKey = sortKey == k ? -k : k;
            SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(sortKey), reinterpret_cast<LPARAM>(&CALLBACK_Compare));
            return 0;
        }
        case LVN_ITEMCHANGED:
            // Copied, because the structure behind the pointer is only good during the
            // notification.
            changes.push_back(*reinterpret_cast<NMLISTVIEW*>(hdr));
            return 0;
        case NM_DBLCLK:
        case NM_RCLICK:
            activate = *reinterpret_cast<NMITEMACTIVATE*>(hdr);
            return 0;
        case LVN_ENDLABELEDITA: {
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
            // A null text means the edit was cancelled. Returning TRUE lets the control keep the
            // new text.
            editCancelled = !info->item.pszText;
            edited = info->item.pszText ? info->item.pszText : "";
            return TRUE;
        }
        default:
            return 0;
        }
    }

    // Reads a cell through the control, by current row, so the result reflects the sort order. For
    // callback items this goes through LVN_GETDISPINFOA and raises dispInfo.
    std::string Text(int row, int sub = 0) {
        char buffer[64] = {};
        LVITEMA item;
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
};
Records* Records::current = nullptr;

struct ListViewInWindow : ::testing::Test {
    // Declared before host so that it is destroyed after it; the window's procedure uses records
    // until the window is gone.
    Records records;
    uitest::HostWindow host{[this](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg != WM_NOTIFY)
            return 0;
        handled = true;
        return records.Notify(reinterpret_cast<NMHDR*>(lParam));
    }};

    void SetUp() override {
        Records::current = &records;
        records.list = host.AddControl(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS | WS_TABSTOP,
                                       kListId);
        ASSERT_NE(records.list, nullptr);
        SendMessageA(records.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        const char* titles[] = {"Object ID", "Count"};
        for (int c = 0; c < 2; ++c) {
            LVCOLUMNA col;
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = const_cast<char*>(titles[c]);
            col.cx = c == 0 ? 200 : 80;
            col.fmt = c == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
            SendMessageA(records.list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
    }

    void Fill(int count) {
        records.values.resize(static_cast<size_t>(count));
        // Shuffles without randomness. 48271 shares no factor with the counts used here, so every
        // value from 0 to count - 1 occurs once: with 100000 the first are 0, 48271, 96542, 44813.
        // The product passes the int range, hence long long.
        for (int i = 0; i < count; ++i)
            records.values[static_cast<size_t>(i)] = static_cast<int>((static_cast<long long>(i) * 48271) % count);
        for (int i = 0; i < count; ++i) {
            LVITEMA item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = LPSTR_TEXTCALLBACKA;
            item.lParam = i;
            SendMessageA(records.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        // Lets the list paint, so that dispInfo includes the requests made for drawing.
        ui::ProcessEvents();
    }

    POINT Position(int row) {
        POINT p;
        // Scrolls first, since the position depends on the scrolling and a click can only hit a
        // visible row.
        SendMessageA(records.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        SendMessageA(records.list, LVM_GETITEMPOSITION, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&p));
        return p;
    }

    void ClickHeader(int column) {
        QHeaderView* header = uitest::WidgetAs<QTreeView>(records.list)->header();
        // Ten pixels into the section keeps the click away from its edge, where a header would
        // start resizing instead.
        QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), header->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &e);
        }
    }
};

} // namespace

TEST_F(ListViewInWindow, HundredThousandRecordsSortByAColumnClickAndReportSelection) {
    Fill(kRecords);
    EXPECT_EQ(SendMessageA(records.list, LVM_GETITEMCOUNT, 0, 0), kRecords);
    // Texts are asked for only for what is on screen.
    EXPECT_LT(records.dispInfo, 1000);

    ClickHeader(0);
    ASSERT_EQ(records.sortKey, 1);
    // Each value occurs once, so row 0 holds the smallest, 0, and the last row 99999. The second
    // click reverses this.
    EXPECT_EQ(records.Text(0), "Object000000");
    EXPECT_EQ(records.Text(kRecords - 1), "Object099999");
    ClickHeader(0);
    EXPECT_EQ(records.sortKey, -1);
    EXPECT_EQ(records.Text(0), "Object099999");

    // Drops what filling and sorting reported, so only the click's own changes are searched.
    records.changes.clear();
    POINT p = Position(5);
    ui::ClickAt(records.list, p.x + 20, p.y + 3);
    bool selected = false;
    // A click may report several changes; one of them must take row 5 from unselected to selected.
    for (const NMLISTVIEW& c : records.changes)
        selected |= c.iItem == 5 && (c.uChanged & LVIF_STATE) && (c.uNewState & LVIS_SELECTED) &&
                    !(c.uOldState & LVIS_SELECTED);
    EXPECT_TRUE(selected);
    // Starting at -1 searches from the first row, so the result 5 also shows that no earlier row
    // is selected.
    EXPECT_EQ(SendMessageA(records.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 5);
    // Descending from 99999, row 5 holds 99999 - 5 = 99994.
    EXPECT_EQ(records.Text(5), "Object099994");
}

TEST_F(ListViewInWindow, DoubleAndRightClicksNotifyTheParent) {
    Fill(40);
    // A double click in the middle of the list: the notification names the row there.
    RECT client;
    GetClientRect(records.list, &client);
    LVHITTESTINFO hit;
    hit.pt.x = client.right / 2;
    hit.pt.y = client.bottom / 2;
    // DoubleClick takes no position, so the row expected at the centre is found beforehand by a
    // hit test.
    int middle = static_cast<int>(SendMessageA(records.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    ASSERT_GE(middle, 0);
    ui::DoubleClick(records.list);
    ASSERT_NE(std::find(records.codes.begin(), records.codes.end(), NM_DBLCLK), records.codes.end());
    EXPECT_EQ(records.activate.iItem, middle);

    POINT p = Position(7);
    ui::ClickAt(records.list, p.x + 20, p.y + 3, 2);
    ASSERT_NE(std::find(records.codes.begin(), records.codes.end(), NM_RCLICK), records.codes.end());
    EXPECT_EQ(records.activate.iItem, 7);
    // The right click selects the row as well as notifying.
    EXPECT_EQ(SendMessageA(records.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 7);
}

TEST_F(ListViewInWindow, ALabelEditEndsWithTheNewText) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // The item has its own text instead of the callback, because values is empty in this test and
    // could not supply one.
    item.pszText = const_cast<char*>("Exterior");
    item.lParam = 9;
    SendMessageA(records.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // The list needs the focus before LVM_EDITLABELA can open the editor.
    ui::Focus(records.list);
    SendMessageA(records.list, LVM_EDITLABELA, 0, 0);
    auto* editor = uitest::WidgetAs<QTreeView>(records.list)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // With everything selected, the first typed letter replaces "Exterior".
    editor->selectAll();
    for (char c : std::string("Balmora")) {
        // Key codes follow the upper-case letter, while the text keeps its case: 'm' gives Key_A +
        // 12, which is Key_M, with the text "m".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (std::toupper(c) - 'A'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(editor, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    ui::ProcessEvents();
    EXPECT_FALSE(records.editCancelled);
    EXPECT_EQ(records.edited, "Balmora");
    EXPECT_EQ(records.Text(0), "Balmora");
}

TEST_F(ListViewInWindow, KeysArriveAsListKeyDownNotifications) {
    Fill(10);
    std::vector<WORD> keys;
    // Keys reach the parent as LVN_KEYDOWN with the virtual-key code.
    ui::Focus(records.list);
    // Cleared after the focus change, so the count covers the two key presses alone.
    records.codes.clear();
    ui::PressKey(records.list, VK_DELETE);
    ui::PressKey(records.list, VK_F2);
    int keyDowns = static_cast<int>(std::count(records.codes.begin(), records.codes.end(), LVN_KEYDOWN));
    EXPECT_EQ(keyDowns, 2);
    // Tab and Shift+Tab reach the parent too when the window is no modal-frame dialog.
    records.codes.clear();
    ui::PressKey(records.list, VK_TAB);
    ui::PressKey(records.list, VK_TAB, true);
    EXPECT_EQ(std::count(records.codes.begin(), records.codes.end(), LVN_KEYDOWN), 2);
}
