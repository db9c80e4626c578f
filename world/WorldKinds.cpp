#include "world/WorldKinds.h"

#include "objects/SceneLightServices.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/ParallelWork.h"
#include "records/PtrList.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "world/BuiltInObjects.h"
#include "world/CellLoader.h"
#include "world/CellReadAhead.h"
#include "world/CellReferenceResolve.h"
#include "world/LandKinds.h"
#include "world/PathGridKinds.h"
#include "world/ReferenceAnimation.h"
#include "world/TravelMarkers.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/VRK3Reference.h"
#include "world/VRK3Region.h"
#include "world/VRK3StartScript.h"
#include "world/WorldPlacement.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

template <class Record> VRK3Form* Make() {
    return new Record();
}

VRK3Cell* CellOf(VRK3Form* cell) {
    return static_cast<VRK3Cell*>(cell);
}

VRK3Reference* ReferenceOf(VRK3Object* reference) {
    return reference && reference->GetTag() == MakeTag("REFR") ? static_cast<VRK3Reference*>(reference)
                                                               : nullptr;
}

// Added once however often the kinds are registered.
void AddStep(DataHandlerStep step, DataHandlerStepFunction function) {
    RemoveDataHandlerStep(step, function);
    AddDataHandlerStep(step, function);
}

// The references' resolving begun before the lands are given (BeginResolvingCellReferences).
std::unique_ptr<CellReferencesResolving> referencesResolving;

void ForgetLoadState(DataHandler*) {
    // Nothing begun may be left touching the cells that go now.
    referencesResolving.reset();
    ForgetCurrentCell();
    ForgetOrphanPlayerReferences();
}

void ForgetBuiltIns(DataHandler*) {
    ForgetBuiltInObjects();
}

void MakeBuiltIns(DataHandler* handler) {
    CreateBuiltInObjects(handler);
}

// What is begun here (CellReferencesResolving) reads the cell list, the
// cells' moved references and lists of references, those references' flags
// and their base objects' deleted flags, and writes only those references'
// flags. The steps between this one and ResolveCellReferences touch none of
// that: the land texture users' join reads the cell list, the cells'
// interior flags and lands, the lands' squares and the land textures and
// writes the textures' users; giving cells their lands reads the cells'
// interior flags and grids and writes the cells' lands, making each land
// (and readying the default land texture with the first); neither makes or
// removes a cell or a reference. So the references may resolve on the pool
// meanwhile, with the outcome of resolving them at ResolveCellReferences,
// where what is left of it is done and its reports are given, after the
// lands' as before.
void BeginResolvingCellReferences(DataHandler* handler) {
    referencesResolving =
        std::make_unique<CellReferencesResolving>(handler, WorkThreadsFor(handler->GetLoadThreads()));
}

void ResolveCellReferences(DataHandler* handler) {
    if (!referencesResolving) {
        ResolveAllCellReferences(handler, WorkThreadsFor(handler->GetLoadThreads()));
        return;
    }
    const std::unique_ptr<CellReferencesResolving> begun = std::move(referencesResolving);
    begun->Finish();
}

int CountReferenceExtras(DataHandler* handler, int kind) {
    int count = 0;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next) {
        ObjectList& list = CellOf(node->As<VRK3Form>())->GetOtherReferences();
        for (VRK3Object* object = list.First(); object; object = object->GetNext()) {
            auto* reference = static_cast<VRK3Reference*>(object);
            if ((kind == 0 && reference->GetItemData()) || (kind == 1 && reference->GetLockData()) ||
                (kind == 2 && reference->GetDoorDestination()))
                ++count;
        }
    }
    return count;
}

// The numbers a save keeps: those of references of no master (an earlier
// save of this run numbered them) and, for a master, its own references.
uint32_t HighestKeptNumber(VRK3Form* form, VRK3File* file) {
    uint32_t highest = 0;
    VRK3Cell* cell = CellOf(form);
    for (ObjectList* list : {&cell->GetMobileReferences(), &cell->GetOtherReferences()})
        for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
            auto* reference = static_cast<VRK3Reference*>(object);
            if (!reference->IsFromMaster() || (file->IsMaster() && reference->GetSourceFile() == file))
                highest = std::max(highest, reference->GetLocalNumber() & 0xFFFFFF);
        }
    return highest;
}

