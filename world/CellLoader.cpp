#include "world/CellLoader.h"

#include "records/DataHandler.h"
#include "records/EnterString.h"
#include "records/ParallelRecordReader.h"
#include "records/PtrList.h"
#include "records/ScratchBuffers.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/CellReadAhead.h"
#include "world/CellReferencesBeside.h"
#include "world/StatusLine.h"
#include "world/VRK3Cell.h"
#include "world/WorldSubrecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagDELE = MakeTag("DELE");
constexpr uint32_t TagDATA = MakeTag("DATA");

const VRK3File* currentFile = nullptr;
VRK3Cell* currentCell = nullptr;

// An interior named like an exterior cell must take another name; refusing
// ends the program.
std::string RenameClashingInterior(DataHandler* handler, const std::string& name) {
    for (;;) {
        EnterStringLimit = 63;
        std::snprintf(ScratchBuffers::Buffer1(), ScratchBuffers::kSize, "%s", name.c_str());
        if (!RunEnterStringDialog(nullptr, "New ID") && ScratchBuffers::Buffer1()[0] != 0)
            FatalError("You didn't rename the cell \"%s\" so we are going to exit.\r\n", name.c_str());
        const std::string entered = ScratchBuffers::Buffer1();
        if (!entered.empty() && !handler->FindCell(entered.c_str())) return entered;
    }
}

// The record a loader thread read ahead, with the references it made of the
// record's groups; none when its reading reported anything (the record is
// then read in turn).
std::unique_ptr<CellReadAheadRecord> TakeCellReadAhead(DataHandler* handler, VRK3File* file) {
    PreparedRecord prepared;
    if (!handler->TakePreparedRecord(file, RecordRoute::Construct, prepared)) return nullptr;
    // The cell kind's makeAhead made it.
    std::unique_ptr<CellReadAheadRecord> carrier(static_cast<CellReadAheadRecord*>(prepared.form));
    if (prepared.warningCount != 0 || !carrier->read) return nullptr;
    return carrier;
}

} // namespace

CellHeading ReadCellHeading(VRK3File* file) {
    CellHeading heading;
    file->RestartForm();
    for (WorldSubrecords::Cursor cursor(file); cursor.Valid(); cursor.Next()) {
        if (cursor.Tag() == TagNAME) {
            // At most NameBytes, cut at the first zero: it fits the heading.
            const std::string name = WorldSubrecords::ReadText(file, CellHeading::NameBytes);
            const std::size_t length = std::min(name.size(), CellHeading::NameBytes);
            std::memcpy(heading.name, name.data(), length);
            heading.name[length] = 0;
        } else if (cursor.Tag() == TagDELE) {
            heading.deleted = true;
        } else if (cursor.Tag() == TagDATA) {
            // 12 bytes, or 24 of which the first 12 count.
            uint32_t data[6] = {};
            WorldSubrecords::ReadBlock(file, data, cursor.Size() == 24 ? 24 : 12, true);
            heading.flags = data[0];
            heading.x = static_cast<int32_t>(data[1]);
            heading.y = static_cast<int32_t>(data[2]);
            break;
        }
    }
    return heading;
}

void ForgetCurrentCell() {
    currentFile = nullptr;
    currentCell = nullptr;
    SpentCellReadAheads::EndAll();
}

VRK3Cell* GetCurrentCell(const VRK3File* file) {
    return file && file == currentFile ? currentCell : nullptr;
}

