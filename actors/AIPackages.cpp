/*
 * Turns an actor's AI sub-records into heap-allocated packages and back into bytes, and resolves,
 * copies, searches and frees the lists that hold them. AIRecordReader appends packages in file
 * order with targets and cells as ID text; ResolveAIPackList later swaps that text for records and
 * drops a package whose target is missing. The lists hold bare pointers, so a package is deleted
 * here before its node is removed. When a load is read ahead, Read only queues the travel markers,
 * and FinishReadAhead has to run afterwards to place them.
 */
#include "actors/AIPackages.h"

#include "actors/TravelDestinations.h"
#include "objects/RecordData.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t TagAIDT = MakeTag("AIDT");
constexpr std::uint32_t TagAI_T = MakeTag("AI_T");
constexpr std::uint32_t TagAI_W = MakeTag("AI_W");
constexpr std::uint32_t TagAI_E = MakeTag("AI_E");
constexpr std::uint32_t TagAI_F = MakeTag("AI_F");
constexpr std::uint32_t TagAI_A = MakeTag("AI_A");
constexpr std::uint32_t TagCNDT = MakeTag("CNDT");
constexpr std::uint32_t TagDODT = MakeTag("DODT");
constexpr std::uint32_t TagDNAM = MakeTag("DNAM");

// Offsets inside the package sub-records.
constexpr std::size_t EscortDurationOffset = 12;
// The 32-byte ID fills bytes 14 to 45, which puts the flag at 46 and leaves byte 47 of the 48
// zero.
constexpr std::size_t EscortTargetOffset = 14;
constexpr std::size_t EscortFlagOffset = 46;
constexpr std::size_t ActivateFlagOffset = 32;
constexpr std::int32_t CellSize = 8192;

// Copies the bytes instead of casting the pointer, because a byte buffer promises no alignment for
// T. The value is taken in the machine's own byte order, and the caller must keep offset plus
// sizeof(T) inside the buffer.
template <class T> T ReadAt(const std::uint8_t* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

template <class T> void WriteAt(std::uint8_t* bytes, std::size_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}

// A target ID of a 32-byte field: at most 31 characters, also when the file
// fills the field without a zero.
std::string IDField(const std::uint8_t* bytes) {
    const char* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, AILayout::IDSize - 1));
}

void WriteIDField(std::uint8_t* bytes, const char* id) {
    RecordData::CopyField(reinterpret_cast<char*>(bytes), AILayout::IDSize, id ? id : "");
}

bool IsEscortOrFollow(const AIPack* pack) {
    return pack && (pack->type == AIPack::Escort || pack->type == AIPack::Follow);
}

const char* PackName(const AIPack* pack) {
    return pack->type == AIPack::Follow ? "FollowPack" : "EscortPack";
}

// Copies by the type number, since the list only knows the base struct. Target objects and cells
// are shared, not duplicated. An unknown type gives null, which CopyAIPackList leaves out of its
// copy.
AIPack* CopyPack(const AIPack* pack) {
    switch (pack->type) {
    case AIPack::Travel:
        return new TravelPack(*static_cast<const TravelPack*>(pack));
    case AIPack::Wander:
        return new WanderPack(*static_cast<const WanderPack*>(pack));
    case AIPack::Escort:
    case AIPack::Follow: {
        const auto* from = static_cast<const EscortPack*>(pack);
        // The type is const and set by the constructor, so the right struct has to be made here;
        // it cannot be changed to Follow afterwards.
        EscortPack* copy = pack->type == AIPack::Follow ? new FollowPack() : new EscortPack();
        copy->x = from->x;
        copy->y = from->y;
        copy->z = from->z;
        copy->duration = from->duration;
        // Both forms are copied: a list that was never resolved (the
        // player's) keeps its IDs whatever its owner says.
        copy->target = from->target;
        copy->cellID = from->cellID;
        copy->cell = from->cell;
        return copy;
    }
    case AIPack::Activate: {
        auto* copy = new ActivatePack();
        copy->target = static_cast<const ActivatePack*>(pack)->target;
        return copy;
    }
    default:
        return nullptr;
    }
}

// The target a package aims at, or null for a package that aims at none.
AITarget* TargetOf(AIPack* pack) {
    // The package itself must not be null: the type is read directly on the next line, and
    // LookUpAIPackTargets tests the node's item before calling.
    if (IsEscortOrFollow(pack)) return &static_cast<EscortPack*>(pack)->target;
    if (pack->type == AIPack::Activate) return &static_cast<ActivatePack*>(pack)->target;
    return nullptr;
}

