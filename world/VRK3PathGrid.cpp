/*
 * Keeps the path points of a cell and the links between them, reads and writes them as a PGRD
 * record, and edits them. The grid owns its points, while a link is a plain pointer in the list of
 * the point it starts from, so links must be removed before a single point is deleted. In files a
 * link is the index of its target, which makes the order of the points part of the data. Load may
 * take only the header words; LoadPoints fetches the points later from the remembered offset, and
 * Save calls it so that they are not lost.
 */
#include "world/VRK3PathGrid.h"

#include "objects/RecordData.h"
#include "records/DataHandler.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/WorldSubrecords.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t TagPGRD = MakeTag("PGRD");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagPGRP = MakeTag("PGRP");
constexpr std::uint32_t TagPGRC = MakeTag("PGRC");
constexpr float CellSize = 8192.0f;

// One point as PGRP holds it.
struct PointEntry {
    // Entries are copied to and from the file as raw bytes, so order and sizes are fixed: 3 * 4 +
    // 1 + 1 + 2 = 16 bytes.
    std::int32_t x, y, z;
    std::uint8_t flags;
    std::uint8_t connections;
    std::uint8_t reserved[2];
};
static_assert(sizeof(PointEntry) == VRK3PathGrid::PointSize);

bool LoadsEverything() {
    DataHandler* handler = DataHandler::Current();
    return handler && handler->IsMerging();
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t Round(float value) {
    return static_cast<std::int32_t>(std::lround(value));
}

// The bytes of the current sub-record; empty when it does not fit its record.
std::vector<std::uint8_t> ChunkBytes(VRK3File* file) {
    std::vector<std::uint8_t> bytes;
    if (!file->CheckChunkFits()) return bytes;
    bytes.resize(file->GetChunkSize());
    if (!bytes.empty() && !file->GetChunkData(bytes.data(), 0)) bytes.clear();
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------
// Points

VRK3PathPoint::~VRK3PathPoint() {
    // Only the marker is released. Links that other points hold to this one are not touched; see
    // DisconnectAll.
    ReleaseNode();
}

// Positions are kept as whole numbers. Reading and copying pass them through float, which is exact
// up to 16,777,216.
void VRK3PathPoint::SetPosition(float x, float y, float z) {
    x_ = Round(x);
    y_ = Round(y);
    z_ = Round(z);
}

Point3 VRK3PathPoint::GetPosition() const {
    return Point3(static_cast<float>(x_), static_cast<float>(y_), static_cast<float>(z_));
}

// Links this point to the other and, unless oneWay, the other back to it. Both lists are checked
// for room before either is changed, so a false result leaves no half-made link. Links that exist
// already count as success and take no new slot.
bool VRK3PathPoint::Connect(VRK3PathPoint* point, bool oneWay) {
    if (!point) return false;
    const bool mine = !IsConnectedTo(point);
    const bool theirs = !oneWay && !point->IsConnectedTo(this);
    if ((mine && GetConnectionCount() >= MaxConnections) ||
        (theirs && point->GetConnectionCount() >= MaxConnections))
        return false;
    if (mine) connections_.Append(point);
    // For a point linked to itself both directions were found missing above; without this test it
    // would be listed twice.
    if (theirs && point != this) point->connections_.Append(this);
    return true;
}

void VRK3PathPoint::Disconnect(VRK3PathPoint* point, bool oneWay) {
    if (!point) return;
    if (LinkListNode* node = connections_.FindNode(point)) connections_.RemoveNode(node);
    if (oneWay) return;
    if (LinkListNode* node = point->connections_.FindNode(this)) point->connections_.RemoveNode(node);
}

// Takes this point out of the lists of the points it links to, then empties its own. A point that
// links here one way is not found, since only this point's list is walked.
void VRK3PathPoint::DisconnectAll() {
    for (LinkListNode* node = connections_.Head(); node; node = node->next) {
        auto* other = node->As<VRK3PathPoint>();
        // Removing a link to itself here would take out the very node the loop stands on;
        // RemoveAll deals with it.
        if (!other || other == this) continue;
        if (LinkListNode* back = other->connections_.FindNode(this)) other->connections_.RemoveNode(back);
    }
    connections_.RemoveAll();
}

// The index is the place in the grid's list, so it changes when an earlier point is deleted. A
// point without a grid gives -1.
std::int32_t VRK3PathPoint::GetIndex() const {
    return grid_ ? grid_->GetPoints().IndexOf(this) : -1;
}

// ---------------------------------------------------------------------------
// Grid

VRK3PathGrid::VRK3PathGrid() {
    SetTag(TagPGRD);
}

VRK3PathGrid::~VRK3PathGrid() {
    Undraw();
    DeleteAllPoints();
}

void VRK3PathGrid::SetModified(bool modified) {
    VRK3Form::SetModified(modified);
    // A change to the grid marks its cell as well, but clearing the mark here leaves the cell's
    // mark as it is.
    if (modified && cell_) cell_->SetModified(true);
}

// Points are stored relative to the cell's corner. For the outside cell (2, -1) that corner is
// (16384, -8192, 0); an interior, or a grid without a cell, uses zero.
Point3 VRK3PathGrid::GetOrigin() const {
    if (!cell_ || cell_->IsInterior()) return Point3();
    return Point3(static_cast<float>(cell_->GetGridX()) * CellSize,
                  static_cast<float>(cell_->GetGridY()) * CellSize, 0.0f);
}

Point3 VRK3PathGrid::GetWorldPosition(const VRK3PathPoint& point) const {
    return point.GetPosition() + GetOrigin();
}

VRK3PathPoint* VRK3PathGrid::GetPoint(std::uint32_t index) {
    LinkListNode* node = points_.NodeAt(index);
    return node ? node->As<VRK3PathPoint>() : nullptr;
}

// On success the grid owns the point and will delete it. On false it stays with the caller, for
// instance when rejectDuplicate finds a point at the same place.
bool VRK3PathGrid::AddPoint(VRK3PathPoint* point, bool rejectDuplicate) {
    if (!point) return false;
    if (rejectDuplicate)
        for (LinkListNode* node = points_.Head(); node; node = node->next)
            if (node->As<VRK3PathPoint>()->IsAt(point->GetX(), point->GetY(), point->GetZ())) return false;
    points_.Append(point);
    point->SetGrid(this);
    return true;
}

// Does not remove links: call DisconnectAll first if another point may still refer to this one.
// The point is deleted even if it is not in the list.
void VRK3PathGrid::DeletePoint(VRK3PathPoint* point) {
    if (LinkListNode* node = points_.FindNode(point)) points_.RemoveNode(node);
    delete point;
}

// Links need no care here because all the points go together. The list nodes outlive their points
// until RemoveAll, so the loop can still step on.
void VRK3PathGrid::DeleteAllPoints() {
    for (LinkListNode* node = points_.Head(); node; node = node->next)
        delete node->As<VRK3PathPoint>();
    points_.RemoveAll();
}

void VRK3PathGrid::RemoveGeneratedPoints() {
    // Collected first, since deleting a point takes its node out of the list being walked.
    std::vector<VRK3PathPoint*> generated;
    for (LinkListNode* node = points_.Head(); node; node = node->next)
        if (!node->As<VRK3PathPoint>()->IsUserPoint()) generated.push_back(node->As<VRK3PathPoint>());
    for (VRK3PathPoint* point : generated) {
        point->DisconnectAll();
        DeletePoint(point);
    }
}

void VRK3PathGrid::Clear(bool force) {
    // Unless forced, only a grid with a source file is emptied, as its points can be read again
    // from there.
    if (!force && !GetSourceFile()) return;
    Undraw();
    DeleteAllPoints();
    pointsLoaded_ = false;
}

// LoadPoints needs both values: the offset to find the record, where 0 means there is none, and
// the time to notice that the file has changed.
void VRK3PathGrid::SetRecordPosition(std::uint32_t offset, std::int64_t fileTime) {
    recordOffset_ = offset;
    fileTime_ = fileTime;
}

// Adds the record's points to those in the grid, so the callers empty it first. The file must
// stand at the start of the form, and PGRP must come before PGRC, whose indices refer to the
// points read so far.
void VRK3PathGrid::ReadPoints(VRK3File* file) {
    std::vector<VRK3PathPoint*> read;
    std::uint32_t connectionTotal = 0;
    for (WorldSubrecords::Cursor cursor(file); cursor.Valid(); cursor.Next()) {
        if (cursor.Tag() == TagPGRP) {
            const std::vector<std::uint8_t> bytes = ChunkBytes(file);
            // An incomplete entry at the end is ignored: 40 bytes give two points.
            for (std::size_t at = 0; at + PointSize <= bytes.size(); at += PointSize) {
                PointEntry entry;
                std::memcpy(&entry, bytes.data() + at, PointSize);
                auto* point = new VRK3PathPoint();
                point->SetPosition(static_cast<float>(entry.x), static_cast<float>(entry.y),
                                   static_cast<float>(entry.z));
                point->SetUserPoint(entry.flags & 1);
                point->SetConnectionsRead(entry.connections);
                // Duplicates are kept, because leaving one out would shift the index of every
                // point after it.
                AddPoint(point, false);
                read.push_back(point);
                connectionTotal += entry.connections;
            }
        } else if (cursor.Tag() == TagPGRC) {
            // The indices PGRP announced, as far as PGRC really holds them.
            // Each index fills one of its point's slots, even one that names
            // no point, so that the points after it read their own indices.
            const std::vector<std::uint8_t> bytes = ChunkBytes(file);
            const std::size_t available = bytes.size() / 4;
            if (available < connectionTotal)
                ReportWarning("Path grid of cell '%s': PGRC holds %u of its %u connections.",
                              cell_ ? cell_->GetID() : "", static_cast<unsigned>(available),
                              static_cast<unsigned>(connectionTotal));
            std::size_t next = 0;
            for (VRK3PathPoint* point : read)
                for (std::uint32_t k = 0; k < point->GetConnectionsRead() && next < available; ++k, ++next) {
                    std::int32_t index = 0;
                    std::memcpy(&index, bytes.data() + next * 4, 4);
                    if (index < 0 || static_cast<std::size_t>(index) >= read.size()) continue;
                    VRK3PathPoint* other = read[static_cast<std::size_t>(index)];
                    // Each link is made both ways, even if the file lists it once. When the other
                    // direction comes up later, Connect finds it there and adds nothing.
                    if (other != point) point->Connect(other, false);
                }
        }
    }
}

// Reads the form's flags and position and the two DATA words, and the points only when TakesPoints
// agrees and the file is not being read ahead.
bool VRK3PathGrid::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagPGRD) return false;
    SetFlags(file->GetFormFlags());
    SetRecordPosition(file->GetFormOffset(), file->GetDirectoryEntry().lastWriteTime);
    pointsRead_ = 0;
    const bool ahead = file->IsReadAhead();
    const bool everything = !ahead && LoadsEverything();
    const bool takePoints = !ahead && TakesPoints(file);
    // The present points are given up only if new ones will be read in this call.
    if (takePoints) DeleteAllPoints();
    for (WorldSubrecords::Cursor cursor(file); cursor.Valid(); cursor.Next()) {
        if (cursor.Tag() != TagDATA) continue;
        const std::vector<std::uint8_t> bytes = ChunkBytes(file);
        // The old form carries the cell's name before the two words.
        const std::size_t at = bytes.size() >= OldDataSize ? 40 : 8;
        // The two words need four bytes after their offset: 8 to 11 in the present form, as Save
        // writes it, and 40 to 43 in the old one. A shorter chunk is skipped and changes nothing.
        if (bytes.size() < at + 4) continue;
        std::memcpy(&granularity_, bytes.data() + at, 2);
        std::memcpy(&pointsRead_, bytes.data() + at + 2, 2);
    }
    if (takePoints) {
        // The loop above has walked to the end of the form, so it is started again for the points.
        file->RestartForm();
        ReadPoints(file);
    }
    pointsLoaded_ = file->IsActive() && !everything;
    return true;
}

