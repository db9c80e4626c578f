#pragma once
// One ".zva" archive: its index (entry records, names, the sorted hash table)
// and the one open stream that every entry stream of the archive reads through.
//
// The index comes from outside: every count, offset and size is checked against
// the file's size when the archive is opened. An archive whose tables do not fit
// the file is reported and left with no entries; an entry whose bytes or name
// lie outside the file is reported and dropped.
#include "records/ArchiveFileStream.h"
#include "records/ArchiveHash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataStream;

class Archive {
public:
    // Opens the archive file at `path` (Windows or host form) and drops the
    // entries that newer loose files below "Data Files\" replace.
    explicit Archive(const char* path);
    // Reads the index from an open stream; nothing on disk is consulted.
    Archive(const char* path, std::unique_ptr<DataStream> stream);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const char* GetPath() const { return path_.c_str(); }
    // Entries read from the index (dropped ones included); 0 for an unusable archive.
    std::int32_t GetCount() const { return count_; }
    bool HasNames() const { return !nameOffsets_.empty(); }

    // Finds the entry filed under `hash`. When `path` is given and the archive
    // stores names, the stored name must match it (ASCII case ignored); a
    // different name is a hash collision, shown in a box, and no hit.
    bool FindEntry(const ArchiveHash& hash, const char* path, std::int32_t* index);
    // A stream over the entry's bytes, or null for a dropped or unknown entry.
    std::unique_ptr<ArchiveFileStream> OpenEntry(std::int32_t index) const;
    bool DropEntry(const ArchiveHash& hash, const char* path);
    // The stored name, or null for a nameless archive or an unknown index.
    const char* GetEntryName(std::int32_t index) const;
    bool IsDropped(std::int32_t index) const;
    std::uint32_t GetEntrySize(std::int32_t index) const;

    // Drops entries that a loose file below "Data Files\" newer than the
    // archive replaces. Run once when the archive is opened from its path.
    void DropStaleEntries();

private:
    struct Entry {
        std::uint64_t offset = 0; // absolute file position; 0 = dropped
        std::uint32_t size = 0;
    };

    void Load();
    bool ReadExactly(void* buffer, std::uint64_t count);
    void ScanLooseFolder(const std::string& folder, std::int64_t archiveTime);
    bool IsValidIndex(std::int32_t index) const { return index >= 0 && index < count_; }

    std::string path_;
    std::shared_ptr<DataStream> stream_;
    std::int32_t count_ = 0;
    std::int32_t lastFound_ = -1;
    std::vector<Entry> entries_;
    std::vector<ArchiveHash> hashes_;
    std::vector<std::uint32_t> nameOffsets_; // empty for a nameless archive
    std::vector<char> names_;
};
