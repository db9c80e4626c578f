// The list view as a user drives it: many rows fed on demand, sorting by a
// column click, selection, clicks, keys, label editing and drags.
#include "platform/ui/ListViewWidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace win;
using platform::ui::ListViewWidget;

namespace {

// Drives the list widget in two ways, with Qt mouse and key events sent straight to its widgets
// and with LVM_ messages, and checks the notifications and answers that come back. Parent owns the
// list, supplies its data and logs what it reports. Rows made by fill() hold no text of their own:
// the list asks for it through LVN_GETDISPINFOA, and the answer comes from records, indexed by the
// item's lParam. A test adds columns before rows, shows the list where painting or mouse positions
// matter, acts, and then reads the log or queries the list.
void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    // Qt reports the buttons still held after the event, so the release of a single button carries
    // none, while a press or double click includes its own button.
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    mouse(target, QEvent::MouseButtonPress, button, at);
    mouse(target, QEvent::MouseButtonRelease, button, at);
}

// Lets closed editors go away, so the next edit finds its own.
void settle() {
    // processEvents() alone does not run DeferredDelete events posted at this level, so they are
    // sent explicitly, for all receivers. Otherwise findChild<QLineEdit*>() could return the
    // editor of the previous edit.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both events are delivered before this returns, so the effect can be checked at once. They carry
// no text, which suits control keys such as Return but not typing.
void key(QWidget* target, int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A parent that answers the list's notifications as a window procedure would.
struct Parent {
    ListViewWidget list;
    std::vector<int> records; // the "records": item data is an index into this
    int dispInfoCalls = 0;
    int sortKey = 1;
    std::vector<UINT> codes;
    std::vector<NMLISTVIEW> changes;
    NMITEMACTIVATE lastActivate;
    WORD lastKey = 0;
    std::string editedText;
    bool editCancelled = false;
    bool acceptEdit = true;
    // Starts at -2 so that an untouched value cannot be mistaken for a row or for the usual -1 of
    // "no item".
    int dragItem = -2;
    // The list gets compare() as a bare function pointer, which cannot capture a Parent, so the
    // records are reached through this pointer. Each constructor overwrites it: sort only the list
    // of the latest Parent, while that one is alive.
    static Parent* current;

    // a and b are the lParam values of two items, not their rows. A negative key reverses the
    // order, and equal records give 0 in either direction.
    static int compare(LPARAM a, LPARAM b, LPARAM key) {
        int va = current->records[static_cast<size_t>(a)];
        int vb = current->records[static_cast<size_t>(b)];
        int r = va < vb ? -1 : va > vb ? 1 : 0;
        return key < 0 ? -r : r;
    }

    explicit Parent(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS) : list(nullptr, style) {
        current = this;
        list.setIdentity(reinterpret_cast<HWND>(0x1234), 1041);
        list.setNotify([this](NMHDR& hdr) -> LRESULT {
            EXPECT_EQ(hdr.idFrom, 1041u);
            codes.push_back(hdr.code);
            switch (hdr.code) {
            case LVN_GETDISPINFOA: {
                auto& info = reinterpret_cast<NMLVDISPINFOA&>(hdr);
                ++dispInfoCalls;
                if (info.item.mask & LVIF_TEXT) {
                    // The lookup uses lParam and not iItem, so an item keeps its text when a sort
                    // moves it to another row.
                    int v = records[static_cast<size_t>(info.item.lParam)];
                    if (info.item.iSubItem == 0)
                        std::snprintf(info.item.pszText, static_cast<size_t>(info.item.cchTextMax), "Rec%06d", v);
                    else
                        std::snprintf(info.item.pszText, static_cast<size_t>(info.item.cchTextMax), "%d", v % 7);
                }
                return 0;
            }
            case LVN_COLUMNCLICK: {
                auto& nm = reinterpret_cast<NMLISTVIEW&>(hdr);
                // Keys count from 1 so that the sign can carry the direction: column 0 gives key
                // 1, and a second click on it gives -1.
                int k = nm.iSubItem + 1;
                sortKey = sortKey == k ? -k : k;
                bool handled = false;
                // The sort runs inside the notification, so the rows are already in their new
                // order when the click returns. A negative key goes through the unsigned WPARAM
                // and is negative again when compare() receives it.
                list.handleMessage(LVM_SORTITEMS, static_cast<WPARAM>(sortKey), reinterpret_cast<LPARAM>(&compare), handled);
                return 0;
            }
            case LVN_ITEMCHANGED:
                // Stored by value, so a test can read the old and new states long after the
                // handler has returned.
                changes.push_back(reinterpret_cast<NMLISTVIEW&>(hdr));
                return 0;
            case NM_DBLCLK:
            case NM_RCLICK:
            case NM_CLICK:
                lastActivate = reinterpret_cast<NMITEMACTIVATE&>(hdr);
                return 0;
            case LVN_KEYDOWN:
                lastKey = reinterpret_cast<NMLVKEYDOWN&>(hdr).wVKey;
                return 0;
            case LVN_ENDLABELEDITA: {
                auto& info = reinterpret_cast<NMLVDISPINFOA&>(hdr);
                // A null text means the edit was cancelled. The flag is needed because editedText
                // is empty both then and when the user commits an empty label.
                editCancelled = info.item.pszText == nullptr;
                editedText = info.item.pszText ? info.item.pszText : "";
                // The answer decides whether the list keeps the new text; the typed text is
                // recorded above even when it is refused.
                return acceptEdit ? TRUE : FALSE;
            }
            case LVN_BEGINDRAG:
                dragItem = reinterpret_cast<NMLISTVIEW&>(hdr).iItem;
                return 0;
            default:
                return 0;
            }
        });
        list.resize(400, 300);
    }

    // A message the list leaves unhandled fails the test here, with its number, but the test goes
    // on. A handled message may still answer 0 or FALSE, so callers check the result themselves.
    LRESULT send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        bool handled = false;
        LRESULT r = list.handleMessage(msg, w, l, handled);
        EXPECT_TRUE(handled) << "message " << msg;
        return r;
    }

    void addColumn(const char* title, int width, int fmt = LVCFMT_LEFT) {
        LVCOLUMNA c;
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.pszText = const_cast<char*>(title);
        c.cx = width;
        c.fmt = fmt;
        send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(columns++), reinterpret_cast<LPARAM>(&c));
    }
    // Gives the next insert position. Deleting a column does not lower it, so add the columns
    // before deleting any.
    int columns = 0;

    // The records are complete before the first insert, because a text request may index them from
    // then on. 7919 is prime, so unless count is a multiple of it the values are a permutation of
    // 0 to count - 1: with 1000 rows, row 3 holds 23757 % 1000 = 757.
    void fill(int count) {
        records.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            records[static_cast<size_t>(i)] = (i * 7919) % count; // a shuffled order
        // Only announces the size and creates no rows: the item count after the inserts below is
        // exactly count.
        send(LVM_SETITEMCOUNT, static_cast<WPARAM>(count));
        for (int i = 0; i < count; ++i) {
            LVITEMA item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = LPSTR_TEXTCALLBACKA;
            item.lParam = i;
            send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }

    // Reads the text as a caller of the message API would. For a callback row this can trigger
    // another LVN_GETDISPINFOA, so check dispInfoCalls before calling it.
    std::string text(int row, int sub = 0) {
        char buffer[64] = {};
        LVITEMA item;
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        send(LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    // Scrolls first, since an item's position depends on the scroll offset. The position leaves
    // out the list's frame, so the frame width is added before mapping to the viewport, where
    // mouse events go. Use the point before anything scrolls again; the 5 and 3 pixels move it
    // inside the row.
    QPoint rowPoint(int row) {
        POINT p;
        send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        send(LVM_GETITEMPOSITION, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&p));
        return list.viewport()->mapFrom(&list, QPoint(p.x + 5, p.y + 3) + QPoint(list.frameWidth(), list.frameWidth()));
    }
};
Parent* Parent::current = nullptr;

} // namespace

TEST(ListView, HundredThousandCallbackRowsAskOnlyForVisibleTexts) {
    Parent p;
    p.addColumn("ID", 150);
    p.addColumn("Count", 80, LVCFMT_RIGHT);
    p.fill(100000);
    p.list.show();
    QApplication::processEvents();
    EXPECT_EQ(p.send(LVM_GETITEMCOUNT), 100000);
    // Only the rows on screen are asked for, not one request per record.
    EXPECT_GT(p.dispInfoCalls, 0);
    // The limit is loose on purpose of repaints: a 300 pixel high list shows a few dozen rows of
    // two columns, far below the 100000 a request per record would need.
    EXPECT_LT(p.dispInfoCalls, 2000);
    EXPECT_EQ(p.text(1), "Rec007919");
    EXPECT_EQ(p.text(1, 1), std::to_string(7919 % 7));
}

TEST(ListView, ColumnClickSortsThroughTheCompareCallbackAndAgainReverses) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(100000);
    p.list.show();
    QApplication::processEvents();
    QHeaderView* header = p.list.header();
    // Twenty pixels into the 150 pixel wide section keeps the click off its edges, where the
    // header would start a resize instead of a sort.
    QPoint section(header->sectionViewportPosition(0) + 20, header->height() / 2);
    // The initial key of 1 would make the first click on column 0 a reversal to -1; with 0 it
    // gives 1, ascending.
    p.sortKey = 0;
    click(header->viewport(), section);
    ASSERT_EQ(p.sortKey, 1);
    EXPECT_EQ(p.text(0), "Rec000000");
    EXPECT_EQ(p.text(99999), "Rec099999");
    click(header->viewport(), section);
    EXPECT_EQ(p.sortKey, -1);
    EXPECT_EQ(p.text(0), "Rec099999");
}

