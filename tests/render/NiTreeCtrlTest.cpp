// The scene inspector: the text of each kind of item, the tree it fills from
// a small scene (groups only where the object has something to show), and a
// right click that opens and closes every node item below the clicked one.
#include "render/NiTreeCtrl.h"

#include "engine/NiCamera.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiTextKeyExtraData.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Reads an item's label through the tree view's own message. The buffer starts zeroed and is one
// byte longer than the size passed on, so the result is terminated even for a label that fills it.
std::string Text(HWND tree, HTREEITEM item) {
    char text[261] = {};
    TVITEMA data;
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = 260;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return text;
}

// Relation is one of the TVGN_ codes. The result is null when the item has no such neighbour,
// which is what ends the loops in ChildTexts and Child.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Takes the first child and then follows its siblings, so the texts come in display order and
// grandchildren are left out. An item without children gives an empty list.
std::vector<std::string> ChildTexts(HWND tree, HTREEITEM parent) {
    std::vector<std::string> texts;
    for (HTREEITEM child = Next(tree, parent, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT))
        texts.push_back(Text(tree, child));
    return texts;
}

// Index counts from 0: for 2 the loop takes two sibling steps from the first child. Too large an
// index gives null instead of running past the last child.
HTREEITEM Child(HWND tree, HTREEITEM parent, std::size_t index) {
    HTREEITEM child = Next(tree, parent, TVGN_CHILD);
    while (child && index--)
        child = Next(tree, child, TVGN_NEXT);
    return child;
}

bool Expanded(HWND tree, HTREEITEM item) {
    TVITEMA data;
    data.mask = TVIF_STATE | TVIF_HANDLE;
    data.hItem = item;
    // Limits the query to the expanded bit; the other state bits are of no interest here.
    data.stateMask = TVIS_EXPANDED;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return (data.state & TVIS_EXPANDED) != 0;
}

// Coordinates are shown as the nearest whole number, so 1.4 gives 1 and -2.6 gives -3. The scale
// and culled suffixes are independent of each other, and the scale comes first when both are
// present.
TEST(NiTreeCtrl, ItemTexts) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName("Crate");
    node->SetTranslate(Point3(1.4f, -2.6f, 300.0f));
    EXPECT_EQ(NiTreeCtrl::ObjectText(node), "NiNode \"Crate\" (1,-3,300)")
        << "a scale of exactly 1 adds nothing";
    // 1.04 prints as 1.0 with one decimal, yet the suffix appears: the stored scale decides, not
    // its rounded text.
    node->SetScale(1.04f);
    EXPECT_EQ(NiTreeCtrl::ObjectText(node), "NiNode \"Crate\" (1,-3,300) Scale 1.0");
    node->SetAppCulled(true);
    EXPECT_EQ(NiTreeCtrl::ObjectText(node), "NiNode \"Crate\" (1,-3,300) Scale 1.0 Culled");
    node->SetScale(1.0f);
    EXPECT_EQ(NiTreeCtrl::ObjectText(node), "NiNode \"Crate\" (1,-3,300) Culled");

    // The leading number is the time in fifteenths of a second with the fraction cut off: 2.5 x 15
    // = 37.5 gives 37, and 0.1 x 15 = 1.5 gives 1. The key with a percent sign makes sure that its
    // text is not taken as a format.
    const struct {
        float time;
        const char* text;
        const char* line;
    } keys[] = {
        {2.5f, "idle: start", "37 (2.50) - idle: start"},
        {0.0f, "", "0 (0.00) - "},
        {0.1f, "100% sound", "1 (0.10) - 100% sound"},
    };
    for (const auto& key : keys)
        EXPECT_EQ(NiTreeCtrl::TextKeyText(NiTextKey{key.time, key.text}), key.line);
}

