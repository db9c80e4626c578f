/*
 * Keeps a row of entries and a cursor, current_, that counts how many of them are in effect; undo
 * walks the cursor down and redo walks it up by whole groups. Recording drops what lies beyond the
 * cursor, appends the new entries and moves the cursor to the end. Deletions and creations act on
 * their own entry, while moves and land edits need both halves of a pair, so such an action is
 * recorded once before and once after the change.
 */
#include "render/UndoList.h"

#include "platform/ui/Windows.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "render/UndoActions.h"

UndoList* TheUndoList = nullptr;

UndoList::UndoList() = default;

UndoList::~UndoList() {
    FreeFrom(0);
}

template <class Objects> void UndoList::Record(std::int32_t action, const Objects& objects) {
    // The redo tail goes even when no object follows, as with an empty selection.
    FreeFrom(current_);
    std::int32_t count = 0;
    for (VRK3Object* object : objects) {
        if (!object) continue;
        UndoEntry entry;
        entry.indexInGroup = count++;
        entry.object = object;
        entry.action = action;
        ReadRecordedState(object, entry);
        entries_.push_back(std::move(entry));
    }
    // The size is known only once null objects are left out: three objects with one null among
    // them give indexes 0 and 1 and a size of 2.
    for (std::size_t i = entries_.size() - static_cast<std::size_t>(count); i < entries_.size(); ++i)
        entries_[i].groupSize = count;
    current_ = entries_.size();
}

void UndoList::RecordObjects(std::int32_t action, const ObjectCollection* objects) {
    if (!objects) {
        ReportWarning("Program tried to add null object collection to undo list.\r\n(safe to continue)\r\n");
        return;
    }
    Record(action, objects->GetObjects());
}

void UndoList::RecordObjects(std::int32_t action, const std::vector<VRK3Object*>* objects) {
    if (!objects) {
        ReportWarning("Program tried to add null object collection to undo list.\r\n(safe to continue)\r\n");
        return;
    }
    Record(action, *objects);
}

void UndoList::RecordLandChange(std::int32_t action, const LandChange* change) {
    if (!change) {
        ReportWarning("Program tried to add null land change to undo list.\r\n(safe to continue)\r\n");
        return;
    }
    FreeFrom(current_);
    UndoEntry entry;
    entry.indexInGroup = 0;
    entry.groupSize = 1;
    entry.action = action;
    entry.land = *change;
    // Only the entry's own copy is filled; the caller's change stays as it was.
    ReadLandState(action, entry.land);
    entries_.push_back(std::move(entry));
    current_ = entries_.size();
}

// Entries hold plain pointers to the objects, so erasing them leaves the records themselves alone.
void UndoList::FreeFrom(std::size_t index) {
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index), entries_.end());
    current_ = std::min(current_, entries_.size());
}

void UndoList::Clear() {
    FreeFrom(0);
}

void UndoList::Undo() {
    if (current_ == 0) return;
    if (objectCollection) objectCollection->Clear(true);
    while (current_ > 0) {
        const std::size_t index = current_ - 1;
        const bool last = entries_[index].indexInGroup == 0;
        std::size_t stepBack = 1;
        UndoEntryAt(index, stepBack);
        // The cursor is unsigned, so the step is capped to keep it from wrapping below 0.
        current_ -= std::min(stepBack, current_);
        if (last) break;
    }
    Notify();
}

void UndoList::UndoEntryAt(std::size_t index, std::size_t& stepBack) {
    UndoEntry& entry = entries_[index];
    const std::size_t n = static_cast<std::size_t>(std::max(entry.groupSize, 1));
    switch (entry.action) {
    case Deleted:
        // An undo that found nothing to restore marks the entry, so that a redo does not delete an
        // object this entry never brought back.
        entry.inert = !RestoreObject(entry.object, true);
        break;
    case Created:
        entry.inert = !RemoveObject(entry.object, false);
        break;
    case State:
        // The earlier state of the same object lies one group back.
        if (index >= n) ApplyRecordedState(entries_[index - n]);
        // Two moved objects take entries 0 and 1 before the move and 2 and 3 after it. From cursor
        // 4 the undo puts back entries 1 and 0, and this extra step of 2 takes the cursor over the
        // earlier group to 0.
        if (entry.indexInGroup == 0) stepBack += n;
        break;
    case LandHeights:
    case LandColors:
    case LandTexture:
        // The pair's earlier entry holds the state to go back to.
        if (index >= 1) ApplyLandState(entries_[index - 1]);
        stepBack += 1;
        break;
    default:
        break;
    }
}

void UndoList::Redo() {
    if (current_ >= entries_.size()) return;
    if (objectCollection) objectCollection->Clear(true);
    std::size_t n = static_cast<std::size_t>(std::max(entries_[current_].groupSize, 1));
    while (n > 0 && current_ < entries_.size()) {
        std::size_t stepForward = 1;
        RedoEntryAt(current_, stepForward);
        --n;
        // The last entry of a move group also steps over the later group.
        if (n == 0 && entries_[current_].action == State)
            stepForward += static_cast<std::size_t>(std::max(entries_[current_].groupSize, 1));
        // Redoing a move of two objects takes the cursor from 0 to 1 and then by 1 + 2 to 4.
        current_ = std::min(current_ + stepForward, entries_.size());
    }
    Notify();
}

void UndoList::RedoEntryAt(std::size_t index, std::size_t& stepForward) {
    UndoEntry& entry = entries_[index];
    const std::size_t n = static_cast<std::size_t>(std::max(entry.groupSize, 1));
    switch (entry.action) {
    case Deleted:
        if (!entry.inert) RemoveObject(entry.object, true);
        break;
    case Created:
        if (!entry.inert) RestoreObject(entry.object, false);
        break;
    case State:
        // The later state lies one group on.
        if (index + n < entries_.size()) ApplyRecordedState(entries_[index + n]);
        break;
    case LandHeights:
    case LandColors:
    case LandTexture:
        // The pair's later entry is applied and becomes current.
        if (index + 1 < entries_.size()) {
            ApplyLandState(entries_[index + 1]);
            // Land entries are groups of one, so this second step is what carries the cursor past
            // the whole pair.
            stepForward += 1;
        }
        break;
    default:
        break;
    }
}

void UndoList::Notify() {
    using namespace win;
    // SendMessageA waits until the window has handled the message, so the cursor and the records
    // must be final by now.
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
    if (CellViewOpen) SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
}

UndoList* CreateUndoList() {
    return new UndoList;
}

void DestroyUndoList(UndoList* list) {
    delete list;
}

void ClearUndoList(UndoList* list) {
    if (list) list->Clear();
}