TEST(ListView, ClickingARowReportsTheSelectionChangeAndSortingKeepsIt) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(1000);
    p.list.show();
    QApplication::processEvents();
    click(p.list.viewport(), p.rowPoint(3));
    ASSERT_FALSE(p.changes.empty());
    bool reported = false;
    // Other changes, such as a move of the focus, may be logged too, so the loop looks for the one
    // that turns the selected bit on. Its lParam is 3 because fill() gives each item its row as
    // data.
    for (const NMLISTVIEW& c : p.changes)
        if (c.iItem == 3 && (c.uNewState & LVIS_SELECTED) && !(c.uOldState & LVIS_SELECTED) && c.lParam == 3)
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_EQ(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
    EXPECT_EQ(p.send(LVM_GETSELECTEDCOUNT), 1);
    std::string selectedText = p.text(3);
    bool handled = false;
    p.list.handleMessage(LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&Parent::compare), handled);
    // The row is looked up afresh because the sort moves the item: its record is 757, so it goes
    // from row 3 to row 757 and the selection must go with it.
    int row = static_cast<int>(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    ASSERT_GE(row, 0);
    EXPECT_EQ(p.text(row), selectedText);
    EXPECT_EQ(p.send(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED), static_cast<LRESULT>(LVIS_SELECTED));
}