TEST(NiTreeCtrl, FillsTheTreeAndARightClickOpensAndClosesTheNodesBelow) {
    RefPtr<NiNode> root = new NiNode;
    root->SetName("Scene");
    RefPtr<NiNode> inner = new NiNode;
    inner->SetName("Inner");
    RefPtr<NiNode> deepest = new NiNode;
    deepest->SetName("Deepest");
    inner->AttachChild(deepest);
    RefPtr<NiCamera> camera = new NiCamera;
    root->AttachChild(inner);
    root->AttachChild(camera);
    RefPtr<NiMaterialProperty> material = new NiMaterialProperty;
    // The property and the text keys are what give this node the Properties and Notes groups; the
    // scene node has neither and must show neither.
    inner->AttachProperty(material);
    RefPtr<NiTextKeyExtraData> keys = new NiTextKeyExtraData;
    keys->m_keys = {{0.5f, "start"}, {1.0f, "end"}};
    inner->AddExtraData(keys);

    HWND window = nullptr, tree = nullptr;
    HTREEITEM title = nullptr;
    {
        // The inspector lives as long as its window.
        auto* inspector = new NiTreeCtrl(nullptr, nullptr, root, "VRK Kostrel Scene Graph", 10, 10, 800, 600);
        // Only the handles leave this block. The inspector is freed together with its window, so
        // its pointer must not be used after DestroyWindow.
        window = inspector->GetWindow();
        tree = inspector->GetTreeView();
        title = inspector->GetRootItem();
    }
    ASSERT_NE(window, nullptr);
    ASSERT_NE(tree, nullptr);
    char caption[64] = {};
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "VRK Kostrel Scene Graph");
    EXPECT_EQ(Text(tree, title), "VRK Kostrel Scene Graph");

    HTREEITEM scene = Child(tree, title, 0);
    ASSERT_EQ(ChildTexts(tree, title), std::vector<std::string>{"NiNode \"Scene\" (0,0,0)"});
    // A node with nothing attached: its attributes, then its children.
    const std::vector<std::string> sceneRows = ChildTexts(tree, scene);
    ASSERT_EQ(sceneRows.size(), 3u);
    EXPECT_EQ(sceneRows[0], "Attributes");
    EXPECT_EQ(sceneRows[1], "NiNode \"Inner\" (0,0,0)");
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the rest of the camera's row open.
    EXPECT_EQ(sceneRows[2].rfind("NiCamera \"", 0), 0u) << sceneRows[2];
    EXPECT_FALSE(ChildTexts(tree, Child(tree, scene, 0)).empty()) << "the description lines";

    HTREEITEM innerItem = Child(tree, scene, 1);
    const std::vector<std::string> innerRows = ChildTexts(tree, innerItem);
    // The groups come before the child nodes in a fixed order. The indices 1, 2 and 3 used on this
    // item below depend on it, so a wrong count ends the test here.
    ASSERT_EQ(innerRows.size(), 4u);
    EXPECT_EQ(innerRows[0], "Attributes");
    EXPECT_EQ(innerRows[1], "Properties");
    EXPECT_EQ(innerRows[2], "Notes");
    EXPECT_EQ(innerRows[3], "NiNode \"Deepest\" (0,0,0)");
    EXPECT_EQ(ChildTexts(tree, Child(tree, innerItem, 1)), std::vector<std::string>{"NiMaterialProperty"});
    EXPECT_EQ(ChildTexts(tree, Child(tree, innerItem, 2)),
              (std::vector<std::string>{"7 (0.50) - start", "15 (1.00) - end"}));

    // A right click on the scene item opens it and every node below; a second closes them.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(scene));
    // NMHDR has no field for an item or a position, so the scene item was made the selected one
    // before this notification is sent.
    NMHDR click;
    click.hwndFrom = tree;
    click.code = NM_RCLICK;
    SendMessageA(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    // Index 3 skips the three groups of the inner node and lands on its only child node.
    HTREEITEM deepestItem = Child(tree, innerItem, 3);
    EXPECT_TRUE(Expanded(tree, scene));
    EXPECT_TRUE(Expanded(tree, innerItem));
    EXPECT_TRUE(Expanded(tree, deepestItem));
    EXPECT_FALSE(Expanded(tree, Child(tree, scene, 0))) << "groups stay as they were";
    // The same notification again: nothing but the present state of the items tells the opening
    // click from the closing one.
    SendMessageA(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_FALSE(Expanded(tree, scene));
    EXPECT_FALSE(Expanded(tree, innerItem));
    EXPECT_FALSE(Expanded(tree, deepestItem));

    DestroyWindow(window); // frees the inspector
    // Lets the messages left over from the destruction run before the handle is checked.
    ui::ProcessEvents(20);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace

// A message posted to the tree view is taken and dispatched, one at a time.
TEST(NiTreeCtrl, PumpMessageDispatchesOnePendingTreeMessage) {
    RefPtr<NiNode> root = new NiNode;
    root->SetName("Scene");
    auto* inspector = new NiTreeCtrl(nullptr, nullptr, root, "VRK Kostrel Scene Graph", 10, 10, 400, 300);
    HWND window = inspector->GetWindow(), tree = inspector->GetTreeView();
    ASSERT_NE(tree, nullptr);
    HTREEITEM title = inspector->GetRootItem();
    HTREEITEM scene = Child(tree, title, 0);
    // Posted, not sent, so both messages wait in the queue. They select different items, which
    // makes it visible how many of them a single PumpMessage call has dispatched.
    PostMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(title));
    PostMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(scene));
    inspector->PumpMessage();
    // SendMessage calls the window procedure directly, so reading the selection does not take the
    // second posted message out of the queue. If one call dispatched both, the scene item would
    // already be selected here.
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), title);
    inspector->PumpMessage();
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), scene);
    inspector->PumpMessage(); // nothing left: nothing happens
    DestroyWindow(window);
}
