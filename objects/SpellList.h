#pragma once
// The spells of a race, a birthsign, a creature or an NPC. While files are
// read the list holds the spell IDs of the owner's NPCS sub-records (owned
// 32-byte buffers); after the last file SpellList::Resolve turns them into
// the spell records (not owned), dropping IDs that name no spell and repeats.
#include "records/LinkList.h"

#include <cstdint>

class DataHandler;
class VRK3File;
class VRK3Form;
class VRK3Object;
class VRK3ObjectSPEL;

class SpellList {
public:
    static constexpr std::uint32_t IDSize = 32; // an NPCS sub-record

    SpellList() = default;
    ~SpellList();
    SpellList(const SpellList&) = delete;
    SpellList& operator=(const SpellList&) = delete;

    bool IsResolved() const { return resolved_; }
    // The items: IDs (char[32] each) while unresolved, spell records after.
    LinkList& GetItems() { return items_; }
    const LinkList& GetItems() const { return items_; }
    std::uint32_t Count() const { return items_.Count(); }

    // Removes every item (freeing the IDs while unresolved); keeps the state.
    void Clear();
    // An owner's loader: one NPCS into a new ID buffer (its first 32 bytes,
    // zero-filled), appended without any check; the list becomes unresolved.
    void ReadNPCS(VRK3File* file);
    // Adds by ID: to a resolved list the spell of that ID (false when there
    // is none or it is no spell), to an unresolved one the ID (false when the
    // list already holds it, in any case). False for an empty ID.
    bool AddSpell(const char* id);
    // Adds a spell record (false for another kind or one already listed);
    // the list becomes resolved.
    bool AddObject(VRK3Form* spell);
    // Removes the first item that is that record.
    void RemoveSpell(VRK3Form* spell);
    // True when the list is resolved and holds the record.
    bool Contains(const VRK3Form* spell) const;
    // The listed ordinary spell (type 0) of the lowest cost, the first on a
    // tie; null when the list is unresolved or holds none.
    VRK3ObjectSPEL* GetCheapestSpell() const;

    // One NPCS of 32 bytes per listed spell that is not deleted. The list must
    // be resolved.
    void Save(VRK3File* file) const;
    // The IDs become the spell records they name. With an owner whose use
    // count is above 0, each spell's use count rises that many times, and an
    // ID that names nothing is reported ("Unable to find spell '%s'."). On a
    // thread with an OwnerUsesHere both are held there instead, for the
    // owner's uses to be read where the store's walk reaches it.
    void Resolve(DataHandler* store, VRK3Form* owner);
    // What Resolve finds for one ID: the record of that ID, and whether it
    // is a spell (the only kind the list takes).
    struct Found {
        VRK3Object* record = nullptr;
        bool spell = false;
    };
    // The look-ups Resolve makes, made beforehand: found[i] for the i-th ID,
    // for at most `most` IDs; the count of IDs when it is no more than that,
    // else none is looked up and `most` + 1 is given. Only reads the list and
    // the store. 0 for a resolved list.
    std::uint32_t LookUp(DataHandler* store, Found* found, std::uint32_t most) const;
    // Resolve with found[i] (from LookUp, which nothing may have changed
    // since) in place of looking the i-th ID up.
    void Resolve(DataHandler* store, VRK3Form* owner, const Found* found);
    // This list becomes a copy of the other (its state, its IDs or records).
    void Copy(const SpellList& other);

private:
    // The text of an ID buffer, with its zero.
    static void CopyID(const char* buffer, char* id);
    static Found Find(DataHandler* store, const char* id);

    bool resolved_ = false;
    LinkList items_;
};
