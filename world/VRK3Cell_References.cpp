// The references of a cell: its two lists, finding references, the records of
// references that moved away, moving references between cells, the load
// phase that resolves them, and the removal of duplicates.
#include "world/VRK3Cell.h"

#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/BuiltInObjects.h"
#include "world/VRK3Reference.h"

#include <cmath>
#include <vector>

namespace {

// An unchecked cast: callers must pass only objects that are references, which holds for the
// entries of a cell's two lists. Null stays null.
VRK3Reference* AsReference(VRK3Object* object) {
    return static_cast<VRK3Reference*>(object);
}

// Both lists, the other references first.
template <class Visit> void ForEachIn(ObjectList& first, ObjectList& second, Visit visit) {
    // The next link is read after the visitor returns, so a visitor may mark an object but must
    // not unlink it or move it to another list.
    for (ObjectList* list : {&first, &second})
        for (VRK3Object* object = list->First(); object; object = object->GetNext())
            visit(AsReference(object));
}

// A snapshot, for walks that may move references between lists.
void TakeSnapshot(ObjectList& list, std::vector<VRK3Reference*>& references) {
    // clear() keeps the capacity, so a caller that passes one vector for many cells soon stops
    // allocating. Only pointers are copied, so the references must outlive the walk.
    references.clear();
    references.reserve(list.GetCount());
    for (VRK3Object* object = list.First(); object; object = object->GetNext())
        references.push_back(AsReference(object));
}

std::vector<VRK3Reference*> ReferencesOf(ObjectList& list) {
    std::vector<VRK3Reference*> references;
    TakeSnapshot(list, references);
    return references;
}

// The actor record a run-time instance record was made from.
VRK3Object* BaseActorOf(VRK3Object*) {
    return nullptr;
}

// The same object, also through an instance record's base actor.
bool RefersTo(VRK3Reference* reference, VRK3Object* object) {
    VRK3Object* base = reference->GetBase();
    if (!base) return false;
    if (base == object) return true;
    return base->IsInstanceType() && BaseActorOf(base) == object;
}

} // namespace

// Returns the head of the other references and turns to the actors only when that list is empty;
// null means that both lists are empty.
VRK3Reference* VRK3Cell::GetFirstReference() const {
    if (VRK3Object* first = others_.First()) return AsReference(first);
    return AsReference(mobile_.First());
}

// The base record's tag alone picks the list, and FindReferenceToObject relies on the same choice
// when it searches just one of them. A reference without a base joins neither list.
void VRK3Cell::AddReference(VRK3Reference* reference) {
    if (!reference || !reference->GetBase()) return;
    (IsActorTag(reference->GetBase()->GetTag()) ? mobile_ : others_).Append(reference);
}

// Moves a reference into this cell. For one that comes from a master, the move is also recorded in
// its home cell, or that record is dropped when the reference returns. Example: home A, moved to
// B, then to C. The first move sets Flag40 and adds a record in A; the second finds that record
// through the handler and adds none in B. A move back to A removes the record and clears the flag.
void VRK3Cell::AdoptReference(VRK3Reference* reference) {
    if (!reference) return;
    VRK3Cell* from = reference->GetCell();
    if (reference->IsFromMaster()) {
        VRK3MovedRef* record = reference->HasFlag(Flag40) ? FindMovedRef(reference) : nullptr;
        if (record) {
            // Back in its home cell.
            reference->SetFlag40(false);
            RemoveMovedRef(record);
        } else if (from && from != this) {
            // The home cell keeps the one record of a reference that moves on.
            DataHandler* handler = DataHandler::Current();
            // Flag40 alone is not enough: some cell must really hold the record. Without a handler
            // this can't be confirmed, and the cell being left takes the record.
            const bool recorded =
                reference->HasFlag(Flag40) && handler && handler->FindMovedReferenceCell(reference);
            if (!recorded) {
                reference->SetFlag40(true);
                // The record is written with the cell being left, and a modified cell counts as
                // having data in HasDataFor.
                from->SetModified(true);
                from->NoteMovedAway(reference);
            }
        }
    }
    // This test comes after the bookkeeping, so a reference already in its home cell still loses a
    // leftover record and flag. It also keeps the reference from being appended a second time.
    if (from == this) return;
    // An object carries its own link to the next one, so it has to leave the old list before it is
    // appended to the new one.
    if (ObjectList* list = reference->GetOwnerList()) list->Remove(reference);
    AddReference(reference);
}

// Compares the whole number, top byte included, not just the low 24 bits. The actors are searched
// first, and a deleted reference is returned unless skipDeleted is set.
VRK3Reference* VRK3Cell::FindReferenceByNumber(uint32_t number, bool skipDeleted) {
    for (ObjectList* list : {&mobile_, &others_})
        for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
            VRK3Reference* reference = AsReference(object);
            if (reference->GetReferenceNumber() == number && !(skipDeleted && reference->IsDeleted()))
                return reference;
        }
    return nullptr;
}