bool VRK3PathGrid::TakesPoints(VRK3File* file) {
    return file && (file->IsActive() || LoadsEverything());
}

// Reads the points of a grid that was loaded without them, at most once while pointsLoaded_ holds.
// The file is left open or closed as it was found.
bool VRK3PathGrid::LoadPoints() {
    if (pointsLoaded_) return true;
    VRK3File* file = GetSourceFile();
    if (!recordOffset_ || !file) return false;
    const bool wasOpen = file->IsOpen();
    if (!wasOpen && !file->Open(0, false)) return false;
    const auto finish = [&](bool result) {
        if (!wasOpen) file->Close();
        return result;
    };
    if (file->GetDirectoryEntry().lastWriteTime != fileTime_) {
        // The file changed since it was read: its grids are found anew.
        file->Rewind(true);
        if (DataHandler* handler = DataHandler::Current()) handler->IndexPathGridRecords(file);
        // If this grid's remembered time still does not match, its offset belongs to the older
        // contents and must not be used.
        if (file->GetDirectoryEntry().lastWriteTime != fileTime_) return finish(false);
    }
    // The tag is checked so that a wrong offset does not get another kind of record read as
    // points.
    if (!file->SetOffset(recordOffset_) || file->GetFormTag() != TagPGRD) return finish(false);
    // Present points are deleted only now, so every failure above leaves them in place.
    DeleteAllPoints();
    ReadPoints(file);
    finish(true);
    char text[160];
    std::snprintf(text, sizeof text, "GRID - %s (%d, %d)", cell_ ? cell_->GetID() : "",
                  cell_ ? cell_->GetGridX() : 0, cell_ ? cell_->GetGridY() : 0);
    ShowStatusText(2, text);
    pointsLoaded_ = true;
    return true;
}

