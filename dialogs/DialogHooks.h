#pragma once
// Services of the editor shell and of the object collections that the record
// windows of this library call, reached through registration points that the
// owning layer fills at start-up. Until then each does nothing: no placement
// is restored or kept, no picture can be picked, no objects are selected, no
// use counts move with an object's contents, the Object Window learns of no
// change and no reference panel is made.
#include "platform/WinTypes.h"

#include <vector>

class VRK3Form;
class VRK3Object;
struct VRK3AnimGroup;

struct DialogHooks {
    // Restores a window's rectangle kept under the registry subkey `key`
    // ("Screen X", "Screen Y", "Screen W", "Screen H"); false when there is none.
    bool (*loadWindowPlacement)(const char* key, win::RECT* rectangle) = nullptr;
    // Keeps the window's normal rectangle under the subkey.
    void (*saveWindowPlacement)(win::HWND window, const char* key) = nullptr;
    // The picture picker: asks for an image file below `folder` and sends the
    // window `message` with the picked path relative to that folder; 1 when a
    // path was sent, 0 otherwise.
    int (*selectIconFile)(win::HWND window, const char* folder, int message, const char* filter) = nullptr;
    // The objects of the program's selection collection (what the Object
    // Window drags onto a window).
    std::vector<VRK3Object*> (*selectedObjects)() = nullptr;
    // Lowers the use counts of what the old object holds and raises those of
    // what the new one holds (either may be null).
    void (*adjustContentUseCounts)(VRK3Object* oldObject, VRK3Object* newObject) = nullptr;
    // A new object joins the Object Window's list.
    void (*addObjectToObjectWindow)(VRK3Object* object) = nullptr;
    // The Object Window shows its list again (its message 1051).
    void (*redrawObjectWindow)() = nullptr;
    // Makes the reference panel for the placed reference of an object dialog,
    // as its child, with the dialog's state as its parameter; null for none.
    win::HWND (*createReferencePanel)(win::HWND dialog, void* state) = nullptr;
    // Replaces the selection collection's records by these (none: empties
    // it): the sounds dragged from the Sounds dialog onto another window.
    void (*selectRecords)(const std::vector<VRK3Form*>& records) = nullptr;
    // A Script Edit window for the dialog: it shows the script the dialog's
    // script box (1226) names and tells the dialog when it closes (message 1051).
    win::HWND (*openScriptEditor)(win::HWND owner) = nullptr;
    // The Animation dialog on a model's animation groups (null: none).
    win::HWND (*openAnimationDialog)(win::HWND owner, VRK3AnimGroup* groups) = nullptr;
    // The AI data window of an actor dialog's working copy (its AI data,
    // travel destinations and packages), owned by the dialog.
    win::HWND (*openAIDataWindow)(win::HWND owner, VRK3Object* actor) = nullptr;
    // The modeless "Use Report:" window for a record.
    void (*openUseReport)(VRK3Form* record) = nullptr;
    // The Dialogue editor on the topics an actor speaks, owned by the dialog.
    win::HWND (*openDialogueEditor)(win::HWND owner, VRK3Object* actor) = nullptr;
};

// Returns the hooks replaced.
DialogHooks SetDialogHooks(const DialogHooks& hooks);
const DialogHooks& GetDialogHooks();
