// Building, clearing and destroying the store; objects and the lookups by ID.
#include "records/DataHandler.h"
#include "records/ReadIndexes.h"

#include "engine/NiWireframeProperty.h"
#include "platform/AsciiCase.h"
#include "records/BuiltInTables.h"
#include "records/CellServices.h"
#include "records/EditorHooks.h"
#include "records/ListLookupIndex.h"
#include "records/ModelLoader.h"
#include "records/ObjectKindRuns.h"
#include "records/ObjectTypes.h"
#include "records/ParallelWork.h"
#include "records/RecordArena.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/UnreadObject.h"
#include "records/UnreadRecord.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

constexpr std::uint32_t TagSPEL = MakeTag("SPEL");
constexpr std::uint32_t TagLIGH = MakeTag("LIGH");
constexpr std::uint32_t TagDIAL = MakeTag("DIAL");
// Object records kept as read are few while most kinds have classes.
constexpr std::uint32_t UnreadObjectMapBuckets = 64;

struct ListTag {
    DataHandler::RecordListKind kind;
    std::uint32_t tag;
};
// GetTypeOfID reads this table with the list kind as the index, so the rows must stand in the
// order of the RecordListKind values. The searches by tag would work in any order, but a row out
// of place would make GetTypeOfID report another kind's tag.
constexpr ListTag kListTags[] = {
    {DataHandler::Races, MakeTag("RACE")},      {DataHandler::LandTextures, MakeTag("LTEX")},
    {DataHandler::Classes, MakeTag("CLAS")},    {DataHandler::Factions, MakeTag("FACT")},
    {DataHandler::Scripts, MakeTag("SCPT")},    {DataHandler::Sounds, MakeTag("SOUN")},
    {DataHandler::SoundGens, MakeTag("SNDG")},  {DataHandler::Globals, MakeTag("GLOB")},
    {DataHandler::Dialogues, TagDIAL},          {DataHandler::Regions, MakeTag("REGN")},
    {DataHandler::Birthsigns, MakeTag("BSGN")}, {DataHandler::StartScripts, MakeTag("SSCR")},
};

// The order ClearData empties the lists in; land textures last.
constexpr DataHandler::RecordListKind kClearOrder[] = {
    DataHandler::Races,     DataHandler::Regions, DataHandler::Birthsigns, DataHandler::StartScripts,
    DataHandler::Classes,   DataHandler::Scripts, DataHandler::Factions,   DataHandler::Sounds,
    DataHandler::SoundGens, DataHandler::Globals, DataHandler::Dialogues,  DataHandler::LandTextures,
};

// Counts the steps from the last enumerator, so InitializeReferences must stay last; a step added
// after it would index past the end of the array in Steps().
constexpr std::size_t kStepCount = static_cast<std::size_t>(DataHandlerStep::InitializeReferences) + 1;

// A static inside the function is built on first use, so a library may register its steps while
// its own static objects are being built, whatever the order of the translation units.
std::array<std::vector<DataHandlerStepFunction>, kStepCount>& Steps() {
    static std::array<std::vector<DataHandlerStepFunction>, kStepCount> steps;
    return steps;
}

// The step functions that may begin ahead of their place.
struct StepMayBeginAhead {
    DataHandlerStep step;
    DataHandlerStepFunction function;
    bool operator==(const StepMayBeginAhead&) const = default;
};
std::vector<StepMayBeginAhead>& StepsMayBeginAhead() {
    static std::vector<StepMayBeginAhead> steps;
    return steps;
}

// Initialised with a constant, so a factory installed during static construction is not
// overwritten later.
BuiltInTablesFactory tablesFactory = nullptr;

DataHandlerServices& Services() {
    static DataHandlerServices services;
    return services;
}

// The store built last. The constructor sets it, and the destructor clears it only if it still
// names the store being destroyed.
DataHandler* currentHandler = nullptr;

// Without a store the answer is a default DataHandlerState.
DataHandlerState QueryCurrentHandler() {
    DataHandlerState state;
    if (currentHandler) {
        state.busy = currentHandler->IsLoading();
        state.keepSourceFiles = currentHandler->IsKeepingSourceFiles();
    }
    return state;
}

// Null counts as an empty ID, so null and "" are the same.
bool SameID(const char* a, const char* b) {
    return platform::EqualsNoCase(a ? a : "", b ? b : "");
}

