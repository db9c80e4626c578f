// The exterior grid: the 5 x 5 cells around the camera, how it follows the
// camera, the two buffers of recently shown cells and the references' nodes.
#include "world/VRK.h"

#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"
#include "world/WaterSurface.h"
#include "world/WorldServices.h"
#include "world/WorldViewHooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// With a grid of 5 this is 2: the window runs from two cells below the centre to two above it on
// both axes.
constexpr std::int32_t HalfGrid = VRK::GridSize / 2;
// Cells are made only strictly inside this limit, and only where the grid
// position survives the store's 16-bit grid (beyond it a made cell would land
// on the outermost one).
constexpr std::int32_t CreateLimit = 99999;
constexpr std::int32_t GridLimit = 32767;

std::int32_t Rounded(float coordinate) {
    // Held inside the 32-bit range first, so a wild camera cannot overflow.
    const double held = std::clamp(static_cast<double>(coordinate), -2147483520.0, 2147483520.0);
    // Clamping does not remove a NaN, so that is tested on its own and gives 0. The limits are the
    // outermost floats inside the 32-bit range, which keeps the cast valid.
    return std::isnan(coordinate) ? 0 : static_cast<std::int32_t>(std::lround(held));
}

// Visits both reference lists, 0 before 1. The next object is read after the visit, so the visitor
// must not delete the object or unlink it from its list.
template <class Visit> void ForEachReference(VRK3Cell* cell, Visit visit) {
    for (int list : {0, 1})
        for (VRK3Object* object = cell->GetReferenceList(list).First(); object; object = object->GetNext())
            visit(object);
}

bool MarkersShown() {
    const WorldServices& services = GetWorldServices();
    // Without the hook the markers count as hidden.
    return services.markersShown && services.markersShown();
}

// Base objects whose references hang under the special node when one is given.
bool GoesUnderSpecialNode(VRK3Object* base) {
    if (!base) return false;
    static constexpr std::uint32_t tags[] = {
        MakeTag("CONT"), MakeTag("CLOT"), MakeTag("NPC_"), MakeTag("DOOR"), MakeTag("INGR"), MakeTag("WEAP"),
        MakeTag("AMMO"), MakeTag("ARMO"), MakeTag("BOOK"), MakeTag("MISC"), MakeTag("APPA"), MakeTag("CREA"),
        MakeTag("PROB"), MakeTag("REPA"), MakeTag("LOCK"), MakeTag("ACTI"), MakeTag("ALCH")};
    const std::uint32_t tag = base->GetTag();
    if (std::find(std::begin(tags), std::end(tags), tag) != std::end(tags)) return true;
    // Lights are the one kind decided per object: only those that can be carried join the special
    // node.
    return tag == MakeTag("LIGH") && LightCanBeCarried(base);
}

void DetachFrom(NiNode* parent, NiAVObject* child) {
    if (!child) return;
    // Effects are detached even when the child hangs elsewhere; the child itself is only taken
    // from the parent named, never from another one.
    if (auto* node = dynamic_cast<NiNode*>(child)) node->DetachAllEffects();
    if (parent && child->GetParent() == parent) parent->DetachChild(child);
}

} // namespace

std::int32_t VRK::CellCoordinate(float coordinate) {
    // Shifting by 13 divides by 8192 and rounds down, also below zero: 8191 gives 0, 8192 gives 1
    // and -1 gives -1. A plain division would put -1 into cell 0.
    return Rounded(coordinate) >> 13;
}

bool VRK::InGrid(std::int32_t x, std::int32_t y) const {
    // The differences are taken in 64 bits so that far apart coordinates cannot overflow. Without
    // a grid position no cell is inside.
    return gridX_ != NoGrid && std::abs(static_cast<std::int64_t>(x) - gridX_) <= HalfGrid &&
           std::abs(static_cast<std::int64_t>(y) - gridY_) <= HalfGrid;
}

VRK3Cell* VRK::GetExteriorCell(std::int32_t x, std::int32_t y) {
    if (InGrid(x, y)) {
        // Slots are stored by x first, then y, counted from the window's lowest corner. With the
        // centre at (3, -2), cell (4, -3) is i = 3, j = 1, so slot 5 * 3 + 1 = 16.
        const CellSlot& slot =
            slots_[static_cast<std::size_t>(GridSize * (x - gridX_ + HalfGrid) + y - gridY_ + HalfGrid)];
        if (slot.state == CellSlot::Loaded && slot.cell) return slot.cell;
    }
    return dataHandler_ ? static_cast<VRK3Cell*>(dataHandler_->FindExteriorCell(x, y)) : nullptr;
}

