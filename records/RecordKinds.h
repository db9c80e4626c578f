#pragma once
// The record class of each tag: what the loader makes of a record it reads.
// The record kinds live in libraries above this one (objects, actors, world,
// scripting); each library registers its kinds once at start-up (a function
// such as RegisterObjectKinds() that the program and the tests call), so the
// store creates them without depending on those libraries. A record whose tag
// has no registered class is kept exactly as it was read (UnreadRecord).
// Kinds are registered before any load and never while one runs.
//
// Loading on several threads. A large file is read in blocks, and the records
// of kinds that declare `loadsInParallel` are made (`make`) and read (`Load`)
// on the loader's threads ahead of the store; the store then takes each one in
// file order, exactly where it would have made and loaded it itself, and does
// all the rest (look-ups, merging, renaming, storing) as in a sequential load.
// The warnings that such a Load reports are held back and reported at that
// point, in their order. A kind may declare it only when its constructor and
// its Load, given a cursor over the record's bytes:
//   - read nothing but the record through that cursor (VRK3File's record and
//     sub-record calls), and the file's name, flags, load index, header and
//     masters, which do not change during a load; and keep no pointer to the
//     cursor, which is not the file itself (the store sets the source file);
//   - change nothing but the new record itself: no other record, no list, no
//     ID map, no file (no renamed IDs, no highest reference), no global or
//     static state, no status text or progress;
//   - look nothing up in the store (DataHandler::Current() and its lists),
//     since earlier records of the file are not stored yet;
//   - report problems only through ReportWarning (never FatalError, a box or
//     a question) and call SetModified, SetSourceFile and the like not at all
//     (the store does those after the Load, in order).
// A kind that cannot promise all of this simply leaves the flag false and
// loads on the store's thread in turn.
//
// A kind with a `construct` may declare it as well. Its construct then asks
// for the record made ahead (DataHandler::TakePreparedRecord with the route
// Construct) where it would make and load one, and when there is none makes
// and loads it itself as before; it finishes a record taken ready with
// DataHandler::LoadOrFinish and does the rest (look-ups, merging, lists) as
// always. A Load that needs the store for a part of its work may leave that
// part to its construct when its file is read ahead (VRK3File::IsReadAhead),
// noting where it stood among the Load's warnings (CapturedWarningCount); the
// construct does it on the store's thread in that place, reporting the
// warnings before it first (DataHandler::ReplayPreparedWarnings). Where the
// Load met something whose outcome only the store's state decides, the
// construct drops the record made ahead and loads the record in turn.
// An object kind (one the store handles itself) does the same through
// `finishReadAhead`: the store calls it on a record taken ready, before the
// rest of its warnings are reported and the record is finished and stored.
// Among the constructs, topics, responses, cells, lands and path grids are
// read ahead; a land read ahead only notes what a land without vertex data
// reads of its record (world/LandReadAhead.h), and a cell
// read ahead only makes and places the references of its plain groups
// (world/CellReadAhead.h) and, where nothing can change the ID map before the
// store takes it, looks up their objects (findAhead); the rest of the cell is
// read in turn, or, where the thread read the whole record (its fields too),
// taken from what it read, in a run (constructReady).
#include <cstdint>

class DataHandler;
class ObjectIDMap;
class VRK3File;
class VRK3Form;
class VRK3Object;
struct PreparedRecord;

// What handling a record taken ready in a run came to (RecordKind's
// constructReady, DataHandler::LoadFile).
enum class ReadyStep {
    Declined, // nothing done: the record goes the ordinary way
    Done,     // handled; ConstructObject would give true
    Failed,   // handled; ConstructObject would give false
};