void InstallCellServices() {
    CellServices services = GetCellServices();
    services.isInterior = [](VRK3Form* cell) { return CellOf(cell)->IsInterior(); };
    services.getGrid = [](VRK3Form* cell, int32_t* x, int32_t* y) {
        *x = CellOf(cell)->GetGridX();
        *y = CellOf(cell)->GetGridY();
    };
    services.makeCell = [](const char* name, bool interior, int32_t x, int32_t y) -> VRK3Form* {
        auto* cell = new VRK3Cell();
        cell->SetCellFlags(interior ? VRK3Cell::Interior : VRK3Cell::HasWater);
        cell->SetGridWords(interior ? 0 : x, interior ? 0 : y);
        cell->SetName(name);
        return cell;
    };
    services.references = [](VRK3Form* cell, int list) { return &CellOf(cell)->GetReferenceList(list); };
    services.hasMovedReferences = [](VRK3Form* cell) { return CellOf(cell)->GetMovedRefCount() != 0; };
    services.referenceExtras = &CountReferenceExtras;
    services.findMovedReference = [](VRK3Form* cell, VRK3Object* reference) {
        auto* placed = ReferenceOf(reference);
        return placed && CellOf(cell)->FindMovedRef(placed) != nullptr;
    };
    services.releaseCell = [](VRK3Form* form, VRK3File* activeFile) {
        VRK3Cell* cell = CellOf(form);
        if (GetWorldServices().releaseCellContents) GetWorldServices().releaseCellContents(cell, activeFile);
        cell->Unload3D(nullptr);
    };
    services.getLand = [](VRK3Form* cell) { return CellOf(cell)->GetLand(); };
    services.landIfAny = [](VRK3Form* cell) { return CellOf(cell)->GetLandIfAny(); };
    services.setLand = [](VRK3Form* cell, VRK3Form* land) { CellOf(cell)->SetLand(land); };
    services.landSceneNode = [](VRK3Form* land) -> NiAVObject* {
        return land ? static_cast<VRK3Land*>(land)->GetLandNode() : nullptr;
    };
    // The land check reads each land whole and compares its edges with its neighbours'.
    services.isLandLoaded = [](VRK3Form* land) { return static_cast<VRK3Land*>(land)->HasArrays(); };
    services.loadLandData = [](VRK3Form* land) { static_cast<VRK3Land*>(land)->LoadData(); };
    services.unloadLandData = [](VRK3Form* land) { static_cast<VRK3Land*>(land)->UnloadData(); };
    services.repairEdgeVertices = [](VRK3Form* land, VRK3Form* const neighbours[8]) {
        if (!land) return true;
        VRK3Land::Neighbours around{};
        for (int i = 0; i < VRK3Land::NeighbourCount; ++i)
            around[static_cast<std::size_t>(i)] = static_cast<VRK3Land*>(neighbours[i]);
        return static_cast<VRK3Land*>(land)->CheckEdgeVertices(around);
    };
    services.currentCell = [](VRK3File* file) -> VRK3Form* { return GetCurrentCell(file); };
    services.currentInterior = []() -> VRK3Form* {
        return GetWorldServices().currentInterior ? GetWorldServices().currentInterior() : nullptr;
    };
    services.createReference = [](DataHandler* handler, VRK3Object* object, Point3* position, Point3* vector,
                                  bool* cellCreated, VRK3Object* reference, VRK3Form* cell) -> VRK3Object* {
        return CreateReference(handler, object, position, vector, cellCreated, ReferenceOf(reference),
                               cell ? CellOf(cell) : nullptr);
    };
    services.removeDuplicateReferences = [](VRK3Form* cell) {
        return CellOf(cell)->RemoveDuplicateReferences();
    };
    services.highestReferenceNumber = &HighestKeptNumber;
    services.saveReference = [](VRK3Object* reference, VRK3File* file) {
        VRK3Reference* placed = ReferenceOf(reference);
        return placed && VRK3Cell::SaveReferences(false, placed, file, false);
    };
    services.doorMarker = [](VRK3Object* reference) -> VRK3Object* {
        VRK3Reference* placed = ReferenceOf(reference);
        VRK3DoorDestination* door = placed ? placed->GetDoorDestination() : nullptr;
        return door ? door->marker : nullptr;
    };
    SetCellServices(services);
}

