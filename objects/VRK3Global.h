#pragma once
// A global variable of the game's scripts (GLOB): an ID, a type letter ('s'
// short, 'l' long, 'f' float) and one value, always held and stored as a
// float whatever the type. The store keeps them in its globals list
// (DataHandler::FindGlobal); the script compiler and the Globals window read
// and write them through this interface.
#include "records/VRK3Form.h"

#include <cstdint>

class VRK3Global : public VRK3Form {
public:
    static constexpr std::uint32_t IDSize = 32; // 31 characters and a zero

    // An empty ID, type 's', value 0.0.
    VRK3Global();

    // NAME (at most 31 characters), FNAM (the type letter), FLTV (a value that
    // is not a number or is infinite reads as 0.0), DELE; the header's flags.
    bool Load(VRK3File* file) override;
    // NAME, FNAM and FLTV, always all three.
    bool Save(VRK3File* file) override;
    const char* GetID() override { return id_; }
    // A later file's definition: its ID, type and value.
    void CopyFrom(VRK3Global* other);

    // Keeps at most 31 characters.
    void SetID(const char* id);
    char GetType() const { return type_; }
    void SetType(char type) { type_ = type; }
    float GetValue() const { return value_; }
    void SetValue(float value) { value_ = value; }
    // The ID field itself, for the Globals window's direct edits.
    char* GetIDField() { return id_; }

private:
    char id_[IDSize] = {};
    char type_ = 's';
    float value_ = 0.0f;
};