struct RecordKind {
    std::uint32_t tag = 0;
    // A new, empty record of the kind (its tag set). Required.
    VRK3Form* (*make)() = nullptr;
    // The ID the store's lookups compare (races, classes, factions, sounds and
    // sound generators keep it apart from GetID); null: GetID.
    const char* (*lookupID)(VRK3Form* record) = nullptr;
    // Copies a later file's redefinition into the loaded record; null: the
    // object records' CopyFrom(source, false).
    void (*copy)(VRK3Form* target, VRK3Form* source) = nullptr;
    // Handles the file's current record instead of the store's own rules for
    // the tag (cells, land, path grids, topics, responses, settings, effects,
    // skills). Gives what ConstructObject gives.
    bool (*construct)(DataHandler* handler, VRK3File* file, bool firstFile) = nullptr;
    // Whether make() and Load may run on the loader's threads (see above).
    bool loadsInParallel = false;
    // For a kind that loads in parallel: what the loader's threads make in
    // place of make() where the record they keep for the store is not the
    // kind's own (its construct knows it); null: make.
    VRK3Form* (*makeAhead)() = nullptr;
    // For a kind with a construct that loads in parallel: handles the file's
    // next record, made ahead, loaded with true and no warning, exactly as
    // construct handles such a record where it takes it ready, but without
    // the file's cursor on it (the loader moves the cursor past a run of them
    // at once, ParallelRecordReader::PeekNext): it must not read the cursor.
    // Where construct would not take it so, it declines and changes nothing;
    // the record then goes through construct. Null: always construct.
    ReadyStep (*constructReady)(DataHandler* handler, VRK3File* file, bool firstFile,
                                PreparedRecord& prepared) = nullptr;
    // For a kind with a constructReady: whether a file's stretch of records
    // of such kinds may be stored on a thread of its own while the store
    // stores the records before it (records/ApartStretch.h). Its
    // constructReady must then read and write only what the constructReady
    // of such kinds touch (their own records, lists, indexes and state) and
    // what no load changes, and report nothing, except for a record that
    // storesInTurn names; and no other kind's load or store may touch that.
    bool storesApart = false;
    // For a kind that stores apart: whether storing this record made ahead
    // reads more of the store than that (a look-up left to the store by its
    // Load), so that it is stored only once the store has come to it; null:
    // none.
    bool (*storesInTurn)(const VRK3Form* record) = nullptr;
    // Whether work that a store left going on beside the loader (DataHandler::
    // LeaveWorkBeside) may go on while the loader stores a record of the
    // kind, through its construct or in a run through its constructReady:
    // they read and write nothing that work touches, or wait for the work
    // first (DataHandler::SettleWorkBeside). Before a record of any other
    // kind the loader waits for that work to end.
    bool letsWorkBesideGoOn = false;
    // For an object kind that loads in parallel and leaves a part of its Load
    // to the store's thread: does that part on a record taken ready, calling
    // DataHandler::ReplayPreparedWarnings before it as needed; null: none.
    void (*finishReadAhead)(VRK3Form* record, PreparedRecord& prepared) = nullptr;
    // For a kind loaded ahead: looks up, on the loader's thread, the objects
    // that a record made ahead names, as the store would look them up where
    // it takes the record. The reader calls it only where nothing can change
    // the ID map or the file's renamed IDs before the store has taken the
    // record (ParallelRecordReader). It reads nothing but those two and the
    // record, and writes nothing but the record. Null: the store looks up.
    void (*findAhead)(VRK3Form* record, const ObjectIDMap& ids, const VRK3File& file) = nullptr;
    // For a kind loaded ahead: up to two places, apart from the record's first
    // 128 bytes, that the store's thread reads first where it takes a record
    // made ahead (memory that another core wrote), given on the loader's
    // thread after the Load; the reader only brings them into the store's
    // caches a few records ahead. It reads nothing but the record. Null: none.
    void (*touchedAhead)(const VRK3Form* record, const void* where[2]) = nullptr;
    // For an object kind: whether its Resolve keeps to the rules for work on
    // several threads below, so that the store may resolve its records on the
    // load threads ahead of its walk of the objects (DataHandler::ResolveObjects;
    // the spells, which resolve before the objects, DataHandler::ResolveSpells).
    bool resolvesApart = false;
    // For an object kind that does not resolve apart: whether its Resolve
    // leaves what the store's look-ups find alone (the ID map, the record
    // lists, the cells and the records' IDs and tags), as a kind that
    // resolves apart must. The objects after one of a kind that does not
    // say so resolve in the walk (DataHandler::ResolveObjects).
    bool resolveKeepsLookups = false;
    // For a kind that resolves apart: whether this record must resolve in
    // the walk all the same (its Resolve would break those rules); null: none.
    bool (*resolvesInWalk)(VRK3Object* object, DataHandler* handler) = nullptr;
};