// Deletes the records first and the nodes afterwards: the walk still needs each node's next
// pointer after its record is gone.
void DeleteListedRecords(LinkList* list) {
    for (LinkListNode* node = list->Head(); node; node = node->next)
        delete node->As<VRK3Form>();
    list->RemoveAll();
}

} // namespace

// Functions of one step run in the order they were added. Nothing filters duplicates, so a
// function added twice runs twice.
void AddDataHandlerStep(DataHandlerStep step, DataHandlerStepFunction function) {
    if (function) Steps()[static_cast<std::size_t>(step)].push_back(function);
}

// Takes out every entry of the function for this step, and also its leave to begin ahead, which
// would otherwise come back into force if the function were added again.
void RemoveDataHandlerStep(DataHandlerStep step, DataHandlerStepFunction function) {
    auto& list = Steps()[static_cast<std::size_t>(step)];
    list.erase(std::remove(list.begin(), list.end(), function), list.end());
    std::erase(StepsMayBeginAhead(), StepMayBeginAhead{step, function});
}

// Only the two initialising steps can begin ahead; a request for another step is ignored, as are
// null and repeated entries. The function must also be added with AddDataHandlerStep, because
// BeginStepsAhead passes over one that its step does not list.
void LetDataHandlerStepBeginAhead(DataHandlerStep step, DataHandlerStepFunction function) {
    if (step != DataHandlerStep::InitializeObjects && step != DataHandlerStep::InitializeReferences) return;
    const StepMayBeginAhead entry{step, function};
    std::vector<StepMayBeginAhead>& steps = StepsMayBeginAhead();
    if (function && std::find(steps.begin(), steps.end(), entry) == steps.end()) steps.push_back(entry);
}

void SetDataHandlerServices(const DataHandlerServices& services) {
    Services() = services;
}

const DataHandlerServices& GetDataHandlerServices() {
    return Services();
}

// The constructor of a store calls the factory once, so a change here leaves the tables of
// existing stores alone.
void SetBuiltInTablesFactory(BuiltInTablesFactory factory) {
    tablesFactory = factory;
}

BuiltInTablesFactory GetBuiltInTablesFactory() {
    return tablesFactory;
}

void ReportDataHandlerError(int code) {
    if (code == 3)
        ReportWarning("DataHandler: unrecognized form\r\nLook in the %s file for more info.\r\n",
                      "Warnings.txt");
    else
        ReportWarning("DataHandler: internal error");
}

// ---------------------------------------------------------------------------
// Building and clearing

DataHandler::DataHandler()
    : tables_(tablesFactory ? tablesFactory() : nullptr), objects_(std::make_unique<ObjectList>()),
      spells_(std::make_unique<ObjectList>()), lights_(std::make_unique<PtrList>()),
      modelLoader_(std::make_unique<ModelLoader>()), fileList_(std::make_unique<PtrList>()),
      cells_(std::make_unique<PtrList>()), objectIDMap_(std::make_unique<ObjectIDMap>(ObjectMapBuckets)),
      unreadObjectIDs_(std::make_unique<ObjectIDMap>(UnreadObjectMapBuckets)),
      recordMemory_(std::make_unique<RecordArena>()) {
    for (auto& list : recordLists_)
        list = std::make_unique<LinkList>();
    // A load appends to them; work after the load goes through them on threads.
    objects_->KeepOrder(true);
    spells_->KeepOrder(true);
    collisionWireframe_ = new NiWireframeProperty();
    collisionWireframe_->SetName("Handler Collision WireframeProperty");
    collisionWireframe_->SetWireframe(true);
    // From here on the program's state query answers for this store, even if an older one still
    // exists.
    currentHandler = this;
    SetDataHandlerStateQuery(&QueryCurrentHandler);
}

DataHandler::~DataHandler() {
    // The world clears the store first; whatever remains goes now, the
    // records before the files they name.
    ClearData();
    for (PtrListNode* node = fileList_->Head(); node; node = node->next)
        delete node->As<VRK3File>();
    fileList_->Clear();
    for (VRK3File* file : retiredFiles_)
        delete file;
    retiredFiles_.clear();
    // After the records, which give their models back to it.
    modelLoader_.reset();
    // If a newer store has taken over, its pointer and the installed query must stay as they are.
    if (currentHandler == this) {
        currentHandler = nullptr;
        SetDataHandlerStateQuery(nullptr);
    }
}

