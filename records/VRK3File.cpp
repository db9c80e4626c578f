/*
 * Reads and writes a file of records, each a header followed by sub-records with headers of their
 * own. Reading goes through one cursor: the record and sub-record headers are cached, loaded when
 * first asked for, and all zeros means not loaded yet. A save runs from CreateVRK through
 * BeginForm, WriteChunk and CloseForm to Close; records gather in memory, go to a temporary file
 * in large pieces, and Close renames that file over the old one. Reading elsewhere in the stream
 * or patching a place first hands over the records in memory, so the file keeps their order. A
 * failed write is remembered until the next CreateVRK and keeps Close from replacing the old file.
 */
#include "records/VRK3File.h"

#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "records/DataFileAccess.h"
#include "records/ObjectTypes.h"
#include "records/PtrList.h"
#include "records/Warnings.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <strings.h>
#include <thread>
#include <unistd.h>

using namespace win;
using namespace DataFileLayout;

static_assert(std::endian::native == std::endian::little, "the file framing is stored as the host's numbers");
// Both headers are copied to and from the file as whole structs, so padding or an added field
// would shift every byte after them.
static_assert(sizeof(VRK3File::FormHeader) == RecordHeaderSize);
static_assert(sizeof(VRK3File::ChunkHeader) == SubrecordHeaderSize);

