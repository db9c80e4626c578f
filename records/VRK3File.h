#pragma once
// One master (".qvm") or plug-in (".qvp") data file: its header record with the
// list of masters, a cursor over its records and sub-records for the record
// classes' Load, a writer with size patching for their Save, and the save through
// a temporary ".vrk" file that replaces the old file only when all went well.
#include "platform/WinTypes.h"
#include "records/DataStream.h"
#include "records/RecordArena.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class PtrList;

// Byte layout of the file framing. All numbers are little-endian.
namespace DataFileLayout {
constexpr uint32_t RecordHeaderSize = 16;   // tag, data size, unused 0, flags
constexpr uint32_t SubrecordHeaderSize = 8; // tag, data size
constexpr uint32_t HeaderDataSize = 300;    // HEDR as written
constexpr uint32_t OldHeaderDataSize = 296; // HEDR without the record count
constexpr uint32_t HeaderVersionOffset = 0;
constexpr uint32_t HeaderFlagsOffset = 4;
constexpr uint32_t HeaderAuthorOffset = 8;
constexpr uint32_t HeaderAuthorSize = 32;
constexpr uint32_t HeaderSummaryOffset = 40;
constexpr uint32_t HeaderSummarySize = 256;
constexpr uint32_t HeaderRecordCountOffset = 296;
// File offset of the record count: record header + HEDR header + 296.
constexpr uint32_t RecordCountFileOffset = RecordHeaderSize + SubrecordHeaderSize + HeaderRecordCountOffset;
constexpr uint32_t FileFlagsInHeader = 0xFF000031;
// Record flags that reach a file header (deleted, persistent, blocked).
constexpr uint32_t WrittenRecordFlags = 0x2420;
constexpr uint32_t IgnoredRecordFlag = 0x1000;
constexpr float CurrentVersion = 1.3f;
} // namespace DataFileLayout

// A four-character tag as stored: the first character in the lowest byte.
constexpr uint32_t MakeTag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}
// The tag as four characters and a zero.
std::array<char, 5> TagText(uint32_t tag);

class VRK3File {
public:
    enum Status : uint32_t {
        StatusOk = 0,
        StatusNotFound = 2,
        StatusInUse = 9,
        StatusWriteFailed = 10,
        StatusNotDataFile = 11,
        StatusSaveUnfinished = 12,
        StatusCreateFailed = 13,
    };
    enum FileFlag : uint32_t {
        FlagMaster = 0x1,
        FlagChangedOnDisk = 0x2,
        FlagSelected = 0x4,
        FlagActive = 0x8,
        FlagHeaderBit4 = 0x10,
    };
    struct FormHeader {
        uint32_t tag = 0;
        uint32_t size = 0;
        uint32_t unused = 0;
        uint32_t flags = 0;
    };
    struct ChunkHeader {
        uint32_t tag = 0;
        uint32_t size = 0;
    };
    // What an open compares to tell that the file changed on disk.
    struct DirectoryEntry {
        bool seen = false;
        uint64_t size = 0;
        int64_t lastWriteTime = 0; // ns since the epoch
        int64_t creationTime = 0;
    };

    // directory ends with "\" (or is empty); mode 0 reads, 1 writes. Reads the
    // header and closes the file again.
    VRK3File(const char* directory, const char* name, int mode = 0);
    // A read-only cursor over bytes of an open file already in memory: `size`
    // bytes that stand at file offset `start`. It answers for the file (name,
    // flags, load index, size, header and masters as they are now) so that a
    // record's Load on another thread sees what it would see on the file
    // itself. Reads outside the bytes fail. The bytes must outlive the cursor.
    // The highest reference number is not copied: the store's thread raises
    // it while cells load, and no record read ahead may use it.
    VRK3File(const VRK3File& file, const std::uint8_t* bytes, std::uint64_t start, std::uint64_t size);
    ~VRK3File();
    // Whether this is such a cursor: the record read through it is read ahead
    // of the store, on another thread (see records/RecordKinds.h).
    bool IsReadAhead() const { return readAhead_; }
    VRK3File(const VRK3File&) = delete;
    VRK3File& operator=(const VRK3File&) = delete;

    bool Open(int mode, bool forWrite = false);
    bool IsOpen() const { return stream_ != nullptr; }
    bool Close();
    bool CloseAndDelete();
    bool Create(int mode);

    uint32_t GetStatus() const { return status_; }
    const char* GetName() const { return name_.c_str(); }
    const char* GetDirectory() const { return directory_.c_str(); }
    std::string GetPath() const { return directory_ + name_; }
    uint32_t GetFileSize() const { return fileSize_; }