bool VRK3PathGrid::Save(VRK3File* file) {
    if (!file) return false;
    // A grid of a file not read whole is read now, so that it is written
    // with its points.
    if (!pointsLoaded_ && recordOffset_ && !LoadPoints())
        ReportWarning("The path grid of cell '%s' could not be read from its file '%s'.",
                      cell_ ? cell_->GetID() : "", GetSourceFile() ? GetSourceFile()->GetName() : "");
    // In a merge an empty grid is not written at all, and false tells the caller so.
    if (LoadsEverything() && points_.Count() == 0) return false;
    WriteHeader(file);
    std::uint8_t data[DataSize] = {};
    const std::int32_t gridX = cell_ ? cell_->GetGridX() : 0, gridY = cell_ ? cell_->GetGridY() : 0;
    const std::uint16_t count = static_cast<std::uint16_t>(points_.Count());
    std::memcpy(data, &gridX, 4);
    std::memcpy(data + 4, &gridY, 4);
    std::memcpy(data + 8, &granularity_, 2);
    std::memcpy(data + 10, &count, 2);
    file->WriteChunk(TagDATA, data, DataSize);
    RecordData::WriteText(file, TagNAME, cell_ ? cell_->GetID() : "");
    if (points_.Count()) {
        std::vector<PointEntry> entries;
        std::vector<std::int32_t> links;
        for (LinkListNode* node = points_.Head(); node; node = node->next) {
            VRK3PathPoint* point = node->As<VRK3PathPoint>();
            PointEntry entry{point->GetX(),
                             point->GetY(),
                             point->GetZ(),
                             static_cast<std::uint8_t>(point->IsUserPoint() ? 1 : 0),
                             0,
                             {0, 0}};
            // Indices are gathered point by point in list order, which is how ReadPoints shares
            // them out again. The count goes up only with an index written, so the two chunks
            // agree.
            for (LinkListNode* link = point->GetConnections().Head(); link; link = link->next) {
                if (entry.connections == VRK3PathPoint::MaxConnections) break;
                links.push_back(link->As<VRK3PathPoint>()->GetIndex());
                ++entry.connections;
            }
            entries.push_back(entry);
        }
        file->WriteChunk(TagPGRP, entries.data(), static_cast<std::uint32_t>(entries.size() * PointSize));
        if (!links.empty())
            file->WriteChunk(TagPGRC, links.data(), static_cast<std::uint32_t>(links.size() * 4));
    }
    SetSourceFile(file);
    file->CloseForm();
    return true;
}