DataHandler* DataHandler::Current() {
    return currentHandler;
}

// Runs the functions of a step in order. One that was begun ahead is not called again; its work is
// finished at its place instead. With A, B and C listed and B begun ahead, A is called, B is
// finished, then C is called, so C can still count on the results of both.
void DataHandler::RunSteps(DataHandlerStep step) {
    // A copy: a step may add or remove steps.
    const std::vector<DataHandlerStepFunction> steps = Steps()[static_cast<std::size_t>(step)];
    for (DataHandlerStepFunction function : steps) {
        const auto ahead = std::find_if(stepsAhead_.begin(), stepsAhead_.end(),
                                        [function](const auto& begun) { return begun.first == function; });
        if (ahead == stepsAhead_.end()) {
            function(this);
            continue;
        }
        // The work leaves stepsAhead_ before it is finished, so a later FinishStepsAhead cannot
        // finish it a second time. The local pointer destroys it at the end of this round.
        const std::unique_ptr<WorkBeside> work = std::move(ahead->second);
        stepsAhead_.erase(ahead);
        work->Finish();
    }
}

// Starts the permitted functions on worker threads before their steps are reached. RunSteps later
// finishes each at its place, and ClearData finishes those still left. The work holds a plain
// pointer to this store, so the store's data must not go before that.
void DataHandler::BeginStepsAhead() {
    const unsigned threads = WorkThreadsFor(loadThreads_);
    for (const StepMayBeginAhead& entry : StepsMayBeginAhead()) {
        const std::vector<DataHandlerStepFunction>& listed = Steps()[static_cast<std::size_t>(entry.step)];
        // Begun work is known by its function alone, not by its step, so calling this twice, or
        // permitting a function for both steps, begins it once.
        const bool begun = std::any_of(stepsAhead_.begin(), stepsAhead_.end(),
                                       [&](const auto& ahead) { return ahead.first == entry.function; });
        if (begun || std::find(listed.begin(), listed.end(), entry.function) == listed.end()) continue;
        // A copy for the lambda to capture by value: entry refers into a shared vector, which may
        // change while the work runs.
        DataHandlerStepFunction function = entry.function;
        stepsAhead_.emplace_back(function,
                                 std::make_unique<WorkBeside>(threads, [this, function] { function(this); }));
    }
}

// Afterwards nothing counts as begun, so a later RunSteps calls these functions directly again.
void DataHandler::FinishStepsAhead() {
    // In the order they were begun, as their steps list them.
    for (auto& ahead : stepsAhead_)
        ahead.second->Finish();
    stepsAhead_.clear();
}

// Empties the store for reuse or destruction; the destructor calls it too. The world goes first,
// while the records it refers to still exist, then the built-in tables are reset, and only then
// are the kinds, lists, cells and objects cleared. The lists and the map themselves remain, so the
// store can load again.
bool DataHandler::ClearData() {
    // Nothing begun on the pool may be left touching what goes now.
    FinishStepsAhead();
    objectKindRuns_.reset();
    clearing_ = true;
    playerReference_ = nullptr;
    RunSteps(DataHandlerStep::ClearWorld);
    if (tables_) tables_->Reset();
    RunSteps(DataHandlerStep::ClearKinds);
    for (RecordListKind kind : kClearOrder)
        DeleteListedRecords(recordLists_[kind].get());
    // Each light also stands in objects_, which deletes it below. This second list is only
    // emptied, as deleting here would free the lights twice.
    lights_->Clear();
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        delete node->As<VRK3Form>();
    cells_->Clear();
    spells_->DeleteAll();
    objectIDMap_->RemoveAll();
    objects_->DeleteAll();
    // Holders of plain pointers go before the owners: unreadCellParts_ points at records owned by
    // unreadRecords_, and unreadObjectIDs_ at objects owned by unreadObjects_.
    unreadCellParts_.clear();
    unreadObjectIDs_->RemoveAll();
    unreadObjects_.clear();
    unreadRecords_.clear();
    recordMemory_->Release();
    loadOrder_.fill(nullptr);
    loadedFileCount_ = 0;
    // During a merge the file keeps its active mark, although the store forgets it as its active
    // file in either case.
    if (activeFile_ && !merging_) activeFile_->SetActive(false);
    activeFile_ = nullptr;
    clearing_ = false;
    // Nothing points at a dropped file any more.
    ReleaseRetiredFiles();
    // Records made on the loader's threads were freed into those threads'
    // heaps, which keep the pages: give them back, or every load after the
    // first would hold the last one's memory on top of its own.
    ::malloc_trim(0);
    return true;
}