// How the store handles the records of a tag (DataHandler::RouteOf).
enum class RecordRoute {
    Header,    // the file's header record: nothing to do
    NoTag,     // tag 0: refused
    Construct, // the kind's own construct function
    Object,    // an object record: object list and ID map
    List,      // a record of one of the store's record lists
    Unread,    // no class: kept as read
};

// A later registration of a tag replaces the earlier one.
void RegisterRecordKind(const RecordKind& kind);
void UnregisterRecordKind(std::uint32_t tag);
// Null when no class is registered for the tag.
const RecordKind* FindRecordKind(std::uint32_t tag);
// The ID the store compares for a record of a registered or unregistered kind;
// never null.
const char* RecordLookupID(VRK3Form* record);

// Resolving on several threads. After the last file the store resolves every
// spell and object (VRK3Object::Resolve) and runs its steps, in order, on its
// own thread. Parts of that work run on the load threads (records/
// ParallelWork.h, as many threads as SetLoadThreads asks; 1 keeps all on the
// store's thread, walking the lists as always) only where the result is
// provably that of going in order. Such work must:
//   - read only what no concurrent piece changes: the ID map, the store's
//     lists and the records' own IDs, which stay as the load left them while
//     resolving, and fields of other records that no piece writes;
//   - change only the records it is given and nothing another piece reads;
//     never write a use count: the uses it gives are tallied (UseCountTally)
//     and counted on the store's thread afterwards, which gives the counts of
//     going in order since use counts are sums; and read a use count only
//     where no piece gives uses to that record;
//   - report only through ReportWarning, held back and reported afterwards in
//     record order (ForEachRangeReportingInOrder);
//   - leave lists, global tables, status texts and progress alone.
// Everything else is done on the store's thread, in record order.
// Done on threads today: the actors' inventories (ResolveActorInventories:
// the store's object list keeps its objects in an array while a load appends
// to it, so the actors are found on the threads too; an inventory holds only
// items, so no inventory gives uses to the actor another reads the uses of)
// and the check of each topic's response chain; and, just before the objects
// resolve, the creatures' and NPCs' look-ups by ID (spells, package targets,
// an NPC's race, class, faction, head and hair, a creature's sound-generating
// creature) and auto-calculated NPCs' calculation, each kept with the actor
// for its Resolve, which takes them while DataHandler::LookupChanges is as it
// was (LookUpActorsAhead).
// The objects of kinds that declare `resolvesApart` (those whose Resolve
// only looks up scripts, sounds, body parts and an enchantment, and reads
// the game's tables, and writes its own fields, giving uses to the
// enchantment alone, through CountUse;
// and creatures and NPCs, whose spells' uses, which follow the actor's own,
// are held for the walk, HeldOwnerUses; and leveled lists, whose uses are
// held so too, since the actors' uses are read there) are resolved on the threads before
// the store walks its objects; the walk then gives their held uses and
// reports their warnings in their place (DataHandler::ResolveObjects).
// The leveled lists' entries are each one hashed look-up, found in Resolve
// itself.
// The other objects' Resolve stays in order on the store's thread: an actor
// with travel destinations (which move markers between cells), and every
// object after one of a kind that does not declare `resolveKeepsLookups`.
