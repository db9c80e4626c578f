// Resolving after the last file: every spell and object links what it names
// and counts its uses, in store order on this thread; what the objects look
// up may be found ahead on the load threads (records/RecordKinds.h).
#include "records/DataHandler.h"

#include "records/ObjectList.h"
#include "records/ParallelWork.h"
#include "records/StatusHooks.h"
#include "records/VRK3Object.h"

#include <vector>

void DataHandler::ResolveLoadedObjects() {
    // Resolving links records to what they name and counts uses; it renames
    // nothing and writes no list's nodes directly, so the lists' lookups may
    // come from indexes meanwhile.
    IndexListLookups(true);
    LookUpObjectsAhead();
    for (VRK3Object* spell = spells_->First(); spell; spell = ObjectList::Next(spell)) {
        ShowStatusText(2, spell->GetID());
        spell->Resolve(this);
    }
    for (VRK3Object* object = objects_->First(); object; object = ObjectList::Next(object)) {
        ShowStatusText(2, object->GetID());
        object->Resolve(this);
    }
    RunSteps(DataHandlerStep::InitializeObjects);
    IndexListLookups(false);
}

void DataHandler::LookUpObjectsAhead() {
    const unsigned threads = WorkThreadsFor(loadThreads_);
    if (threads <= 1 || !objects_) return;
    // Built here, so that the look-ups on the threads only read them.
    for (int kind = 0; kind < RecordListCount; ++kind)
        listIndexes_[kind].Prepare(recordLists_[kind].get());
    std::vector<VRK3Object*> objects;
    objects.reserve(objects_->GetCount());
    for (VRK3Object* object = objects_->First(); object; object = ObjectList::Next(object))
        objects.push_back(object);
    ForEachRangeInParallel(objects.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            objects[i]->LookUpAhead(this);
    });
}