// Passes the record's own Load to LoadFormBy as the way to read it; a null record fails before
// that.
bool DataHandler::LoadForm(VRK3Form* form, VRK3File* file) {
    if (!form) return false;
    return LoadFormBy(form, file, [form, file] { return form->Load(file); });
}

// What SetSourceFile's look at the state would find: with the store's own
// query in force that is the current handler's flag, read here without the
// two calls (one through a pointer) of asking, which a load makes for every
// record; any other query is asked.
bool DataHandler::KeepsSourceFiles() {
    if (GetDataHandlerStateQuery() == &QueryCurrentHandler)
        return currentHandler && currentHandler->IsKeepingSourceFiles();
    return GetDataHandlerState().keepSourceFiles;
}

// Records where a loaded record came from. The master mark is never lost by a later file: with
// wasFromMaster true and a file that is no master, it stays true. A record read from the active
// file is marked modified, while other files leave that flag as it was.
void DataHandler::FinishLoadForm(VRK3Form* form, VRK3File* file, bool wasFromMaster) {
    form->SetSourceFile(file, KeepsSourceFiles());
    form->SetFromMaster(wasFromMaster || (file && file->IsMaster()));
    if (file && file->IsActive()) form->SetModified(true);
}

// Takes ownership of a record kept as read, and files it for up to two kinds of lookup: land and
// path grids under the file's current cell, and object records under their ID.
void DataHandler::KeepUnread(UnreadRecordPtr record, VRK3File* file) {
    const std::uint32_t tag = record->GetTag();
    const CellServices& cells = GetCellServices();
    if ((tag == MakeTag("LAND") || tag == MakeTag("PGRD")) && cells.currentCell)
        if (VRK3Form* cell = cells.currentCell(file)) unreadCellParts_[cell].push_back(record.get());
    const char* id = record->GetID();
    if (*id && GetObjectTypeIndex(record->GetTag()) >= 0) {
        // There is one UnreadObject per ID: a later record with the same ID updates the known
        // object and adds none. With two records of one ID, unreadRecords_ gains two entries and
        // unreadObjects_ one. The cast requires that this map is given nothing but UnreadObjects.
        if (auto* known = static_cast<UnreadObject*>(unreadObjectIDs_->Find(id))) {
            known->TakeStateOf(*record);
        } else {
            unreadObjects_.push_back(std::make_unique<UnreadObject>(*record));
            unreadObjectIDs_->Set(id, unreadObjects_.back().get());
        }
    }
    // Must come last, since the move leaves record empty and the lines above still read it. The
    // plain pointer filed under the cell stays good, because moving the owner does not move the
    // record.
    unreadRecords_.push_back(std::move(record));
}

// ---------------------------------------------------------------------------
// Objects

bool DataHandler::IsBuiltIn(VRK3Object* object) const {
    // Without an installed test no object counts as built in.
    return object && Services().isBuiltInObject && Services().isBuiltInObject(object);
}

// Adds an object made in the editor, unlike StoreObject, which checks nothing. The ID must be free
// among all kinds that GetTypeOfID searches, not just among objects. On false the object is
// neither stored nor deleted, so it remains the caller's.
bool DataHandler::AddNewObject(VRK3Object* object) {
    if (!object) return false;
    const char* id = object->GetID();
    if (id && *id) {
        char* buffer = ScratchBuffers::Buffer1();
        std::snprintf(buffer, ScratchBuffers::kSize, "%s", id);
        if (GetTypeOfID(buffer) != 0) {
            ReportWarning("AddNewObject can not add object '%s'.\n\nObject's ID is not unique!", buffer);
            return false;
        }
    } else {
        // Four int numbers in a row take at most 4 * 11 = 44 characters, the sign included, and
        // the final zero makes 45, so 64 bytes suffice.
        char generated[64];
        do {
            std::snprintf(generated, sizeof generated, "%d%d%d%d", Random(0), Random(0), Random(0),
                          Random(0));
        } while (GetTypeOfID(generated) != 0);
        // The ID has to be set before StoreObject, which files the object under the ID it then
        // carries.
        object->SetID(generated);
    }
    object->SetModified(true);
    StoreObject(object);
    return true;
}