// Looks a target up (or takes the look-up made ahead); the ID is given up either way.
bool ResolveTarget(AITarget& target, DataHandler* handler, VRK3Object* const* lookedUp) {
    // An object already set is kept. A null lookedUp means no look-up was made and the store is
    // asked now; a non-null one that points to null means the look-up was made and found nothing,
    // so it is not repeated. The ID text is cleared only when there is an object.
    if (!target.object) target.object = lookedUp ? *lookedUp : handler->FindObject(target.id.c_str());
    const bool found = target.object != nullptr;
    if (found) target.id.clear();
    return found;
}

} // namespace

// The division drops the remainder, so 199 gives 1, and a large value such as 2550 becomes 25 and
// is then held to 24.
std::uint8_t AIDurationFromFile(std::uint16_t stored) {
    int hours = stored;
    if (hours > 24) hours /= 100;
    return static_cast<std::uint8_t>(std::clamp(hours, 0, 24));
}

AIRecordReader::AIRecordReader(VRK3Object* owner, AIData& data, LinkList& packages, bool npc)
    : owner_(owner), data_(data), packages_(packages), npc_(npc), firstWarning_(CapturedWarningCount()) {}

// The last destination is forgotten on each call, whatever the tag, so a DNAM counts only when the
// call just before it read a DODT. The last escort lives longer: only a travel, wander or activate
// package clears it, and another escort or follow replaces it.
bool AIRecordReader::Read(VRK3File* file) {
    const std::uint32_t tag = file->GetChunkTag();
    TravelDestination* destination = lastDestination_;
    lastDestination_ = nullptr;
    // Sized for the largest fixed sub-record and zeroed, so bytes that a read does not fill count
    // as zero.
    std::uint8_t bytes[AILayout::EscortSize] = {};
    switch (tag) {
    case TagDODT:
        if (file->IsReadAhead()) {
            // The warning count is taken before the placement is read, so a warning raised by that
            // read belongs after this marker. With 7 captured at the start of the load and 9 now,
            // 2 is stored.
            PendingMarker pending{new TravelDestination(), {}, {}, CapturedWarningCount() - firstWarning_};
            ReadTravelPlacement(file, &pending.position, &pending.rotation);
            if (!data_.destinations) data_.destinations = new LinkList();
            // Listed at once, without its marker, to keep file order and to let a following DNAM
            // set the cell name on it.
            data_.destinations->Append(pending.destination);
            pendingMarkers_.push_back(pending);
            lastDestination_ = pending.destination;
            return true;
        }
        lastDestination_ = ReadTravelDestination(file, owner_, data_.destinations, npc_);
        return true;
    case TagDNAM:
        // A DNAM with no destination before it is still claimed, but its text is not read.
        if (destination) {
            std::string cell;
            RecordData::ReadWholeText(file, cell);
            destination->cellName = cell;
            destination->hasCellName = true;
        }
        return true;
    case TagAIDT:
        RecordData::ReadBlock(file, bytes, AILayout::AIDTSize);
        // Bytes 5 to 7 lie between alarm and services and are not kept; SaveAIData writes them as
        // zero.
        data_.hello = ReadAt<std::uint16_t>(bytes, 0);
        data_.fight = bytes[2];
        data_.flee = bytes[3];
        data_.alarm = bytes[4];
        data_.services = ReadAt<std::uint32_t>(bytes, 8);
        return true;
    case TagAI_T: {
        RecordData::ReadBlock(file, bytes, AILayout::TravelSize);
        auto* pack = new TravelPack();
        pack->x = ReadAt<float>(bytes, 0);
        pack->y = ReadAt<float>(bytes, 4);
        pack->z = ReadAt<float>(bytes, 8);
        packages_.Append(pack);
        // Ends the reach of an earlier escort or follow package, so a CNDT after this one cannot
        // change that package's cell.
        lastEscort_ = nullptr;
        return true;
    }
    case TagAI_W: {
        RecordData::ReadBlock(file, bytes, AILayout::WanderSize);
        auto* pack = new WanderPack();
        pack->distance = ReadAt<std::uint16_t>(bytes, 0);
        pack->duration = AIDurationFromFile(ReadAt<std::uint16_t>(bytes, 2));
        pack->timeOfDay = bytes[4];
        // The eight idle chances take bytes 5 to 12; byte 13 is not read.
        std::memcpy(pack->idles, bytes + 5, sizeof pack->idles);
        packages_.Append(pack);
        lastEscort_ = nullptr;
        return true;
    }
    case TagAI_E:
    case TagAI_F: {
        RecordData::ReadBlock(file, bytes, AILayout::EscortSize);
        EscortPack* pack = tag == TagAI_F ? new FollowPack() : new EscortPack();
        pack->x = ReadAt<float>(bytes, 0);
        pack->y = ReadAt<float>(bytes, 4);
        pack->z = ReadAt<float>(bytes, 8);
        pack->duration = AIDurationFromFile(ReadAt<std::uint16_t>(bytes, EscortDurationOffset));
        // Only the ID is known at this point; the object stays null until ResolveAIPack looks it
        // up.
        pack->target.id = IDField(bytes + EscortTargetOffset);
        packages_.Append(pack);
        lastEscort_ = pack;
        return true;
    }
    case TagCNDT: {
        std::string cell;
        if (file->GetChunkSize() <= AILayout::CellIDLimit)
            RecordData::ReadWholeText(file, cell);
        else
            file->GetChunkText(cell, AILayout::CellIDLimit); // reported and cut
        // An empty text leaves the package's cell ID as it was, and a CNDT with no escort or
        // follow package to belong to is consumed without effect.
        if (lastEscort_ && !cell.empty()) lastEscort_->cellID = cell;
        return true;
    }
    case TagAI_A: {
        RecordData::ReadBlock(file, bytes, AILayout::ActivateSize);
        auto* pack = new ActivatePack();
        pack->target.id = IDField(bytes);
        packages_.Append(pack);
        lastEscort_ = nullptr;
        return true;
    }
    default:
        return false;
    }
}

