#pragma once
// A moved-reference record: a reference of this cell's file now lives in
// another cell. It is kept in the reference's home cell (the one whose record
// defined it) and written there as MVRF with the destination, followed by the
// reference's sub-records.
#include <cstdint>
#include <string>

class VRK3Reference;

struct VRK3MovedRef {
    enum Flag : uint8_t {
        Home = 0x01,       // the reference is back in its home cell: inactive, not written
        Unresolved = 0x02, // read from a file; the destination is not found yet
        ToInterior = 0x04, // the destination is the interior named in destinationName
        CreateNew = 0x08,  // the user chose a new reference; dropped once resolved
    };

    uint8_t flags = 0;
    VRK3Reference* reference = nullptr; // not owned
    uint32_t number = 0;                // as read (MVRF) or made
    // The destination while Unresolved: an interior's name, or a grid position.
    std::string destinationName;
    int32_t destinationX = 0;
    int32_t destinationY = 0;

    bool Has(uint8_t flag) const { return flags & flag; }
    void Set(uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }
};
