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
class VRK3Object;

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
    void ResolveDestinations(DataHandler* handler);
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
};