namespace {

constexpr uint32_t TagVRK3 = MakeTag("VRK3");
constexpr uint32_t TagHEDR = MakeTag("HEDR");
constexpr uint32_t TagMAST = MakeTag("MAST");
constexpr uint32_t TagDATA = MakeTag("DATA");
constexpr const char* IniFile = ".\\Quenlith.ini";

// Copied once, straight to the end of a record in memory (growing it does not
// first clear bytes that are written over at once).
void AppendBytes(std::vector<std::uint8_t>& record, const void* data, std::size_t size) {
    // HandOverRecords passes the data pointer of an empty vector here, which may be null; nothing
    // is computed from it then.
    if (size == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    record.insert(record.end(), bytes, bytes + size);
}

// In milliseconds and shared by all files. OpenPath and CreateVRK try again about every 10 ms
// until it has passed, so 20000 allows at most some 2000 tries; 0 allows one.
uint32_t retryTime = 20000;
// The temporary file of a save is written through a large buffer, its full
// pieces sent on to the disk while the rest is written.
constexpr std::size_t SaveBufferSize = 1u << 20;
// The records in memory go to the stream once they fill its buffer: it then
// takes them whole instead of copying them into it.
constexpr std::size_t HandOverSize = SaveBufferSize;

using Clock = std::chrono::steady_clock;

uint32_t ElapsedMs(Clock::time_point start) {
    // A steady clock does not jump when the system time is set, so a wait can neither end early
    // nor hang because of it.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Size of a file below "Data Files\", 0 when it is not there.
uint64_t DataFileSize(const std::string& name) {
    const platform::FileInfo info = platform::GetFileInfo("Data Files\\" + name);
    // HaveMastersChanged relies on this 0: a master stored with size 0 and still absent counts as
    // unchanged.
    return info.exists ? info.size : 0;
}

const char* SystemText(int error) {
    // An error number of 0 would give a text that speaks of success, so a general input/output
    // error stands in for it.
    return std::strerror(error ? error : EIO);
}

void ToSystemTime(int64_t nanoseconds, SYSTEMTIME* out) {
    if (!out) return;
    *out = SYSTEMTIME{};
    // The whole seconds go to the calendar conversion and the rest becomes milliseconds:
    // 1,500,000,000 ns is second 1 and 500 ms.
    const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
    std::tm local{};
    // On failure the caller gets the zeroed time set above, not the values it passed in.
    if (!localtime_r(&seconds, &local)) return;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    out->wYear = static_cast<WORD>(local.tm_year + 1900);
    out->wMonth = static_cast<WORD>(local.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    out->wDay = static_cast<WORD>(local.tm_mday);
    out->wHour = static_cast<WORD>(local.tm_hour);
    out->wMinute = static_cast<WORD>(local.tm_min);
    out->wSecond = static_cast<WORD>(local.tm_sec);
    out->wMilliseconds = static_cast<WORD>((nanoseconds / 1000000) % 1000);
}

// A rename that replaces the target in one step, then the directory made durable.
bool ReplaceFile(const std::string& temporary, const std::string& target) {
    if (!MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    std::string folder = platform::HostPath(target);
    const size_t slash = folder.rfind('/');
    // The folder to make durable: "a/b" gives "a", "/b" gives "/", and a bare name gives the
    // current directory.
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    // The new file is already in place here, so a folder that cannot be opened or synced does not
    // turn the result into a failure.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// Close puts the finished temporary file in place through this pointer. It is shared by all files,
// so SetFileReplacer changes it for every save.
VRK3File::FileReplacer fileReplacer = &ReplaceFile;

// The stream of a cursor over file bytes in memory: positions are file
// offsets; only the bytes in memory can be read.
class MemoryWindowStream : public DataStream {
public:
    // The bytes are not copied and must outlive the stream.
    MemoryWindowStream(const std::uint8_t* bytes, std::uint64_t start, std::uint64_t size,
                       std::int64_t fileSize)
        : bytes_(bytes), start_(start), size_(size), fileSize_(fileSize) {}
    bool IsOpen() const override { return true; }
    size_t Read(void* buffer, size_t count) override {
        // A position outside the window reads nothing, even where the real file has bytes. With a
        // window of 200 bytes from 1000, reading 50 at 1180 gives 20.
        if (position_ < start_ || position_ >= start_ + size_) return 0;
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, start_ + size_ - position_));
        std::memcpy(buffer, bytes_ + (position_ - start_), n);
        position_ += n;
        return n;
    }
    bool Seek(int64_t offset, int origin) override {
        const int64_t base = origin == SEEK_CUR   ? static_cast<int64_t>(position_)
                             : origin == SEEK_END ? fileSize_
                                                  : 0;
        // Only a negative position is refused. One past the end is accepted, and the next read
        // there returns 0.
        if (base + offset < 0) return false;
        position_ = static_cast<std::uint64_t>(base + offset);
        return true;
    }
    int64_t Tell() const override { return static_cast<int64_t>(position_); }
    // The size is that of the whole file, not of the window, so an offset has the same meaning as
    // in the file on disk.
    int64_t Size() const override { return fileSize_; }

private:
    const std::uint8_t* bytes_;
    std::uint64_t start_;
    std::uint64_t size_;
    std::int64_t fileSize_;
    std::uint64_t position_ = 0;
};

} // namespace

std::array<char, 5> TagText(uint32_t tag) {
    // The lowest byte is the first character, and the fifth element ends the text so that it can
    // be printed with %s.
    return {static_cast<char>(tag & 0xFF), static_cast<char>((tag >> 8) & 0xFF),
            static_cast<char>((tag >> 16) & 0xFF), static_cast<char>((tag >> 24) & 0xFF), 0};
}

void VRK3File::SetRetryTime(uint32_t milliseconds) {
    retryTime = milliseconds;
}
uint32_t VRK3File::GetRetryTime() {
    return retryTime;
}
void VRK3File::SetFileReplacer(FileReplacer replacer) {
    // Null puts the default rename back, so the pointer can be called without a test.
    fileReplacer = replacer ? replacer : &ReplaceFile;
}

VRK3File::VRK3File(const char* directory, const char* name, int mode) {
    const std::string folder = directory ? directory : "";
    const std::string file = name ? name : "";
    // The file is opened just long enough to read its header, then closed; the object keeps the
    // names, flags and masters for a later Open. A file that cannot be opened gives no warning
    // here, but status_ may tell why.
    if (OpenPath(folder.c_str(), file.c_str(), mode, false)) {
        // An empty file is accepted without a warning, as it has no header to judge.
        if (stream_->Size() > 0 && ReadHeader() != StatusOk)
            ReportWarning("File '%s' is not a valid VRK file.", name_.c_str());
        if (!Close()) ReportWarning("Could not close file '%s'.", name_.c_str());
    }
}

// Makes a second cursor over a piece of the file already in memory, with its own position but the
// header and masters of the first. The caller keeps the bytes alive; a read beyond them fails
// instead of going to the disk.
VRK3File::VRK3File(const VRK3File& file, const std::uint8_t* bytes, std::uint64_t start, std::uint64_t size)
    : stream_(std::make_unique<MemoryWindowStream>(bytes, start, size, file.fileSize_)), name_(file.name_),
      directory_(file.directory_), fileSize_(file.fileSize_), findData_(file.findData_),
      header_(file.header_), fileFlags_(file.fileFlags_), loadIndex_(file.loadIndex_),
      masterNames_(file.masterNames_), masterSizes_(file.masterSizes_), masterFiles_(file.masterFiles_),
      window_(bytes), readAhead_(true), windowStart_(start), windowSize_(size) {}

VRK3File::~VRK3File() {
    // Closing also completes a save: an object destroyed between CreateVRK and Close still
    // replaces its target, and the result is lost. Call Close directly where the outcome matters.
    Close();
}

// ---------------------------------------------------------------------------
// Opening and closing

std::string VRK3File::TemporaryPath() const {
    // The name is cut at its first dot, not its last: "one.two.three" gives "one.vrk". Files in
    // one folder whose names agree up to that dot share a temporary file.
    const size_t dot = name_.find('.');
    return directory_ + (dot == std::string::npos ? name_ : name_.substr(0, dot)) + ".vrk";
}

bool VRK3File::OpenPath(const char* directory, const char* name, int mode, bool forWrite) {
    // Mode 1 is the value that asks OpenDataStream for a writable stream below.
    if (forWrite) mode = 1;
    directory_ = directory ? directory : "";
    name_ = name ? name : "";
    const std::string path = GetPath();
    const Clock::time_point start = Clock::now();
    // With a stream already open the loop is skipped: the open stream is kept and only the size
    // and the cursor are set anew.
    while (!stream_) {
        const platform::FileInfo info = platform::GetFileInfo(path);
        if (info.exists) {
            // Only size and last-write time: the access time changes on every read.
            if (findData_.seen &&
                (info.size != findData_.size || info.lastWriteTime != findData_.lastWriteTime))
                fileFlags_ |= FlagChangedOnDisk;
            // Kept after Close, so that the next open of this object can tell whether the file
            // changed in between.
            findData_ = {true, info.size, info.lastWriteTime, info.creationTime};
            std::unique_ptr<DataStream> stream = OpenDataStream(path.c_str(), mode == 1);
            if (!stream || !stream->IsOpen()) {
                const int error = stream ? stream->Error() : ENOENT;
                if (error == ENOENT || error == ENOTDIR)
                    status_ = StatusNotFound;
                else if (error == EACCES || error == EPERM || error == EBUSY || error == ETXTBSY ||
                         error == EROFS)
                    status_ = StatusInUse;
                return false;
            }
            stream_ = std::move(stream);
            break;
        }
        // With neither the file nor its temporary file there, nothing can appear by waiting, so
        // the search ends at once.
        if (!platform::GetFileInfo(TemporaryPath()).exists) {
            status_ = StatusNotFound;
            return false;
        }
        // Another save is between writing its temporary file and renaming it.
        status_ = StatusSaveUnfinished;
        if (ElapsedMs(start) >= retryTime) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int64_t size = stream_->Size();
    // Record offsets have 32 bits, so a longer file is treated as ending at the largest of them.
    fileSize_ = static_cast<uint32_t>(std::clamp<int64_t>(size, 0, UINT32_MAX));
    status_ = StatusOk;
    // Mode 0 loads the first record's header at once; in other modes it waits until something asks
    // for the tag.
    Rewind(mode == 0);
    return true;
}

bool VRK3File::Open(int mode, bool forWrite) {
    // OpenPath assigns to directory_ and name_, so it is given copies rather than pointers into
    // the strings it overwrites.
    const std::string folder = directory_;
    const std::string file = name_;
    return OpenPath(folder.c_str(), file.c_str(), mode, forWrite);
}

bool VRK3File::Close() {
    // The window describes the file as it was while open and must not answer reads after a reopen.
    SetReadWindow(nullptr, 0, 0);
    bool written = true;
    // A record left open goes to the file as it stood.
    recordOpen_ = false;
    // This has to come before the sync below, or the last records would miss the check that
    // decides on the rename.
    if (stream_ && !record_.empty()) HandOverRecords();
    record_ = {};
    if (stream_) {
        // Both are needed: the sync shows that the buffered bytes reached the disk, and
        // writeFailed_ remembers an earlier failure that later good writes have covered in
        // status_.
        if (replacedStream_)
            written = stream_->Sync() && !writeFailed_;
        else
            stream_->Flush();
        stream_.reset();
    }
    formHeader_ = {};
    chunkHeader_ = {};
    // Without a replaced stream this was no save, and there is nothing to put in place.
    if (!replacedStream_) return true;
    // The old file's stream is let go before the rename takes its name away.
    replacedStream_.reset();
    // The old file stays untouched unless the whole new file is safely on disk.
    if (!written) {
        // A write that failed in the system only now (the writes are buffered) is reported as any other.
        if (!writeFailed_) ReportWarning("Write Error in VRK file");
        status_ = StatusWriteFailed;
        ReportWarning("Unable to complete operation due to failure writing temp file.\r\nTemp file remains.");
        SeparateBackup();
        return false;
    }
    if (!fileReplacer(TemporaryPath(), GetPath())) {
        status_ = StatusInUse;
        ReportWarning(
            "Unable to complete operation due to failure renaming temp file.\r\nTemp file remains.");
        SeparateBackup();
        return false;
    }
    // After the rename the old bytes belong to the backup alone, so no separate copy is needed.
    backupShared_ = false;
    return true;
}

bool VRK3File::CloseAndDelete() {
    // If a save is running, this first puts the new file in place, and it is then that file which
    // is deleted.
    Close();
    return DeleteFileA(GetPath().c_str()) != 0;
}

bool VRK3File::Create(int mode) {
    const std::string folder = directory_;
    const std::string file = name_;
    return CreateVRK(folder.c_str(), file.c_str(), mode);
}

// The backup is the old file itself under a second name: the save then puts
// the new file in place under the first, so nothing is copied. Where the file
// system has no second names, it is a copy.
bool VRK3File::MakeBackup() {
    const std::string backup = directory_ + "pukcab.bak";
    // The link shares the bytes with the live file, so a save that ends without replacing it has
    // to call SeparateBackup.
    backupShared_ = platform::GetFileInfo(GetPath()).exists && platform::LinkReplacing(GetPath(), backup);
    return backupShared_ || CopyFileA(GetPath().c_str(), backup.c_str(), FALSE) != 0;
}

// A save that does not replace the file leaves it sharing its bytes with the
// backup; the backup becomes a copy of its own, so that later changes made in
// place in the file (its header) leave the backup as it was.
void VRK3File::SeparateBackup() {
    if (!backupShared_) return;
    backupShared_ = false;
    CopyFileA(GetPath().c_str(), (directory_ + "pukcab.bak").c_str(), FALSE);
}

// ---------------------------------------------------------------------------
// Header and masters

uint32_t VRK3File::ReadHeader() {
    // Names and sizes are read anew, while masterFiles_ keeps its old entries until ResolveMasters
    // builds it again.
    masterNames_.clear();
    masterSizes_.clear();
    if (stream_) {
        // The cursor's former place is lost: afterwards it stands on the first record. A file that
        // was closed is opened in mode 0 and stays open.
        Rewind(true);
    } else if (!OpenPath(directory_.c_str(), name_.c_str(), 0, false)) {
        // Any failure to open returns this value; status_ may hold the closer reason, such as a
        // file in use.
        return StatusNotFound;
    }
    const int64_t size = stream_->Size();
    fileSize_ = static_cast<uint32_t>(std::clamp<int64_t>(size, 0, UINT32_MAX));
    if (GetFormTag() != TagVRK3) return StatusNotDataFile;
    // Tag and size both 0 mean there is no sub-record, so a first record with the right tag and no
    // contents is still accepted.
    if (GetChunkTag() || GetChunkSize()) {
        do {
            const uint32_t tag = GetChunkTag();
            if (tag == TagHEDR) {
                header_.fill(0);
                const uint32_t chunkSize = GetChunkSize();
                // GetChunkData is called without a limit below, so this check is what keeps the
                // data within header_. The fill before it leaves 0 in bytes a shorter header does
                // not supply.
                if (chunkSize != HeaderDataSize && chunkSize != OldHeaderDataSize) return StatusNotDataFile;
                if (!GetChunkData(header_.data(), 0)) return StatusNotDataFile;
            } else if (tag == TagMAST) {
                std::string master;
                GetChunkText(master);
                // A name that cannot be read is still added, as an empty text, so the masters
                // after it keep their numbers.
                masterNames_.push_back(std::move(master));
            } else if (tag == TagDATA) {
                uint8_t bytes[8] = {};
                // Fewer than 8 bytes fill the low end of the number, the rest staying 0: the four
                // bytes 16, 0, 0, 0 give 16. A sub-record that does not fit gives size 0.
                const uint32_t count = std::min<uint32_t>(GetChunkSize(), 8);
                if (CheckChunkFits())
                    ReadAt(uint64_t(formOffset_) + RecordHeaderSize + chunkOffset_ + SubrecordHeaderSize,
                           bytes, count);
                uint64_t masterSize = 0;
                std::memcpy(&masterSize, bytes, 8);
                // Sizes are matched to names by position alone, the first size belonging to the
                // first name.
                masterSizes_.push_back(masterSize);
            }
        } while (NextChunk());
    }
    const uint32_t flags = GetHeaderFlags();
    // Three parts of the flags come from the header: the master bit, bit 4 and the top byte. The
    // others, such as selected, active and changed on disk, describe this session and are kept.
    fileFlags_ = (fileFlags_ & ~(FlagMaster | FlagHeaderBit4 | 0xFF000000u)) |
                 (flags & (FlagMaster | FlagHeaderBit4)) | (flags & 0xFF000000u);
    return StatusOk;
}

float VRK3File::GetVersion() const {
    float version;
    // Copied bytewise because a field inside a byte array need not be aligned for its type.
    std::memcpy(&version, header_.data() + HeaderVersionOffset, 4);
    return version;
}

uint32_t VRK3File::GetHeaderFlags() const {
    uint32_t flags;
    std::memcpy(&flags, header_.data() + HeaderFlagsOffset, 4);
    return flags;
}

void VRK3File::SetHeaderFlags(uint32_t flags) {
    std::memcpy(header_.data() + HeaderFlagsOffset, &flags, 4);
}

std::string VRK3File::GetAuthor() const {
    const char* text = reinterpret_cast<const char*>(header_.data() + HeaderAuthorOffset);
    // A text may fill its field with no zero at the end, so the search for one stops at the
    // field's size.
    return std::string(text, strnlen(text, HeaderAuthorSize));
}

std::string VRK3File::GetSummary() const {
    const char* text = reinterpret_cast<const char*>(header_.data() + HeaderSummaryOffset);
    return std::string(text, strnlen(text, HeaderSummarySize));
}

void VRK3File::SetAuthor(const char* text) {
    uint8_t* field = header_.data() + HeaderAuthorOffset;
    std::memset(field, 0, HeaderAuthorSize);
    // At most one byte less than the field is copied, and the clearing before leaves the closing
    // zero. A longer text is cut.
    if (text) std::memcpy(field, text, strnlen(text, HeaderAuthorSize - 1));
}

void VRK3File::SetSummary(const char* text) {
    uint8_t* field = header_.data() + HeaderSummaryOffset;
    std::memset(field, 0, HeaderSummarySize);
    if (text) std::memcpy(field, text, strnlen(text, HeaderSummarySize - 1));
}

uint32_t VRK3File::GetRecordCount() const {
    uint32_t count;
    std::memcpy(&count, header_.data() + HeaderRecordCountOffset, 4);
    return count;
}

void VRK3File::SetRecordCount(uint32_t count) {
    std::memcpy(header_.data() + HeaderRecordCountOffset, &count, 4);
}

uint32_t VRK3File::WriteHeader() {
    // The flags in the header are replaced from fileFlags_, so a value given to SetHeaderFlags
    // before this call does not last.
    SetHeaderFlags(fileFlags_ & FileFlagsInHeader);
    if (!stream_) {
        status_ = StatusWriteFailed;
        writeFailed_ = true;
        return status_;
    }
    writeHeader_ = {TagVRK3, 0, 0, 0};
    // The header belongs at offset 0 whatever the file holds, so BeginForm, which appends, is not
    // used.
    StartRecord(0);
    // The record count goes out as it stands now, before CloseForm adds to it; WriteRecordCount
    // puts the final count in once the records are written.
    WriteChunk(TagHEDR, header_.data(), HeaderDataSize);
    for (const std::string& master : masterNames_) {
        // The closing zero is stored too: a name of 9 characters takes 10 bytes.
        WriteChunk(TagMAST, master.c_str(), static_cast<uint32_t>(master.size() + 1));
        // The size is taken from the disk at this moment, not from masterSizes_; a missing master
        // is stored as 0.
        const uint64_t size = DataFileSize(master);
        WriteChunk(TagDATA, &size, 8);
    }
    CloseForm();
    return status_;
}

uint32_t VRK3File::WriteRecordCount() {
    // With a record still open, the count would be appended to that record instead of going to its
    // place. The seek then sends the records in memory ahead of it.
    recordOpen_ = false;
    if (!SeekTo(RecordCountFileOffset)) {
        status_ = StatusWriteFailed;
        writeFailed_ = true;
        return status_;
    }
    const uint32_t count = GetRecordCount();
    return Write(&count, 4);
}

void VRK3File::ClearMasters() {
    masterNames_.clear();
    masterSizes_.clear();
    masterFiles_.clear();
}

void VRK3File::AddMaster(const char* name) {
    const std::string master = name ? name : "";
    masterNames_.push_back(master);
    // Names and sizes must stay equally long, as HaveMastersChanged pairs them. The new master has
    // no entry in masterFiles_ until ResolveMasters runs.
    masterSizes_.push_back(DataFileSize(master));
}

const char* VRK3File::GetMasterName(int index) const {
    // Masters are numbered from 1, so number 2 is element 1; 0 stands for the file itself and
    // gives null here.
    if (index < 1 || index > GetMasterCount()) return nullptr;
    return masterNames_[static_cast<size_t>(index - 1)].c_str();
}

VRK3File* VRK3File::GetMasterFile(int index) {
    if (index == 0) return this;
    // The limit is the resolved list: before ResolveMasters the masters give null, and so does one
    // that was not found.
    if (index < 1 || static_cast<size_t>(index) > masterFiles_.size()) return nullptr;
    return masterFiles_[static_cast<size_t>(index - 1)];
}

int VRK3File::GetMasterIndex(const VRK3File* file) const {
    if (!file) return 0;
    for (size_t i = 0; i < masterFiles_.size(); ++i)
        if (masterFiles_[i] == file) return static_cast<int>(i + 1);
    // 0 covers both a null file and one that is not among the masters.
    return 0;
}

bool VRK3File::ResolveMasters(const std::vector<VRK3File*>& files, bool report) {
    masterFiles_.clear();
    bool all = true;
    for (const std::string& master : masterNames_) {
        VRK3File* found = nullptr;
        for (VRK3File* file : files)
            if (file && strcasecmp(file->GetName(), master.c_str()) == 0) {
                found = file;
                break;
            }
        // A missing master takes a null entry so the numbers do not shift: of A, B and C with B
        // missing, C is still 3.
        masterFiles_.push_back(found);
        if (!found) {
            all = false;
            if (report) ReportWarning("Missing Masterfile: %s", master.c_str());
        }
    }
    return all;
}

bool VRK3File::ResolveMasters(const PtrList& files, bool report) {
    std::vector<VRK3File*> list;
    for (PtrListNode* node = files.Head(); node; node = files.Next(node))
        list.push_back(static_cast<VRK3File*>(node->item));
    return ResolveMasters(list, report);
}

bool VRK3File::HaveMastersChanged() const {
    if (masterNames_.size() != masterSizes_.size()) return false;
    for (size_t i = 0; i < masterNames_.size(); ++i) {
        const platform::FileInfo info = platform::GetFileInfo("Data Files\\" + masterNames_[i]);
        // Only sizes are compared, so a change that keeps the length goes unseen. Stored 500 and
        // now 520 is a change; a missing master is one unless 0 was stored.
        if (info.exists ? info.size != masterSizes_[i] : masterSizes_[i] != 0) return true;
    }
    return false;
}

void VRK3File::SetMaster(bool on) {
    fileFlags_ = on ? fileFlags_ | FlagMaster : fileFlags_ & ~FlagMaster;
}

void VRK3File::SetSelected(bool on) {
    // A file that is no longer selected cannot stay active, so both bits go. Selecting it does not
    // make it active.
    fileFlags_ = on ? fileFlags_ | FlagSelected : fileFlags_ & ~(FlagSelected | FlagActive);
}

void VRK3File::SetActive(bool on) {
    fileFlags_ = on ? fileFlags_ | FlagActive : fileFlags_ & ~FlagActive;
}

void VRK3File::SetHeaderTopFlags(uint8_t flags) {
    // The flags take the top byte and leave the lower 24 bits alone: 0x12 becomes 0x12000000.
    fileFlags_ = (fileFlags_ & 0x00FFFFFFu) | (static_cast<uint32_t>(flags) << 24);
}

void VRK3File::GetCreationTime(SYSTEMTIME* time) const {
    // The time is the one noted when the file was last opened; the disk is not asked again.
    ToSystemTime(findData_.creationTime, time);
}

void VRK3File::GetModifiedTime(SYSTEMTIME* time) const {
    ToSystemTime(findData_.lastWriteTime, time);
}

// ---------------------------------------------------------------------------
// Record cursor

bool VRK3File::SeekTo(uint64_t offset) {
    // What is read or written at a place comes after the records in memory.
    if (!record_.empty()) [[unlikely]]
        HandOverRecords();
    // The stream takes a signed offset, so a larger one is refused rather than passed on as a
    // negative number.
    return stream_ && offset <= INT64_MAX && stream_->Seek(static_cast<int64_t>(offset), SEEK_SET);
}

bool VRK3File::ReadAt(uint64_t offset, void* buffer, size_t count) {
    // The remaining room is found by subtraction, so a huge offset or count cannot wrap past the
    // test. With 200 bytes from 1000, reading 20 at 1180 is served here and 21 goes to the stream.
    if (window_ && offset >= windowStart_ && offset - windowStart_ <= windowSize_ &&
        count <= windowSize_ - (offset - windowStart_)) {
        const std::uint8_t* from = window_ + (offset - windowStart_);
        // Record and sub-record headers, copied without a call.
        if (count == RecordHeaderSize)
            std::memcpy(buffer, from, RecordHeaderSize);
        else if (count == SubrecordHeaderSize)
            std::memcpy(buffer, from, SubrecordHeaderSize);
        else
            std::memcpy(buffer, from, count);
        // The stream's position has not moved, so the code that follows must give an absolute
        // offset and not count on where the last read ended.
        return true;
    }
    // A short read counts as a failure, though the buffer may already hold part of the data.
    return SeekTo(offset) && stream_->Read(buffer, count) == count;
}

void VRK3File::SetReadWindow(const std::uint8_t* bytes, std::uint64_t start, std::uint64_t size) {
    // The bytes stay the caller's and must match the file from `start` on, since ReadAt prefers
    // them to the stream.
    window_ = bytes;
    windowStart_ = bytes ? start : 0;
    windowSize_ = bytes ? size : 0;
}

std::size_t VRK3File::ReadBytesAt(std::uint64_t offset, void* buffer, std::size_t count) {
    // Goes past the window to the stream and returns the count it got, so a read that meets the
    // end gives what is left.
    return SeekTo(offset) ? stream_->Read(buffer, count) : 0;
}

// Clears the cursor and gives false for an offset past the end; else puts it
// on the record there, its header not read yet.
bool VRK3File::ResetCursorTo(std::uint32_t offset) {
    const bool inFile = stream_ && offset < fileSize_;
    // An offset past the end leaves formOffset_ on the old record; atEnd_ then keeps GetFormTag
    // from reading that record again.
    if (inFile) formOffset_ = offset;
    chunkOffset_ = chunkBytesRead_ = 0;
    formHeader_ = {};
    chunkHeader_ = {};
    atEnd_ = !inFile;
    return inFile;
}

bool VRK3File::MoveToRecord(std::uint32_t offset) {
    return ResetCursorTo(offset) && GetFormTag() != 0;
}

void VRK3File::Rewind(bool readFirst) {
    SeekTo(0);
    formOffset_ = chunkOffset_ = chunkBytesRead_ = 0;
    formHeader_ = {};
    chunkHeader_ = {};
    atEnd_ = false;
    if (readFirst) GetFormTag();
}

uint64_t VRK3File::FormDataEnd() const {
    // A record cut off by the end of the file ends there: from 1000 with 500 bytes of data in a
    // file of 1200, the end is 1200. The sum has 64 bits so that it cannot wrap.
    return std::min<uint64_t>(uint64_t(formOffset_) + RecordHeaderSize + formHeader_.size, fileSize_);
}

bool VRK3File::ReadChunkHeader() {
    // Cleared before the tests, so a failure leaves tag and size at 0, which callers take as no
    // more sub-records.
    chunkHeader_ = {};
    chunkBytesRead_ = 0;
    // A sub-record header must lie inside its record.
    if (uint64_t(chunkOffset_) + SubrecordHeaderSize > formHeader_.size) return false;
    if (!ReadAt(uint64_t(formOffset_) + RecordHeaderSize + chunkOffset_, &chunkHeader_,
                SubrecordHeaderSize)) {
        chunkHeader_ = {};
        return false;
    }
    return true;
}

uint32_t VRK3File::GetFormTag() {
    if (!stream_ || atEnd_) return 0;
    // Four zeros mark a header not read yet, which is how clearing formHeader_ makes the next call
    // read the record at formOffset_.
    if (formHeader_.tag == 0 && formHeader_.size == 0 && formHeader_.unused == 0 && formHeader_.flags == 0) {
        if (!ReadAt(formOffset_, &formHeader_, RecordHeaderSize)) {
            formHeader_ = {};
            return 0;
        }
        chunkOffset_ = 0;
        // Reading a record header also loads its first sub-record, so a caller can look at the
        // contents at once.
        ReadChunkHeader();
    }
    return formHeader_.tag;
}

void VRK3File::ReportCutRecord() const {
    if (uint64_t(formOffset_) + RecordHeaderSize + formHeader_.size > fileSize_) {
        const auto tag = TagText(formHeader_.tag);
        ReportWarning("Form %s_ID at offset %u in file '%s' runs past the end of the file.", tag.data(),
                      formOffset_, name_.c_str());
    }
}

bool VRK3File::NextForm(bool skipIgnored) {
    if (!stream_) return false;
    // The next record is found from the size in the cached header, so the current header must have
    // been read before this call.
    uint64_t next = uint64_t(formOffset_) + formHeader_.size + RecordHeaderSize;
    while (next < fileSize_) {
        if (!SeekTo(next)) {
            ReportWarning("SetFilePointer() in NextForm failed with error:\n%s",
                          SystemText(stream_->Error()));
            return false;
        }
        formOffset_ = static_cast<uint32_t>(next);
        chunkOffset_ = chunkBytesRead_ = 0;
        formHeader_ = {};
        atEnd_ = false;
        // A size of 0 stops the walk as a bad record, which is why CloseForm warns about a record
        // saved with length 0.
        if (GetFormTag() == 0 || formHeader_.size == 0) {
            ReportWarning("Trying to load a bad form in VRK3File::NextForm.\r\nFile = %s\r\nOffset = %d",
                          name_.c_str(), static_cast<int>(formOffset_));
            return false;
        }
        if (!skipIgnored || !(formHeader_.flags & IgnoredRecordFlag)) {
            ReportCutRecord();
            return true;
        }
        // Even an ignored record moves the place on by at least a header, so the loop comes to an
        // end.
        next = uint64_t(formOffset_) + formHeader_.size + RecordHeaderSize;
    }
    formHeader_ = {};
    chunkHeader_ = {};
    // formOffset_ still points at the last record read; without this mark the next GetFormTag
    // would load that one again.
    atEnd_ = true;
    return false;
}

bool VRK3File::SetOffset(uint32_t offset) {
    if (!stream_ || offset >= fileSize_) return ResetCursorTo(offset);
    if (!SeekTo(offset)) {
        ReportWarning("SetFilePointer() in SetOffset failed with error:\n%s", SystemText(stream_->Error()));
        return false;
    }
    ResetCursorTo(offset);
    GetFormTag();
    ReportCutRecord();
    // True means the cursor was placed, even if no header could be read there; MoveToRecord is the
    // one that also demands a tag.
    return true;
}

void VRK3File::RestartForm() {
    // The record's own header stays cached; only the sub-records start over from the first.
    chunkOffset_ = chunkBytesRead_ = 0;
    SeekTo(uint64_t(formOffset_) + RecordHeaderSize);
    ReadChunkHeader();
}

uint32_t VRK3File::GetChunkTag() {
    if (!stream_) return 0;
    if (chunkHeader_.tag == 0 && chunkHeader_.size == 0) ReadChunkHeader();
    return chunkHeader_.tag;
}

uint32_t VRK3File::GetChunkSize() {
    GetChunkTag();
    return chunkHeader_.size;
}

bool VRK3File::NextChunk() {
    const uint64_t next = uint64_t(chunkOffset_) + chunkHeader_.size + SubrecordHeaderSize;
    // The sum is capped, not wrapped: 4,000,000,000 plus 400,000,000 would wrap to 105,032,704,
    // back inside the data, and a walk could go round for ever. At the cap no header fits, so the
    // walk ends.
    return MoveToChunk(static_cast<uint32_t>(std::min<uint64_t>(next, UINT32_MAX)));
}

bool VRK3File::MoveToChunk(uint32_t offset) {
    chunkOffset_ = offset;
    // Clears the header (and gives false) where none fits in the record.
    return ReadChunkHeader();
}

bool VRK3File::CheckChunkFits() {
    // Standing past the last sub-record is the normal end of a walk, so it gives false without a
    // warning.
    if (!stream_ || uint64_t(chunkOffset_) + SubrecordHeaderSize > formHeader_.size) return false;
    const uint64_t dataOffset = uint64_t(formOffset_) + RecordHeaderSize + chunkOffset_ + SubrecordHeaderSize;
    const uint64_t left = uint64_t(formHeader_.size) - chunkOffset_ - SubrecordHeaderSize;
    // Two limits apply, the record's own size and the end of the file. With 60 bytes left in the
    // record, a sub-record of 61 is refused even if the file goes on.
    if (chunkHeader_.size > left || dataOffset + chunkHeader_.size > FormDataEnd()) {
        const auto chunk = TagText(chunkHeader_.tag);
        const auto form = TagText(formHeader_.tag);
        ReportWarning(
            "Chunk %s_ID of %u bytes in form %s_ID runs past the end of its %s.\r\nFile = %s\r\nOffset = %u",
            chunk.data(), chunkHeader_.size, form.data(), chunkHeader_.size > left ? "form" : "file",
            name_.c_str(), formOffset_);
        return false;
    }
    return true;
}

// A maxSize of 0 means no limit, so the buffer must then hold the whole sub-record as given by
// GetChunkSize. With a limit, longer data is cut with a warning and still counts as success.
bool VRK3File::GetChunkData(void* buffer, uint32_t maxSize) {
    auto* bytes = static_cast<char*>(buffer);
    GetChunkTag();
    if (!CheckChunkFits()) {
        if (maxSize && bytes) bytes[0] = 0;
        return false;
    }
    chunkBytesRead_ = 0;
    const uint64_t dataOffset = uint64_t(formOffset_) + RecordHeaderSize + chunkOffset_ + SubrecordHeaderSize;
    const uint32_t size = chunkHeader_.size;
    if (maxSize != 0 && size > maxSize) {
        // With a limit of 8 and 20 bytes of data, 7 are read and the eighth byte is 0. The zero is
        // needed because the warning below prints the buffer as text.
        bytes[maxSize - 1] = 0;
        if (!ReadAt(dataOffset, bytes, maxSize - 1)) {
            ReportWarning("First ReadFile() in GetChunkData failed with error:\n%s",
                          SystemText(stream_->Error()));
            return false;
        }
        chunkBytesRead_ = maxSize - 1;
        const auto chunk = TagText(chunkHeader_.tag);
        const auto form = TagText(formHeader_.tag);
        ReportWarning(
            "Chunk size %d too big in chunk %s_ID in form %s_ID.\r\nMax size is %d, data truncated to "
            "\"%s\".\r\n",
            static_cast<int>(size), chunk.data(), form.data(), static_cast<int>(maxSize), bytes);
        return true;
    }
    // An empty sub-record succeeds without touching the buffer.
    if (size && !ReadAt(dataOffset, bytes, size)) {
        ReportWarning("Second ReadFile() in GetChunkData failed with error:\n%s",
                      SystemText(stream_->Error()));
        return false;
    }
    chunkBytesRead_ = size;
    return true;
}

bool VRK3File::GetChunkText(char* buffer, uint32_t maxSize) {
    if (!buffer) return false;
    if (!GetChunkData(buffer, maxSize)) {
        buffer[0] = 0;
        return false;
    }
    buffer[maxSize ? std::min(chunkBytesRead_, maxSize) : chunkBytesRead_] = 0;
    return true;
}

bool VRK3File::GetChunkText(std::string& text, uint32_t maxSize) {
    text.clear();
    // Read straight into the text, then cut at its first zero.
    std::size_t length = 0;
    const auto room = [&text](std::size_t bytes) {
        // The pointer is taken after the resize, which may move the text's memory.
        text.resize(bytes);
        return text.data();
    };
    if (!GetChunkTextInto(room, maxSize, length)) {
        text.clear();
        return false;
    }
    text.resize(length);
    return true;
}

// ---------------------------------------------------------------------------
// Writing

bool VRK3File::CreateVRK(const char* directory, const char* name, int mode) {
    // A failure left from an earlier save would make Close refuse this one.
    writeFailed_ = false;
    bool createdTarget = false;
    if (!OpenPath(directory, name, mode, true)) {
        // Only a missing target is created. One in use, or held up by another save, ends the
        // attempt and leaves it as it was.
        if (status_ != StatusNotFound) {
            SeparateBackup();
            return false;
        }
        const std::string path = GetPath();
        std::unique_ptr<DataStream> created = OpenDataStream(path.c_str(), true);
        if (!created || !created->IsOpen()) {
            ReportWarning("CreateFile('%s') in CreateVRK failed with error:\n%s", path.c_str(),
                          SystemText(created ? created->Error() : ENOENT));
            status_ = StatusCreateFailed;
            return false;
        }
        stream_ = std::move(created);
        createdTarget = true;
        status_ = StatusOk;
    }
    // From here stream_ is free for the temporary file, and a non-null replacedStream_ is what
    // tells Close that this is a save.
    replacedStream_ = std::move(stream_);
    recordOpen_ = false;
    const std::string temporary = TemporaryPath();
    const bool useExisting = GetPrivateProfileIntA("General", "UseExistingTempFile", 0, IniFile) != 0;
    const Clock::time_point start = Clock::now();
    while (!stream_) {
        // Unless the setting allows reuse, an old temporary file is deleted first; if that fails,
        // the loop waits and tries again.
        if (!useExisting && platform::GetFileInfo(temporary).exists && !DeleteFileA(temporary.c_str())) {
            status_ = StatusCreateFailed;
        } else {
            std::unique_ptr<DataStream> stream =
                OpenDataStreamForWriting(temporary.c_str(), SaveBufferSize, true);
            // A reused file is emptied: records are appended at its end.
            if (stream && stream->IsOpen() && stream->Truncate(0)) {
                stream_ = std::move(stream);
                break;
            }
            status_ = StatusCreateFailed;
        }
        if (ElapsedMs(start) >= retryTime) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!stream_) {
        replacedStream_.reset();
        // Leave no empty target behind that no save filled.
        if (createdTarget) DeleteFileA(GetPath().c_str());
        SeparateBackup();
        status_ = StatusCreateFailed;
        return false;
    }
    status_ = StatusOk;
    // The file being written offers the cursor nothing to read: with size 0, every offset counts
    // as past the end.
    fileSize_ = 0;
    const float version = CurrentVersion;
    std::memcpy(header_.data() + HeaderVersionOffset, &version, 4);
    return true;
}

uint32_t VRK3File::ReportWriteFailure() {
    status_ = StatusWriteFailed;
    // status_ goes back to StatusOk with the next good write, while this mark stays until
    // CreateVRK, so Close still learns of the failure.
    writeFailed_ = true;
    ReportWarning("Write Error in VRK file");
    return StatusWriteFailed;
}

uint32_t VRK3File::Write(const void* data, uint32_t size) {
    // Data for an open record only grows the memory, so a disk error shows up later, when the
    // records are handed over or the file is closed.
    if (recordOpen_) {
        AppendBytes(record_, data, size);
        status_ = StatusOk;
        return StatusOk;
    }
    // Finished records go first: they leave the stream just past their end, where this data then
    // follows.
    if (!record_.empty() && !HandOverRecords()) return StatusWriteFailed;
    const size_t written = stream_ ? stream_->Write(data, size) : 0;
    if (written < size) return ReportWriteFailure();
    status_ = StatusOk;
    return StatusOk;
}

// A record begins in memory with its header, its size still 0; it is to land
// at `offset` of the file. An open record is dropped.
void VRK3File::StartRecord(std::uint64_t offset) {
    if (recordOpen_) record_.resize(openStart_);
    // Cleared before the hand-over below, which would otherwise take the part from openStart_ on
    // for an open record and hold it back.
    recordOpen_ = false;
    // Records in memory are one run of bytes: one elsewhere sends them ahead.
    if (!record_.empty() && offset != recordsStart_ + record_.size()) HandOverRecords();
    // With records from 1000 and 300 bytes in memory, only a record for 1300 joins them; for any
    // other place they were sent off just above and a new run starts here.
    if (record_.empty()) recordsStart_ = offset;
    SaveFormOffset = static_cast<uint32_t>(offset);
    writeSize_ = 0;
    // CloseForm comes back to this place to fill in the size, which is not known before.
    openStart_ = record_.size();
    AppendBytes(record_, &writeHeader_, RecordHeaderSize);
    recordOpen_ = true;
    status_ = StatusOk;
}

// Hands the finished records in memory to the stream at their offset; false
// when it refused them (reported). An open record stays in memory.
bool VRK3File::HandOverRecords() {
    const std::size_t finished = recordOpen_ ? openStart_ : record_.size();
    if (finished == 0) return true;
    std::vector<std::uint8_t> open;
    // The open part is set aside before the cut, because the stream may take over the vector's
    // memory below.
    if (recordOpen_) open.assign(record_.begin() + static_cast<std::ptrdiff_t>(finished), record_.end());
    record_.resize(finished);
    const bool placed = stream_ && stream_->Seek(static_cast<int64_t>(recordsStart_), SEEK_SET) &&
                        stream_->Tell() == static_cast<int64_t>(recordsStart_);
    const bool written = placed && stream_->WriteTaking(record_) == finished;
    // Moved on even when the write failed, so the records that follow still get the offsets they
    // were meant for.
    recordsStart_ += finished;
    // The memory back from the stream, ready for the next piece.
    record_.clear();
    // Room for a quarter more than the threshold, 1,310,720 bytes, so the record that crosses
    // 1,048,576 often fits without growing the memory again.
    if (record_.capacity() == 0) record_.reserve(HandOverSize + HandOverSize / 4);
    AppendBytes(record_, open.data(), open.size());
    // The open record now begins the memory, and recordsStart_ is its place in the file.
    openStart_ = 0;
    if (!written) {
        ReportWriteFailure();
        return false;
    }
    return true;
}

uint32_t VRK3File::BeginForm(uint32_t tag, uint32_t flags) {
    // A record left open stays as it stood, its size still 0.
    recordOpen_ = false;
    writeHeader_ = {tag, 0, 0, flags};
    if (!stream_) {
        status_ = StatusWriteFailed;
        writeFailed_ = true;
        return status_;
    }
    // The end of the file once the records in memory are in it.
    const std::uint64_t end = static_cast<std::uint64_t>(stream_->Size());
    // The stream does not know of the records in memory: with 5000 bytes in the file and 700 more
    // waiting from 5000, the new record goes to 5700. The larger value is taken because the
    // waiting ones may lie before the end.
    StartRecord(record_.empty() ? end : std::max(end, recordsStart_ + record_.size()));
    return StatusOk;
}

uint32_t VRK3File::WriteChunk(uint32_t tag, const void* data, uint32_t size) {
    // The record's size counts each sub-record's header as well as its data, but not the record's
    // own header.
    writeSize_ += size + SubrecordHeaderSize;
    if (recordOpen_) {
        const ChunkHeader header{tag, size};
        AppendBytes(record_, &header, SubrecordHeaderSize);
        AppendBytes(record_, data, size);
        status_ = StatusOk;
        return StatusOk;
    }
    const ChunkHeader header{tag, size};
    const uint32_t result = Write(&header, SubrecordHeaderSize);
    if (result != StatusOk) return result;
    return Write(data, size);
}

uint32_t VRK3File::CloseForm() {
    writeHeader_.size = writeSize_;
    SetRecordCount(GetRecordCount() + 1);
    bool placed;
    bool refused = false;
    uint32_t result = StatusWriteFailed;
    if (recordOpen_) {
        // The header written by StartRecord had size 0; this puts the final one over it while the
        // record is still in memory.
        std::memcpy(record_.data() + openStart_, &writeHeader_, RecordHeaderSize);
        recordOpen_ = false;
        const bool writeFailedBefore = writeFailed_;
        // Below 1 MiB the record just waits in memory and counts as written; a disk error then
        // shows at a later hand-over or in Close.
        placed = record_.size() < HandOverSize || HandOverRecords();
        if (placed) {
            result = StatusOk;
            status_ = StatusOk;
        } else if (writeFailed_ && !writeFailedBefore) {
            // At its place, but the system refused the bytes: reported already.
            placed = true;
            refused = true;
        }
    } else {
        // No record in memory (CloseForm without BeginForm): the header of the
        // last record is written again in its place.
        placed = SeekTo(SaveFormOffset) && stream_->Tell() == SaveFormOffset;
        if (placed) result = Write(&writeHeader_, RecordHeaderSize);
    }
    if (!placed) {
        // Writing the record anywhere else would corrupt the file.
        status_ = StatusWriteFailed;
        writeFailed_ = true;
    }
    std::string problems;
    if (!placed) problems += "Seek failed in CloseForm().\n";
    // Offset 0 belongs to the file's own header record, so any other record there would have
    // overwritten it.
    if (SaveFormOffset == 0 && writeHeader_.tag != TagVRK3)
        problems += "Invalid SaveFormOffset encountered in CloseForm().\n";
    if (writeHeader_.size == 0) problems += "Form saved out with length 0.\n";
    if (result != StatusOk && !refused) problems += "Error saving form.\n";
    // The problems are gathered first, so that one record brings up a single box.
    if (!problems.empty()) {
        std::string text = "Problem encountered saving form '";
        const char* kind = GetObjectTypeName(writeHeader_.tag);
        text += kind ? kind : "";
        text += "'.\n\n" + problems;
        MessageBoxA(nullptr, text.c_str(), "Save error!!", MB_ICONWARNING | MB_OK);
    }
    return result;
}

bool VRK3File::WriteFormHeaderAt(const FormHeader& header, uint32_t offset) {
    // The header must go straight to its place in the file; the seek then sends the records in
    // memory ahead, one left open included.
    recordOpen_ = false;
    if (!SeekTo(offset)) return false;
    formOffset_ = static_cast<uint32_t>(stream_->Tell());
    // Just the header is overwritten and the data behind it stays. A failure is returned without a
    // warning or a mark for Close, so the caller has to check it.
    return stream_->Write(&header, RecordHeaderSize) == RecordHeaderSize;
}

// ---------------------------------------------------------------------------
// Renamed IDs

void VRK3File::AddRenamedObject(const char* oldID, const char* newID) {
    if (!oldID) return;
    // The first new name for an ID stays. Case is ignored, so "Abc" and "ABC" are the same ID.
    for (const RenamedID& entry : renamedIDs_)
        if (strcasecmp(entry.oldID, oldID) == 0) {
            ReportWarning("Object \"%s\" already renamed to \"%s\".\r\n", oldID, entry.newID);
            return;
        }
    RenamedID entry{};
    // The entry starts zeroed and at most one byte less than the field is copied, so an ID that is
    // too long is cut but still ends in a zero.
    std::strncpy(entry.oldID, oldID, sizeof(entry.oldID) - 1);
    if (newID) std::strncpy(entry.newID, newID, sizeof(entry.newID) - 1);
    renamedIDs_.push_back(entry);
}

const char* VRK3File::GetRenamedID(const char* id) const {
    if (!id) return id;
    for (const RenamedID& entry : renamedIDs_)
        if (strcasecmp(entry.oldID, id) == 0) return entry.newID;
    return id;
}
