/*
 * Searches the open archives for a path, newest first except that the archive of the last hit is
 * asked before the others. lastHit_ is a position in archives_, so adding and removing must adjust
 * it.
 */
#include "records/ArchiveList.h"

#include "records/ArchiveFileStream.h"
#include "records/DataPath.h"

#include <string>
#include <strings.h>

ArchiveList::ArchiveList() = default;
ArchiveList::~ArchiveList() = default;

bool ArchiveList::AddArchive(const char* path) {
    if (!path)
        return false;
    // Finding the archive file searches the archives opened so far; that miss
    // must not move the last hit, so that the archive added last serves first.
    const std::size_t lastHit = lastHit_;
    std::string full;
    const int kind = ResolveDataPath(path, &full);
    // Restored before the call below, which shifts it along with the archives.
    lastHit_ = lastHit;
    if (kind != kDataPathLoose)
        return false;
    return AddArchive(std::make_unique<Archive>(full.c_str()));
}

bool ArchiveList::AddArchive(std::unique_ptr<Archive> archive) {
    // An unusable archive has a count of 0 and is not kept.
    if (!archive || archive->GetCount() <= 0)
        return false;
    archives_.insert(archives_.begin(), std::move(archive));
    // The size already includes the new archive: with two archives and last hit 1, it is now 3,
    // and 1 < 2 moves the hit to 2. The value -1, for no hit, fails the test and stays.
    if (lastHit_ < archives_.size() - 1)
        ++lastHit_; // the last hit keeps pointing at the same archive
    return true;
}

bool ArchiveList::RemoveArchive(const char* path) {
    if (!path)
        return false;
    for (std::size_t i = 0; i < archives_.size(); ++i) {
        if (::strcasecmp(archives_[i]->GetPath(), path) != 0)
            continue;
        archives_.erase(archives_.begin() + static_cast<std::ptrdiff_t>(i));
        // Removing position 1 turns a last hit of 2 into 1, clears a last hit of 1 and leaves 0
        // alone.
        if (lastHit_ == i)
            lastHit_ = static_cast<std::size_t>(-1);
        else if (lastHit_ != static_cast<std::size_t>(-1) && lastHit_ > i)
            --lastHit_;
        return true;
    }
    return false;
}

Archive* ArchiveList::Find(const char* path, std::int32_t* index) {
    if (archives_.empty() || !path)
        return nullptr;
    const ArchiveHash hash = ComputeArchiveHash(path);
    const std::size_t count = archives_.size();
    const std::size_t start = lastHit_ < count ? lastHit_ : 0;
    for (std::size_t k = 0; k < count; ++k) {
        // Wraps around so that each archive is asked once: three archives from start 2 go 2, 0, 1.
        const std::size_t i = (start + k) % count;
        if (archives_[i]->FindEntry(hash, path, index)) {
            lastHit_ = i;
            return archives_[i].get();
        }
    }
    // After a miss the next search starts at the newest archive again.
    lastHit_ = 0;
    return nullptr;
}

std::unique_ptr<ArchiveFileStream> ArchiveList::OpenFile(const char* path) {
    std::int32_t index = -1;
    Archive* archive = Find(path, &index);
    return archive ? archive->OpenEntry(index) : nullptr;
}

bool ArchiveList::Contains(const char* path) {
    std::int32_t index = -1;
    return Find(path, &index) != nullptr;
}

bool ArchiveList::DropEntry(const char* path) {
    std::int32_t index = -1;
    Archive* archive = Find(path, &index);
    // Drops the entry only in the archive that Find chose; a copy in another archive can be found
    // from then on.
    return archive && archive->DropEntry(ComputeArchiveHash(path), path);
}