VRK3Reference* VRK3Cell::FindReferenceToObjectIn(ObjectList& list, VRK3Object* object, bool skipDeleted) {
    if (!object) return nullptr;
    for (VRK3Object* entry = list.First(); entry; entry = entry->GetNext()) {
        VRK3Reference* reference = AsReference(entry);
        if (skipDeleted && reference->IsDeleted()) continue;
        if (RefersTo(reference, object)) return reference;
    }
    return nullptr;
}

// The object's tag decides which list is searched; the other one is not tried.
VRK3Reference* VRK3Cell::FindReferenceToObject(VRK3Object* object, bool skipDeleted) {
    if (!object) return nullptr;
    return FindReferenceToObjectIn(IsActorTag(object->GetTag()) ? mobile_ : others_, object, skipDeleted);
}

// Looks the ID up as an object first, then searches by that object. An unknown ID, or no handler,
// gives null.
VRK3Reference* VRK3Cell::FindReferenceByObjectID(const char* id, bool skipDeleted) {
    DataHandler* handler = DataHandler::Current();
    VRK3Object* object = handler ? handler->FindObject(id) : nullptr;
    return object ? FindReferenceToObject(object, skipDeleted) : nullptr;
}

VRK3Reference* VRK3Cell::FindFirstReferenceOfType(uint32_t tag, bool skipDeleted) {
    ObjectList& list = tag == MakeTag("NPC_") || tag == MakeTag("CREA") ? mobile_ : others_;
    for (VRK3Object* entry = list.First(); entry; entry = entry->GetNext()) {
        VRK3Reference* reference = AsReference(entry);
        if (skipDeleted && reference->IsDeleted()) continue;
        if (reference->GetBase() && reference->GetBase()->GetTag() == tag) return reference;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Moved references

VRK3MovedRef* VRK3Cell::FindMovedRef(const VRK3Reference* reference) const {
    if (!reference) return nullptr;
    for (const auto& record : movedRefs_)
        if (record->reference == reference) return record.get();
    return nullptr;
}

// Compares only the stored number, so it also finds a record whose reference pointer is still
// null.
VRK3MovedRef* VRK3Cell::FindMovedRefByNumber(uint32_t number) const {
    for (const auto& record : movedRefs_)
        if (record->number == number) return record.get();
    return nullptr;
}

// The cell takes ownership. The returned pointer stays valid until the record is removed, whatever
// else is added, because each record has its own allocation.
VRK3MovedRef* VRK3Cell::AddMovedRef(std::unique_ptr<VRK3MovedRef> record) {
    if (!record) return nullptr;
    movedRefs_.push_back(std::move(record));
    return movedRefs_.back().get();
}

// Destroys the record, so the caller's pointer is dead afterwards. Null or another cell's record
// matches no entry and removes nothing.
void VRK3Cell::RemoveMovedRef(VRK3MovedRef* record) {
    movedRefs_.remove_if(
        [record](const std::unique_ptr<VRK3MovedRef>& entry) { return entry.get() == record; });
}

void VRK3Cell::DeleteMovedRefs() {
    movedRefs_.clear();
}

void VRK3Cell::NoteMovedAway(VRK3Reference* reference) {
    // One record per reference: an existing one is reused. Clearing Home makes
    // WriteMovedReferences write it, since it skips records marked Home.
    if (VRK3MovedRef* record = FindMovedRef(reference)) {
        record->Set(VRK3MovedRef::Home, false);
        return;
    }
    auto record = std::make_unique<VRK3MovedRef>();
    record->reference = reference;
    record->number = reference->GetReferenceNumber();
    AddMovedRef(std::move(record));
}

void VRK3Cell::ResolveMovedRefs(DataHandler* handler) {
    // The pending records are collected first because RemoveMovedRef erases from the list and
    // would invalidate an iterator standing on the erased entry.
    std::vector<VRK3MovedRef*> records;
    for (const auto& record : movedRefs_)
        if (record->Has(VRK3MovedRef::Unresolved)) records.push_back(record.get());
    for (VRK3MovedRef* record : records) {
        if (!record->reference) {
            ReportWarning("Could not find reference object for moved reference.");
            RemoveMovedRef(record);
            continue;
        }
        VRK3Cell* destination = nullptr;
        // The destination is found by name for an interior and by grid position for an exterior.
        // If it can't be found, as with a null handler, the record is dropped with a warning and
        // the reference stays where it is.
        if (record->Has(VRK3MovedRef::ToInterior)) {
            destination = handler ? static_cast<VRK3Cell*>(handler->FindCell(record->destinationName.c_str()))
                                  : nullptr;
            if (!destination) {
                ReportWarning("Unable to locate Interior Cell '%s' for moved reference.",
                              record->destinationName.c_str());
                RemoveMovedRef(record);
                continue;
            }
        } else {
            destination = handler ? static_cast<VRK3Cell*>(
                                        handler->FindExteriorCell(record->destinationX, record->destinationY))
                                  : nullptr;
            if (!destination) {
                ReportWarning("Unable to locate Cell (%d, %d) for moved reference.", record->destinationX,
                              record->destinationY);
                RemoveMovedRef(record);
                continue;
            }
        }
        // The name served only the lookup. With Unresolved cleared, a second run passes over this
        // record.
        record->destinationName.clear();
        record->Set(VRK3MovedRef::Unresolved, false);
        VRK3Reference* reference = record->reference;
        destination->AdoptReference(reference);
        if (destination == this) record->Set(VRK3MovedRef::Home, true);
        // A CreateNew reference does not stay a moved one: it loses its record, Flag40 and its
        // source file, and is left as a plain reference of the destination cell. The local pointer
        // is used because the record is gone by then.
        if (record->Has(VRK3MovedRef::CreateNew)) {
            RemoveMovedRef(record);
            reference->SetFlag40(false);
            reference->SetSourceFile(nullptr);
        }
    }
}

void VRK3Cell::ResolveReferences(DataHandler* handler) {
    std::vector<VRK3Reference*> snapshot;
    ResolveReferences(handler, snapshot);
}

// Moved references go first, so the walk below sees the lists after those moves. The mobile_
// snapshot is taken only after others_ has been resolved and includes what that added; a marker
// added to a list during its own walk is not resolved by this walk.
void VRK3Cell::ResolveReferences(DataHandler* handler, std::vector<VRK3Reference*>& snapshot) {
    ResolveMovedRefs(handler);
    // Doors put their markers into cells as they resolve: walk a snapshot.
    for (ObjectList* list : {&others_, &mobile_}) {
        TakeSnapshot(*list, snapshot);
        for (VRK3Reference* reference : snapshot)
            reference->Resolve(handler);
    }
}

// ---------------------------------------------------------------------------
// Duplicates

uint32_t VRK3Cell::RemoveDuplicateReferences() {
    uint32_t removed = 0;
    // Deletion is tested when each entry's turn comes, not when the snapshot is taken. If A and B
    // coincide, A's pass marks B, B is then skipped, and 1 is returned with A kept.
    for (VRK3Reference* reference : ReferencesOf(others_))
        if (!reference->IsDeleted() && !IsDoorOrTravelMarker(reference->GetBase()))
            removed += RemoveDuplicatesOf(reference);
    for (VRK3Reference* reference : ReferencesOf(mobile_))
        if (!reference->IsDeleted() && !IsDoorOrTravelMarker(reference->GetBase()))
            removed += RemoveDuplicatesOf(reference);
    return removed;
}

uint32_t VRK3Cell::RemoveDuplicatesOf(VRK3Reference* reference) {
    if (!reference || !reference->GetBase()) return 0;
    constexpr float PositionTolerance = 1.0f;
    constexpr float AngleTolerance = 0.017453292f; // one degree
    // The old value is kept so that a caller that had already silenced warnings finds them
    // silenced afterwards.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    const Point3& position = reference->GetStoredPosition();
    const Point3& rotation = reference->GetRotation();
    uint32_t removed = 0;
    ForEachIn(others_, mobile_, [&](VRK3Reference* other) {
        // Only references to the very same base object can be duplicates, and deleted ones are not
        // counted again.
        if (other == reference || other->IsDeleted() || other->GetBase() != reference->GetBase()) return;
        const Point3& at = other->GetStoredPosition();
        const Point3& turn = other->GetRotation();
        for (int axis = 0; axis < 3; ++axis) {
            // Each axis is compared on its own, not the distance. Offsets of 0.9 on all three axes
            // match, though the points are about 1.56 apart; 1.1 on a single axis does not. A
            // difference of exactly 1.0 still matches.
            if (std::fabs(at[axis] - position[axis]) > PositionTolerance) return;
            if (std::fabs(turn[axis] - rotation[axis]) > AngleTolerance) return;
        }
        // The duplicate is only marked and stays in its list, which is why the live lists can be
        // walked here.
        other->SetDeleted(true);
        ++removed;
        if (VRK3File* source = other->GetSourceFile())
            ReportWarning("Duplicate \"%s\" (%0.f,%0.f,%0.f) in cell %s from file %s removed.\r\n",
                          other->GetID(), double(at.x), double(at.y), double(at.z), GetID(),
                          source->GetName());
        else
            ReportWarning("Duplicate \"%s\" (%0.f,%0.f,%0.f) in cell %s removed.\r\n", other->GetID(),
                          double(at.x), double(at.y), double(at.z), GetID());
    });
    WarningsQuiet = quiet;
    return removed;
}
