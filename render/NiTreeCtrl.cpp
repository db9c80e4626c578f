/*
 * Builds a Win32 tree view from a scene graph and answers its notifications. The constructor
 * creates the windows, loads the icons and then calls Show, which inserts a root item and lets
 * FillTree recurse through the child objects. Items keep a raw object pointer in their lParam, and
 * the window procedure hands it to an optional hook shared by all inspectors, so the scene objects
 * have to outlive the items. The window's user data links back to the C++ object. Teardown starts
 * either in the destructor or at WM_NCDESTROY, and each path first cuts the link or the handles
 * that would lead into the other.
 */
#include "render/NiTreeCtrl.h"

#include "engine/NiCamera.h"
#include "engine/NiLight.h"
#include "engine/NiNode.h"
#include "engine/NiProperty.h"
#include "engine/NiTextKeyExtraData.h"
#include "engine/NiTimeController.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/WinStyles.h"
#include "platform/ui/Windows.h"

#include <cstdio>
#include <strings.h>
#include <vector>

using namespace win;

namespace {

constexpr const char* kClassName = "NiTreeCtrl";
// The visible bit is left out, so the window stays hidden until Show has filled the tree.
constexpr DWORD kWindowStyle = 0x00CE0200; // caption, system menu, sizing border, minimize box
constexpr DWORD kTreeStyle = 0x50010007;   // child, visible, tab stop, buttons, lines, lines at root

// Image indexes, in the order the bitmaps are loaded.
enum Image { TitleImage, CameraImage, LightImage, NodeImage, ObjectImage, GroupImage, LineImage, NotesImage };
// An Image value is used directly as the image list index, so both orders must match: LightImage
// is 2, and entry 2 here loads bitmap 107. Add new images at the end of both.
constexpr int kBitmaps[] = {103, 105, 107, 108, 106, 109, 104, 113};

// One hook serves every inspector window; the tree argument tells the hook which one raised the
// event.
NiTreeCtrl::NotifyHook notifyHook = nullptr;

// Gives null for messages that arrive while CreateWindowExA is still running, because the pointer
// is stored only afterwards, and null again once the destructor has cleared it. The window
// procedure has to cope with both.
NiTreeCtrl* TreeOf(HWND window) {
    return reinterpret_cast<NiTreeCtrl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A null item or a failed query gives 0, which callers turn into a null object pointer.
LPARAM ItemData(HWND tree, HTREEITEM item) {
    TVITEMA data;
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    return item && SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) ? data.lParam : 0;
}

// The item may be null for relations that concern the whole tree, such as TVGN_CARET and
// TVGN_DROPHILITE.
HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

} // namespace

// Returns the replaced hook so that a caller can chain to it or put it back; null switches the
// events off.
NiTreeCtrl::NotifyHook NiTreeCtrl::SetNotifyHook(NotifyHook hook) {
    const NotifyHook previous = notifyHook;
    notifyHook = hook;
    return previous;
}

std::string NiTreeCtrl::ClassText(const NiObject* object) {
    std::string name = object ? object->GetClassName() : "";
    if (name.size() > 63) name.resize(63);
    return name;
}

// Builds the text in up to three appends into one fixed buffer; the object must not be null.
std::string NiTreeCtrl::ObjectText(const NiAVObject* object) {
    char text[256];
    const Point3& at = object->GetTranslate();
    int length = std::snprintf(text, sizeof text, "%s \"%s\" (%.0f,%.0f,%.0f)", object->GetClassName(),
                               object->GetName().c_str(), at.x, at.y, at.z);
    // snprintf returns the length the full text would have had, so a long name can give more than
    // 255. Without the limit, the remaining size computed below would wrap round; at 255 one byte
    // is left, and the next append adds only the terminator.
    length = std::min(length, static_cast<int>(sizeof text) - 1);
    if (object->GetScale() != 1.0f)
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " Scale %.1f",
                                object->GetScale());
    length = std::min(length, static_cast<int>(sizeof text) - 1);
    if (object->GetCulled())
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " Culled");
    return text;
}

// The frame number is cut, not rounded: a time of 1.5 gives 22.5 and shows as "22 (1.50) - " and
// the text.
std::string NiTreeCtrl::TextKeyText(const NiTextKey& key) {
    char text[256];
    std::snprintf(text, sizeof text, "%d (%0.2f) - %s", static_cast<int>(key.time * 15.0f), key.time,
                  key.text.c_str());
    return text;
}

NiTreeCtrl::NiTreeCtrl(HINSTANCE instance, HWND owner, NiAVObject* sceneRoot, const char* title, int x, int y,
                       int width, int height)
    : instance_(instance), owner_(owner), sceneRoot_(sceneRoot), title_(title ? title : "") {
    // The windows come first because Show needs the tree view, and the images must be loaded
    // before Show attaches the list and inserts items that refer to it.
    CreateWindows(x, y, width, height);
    images_ = ImageList_Create(16, 15, ILC_COLOR, 8, 1);
    for (int id : kBitmaps) {
        HBITMAP bitmap = LoadBitmapA(instance_, MAKEINTRESOURCEA(id));
        ImageList_Add(images_, bitmap, nullptr); // the list keeps a copy
        if (bitmap) DeleteObject(bitmap);
    }
    Show(sceneRoot_, nullptr);
}

