// The world's tools: the cell test, the scene statistics, the collision view
// and the land bound lines.
#include "world/VRK.h"

#include "engine/NiCollisionSwitch.h"
#include "engine/NiTriBasedGeom.h"
#include "engine/NiTriBasedGeomData.h"
#include "engine/NiWireframeProperty.h"
#include "platform/SystemTime.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/RootCollisionNode.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"
#include "world/WorldViewHooks.h"

#include <cstdio>

namespace {

// The test's program-wide state: its mode, the cell count taken at its start
// (0: no test) and the column that thins out the exterior cells.
int testMode = 0;
std::uint32_t testCellCount = 0;
std::int32_t testColumn = VRK::NoGrid;
bool quietBefore = false;

// A culled object counts as 0 together with everything below it, so the total covers only what is
// switched on. Null objects and geometry without data also give 0.
std::uint32_t FacesOf(NiAVObject* object) {
    if (!object || object->GetAppCulled()) return 0;
    if (auto* geometry = dynamic_cast<NiTriBasedGeom*>(object))
        return geometry->GetTriData() ? geometry->GetTriData()->GetTriangleCount() : 0;
    std::uint32_t faces = 0;
    if (auto* node = dynamic_cast<NiNode*>(object))
        for (unsigned i = 0; i < node->GetArrayCount(); ++i)
            faces += FacesOf(node->GetAt(i));
    return faces;
}

// Counts entries in the effect lists, not distinct lights: one light attached to two nodes of the
// tree counts twice. Only effect types 0 to 3 are taken, and culling is not considered.
std::uint32_t LightsOf(NiAVObject* object) {
    auto* node = dynamic_cast<NiNode*>(object);
    if (!node) return 0;
    std::uint32_t lights = 0;
    for (const auto& effect : node->GetEffectList())
        if (effect && effect->GetEffectType() >= 0 && effect->GetEffectType() <= 3) ++lights;
    for (unsigned i = 0; i < node->GetArrayCount(); ++i)
        lights += LightsOf(node->GetAt(i));
    return lights;
}

NiAVObject* NodeOf(VRK3Object* reference) {
    auto* placed = dynamic_cast<VRK3Reference*>(reference);
    return placed ? placed->GetSceneNodeIfAny() : nullptr;
}

bool IsOfKind(VRK3Object* reference, std::uint32_t tag) {
    VRK3Object* base = reference ? reference->GetBaseObject() : nullptr;
    return base && base->GetTag() == tag;
}

} // namespace

// ---------------------------------------------------------------------------
// The cell test

void VRK::TestCells(int mode) {
    if (mode == -1) {
        cellTestRunning_ = false;
        WarningsQuiet = quietBefore;
        return;
    }
    if (mode == 1 || mode == 2) {
        testMode = mode;
        // Saved only when no test is running; otherwise a repeated start would save the test's own
        // quiet setting and the user's would be lost.
        if (!cellTestRunning_) quietBefore = WarningsQuiet;
        cellTestRunning_ = true;
        WarningsQuiet = true;
        if (testCellCount == 0) {
            // Without a data handler the count is 0, so neither the loop below nor VisitTestCell
            // reaches the null pointer.
            testCellCount = dataHandler_ ? dataHandler_->GetCellCount() : 0;
            cellTestIndex_ = 0;
            testColumn = NoGrid;
            // Mode 2 moves the index to the first interior, passing over the cells before it. If
            // there is none, the index ends at the count and VisitTestCell finishes the test.
            if (mode == 2)
                while (cellTestIndex_ < testCellCount) {
                    auto* cell = static_cast<VRK3Cell*>(dataHandler_->GetCell(cellTestIndex_));
                    if (cell && cell->IsInterior()) break;
                    ++cellTestIndex_;
                }
        }
        VisitTestCell();
        return;
    }
    if (mode == 0 && cellTestRunning_) VisitTestCell();
}

// Handles one index per call, whether the cell is visited or skipped, so the caller regains
// control between cells. Reaching the end clears the count, which makes the next start begin
// afresh, and restores the warning setting.
void VRK::VisitTestCell() {
    if (cellTestIndex_ >= testCellCount) {
        testCellCount = 0;
        cellTestRunning_ = false;
        WarningsQuiet = quietBefore;
        return;
    }
    auto* cell = static_cast<VRK3Cell*>(dataHandler_->GetCell(cellTestIndex_));
    bool visit = cell && !cell->IsDeleted();
    if (visit && !cell->IsInterior()) {
        // Thins the exteriors to about every third column. If the first has X = 10, that column is
        // visited; a cell at X = 9 lowers testColumn to 7 and is skipped, X = 8 is skipped, and X
        // = 7 matches again. The column only ever falls, so cells with a higher X met later are
        // passed over.
        if (testColumn == NoGrid) testColumn = cell->GetGridX();
        if (testColumn > cell->GetGridX()) testColumn -= 3;
        visit = cell->GetGridX() == testColumn;
    }
    if (visit) {
        const std::uint32_t start = win::GetTickCount();
        Point3 point;
        if (cell->IsInterior()) {
            // The viewpoint is the first STAT reference, or failing that the first reference of
            // any kind; an empty cell keeps the default point.
            VRK3Reference* first = cell->FindFirstReferenceOfType(MakeTag("STAT"), true);
            if (!first) first = cell->GetFirstReference();
            if (first) point = first->GetPosition();
            SetInteriorCell(cell, point);
        } else {
            // The middle of the cell: column 2 gives 2 * 8192 + 4096 = 20480.
            point = Point3(static_cast<float>(cell->GetGridX()) * 8192.0f + 4096.0f,
                           static_cast<float>(cell->GetGridY()) * 8192.0f + 4096.0f, 0.0f);
            // SetExteriorPosition takes down the interior and then calls MoveTo itself, so just
            // one of the two is needed.
            if (interior_)
                SetExteriorPosition(point);
            else
                MoveTo(point);
            float height = 0.0f;
            // Ground below zero, or no land, leaves the point at height 0.
            if (GetLandHeightAt(point, height) && height >= 0.0f) point.z = height;
        }
        MoveRenderCameraHook(point);
        // The ticks are milliseconds, and the unsigned difference stays right if the counter wraps
        // during the visit.
        const double seconds = static_cast<double>(win::GetTickCount() - start) * 0.001;
        if (cell->IsInterior())
            ReportWarning("Cell \"%s\" (Interior) Time: %.1f", cell->GetID(), seconds);
        else
            ReportWarning("Cell \"%s\" (%d, %d) Time: %.1f", cell->GetID(), cell->GetGridX(),
                          cell->GetGridY(), seconds);
    }
    // Checked after the step as well, so the call that visits the last cell also ends the test.
    if (++cellTestIndex_ >= testCellCount) {
        testCellCount = 0;
        cellTestRunning_ = false;
        WarningsQuiet = quietBefore;
    }
}