VRK3Cell* VRK::GetCurrentCell() {
    // An interior takes precedence over a grid position that may still be set.
    if (interior_) return interior_;
    return gridX_ == NoGrid ? nullptr : GetExteriorCell(gridX_, gridY_);
}

bool VRK::IsCellLoaded(VRK3Cell* cell, bool inGridOnly) const {
    if (!cell) return false;
    // With inGridOnly the question is whether the cell is shown now; without it a cell held in a
    // buffer counts as well. Exterior cells in the window are judged by position, not by the state
    // of their slot.
    if (cell->IsInterior())
        return cell == interior_ || (!inGridOnly && std::find(interiorBuffer_.begin(), interiorBuffer_.end(),
                                                              cell) != interiorBuffer_.end());
    if (inGridOnly && interior_) return false;
    if (InGrid(cell->GetGridX(), cell->GetGridY())) return true;
    return !inGridOnly &&
           std::find(exteriorBuffer_.begin(), exteriorBuffer_.end(), cell) != exteriorBuffer_.end();
}

// ---------------------------------------------------------------------------
// Loading and unloading slots

void VRK::LoadCellIntoSlot(int i, int j) {
    CellSlot& slot = slots_[static_cast<std::size_t>(GridSize * i + j)];
    // Loaded slots are left alone, so callers can run over the whole grid and only the gaps are
    // filled.
    if (slot.state == CellSlot::Loaded) return;
    const std::int32_t x = gridX_ - HalfGrid + i;
    const std::int32_t y = gridY_ - HalfGrid + j;
    auto* cell = static_cast<VRK3Cell*>(dataHandler_->FindExteriorCell(x, y));
    if (!cell && x > -CreateLimit && x < CreateLimit && y > -CreateLimit && y < CreateLimit &&
        std::abs(x) <= GridLimit && std::abs(y) <= GridLimit) {
        bool created = false;
        // The position lies one unit inside the cell's low corner. For x = -1 that is -8191, which
        // CellCoordinate turns back into -1.
        dataHandler_->GetOrCreateExteriorCell(static_cast<float>(x * 8192 + 1),
                                              static_cast<float>(y * 8192 + 1), 0.0f, &created);
        if (created) cell = static_cast<VRK3Cell*>(dataHandler_->FindExteriorCell(x, y));
    }
    // The slot stays empty when there is no cell, and later passes try it again.
    if (!cell || cell->IsInterior()) return;

    NiNode* node = cell->Get3DNode();
    if (objectRoot_ && node->GetParent() != objectRoot_) objectRoot_->AttachChild(node);
    // The slot is filled before the land and references are attached, so GetExteriorCell already
    // finds the cell here while that goes on.
    slot.Set(cell);

    if (auto* land = static_cast<VRK3Land*>(cell->GetLand())) {
        // A land that cannot be read shows flat, and is never saved over the one on disk.
        if (!land->IsDataLoaded() && !land->LoadData() && !land->GetLandNode())
            land->RebuildMesh(true, nullptr);
        // Land hangs under its own root, apart from the cell's node, which is why UnloadSlot has
        // to detach the two separately.
        if (NiNode* landNode = land->GetLandNode();
            landNode && landscapeRoot_ && landNode->GetParent() != landscapeRoot_)
            landscapeRoot_->AttachChild(landNode);
        land->UpdateBoundLines(showLandBounds_);
    }
    // Must come before AddToExteriorBuffer below: AttachCellReferences takes a buffered cell as
    // one whose nodes already hang in place, and would attach nothing for a new one.
    AttachCellReferences(node, nullptr, cell);
    AttachPathGridHook(cell);
    node->UpdateProperties();
    node->UpdateEffects();
    if (landscapeRoot_) {
        landscapeRoot_->UpdateProperties();
        landscapeRoot_->UpdateEffects();
    }
    AddToExteriorBuffer(cell);
}

