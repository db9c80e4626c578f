#pragma once
// The single store of everything loaded: every record of every kind, the list
// of data files found in the data folder, the files chosen for loading in their
// load order, the active file and the cells. It owns the records and the file
// objects. Loading (DataHandler_Load.cpp) fills it, saving walks it, record
// classes look each other up through it while resolving IDs.
//
// Topic files: DataHandler.cpp (building, clearing, objects, lookups),
// DataHandler_FileList.cpp (the data-file list and master selection),
// DataHandler_Load.cpp (loading the selected files and ConstructObject),
// DataHandler_Save.cpp (saving), DataHandler_Cells.cpp (cells and references),
// DataHandler_Land.cpp (land records on file).
#include "engine/RefPtr.h"
#include "records/LinkList.h"
#include "records/ListLookupIndex.h"
#include "records/ObjectIDMap.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/UnreadRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

class BuiltInTables;
class DataHandler;
class GameSettingTable;
class ModelLoader;
class ObjectKindRuns;
class NiWireframeProperty;
class ParallelRecordReader;
class ReadIndexes;
class RecordArena;
class UnreadObject;
class WorkBeside;
enum class RecordRoute;
struct PreparedRecord;
struct RecordKind;
class VRK3File;
class VRK3Form;
class VRK3MagicEffect;
class VRK3Object;
class VRK3Skill;
struct Point3;

// Points in the store's work where the libraries above it (world, actors,
// scripting, shell) add what belongs to their kinds. Steps run in the order
// they were added.
enum class DataHandlerStep {
    PrepareLoad,   // before anything: empty the selection, the world forgets its cells
    ClearWorld,    // ClearData: the world unloads everything it shows
    ClearKinds,    // ClearData, before the lists are emptied: reset tables, release textures
    BeforeRecords, // before the first record is read: fixed topics, built-in objects
    AfterFile,     // after each file that loaded without a refused record
    // Once the last file is read, before anything resolves: work begun here
    // beside the steps after it (the responses' chains checked); no step
    // before InitializeDialogue changes a topic's responses.
    AfterRead,
    Initialize,           // after the last file: base animations, race parts, list kinds' IDs
    InitializeDialogue,   // topic order and response chains
    ResolveAhead,         // after the spells resolved, before the objects: look-ups made ahead
    InitializeObjects,    // after every object resolved: inventories
    InitializeReferences, // cells resolve their references
};
using DataHandlerStepFunction = void (*)(DataHandler* handler);
void AddDataHandlerStep(DataHandlerStep step, DataHandlerStepFunction function);
void RemoveDataHandlerStep(DataHandlerStep step, DataHandlerStepFunction function);
// Lets a function added for InitializeObjects or InitializeReferences begin
// on a pool thread as the objects' walk begins, and be finished at its own
// place among the steps, its reports given there (WorkBeside). Only for a
// step that reads nothing the walk and the steps before its place write, and
// writes nothing they read, and that shows no status text. Removing the step
// takes this back.
void LetDataHandlerStepBeginAhead(DataHandlerStep step, DataHandlerStepFunction function);

// Questions the store asks of the layers above it; each filled by its owner.
struct DataHandlerServices {
    // The markers, gold, soul gems, effects and loot bag the world makes itself.
    bool (*isBuiltInObject)(VRK3Object* object) = nullptr;
    // The current text of a game setting, or null when there is none.
    const char* (*gameSettingText)(const char* name) = nullptr;
    // Finds or makes the built-in objects (DataHandler::CreateBuiltInObjects).
    void (*createBuiltInObjects)(DataHandler* handler) = nullptr;
    // Dialogue on save: topics ordered by name length (merging), hyperlink
    // marks taken out of responses (a plain save), and the export's transfer
    // of a topic's responses (how many became the target's).
    void (*sortTopics)(DataHandler* handler) = nullptr;
    void (*stripHyperlinks)(DataHandler* handler) = nullptr;
    std::uint32_t (*transferTopic)(VRK3Form* topic, VRK3File* target) = nullptr;
};
void SetDataHandlerServices(const DataHandlerServices& services);
const DataHandlerServices& GetDataHandlerServices();