void VRK3PathGrid::CopyFrom(VRK3PathGrid& source) {
    Undraw();
    DeleteAllPoints();
    // The source may not have its points in memory yet, and the loops below copy only what is in
    // its list.
    source.LoadPoints();
    cell_ = source.cell_;
    granularity_ = source.granularity_;
    std::vector<VRK3PathPoint*> copies;
    for (LinkListNode* node = source.points_.Head(); node; node = node->next) {
        const VRK3PathPoint* from = node->As<VRK3PathPoint>();
        auto* point = new VRK3PathPoint();
        point->SetPosition(from->GetPosition().x, from->GetPosition().y, from->GetPosition().z);
        point->SetUserPoint(from->IsUserPoint());
        AddPoint(point, false);
        copies.push_back(point);
    }
    // Links are made in a second pass because a point may link to one that comes later in the
    // list.
    std::size_t at = 0;
    for (LinkListNode* node = source.points_.Head(); node; node = node->next, ++at)
        for (LinkListNode* link = node->As<VRK3PathPoint>()->GetConnections().Head(); link;
             link = link->next) {
            const std::int32_t index = link->As<VRK3PathPoint>()->GetIndex();
            if (index >= 0 && static_cast<std::size_t>(index) < copies.size())
                copies[at]->Connect(copies[static_cast<std::size_t>(index)], true);
        }
    // Source and offset are cleared so that LoadPoints cannot replace the copy by a record from a
    // file. The cell was set before, so SetModified marks it too.
    SetSourceFile(nullptr);
    SetModified(true);
    SetRecordPosition(0, 0);
    pointsLoaded_ = true;
}

