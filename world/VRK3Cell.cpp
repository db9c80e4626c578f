// The cell's fields by kind, its name and ID, its land and path grid, and its
// scene node.
#include "world/VRK3Cell.h"

#include "engine/NiZVAnimationManager.h"
#include "engine/NiZVAnimationNode.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "world/VRK3Reference.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t TagCELL = MakeTag("CELL");
constexpr float ByteToUnit = 0.003921569f; // 1 / 255

// Red sits in the lowest byte, so 0x000080FF gives about (1.0, 0.5, 0.0); the top byte is ignored.
Point3 ColorOf(uint32_t color) {
    return Point3(static_cast<float>(color & 0xFF) * ByteToUnit,
                  static_cast<float>((color >> 8) & 0xFF) * ByteToUnit,
                  static_cast<float>((color >> 16) & 0xFF) * ByteToUnit);
}

// The node the references of a cell hang under: it runs their animations.
RefPtr<NiNode> MakeCellNode() {
    RefPtr<NiNode> node = new NiZVAnimationManager();
    return node;
}

void UpdateCellNodeAnimations(NiNode* node, float time) {
    // Unload3D can hand the cell a node of another kind, so the cast decides whether there are
    // animations to run.
    if (auto* manager = NiDynamicCast<NiZVAnimationManager>(node)) manager->UpdateManagedNodes(time, nullptr);
}

const char* RegionDisplayName(VRK3Form* region) {
    const WorldServices& services = GetWorldServices();
    const char* name = services.regionName ? services.regionName(region) : nullptr;
    return name ? name : region->GetID();
}

} // namespace

bool VRK3Cell::IsActorTag(uint32_t tag) {
    return tag == MakeTag("NPC_") || tag == MakeTag("CREA") || tag == MakeTag("NPCC") ||
           tag == MakeTag("CREC");
}

VRK3Cell::VRK3Cell() {
    SetTag(TagCELL);
    mobile_.SetOwner(this);
    others_.SetOwner(this);
}

VRK3Cell::~VRK3Cell() {
    land_.reset();
    pathGrid_.reset();
    others_.DeleteAll();
    mobile_.DeleteAll();
    DeleteMovedRefs();
    name_.clear();
    Unload3D(nullptr);
}

// ---------------------------------------------------------------------------
// Fields by kind

void VRK3Cell::SetAmbientColor(uint32_t color) {
    // The same word holds the map colour of an exterior-like cell, so the kind flags must be set
    // before the colour: on the wrong kind the call is dropped and the other field stays intact.
    if (IsPlainInterior()) colorWord_ = color;
}

void VRK3Cell::SetSunlightColor(uint32_t color) {
    if (IsPlainInterior()) sunlight_ = color;
}

uint32_t VRK3Cell::GetFogColor() const {
    return IsPlainInterior() ? static_cast<uint32_t>(gridX_) : 0;
}

void VRK3Cell::SetFogColor(uint32_t color) {
    if (IsPlainInterior()) gridX_ = static_cast<int32_t>(color);
}

float VRK3Cell::GetFogDensity() const {
    // The grid word carries the float's bits, not its value: a density of 1.0 is stored as
    // 0x3F800000. A numeric conversion would turn 0.5 into 0.
    return IsPlainInterior() ? std::bit_cast<float>(gridY_) : 0.0f;
}

void VRK3Cell::SetFogDensity(float density) {
    if (IsPlainInterior()) gridY_ = std::bit_cast<int32_t>(density);
}

void VRK3Cell::SetWaterHeight(float height) {
    if (IsPlainInterior()) waterHeight_ = height;
}

void VRK3Cell::SetMapColor(uint32_t color) {
    if (IsExteriorLike()) colorWord_ = color;
}

void VRK3Cell::SetGridX(int32_t x) {
    // Tests IsInterior, not IsExteriorLike as the region does: an interior that behaves like an
    // exterior still has no grid position.
    if (!IsInterior()) gridX_ = x;
}

void VRK3Cell::SetGridY(int32_t y) {
    if (!IsInterior()) gridY_ = y;
}

void VRK3Cell::SetRegion(VRK3Form* region) {
    if (IsExteriorLike()) region_ = region;
}

Point3 VRK3Cell::GetAmbientLight() const {
    return IsPlainInterior() ? ColorOf(colorWord_) : Point3();
}

Point3 VRK3Cell::GetSunlight() const {
    return IsPlainInterior() ? ColorOf(sunlight_) : Point3(1.0f, 1.0f, 1.0f);
}

Point3 VRK3Cell::GetFogLight() const {
    return IsPlainInterior() ? ColorOf(GetFogColor()) : Point3();
}

float VRK3Cell::GetFogLightDensity() const {
    return IsPlainInterior() ? GetFogDensity() : 1.0f;
}

// ---------------------------------------------------------------------------
// Identity