// Takes a cell out of the scene but not out of memory. It stays in the exterior buffer, behind the
// other entries, so that coming back soon is cheap and it is among the first to fall off.
void VRK::UnloadSlot(CellSlot& slot) {
    VRK3Cell* cell = slot.cell;
    if (slot.state != CellSlot::Loaded || !cell) {
        slot = CellSlot{};
        return;
    }
    // Marks the slot while it is taken apart: GetExteriorCell accepts only Loaded slots and so no
    // longer answers from this one.
    slot.state = CellSlot::Unloading;
    DemoteInExteriorBuffer(cell);
    ClearCellLights(cell);
    if (auto* land = static_cast<VRK3Land*>(cell->GetLandIfAny()))
        DetachFrom(landscapeRoot_, land->GetLandNode());
    DetachFrom(objectRoot_, cell->Get3DNodeIfAny());
    slot = CellSlot{};
}

void VRK::AttachCellReferences(NiNode* node, NiNode* specialNode, VRK3Cell* cell) {
    // Which buffer counts depends on the cell's kind; interiors and exteriors are kept apart.
    const auto& buffer = cell->IsInterior() ? interiorBuffer_ : exteriorBuffer_;
    if (std::find(buffer.begin(), buffer.end(), cell) != buffer.end()) {
        // Buffered: the nodes exist and hang where they did; bring them up to date.
        node->Update(0.0f);
        ForEachReference(cell, [](VRK3Object* object) {
            if (auto* reference = dynamic_cast<VRK3Reference*>(object))
                UpdateReferenceSkeletonHook(reference, reference->GetSceneNodeIfAny());
        });
        return;
    }
    ForEachReference(cell, [&](VRK3Object* object) { AttachReference3D(object, node, specialNode, 0); });
}

// Mode 0 attaches the model and reports progress. Mode 1 reports progress and updates the model
// but leaves it under its present parent, and mode 2 attaches without touching progress or status
// text.
void VRK::AttachReference3D(VRK3Object* reference, NiNode* node, NiNode* specialNode, int mode) {
    if (!reference) return;
    // Counted before the early returns, so that references without a model still move the progress
    // on.
    if (mode != 2) AddProgress(1);
    if (reference->GetTag() != MakeTag("REFR")) {
        ReportWarning("Trying to attach an object (%s) that is not a reference object.\r\n",
                      reference->GetID());
        return;
    }
    VRK3Object* base = reference->GetBaseObject();
    if (mode != 2) {
        ShowStatusText(2, base ? base->GetID() : "");
        const float progress = GetProgress();
        // A negative progress means there is no percentage to show, and the text is left as it
        // was. A progress of 0.5 shows as 50%.
        if (progress >= 0.0f) {
            char text[64];
            std::snprintf(text, sizeof text, "Loading Models %d%%", static_cast<int>(progress * 100.0f));
            ShowStatusText(3, text);
        }
    }
    // A deleted reference gets no model, but has already been counted.
    if (reference->IsDeleted()) return;
    NiAVObject* scene = reference->GetSceneNode();
    if (!scene) return;
    if (mode != 1) {
        // The special node is used only when one was given and the base object is of a kind that
        // belongs there; everything else goes under the cell's node.
        NiNode* parent = specialNode && GoesUnderSpecialNode(base) ? specialNode : node;
        if (parent && scene->GetParent() != parent) {
            // The node leaves its old parent first, as it may hang in only one place of the scene.
            if (NiNode* old = scene->GetParent()) old->DetachChild(scene);
            parent->AttachChild(scene);
        }
    }
    scene->UpdateProperties();
    scene->UpdateEffects();
    scene->Update(0.0f);
    // A marker attached later has to follow the setting in force, since HideEditorMarkers only
    // reaches the nodes that exist when it runs.
    if (reference->IsEditorMarker()) scene->SetAppCulled(!MarkersShown());
}

void VRK::LoadCellIntoGrid(VRK3Cell* cell) {
    // Ignored while an interior is shown or when the cell lies outside the window, where it has no
    // slot.
    if (!cell || cell->IsInterior() || interior_ || !InGrid(cell->GetGridX(), cell->GetGridY())) return;
    const int i = cell->GetGridX() - gridX_ + HalfGrid;
    const int j = cell->GetGridY() - gridY_ + HalfGrid;
    if (slots_[static_cast<std::size_t>(GridSize * i + j)].state == CellSlot::Loaded) return;
    LoadCellIntoSlot(i, j);
    // The new land changes the edges of the lands around it, so the whole grid is blended and lit
    // again, not just this slot.
    RefreshGridLand();
    RelightGrid();
}

