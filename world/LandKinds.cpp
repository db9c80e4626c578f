#include "world/LandKinds.h"

#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LandServices.h"
#include "records/LinkList.h"
#include "records/ParallelRecordReader.h"
#include "records/PtrList.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "world/CellsAhead.h"
#include "world/LandReadAhead.h"
#include "world/LandTexture.h"
#include "world/StatusLine.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/WorldServices.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t TagLTEX = MakeTag("LTEX");
constexpr std::uint32_t TagLAND = MakeTag("LAND");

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

// The record a loader thread read ahead (LandReadAhead.h); none when its
// reading reported anything (the record is then read in turn).
std::unique_ptr<LandReadAheadRecord> TakeLandReadAhead(DataHandler* handler, VRK3File* file) {
    PreparedRecord prepared;
    if (!handler->TakePreparedRecord(file, RecordRoute::Construct, prepared)) return nullptr;
    // The land kind's makeAhead made it.
    std::unique_ptr<LandReadAheadRecord> ahead(static_cast<LandReadAheadRecord*>(prepared.form));
    if (prepared.warningCount != 0) return nullptr;
    return ahead;
}

// A LAND record belongs to the cell read just before it when the grid
// positions agree (an interior counts as (0, 0)), else to the exterior at its
// grid. Without a cell the record is passed over.
// `ready`: the record is taken in a run (ConstructReadyLand), without the
// file's cursor on it, its read-ahead serving the land's Load
// (VRK3Land::ReadAheadServes): nothing below reads the cursor then.
void StoreLand(DataHandler* handler, VRK3File* file, std::unique_ptr<LandReadAheadRecord> ahead, bool ready) {
    // The loader thread scanned the same bytes as ScanLandGrid does here, and
    // a report from it would have dropped the read-ahead.
    std::int32_t x = 0, y = 0;
    if (ahead) {
        x = ahead->x;
        y = ahead->y;
    } else {
        ScanLandGrid(file, x, y);
    }
    const CellServices& cells = GetCellServices();
    if (!cells.setLand || !cells.isInterior || !cells.getGrid) return;
    VRK3Form* cell = cells.currentCell ? cells.currentCell(file) : nullptr;
    if (cell) {
        std::int32_t cx = 0, cy = 0;
        if (!cells.isInterior(cell)) cells.getGrid(cell, &cx, &cy);
        if (cx != x || cy != y) cell = nullptr;
    }
    if (!cell) cell = handler->FindExteriorCell(x, y);
    if (!cell) return;
    StatusLine<160> text;
    text << "LAND '" << cell->GetID() << "' (" << x << ", " << y << ")";
    ShowStatusText(2, text.Text());
    auto land = std::make_unique<VRK3Land>();
    land->SetGrid(x, y);
    if (ready) {
        DataHandler::LoadFormBy(land.get(), file, [&] { return land->LoadReadAhead(file, *ahead); });
    } else {
        land->UseReadAhead(std::move(ahead));
        DataHandler::LoadForm(land.get(), file);
    }
    if (land->HasData()) cells.setLand(cell, land.release());
}

bool ConstructLand(DataHandler* handler, VRK3File* file, bool) {
    StoreLand(handler, file, TakeLandReadAhead(handler, file), false);
    return true;
}

// The land kind's constructReady: a LAND record made ahead whose read-ahead
// serves a new land's Load, handled as ConstructLand handles it; any other
// is declined (and taken by ConstructLand where the walk reaches it).
ReadyStep ConstructReadyLand(DataHandler* handler, VRK3File* file, bool, PreparedRecord& prepared) {
    auto* record = static_cast<LandReadAheadRecord*>(prepared.form);
    if (!handler || !record || !VRK3Land::ReadAheadServes(file, *record)) return ReadyStep::Declined;
    StoreLand(handler, file, std::unique_ptr<LandReadAheadRecord>(record), true);
    return ReadyStep::Done;
}

// A cell leaving the world's buffers gives back its land's vertex data and
// mesh, unless the land was edited or belongs to the active file (it could
// not be read back from there as it is).
void ReleaseCellContents(VRK3Cell* cell, VRK3File* activeFile) {
    auto* land = static_cast<VRK3Land*>(cell ? cell->GetLandIfAny() : nullptr);
    if (land && !land->IsModified() && land->GetSourceFile() != activeFile) land->UnloadData();
}

void InstallLandWorldServices() {
    WorldServices services = GetWorldServices();
    services.makeLand = [](std::int32_t x, std::int32_t y) -> VRK3Form* {
        auto* land = new VRK3Land();
        land->SetGrid(x, y);
        return land;
    };
    services.landHasData = [](VRK3Form* land) { return land && static_cast<VRK3Land*>(land)->HasData(); };
    services.releaseCellContents = &ReleaseCellContents;
    SetWorldServices(services);
}

// After each file: the next file's lands find only the textures it numbers.
void ForgetFileIndices(DataHandler* handler) {
    ForEachLandTexture(handler, [](LandTexture* texture) { texture->SetFileIndex(-1); });
}

void PrepareTextureSave(DataHandler* handler) {
    ForgetFileIndices(handler);
    LandTexture::ResetSaveCounter();
}