TEST(ListView, DoubleAndRightClicksNotifyWithTheItemUnderTheMouse) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(50);
    p.list.show();
    QApplication::processEvents();
    QPoint at = p.rowPoint(5);
    // This is the order in which Qt delivers a double click: the second press is replaced by the
    // double click event, and its release follows.
    mouse(p.list.viewport(), QEvent::MouseButtonPress, Qt::LeftButton, at);
    mouse(p.list.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, at);
    mouse(p.list.viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, at);
    mouse(p.list.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, at);
    EXPECT_NE(std::find(p.codes.begin(), p.codes.end(), NM_DBLCLK), p.codes.end());
    // Dropping the earlier codes makes sure that the NM_RCLICK found below comes from the right
    // click.
    p.codes.clear();
    click(p.list.viewport(), p.rowPoint(8), Qt::RightButton);
    ASSERT_NE(std::find(p.codes.begin(), p.codes.end(), NM_RCLICK), p.codes.end());
    EXPECT_EQ(p.lastActivate.iItem, 8);
    // A right click selects the item under the mouse, as the pop-up menus expect.
    EXPECT_EQ(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 8);
}

TEST(ListView, LabelEditEndsWithTheTypedTextAndCancelGivesNone) {
    Parent p;
    p.list.setStyle(LVS_REPORT | LVS_EDITLABELS);
    p.addColumn("ID", 150);
    // This item has a text of its own instead of the callback marker, so text(0) shows whether the
    // list itself took over an edited label.
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.pszText = const_cast<char*>("OldName");
    item.lParam = 77;
    p.send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    p.list.show();
    QApplication::processEvents();
    ASSERT_EQ(p.send(LVM_EDITLABELA, 0), 1);
    auto* editor = p.list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("NewName");
    key(editor, Qt::Key_Return);
    settle();
    EXPECT_FALSE(p.editCancelled);
    EXPECT_EQ(p.editedText, "NewName");
    EXPECT_EQ(p.text(0), "NewName"); // accepted: the list keeps the new text

    // From here the parent refuses edits: the notification still delivers the typed text, but the
    // list must stay at "NewName".
    p.acceptEdit = false;
    ASSERT_EQ(p.send(LVM_EDITLABELA, 0), 1);
    editor = p.list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Refused");
    key(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(p.editedText, "Refused");
    EXPECT_EQ(p.text(0), "NewName");

    ASSERT_EQ(p.send(LVM_EDITLABELA, 0), 1);
    editor = p.list.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    key(editor, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(p.editCancelled);
}

TEST(ListView, KeysReachTheParentAsVirtualKeyCodes) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(10);
    p.list.show();
    // Qt numbers these keys differently from Windows, so the expected values prove that the list
    // translates them before it notifies.
    key(&p.list, Qt::Key_Delete);
    EXPECT_EQ(p.lastKey, 0x2E);
    key(&p.list, Qt::Key_F2);
    EXPECT_EQ(p.lastKey, 0x71);
    key(&p.list, Qt::Key_Insert);
    EXPECT_EQ(p.lastKey, 0x2D);
}

TEST(ListView, DraggingAnItemStartsADragOfThatItem) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(10);
    p.list.show();
    QApplication::processEvents();
    QPoint at = p.rowPoint(2);
    mouse(p.list.viewport(), QEvent::MouseButtonPress, Qt::LeftButton, at);
    // Forty pixels is beyond Qt's default start distance for drags; a shorter move could pass for
    // a shaky click. The item reported is the one that was pressed, not the one under the moved
    // mouse.
    QPoint far = at + QPoint(0, 40);
    QMouseEvent move(QEvent::MouseMove, QPointF(far), p.list.viewport()->mapToGlobal(QPointF(far)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.list.viewport(), &move);
    EXPECT_EQ(p.dragItem, 2);
    mouse(p.list.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, far);
}

TEST(ListView, ClickSentAsAMessageAtAnItemPositionSelectsThatItem) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(5000);
    p.list.show();
    QApplication::processEvents();
    POINT pos;
    p.send(LVM_ENSUREVISIBLE, 4000, FALSE);
    ASSERT_TRUE(p.send(LVM_GETITEMPOSITION, 4000, reinterpret_cast<LPARAM>(&pos)));
    EXPECT_GE(pos.y, 0);
    EXPECT_LT(pos.y, p.list.height());
    // Packs x into the low word and y into the high word: x = 2 and y = 100 give 0x00640002. The
    // position is used as received, without rowPoint()'s mapping, because the message takes the
    // list's own coordinates.
    LPARAM where = static_cast<LPARAM>((pos.x & 0xFFFF) | ((pos.y & 0xFFFF) << 16));
    p.send(0x0201, 1, where);
    p.send(0x0202, 0, where);
    EXPECT_EQ(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 4000);
    EXPECT_EQ(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 4000);
}

