// The AI Data dialog's travel rows: four destinations, each a cell chosen
// from the cell list with a travel marker placed in it, the jump to a
// row's marker and the return to where the view was when the dialog opened.
#include "actors/TravelDestinations.h"
#include "actors/VRK3Actor.h"
#include "dialogs/AIDataDialogState.h"
#include "engine/NiAVObject.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "records/ObjectCollection.h"
#include "render/CameraMoves.h"
#include "render/RenderWindowHost.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <cstdio>
#include <string>

using namespace win;
using namespace AIDataControl;

namespace {

// The same string is added as the entry and searched for as the fallback, so its blanks count in
// both places.
constexpr const char* kNoCell = " NONE ";
// A grid index times this gives the cell's corner of least x and y: index 2 starts at 16384, index
// -1 at -8192.
constexpr float CellSize = 8192.0f;

// FillTravelRows finds a destination's cell again by this text, so the entry and the search must
// both be built here. Text over 159 characters is cut off but stays terminated.
std::string RowText(VRK3Cell* cell) {
    char text[160];
    if (cell->IsInterior())
        std::snprintf(text, sizeof text, "%s - Interior", cell->GetID());
    else
        std::snprintf(text, sizeof text, "%s (%d, %d)", cell->GetID(), cell->GetGridX(), cell->GetGridY());
    return text;
}

// Null covers both a row past the end of the list and a row whose item is empty. The list itself
// must exist, as it is used without a test.
TravelDestination* DestinationOf(AIDataDialogState* state, int row) {
    LinkListNode* node = state->destinations->NodeAt(static_cast<std::uint32_t>(row));
    return node ? node->As<TravelDestination>() : nullptr;
}

void ClearSelectionCollection() {
    if (objectCollection) objectCollection->Clear(true);
}

// Where a new arrival point lies in a cell: at its first reference, else at
// an interior's origin or on the land at an exterior's corner of least x, y.
Point3 ArrivalPoint(VRK3Cell* cell) {
    // The first reference marks a spot that is in use in the cell, which an origin or a corner
    // need not be.
    if (VRK3Reference* first = cell->GetFirstReference()) return first->GetStoredPosition();
    if (cell->IsInterior()) return {};
    // Cell (-2, 3) gives x = -16384, y = 24576. The z of 0 stays if the cell has no land or its
    // height can't be read.
    Point3 at(static_cast<float>(cell->GetGridX()) * CellSize,
              static_cast<float>(cell->GetGridY()) * CellSize, 0.0f);
    if (auto* land = static_cast<VRK3Land*>(cell->GetLand())) {
        // Land that was loaded before the call must stay loaded for its other users, so only data
        // loaded here is unloaded again.
        const bool wasLoaded = land->IsDataLoaded();
        float height = 0.0f;
        if (land->LoadData() && land->GetLandHeight(at, height)) at.z = height;
        if (!wasLoaded) land->UnloadData();
    }
    return at;
}

void TellViews() {
    if (RenderWindowOpen && RenderWindow) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    if (CellViewOpen && CellViewWindow)
        SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
}

// The view goes to a point: into the interior, or out to the exterior.
void ShowPointIn(VRK3Cell* cell, const Point3& at) {
    VRK* world = VRK::Current();
    if (!world) return;
    // A null cell counts as exterior. When the view is outdoors already, an exterior point changes
    // nothing here and the caller's own move does the work.
    if (cell && cell->IsInterior())
        world->SetInteriorCell(cell, at);
    else if (world->GetCurrentInterior())
        world->SetExteriorPosition(at);
}

} // namespace

// Rebuilds each row's combo from the cell list, then selects the entry of the row's working
// destination. It only reads the destinations, so it can be called again at any time while the
// list exists.
void FillTravelRows(HWND dialog, AIDataDialogState* state) {
    DataHandler* handler = DataHandler::Current();
    for (int row = 0; row < TravelRows; ++row) {
        HWND combo = GetDlgItem(dialog, FirstCellChoice + row);
        RECT rect{};
        GetWindowRect(combo, &rect);
        // The dropped list is half as wide again as the closed box, to fit long cell texts: 200
        // pixels become 300.
        SendMessageA(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>((rect.right - rect.left) * 3 / 2), 0);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNoCell));
        // TravelCellChosen reads this 0 back as a null cell, which empties the row.
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), 0);
        for (PtrListNode* node = handler ? handler->GetCells()->Head() : nullptr; node; node = node->next) {
            auto* cell = node->As<VRK3Cell>();
            if (!cell) continue;
            const std::string text = RowText(cell);
            index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            // A negative index means that the string was not added, so there is no entry to hold
            // the cell pointer.
            if (index >= 0)
                SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(cell));
        }
        TravelDestination* destination = DestinationOf(state, row);
        auto* cell = destination ? static_cast<VRK3Cell*>(destination->cell) : nullptr;
        LRESULT shown = -1;
        if (cell) {
            const std::string text = RowText(cell);
            // Starting at -1 searches the whole list. The match is by text and not by pointer, so
            // of two entries with the same text the first is shown.
            shown = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text.c_str()));
        }
        if (shown < 0)
            shown = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(kNoCell));
        // CB_SETCURSEL sends no CBN_SELCHANGE, so showing the stored choice does not come back as
        // a choice by the user.
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(shown < 0 ? 0 : shown), 0);
    }
}