    // Header and masters.
    uint32_t ReadHeader();
    uint32_t WriteHeader();
    uint32_t WriteRecordCount();
    float GetVersion() const;
    uint32_t GetHeaderFlags() const;
    std::string GetAuthor() const;
    std::string GetSummary() const;
    void SetAuthor(const char* text);
    void SetSummary(const char* text);
    uint32_t GetRecordCount() const;
    void SetRecordCount(uint32_t count);
    const uint8_t* GetHeaderBytes() const { return header_.data(); }

    void ClearMasters();
    void AddMaster(const char* name);
    int GetMasterCount() const { return static_cast<int>(masterNames_.size()); }
    const char* GetMasterName(int index) const;
    VRK3File* GetMasterFile(int index);
    int GetMasterIndex(const VRK3File* file) const;
    bool ResolveMasters(const std::vector<VRK3File*>& files, bool report);
    bool ResolveMasters(const PtrList& files, bool report);
    bool HaveMastersChanged() const;

    uint32_t GetFileFlags() const { return fileFlags_; }
    bool IsMaster() const { return fileFlags_ & FlagMaster; }
    void SetMaster(bool on);
    bool IsSelected() const { return fileFlags_ & FlagSelected; }
    void SetSelected(bool on);
    bool IsActive() const { return fileFlags_ & FlagActive; }
    void SetActive(bool on);
    bool IsChangedOnDisk() const { return fileFlags_ & FlagChangedOnDisk; }
    void SetHeaderTopFlags(uint8_t flags);
    void GetCreationTime(win::SYSTEMTIME* time) const;
    void GetModifiedTime(win::SYSTEMTIME* time) const;
    const DirectoryEntry& GetDirectoryEntry() const { return findData_; }

    uint32_t GetLoadIndex() const { return loadIndex_; }
    void SetLoadIndex(uint32_t index) { loadIndex_ = index; }
    uint32_t GetHighestReference() const { return highestReference_; }
    void SetHighestReference(uint32_t number) { highestReference_ = number; }

    // "pukcab.bak" beside the file: the file as it is before a save.
    bool MakeBackup();

    // Bytes of the file that are in memory already (the loader reads a file
    // in large blocks): while set, the cursor's reads that lie inside them are
    // served from there. Null clears it. The bytes must stay until cleared.
    void SetReadWindow(const std::uint8_t* bytes, std::uint64_t start, std::uint64_t size);
    // Where the records read through this cursor keep bytes that live as long
    // as the store they are loaded into (null: in memory of their own).
    void SetRecordMemory(RecordArena::Slab* memory) { recordMemory_ = memory; }
    RecordArena::Slab* GetRecordMemory() const { return recordMemory_; }
    // Reads bytes of the open file straight from its stream, without moving
    // the record cursor; the count read.
    std::size_t ReadBytesAt(std::uint64_t offset, void* buffer, std::size_t count);
    // Puts the cursor on the record at offset, as SetOffset does but without
    // reporting a record that runs past the end of the file (the walk over
    // the file reports it where it meets it). False past the end.
    bool MoveToRecord(std::uint32_t offset);

    // Record cursor. After any positioning the cursor stands on the record's
    // first sub-record.
    void Rewind(bool readFirst);
    bool NextForm(bool skipIgnored);
    bool SetOffset(uint32_t offset);
    void RestartForm();
    uint32_t GetFormTag();
    uint32_t GetFormFlags() const { return formHeader_.flags; }
    uint32_t GetFormSize() const { return formHeader_.size; }
    uint32_t GetFormOffset() const { return formOffset_; }
    const FormHeader& GetFormHeader() const { return formHeader_; }
    // Where the current sub-record starts within its record's data.
    uint32_t GetChunkOffset() const { return chunkOffset_; }
    uint32_t GetChunkTag();
    uint32_t GetChunkSize();
    bool NextChunk();
    // Puts the cursor on the sub-record at `offset` within the record's data
    // (its header read as NextChunk reads it): a reader that already knows
    // where the next sub-record starts need not read the headers between.
    bool MoveToChunk(uint32_t offset);
    // Reads the current sub-record's data. With maxSize 0 the whole data is read
    // (the buffer must hold GetChunkSize bytes); a larger sub-record is cut to
    // maxSize - 1 bytes and a zero, and reported. Nothing is ever written past
    // maxSize bytes.
    bool GetChunkData(void* buffer, uint32_t maxSize);
    // Text sub-records: as GetChunkData, but the buffer holds maxSize + 1 bytes
    // and the text is always zero-terminated, also when it fills maxSize exactly.
    bool GetChunkText(char* buffer, uint32_t maxSize);
    // The text of the sub-record up to its first zero; maxSize 0 reads it whole,
    // otherwise as GetChunkData(buffer, maxSize).
    bool GetChunkText(std::string& text, uint32_t maxSize = 0);
    // The same into memory the caller keeps: room(bytes) gives a buffer of
    // that many bytes (the text as GetChunkText(buffer, maxSize) reads it and
    // its zero), asked for only once the sub-record's size is checked against
    // the file; `length` is the text's up to its first zero (0 on failure).
    template <class Room> bool GetChunkTextInto(Room&& room, uint32_t maxSize, std::size_t& length) {
        length = 0;
        const uint32_t size = GetChunkSize();
        if (!CheckChunkFits()) return false;
        char* buffer = room(std::size_t(maxSize ? std::min(maxSize, size) : size) + 1);
        if (!GetChunkText(buffer, maxSize)) return false;
        length = std::strlen(buffer);
        return true;
    }
    // Whether the current sub-record's data lies inside its record and inside
    // the file; reports it when not. Callers that size a buffer by
    // GetChunkSize ask this first, so a damaged size allocates nothing.
    bool CheckChunkFits();

