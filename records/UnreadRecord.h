#pragma once
// A record the editor has no class for (yet): kept exactly as it was read,
// tag, header flags and every sub-record, and written back unchanged, so that
// saving a plug-in never drops data the user loaded.
#include "records/RecordArena.h"
#include "records/VRK3Form.h"

#include <memory>

#include <cstdint>
#include <string>
#include <vector>

class UnreadRecord : public VRK3Form {
public:
    UnreadRecord() = default;
    ~UnreadRecord() override;

    // A new record in the given record memory (a load's), or on the heap
    // without one. Destroy it with UnreadRecordDelete (an UnreadRecordPtr).
    static UnreadRecord* Make(RecordArena::Slab* memory);
    bool IsInRecordMemory() const { return inRecordMemory_; }

    // Copies the current record of the file. False (with a report) when some
    // of its bytes could not be read: what was read is kept. While the file
    // hands out record memory (a load of the store), the bytes are kept there,
    // so the record must not outlive the store's next clearing.
    bool Load(VRK3File* file) override;
    // Writes the record back with the header flags it was read with.
    bool Save(VRK3File* file) override;
    // The text of a leading "NAME" sub-record, else empty.
    const char* GetID() override;

    std::uint32_t GetReadFlags() const { return readFlags_; }
    std::size_t GetSubrecordCount() const { return subrecordCount_; }
    // Bytes of sub-record data and headers, as in the file.
    std::uint32_t GetDataSize() const;

private:
    bool inRecordMemory_ = false;
    std::uint32_t readFlags_ = 0;
    std::uint32_t subrecordCount_ = 0;
    // The whole sub-records read, headers and data, as they stand in the file:
    // in the store's record memory, or in own_.
    const std::uint8_t* bytes_ = nullptr;
    std::uint32_t size_ = 0;
    std::vector<std::uint8_t> own_;
    // The leading NAME's text, in the bytes when it ends with a zero there.
    const char* id_ = "";
    std::string idCopy_;
};

// Ends an UnreadRecord wherever Make put it.
struct UnreadRecordDelete {
    void operator()(UnreadRecord* record) const;
};
using UnreadRecordPtr = std::unique_ptr<UnreadRecord, UnreadRecordDelete>;