class DataHandler {
public:
    static constexpr std::uint32_t LoadOrderSize = 256;
    static constexpr std::uint32_t MaxLoadedFiles = 255;
    static constexpr std::uint32_t ObjectMapBuckets = 2048;

    // The record lists by kind, each a LinkList of VRK3Form pointers.
    enum RecordListKind {
        Races,        // RACE
        LandTextures, // LTEX
        Classes,      // CLAS
        Factions,     // FACT
        Scripts,      // SCPT
        Sounds,       // SOUN
        SoundGens,    // SNDG
        Globals,      // GLOB
        Dialogues,    // DIAL
        Regions,      // REGN
        Birthsigns,   // BSGN
        StartScripts, // SSCR
        RecordListCount
    };

    // Builds the handler and makes it the one the records ask about the
    // loading state (GetDataHandlerState).
    DataHandler();
    ~DataHandler();
    DataHandler(const DataHandler&) = delete;
    DataHandler& operator=(const DataHandler&) = delete;

    // Empties the store before a load, at a merge and at shutdown; the file
    // list stays. Always true.
    bool ClearData();

    // One record of a file: its Load, its source file, flag 0x1 when it is or
    // was from a master, modified when the file is active. Gives Load's result.
    static bool LoadForm(VRK3Form* form, VRK3File* file);
    // LoadForm with load() in the place of the Load, for a record taken ready
    // whose Load reads nothing of the file's cursor. Gives what load gave.
    template <class Form, class Load> static bool LoadFormBy(Form* form, VRK3File* file, const Load& load) {
        const bool wasFromMaster = form->IsFromMaster();
        const bool loaded = load();
        FinishLoadForm(form, file, wasFromMaster);
        return loaded;
    }
    // The file's current record made and loaded ahead on the reader's
    // threads for this route, when it was (records/RecordKinds.h).
    bool TakePreparedRecord(VRK3File* file, RecordRoute route, PreparedRecord& record);
    // LoadForm, or for a record taken ready: its warnings reported now and
    // what LoadForm does after the Load. Gives what the Load gave.
    static bool LoadOrFinish(VRK3Form* form, VRK3File* file, PreparedRecord* prepared);
    // Reports the next `count` warnings of a record taken ready (all: its
    // warning count), for a construct that does the part of a Load left to the
    // store's thread in its place among them.
    static void ReplayPreparedWarnings(PreparedRecord& prepared, std::size_t count);

    // Objects. AddNewObject takes ownership when it gives true.
    bool AddNewObject(VRK3Object* object);
    VRK3Object* FindObject(const char* id) const;
    // FindObject, or else the stand-in of an object record kept as read under
    // that ID (records/UnreadObject.h): for the records that name objects by
    // ID and write the ID back, so a kind without a class loses no user.
    VRK3Object* FindObjectOrUnread(const char* id) const;
    // Goes up with every change of the object IDs and of the record lists'
    // nodes, what the look-ups by ID answer from; work that looked IDs up
    // ahead compares it to know whether its answers still hold. (A record
    // that changes its ID in place goes unseen, as with the list indexes.)
    std::uint64_t LookupChanges() const;
    // While IndexListLookups is on: builds the list's index now, so that
    // until the list changes its look-ups (FindRace and the like) only read
    // and several threads may make them at once.
    void PrepareListLookup(RecordListKind kind);
    // Takes the object out of the object list and the map; it is not deleted.
    void RemoveObject(VRK3Object* object);
    static const char* FindObjectTypeName(std::uint32_t tag);
    // The tag of the record kind that owns the ID (objects first), 0 for none.
    std::uint32_t GetTypeOfID(const char* id);

    // The records held in place (records/BuiltInTables.h): the skill of an
    // index 0 to 26 and the magic effect of an index 0 to 142, null outside
    // those ranges or when the store has no tables; the game settings.
    VRK3Skill* GetSkill(std::int32_t index) const;
    VRK3MagicEffect* GetMagicEffect(std::int32_t index) const;
    GameSettingTable* GetGameSettings() const;
    BuiltInTables* GetBuiltInTables() const { return tables_.get(); }