    // Writing.
    bool CreateVRK(const char* directory, const char* name, int mode);
    uint32_t BeginForm(uint32_t tag, uint32_t flags);
    uint32_t StartForm(uint32_t tag) { return BeginForm(tag, 0); }
    uint32_t WriteChunk(uint32_t tag, const void* data, uint32_t size);
    uint32_t CloseForm();
    uint32_t Write(const void* data, uint32_t size);
    bool WriteFormHeaderAt(const FormHeader& header, uint32_t offset);

    // IDs renamed while this file was loaded.
    void AddRenamedObject(const char* oldID, const char* newID);
    const char* GetRenamedID(const char* id) const;

    // How long an open keeps trying while only the temporary file of an
    // unfinished save exists (20000 ms; tests shorten it).
    static void SetRetryTime(uint32_t milliseconds);
    static uint32_t GetRetryTime();
    // The step that puts the finished temporary file in the target's place
    // (an atomic rename); replaceable so tests can make it fail. Null restores it.
    using FileReplacer = bool (*)(const std::string& temporary, const std::string& target);
    static void SetFileReplacer(FileReplacer replacer);

private:
    struct RenamedID {
        char oldID[32];
        char newID[32];
    };

    bool OpenPath(const char* directory, const char* name, int mode, bool forWrite);
    std::string TemporaryPath() const;
    bool ReadAt(uint64_t offset, void* buffer, size_t count);
    bool SeekTo(uint64_t offset);
    bool ReadChunkHeader();
    uint64_t FormDataEnd() const;
    uint32_t ChunkBytesLeftInForm() const;
    void ReportCutRecord() const;
    void SetHeaderFlags(uint32_t flags);
    void SeparateBackup();
    bool ResetCursorTo(std::uint32_t offset);
    void StartRecord(std::uint64_t offset);
    bool HandOverRecords();
    uint32_t ReportWriteFailure();

    uint32_t status_ = 0;
    std::unique_ptr<DataStream> replacedStream_;
    std::unique_ptr<DataStream> stream_;
    std::string name_;
    std::string directory_;
    FormHeader formHeader_;
    ChunkHeader chunkHeader_;
    uint32_t fileSize_ = 0;
    uint32_t formOffset_ = 0;
    uint32_t chunkOffset_ = 0;
    uint32_t chunkBytesRead_ = 0;
    FormHeader writeHeader_;
    uint32_t SaveFormOffset = 0;
    uint32_t writeSize_ = 0;
    // The records written since the stream last took them, each header
    // first, the open one last: assembled in memory (so a size is patched
    // without a seek) and handed to the stream in large pieces that it takes
    // without copying. They land at file offset recordsStart_; the open
    // record begins at openStart_.
    std::vector<std::uint8_t> record_;
    std::uint64_t recordsStart_ = 0;
    std::size_t openStart_ = 0;
    bool recordOpen_ = false;
    bool writeFailed_ = false;
    bool atEnd_ = false;        // the cursor went past the last record
    bool backupShared_ = false; // the backup is this file under a second name, until a save replaces it
    DirectoryEntry findData_;
    std::array<uint8_t, DataFileLayout::HeaderDataSize> header_{};
    uint32_t fileFlags_ = 0;
    uint32_t loadIndex_ = 0;
    std::vector<std::string> masterNames_;
    std::vector<uint64_t> masterSizes_;
    std::vector<VRK3File*> masterFiles_;
    uint32_t highestReference_ = 0;
    std::vector<RenamedID> renamedIDs_;
    const std::uint8_t* window_ = nullptr; // file bytes in memory (SetReadWindow)
    bool readAhead_ = false;               // a cursor of the loader's threads
    std::uint64_t windowStart_ = 0;
    std::uint64_t windowSize_ = 0;
    RecordArena::Slab* recordMemory_ = nullptr;
};