void VRK::UnloadGrid() {
    // The cells remain in the exterior buffer; FlushExteriorBuffer is what unloads them from
    // memory.
    for (CellSlot& slot : slots_)
        if (slot.state == CellSlot::Loaded) UnloadSlot(slot);
}

void VRK::DestroyCells() {
    UnloadGrid();
    UnloadAll(false);
}

void VRK::UnloadAll(bool keepInterior) {
    if (!keepInterior) UnloadGrid();
    FlushExteriorBuffer(keepInterior);
    // An interior that is not in its buffer would be missed by FlushInteriorBuffer, so it is
    // unloaded here. One that is in the buffer is left to the flush, which keeps it from being
    // unloaded twice.
    if (!keepInterior && interior_ &&
        std::find(interiorBuffer_.begin(), interiorBuffer_.end(), interior_) == interiorBuffer_.end()) {
        DetachFrom(objectRoot_, interior_->Get3DNodeIfAny());
        DataHandler::UnloadCell(interior_);
    }
    FlushInteriorBuffer(keepInterior);
    if (!keepInterior) interior_ = nullptr;
}

void VRK::ResetGridPosition() {
    // With no position set, InGrid is false everywhere and the next MoveTo jumps instead of
    // shifting. The slots are not touched here.
    gridX_ = gridY_ = NoGrid;
    savedGridX_ = savedGridY_ = NoGrid;
}

// ---------------------------------------------------------------------------
// Following the camera

void VRK::BeginGridProgress(int mode) {
    std::uint32_t total = 0;
    for (int i = 0; i < GridSize; ++i)
        for (int j = 0; j < GridSize; ++j) {
            const CellSlot& slot = slots_[static_cast<std::size_t>(GridSize * i + j)];
            // Mode 0 leaves out the slots that are loaded, the other mode all slots that hold a
            // cell; what remains is the work ahead. Cells not yet in the store add nothing.
            if (mode == 0 ? slot.state == CellSlot::Loaded : slot.cell != nullptr) continue;
            if (auto* cell = static_cast<VRK3Cell*>(
                    dataHandler_->FindExteriorCell(gridX_ - HalfGrid + i, gridY_ - HalfGrid + j)))
                total += cell->GetReferenceCount();
        }
    BeginProgress(total);
}

// Fills the grid around gridX_ and gridY_, which the caller must have set to the new centre. A
// full reload also drops the cells from memory, so they are read anew; otherwise cells that remain
// in the window keep their slots.
void VRK::ReloadExteriorGrid(bool full) {
    if (!dataHandler_ || interior_ || reloading_ || gridX_ == NoGrid) return;
    // Guards against a second reload starting while this one still works on the slots.
    reloading_ = true;
    if (full) {
        UnloadGrid();
        FlushExteriorBuffer(false);
    } else {
        // Cells that stay inside the new window keep their nodes and move to their new place.
        std::array<CellSlot, SlotCount> old = slots_;
        // Emptied before the old slots are handed out again, so that no cell is left at its former
        // index. When the centre goes from (0, 0) to (3, 0), cell (1, 0) moves from slot 17 to
        // slot 2.
        slots_.fill(CellSlot{});
        for (CellSlot& slot : old) {
            if (slot.state != CellSlot::Loaded || !slot.cell) continue;
            const std::int32_t x = slot.cell->GetGridX(), y = slot.cell->GetGridY();
            if (InGrid(x, y))
                slots_[static_cast<std::size_t>(GridSize * (x - gridX_ + HalfGrid) + y - gridY_ + HalfGrid)] =
                    slot;
            else
                UnloadSlot(slot);
        }
    }
    BeginGridProgress(full ? 1 : 0);
    for (int i = 0; i < GridSize; ++i)
        for (int j = 0; j < GridSize; ++j)
            LoadCellIntoSlot(i, j);
    // Waits until every slot has been tried: a land's edges depend on its neighbours, which the
    // loop may load after it.
    RefreshGridLand();
    BeginProgress(0);
    PurgeTextureMap();
    RelightGrid();
    dataHandler_->CloseAllFiles();
    reloading_ = false;
}

void VRK::JumpToExteriorPosition(const Point3& point, bool full) {
    if (!dataHandler_ || interior_) return;
    // The centre is set before the water and the grid are brought along, as both go by it.
    gridX_ = CellCoordinate(point.x);
    gridY_ = CellCoordinate(point.y);
    UpdateWater();
    ReloadExteriorGrid(full);
}