// ---------------------------------------------------------------------------
// Scene statistics

const char* VRK::GetSceneStatistics(VRK3Cell* cell) {
    char* text = ScratchBuffers::Buffer1();
    if (!cell) {
        std::snprintf(text, ScratchBuffers::kSize, "No Cell");
        return text;
    }
    std::uint32_t objects = 0, faces = 0, npcs = 0, creatures = 0;
    for (VRK3Object* r = cell->GetOtherReferences().First(); r; r = r->GetNext()) {
        // These count as creatures but not as objects, and their faces are left out.
        if (IsOfKind(r, MakeTag("LEVC"))) {
            ++creatures;
            continue;
        }
        ++objects;
        faces += FacesOf(NodeOf(r));
    }
    // Mobile references add to the objects and to their own kind, but their faces are not counted.
    for (VRK3Object* r = cell->GetMobileReferences().First(); r; r = r->GetNext()) {
        ++objects;
        if (IsOfKind(r, MakeTag("CREA"))) ++creatures;
        if (IsOfKind(r, MakeTag("NPC_"))) ++npcs;
    }
    const std::uint32_t lights = LightsOf(cell->Get3DNode());
    std::uint32_t selected = 0, selectedFaces = 0, selectedLights = 0;
    ForEachSelectedReferenceHook([&](VRK3Object* r) {
        ++selected;
        // A selected LEVC raises the number of selected objects only.
        if (IsOfKind(r, MakeTag("LEVC"))) return;
        selectedFaces += FacesOf(NodeOf(r));
        selectedLights += LightsOf(NodeOf(r));
    });
    std::snprintf(
        text, ScratchBuffers::kSize,
        "Objects: %d, Faces: %d, Lights: %d, NPCs: %d, Creatures: %d; [Sel Obj: %d, Fac: %d, Lite: %d]",
        int(objects), int(faces), int(lights), int(npcs), int(creatures), int(selected), int(selectedFaces),
        int(selectedLights));
    return text;
}

// ---------------------------------------------------------------------------
// View switches

void VRK::SetShowCollision(bool show, bool wireframe) {
    showCollision_ = show;
    if (NiWireframeProperty* property = dataHandler_ ? dataHandler_->GetCollisionWireframe() : nullptr)
        property->SetWireframe(wireframe);
    ApplyCollisionView(objectRoot_);
}

// Stops at a RootCollisionNode without looking below it. The wireframe property is attached only
// when the view is on and the node has no wireframe property yet; hiding leaves it attached and
// just culls the node.
void VRK::ApplyCollisionView(NiAVObject* object) {
    if (!object) return;
    if (auto* collision = dynamic_cast<RootCollisionNode*>(object)) {
        collision->SetAppCulled(!showCollision_);
        NiWireframeProperty* property = dataHandler_ ? dataHandler_->GetCollisionWireframe() : nullptr;
        if (showCollision_ && property && !collision->GetPropertyList().FindType(NiProperty::WIREFRAME)) {
            collision->AttachProperty(property);
            collision->UpdateProperties();
        }
        return;
    }
    auto* node = dynamic_cast<NiNode*>(object);
    if (!node) return;
    for (unsigned i = node->GetArrayCount(); i-- > 0;)
        ApplyCollisionView(node->GetAt(i));
}

// Searches the direct children from the last to the first and switches only the first
// NiCollisionSwitch found.
void VRK::ShowBoundBox(NiAVObject* object, bool show) {
    auto* node = dynamic_cast<NiNode*>(object);
    if (!node) return;
    for (unsigned i = node->GetArrayCount(); i-- > 0;)
        if (auto* collisionSwitch = dynamic_cast<NiCollisionSwitch*>(node->GetAt(i))) {
            collisionSwitch->SetAppCulled(!show);
            return;
        }
}

// Setting the value already held does nothing, and while an interior is shown only the flag
// changes.
void VRK::SetShowLandBounds(bool show) {
    if (showLandBounds_ == show) return;
    showLandBounds_ = show;
    if (interior_) return;
    for (CellSlot& slot : slots_)
        if (slot.state == CellSlot::Loaded && slot.cell)
            if (auto* land = static_cast<VRK3Land*>(slot.cell->GetLandIfAny())) land->UpdateBoundLines(show);
}
