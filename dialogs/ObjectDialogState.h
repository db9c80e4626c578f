#pragma once
// The state of one object edit dialog (its user data from WM_INITDIALOG to
// WM_DESTROY), shared by the dialog's source files: ObjectDialog.cpp
// (opening, closing, the model, icon, script and animation controls),
// ObjectDialog_OK.cpp (OK and Cancel) and ObjectDialogKinds.cpp (the kinds'
// own controls).
#include "dialogs/ObjectDialogParams.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Windows.h"
#include "records/VRK3File.h"

#include <cstdint>
#include <memory>

class IconImage;
class VRK3Object;

namespace ObjectTag {
constexpr std::uint32_t WEAP = MakeTag("WEAP"), ARMO = MakeTag("ARMO"), CLOT = MakeTag("CLOT"),
                        MISC = MakeTag("MISC"), INGR = MakeTag("INGR"), STAT = MakeTag("STAT"),
                        LOCK = MakeTag("LOCK"), APPA = MakeTag("APPA"), BOOK = MakeTag("BOOK"),
                        CONT = MakeTag("CONT"), PROB = MakeTag("PROB"), ACTI = MakeTag("ACTI"),
                        BODY = MakeTag("BODY"), LIGH = MakeTag("LIGH"), REPA = MakeTag("REPA"),
                        DOOR = MakeTag("DOOR");
} // namespace ObjectTag

// The controls every object template may have.
namespace ObjectControl {
constexpr int ScriptEdit = 1062;
constexpr int IconPreview = 1058;
constexpr int Animation = 1206;
constexpr int InventoryList = 1018;
} // namespace ObjectControl

constexpr const char* kNoModelCaption = "Add Art File";
constexpr const char* kNoIconCaption = "Inventory Image";
constexpr const char* kMeshesFolder = "Data Files\\Meshes\\";
constexpr const char* kIconsFolder = "Data Files\\Icons\\";

struct ObjectDialogState {
    ObjectDialogState();
    ~ObjectDialogState();

    // The kind to make on OK; 0 while an existing record is edited.
    std::uint32_t tagToCreate = 0;
    // The record FillDialog and ReadDialog work on: for a container its
    // working copy (a private record the dialog owns until OK may hand it
    // over as a new container), after a creation the new record.
    VRK3Object* edited = nullptr;
    // The stored container behind the working copy, or, once the user chose
    // to make a new record under a changed ID, the record it was made from.
    VRK3Object* source = nullptr;
    // A private copy of an activator, door or container, which loads the
    // model and offers its animation without touching the stored record.
    std::unique_ptr<VRK3Object> modelCopy;
    OBJECT_DIALOG_PARAMS params;
    // What the reference panel gets: the dialog's copy of the parameters.
    OBJECT_DIALOG_PARAMS* paramsPointer = &params;
    win::HWND referencePanel = nullptr;
    win::HWND animationWindow = nullptr;
    std::unique_ptr<IconImage> icon;
    // Set while the dialog fills its controls and while it rewrites one
    // field of a damage pair, so that the weapon's handlers leave them be.
    bool busy = true;
    // The colour the light's swatch shows (0x00BBGGRR).
    win::COLORREF swatch = 0;

    std::uint32_t Kind() const { return params.tag; }
    bool IsContainerCopy() const { return Kind() == ObjectTag::CONT; }
};

ObjectDialogState* ObjectDialogStateOf(win::HWND dialog);
bool HasControl(win::HWND dialog, int id);

// The kinds' own controls (ObjectDialogKinds.cpp).
namespace ObjectDialogKinds {
// Opening, before the record fills the fields: the number fields' ranges, the
// lists the template has and the light's defaults.
void SetUpControls(win::HWND dialog, ObjectDialogState* state);
// Opening an existing record, just before it fills the fields.
void BeforeFill(win::HWND dialog, ObjectDialogState* state);
// A command from one of the kind's controls; false when it is none of them.
bool OnCommand(win::HWND dialog, ObjectDialogState* state, int id, int code);
// WM_NOTIFY from the kind's controls (light spinners, container inventory);
// the result for DWLP_MSGRESULT.
win::LRESULT OnNotify(win::HWND dialog, ObjectDialogState* state, const win::NMHDR* header);
// The container's inventory list: its styles and its rows from the working copy.
void SetUpInventory(win::HWND dialog, ObjectDialogState* state);
// Message 1031: the objects dragged from the Object Window dropped at a screen point.
void OnDrop(win::HWND dialog, ObjectDialogState* state, win::POINT screen);
// Message 1036 and WM_DRAWITEM of the light's colour swatch.
void PaintSwatch(win::HWND dialog, ObjectDialogState* state, win::COLORREF colour);
bool DrawSwatch(ObjectDialogState* state, const win::DRAWITEMSTRUCT* item);
// WM_PAINT of the light template: the swatch shows the colour of the edits.
void OnPaint(win::HWND dialog);
} // namespace ObjectDialogKinds

// OK and Cancel (ObjectDialog_OK.cpp). OK gives false while the dialog stays open.
bool OnObjectDialogOK(win::HWND dialog, ObjectDialogState* state);
void OnObjectDialogCancel(win::HWND dialog, ObjectDialogState* state);
// A new, empty record of an object kind, null for a kind without a class.
VRK3Object* MakeObjectOfKind(std::uint32_t tag);
