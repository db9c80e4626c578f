#pragma once
// The scene inspector: a top-level window that shows a scene graph as a tree,
// one item per scene object (class, name, position, scale, culled) with its
// description lines, controllers, properties and text keys below it, then its
// children. It is filled once when it opens and is read-only; a right click
// expands or collapses every node item below the clicked one. The window
// lives until the user closes it, which also frees this object.
#include "platform/WinTypes.h"
#include "platform/ui/TreeView.h"

#include <string>

class NiAVObject;
class NiObject;
struct NiTextKey;

class NiTreeCtrl {
public:
    NiTreeCtrl(win::HINSTANCE instance, win::HWND owner, NiAVObject* sceneRoot, const char* title, int x,
               int y, int width, int height);
    ~NiTreeCtrl();
    NiTreeCtrl(const NiTreeCtrl&) = delete;
    NiTreeCtrl& operator=(const NiTreeCtrl&) = delete;

    // Events passed to the notify hook.
    enum Event { Selected = 0, Deselected = 1, RightClick = 2, KeyPress = 3 };
    using NotifyHook = bool (*)(NiTreeCtrl* tree, NiObject* object, int event, int key, unsigned flags);
    // No code of the editor installs one; the events then change nothing.
    static NotifyHook SetNotifyHook(NotifyHook hook);

    void Show(NiAVObject* object, const char* rootText);
    void FillTree(win::HTREEITEM parent, NiAVObject* object);
    // Expands or collapses every "NiNode"/"NiBone" item below the parent, deeply.
    void ExpandNodeItems(win::HTREEITEM parent, win::UINT action);
    bool Notify(NiObject* object, int event, int key, unsigned flags);
    // Takes one pending message of the tree view through translation and
    // dispatch (nothing in the editor needs it; the window lives on its own).
    void PumpMessage();

    win::HWND GetWindow() const { return window_; }
    win::HWND GetTreeView() const { return treeView_; }
    win::HTREEITEM GetRootItem() const { return rootItem_; }

    // The item text of a scene object: class "name" (x,y,z), then " Scale %.1f"
    // unless the scale is exactly 1 and " Culled" when it is culled.
    static std::string ObjectText(const NiAVObject* object);
    // A text key's line: the frame at 15 per second, the time and the text.
    static std::string TextKeyText(const NiTextKey& key);
    // A class name as an item shows it (at most 63 characters).
    static std::string ClassText(const NiObject* object);

private:
    friend win::LRESULT NiTreeCtrlWndProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
    void CreateWindows(int x, int y, int width, int height);
    win::HTREEITEM Insert(win::HTREEITEM parent, const std::string& text, int image, const void* object);
    void InsertLines(win::HTREEITEM parent, const NiObject* object);

    win::HINSTANCE instance_ = nullptr;
    win::HWND owner_ = nullptr;
    win::HWND window_ = nullptr;
    win::HWND treeView_ = nullptr;
    win::HTREEITEM rootItem_ = nullptr;
    win::HIMAGELIST images_ = nullptr;
    NiAVObject* sceneRoot_ = nullptr;
    std::string title_;
};

win::LRESULT NiTreeCtrlWndProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
