// Making and destroying the world, the model-loading progress and the texture
// map that land textures and models share.
#include "world/VRK.h"

#include "engine/NiSourceTexture.h"
#include "platform/Profile.h"
#include "records/BuiltInTables.h"
#include "records/DataHandler.h"
#include "records/SceneHooks.h"
#include "records/Warnings.h"
#include "world/WaterSurface.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace {

// The leading dot makes the path relative to the working directory.
constexpr const char* IniFile = ".\\Quenlith.ini";
constexpr std::size_t TextureMapBuckets = 37;

NiTextureMap* WorldMap() {
    return VRK::Current() ? VRK::Current()->GetTextureMap() : nullptr;
}

// Does nothing while there is no world or no object root, which is the case early in the
// constructor.
void UpdateObjectRoot() {
    if (NiNode* root = VRK::Current() ? VRK::Current()->GetObjectRoot() : nullptr) {
        root->UpdateProperties();
        root->UpdateEffects();
        root->Update(0.0f, false, true);
    }
}

// The store deletes every cell when it clears its data: the world's own store
// first takes its cells out of the scene and out of the grid and buffers, so
// nothing keeps pointing at them, and the land-query cache forgets them too.
void ForgetShownCells(DataHandler* handler) {
    VRK* world = VRK::Current();
    if (!world) return;
    // When another store clears, the shown cells stay; the land-query cache is dropped either way.
    if (handler && handler == world->GetDataHandler()) {
        world->UnloadAll(false);
        world->ResetGridPosition();
    }
    world->ClearLandQueryCache();
}

// The services found at construction, kept for the destructor to put back. There is a single copy,
// so only one world may exist at a time.
WorldServices previousServices;

} // namespace

VRK::VRK(const char* dataFolder, NiNode* objectRoot, NiNode* nullNode, NiNode* landscapeRoot,
         NiDirectionalLight* light, NiFogProperty* fog)
    : textureMap_(std::make_unique<NiTextureMap>(TextureMapBuckets)) {
    (void)nullNode;
    // Set before the hooks are installed, because they all reach the world through Current().
    // Until the members below are filled, they find null pointers and must cope with them.
    current = this;
    SetWorldTextureMapQuery(&WorldMap);
    SetWorldRootUpdater(&UpdateObjectRoot);
    WorldServices services = GetWorldServices();
    // Only two entries of the copied table are replaced; the rest pass through unchanged.
    previousServices = services;
    services.currentInterior = []() { return VRK::Current() ? VRK::Current()->GetCurrentInterior() : nullptr; };
    services.landHeightAt = [](const Point3& position, float* height) {
        float z = 0.0f;
        const bool found = VRK::Current() && VRK::Current()->GetLandHeightAt(position, z);
        // Without land the height is still written, as 0, so callers must go by the return value.
        // A null height is accepted.
        if (height) *height = z;
        return found;
    };
    SetWorldServices(services);
    // Registered before the store is made, so the step is in place for its whole life.
    AddDataHandlerStep(DataHandlerStep::ClearWorld, &ForgetShownCells);

    dataHandler_ = std::make_unique<DataHandler>();
    if (dataFolder) dataHandler_->buildFileList(dataFolder);

    const int interior = win::GetPrivateProfileIntA("General", "Interior Cell Buffer", 5, IniFile);
    const int exterior = win::GetPrivateProfileIntA("General", "Exterior Cell Buffer", 25, IniFile);
    // The lower bounds guard against small or negative settings: -1 would turn into a huge size.
    // An exterior setting of 10 becomes 25, room for every slot of the grid.
    interiorBuffer_.assign(static_cast<std::size_t>(std::max(interior, 1)), nullptr);
    exteriorBuffer_.assign(static_cast<std::size_t>(std::max(exterior, SlotCount)), nullptr);

    objectRoot_ = objectRoot;
    landscapeRoot_ = landscapeRoot;
    light_ = light;
    fog_ = fog;

    water_ = std::make_unique<WaterSurface>();
    water_->Build(WaterHalfSize);
    // The water hangs beside the landscape root, under the same parent, not below it. The fog goes
    // on before the updates so that they take it in.
    NiNode* parent = landscapeRoot_ ? landscapeRoot_->GetParent() : nullptr;
    if (parent) water_->AttachTo(parent);
    if (NiNode* node = water_->GetNode()) {
        if (fog_) node->AttachProperty(fog_);
        node->UpdateProperties();
        node->UpdateEffects();
        node->Update(0.0f, false, true);
    }
}

// The order matters: cells leave the scene before the store deletes its records, and textures are
// purged after that, when the records no longer hold them. What the report then lists is still
// held elsewhere. The current pointer and the hooks go last, so code run during the teardown can
// still reach the world.
VRK::~VRK() {
    dataHandler_->SetClearing(true);
    water_.reset();
    DestroyCells();
    dataHandler_->ClearData();
    landQueryCell_ = nullptr;
    PurgeTextureMap();
    ReportTextureCounts();
    dataHandler_.reset();
    textureMap_.reset();
    if (current == this) {
        current = nullptr;
        SetWorldTextureMapQuery(nullptr);
        SetWorldRootUpdater(nullptr);
        // The table is read afresh and only this world's two entries are restored, so changes made
        // to the others in the meantime survive.
        WorldServices services = GetWorldServices();
        services.currentInterior = previousServices.currentInterior;
        services.landHeightAt = previousServices.landHeightAt;
        SetWorldServices(services);
        RemoveDataHandlerStep(DataHandlerStep::ClearWorld, &ForgetShownCells);
    }
}

// Also null when the row is at or past the table's count.
VRK3Form* VRK::GetGameSetting(std::uint32_t row) const {
    BuiltInTables* tables = dataHandler_ ? dataHandler_->GetBuiltInTables() : nullptr;
    return tables && row < tables->GetGameSettingCount() ? tables->GetGameSettingForm(row) : nullptr;
}

// ---------------------------------------------------------------------------
// Progress

void VRK::BeginProgress(std::uint32_t total) {
    progressTotal_ = total;
    progressDone_ = 0;
}

void VRK::AddProgress(std::uint32_t count) {
    progressDone_ += count;
}

float VRK::GetProgress() const {
    if (progressTotal_ == 0) return -1.0f;
    // More steps than announced may be added, so the ratio is clamped: 30 of 120 gives 0.25, 130
    // of 120 gives 1.
    return std::clamp(static_cast<float>(progressDone_) / static_cast<float>(progressTotal_), 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------
// The texture map

void VRK::PurgeTextureMap() {
    if (textureMap_) textureMap_->PurgeUnused();
}

void VRK::ReportTextureCounts() {
    if (!textureMap_) return;
    // To the program-flow log: a box for each texture a model still holds would
    // only stand in the way of the editor closing.
    textureMap_->ForEach([](const std::string& path, NiSourceTexture* texture) {
        LogProgramFlow("Texture \"%s\" count %d.", path.c_str(),
                       texture ? static_cast<int>(texture->GetRefCount()) : 0);
    });
    // Emptied only after the loop above has read each entry's path and count.
    textureMap_->Clear();
}