void VRK::MoveTo(const Point3& point) {
    if (!dataHandler_ || interior_ || moving_) return;
    // Keeps a nested call from moving the grid again before this move is done.
    moving_ = true;
    const std::int32_t x = CellCoordinate(point.x), y = CellCoordinate(point.y);
    if (gridX_ == NoGrid) {
        JumpToExteriorPosition(point, false);
    } else if (x != gridX_ || y != gridY_) {
        // A step of at most one cell on each axis only exchanges the edges: from (0, 0) to (1, 1)
        // shifts, to (2, 0) jumps. ShiftGrid relies on this, as it turns the slots by exactly one.
        if (std::abs(static_cast<std::int64_t>(x) - gridX_) <= 1 &&
            std::abs(static_cast<std::int64_t>(y) - gridY_) <= 1)
            ShiftGrid(point);
        else
            JumpToExteriorPosition(point, false);
    }
    moving_ = false;
}

// The slots turn by (dx, dy) cells: slot (i, j) takes what (i + dx, j + dy) held.
void VRK::RotateGrid(int dx, int dy) {
    // Only the slots are moved. Those turned out of the window are dropped without being unloaded,
    // so the caller must unload that edge first.
    std::array<CellSlot, SlotCount> old = slots_;
    slots_.fill(CellSlot{});
    for (int i = 0; i < GridSize; ++i)
        for (int j = 0; j < GridSize; ++j) {
            const int fromI = i + dx, fromJ = j + dy;
            // These places have no source inside the grid and stay empty for LoadGridEdge to fill.
            if (fromI < 0 || fromI >= GridSize || fromJ < 0 || fromJ >= GridSize) continue;
            slots_[static_cast<std::size_t>(GridSize * i + j)] =
                old[static_cast<std::size_t>(GridSize * fromI + fromJ)];
        }
}

void VRK::LoadGridEdge(bool column, int index) {
    // Mode 0 counts just the slots not loaded yet, which after a turn includes the new edge.
    BeginGridProgress(0);
    for (int k = 0; k < GridSize; ++k) {
        if (column)
            LoadCellIntoSlot(index, k);
        else
            LoadCellIntoSlot(k, index);
    }
    BeginProgress(0);
}

bool VRK::ShiftGrid(const Point3& point) {
    // Only once the camera has passed the middle of the neighbouring cell, so
    // that walking along an edge does not load and unload the same cells.
    const std::int64_t dx = static_cast<std::int64_t>(Rounded(point.x)) - std::int64_t(gridX_) * 8192 - 4096;
    const std::int64_t dy = static_cast<std::int64_t>(Rounded(point.y)) - std::int64_t(gridY_) * 8192 - 4096;
    // The distances are measured from the middle of the current cell. With gridX_ at 0, x = 12287
    // gives 8191 and stays; x = 12288 gives 8192 and shifts.
    if (std::abs(dx) < 8192 && std::abs(dy) < 8192) return false;
    // Once either axis has passed its limit, both take the camera's actual cell. A camera just
    // over the border in y therefore moves along when x causes the shift.
    const std::int32_t cx = CellCoordinate(point.x), cy = CellCoordinate(point.y);
    // There is no grid to exchange behind an interior, so only the centre follows.
    if (interior_) {
        gridX_ = cx;
        gridY_ = cy;
        return true;
    }
    const auto unloadLine = [this](bool column, int index) {
        for (int k = 0; k < GridSize; ++k)
            UnloadSlot(
                slots_[static_cast<std::size_t>(column ? GridSize * index + k : GridSize * k + index)]);
    };
    if (cx > gridX_) {
        // The order matters: the edge left behind is unloaded before the turn would drop its
        // slots, and the centre changes before loading, as LoadCellIntoSlot works out the cell
        // from it. From 0 to 1, the column of x = -2 goes and slot column 4 loads x = 3.
        unloadLine(true, 0);
        RotateGrid(1, 0);
        gridX_ = cx;
        LoadGridEdge(true, GridSize - 1);
    } else if (cx < gridX_) {
        unloadLine(true, GridSize - 1);
        RotateGrid(-1, 0);
        gridX_ = cx;
        LoadGridEdge(true, 0);
    }
    // The y axis works on the grid the x axis has left, so a diagonal step is two turns in a row.
    if (cy > gridY_) {
        unloadLine(false, 0);
        RotateGrid(0, 1);
        gridY_ = cy;
        LoadGridEdge(false, GridSize - 1);
    } else if (cy < gridY_) {
        unloadLine(false, GridSize - 1);
        RotateGrid(0, -1);
        gridY_ = cy;
        LoadGridEdge(false, 0);
    }
    RefreshGridLand();
    PurgeTextureMap();
    UpdateWater();
    RelightGrid();
    dataHandler_->CloseAllFiles();
    return true;
}