    // Appends an object read from a file: object list (spells: spell list),
    // the map, and the light list for lights. Takes ownership.
    void StoreObject(VRK3Object* object);
    // With the key of the object's ID made already (ObjectIDMap::KeyOf).
    void StoreObject(VRK3Object* object, ObjectIDMap::IDKey key);

    ObjectList* GetObjects() { return objects_.get(); }
    ObjectList* GetSpells() { return spells_.get(); }
    ObjectIDMap* GetObjectIDMap() { return objectIDMap_.get(); }
    PtrList* GetLights() { return lights_.get(); }
    // Every cell (VRK3Form pointers of the world's cell class); owned.
    PtrList* GetCells() { return cells_.get(); }
    LinkList* GetRecordList(RecordListKind kind) { return recordLists_[kind].get(); }
    // The list that keeps records of the tag, or null.
    LinkList* GetRecordListOf(std::uint32_t tag);

    // Lookups by ID in the record lists, without regard to ASCII case; null
    // when absent. Records are VRK3Form pointers of the kind's class.
    VRK3Form* FindRace(const char* id);
    VRK3Form* FindLandTexture(const char* id);
    VRK3Form* FindClass(const char* id);
    VRK3Form* FindFaction(const char* id);
    VRK3Form* FindScript(const char* id);
    // Under the sound lock, but in work for which another thread holds it
    // (SoundLockHeldForThisThread).
    VRK3Form* GetSound(const char* id);
    VRK3Form* GetSoundGen(const char* id);
    VRK3Form* FindGlobal(const char* id);
    VRK3Form* FindDialogue(const char* id); // records tagged DIAL only
    VRK3Form* FindRegion(const char* id);
    VRK3Form* FindBirthsign(const char* id);
    VRK3Form* FindStartScript(const char* id);
    VRK3Form* FindCell(const char* id);
    // The first record of the list whose lookup ID equals the given one.
    static VRK3Form* FindInList(LinkList* list, const char* id);
    void AddDialogue(VRK3Form* topic);
    // Scripts by ID, ascending, without regard to case; equal IDs keep their order.
    void SortScripts();

    // Guards the sound and sound-generator lists (GetSound, GetSoundGen, the
    // loader's append, the saver's walk).
    std::recursive_mutex& GetSoundLock() { return soundLock_; }
    // Work that one thread shares out to others while it holds the sound lock
    // for all of it (so that nobody changes the sound lists until the work is
    // done) looks sounds up in the scope of one of these on each thread: the
    // look-ups there read the lists without taking the lock, on which the
    // threads would otherwise wait for each other in turn. The work must not
    // take the lock itself: its holder waits for the work to end.
    class SoundLockHeldForThisThread {
    public:
        explicit SoundLockHeldForThisThread(const DataHandler* store);
        ~SoundLockHeldForThisThread();
        SoundLockHeldForThisThread(const SoundLockHeldForThisThread&) = delete;
        SoundLockHeldForThisThread& operator=(const SoundLockHeldForThisThread&) = delete;

    private:
        const DataHandler* previous_;
    };

    // Records whose kind has no class (or whose data could not be read), in
    // load order, kept as read so the saver writes them back unchanged.
    const std::vector<UnreadRecordPtr>& GetUnreadRecords() const { return unreadRecords_; }

    // The shared wireframe property of every model's collision display.
    NiWireframeProperty* GetCollisionWireframe() const;
    // The cache of the models and keyframe files in use; lives as long as the handler.
    ModelLoader* GetModelLoader() const { return modelLoader_.get(); }