TEST(ListView, MultipleSelectionWalksSelectedItemsInOrder) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(20);
    LVITEMA state;
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    for (int row : {12, 3, 7})
        p.send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    std::vector<int> walked;
    // Each answer is the start of the next search, which excludes the start itself: -1 gives 3,
    // then 7, then 12, then -1, which ends the loop.
    for (int i = -1; (i = static_cast<int>(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        walked.push_back(i);
    EXPECT_EQ(walked, (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(p.send(LVM_GETSELECTEDCOUNT), 3);
    // Deleting a selected item reports no selection change of the items after it.
    p.changes.clear();
    p.send(LVM_DELETEITEM, 3);
    EXPECT_TRUE(p.changes.empty());
    // Row 7 moved up to 6 when row 3 was deleted, and it is still selected.
    EXPECT_EQ(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 6);
}

TEST(ListView, SelectingAnItemOfASingleSelectionListDeselectsTheOther) {
    Parent p(LVS_REPORT | LVS_SINGLESEL);
    p.addColumn("ID", 150);
    p.fill(10);
    LVITEMA state;
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    p.send(LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    p.send(LVM_SETITEMSTATE, 6, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(p.send(LVM_GETSELECTEDCOUNT), 1);
    EXPECT_EQ(p.send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 6);
}

TEST(ListView, AnInconsistentCompareCallbackCannotRunPastTheItems) {
    Parent p;
    p.addColumn("ID", 150);
    p.fill(5000);
    // Claiming that each item comes before the other breaks the ordering std::sort relies on, and
    // sorting with it there would be undefined behaviour. The plus sign turns the lambda into a
    // function pointer that fits an LPARAM.
    auto always = [](LPARAM, LPARAM, LPARAM) { return -1; };
    p.send(LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+always));
    EXPECT_EQ(p.send(LVM_GETITEMCOUNT), 5000);
    std::vector<bool> seen(5000);
    for (int row = 0; row < 5000; ++row) {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = row;
        p.send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        seen[static_cast<size_t>(item.lParam)] = true;
    }
    // 5000 rows with 5000 different lParam values mean that the sort neither lost nor duplicated
    // an item.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 5000);
}

TEST(ListView, ColumnsKeepWidthTitleAndAlignment) {
    Parent p;
    p.addColumn("Count", 40, LVCFMT_CENTER);
    p.addColumn("Object ID", 120, LVCFMT_RIGHT);
    EXPECT_EQ(p.send(LVM_GETCOLUMNWIDTH, 1), 120);
    char title[32] = {};
    LVCOLUMNA c;
    c.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    c.pszText = title;
    c.cchTextMax = sizeof(title);
    ASSERT_TRUE(p.send(LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&c)));
    EXPECT_STREQ(title, "Object ID");
    EXPECT_EQ(c.fmt, LVCFMT_RIGHT);
    p.send(LVM_SETCOLUMNWIDTH, 0, 90);
    EXPECT_EQ(p.send(LVM_GETCOLUMNWIDTH, 0), 90);
    EXPECT_TRUE(p.send(LVM_DELETECOLUMN, 0));
    // Deleting column 0 moves the second column, 120 wide, into its place.
    EXPECT_EQ(p.send(LVM_GETCOLUMNWIDTH, 0), 120);
    EXPECT_FALSE(p.send(LVM_DELETECOLUMN, 5));
}

TEST(ListView, TextsAreTheProgramsEightBitCharacters) {
    Parent p;
    p.addColumn("ID", 150);
    LVITEMA item;
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>("Caf\xe9");
    p.send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // Reads the model directly to check the Unicode side: byte 0xE9 must become U+00E9. text()
    // below checks the way back to the single byte, which two equal mistakes could otherwise hide.
    EXPECT_EQ(p.list.listModel()->data(p.list.listModel()->index(0, 0), Qt::DisplayRole).toString(),
              QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(p.text(0), "Caf\xe9");
}
