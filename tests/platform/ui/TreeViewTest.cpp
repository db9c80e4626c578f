// The tree view of the scene inspector: items with data and images,
// selection and key notifications, deleting.
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Holds a host window with a tree in it and records what the tree reports. The recording members
// stand before the host, so they exist before its handler can run and outlive it when the fixture
// is destroyed.
struct Inspector : ::testing::Test {
    std::vector<NMTREEVIEWA> selections;
    std::vector<WORD> keys;
    std::vector<LPARAM> deleted;
    bool consumeKeys = false;
    uitest::HostWindow host{[this](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg != WM_NOTIFY)
            return 0;
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        handled = true;
        // The structure is copied because the pointer is valid only while the message is being
        // handled.
        if (hdr->code == TVN_SELCHANGEDA)
            selections.push_back(*reinterpret_cast<NMTREEVIEWA*>(lParam));
        if (hdr->code == TVN_KEYDOWN) {
            keys.push_back(reinterpret_cast<NMTVKEYDOWN*>(lParam)->wVKey);
            // A nonzero answer tells the tree that the key has been used up, so it skips its own
            // handling.
            return consumeKeys ? 1 : 0;
        }
        // A deleted item is described in itemOld; its lParam is the data value it was inserted
        // with, which is where a program would free what it attached.
        if (hdr->code == TVN_DELETEITEMA)
            deleted.push_back(reinterpret_cast<NMTREEVIEWA*>(lParam)->itemOld.lParam);
        return 0;
    }};
    HWND tree = nullptr;

    void SetUp() override {
        tree = host.AddControl(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_TABSTOP, 7);
        ASSERT_NE(tree, nullptr);
    }

    // Appends an item behind its siblings and returns its handle. The same image serves for the
    // normal and the selected state, and the mask must name every field that is to be used.
    HTREEITEM Insert(HTREEITEM parent, const char* text, LPARAM data, int image = 0) {
        TVINSERTSTRUCTA in;
        in.hParent = parent;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        in.item.pszText = const_cast<char*>(text);
        in.item.lParam = data;
        in.item.iImage = in.item.iSelectedImage = image;
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
    }
};

} // namespace

TEST_F(Inspector, ItemsKeepTheirDataAndSelectionIsReported) {
    HIMAGELIST images = ImageList_Create(16, 15, ILC_COLOR, 8, 1);
    // The swatches get the indices 0 for red and 1 for green, which the two inserts below refer
    // to.
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0)})
        platform::ImageListAddSwatch(images, c);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    HTREEITEM root = Insert(TVI_ROOT, "Scene Root", 100, 0);
    HTREEITEM child = Insert(root, "NiTriShape", 200, 1);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), root);
    // The links are followed in both directions: from the root down to its first child and from
    // the child back up.
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root))), child);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(child))), root);

    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    TVITEMA item;
    item.mask = TVIF_STATE | TVIF_PARAM | TVIF_TEXT;
    item.hItem = root;
    // Limits the question about the state to the expanded bit.
    item.stateMask = TVIS_EXPANDED;
    char text[32];
    item.pszText = text;
    // The text comes back in the caller's buffer, so its size has to be given along with the
    // pointer.
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 100);
    EXPECT_STREQ(text, "Scene Root");
    EXPECT_EQ(item.state & TVIS_EXPANDED, TVIS_EXPANDED);

    // The first selection starts from nothing and the second moves from the root to the child. The
    // second report therefore holds 100 as the old data and 200 as the new.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[1].itemOld.lParam, 100);
    EXPECT_EQ(selections[1].itemNew.lParam, 200);

    // A click on the root selects it, as the user would.
    auto* widget = uitest::WidgetAs<QTreeWidget>(tree);
    QRect r = widget->visualItemRect(widget->topLevelItem(0));
    // visualItemRect counts from the viewport while the click is placed in the tree, so the
    // viewport's vertical offset is added.
    ui::ClickAt(tree, r.center().x(), r.center().y() + widget->viewport()->y());
    ASSERT_EQ(selections.size(), 3u);
    EXPECT_EQ(selections[2].itemNew.lParam, 100);
    // The action tells a click from a selection made by TVM_SELECTITEM.
    EXPECT_EQ(selections[2].action, TVC_BYMOUSE);
    ImageList_Destroy(images);
}

TEST_F(Inspector, KeysAreOfferedFirstAndDeletingEverythingReportsEachItem) {
    HTREEITEM root = Insert(TVI_ROOT, "Root", 1);
    Insert(root, "A", 2);
    Insert(root, "B", 3);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    ui::Focus(tree);
    ui::PressKey(tree, VK_DELETE);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], VK_DELETE);
    // A consumed key does not move the selection.
    consumeKeys = true;
    // Selecting the root has already been recorded, so the check compares with this count and not
    // with zero.
    size_t before = selections.size();
    ui::PressKey(tree, VK_DOWN);
    EXPECT_EQ(selections.size(), before);

    // TVI_ROOT in place of an item handle empties the whole tree. "Root", "A" and "B" are each
    // reported, which gives three entries.
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(deleted.size(), 3u);
    // A handle of a deleted item is no longer an item.
    TVITEMA item;
    item.mask = TVIF_PARAM;
    item.hItem = root;
    // The stale handle must be recognised and refused, since a program may still hold it after the
    // deletion.
    EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}