void AIRecordReader::FinishReadAhead(const std::function<void(std::size_t)>& replay) {
    std::size_t reported = 0;
    for (const PendingMarker& pending : pendingMarkers_) {
        // The stored counts run from the start of the load, while replay wants the difference.
        // Markers with 2 and 5 warnings before them give replay(2) and then replay(3). Warnings
        // after the last DODT are left to the caller.
        replay(pending.warningsBefore - reported);
        reported = pending.warningsBefore;
        if (PlaceReadTravelMarker(pending.destination, owner_, pending.position, pending.rotation, npc_))
            continue;
        // Read in turn, the destination would never have been listed.
        data_.destinations->Remove(pending.destination);
        delete pending.destination;
    }
    // The queue is tested first because Read makes the list when it queues a marker; with an empty
    // queue the list pointer may be null. Clearing the queue afterwards makes a second call do
    // nothing.
    if (!pendingMarkers_.empty() && data_.destinations->Count() == 0) {
        delete data_.destinations;
        data_.destinations = nullptr;
    }
    pendingMarkers_.clear();
}

void SaveAIData(const AIData& data, VRK3File* file) {
    std::uint8_t bytes[AILayout::AIDTSize] = {};
    WriteAt(bytes, 0, data.hello);
    bytes[2] = data.fight;
    bytes[3] = data.flee;
    bytes[4] = data.alarm;
    WriteAt(bytes, 8, data.services);
    file->WriteChunk(TagAIDT, bytes, sizeof bytes);
}

void SaveAIPackList(LinkList* list, VRK3File* file) {
    if (!list || !file) return;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (node->item) SaveAIPack(node->As<AIPack>(), file);
}