void DataHandler::StoreObject(VRK3Object* object) {
    if (!object) return;
    const char* id = object->GetID();
    // An object without an ID gets an empty key but is still appended to its list.
    StoreObject(object, id ? ObjectIDMap::KeyOf(id) : ObjectIDMap::IDKey{});
}

// For callers that have worked out the key already. The key must be the one KeyOf gives for the
// object's current ID, and the object must not be null, as neither is checked here.
void DataHandler::StoreObject(VRK3Object* object, ObjectIDMap::IDKey key) {
    AppendObject(object);
    objectIDMap_->Set(object->GetID(), key, object);
}

// Spells go into a list of their own and everything else into objects_, so a walk over all objects
// needs both lists. A light is entered twice: in objects_, which owns it, and in lights_ for quick
// access.
void DataHandler::AppendObject(VRK3Object* object) {
    if (object->GetTag() == TagSPEL) {
        spells_->Append(object);
    } else {
        objects_->Append(object);
        if (object->GetTag() == TagLIGH) lights_->Append(object);
    }
}

// Covers spells as well as other objects, since StoreObject files both kinds in the one map.
VRK3Object* DataHandler::FindObject(const char* id) const {
    return id ? objectIDMap_->Find(id) : nullptr;
}

// Adds up the change counters of the object map and the record lists, so that a caller who keeps
// lookup results can compare one number. This relies on the counters never falling, or a rise in
// one could hide a fall in another. Changes to the cells are not part of the sum.
std::uint64_t DataHandler::LookupChanges() const {
    std::uint64_t changes = objectIDMap_->Changes();
    for (const std::unique_ptr<LinkList>& list : recordLists_)
        if (list) changes += list->Changes();
    return changes;
}

VRK3Object* DataHandler::FindObjectOrUnread(const char* id) const {
    if (!id) return nullptr;
    VRK3Object* object = objectIDMap_->Find(id);
    // An object with a class of its own wins over an unread one with the same ID.
    return object ? object : unreadObjectIDs_->Find(id);
}

// Takes the object out of the map and the lists without deleting it; afterwards the caller has to
// see to it. The ID must still be the one it was stored under, or its map entry is not found.
void DataHandler::RemoveObject(VRK3Object* object) {
    if (!object) return;
    // Another object may have been stored under the same ID since; its entry must survive the
    // removal of this one.
    if (objectIDMap_->Find(object->GetID()) == object) objectIDMap_->Remove(object->GetID());
    if (ObjectList* owner = object->GetOwnerList()) owner->Remove(object);
    if (PtrListNode* node = lights_->Find(object)) lights_->RemoveNode(node);
    object->SetOwnerList(nullptr);
}

// Gives null for a tag that is not an object kind, because the index is then negative and must not
// reach the name table.
const char* DataHandler::FindObjectTypeName(std::uint32_t tag) {
    const int index = GetObjectTypeIndex(tag);
    return index < 0 ? nullptr : ObjectTypeNames[index];
}

// Returns the tag of the first record found with the ID, or 0 when it is free. Objects come first,
// so an ID shared by an object and a faction reports the object's tag. Land textures, sound
// generators, dialogues and start scripts are not searched, so an ID used only there counts as
// free.
std::uint32_t DataHandler::GetTypeOfID(const char* id) {
    if (!id) return 0;
    if (VRK3Object* object = FindObject(id)) return object->GetTag();
    static constexpr RecordListKind kOrder[] = {Races, Classes, Birthsigns, Scripts};
    for (RecordListKind kind : kOrder)
        if (FindInList(recordLists_[kind].get(), id)) return kListTags[kind].tag;
    if (FindCell(id)) return MakeTag("CELL");
    static constexpr RecordListKind kRest[] = {Factions, Sounds, Globals, Regions};
    for (RecordListKind kind : kRest)
        if (FindInList(recordLists_[kind].get(), id)) return kListTags[kind].tag;
    return 0;
}

// ---------------------------------------------------------------------------
// Record lists

LinkList* DataHandler::GetRecordListOf(std::uint32_t tag) {
    for (const ListTag& entry : kListTags)
        if (entry.tag == tag) return recordLists_[entry.kind].get();
    return nullptr;
}

