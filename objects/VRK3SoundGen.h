#pragma once
// A sound generator (SNDG): the sound of one kind of creature noise (a
// footstep, a moan, a landing ...) for one creature, or without a creature
// the default for that kind. The creature and the sound are held by ID while
// files are read and resolved after the last file (ResolveReferences), as
// every other reference between records is, so a generator may come before
// its sound or creature in the files. A reference that names nothing keeps
// its ID (reported) and is written back as it was read.
#include "records/VRK3Form.h"

#include <cstdint>
#include <string>

class DataHandler;
class VRK3Object;
class VRK3Sound;

class VRK3SoundGen : public VRK3Form {
public:
    static constexpr std::uint32_t TextSize = 32;
    static constexpr std::uint32_t TypeCount = 8;

    // No ID, creature or sound; type 0.
    VRK3SoundGen();

    // NAME, DATA (the type), CNAM (the creature's ID), SNAM (the sound's ID),
    // DELE; the header's flags.
    bool Load(VRK3File* file) override;
    // NAME, DATA, CNAM and SNAM when set, DELE when deleted. A generator that
    // is not deleted and has no sound is not written ("SoundGen '%s' has no
    // VRK3Sound!", false).
    bool Save(VRK3File* file) override;
    // Deleted generators are written whole too (Save adds DELE).
    bool WriteRecord(VRK3File* file) override { return Save(file); }
    // A later file's definition: ID, creature, sound and type.
    void CopyFrom(const VRK3SoundGen* other);

    // After every file is read: the creature's and the sound's IDs become
    // records. A creature ID that names no object stays as it is (creatures
    // may be kept as read); one that names another kind of object, and a
    // sound ID that names no sound, are reported and kept.
    void ResolveReferences(DataHandler* handler);

    const char* GetSoundGenID() const { return id_; }
    void SetSoundGenID(const char* id);
    std::uint32_t GetType() const { return type_; }
    void SetType(std::uint32_t type) { type_ = type; }
    // The records once resolved (null for none); the IDs to show and save.
    VRK3Object* GetCreature() const { return creature_; }
    const char* GetCreatureID() const;
    VRK3Sound* GetSound() const { return sound_; }
    const char* GetSoundID() const;
    bool HasCreature() const { return *GetCreatureID() != 0; }
    bool HasSound() const { return *GetSoundID() != 0; }
    void SetCreature(VRK3Object* creature);
    void SetSound(VRK3Sound* sound);
    void SetCreatureID(const char* id);
    void SetSoundID(const char* id);

private:
    char id_[TextSize] = {};
    VRK3Object* creature_ = nullptr;
    VRK3Sound* sound_ = nullptr;
    std::string creatureID_; // while no record is held
    std::string soundID_;
    std::uint32_t type_ = 0;
};

class LinkList;

// The ID the Sound Gen window gives a generator whose creature or type it
// changes, and a new one: "%s%04d" with the creature's ID and the type, or
// "DEFAULT%04d" without a creature, cut to 31 characters; when another
// generator of the list has that ID already, "_2", "_3" ... goes after it, so
// that no two generators share an ID (they would become one when loaded again).
std::string MakeSoundGenID(const VRK3SoundGen* generator, LinkList* generators);

// The Sound Gen window's row texts: 0 the ID; 1 the creature's ID and " DELETED"
// or " *"; 2 the type's name; 3 the sound's ID.
std::string GetSoundGenColumnText(VRK3SoundGen* generator, int column);
// The window's sort order for a key (column number + 1, negative for
// descending): a column compared, equal ones by the next column (creature,
// type from the highest, sound); 0 when they are equal in every column from
// the key's on, so a stable sort keeps them in list order.
int CompareSoundGens(VRK3SoundGen* a, VRK3SoundGen* b, int sortKey);

// "Left", "Right", "SwimLeft", "SwimRight", "Moan", "Roar", "Scream", "Land".
extern const char* const SoundGenTypeNames[VRK3SoundGen::TypeCount];
const char* GetSoundGenTypeName(std::uint32_t type);