// Each loaded land against its neighbours in the grid: those outside it are
// not loaded and count as missing, so the edge of the grid blends and shades
// on its own.
void VRK::RefreshGridLand() {
    static constexpr int offsets[VRK3Land::NeighbourCount][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                                                 {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
    std::array<VRK3Land*, SlotCount> lands{};
    for (std::size_t s = 0; s < lands.size(); ++s)
        if (slots_[s].state == CellSlot::Loaded && slots_[s].cell)
            lands[s] = static_cast<VRK3Land*>(slots_[s].cell->GetLandIfAny());
    // Collects the eight neighbours in the order of the offsets table. Places outside the grid, or
    // without a land, stay null.
    const auto neighboursOf = [&lands](int i, int j) {
        VRK3Land::Neighbours neighbours{};
        for (int n = 0; n < VRK3Land::NeighbourCount; ++n) {
            const int ni = i + offsets[n][0], nj = j + offsets[n][1];
            if (ni >= 0 && ni < GridSize && nj >= 0 && nj < GridSize)
                neighbours[static_cast<std::size_t>(n)] = lands[static_cast<std::size_t>(GridSize * ni + nj)];
        }
        return neighbours;
    };
    // Two passes over the grid: blends and normals are settled for all lands before any mesh is
    // rebuilt, so no mesh is made from a neighbour's edge that is still about to change.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < GridSize; ++i)
            for (int j = 0; j < GridSize; ++j) {
                VRK3Land* land = lands[static_cast<std::size_t>(GridSize * i + j)];
                // A land without its arrays has nothing to blend and keeps the mesh it has.
                if (!land || !land->HasArrays()) continue;
                const VRK3Land::Neighbours neighbours = neighboursOf(i, j);
                if (pass == 0) {
                    land->RefreshEdgeBlends(&neighbours);
                    land->RecalculateEdgeNormals(&neighbours);
                } else {
                    land->RebuildMesh(false, &neighbours);
                }
            }
    if (landscapeRoot_) landscapeRoot_->Update(0.0f);
}

// ---------------------------------------------------------------------------
// Buffers

void VRK::TouchInteriorBuffer(VRK3Cell* cell) {
    // Keeps the interiors by last use, newest in front. In a buffer of three holding A, B, C,
    // touching C gives C, A, B; touching a new D instead unloads C and gives D, A, B.
    if (!cell || interiorBuffer_.empty()) return;
    auto found = std::find(interiorBuffer_.begin(), interiorBuffer_.end(), cell);
    if (found == interiorBuffer_.end()) {
        // The interior being shown is not unloaded even when it is last, though its place is
        // taken.
        if (VRK3Cell* last = interiorBuffer_.back(); last && last != interior_) DataHandler::UnloadCell(last);
        found = interiorBuffer_.end() - 1;
    }
    // Brings the found or freed place to the front and moves those before it back by one, so their
    // order is kept.
    std::rotate(interiorBuffer_.begin(), found, found + 1);
    interiorBuffer_.front() = cell;
}

void VRK::FlushInteriorBuffer(bool keepCurrent) {
    for (VRK3Cell*& entry : interiorBuffer_) {
        // With keepCurrent the shown interior keeps its place; the others leave empty places that
        // later entries fill.
        if (!entry || (keepCurrent && entry == interior_)) continue;
        DataHandler::UnloadCell(entry);
        entry = nullptr;
    }
}

void VRK::AddToExteriorBuffer(VRK3Cell* cell) {
    const std::size_t size = exteriorBuffer_.size();
    // Taken before anything moves, as it tells where the cell stood. For a cell not in the buffer
    // it is the end, which also counts as behind the first 25 places.
    const auto old = std::find(exteriorBuffer_.begin(), exteriorBuffer_.end(), cell);
    std::size_t start = 0;
    // A cell outside the window goes in behind the first 25 places when those are in use, so it
    // does not push back the cells the grid may be showing.
    if (size > std::size_t(SlotCount) && exteriorBuffer_[SlotCount - 1] &&
        !InGrid(cell->GetGridX(), cell->GetGridY()) && old - exteriorBuffer_.begin() >= SlotCount)
        start = SlotCount;
    VRK3Cell* carried = cell;
    for (std::size_t k = start; k < size && carried; ++k) {
        // Puts the cell at the start and hands each entry on to the next place until an empty one
        // takes the last. With A, B, C and an empty place, adding C again gives C, A, B and ends
        // at its old entry.
        std::swap(carried, exteriorBuffer_[k]);
        if (carried == cell) return; // the cell's old entry: nothing falls off
    }
    // Pushed off the end: unloaded from memory, unless the grid still shows it.
    if (carried && carried != cell && !IsCellLoaded(carried, true)) DataHandler::UnloadCell(carried);
}

void VRK::DemoteInExteriorBuffer(VRK3Cell* cell) {
    const auto found = std::find(exteriorBuffer_.begin(), exteriorBuffer_.end(), cell);
    if (found == exteriorBuffer_.end()) return;
    // Moves the cell behind the other entries but in front of the empty places: A, B, C and an
    // empty place become B, C, A and an empty place. Clearing the last place makes sure that the
    // search for an empty one succeeds.
    std::rotate(found, found + 1, exteriorBuffer_.end());
    exteriorBuffer_.back() = nullptr;
    *std::find(exteriorBuffer_.begin(), exteriorBuffer_.end(), nullptr) = cell;
}

void VRK::FlushExteriorBuffer(bool keepLoaded) {
    std::vector<VRK3Cell*> kept;
    for (VRK3Cell* entry : exteriorBuffer_) {
        if (!entry) continue;
        if (keepLoaded && IsCellLoaded(entry, true)) {
            kept.push_back(entry);
            continue;
        }
        DataHandler::UnloadCell(entry);
    }
    // Cells kept are packed at the front in their old order, without gaps, since
    // AddToExteriorBuffer stops at the first empty place.
    std::fill(exteriorBuffer_.begin(), exteriorBuffer_.end(), nullptr);
    std::copy(kept.begin(), kept.end(), exteriorBuffer_.begin());
}

// ---------------------------------------------------------------------------
// Each tick

void VRK::HideEditorMarkers(bool hide) {
    const auto visit = [hide](VRK3Cell* cell) {
        ForEachReference(cell, [hide](VRK3Object* reference) {
            if (!reference->IsEditorMarker()) return;
            // Only nodes that exist are changed; a marker without one is given its state by
            // AttachReference3D.
            if (NiAVObject* node = static_cast<VRK3Reference*>(reference)->GetSceneNodeIfAny())
                node->SetAppCulled(hide);
        });
    };
    for (CellSlot& slot : slots_)
        if (slot.state == CellSlot::Loaded && slot.cell) visit(slot.cell);
    // The grid and the interior are both visited, so cells that are loaded but not in view have
    // the right state too.
    if (interior_) visit(interior_);
    if (objectRoot_) objectRoot_->Update(0.0f);
}

void VRK::UpdateCellNodes(float time) {
    // While an interior is shown, the grid's cells are not animated.
    if (interior_) {
        interior_->UpdateAnimations(time);
        return;
    }
    for (CellSlot& slot : slots_)
        if (slot.state == CellSlot::Loaded && slot.cell) slot.cell->UpdateAnimations(time);
}

void VRK::UpdateReferenceAnimations() {
    const auto visit = [](VRK3Cell* cell) {
        ForEachReference(cell, [](VRK3Object* object) {
            // Objects in the lists that are not references are passed over.
            if (auto* reference = dynamic_cast<VRK3Reference*>(object)) reference->UpdateAnimation();
        });
    };
    if (interior_) {
        visit(interior_);
        return;
    }
    for (CellSlot& slot : slots_)
        if (slot.state == CellSlot::Loaded && slot.cell) visit(slot.cell);
}

void VRK::UpdateWater() {
    // The water goes with the centre cell of the grid, and stays where it is while there is no
    // grid position.
    if (water_ && gridX_ != NoGrid) water_->MoveToCell(gridX_, gridY_);
}