const char* VRK3Cell::GetID() {
    // An interior gives its own name even when that is empty; the region, the game setting and
    // "Wilderness" stand in for an unnamed exterior only. The pointer may lead into name_, so copy
    // the text before a SetName.
    if (IsInterior() || !name_.empty()) return name_.c_str();
    if (region_) return RegionDisplayName(region_);
    const DataHandlerServices& services = GetDataHandlerServices();
    const char* name = services.gameSettingText ? services.gameSettingText("sDefaultCellname") : nullptr;
    return name && *name ? name : "Wilderness";
}

void VRK3Cell::SetName(const char* name) {
    // An exterior's name equal to its region's ID is not stored, so GetID goes on following the
    // region if that changes later.
    if (!name || !*name || (!IsInterior() && region_ && platform::EqualsNoCase(name, region_->GetID()))) {
        name_.clear();
        return;
    }
    name_.assign(name, std::min(std::strlen(name), MaxNameLength));
}

// A new ID takes the long path, with the search for a namesake and the deleted stub; a change of
// case alone, such as "Room A" to "room a", only replaces the text. A refusal comes before
// anything has changed.
bool VRK3Cell::RenameInterior(const char* text) {
    if (!IsInterior()) return false;
    std::string name = text ? text : "";
    // Cut before the comparison and the search, so that both see the text SetName will store.
    if (name.size() > MaxNameLength) name.resize(MaxNameLength);
    DataHandler* handler = DataHandler::Current();
    if (!platform::EqualsNoCase(name, GetID())) {
        if (handler && handler->FindCell(name.c_str())) return false;
        if (pathGrid_) {
            if (GetWorldServices().reattachPathGrid) GetWorldServices().reattachPathGrid(pathGrid_.get());
            pathGrid_->SetModified(true);
        }
        // Copied because SetName overwrites the text GetID points to, and the stub below needs the
        // old ID.
        const std::string oldID = GetID();
        SetName(name.c_str());
        SetModified(true);
        VRK3File* source = GetSourceFile();
        if (!IsFromMaster() && !(source && source->IsMaster())) return true;
        if (handler) {
            if (VRK3Form* stub = handler->CreateInteriorCell(oldID.c_str())) {
                stub->SetDeleted(true);
                stub->SetFromMaster(true);
                stub->SetModified(true);
                stub->SetSourceFile(source);
            }
        }
        // The master knows these references under the old ID only, so in the renamed cell they
        // count as changed and no longer as the master's.
        for (ObjectList* list : {&mobile_, &others_})
            for (VRK3Object* reference = list->First(); reference; reference = reference->GetNext()) {
                static_cast<VRK3Reference*>(reference)->MarkModified();
                reference->SetFromMaster(false);
            }
        return true;
    }
    if (name != GetID()) {
        SetName(name.c_str());
        SetModified(true);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Contents

VRK3Form* VRK3Cell::GetLand() {
    if (IsInterior()) return nullptr;
    // Made on the first request, from the grid position of that moment, so set the grid first. If
    // the service gives null, the next call tries again; GetLandIfAny looks without making one.
    if (!land_ && GetWorldServices().makeLand) land_.reset(GetWorldServices().makeLand(gridX_, gridY_));
    return land_.get();
}

void VRK3Cell::SetLand(VRK3Form* land) {
    land_.reset(land);
}

void VRK3Cell::SetPathGrid(VRK3Form* grid) {
    // Resetting to the grid already held would destroy it, so the same pointer is passed over.
    // Null is ignored too and does not remove the grid.
    if (grid && grid != pathGrid_.get()) pathGrid_.reset(grid);
}

// ---------------------------------------------------------------------------
// Scene

NiNode* VRK3Cell::Get3DNode() {
    // Built once and then kept: the name below is not refreshed when the cell is renamed or its
    // grid changes.
    if (node3D_) return node3D_;
    node3D_ = MakeCellNode();
    // A region's display name has no length limit here; snprintf cuts what does not fit.
    char name[160];
    if (IsInterior())
        std::snprintf(name, sizeof name, "Cell \"%s\" (Interior) ", GetID());
    else
        std::snprintf(name, sizeof name, "Cell \"%s\" (%d, %d) ", GetID(), gridX_, gridY_);
    node3D_->SetName(name);
    node3D_->Update(0.0f);
    return node3D_;
}

void VRK3Cell::UpdateAnimations(float time) {
    UpdateCellNodeAnimations(node3D_, time);
}

void VRK3Cell::Unload3D(NiNode* node) {
    // The parent holds the node as its child, so dropping the cell's pointer alone would leave it
    // in the scene. The new node is only stored, not attached to that parent.
    if (node3D_)
        if (NiNode* parent = node3D_->GetParent()) parent->DetachChild(node3D_);
    node3D_ = node;
}