// Handles at most one message and does not wait when none is pending.
void NiTreeCtrl::PumpMessage() {
    MSG message;
    if (!treeView_ || !PeekMessageA(&message, treeView_, 0, 0, PM_REMOVE)) return;
    // There is no accelerator table to translate with.
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

NiTreeCtrl::~NiTreeCtrl() {
    // Cutting the link first keeps WM_NCDESTROY, sent by DestroyWindow below, from deleting this
    // object a second time. Notifications raised while the items are removed then find no tree
    // either.
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    // The items go while the image list they draw from still exists.
    if (treeView_) SendMessageA(treeView_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    if (images_) ImageList_Destroy(images_);
    if (treeView_ && IsWindow(treeView_)) DestroyWindow(treeView_);
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

void NiTreeCtrl::CreateWindows(int x, int y, int width, int height) {
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_TREEVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &NiTreeCtrlWndProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass); // a second registration fails harmlessly
    window_ = CreateWindowExA(0, kClassName, title_.c_str(), kWindowStyle, x, y, width, height, nullptr,
                              nullptr, instance_, nullptr);
    // After a failure here treeView_ stays null, and Show and PumpMessage then do nothing.
    if (!window_) return;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT client{};
    GetClientRect(window_, &client);
    treeView_ = CreateWindowExA(0, WC_TREEVIEWA, "", kTreeStyle, 0, 0, client.right + 1, client.bottom + 1,
                                window_, nullptr, instance_, nullptr);
}

// Appends an item after its siblings, so the calling order is the display order. The control
// copies the text during the message, which is why a temporary string is enough; the object is
// stored as a bare pointer and is not owned.
HTREEITEM NiTreeCtrl::Insert(HTREEITEM parent, const std::string& text, int image, const void* object) {
    TVINSERTSTRUCTA insert;
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = insert.item.iSelectedImage = image;
    insert.item.lParam = reinterpret_cast<LPARAM>(object);
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(treeView_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// The lines carry the object they describe. For a controller or property that is the controller or
// property itself, while the heading above them carries the scene object, so the hook gets
// different pointers for the two.
void NiTreeCtrl::InsertLines(HTREEITEM parent, const NiObject* object) {
    std::vector<std::string> lines;
    lines.reserve(128);
    object->GetViewerStrings(lines);
    for (const std::string& line : lines)
        Insert(parent, line, LineImage, object);
}

// Adds a root item without clearing earlier ones, so a second call leaves two roots and rootItem_
// names the newer. A null rootText falls back to the window title, and a null object gives a root
// with nothing below it.
void NiTreeCtrl::Show(NiAVObject* object, const char* rootText) {
    if (!treeView_) return;
    SendMessageA(treeView_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
    rootItem_ = Insert(TVI_ROOT, rootText ? rootText : title_, TitleImage, object);
    if (object) FillTree(rootItem_, object);
    ShowWindow(window_, SW_SHOWDEFAULT);
    UpdateWindow(window_);
}

// Inserts one object with its groups and then recurses depth first into its children, so the
// groups stand above the child objects. The object must not be null; the recursion filters out
// empty child slots itself.
void NiTreeCtrl::FillTree(HTREEITEM parent, NiAVObject* object) {
    int image = ObjectImage;
    if (NiIsKindOf<NiNode>(object))
        image = NodeImage;
    else if (NiIsKindOf<NiCamera>(object))
        image = CameraImage;
    else if (NiIsKindOf<NiLight>(object))
        image = LightImage;
    HTREEITEM item = Insert(parent, ObjectText(object), image, object);

    InsertLines(Insert(item, "Attributes", GroupImage, object), object);
    if (!object->GetControllerList().empty()) {
        HTREEITEM group = Insert(item, "Controllers", GroupImage, object);
        for (const auto& controller : object->GetControllerList())
            if (controller) InsertLines(Insert(group, ClassText(controller), LineImage, object), controller);
    }
    if (object->GetPropertyList().size() > 0) {
        HTREEITEM group = Insert(item, "Properties", GroupImage, object);
        for (NiProperty* property : object->GetPropertyList())
            if (property) InsertLines(Insert(group, ClassText(property), LineImage, object), property);
    }
    // The first text-key extra data and every later one of the list.
    HTREEITEM notes = nullptr;
    for (const auto& extra : object->GetExtraDataList()) {
        auto* keys = NiDynamicCast<NiTextKeyExtraData>(extra.Get());
        if (!keys) continue;
        // The group is made at the first text-key data found and shared by later ones, so objects
        // without such data get no "Notes" item.
        if (!notes) notes = Insert(item, "Notes", NotesImage, object);
        for (const NiTextKey& key : keys->GetKeys())
            Insert(notes, TextKeyText(key), LineImage, object);
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = 0; i < node->GetArrayCount(); ++i)
            if (NiAVObject* child = node->GetAt(i)) FillTree(item, child);
}

// Recognises nodes by the start of the item text, which ObjectText begins with the class name.
// Items with any other text are skipped together with everything below them, and the parent itself
// is left to the caller.
void NiTreeCtrl::ExpandNodeItems(HTREEITEM parent, UINT action) {
    for (HTREEITEM child = NextItem(treeView_, parent, TVGN_CHILD); child;
         child = NextItem(treeView_, child, TVGN_NEXT)) {
        char text[261] = {};
        TVITEMA data;
        data.mask = TVIF_TEXT | TVIF_HANDLE;
        data.hItem = child;
        data.pszText = text;
        // One byte less than the buffer, so the last byte stays zero.
        data.cchTextMax = 260;
        SendMessageA(treeView_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        if (strncasecmp(text, "NiNode", 6) == 0 || strncasecmp(text, "NiBone", 6) == 0) {
            SendMessageA(treeView_, TVM_EXPAND, action, reinterpret_cast<LPARAM>(child));
            ExpandNodeItems(child, action);
        }
    }
}

// The result tells whether the hook consumed the event; without a hook it is false and the default
// handling goes on.
bool NiTreeCtrl::Notify(NiObject* object, int event, int key, unsigned flags) {
    return notifyHook ? notifyHook(this, object, event, key, flags) : false;
}

LRESULT NiTreeCtrlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    NiTreeCtrl* tree = TreeOf(window);
    switch (message) {
    case WM_SIZE:
        // The child is looked up through the window, not through the tree object, because a size
        // message can arrive before the object is linked or the tree view exists. The low word is
        // the new client width, the high word the height.
        if (HWND child = GetWindow(window, GW_CHILD)) {
            SetWindowPos(child, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOMOVE | SWP_NOZORDER);
            ShowWindow(child, SW_SHOW);
        }
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!tree || !header || header->hwndFrom != tree->treeView_) break;
        HWND view = tree->treeView_;
        if (header->code == TVN_KEYDOWN) {
            auto* key = reinterpret_cast<NMTVKEYDOWN*>(lParam);
            auto* object = reinterpret_cast<NiObject*>(ItemData(view, NextItem(view, nullptr, TVGN_CARET)));
            // A nonzero result keeps the key out of the tree view's incremental search.
            if (tree->Notify(object, NiTreeCtrl::KeyPress, key->wVKey, key->flags)) return 1;
            break;
        }
        if (header->code == TVN_SELCHANGEDA) {
            if (notifyHook) {
                auto* change = reinterpret_cast<NMTREEVIEWA*>(lParam);
                // Deselected is reported before Selected. Either object can be null, for instance
                // the old one when nothing was selected before.
                tree->Notify(reinterpret_cast<NiObject*>(change->itemOld.lParam), NiTreeCtrl::Deselected, 0,
                             0);
                tree->Notify(reinterpret_cast<NiObject*>(change->itemNew.lParam), NiTreeCtrl::Selected, 0, 0);
            }
            return 0;
        }
        if (header->code == NM_RCLICK) {
            tree->Notify(nullptr, NiTreeCtrl::RightClick, 0, 0);
            // While the right button is handled, the tree view marks the item under the cursor as
            // drop target without moving the selection, so that item is preferred and the selected
            // one is the fallback.
            HTREEITEM item = NextItem(view, nullptr, TVGN_DROPHILITE);
            if (!item) item = NextItem(view, nullptr, TVGN_CARET);
            if (!item) return 1;
            // If this changes the selection, the hook gets its Deselected and Selected events
            // before the branch is expanded or collapsed.
            SendMessageA(view, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            TVITEMA data;
            data.mask = TVIF_STATE | TVIF_HANDLE;
            data.hItem = item;
            data.stateMask = TVIS_EXPANDED;
            SendMessageA(view, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
            // The state of the clicked item decides for the whole branch: if it is expanded, all
            // node items below are collapsed, even where they differed from it.
            const UINT action = (data.state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND;
            tree->ExpandNodeItems(item, action);
            // ExpandNodeItems covers only what lies below, so the clicked item is switched here,
            // whatever its text.
            SendMessageA(view, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item));
            return 1;
        }
        break;
    }
    case WM_NCDESTROY:
        // Closing the window ends the inspector: nothing else holds it.
        if (tree) {
            // Both handles are cleared so that the destructor frees only the image list and leaves
            // the dying windows alone. The delete means the object must have been created with
            // new, and tree must not be used after it.
            tree->window_ = nullptr;
            tree->treeView_ = nullptr;
            delete tree;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