// Null means that no read indexes are in force or that the tag has no record list.
ListLookupIndex* DataHandler::ReadListIndexOf(std::uint32_t tag) {
    if (!readIndexes_) return nullptr;
    for (const ListTag& entry : kListTags)
        if (entry.tag == tag) return &readIndexes_->ListIndex(entry.kind);
    return nullptr;
}

VRK3Form* DataHandler::FindInList(LinkList* list, const char* id) {
    if (!list || !id) return nullptr;
    // A list holds records of one kind: its lookup is found once, not per record.
    std::uint32_t kindTag = 0;
    const RecordKind* kind = nullptr;
    // IDs compare without regard to case. Most records differ from the ID in
    // their first letter or their length; numbered IDs share their beginnings,
    // so the rest is compared from the end.
    const char first = platform::ToLowerAscii(id[0]);
    const std::size_t length = std::strlen(id);
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        VRK3Form* record = node->As<VRK3Form>();
        if (!record) continue;
        // The kind is looked up again when the tag changes, so a list of mixed kinds still gets
        // the right lookup for each record.
        if (!kind || record->GetTag() != kindTag) {
            kindTag = record->GetTag();
            kind = FindRecordKind(kindTag);
        }
        // A kind may supply its own lookup ID, which then takes the place of GetID.
        const char* recordID = kind && kind->lookupID ? kind->lookupID(record) : record->GetID();
        if (!recordID) recordID = "";
        if (platform::ToLowerAscii(recordID[0]) != first || std::strlen(recordID) != length) continue;
        // Compares backwards down to index 1, as index 0 was compared above. For "ab12" against
        // "ab13" the loop stops at once with at = 4, so there is no match; for equal IDs it ends
        // with at = 1. An empty ID has length 0, skips the loop and matches the first record whose
        // ID is empty.
        std::size_t at = length;
        while (at > 1 && platform::ToLowerAscii(recordID[at - 1]) == platform::ToLowerAscii(id[at - 1]))
            --at;
        if (at <= 1) return record;
    }
    return nullptr;
}

// The common way into a record list: through its index while indexing is on, otherwise by walking
// the list.
VRK3Form* DataHandler::FindListed(RecordListKind kind, const char* id) {
    LinkList* list = recordLists_[kind].get();
    return indexingLists_ ? listIndexes_[kind].Find(list, id) : FindInList(list, id);
}

void DataHandler::PrepareListLookup(RecordListKind kind) {
    if (indexingLists_) listIndexes_[kind].Prepare(recordLists_[kind].get());
}

// Switching off also clears the indexes, so nothing stale is left in them when indexing is
// switched on again after the lists have changed.
void DataHandler::IndexListLookups(bool on) {
    indexingLists_ = on;
    if (!on)
        for (ListLookupIndex& index : listIndexes_)
            index.Clear();
}

VRK3Form* DataHandler::FindRace(const char* id) {
    return FindListed(Races, id);
}
VRK3Form* DataHandler::FindLandTexture(const char* id) {
    return FindListed(LandTextures, id);
}
VRK3Form* DataHandler::FindClass(const char* id) {
    return FindListed(Classes, id);
}
VRK3Form* DataHandler::FindFaction(const char* id) {
    return FindListed(Factions, id);
}
VRK3Form* DataHandler::FindScript(const char* id) {
    return FindListed(Scripts, id);
}
namespace {
// The store whose thread holds the sound lock for the work this thread does.
thread_local const DataHandler* tSoundLockHeldFor = nullptr;
} // namespace

// Remembers the earlier value so that these scopes can nest. Each must end on the thread it began
// on, as the variable belongs to the thread.
DataHandler::SoundLockHeldForThisThread::SoundLockHeldForThisThread(const DataHandler* store)
    : previous_(tSoundLockHeldFor) {
    tSoundLockHeldFor = store;
}
DataHandler::SoundLockHeldForThisThread::~SoundLockHeldForThisThread() {
    tSoundLockHeldFor = previous_;
}
bool DataHandler::SoundLockHeldForThread() const {
    // Compares with this store, so a lock held on another store does not count.
    return tSoundLockHeldFor == this;
}

