// The creatures' and NPCs' look-ups by ID, made on the store's load threads
// just before the store resolves its objects one by one.
#include "actors/VRK3Actor.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "records/DataHandler.h"
#include "records/ObjectListPick.h"
#include "records/ParallelWork.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// The look-ups of the load under way on this store's thread, one per actor,
// until its objects have resolved. Each is made by the thread that fills it,
// so that the fresh memory is first touched on those threads side by side
// rather than by the store's thread alone.
class LookupSlots {
public:
    ~LookupSlots() { Free(); }
    // Room for this many, none made yet.
    ActorLookups* Allocate(std::size_t count) {
        Free();
        slots_ = std::allocator<ActorLookups>().allocate(count);
        count_ = count;
        return slots_;
    }
    // Every slot must have been made. With threads > 1 the slots are unmade
    // on that many threads, as they were made.
    void Free(unsigned threads = 1) {
        if (!slots_) return;
        ForEachRangeInParallel(count_, threads, [this](std::size_t begin, std::size_t end) {
            std::destroy(slots_ + begin, slots_ + end);
        });
        std::allocator<ActorLookups>().deallocate(slots_, count_);
        slots_ = nullptr;
        count_ = 0;
    }

private:
    ActorLookups* slots_ = nullptr;
    std::size_t count_ = 0;
};
thread_local LookupSlots tLookups;

constexpr std::uint32_t TagNPC_ = MakeTag("NPC_");
constexpr std::uint32_t TagCREA = MakeTag("CREA");

// The creatures and NPCs; the tag is asked first to spare other objects the cast.
VRK3Object* AsLookingUpActor(VRK3Object* object) {
    const std::uint32_t tag = object->GetTag();
    if (tag == TagNPC_) return dynamic_cast<VRK3ObjectNPC*>(object);
    if (tag == TagCREA) return dynamic_cast<VRK3ObjectCREA*>(object);
    return nullptr;
}

// Where the actor's Resolve reads first. It reads the actor's lists while
// the thread looking that actor up may read them too; only the actor's own
// lookups_ is written there, which this does not read.
void NoteResolveTouches(VRK3Object* actor, ResolveTouches& touches) {
    if (actor->GetTag() == TagNPC_)
        static_cast<const VRK3ObjectNPC*>(actor)->NoteResolveTouches(touches);
    else
        static_cast<const VRK3ObjectCREA*>(actor)->NoteResolveTouches(touches);
}

// The lines of a creature's or NPC's record, before its tag can be read.
// Always inlined, as ResolveTouches::Fetch is.
[[gnu::always_inline]] inline void FetchRecord(const VRK3Object* actor) {
    constexpr std::size_t Bytes = std::max(sizeof(VRK3ObjectNPC), sizeof(VRK3ObjectCREA));
    const auto* bytes = reinterpret_cast<const char*>(actor);
    for (std::size_t offset = 0; offset < Bytes; offset += 64)
        __builtin_prefetch(bytes + offset);
}

} // namespace

// Why the answers are those the in-order walk would get:
//   - What a look-up reads: the actor's own IDs (its spells', its packages'
//     targets', an NPC's race, class, faction, head and hair, a creature's
//     sound-generating creature's), the ID map,
//     the race, class and faction lists through their indexes, and a found
//     record's tag. An auto-calculated NPC's calculation reads besides its
//     own data (level, rank, flags, ID), the race, class and faction found,
//     the skills, the game settings and the spells the store has (resolved
//     before this step), none of which a Resolve of an object changes. Each
//     actor writes only its own ActorLookups, which nothing reads before the
//     actor's Resolve takes them.
//   - Nothing runs beside the threads: the store's thread waits for them, and
//     the list indexes and the auto-calculation's choice of spells are made
//     before they start, so looking up and calculating only read.
//   - Between here and an actor's Resolve, the objects before it resolve.
//     Those change their own links, their own lists and use counts (which no
//     look-up reads), and move travel markers between cells; no Resolve
//     changes another record's IDs or a record's tag. Should one change the
//     ID map or a record list all the same, the store's LookupChanges has
//     moved on, and the actor drops its answers and looks up again itself
//     (ActorAI::TakeLookups).
//   - Each slot also notes where a later actor's Resolve reads first, for
//     the earlier one's Resolve to fetch (ResolveTouches): a fetch changes
//     no memory, so it cannot change what any Resolve finds.
//   - What depends on the order stays in Resolve, which runs on the store's
//     thread or, ahead of its walk, on the load threads
//     (DataHandler::ResolveObjects): the use counts the spells get (from
//     their owner's, which the leveled lists before it raise, given in the
//     walk), the warnings, the travel destinations and the auto-calculation.
void LookUpActorsAhead(DataHandler* handler) {
    if (!handler || !handler->GetObjects()) return;
    const unsigned threads = WorkThreadsFor(handler->GetLoadThreads());
    // A load on one thread looks everything up in Resolve, as it always has.
    if (threads <= 1) return;
    // Whether an object is a creature or an NPC follows from its tag and
    // class, which a run's objects share: the runs of those are taken whole.
    const std::vector<VRK3Object*> actors =
        PickKindsFromList<VRK3Object>(*handler->GetObjects(), handler->GetObjectKindRuns(), threads,
                                      [](VRK3Object* object) { return AsLookingUpActor(object) != nullptr; });
    for (DataHandler::RecordListKind kind : {DataHandler::Races, DataHandler::Classes, DataHandler::Factions})
        handler->PrepareListLookup(kind);
    PrepareNPCSpellChoices(handler);
    // This thread's slots, which the threads below name by pointer (their own
    // tLookups are others).
    ActorLookups* slots = tLookups.Allocate(actors.size());
    ForEachRangeInParallel(actors.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // The walk here fetches ahead as the store's will: the record
            // of the actor twice the distance on, then, once it is there,
            // what its Resolve reads first, which looking it up reads too.
            if (i + 2 * ResolveFetchDistance < actors.size())
                FetchRecord(actors[i + 2 * ResolveFetchDistance]);
            new (&slots[i]) ActorLookups();
            if (i + ResolveFetchDistance < actors.size()) {
                NoteResolveTouches(actors[i + ResolveFetchDistance], slots[i].later);
                slots[i].later.Fetch();
            }
            VRK3Object* actor = actors[i];
            if (actor->GetTag() == TagNPC_)
                static_cast<VRK3ObjectNPC*>(actor)->LookUpAhead(handler, &slots[i]);
            else
                static_cast<VRK3ObjectCREA*>(actor)->LookUpAhead(handler, &slots[i]);
        }
    });
}

void ForgetActorLookups(DataHandler* handler) {
    // Once the objects resolved nothing reads the slots any more.
    tLookups.Free(handler ? WorkThreadsFor(handler->GetLoadThreads()) : 1);
}