// The exterior cells that had no land as the lands joined their textures'
// users, in cell order, for GiveCellsTheirLands; and whether the join ran.
std::vector<VRK3Form*> cellsWithoutLand;
bool usersJoined = false;

// What the lands' walks over all cells read first of each.
void AskForLand(const VRK3Cell& cell) {
    cell.PrefetchLand();
}

// After the last file: each exterior land joins the users of its textures,
// in cell order, and the cells without a land are noted. It reads the cell
// list, the cells' interior flags and lands, the lands' squares and the land
// texture list, and writes only the textures' users and its own note: it
// makes no land (see GiveCellsTheirLands).
void JoinLandTextureUsers(DataHandler* handler) {
    cellsWithoutLand.clear();
    usersJoined = false;
    if (handler->IsMerging()) return;
    const CellServices& cells = GetCellServices();
    // Without the question whether a cell has a land, GiveCellsTheirLands does it all.
    if (!cells.getLand || !cells.isInterior || !cells.landIfAny) return;
    const std::vector<LandTexture*> textures = VRK3Land::TexturesByPosition();
    ForEachCellAhead(handler, AskForLand, [&](VRK3Form* cell) {
        if (cells.isInterior(cell)) return true;
        if (auto* land = static_cast<VRK3Land*>(cells.landIfAny(cell)))
            land->RegisterTextureUsers(textures);
        else
            cellsWithoutLand.push_back(cell);
        return true;
    });
    usersJoined = true;
}

// Then each exterior cell without a land is given one (getLand makes it
// through makeLand above) in cell order on the loader's thread, from the heap
// the rest of the load used. A land made so names no texture in its squares:
// it joins no users, so making it after the other lands joined theirs, rather
// than between them, changes no list of users. The first land a load makes
// also readies the landscape's default texture, which stays on this thread.
void GiveCellsTheirLands(DataHandler* handler) {
    const std::vector<VRK3Form*> cellsToGive = std::move(cellsWithoutLand);
    cellsWithoutLand.clear();
    const bool joined = usersJoined;
    usersJoined = false;
    if (handler->IsMerging()) return;
    const CellServices& cells = GetCellServices();
    if (!cells.getLand || !cells.isInterior) return;
    if (joined) {
        // The cells lie wherever they were made: each is asked for a few
        // cells before its turn, so that the walk does not wait for each.
        constexpr std::size_t CellsAhead = 8;
        for (std::size_t i = 0; i < cellsToGive.size(); ++i) {
            if (i + CellsAhead < cellsToGive.size())
                static_cast<VRK3Cell*>(cellsToGive[i + CellsAhead])->PrefetchLand();
            cells.getLand(cellsToGive[i]);
        }
        return;
    }
    // Every land is looked at, made where missing.
    const std::vector<LandTexture*> textures = VRK3Land::TexturesByPosition();
    ForEachCellAhead(handler, AskForLand, [&](VRK3Form* cell) {
        if (cells.isInterior(cell)) return true;
        if (auto* land = static_cast<VRK3Land*>(cells.getLand(cell))) land->RegisterTextureUsers(textures);
        return true;
    });
}

} // namespace

void RegisterLandKinds() {
    RecordKind texture;
    texture.tag = TagLTEX;
    texture.make = &MakeLandTexture;
    texture.construct = &ConstructLandTexture;
    RegisterRecordKind(texture);

    RecordKind landKind;
    landKind.tag = TagLAND;
    landKind.make = [] { return static_cast<VRK3Form*>(new VRK3Land()); };
    landKind.construct = &ConstructLand;
    // Read ahead, a LAND record only gets what a land without vertex data
    // reads of it noted (a LandReadAheadRecord); the store makes the land and
    // takes the notes in turn (ConstructLand, VRK3Land::Load).
    landKind.loadsInParallel = true;
    landKind.makeAhead = [] { return static_cast<VRK3Form*>(new LandReadAheadRecord()); };
    // One whose read-ahead serves the land's Load is taken in a run (ConstructReadyLand).
    landKind.constructReady = &ConstructReadyLand;
    // A land reads its cell's place and writes its land alone.
    landKind.letsWorkBesideGoOn = true;
    landKind.touchedAhead = [](const VRK3Form* record, const void* where[2]) {
        static_cast<const LandReadAheadRecord*>(record)->TouchedAhead(where);
    };
    RegisterRecordKind(landKind);
    InstallLandWorldServices();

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
    for (DataHandlerStepFunction step : {&JoinLandTextureUsers, &GiveCellsTheirLands}) {
        RemoveDataHandlerStep(DataHandlerStep::InitializeReferences, step);
        AddDataHandlerStep(DataHandlerStep::InitializeReferences, step);
    }
    // The join reads the cell list, the cells' interior flags and lands, the
    // lands' squares and the land texture list, and writes the textures'
    // users and its note of the cells without a land. From the objects' walk
    // to its place nothing else touches those: the objects resolve their
    // links (finding cells by name or grid, which reads the list and the
    // cells' names, flags and grids, and putting travel markers into cells'
    // reference lists), then the actors' inventories and the footstep sounds;
    // no land, land texture or cell is made or removed meanwhile, and the join
    // reports and shows nothing. So it may run on the pool beside them.
    LetDataHandlerStepBeginAhead(DataHandlerStep::InitializeReferences, &JoinLandTextureUsers);
}