void SaveAIPack(AIPack* pack, VRK3File* file) {
    if (!pack || !file) return;
    std::uint8_t bytes[AILayout::EscortSize] = {};
    switch (pack->type) {
    case AIPack::Travel: {
        const auto* travel = static_cast<TravelPack*>(pack);
        WriteAt(bytes, 0, travel->x);
        WriteAt(bytes, 4, travel->y);
        WriteAt(bytes, 8, travel->z);
        // Written as 1 whatever the package's flag holds; Read does not take this byte back.
        bytes[12] = 1;
        file->WriteChunk(TagAI_T, bytes, AILayout::TravelSize);
        break;
    }
    case AIPack::Wander: {
        const auto* wander = static_cast<WanderPack*>(pack);
        WriteAt(bytes, 0, wander->distance);
        // Saved as plain hours, not hundredths. Values up to 24 pass through AIDurationFromFile
        // unchanged, so 5 is written and read back as 5.
        WriteAt(bytes, 2, static_cast<std::uint16_t>(wander->duration));
        bytes[4] = wander->timeOfDay;
        std::memcpy(bytes + 5, wander->idles, sizeof wander->idles);
        bytes[13] = 1;
        file->WriteChunk(TagAI_W, bytes, AILayout::WanderSize);
        break;
    }
    case AIPack::Escort:
    case AIPack::Follow: {
        const auto* escort = static_cast<EscortPack*>(pack);
        const CellServices& cells = GetCellServices();
        // The cell services are function pointers that may be unset, so each is tested before its
        // call; without isInterior the cell counts as exterior.
        const bool interior = escort->cell && cells.isInterior && cells.isInterior(escort->cell);
        float x = escort->x, y = escort->y;
        if (escort->cell && !interior && !escort->HasPoint() && cells.getGrid) {
            // An exterior cell without a point is found again from the middle of the cell.
            std::int32_t gridX = 0, gridY = 0;
            cells.getGrid(escort->cell, &gridX, &gridY);
            // Grid (2, -3) gives x = 2 * 8192 + 4096 = 20480 and y = -3 * 8192 + 4096 = -20480. z
            // is still written unset, which is how ResolveAIPack knows that the point only stands
            // for the cell.
            x = static_cast<float>(gridX * CellSize + CellSize / 2);
            y = static_cast<float>(gridY * CellSize + CellSize / 2);
        }
        WriteAt(bytes, 0, x);
        WriteAt(bytes, 4, y);
        WriteAt(bytes, 8, escort->z);
        WriteAt(bytes, EscortDurationOffset, static_cast<std::uint16_t>(escort->duration));
        // A resolved target has given up its ID text, so the name comes from the object; an
        // unresolved one still has the text.
        WriteIDField(bytes + EscortTargetOffset,
                     escort->target.object ? escort->target.object->GetID() : escort->target.id.c_str());
        bytes[EscortFlagOffset] = 1;
        file->WriteChunk(pack->type == AIPack::Follow ? TagAI_F : TagAI_E, bytes, AILayout::EscortSize);
        // Must come straight after its package, because the reader gives a CNDT to the last escort
        // or follow package it read.
        if (interior) RecordData::WriteText(file, TagCNDT, escort->cell->GetID());
        break;
    }
    case AIPack::Activate: {
        const auto* activate = static_cast<ActivatePack*>(pack);
        WriteIDField(bytes, activate->target.object ? activate->target.object->GetID()
                                                    : activate->target.id.c_str());
        bytes[ActivateFlagOffset] = 1;
        file->WriteChunk(TagAI_A, bytes, AILayout::ActivateSize);
        break;
    }
    default:
        break;
    }
}

// With a null package or handler nothing is touched and the answer is true, so the caller keeps
// the node. A missing target does not stop the work early: the cell is still looked up, and both
// warnings can be reported before the package is freed.
bool ResolveAIPack(AIPack* pack, LinkListNode* node, DataHandler* handler, VRK3Object* const* target) {
    if (!pack || !handler) return true;
    bool keep = true;
    if (IsEscortOrFollow(pack)) {
        auto* escort = static_cast<EscortPack*>(pack);
        const std::string targetID = escort->target.id;
        if (!ResolveTarget(escort->target, handler, target)) {
            ReportWarning("Unable to locate target '%s' in %s init.", targetID.c_str(), PackName(pack));
            keep = false;
        }
        if (!escort->cellID.empty()) {
            escort->cell = handler->FindCell(escort->cellID.c_str());
            if (!escort->cell)
                ReportWarning("Unable to locate cell '%s' in %s init.", escort->cellID.c_str(),
                              PackName(pack));
            // Cleared even when the cell was not found, which leaves the package with neither an
            // ID nor a cell: no destination cell.
            escort->cellID.clear();
        } else if (!escort->cell && !(escort->z == AIUnsetCoordinate && escort->y == AIUnsetCoordinate)) {
            // No interior named: the exterior cell under the point. An unset z
            // is the saved form of "that cell, no specific point".
            const std::int32_t gridX = RoundedCellGrid(escort->x);
            const std::int32_t gridY = RoundedCellGrid(escort->y);
            // Reached when no cell is named or set, unless y and z are both unset.
            escort->cell = handler->FindExteriorCell(gridX, gridY);
            if (!escort->cell)
                ReportWarning("Unable to locate cell (%i, %i) in %s init.", gridX, gridY, PackName(pack));
            // Undoes the cell-middle point that SaveAIPack wrote, so HasPoint is false again. It
            // has to follow the look-up, which needs x and y to find the cell.
            if (escort->z == AIUnsetCoordinate) escort->x = escort->y = AIUnsetCoordinate;
        }
    } else if (pack->type == AIPack::Activate) {
        auto* activate = static_cast<ActivatePack*>(pack);
        const std::string targetID = activate->target.id;
        if (!ResolveTarget(activate->target, handler, target)) {
            ReportWarning("Unable to locate target object '%s' in ActivatePack init.", targetID.c_str());
            keep = false;
        }
    }
    // Freed only at the end, since the steps above still use the package. The node's item is set
    // to null so that the list holds no pointer to freed memory until the caller removes the node.
    if (!keep) {
        delete pack;
        if (node) node->item = nullptr;
    }
    return keep;
}