    // The data-file list (DataHandler_FileList.cpp): every data file of the
    // data folder, masters first, each group by last-write time.
    bool buildFileList(const char* folder);
    VRK3File* FindFile(const char* name) const;
    VRK3File* GetFile(std::uint32_t index) const;
    // Removes the file from the list and deletes it (later, when the store
    // still refers to it); false when it is not listed.
    bool RemoveFile(VRK3File* file);
    std::uint32_t GetFileCount() const { return fileList_->Count(); }
    std::uint32_t GetLoadedFileCount() const { return loadedFileCount_; }
    // 0 selected, 1 selected masters, 2 selected plug-ins without flag 0x40,
    // 3 active plug-ins, 4 files with flag 0x40; other kinds count nothing.
    std::int32_t CountFiles(std::int32_t kind) const;
    void CloseAllFiles();
    PtrList* GetFileList() { return fileList_.get(); }
    const char* GetDataFolder() const { return dataFolder_.data(); }
    // Whether the store, the load order or a record may still point at the file.
    bool IsFileReferenced(const VRK3File* file) const;

    // Loading (DataHandler_Load.cpp).
    bool LoadSelectedFiles();
    bool LoadFile(VRK3File* file, bool firstFile);
    bool ConstructObject(VRK3File* file, bool firstFile);
    VRK3File* GetLoadedFile(std::int32_t index) const;
    const char* GetActiveFileName() const;
    VRK3File* GetActiveFile() const { return activeFile_; }
    // From the file's current record to its end, notes in the land of each
    // LAND record's cell where the record lies and the file's last-write time
    // (the lands read their data from there later). False when a LAND names a
    // grid position without a cell or land (the walk goes on past it).
    bool IndexLandRecords(VRK3File* file);
    // The same for the file's PGRD records and the cells' path grids; false
    // when a record names no cell with a grid (the walk goes on to the end).
    bool IndexPathGridRecords(VRK3File* file);
    void SetActiveFile(VRK3File* file) { activeFile_ = file; }
    // How many threads a load reads records with: 0 (the default) as many as
    // the machine has cores, 1 every record in turn on the calling thread
    // alone. Either way the store ends up the same (see RecordKinds.h).
    void SetLoadThreads(std::uint32_t threads) { loadThreads_ = threads; }
    std::uint32_t GetLoadThreads() const { return loadThreads_; }
    // Warnings logged by the last load (they show no box while it runs).
    std::uint32_t GetLoadWarningCount() const { return loadWarnings_; }
    // Records read so far and in all, while a load runs.
    std::uint64_t GetProgressDone() const { return progressDone_; }
    std::uint64_t GetProgressTotal() const { return progressTotal_; }
    // Records the last load stored beside its store, in stretches apart
    // (records/ApartStretch.h).
    std::uint64_t GetRecordsStoredApart() const { return storedApart_; }
    // Work a record's store leaves going on beside the loader while the
    // records after it are stored (the references of a master's cells, for
    // one): `settle` waits for it to end. The loader settles it before it
    // stores a record whose kind does not let it go on (RecordKind::
    // letsWorkBesideGoOn), and at the end of each file.
    void LeaveWorkBeside(void (*settle)()) { workBeside_ = settle; }
    void SettleWorkBeside() {
        if (workBeside_) std::exchange(workBeside_, nullptr)();
    }
    // Settles it before a record of the kind (null: none registered), unless
    // the kind lets it go on.
    void SettleWorkBesideBefore(const RecordKind* kind);
    // The objects cut into runs of one kind, from the last file read until
    // the objects' steps are done (a load on one thread cuts none); null
    // otherwise.
    // Work that picks objects of some kinds takes them through these
    // (PickFromList), which tell themselves whether they still hold.
    const ObjectKindRuns* GetObjectKindRuns() const { return objectKindRuns_.get(); }

    // State flags (set and cleared by the load, save, merge and autosave paths).
    bool IsMerging() const { return merging_; }
    void SetMerging(bool on) { merging_ = on; }
    bool IsLoading() const { return loading_; }
    void SetLoading(bool on) { loading_ = on; }
    bool IsKeepingSourceFiles() const { return keepSourceFiles_; }
    void SetKeepSourceFiles(bool on) { keepSourceFiles_ = on; }
    bool IsExporting() const { return exporting_; }
    void SetExporting(bool on) { exporting_ = on; }
    bool IsClearing() const { return clearing_; }
    void SetClearing(bool on) { clearing_ = on; }

