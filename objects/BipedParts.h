#pragma once
// The seven wear entries of an armor piece or a piece of clothing: which
// biped slot each fills and which body parts (male, and female where it
// differs) it shows there, with their INDX, BNAM and CNAM sub-records.
#include "objects/ObjectLinkField.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

class DataHandler;
class VRK3File;
class VRK3Object;

struct BipedPartEntry {
    uint8_t slot = 255; // 0 to 26, 255 for an empty entry
    ObjectLinkField male;
    ObjectLinkField female; // none: the male part serves both
};

class BipedParts {
public:
    static constexpr int EntryCount = 7;
    static constexpr int SlotCount = 27;
    static constexpr uint8_t NoSlot = 255;

    // The slot's name ("Head", "Hair", ... "Tail"); the empty text outside 0 to 26.
    static const char* SlotName(int slot);

    BipedParts() = default;
    BipedParts(const BipedParts&) = delete;
    BipedParts& operator=(const BipedParts&) = delete;

    BipedPartEntry& operator[](int index) { return entries_[static_cast<size_t>(index)]; }
    const BipedPartEntry& operator[](int index) const { return entries_[static_cast<size_t>(index)]; }

    // Loading: each INDX starts the next entry, BNAM and CNAM name its parts.
    // An INDX past the seventh and parts before any INDX are reported and
    // left out. kind is the class in the reports ("VRK3ObjectARMO").
    void BeginLoad();
    bool Read(VRK3File* file, uint32_t tag, const char* kind, const char* owner);
    // INDX, BNAM, CNAM for every entry with a slot, in entry order.
    void Write(VRK3File* file) const;
    void CopyFrom(const BipedParts& other);
    // Part IDs to records (null, without a message, for an ID that names nothing).
    void Resolve(DataHandler* handler);

    // The "Biped Object" boxes and the part boxes beside them; partType is
    // the body-part type the boxes list (1 clothing, 2 armor).
    void FillDialog(win::HWND dialog, int partType) const;
    void ReadDialog(win::HWND dialog);

private:
    std::array<BipedPartEntry, EntryCount> entries_;
    // The entry the last INDX started: -1 before any, EntryCount once full.
    int cursor_ = -1;
    bool reportedFull_ = false;
};
