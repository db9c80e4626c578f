#pragma once
// A birthsign (BSGN): the sign the player is born under, with a display name,
// the texture of its constellation, a description and the spells (abilities
// and powers) it grants. Record flag 0x8 means that the spell list holds
// spell records (set once ResolveSpells ran); an unresolved birthsign is never
// written.
#include "objects/SpellList.h"
#include "records/VRK3Form.h"

#include <cstdint>

class DataHandler;

class VRK3Birthsign : public VRK3Form {
public:
    static constexpr std::uint32_t IDSize = 32;

    VRK3Birthsign();
    ~VRK3Birthsign() override;

    // NAME, FNAM, TNAM (at most 31 characters each), DESC (any length), NPCS,
    // DELE, and the header's flags (blocked and persistent survive a load).
    bool Load(VRK3File* file) override;
    // DELE first when deleted, NAME, FNAM, TNAM, DESC (each when set, with
    // its zero byte), an NPCS per spell that is not deleted. False without
    // writing when the spells are not resolved.
    bool Save(VRK3File* file) override;
    // A deleted birthsign is written whole by Save.
    bool WriteRecord(VRK3File* file) override { return Save(file); }
    const char* GetID() override { return id_; }

    // At most 31 characters.
    void SetID(const char* id);
    const char* GetName() const;
    void SetName(const char* name);
    const char* GetTexture() const;
    void SetTexture(const char* path);
    // Null when there is none.
    const char* GetDescription() const { return description_; }
    void SetDescription(const char* text);
    SpellList& GetSpells() { return spells_; }

    // A later file's definition: ID, name, texture, spells, description and
    // the resolved state; modified unless the store reads files.
    void CopyFrom(const VRK3Birthsign* other);
    // After every file: the spell IDs become spell records (IDs that name no
    // spell are dropped).
    void ResolveSpells(DataHandler* store);

private:
    char id_[IDSize] = {};
    char* name_ = nullptr;
    char* texture_ = nullptr;
    char* description_ = nullptr;
    SpellList spells_;
};