    // The reference of the player's save-game object, noted by the reference
    // loader; not owned.
    VRK3Object* GetPlayerReference() const { return playerReference_; }
    void SetPlayerReference(VRK3Object* reference) { playerReference_ = reference; }

    // Saving (DataHandler_Save.cpp): one record into the active file, the
    // active file through a temporary file, the autosave, and the export of
    // every loaded plug-in into one. False results mean nothing was replaced.
    bool SaveForm(VRK3Form* form, bool merging);
    bool saveActiveData(const char* name, bool merging);
    void SaveAutoSaveFile();
    bool ExportPlugin(const char* name);

    // Cells and the references of objects (DataHandler_Cells.cpp; the world
    // tells the store about its cells through CellServices).
    std::uint32_t GetCellCount() const;
    // Null for the index equal to the count; an index past it is reported.
    VRK3Form* GetCell(std::uint32_t index) const;
    // The cell-list node of the first exterior cell at (x, y), and its cell.
    PtrListNode* FindExteriorCellNode(std::int32_t x, std::int32_t y) const;
    VRK3Form* FindExteriorCell(std::int32_t x, std::int32_t y) const;
    VRK3Form* CreateInteriorCell(const char* name);
    VRK3Form* CreateExteriorCell(const char* name, std::int32_t x, std::int32_t y);
    // Tells the store's look-ups that a cell of its list was given a name, a
    // grid or flags (the loader does, after it sets them on a cell it reads).
    void IndexCell(VRK3Form* cell);
    // Tells them that what unnamed exterior cells go by may have changed for
    // many cells at once (a region's name, the default cell name).
    void IndexAllCells();
    // Entry [(y - min.y) * width + (x - min.x)] holds the cell at (x, y); empty
    // without exterior cells. min and max are {x, y}.
    std::vector<VRK3Form*> BuildExteriorCellGrid(std::int32_t* min, std::int32_t* max) const;
    void SortCellList();
    // The first reference of the object that is not deleted (else the first
    // deleted one), in cell-list order; cell, when given, receives its cell.
    VRK3Object* FindReferenceOf(VRK3Object* object, VRK3Form** cell = nullptr) const;
    void MarkReferencesModified(VRK3Object* object);
    bool DeleteReferencesOf(VRK3Object* object);
    bool UndeleteReferencesOf(VRK3Object* object);
    bool CellHasChanges(VRK3Form* cell) const;
    // The first cell with a moved-reference record for a reference with flag 0x40.
    VRK3Form* FindMovedReferenceCell(VRK3Object* reference) const;
    // A cell leaving the view gives up its scene nodes; false for a deleted cell.
    static bool UnloadCell(VRK3Form* cell);
    // The Land Test: the exterior cells whose land edges do not meet their
    // neighbours'; empty when every cell passed.
    std::vector<VRK3Form*> FindCellsWithBadLand();
    // World services (DataHandler_World.cpp).
    // The exterior cell under a point, made (created true) when missing; the
    // current interior while the world shows one. z is not used.
    VRK3Form* GetOrCreateExteriorCell(float x, float y, float z, bool* created);
    // A placed reference of the object (or `reference` placed anew) in the
    // cell, or under the position; null when it cannot be placed. See
    // world/WorldPlacement.h.
    VRK3Object* CreateReference(VRK3Object* object, Point3* position, Point3* vector, bool* cellCreated,
                                VRK3Object* reference, VRK3Form* cell);
    // Finds or makes the markers, gold, soul gems, default effects and loot bag.
    void CreateBuiltInObjects();
    // Every cell's duplicates marked deleted; the number, reported when not 0.
    std::uint32_t RemoveDuplicateReferences();
    // Reports every object whose model file is missing.
    void VerifyObjectModels();
    // The users of an object (DataHandler_Users.cpp).
    VRK3Object* FindPersistentReference(const char* id);
    void MarkObjectUsersModified(VRK3Object* object);
    // The "Object Data" and "Reference Data" boxes of the render window's menu.
    void ReportObjectStatistics();
    void ReportReferenceStatistics();