// The light records' scene lights live on the placed references.
void InstallSceneLights() {
    SceneLightServices services = GetSceneLightServices();
    services.isIndoors = [] {
        const WorldServices& world = GetWorldServices();
        return world.currentInterior && world.currentInterior() != nullptr;
    };
    services.getLight = [](VRK3Object* object) -> NiPointLight* {
        VRK3Reference* reference = ReferenceOf(object);
        VRK3ReferenceLight* block = reference ? reference->GetLight() : nullptr;
        return block ? block->light.Get() : nullptr;
    };
    services.replaceLight = [](VRK3Object* object, NiPointLight* light) {
        VRK3Reference* reference = ReferenceOf(object);
        if (!reference) return;
        if (!light) {
            reference->ReleaseLight();
            return;
        }
        VRK3ReferenceLight* block = reference->GetLight();
        if (block && block->light.Get() != light) reference->DetachLights();
        reference->ReplaceLight(light);
    };
    SetSceneLightServices(services);
}

} // namespace

void RegisterWorldKinds() {
    RecordKind cell;
    cell.tag = MakeTag("CELL");
    cell.make = &Make<VRK3Cell>;
    cell.construct = &ConstructCell;
    // Read ahead, a CELL record only gets the references of its plain groups
    // made (a CellReadAheadRecord); the store's thread does the rest of the
    // record in turn (ConstructCell, VRK3Cell::Load).
    cell.loadsInParallel = true;
    cell.makeAhead = &Make<CellReadAheadRecord>;
    // One read whole, its fields too, is taken in a run (ConstructReadyCell).
    cell.constructReady = &ConstructReadyCell;
    // A cell is new, or takes its own groups once the references taken
    // beside are done (CellReferencesBeside).
    cell.letsWorkBesideGoOn = true;
    cell.findAhead = [](VRK3Form* record, const ObjectIDMap& ids, const VRK3File& file) {
        static_cast<CellReadAheadRecord*>(record)->FindObjects(ids, file);
    };
    // The store's first step into a cell read ahead waits on the read-ahead
    // and then on its groups, both written on the loader's core.
    cell.touchedAhead = [](const VRK3Form* record, const void* where[2]) {
        static_cast<const CellReadAheadRecord*>(record)->TouchedAhead(where);
    };
    RegisterRecordKind(cell);
    RecordKind startScript;
    startScript.tag = MakeTag("SSCR");
    startScript.make = &Make<VRK3StartScript>;
    startScript.copy = &CopyStartScript;
    // A start script reads nothing but its own record.
    startScript.loadsInParallel = true;
    RegisterRecordKind(startScript);

    InstallCellServices();
    // Before the lands' steps, so that the references resolve while the cells get their lands.
    AddStep(DataHandlerStep::InitializeReferences, &BeginResolvingCellReferences);
    RegisterLandKinds();
    RegisterPathGridKinds();
    RegisterRegionKind();
    InstallTravelMarkerServices();
    InstallSceneLights();
    InstallReferenceAnimation();
    DataHandlerServices services = GetDataHandlerServices();
    services.isBuiltInObject = &IsBuiltInObject;
    services.createBuiltInObjects = &MakeBuiltIns;
    SetDataHandlerServices(services);

    AddStep(DataHandlerStep::ClearWorld, &ForgetLoadState);
    AddStep(DataHandlerStep::ClearKinds, &ForgetBuiltIns);
    AddStep(DataHandlerStep::BeforeRecords, &MakeBuiltIns);
    AddStep(DataHandlerStep::Initialize, &ResolveStartScripts);
    AddStep(DataHandlerStep::InitializeReferences, &ResolveCellReferences);
}
