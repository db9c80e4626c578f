#include "world/LandKinds.h"

#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LandServices.h"
#include "records/LinkList.h"
#include "records/PtrList.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "world/LandTexture.h"
#include "world/VRK3Land.h"

#include <memory>

namespace {

constexpr std::uint32_t TagLTEX = MakeTag("LTEX");

template <class Visit> void ForEachLandTexture(DataHandler* handler, Visit visit) {
    LinkList* list = handler->GetRecordList(DataHandler::LandTextures);
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (auto* texture = node->As<LandTexture>()) visit(texture);
}

VRK3Form* MakeLandTexture() {
    return new LandTexture();
}

// A land texture that a later file redefines keeps its place in the list, so
// the lands loaded before still name it.
bool ConstructLandTexture(DataHandler* handler, VRK3File* file, bool) {
    auto texture = std::make_unique<LandTexture>();
    DataHandler::LoadForm(texture.get(), file);
    ShowStatusText(2, texture->GetID());
    LinkList* list = handler->GetRecordList(DataHandler::LandTextures);
    auto* existing = static_cast<LandTexture*>(handler->FindLandTexture(texture->GetID()));
    if (!existing) {
        texture->SetListPosition(static_cast<std::int32_t>(list->Count()));
        list->Append(texture.release());
        return true;
    }
    if (texture->IsDeleted()) existing->SetDeleted(true);
    const std::int32_t position = existing->GetListPosition();
    existing->CopyFrom(texture.get());
    existing->SetListPosition(position);
    existing->SetSourceFile(file);
    if (file->IsActive()) existing->SetModified(true);
    return true;
}

// After each file: the next file's lands find only the textures it numbers.
void ForgetFileIndices(DataHandler* handler) {
    ForEachLandTexture(handler, [](LandTexture* texture) { texture->SetFileIndex(-1); });
}

void PrepareTextureSave(DataHandler* handler) {
    ForgetFileIndices(handler);
    LandTexture::ResetSaveCounter();
}

// After the last file: each exterior land joins the users of its textures.
void RegisterLandUsers(DataHandler* handler) {
    if (handler->IsMerging()) return;
    const CellServices& cells = GetCellServices();
    if (!cells.getLand || !cells.isInterior) return;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        if (cells.isInterior(cell)) continue;
        if (auto* land = static_cast<VRK3Land*>(cells.getLand(cell))) land->RegisterTextureUsers();
    }
}

} // namespace

void RegisterLandKinds() {
    RecordKind texture;
    texture.tag = TagLTEX;
    texture.make = &MakeLandTexture;
    texture.construct = &ConstructLandTexture;
    RegisterRecordKind(texture);

    LandServices services;
    services.noteRecord = [](VRK3Form* land, std::uint32_t offset, std::int64_t fileTime) {
        static_cast<VRK3Land*>(land)->SetRecordPosition(offset, fileTime);
    };
    services.prepareTextureSave = &PrepareTextureSave;
    services.loadData = [](VRK3Form* land) { return static_cast<VRK3Land*>(land)->LoadData(); };
    SetLandServices(services);

    // Once each, however often this runs.
    RemoveDataHandlerStep(DataHandlerStep::AfterFile, &ForgetFileIndices);
    AddDataHandlerStep(DataHandlerStep::AfterFile, &ForgetFileIndices);
    RemoveDataHandlerStep(DataHandlerStep::InitializeReferences, &RegisterLandUsers);
    AddDataHandlerStep(DataHandlerStep::InitializeReferences, &RegisterLandUsers);
}