    // The handler built last (the one the records' state query reads), or null.
    static DataHandler* Current();

private:
    friend bool SelectMastersOf(VRK3File* file, PtrList* files, LinkList* visited);

    // Each function of the step in order; one begun ahead is finished in its place.
    void RunSteps(DataHandlerStep step);
    // Begins on the pool the steps after the objects' walk that may begin
    // ahead (LetDataHandlerStepBeginAhead); called as the walk begins.
    void BeginStepsAhead();
    // Finishes those not finished by RunSteps in their place.
    void FinishStepsAhead();
    bool SaveUnreadRecord(UnreadRecord* record, bool merging);
    VRK3File* PrepareSaveTarget(const char* name, bool merging);
    bool SaveRecords(VRK3File* target, bool merging);
    std::uint32_t HighestReferenceNumber(VRK3File* file) const;
    void DeleteFile(VRK3File* file);
    void ReleaseRetiredFiles();
    bool AppendToLoadOrder(VRK3File* file);
    void BuildReadIndexes();
    // Every spell's Resolve, then every object's, each one's ID shown, as a
    // walk of the spell list and then of the object list in order would do
    // them (records/DataHandler_Resolve.cpp).
    void ResolveSpells();
    void ResolveObjects();
    RecordRoute RouteOf(std::uint32_t tag);
    // With the tag's kind found already (null: none registered).
    RecordRoute RouteOf(std::uint32_t tag, const RecordKind* kind);
    static void FinishLoadForm(VRK3Form* form, VRK3File* file, bool wasFromMaster);
    // What GetDataHandlerState() says of keeping source files, asked as SetSourceFile asks it.
    static bool KeepsSourceFiles();
    // A kept LAND or PGRD belongs to the file's current cell: it is written
    // with that cell.
    void KeepUnread(UnreadRecordPtr record, VRK3File* file);
    bool KeepUnreadRecord(VRK3File* file);
    bool ConstructObjectRecord(VRK3File* file, bool firstFile, const RecordKind& kind);
    // The rest of ConstructObjectRecord for an object taken ready: also the
    // loader's step for the objects of a run (LoadFile), so reads nothing of
    // the file's cursor unless the record's Load failed.
    bool StoreReadyObject(VRK3File* file, const RecordKind& kind, VRK3Object* object,
                          PreparedRecord& prepared);
    // An object loaded: stored, merged into the one of its ID or renamed.
    bool StoreLoadedObject(VRK3Object* object, VRK3File* file, const ObjectIDMap::IDKey* key);
    // StoreObject's lists, for an object the map has already.
    void AppendObject(VRK3Object* object);
    // Handles the records after the one just handled that the reader gives
    // as a run (ParallelRecordReader::PeekNext); the count handled.
    struct ShownPercent;
    std::size_t ConstructRun(VRK3File* file, bool firstFile, RecordRoute route, const RecordKind* kind,
                             ShownPercent& shown, bool& result);
    // The percent of the records done last shown, and the count of records
    // done at which it next changes while the total stays.
    struct ShownPercent {
        std::uint64_t percent = ~std::uint64_t(0);
        std::uint64_t changesAt = 0;
        std::uint64_t total = 0;
    };
    // Counts a record of the file done and shows the percent where it changed.
    void CountRecordDone(VRK3File* file, ShownPercent& shown);
    // As CountRecordDone for each of `count` records, the percent shown at
    // each record where it changes.
    void CountRecordsDone(VRK3File* file, ShownPercent& shown, std::uint64_t count);
    // ConstructObject with the record's kind and route found.
    bool ConstructRecord(VRK3File* file, bool firstFile, const RecordKind* kind, RecordRoute route);
    bool ConstructListRecord(VRK3File* file, const RecordKind& kind);
    // The index of the list of the tag's kind while the files are read on the
    // fast path (null otherwise): it answers what FindInList answers.
    ListLookupIndex* ReadListIndexOf(std::uint32_t tag);
    bool MergeClashingObject(VRK3Object* existing, VRK3Object* object, VRK3File* file);
    bool RenameClashingObject(VRK3Object* existing, VRK3Object* object, VRK3File* file);
    bool IsBuiltIn(VRK3Object* object) const;
    // FindInList over one of the store's lists, from its index while indexing.
    VRK3Form* FindListed(RecordListKind kind, const char* id);
    // While on, the lists' lookups are answered from indexes (ListLookupIndex
    // says when that is sound); off frees them.
    void IndexListLookups(bool on);
    // Whether this thread looks sounds up for this store in the scope of a
    // SoundLockHeldForThisThread.
    bool SoundLockHeldForThread() const;