VRK3Form* DataHandler::GetSound(const char* id) {
    // The thread this work is done for already holds the lock; waiting for it here could block
    // both. Other threads take the lock, which covers the search only and not the later use of the
    // record.
    if (SoundLockHeldForThread()) return FindListed(Sounds, id);
    std::lock_guard lock(soundLock_);
    return FindListed(Sounds, id);
}
VRK3Form* DataHandler::GetSoundGen(const char* id) {
    if (SoundLockHeldForThread()) return FindListed(SoundGens, id);
    std::lock_guard lock(soundLock_);
    return FindListed(SoundGens, id);
}
VRK3Form* DataHandler::FindGlobal(const char* id) {
    return FindListed(Globals, id);
}
VRK3Form* DataHandler::FindDialogue(const char* id) {
    if (!id) return nullptr;
    // While a load has its read indexes, topics come from there, so the list is not walked for
    // each lookup.
    if (readIndexes_) return readIndexes_->FindTopic(id);
    LinkList* list = recordLists_[Dialogues].get();
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        VRK3Form* topic = node->As<VRK3Form>();
        // The tag is tested as well as the ID, so a record of another kind in this list is never
        // returned as a topic.
        if (topic && topic->GetTag() == TagDIAL && SameID(topic->GetID(), id)) return topic;
    }
    return nullptr;
}
VRK3Form* DataHandler::FindRegion(const char* id) {
    return FindListed(Regions, id);
}
VRK3Form* DataHandler::FindBirthsign(const char* id) {
    return FindListed(Birthsigns, id);
}
VRK3Form* DataHandler::FindStartScript(const char* id) {
    return FindListed(StartScripts, id);
}
VRK3Form* DataHandler::FindCell(const char* id) {
    if (!id) return nullptr;
    if (readIndexes_) return readIndexes_->FindCell(id);
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        // SameID treats null as empty, so in this walk an empty ID finds the first cell without a
        // name.
        if (cell && SameID(cell->GetID(), id)) return cell;
    }
    return nullptr;
}

void DataHandler::AddDialogue(VRK3Form* topic) {
    if (!topic) return;
    recordLists_[Dialogues]->Append(topic);
    // The index has to learn of the new topic at once, because FindDialogue does not look at the
    // list while the indexes exist. Only topics are filed, in line with the tag test of the plain
    // walk.
    if (readIndexes_ && topic->GetTag() == TagDIAL) readIndexes_->FileTopic(topic, topic->GetID());
}

// Sorts the scripts by ID without regard to letter case. The nodes stay in place and only their
// items are exchanged, so a node kept from before may hold a different script afterwards. Empty
// items sort as "", ahead of the named scripts, and scripts with equal IDs keep their order.
void DataHandler::SortScripts() {
    LinkList* list = recordLists_[Scripts].get();
    std::vector<VRK3Form*> scripts;
    scripts.reserve(list->Count());
    for (LinkListNode* node = list->Head(); node; node = node->next)
        scripts.push_back(node->As<VRK3Form>());
    std::stable_sort(scripts.begin(), scripts.end(), [](VRK3Form* a, VRK3Form* b) {
        return platform::CompareNoCase(a ? a->GetID() : "", b ? b->GetID() : "") < 0;
    });
    // The nodes get their items written directly, which an index cannot see.
    listIndexes_[Scripts].Clear();
    std::size_t index = 0;
    // The list has not changed since it was copied, so there is exactly one script for each node.
    for (LinkListNode* node = list->Head(); node; node = node->next)
        node->item = scripts[index++];
}

VRK3Skill* DataHandler::GetSkill(std::int32_t index) const {
    // Valid indexes run from 0 to 26; 27 and negative values give null, as does a store without
    // tables. The table itself relies on this check.
    if (!tables_ || index < 0 || index >= BuiltInTables::SkillCount) return nullptr;
    return tables_->GetSkill(index);
}

VRK3MagicEffect* DataHandler::GetMagicEffect(std::int32_t index) const {
    // The same check for the effects, whose indexes run from 0 to 142.
    if (!tables_ || index < 0 || index >= BuiltInTables::MagicEffectCount) return nullptr;
    return tables_->GetMagicEffect(index);
}

GameSettingTable* DataHandler::GetGameSettings() const {
    return tables_ ? tables_->GetGameSettings() : nullptr;
}

NiWireframeProperty* DataHandler::GetCollisionWireframe() const {
    // The store keeps its own reference; a caller that needs the property for longer than the
    // store lives must hold one too.
    return collisionWireframe_.Get();
}
