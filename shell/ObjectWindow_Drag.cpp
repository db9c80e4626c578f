// Dragging objects out of the Object Window: onto the render window, which
// places them, or onto the object list of an edit dialog that takes them.
// What is dropped is the selection collection; the receiver reads it.
#include "shell/ObjectWindowDrag.h"

#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataPath.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "shell/ObjectWindowState.h"
#include "shell/ShellState.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace win;

namespace {

constexpr int kNoDropCursor = 184;
constexpr int kDropCursor = 186;
// The controls of the edit dialogs that take dragged objects: object lists
// and the ID field.
constexpr int kDropControls[] = {1018, 1485, 1003, 1593};
// Kinds that may be dragged whether or not their model is there.
constexpr std::uint32_t kAlwaysDragged[] = {MakeTag("SPEL"), MakeTag("LEVC"), MakeTag("LEVI"),
                                            MakeTag("LIGH"), MakeTag("CLOT"), MakeTag("ARMO")};

// The match is a case-sensitive substring test, so a caption may carry more text, such as an ID,
// around the part looked for.
bool CaptionHas(const char* caption, const char* part) {
    return std::strstr(caption, part) != nullptr;
}

void SetDragCursor(int cursor) {
    SetCursor(LoadCursorA(ProgramInstance, MAKEINTRESOURCEA(cursor)));
}

} // namespace

// The checks run from cheap to costly: the tag settles enchantments and the always-dragged kinds,
// and only the remaining kinds have their model looked up on disk.
bool CanDragObject(VRK3Object* object) {
    if (!object) return false;
    const std::uint32_t tag = object->GetTag();
    if (tag == MakeTag("ENCH")) return false;
    for (std::uint32_t always : kAlwaysDragged)
        if (tag == always) return true;
    const char* model = object->GetModel();
    if (!model || !*model) return false;
    char path[kDataPathSize];
    // snprintf returns the length the whole path needs, so a result equal to the buffer size
    // already means a cut path. Such a model is refused instead of being looked up under a
    // shortened name.
    if (std::snprintf(path, sizeof path, "Meshes\\%s", model) >= static_cast<int>(sizeof path)) return false;
    return ResolveDataPath(path, nullptr) != kDataPathMissing;
}

HWND FindObjectDropReceiver(HWND target, std::uint32_t tag) {
    if (!target) return nullptr;
    if (RenderWindowOpen && RenderWindow && (target == RenderWindow || IsChild(RenderWindow, target))) {
        if (tag == MakeTag("SPEL") || tag == MakeTag("ENCH") || tag == MakeTag("LEVI")) return nullptr;
        return RenderWindow;
    }
    const int id = GetDlgCtrlID(target);
    bool control = false;
    for (int each : kDropControls)
        control = control || id == each;
    HWND parent = GetParent(target);
    if (!control || !parent) return nullptr;
    char caption[256] = {};
    GetWindowTextA(parent, caption, sizeof caption);
    // The two narrow captions must be tested before the general list below. "Leveled Creature"
    // also contains "Leveled" and "Creature", and "Birthsign" contains "Birth", so the loop would
    // accept them for every tag.
    if (CaptionHas(caption, "Leveled Creature"))
        return tag == MakeTag("NPC_") || tag == MakeTag("CREA") || tag == MakeTag("LEVC") ? parent : nullptr;
    if (CaptionHas(caption, "Birthsign")) return tag == MakeTag("SPEL") ? parent : nullptr;
    for (const char* accepting : {"Leveled", "Container", "NPC", "Race", "Creature", "AI", "Birth"})
        if (CaptionHas(caption, accepting)) return parent;
    return nullptr;
}

void BeginObjectDrag(HWND window, int item) {
    ObjectWindowState& state = TheObjectWindow();
    // The grabbed item decides whether a drag starts at all. Other selected items that can't be
    // dragged are merely left out of the collection below.
    if (!state.list || !CanDragObject(ObjectOfItem(state.list, item))) return;
    if (objectCollection) {
        objectCollection->Clear(true);
        // The search starts at -1, before the first item, and each result is the starting point of
        // the next search, until the list answers -1.
        for (int selected = -1;;) {
            selected = static_cast<int>(
                SendMessageA(state.list, LVM_GETNEXTITEM, static_cast<WPARAM>(selected), LVNI_SELECTED));
            if (selected < 0) break;
            VRK3Object* object = ObjectOfItem(state.list, selected);
            if (CanDragObject(object)) objectCollection->Add(object, false);
        }
    }
    state.dragging = true;
    SetDragCursor(kNoDropCursor);
    // With the capture, mouse moves and the release reach this window even while the cursor is
    // over another one.
    SetCapture(window);
}

void MoveObjectDrag(HWND window, POINT client) {
    ObjectWindowState& state = TheObjectWindow();
    ClientToScreen(window, &client);
    // The list shows one type at a time, so the current tag stands for every object being dragged.
    const bool accepts = FindObjectDropReceiver(WindowFromPoint(client), state.CurrentTag()) != nullptr;
    SetDragCursor(accepts ? kDropCursor : kNoDropCursor);
}

void EndObjectDrag(HWND window, POINT client) {
    ObjectWindowState& state = TheObjectWindow();
    ClientToScreen(window, &client);
    HWND under = WindowFromPoint(client);
    // Stored before the drop message goes out, so it is already set while the receiver handles the
    // drop.
    state.dropWindow = under;
    if (HWND receiver = FindObjectDropReceiver(under, state.CurrentTag())) {
        // The receiver gets the address of a local point in screen coordinates. That works because
        // SendMessageA returns only after the message is handled; a posted message would find the
        // point gone.
        SendMessageA(receiver, EditorMessage::DropObjects, 0, reinterpret_cast<LPARAM>(&client));
        SendMessageA(window, EditorMessage::RedrawObjectList, 0, 0);
    } else if (objectCollection) {
        // Only a drop that nothing takes empties the collection here; after an accepted drop its
        // contents are left to the receiver.
        objectCollection->Clear(false);
    }
    state.dragging = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ReleaseCapture();
}