void VRK3PathGrid::RemovePoint(VRK3PathPoint* point) {
    if (!point || !points_.Contains(point)) return;
    std::vector<VRK3PathPoint*> neighbours;
    // The neighbours are noted before DisconnectAll empties the list; their markers are redrawn
    // once the point is gone. A link of the point to itself is left out, as it would lead to a
    // deleted point.
    if (shown_)
        for (LinkListNode* node = point->GetConnections().Head(); node; node = node->next)
            if (node->As<VRK3PathPoint>() != point) neighbours.push_back(node->As<VRK3PathPoint>());
    point->DisconnectAll();
    DeletePoint(point);
    if (!shown_ || !node_) return;
    for (VRK3PathPoint* neighbour : neighbours)
        neighbour->UpdateMarker(node_, false);
    // Markers are named by index, which moved up for the later points.
    for (LinkListNode* node = points_.Head(); node; node = node->next)
        if (NiNode* pointNode = node->As<VRK3PathPoint>()->GetNode()) {
            char name[32];
            std::snprintf(name, sizeof name, "PGPt -%i", node->As<VRK3PathPoint>()->GetIndex());
            pointNode->SetName(name);
            for (unsigned slot = 0; slot < pointNode->GetArrayCount(); ++slot)
                if (NiAVObject* child = pointNode->GetAt(slot)) child->SetName(name);
        }
    RefreshNode();
}

// Works in two passes: links that are not returned go first, then the generated points left
// without any link. A chain of one-way links can thus make several points unusable at once. Points
// set by the user stay even when they have no links.
void VRK3PathGrid::TossUnusablePoints() {
    char text[96];
    for (LinkListNode* node = points_.Head(); node; node = node->next) {
        VRK3PathPoint* point = node->As<VRK3PathPoint>();
        std::vector<VRK3PathPoint*> oneWay;
        // Collected first, because Disconnect changes the list being walked.
        for (LinkListNode* link = point->GetConnections().Head(); link; link = link->next)
            if (!link->As<VRK3PathPoint>()->IsConnectedTo(point)) oneWay.push_back(link->As<VRK3PathPoint>());
        for (VRK3PathPoint* other : oneWay) {
            std::snprintf(text, sizeof text, "Tossing connect Point %i -> Point %i...\n", point->GetIndex(),
                          other->GetIndex());
            ShowStatusText(2, text);
            point->Disconnect(other, true);
        }
    }
    std::vector<VRK3PathPoint*> unusable;
    for (LinkListNode* node = points_.Head(); node; node = node->next) {
        VRK3PathPoint* point = node->As<VRK3PathPoint>();
        if (point->IsUserPoint()) continue;
        ShowStatusText(2, "Tossing Unusable Point..");
        // Such a point can be deleted without DisconnectAll: a link to it from another point would
        // have been one-way, and the first pass removed those.
        if (point->GetConnectionCount() == 0) unusable.push_back(point);
    }
    for (VRK3PathPoint* point : unusable)
        DeletePoint(point);
}