    std::unique_ptr<BuiltInTables> tables_;
    std::uint32_t loadedFileCount_ = 0;
    VRK3File* activeFile_ = nullptr;
    std::unique_ptr<ObjectList> objects_;
    std::unique_ptr<ObjectList> spells_;
    std::array<std::unique_ptr<LinkList>, RecordListCount> recordLists_;
    std::unique_ptr<PtrList> lights_;
    RefPtr<NiWireframeProperty> collisionWireframe_;
    std::unique_ptr<ModelLoader> modelLoader_;
    std::unique_ptr<PtrList> fileList_; // of VRK3File, owned
    std::array<VRK3File*, LoadOrderSize> loadOrder_{};
    std::unique_ptr<PtrList> cells_; // of the world's cells, owned
    std::unique_ptr<ObjectIDMap> objectIDMap_;
    std::array<char, 260> dataFolder_{};
    bool merging_ = false;
    bool loading_ = false;
    bool keepSourceFiles_ = false;
    bool exporting_ = false;
    bool clearing_ = false;
    VRK3Object* playerReference_ = nullptr;
    std::recursive_mutex soundLock_;

    std::vector<UnreadRecordPtr> unreadRecords_;
    // The lands and path grids kept as read, by the cell they followed.
    std::unordered_map<VRK3Form*, std::vector<UnreadRecord*>> unreadCellParts_;
    // The stand-ins of the object records among them, one per ID.
    std::vector<std::unique_ptr<UnreadObject>> unreadObjects_;
    std::unique_ptr<ObjectIDMap> unreadObjectIDs_;
    // Files dropped from the list while the store could still point at them;
    // deleted once it cannot.
    std::vector<VRK3File*> retiredFiles_;
    std::uint32_t loadWarnings_ = 0;
    std::uint32_t loadThreads_ = 0;
    // The bytes of the records kept as read, given back at ClearData.
    std::unique_ptr<RecordArena> recordMemory_;
    // While the files of a fast load are read: cells and topics by ID and grid.
    std::unique_ptr<ReadIndexes> readIndexes_;
    std::unique_ptr<ObjectKindRuns> objectKindRuns_; // while the load resolves
    ParallelRecordReader* reader_ = nullptr; // while a file is read ahead
    // The steps begun ahead of their place, not yet finished.
    std::vector<std::pair<DataHandlerStepFunction, std::unique_ptr<WorkBeside>>> stepsAhead_;
    bool indexingLists_ = false;
    std::array<ListLookupIndex, RecordListCount> listIndexes_;
    std::uint64_t progressDone_ = 0;
    std::uint64_t progressTotal_ = 0;
    std::uint64_t storedApart_ = 0;
    void (*workBeside_)() = nullptr; // LeaveWorkBeside
};

// Selects the masters of a selected file (a plug-in's, or a master's, which
// are also moved before it in the list) so that they load first. False when a
// master is missing (reported) or a node is not in the list.
bool SelectMastersOf(VRK3File* file, PtrList* files, LinkList* visited);

// Gives the file every reference of the cell's two lists that comes from no
// file or from a plug-in (door and travel markers excepted) and marks them
// modified; the count of those.
std::uint32_t TransferCellReferences(VRK3Form* cell, VRK3File* file);

// Warns about a model file that carries its textures inside; a file that
// cannot be read is passed over.
void CheckEmbeddedTextures(const char* path);

// 3: "DataHandler: unrecognized form" (look in "Warnings.txt"); any other code:
// "DataHandler: internal error".
void ReportDataHandlerError(int code);
