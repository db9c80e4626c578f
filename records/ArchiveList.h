#pragma once
// The open archives in search order: the archive added last comes first. The
// archive that served the last look-up is tried first next time, so runs of
// files from one archive stay cheap; that also decides which of two archives
// holding the same path serves it.
#include "records/Archive.h"

#include <cstddef>
#include <memory>
#include <vector>


class ArchiveList {
public:
    ArchiveList();
    ~ArchiveList();
    ArchiveList(const ArchiveList&) = delete;
    ArchiveList& operator=(const ArchiveList&) = delete;

    // Opens the archive file (found like any data file) and puts it in front.
    // False when the file is missing, unusable or holds no entries.
    bool AddArchive(const char* path);
    // Puts an archive opened elsewhere in front; false (and dropped) when empty.
    bool AddArchive(std::unique_ptr<Archive> archive);
    // Closes the archive opened from `path` (ASCII case ignored).
    bool RemoveArchive(const char* path);

    // `path` is relative to "Data Files\" ("meshes\x.nif").
    std::unique_ptr<ArchiveFileStream> OpenFile(const char* path);
    bool Contains(const char* path);
    // Hides the path in the first archive that holds it, so the loose file is used.
    bool DropEntry(const char* path);

    std::size_t GetArchiveCount() const { return archives_.size(); }
    Archive* GetArchive(std::size_t index) const { return index < archives_.size() ? archives_[index].get() : nullptr; }
    // The archive that satisfied the last look-up; null before the first.
    Archive* GetLastHit() const { return GetArchive(lastHit_); }

private:
    // The search shared by every look-up; sets the last hit.
    Archive* Find(const char* path, std::int32_t* index);

    std::vector<std::unique_ptr<Archive>> archives_; // search order
    std::size_t lastHit_ = static_cast<std::size_t>(-1);
};