// Brings the working destination in line with the row's combo: no cell deletes it, a cell on an
// empty row creates one, and a cell on a filled row moves the existing marker. Only the working
// list's item is replaced, but markers change in the world at once.
void TravelCellChosen(HWND dialog, AIDataDialogState* state, int row) {
    HWND combo = GetDlgItem(dialog, FirstCellChoice + row);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    auto* cell =
        index < 0
            ? nullptr
            : reinterpret_cast<VRK3Cell*>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    // The node is needed itself, not just its destination, because an empty row must be able to
    // receive a new item.
    LinkListNode* node = state->destinations->NodeAt(static_cast<std::uint32_t>(row));
    if (!node) return;
    auto* destination = node->As<TravelDestination>();
    const TravelMarkerServices& services = GetTravelMarkerServices();
    if (!cell) {
        // The selection is emptied first, so that it can't go on holding the marker that is about
        // to be deleted.
        ClearSelectionCollection();
        if (destination) {
            // The marker and its cell are read out of the destination, so this must come before
            // the delete.
            if (services.deleteMarker) services.deleteMarker(destination->marker, destination->cell);
            delete destination;
            // The node stays in the list with a null item. Removing it would shift the rows behind
            // it: without node 1, row 2 would show the destination of row 3.
            node->item = nullptr;
        }
        TellViews();
        return;
    }
    const Point3 at = ArrivalPoint(cell);
    const Point3 zero;
    if (!destination) {
        destination = CreateTravelDestination(cell, at, zero);
        // Without a "TravelMarker" object the row stays empty.
        if (destination) {
            if (services.setOwner) services.setOwner(destination->marker, state->actor);
            node->item = destination;
        }
    } else if (auto* marker = static_cast<VRK3Reference*>(destination->marker)) {
        // The marker is reused, so pointers to it stay good. Its stored placement is set first,
        // since the steps below apply or copy it.
        marker->SetPlacement(at, zero);
        destination->cell = cell;
        marker->ApplyOrientation();
        marker->ApplyPosition();
        // Only a marker that is already in the scene has a node to bring along; none is built for
        // this.
        if (NiAVObject* scene = marker->GetSceneNodeIfAny()) {
            scene->SetTranslate(at);
            scene->SetRotate(marker->GetRotationMatrix());
            scene->Update(0.0f, true, true);
        }
        MoveReferenceToCell(cell, marker);
    }
    TellViews();
}

void SelectTravelMarker(AIDataDialogState* state, int row) {
    TravelDestination* destination = DestinationOf(state, row);
    auto* marker = destination ? static_cast<VRK3Reference*>(destination->marker) : nullptr;
    // An empty row, or a destination without a marker, leaves the view where it is.
    if (!marker) return;
    const Point3 at = marker->GetStoredPosition();
    // The world must show the right interior or exterior before the camera jumps to a point in it.
    ShowPointIn(static_cast<VRK3Cell*>(destination->cell), at);
    JumpRenderViewTo(at, marker);
}

void ReturnView(AIDataDialogState* state) {
    ClearSelectionCollection();
    ShowPointIn(state->returnCell, state->returnPosition);
    // The world returns to the saved position even when the render window is closed; the camera
    // and the views below follow only when it is open.
    if (VRK* world = VRK::Current()) world->MoveTo(state->returnPosition);
    if (!RenderWindowOpen || !RenderWindow) return;
    // The message carries an address, so it gets a local copy and the saved position can't be
    // changed through it. SendMessageA returns only after the message is handled, so the local
    // lives long enough.
    Point3 at = state->returnPosition;
    SendMessageA(RenderWindow, EditorMessage::MoveCamera, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&at));
    if (const auto follow = GetRenderWindowHost().updateCellViewForPosition) {
        const float position[3] = {at.x, at.y, at.z};
        follow(position, false);
    }
    SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    SendMessageA(RenderWindow, EditorMessage::RenderControl, 5, 0);
}

void DeleteWorkingDestinations(AIDataDialogState* state) {
    // With the pointer reset below, a second call finds null and does nothing.
    if (!state->destinations) return;
    DeleteTravelDestinationList(state->destinations);
    state->destinations = nullptr;
}
