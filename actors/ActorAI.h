#pragma once
// What a creature and an NPC hold alike beside their inventory: the AI data
// block with its travel destinations, the AI package list and the spells.
// Each record keeps one and calls it from its Load, Save, Resolve, CopyFrom
// and destructor, so the two kinds read, write and copy these the same way.
#include "actors/AIPackages.h"
#include "objects/SpellList.h"

#include <cstdint>
#include <memory>

class DataHandler;
class LinkList;
class VRK3File;
class VRK3Form;
class VRK3Object;
struct NPCAutoCalcResult;

// Where a creature's or an NPC's Resolve reads first: the record itself and
// the first node (with its item) of its spell and package lists, which lie
// apart from it. Noted on the threads that look up ahead, for an actor some
// places after the one whose look-ups they fill, and fetched by that one's
// Resolve, so that the store's in-order walk finds the next actors in the
// cache instead of waiting on memory for each. Fetching only asks the
// processor to bring lines in: it never faults and changes nothing, so an
// address gone stale since (the list changed, the record went) costs a fetch
// and nothing else.
struct ResolveTouches {
    struct Span {
        const void* at = nullptr;
        std::uint32_t bytes = 0;
    };
    static constexpr std::size_t MostParts = 5;
    // The record's bytes that Resolve reads, in up to two spans.
    Span record[2];
    const void* parts[MostParts] = {};

    // Always inlined: a compiler may take a function that only fetches for
    // one without effects and drop the call.
    [[gnu::always_inline]] void Fetch() const {
        // The parts first: the processor takes only so many fetches at a
        // time, and they are what Resolve would wait on longest (a walk from
        // node to item).
        for (const void* part : parts)
            if (part) __builtin_prefetch(part);
        for (const Span& span : record) {
            const auto* bytes = static_cast<const char*>(span.at);
            for (std::uint32_t offset = 0; offset < span.bytes; offset += 64)
                __builtin_prefetch(bytes + offset);
        }
    }
};

// What a creature's or an NPC's Resolve looks up by ID, looked up ahead of
// the store's in-order walk of its objects, on other threads
// (LookUpActorsAhead), and an NPC's auto-calculation from what it found.
// Kept with the store's LookupChanges of that time, they are taken while it
// is unchanged, and otherwise the Resolve does all of it again itself.
struct ActorLookups {
    // Spells and packages of the few a record has; an actor with more looks
    // those up itself.
    static constexpr std::uint32_t Most = 4;
    std::uint64_t changes = 0;
    std::uint32_t spellCount = 0; // above Most: not looked up
    std::uint32_t targetCount = 0;
    SpellList::Found spells[Most];
    VRK3Object* targets[Most] = {};
    // An NPC's race, class, faction, head and hair (ResolveRaceClassFaction).
    bool npcLinks = false;
    VRK3Form* race = nullptr;
    VRK3Form* npcClass = nullptr;
    VRK3Form* faction = nullptr;
    VRK3Object* head = nullptr;
    VRK3Object* hair = nullptr;
    // An auto-calculated NPC's calculation from those; null: none made.
    std::unique_ptr<NPCAutoCalcResult> autoCalc;
    // A creature's sound-generating creature, when looked up.
    bool soundGenLookedUp = false;
    VRK3Object* soundGen = nullptr;
    // Of the actor ResolveFetchDistance places after this one among those
    // looked up (none for the last ones): fetched when this one's Resolve
    // takes these look-ups.
    ResolveTouches later;
};

// How many actors ahead of the one resolving the store's walk has fetched:
// enough for memory to answer while the objects between resolve.
constexpr std::size_t ResolveFetchDistance = 4;

class ActorAI {
public:
    // npc: travel markers are made as the NPC loader makes them.
    ActorAI(VRK3Object* owner, bool npc, std::uint16_t hello, std::uint8_t fight, std::uint8_t flee);
    // Frees the destinations (their markers too while unresolved) and the packages.
    ~ActorAI();
    ActorAI(const ActorAI&) = delete;
    ActorAI& operator=(const ActorAI&) = delete;

    AIData& Data() { return data_; }
    LinkList* Packages() { return packages_; }
    SpellList& Spells() { return spells_; }

    // Called at the start of the owner's Load: forgets the last escort and DODT.
    void BeginLoad();
    // Takes the current sub-record when it is AIDT, a package, CNDT, DODT,
    // DNAM or NPCS (true); any other is the owner's (false).
    bool Read(VRK3File* file);
    // After a Load read ahead of the store, on the store's thread: makes the
    // travel markers it left (AIRecordReader::FinishReadAhead).
    void FinishReadAhead(const std::function<void(std::size_t)>& replay);
    // What FinishReadAhead reads first: where the Load's reader is held, and the reader.
    void TouchedAhead(const void* where[2]) const {
        where[0] = &reader_;
        where[1] = reader_.get();
    }
    // NPCS of every spell.
    void SaveSpells(VRK3File* file) const { spells_.Save(file); }
    // AIDT, the travel destinations, then the packages.
    void SaveAI(VRK3File* file) const;
    // The packages, then the destinations by the owner kind's rule.
    void ResolvePackages(DataHandler* handler);
    // With the look-ups made ahead (null: none).
    void ResolveSpells(DataHandler* handler, const ActorLookups* ahead);
    void ResolvePackages(DataHandler* handler, const ActorLookups* ahead);
    // Looks up into `lookups` what ResolveSpells and ResolvePackages would,
    // and keeps a pointer to it (the caller keeps it alive until the owner's
    // Resolve); reads only the lists of this record and the store. The NPC
    // adds its own to what this gives.
    void LookUpAhead(DataHandler* handler, ActorLookups* lookups);
    // Notes into `touches` where ResolveSpells and ResolvePackages read
    // first. Only reads the two lists' first nodes.
    void NoteResolveTouches(ResolveTouches& touches) const;
    // The look-ups kept, while the store's look-ups still give what they
    // gave then; null otherwise or when none were made. Either way they are
    // no longer kept, and what they noted of a later actor is fetched.
    const ActorLookups* TakeLookups(DataHandler* handler);
    void ResolveDestinations(DataHandler* handler);
    // Whether ResolveDestinations has any to resolve (which moves markers
    // between cells, or deletes them).
    bool HasDestinations() const;
    // Copies the spells, the AI data with the destinations, and the packages.
    void CopyFrom(const ActorAI& other);
    // Whether a package aims at the object.
    bool UsesObject(VRK3Object* object) const { return AIPackListUsesObject(packages_, object); }

private:
    VRK3Object* owner_;
    bool npc_;
    AIData data_;
    LinkList* packages_;
    SpellList spells_;
    std::unique_ptr<AIRecordReader> reader_; // the Load under way
    ActorLookups* lookups_ = nullptr;        // made ahead, until the Resolve
};
