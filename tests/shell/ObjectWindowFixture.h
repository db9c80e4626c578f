/*
 * Surrounds the Object Window with the globals it works on and puts the earlier ones back
 * afterwards. A test stores its objects with Add or Static, calls Open, and then acts by sending
 * the window the notifications a real list would send. The reading helpers ask the list through
 * the global ObjectWindow, so they need an open window. SetUp saves and replaces the main window,
 * the store, the selection and the quiet flag; TearDown closes the windows first, then restores
 * the globals, and clears the store after that.
 */
#pragma once
// The Object Window over a store of the test's own: a stand-in main window
// that hands the store out (message 1028) in a game folder with a registry of
// its own, and helpers that read the window's list as the user sees it.
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectSTAT.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/Warnings.h"
#include "shell/ObjectTypeCollection.h"
#include "shell/ObjectWindow.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace object_window_test {

using namespace win;
namespace ui = platform::ui::test;

// The global is read when the message arrives, so a test that changes TheDataHandler before
// calling Open decides what the window is given.
inline LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::GetDataHandler) return reinterpret_cast<LRESULT>(TheDataHandler);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ObjectWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the DataHandler is made below, since the store takes its tables from
        // the registered kinds.
        RegisterObjectKinds();
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        WNDCLASSA wc;
        wc.lpfnWndProc = &FrameProc;
        wc.lpszClassName = "ObjectWindowTestFrame";
        RegisterClassA(&wc);
        // The window's own class, as the editor registers it at start-up.
        WNDCLASSA face;
        if (GetClassInfoA(nullptr, WC_DIALOG, &face)) {
            face.lpszClassName = "FaceClass";
            RegisterClassA(&face);
        }
        previousMain_ = MainWindow;
        MainWindow = CreateWindowExA(0, "ObjectWindowTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                     nullptr, nullptr, nullptr, nullptr);
        handler_ = std::make_unique<DataHandler>();
        previousHandler_ = TheDataHandler;
        TheDataHandler = handler_.get();
        previousSelection_ = objectCollection;
        objectCollection = &selection_;
    }
    // The order matters: the Object Window goes while its owner, the store and the selection still
    // exist, and a window class can be unregistered only once its windows are gone.
    void TearDown() override {
        // A test may have closed the window itself, so the handle is checked before it is
        // destroyed.
        if (ObjectWindowOpen && IsWindow(ObjectWindow)) DestroyWindow(ObjectWindow);
        ObjectWindowOpen = false;
        ObjectWindow = nullptr;
        DestroyWindow(MainWindow);
        MainWindow = previousMain_;
        UnregisterClassA("ObjectWindowTestFrame", nullptr);
        UnregisterClassA("FaceClass", nullptr);
        // The selection holds plain pointers to objects of the store, so it is emptied before the
        // store is cleared.
        selection_.Clear(false);
        objectCollection = previousSelection_;
        TheDataHandler = previousHandler_;
        handler_->ClearData();
        handler_.reset();
        // Comes last, so clearing the store still runs with the warnings quiet.
        WarningsQuiet = quiet_;
    }

    // Makes the object on the heap and hands it to the store; the returned pointer is for the test
    // to use, not to delete. The open window is not told, so a test either adds its objects before
    // Open or calls AddObjectToObjectWindow afterwards.
    template <class Kind> Kind* Add(const char* id, const char* model = "") {
        auto* object = new Kind();
        object->SetID(id);
        object->SetModel(model);
        handler_->StoreObject(object);
        return object;
    }
    VRK3ObjectSTAT* Static(const char* id, const char* model = "") { return Add<VRK3ObjectSTAT>(id, model); }

    // Opens the window as a modeless dialog, so the call returns at once and the test goes on. The
    // handle is kept in window_ for comparison, while the other helpers use the global that the
    // window sets itself.
    HWND Open() {
        window_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kObjectWindowTemplate), MainWindow,
                                     &ObjectWindowDlgProc, 0);
        return window_;
    }
    HWND List() const { return GetDlgItem(ObjectWindow, ObjectWindowControl::List); }
    HWND Tabs() const { return GetDlgItem(ObjectWindow, ObjectWindowControl::Tabs); }
    int Count() const { return static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
    std::string Cell(int item, int column) const {
        char text[600] = {};
        LVITEMA query;
        query.iSubItem = column;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(List(), LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&query));
        return text;
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> out;
        for (int i = 0; i < Count(); ++i)
            out.push_back(Cell(i, column));
        return out;
    }
    // Gives an empty text for a column that does not exist, which lets a test find out where the
    // columns end.
    std::string Header(int column) const {
        char text[64] = {};
        LVCOLUMNA query;
        query.mask = LVCF_TEXT;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        if (!SendMessageA(List(), LVM_GETCOLUMNA, static_cast<WPARAM>(column),
                          reinterpret_cast<LPARAM>(&query)))
            return {};
        return text;
    }
    int ColumnWidth(int column) const {
        return static_cast<int>(SendMessageA(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    }
    // A click on a column header, as the list reports it.
    void ClickColumn(int column) {
        NMLISTVIEW click;
        click.hdr.hwndFrom = List();
        click.hdr.idFrom = ObjectWindowControl::List;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = column;
        // Goes straight to the list's parent, which is where the control sends its notifications;
        // no mouse position is involved.
        SendMessageA(ObjectWindow, WM_NOTIFY, ObjectWindowControl::List, reinterpret_cast<LPARAM>(&click));
    }
    // The mask names the selected and the focused state, so a state of 0 clears both. Other items
    // keep their selection, which lets a test select several by repeated calls.
    void Select(int item, bool selected = true) {
        LVITEMA state;
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    }
    // Compares the ID exactly, including case. The -1 for "not found" must not be passed on to
    // Select, because a list view takes item -1 as all items.
    int Find(const char* id) const {
        for (int i = 0; i < Count(); ++i)
            if (Cell(i, 0) == id) return i;
        return -1;
    }
    void Key(WORD key) {
        NMLVKEYDOWN down;
        down.hdr.hwndFrom = List();
        down.hdr.idFrom = ObjectWindowControl::List;
        down.hdr.code = LVN_KEYDOWN;
        down.wVKey = key;
        SendMessageA(ObjectWindow, WM_NOTIFY, ObjectWindowControl::List, reinterpret_cast<LPARAM>(&down));
    }

    // Declared before the store, so the game folder exists before the store is made and is removed
    // after it.
    test::SampleGame game_;
    std::unique_ptr<DataHandler> handler_;
    ObjectCollection selection_;
    HWND window_ = nullptr;

private:
    HWND previousMain_ = nullptr;
    DataHandler* previousHandler_ = nullptr;
    ObjectCollection* previousSelection_ = nullptr;
    bool quiet_ = false;
};

} // namespace object_window_test