void ResolveAIPackList(LinkList* list, DataHandler* handler) {
    ResolveAIPackList(list, handler, nullptr);
}

std::uint32_t LookUpAIPackTargets(const LinkList* list, DataHandler* handler, VRK3Object** targets,
                                  std::uint32_t most) {
    if (!list) return 0;
    // Nothing is written to targets here. One more than the limit tells the caller that the array
    // holds no look-ups.
    if (list->Count() > most) return most + 1;
    std::uint32_t count = 0;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        // As ResolveAIPack would look up: a null handler resolves nothing.
        AITarget* target = node->item && handler ? TargetOf(node->As<AIPack>()) : nullptr;
        // Each node gets a slot, even one that looks nothing up, so that the slots stay in step
        // with the nodes. A travel package followed by an escort gives null in targets[0] and the
        // escort's target in targets[1].
        targets[count++] =
            target && !target->object ? handler->FindObject(target->id.c_str()) : nullptr;
    }
    return count;
}

void ResolveAIPackList(LinkList* list, DataHandler* handler, VRK3Object* const* targets) {
    if (!list) return;
    for (LinkListNode* node = list->Head(); node;) {
        // Taken before the node can be removed from the list.
        LinkListNode* next = node->next;
        // Moves on for each node, including empty ones and packages without a target, to match how
        // LookUpAIPackTargets filled the array.
        VRK3Object* const* target = targets ? targets++ : nullptr;
        if (!node->item || !ResolveAIPack(node->As<AIPack>(), node, handler, target)) list->RemoveNode(node);
        node = next;
    }
}

// The second argument is ignored because CopyPack carries both the ID and the record. Empty nodes
// and unknown types are skipped, so the copy can be shorter than the source.
LinkList* CopyAIPackList(LinkList* list, bool) {
    if (!list) return nullptr;
    auto* copy = new LinkList();
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (node->item)
            if (AIPack* pack = CopyPack(node->As<AIPack>())) copy->Append(pack);
    return copy;
}

void ClearAIPackList(LinkList* list, bool) {
    // The packages own their IDs, so both forms free alike.
    if (!list) return;
    // Starts again from the head each time, so no pointer to a removed node is used. The virtual
    // destructor lets the delete through AIPack free the ID strings of the derived structs.
    while (LinkListNode* node = list->Head()) {
        delete node->As<AIPack>();
        list->RemoveNode(node);
    }
}

void DeleteAIPackList(LinkList* list, bool resolved) {
    ClearAIPackList(list, resolved);
    delete list;
}

void RemoveAIPack(LinkList* list, LinkListNode* node) {
    if (!list || !node) return;
    delete node->As<AIPack>();
    list->RemoveNode(node);
}

// The list owns the new package; the returned pointer is for further changes, not for deleting.
// The time of day and the other five idle chances stay 0.
WanderPack* AddDefaultWanderPack(LinkList* list) {
    if (!list) return nullptr;
    auto* pack = new WanderPack();
    pack->distance = 512;
    pack->duration = 5;
    pack->idles[0] = 60;
    pack->idles[1] = 20;
    pack->idles[2] = 10;
    list->Append(pack);
    return pack;
}

// Compares record pointers, so a package that still holds only its target's ID does not match,
// even when the ID is that of the object.
bool AIPackListUsesObject(LinkList* list, VRK3Object* object) {
    if (!list || !object) return false;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        const auto* pack = node->As<AIPack>();
        if (!pack) continue;
        if (IsEscortOrFollow(pack) && static_cast<const EscortPack*>(pack)->target.object == object)
            return true;
        if (pack->type == AIPack::Activate && static_cast<const ActivatePack*>(pack)->target.object == object)
            return true;
    }
    return false;
}

// Copying onto itself must stop here: the destinations of dst are deleted before those of src are
// copied, so the same block would lose its source.
void CopyAIData(VRK3Object* owner, AIData* dst, AIData* src) {
    if (!owner || !dst || !src || dst == src) return;
    dst->hello = src->hello;
    dst->fight = src->fight;
    dst->flee = src->flee;
    dst->alarm = src->alarm;
    dst->services = src->services;
    DeleteTravelDestinationList(dst->destinations);
    dst->destinations = src->destinations ? CopyTravelDestinationList(owner, src->destinations) : nullptr;
}