namespace {

// What ConstructCell does with the record's read-ahead (none: the record is
// read in turn). `ready`: the record was read ahead whole, its fields too,
// and is taken in a run (ConstructReadyCell), without the file's cursor on
// it; nothing below reads the cursor then, the cell's Load included.
void StoreCell(DataHandler* handler, VRK3File* file, bool firstFile,
               std::unique_ptr<CellReadAheadRecord> carrier, bool ready) {
    // Kept to the end: the cell's Load reads what it holds.
    CellReadAhead* ahead = carrier ? &carrier->ahead : nullptr;
    // The loader thread read the heading as ReadCellHeading reads it here: the
    // same bytes, and a report from it would have dropped the read-ahead.
    CellHeading read;
    if (!ahead) read = ReadCellHeading(file);
    const CellHeading& heading = ahead ? ahead->heading : read;
    // A cell of the first file is new, never one loaded before: where its
    // groups were all found ahead, threads beside take them
    // (CellReferencesBeside). Any other cell's groups are taken here, once
    // the threads have taken the groups of the cells before.
    const bool beside = ready && firstFile && CellReferencesBeside::Takes(*ahead);
    if (!beside) handler->SettleWorkBeside();
    // What the groups made ahead touch (written on another core) is brought
    // in step by step while the cell's own work goes on, each step once the
    // one before has arrived: the groups once the heading has come, then
    // their objects and references.
    if (ahead && !beside) ahead->PrefetchGroups();
    uint32_t headingFlags = heading.flags;
    if (headingFlags > 0xFF) {
        ReportWarning("File '%s' contains corrupt data for cell '%s'.", file->GetName(), heading.name);
        headingFlags |= VRK3Cell::Interior;
    }
    auto flags = static_cast<uint8_t>(headingFlags);
    const bool interior = flags & VRK3Cell::Interior;
    if (!interior || (flags & VRK3Cell::LikeExterior)) flags |= VRK3Cell::HasWater;

    StatusLine<160> status;
    status << "CELL '" << heading.name << "'";
    if (!interior) status << " (" << heading.x << ", " << heading.y << ")";
    ShowStatusText(2, status.Text());
    if (const ObjectIDMap* ids = handler->GetObjectIDMap(); ahead && ids && !beside)
        ahead->PrefetchAfter(-1, *ids);

    VRK3Cell* cell = nullptr;
    std::string renamed;
    if (!firstFile) {
        if (!interior) {
            cell = static_cast<VRK3Cell*>(handler->FindExteriorCell(heading.x, heading.y));
        } else {
            cell = static_cast<VRK3Cell*>(handler->FindCell(heading.name));
            if (cell && !cell->IsInterior()) {
                ReportWarning(
                    "Interior Cell '%s' trying to become Exterior Cell (%d, %d)!\n\nContinue to rename "
                    "Interior Cell.\n",
                    heading.name, cell->GetGridX(), cell->GetGridY());
                renamed = RenameClashingInterior(handler, cell->GetName());
                cell = nullptr;
            }
        }
    }
    if (!cell) {
        cell = new VRK3Cell();
        handler->GetCells()->Append(cell);
    }
    cell->SetName(renamed.empty() ? heading.name : renamed.c_str());
    if (heading.deleted) cell->SetDeleted(true);
    const bool likeExterior = (flags & VRK3Cell::Interior) && (flags & VRK3Cell::LikeExterior);
    if (!cell->BehavesLikeExterior() && likeExterior) cell->SetWaterHeight(0.0f);
    cell->SetCellFlags(flags);
    cell->SetGridWords(heading.x, heading.y);
    handler->IndexCell(cell);
    if (ready) {
        DataHandler::LoadFormBy(cell, file, [&] { return cell->LoadReadAhead(file, *ahead, beside); });
    } else {
        cell->UseReadAhead(ahead);
        DataHandler::LoadForm(cell, file);
        cell->UseReadAhead(nullptr);
    }
    if (!renamed.empty()) {
        cell->SetName(renamed.c_str());
        cell->SetModified(true);
        handler->IndexCell(cell);
    } else if (!cell->IsInterior()) {
        // An exterior without a name goes by its region's name, which its
        // Load has just read (or dropped, where the region named is not
        // there): it is looked up by what it goes by now from here on.
        handler->IndexCell(cell);
    }
    currentFile = file;
    currentCell = cell;
    if (beside) {
        CellReferencesBeside::Hand(handler, file, cell, std::move(carrier));
        return;
    }
    // The heading and the groups are done with.
    SpentCellReadAheads::Put(std::move(carrier));
}

} // namespace

bool ConstructCell(DataHandler* handler, VRK3File* file, bool firstFile) {
    if (!handler || !file) return false;
    StoreCell(handler, file, firstFile, TakeCellReadAhead(handler, file), false);
    return true;
}

ReadyStep ConstructReadyCell(DataHandler* handler, VRK3File* file, bool firstFile, PreparedRecord& prepared) {
    // Made ahead by the cell kind's makeAhead, loaded with true (it was read)
    // and no report, as a run's records are. Only a record whose every
    // sub-record the walk acts on was read ahead is taken so: any other is
    // left as it is for ConstructCell, which takes it where the walk reaches it.
    auto* record = static_cast<CellReadAheadRecord*>(prepared.form);
    if (!handler || !file || !record || !record->read || !record->ahead.fieldsRead)
        return ReadyStep::Declined;
    StoreCell(handler, file, firstFile, std::unique_ptr<CellReadAheadRecord>(record), true);
    return ReadyStep::Done;
}
