#pragma once
// The root of every record: its tag, its flags and the file it came from.
#include <cstdint>

class VRK3File;

class VRK3Form {
public:
    // Record flags. Only WrittenFlags reach a record header in a file; the top
    // 16 bits hold an object's scale times 1000.
    enum Flag : uint32_t {
        FlagFromMaster = 0x1,
        FlagModified = 0x2,
        FlagResolved = 0x8,     // reference fields hold records, not ID strings
        FlagNoCollision = 0x10, // set by the model's collision scan
        FlagDeleted = 0x20,
        Flag40 = 0x40,
        FlagEditedInScene = 0x80,
        Flag100 = 0x100,
        Flag200 = 0x200,
        FlagPersistent = 0x400,
        Flag800 = 0x800,
        FlagIgnored = 0x1000,
        FlagBlocked = 0x2000,
        FlagHasAvoidNode = 0x4000,
        FlagNoCameraCollision = 0x8000,
        WrittenFlags = 0x2420,
        ScaleMask = 0xFFFF0000,
    };

    VRK3Form() = default;
    VRK3Form(const VRK3Form&) = delete;
    VRK3Form& operator=(const VRK3Form&) = delete;

    // The shared operations of every record, in their fixed order.
    virtual ~VRK3Form();
    virtual bool Load(VRK3File* file);
    virtual bool Save(VRK3File* file);
    virtual bool Reload(VRK3File* file);
    virtual bool WriteRecord(VRK3File* file);
    virtual void SetModified(bool modified);
    virtual void SetFlag40(bool on);
    virtual int32_t GetUseCount();
    virtual const char* GetID();

    uint32_t GetTag() const { return tag_; }
    void SetTag(uint32_t tag) { tag_ = tag; }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    bool HasFlag(uint32_t flag) const { return (flags_ & flag) != 0; }
    VRK3File* GetSourceFile() const { return sourceFile_; }
    // Ignored while the data handler keeps source files fixed (autosave).
    void SetSourceFile(VRK3File* file);
    // SetSourceFile for a caller that has asked the data handler's state
    // itself: `keep` is what that state says of keeping source files.
    void SetSourceFile(VRK3File* file, bool keep) {
        if (!keep) sourceFile_ = file;
    }

    bool IsFromMaster() const { return HasFlag(FlagFromMaster); }
    bool IsModified() const { return HasFlag(FlagModified); }
    bool IsResolved() const { return HasFlag(FlagResolved); }
    bool IsDeleted() const { return HasFlag(FlagDeleted); }
    bool IsPersistent() const { return HasFlag(FlagPersistent); }
    bool IsIgnored() const { return HasFlag(FlagIgnored); }
    bool IsBlocked() const { return HasFlag(FlagBlocked); }

    void SetFromMaster(bool on) { SetFlagBits(FlagFromMaster, on); }
    void SetFlag8(bool on) { SetFlagBits(FlagResolved, on); }
    void SetFlag10(bool on) { SetFlagBits(FlagNoCollision, on); }
    void SetDeleted(bool on) { SetFlagBits(FlagDeleted, on); }
    void SetFlag80(bool on) { SetFlagBits(FlagEditedInScene, on); }
    void SetFlag100(bool on) { SetFlagBits(Flag100, on); }
    void SetFlag200(bool on) { SetFlagBits(Flag200, on); }
    void SetPersistent(bool on) { SetFlagBits(FlagPersistent, on); }
    void SetFlag800(bool on) { SetFlagBits(Flag800, on); }
    void SetIgnored(bool on) { SetFlagBits(FlagIgnored, on); }
    void SetBlocked(bool on) { SetFlagBits(FlagBlocked, on); }
    void SetFlag4000(bool on) { SetFlagBits(FlagHasAvoidNode, on); }
    void SetFlag8000(bool on) { SetFlagBits(FlagNoCameraCollision, on); }

    // Begins the record in the file with the flags a file keeps; always true.
    bool WriteHeader(VRK3File* file);
    // Takes tag, flags and source file of another record.
    void CopyHeader(const VRK3Form* other);

    // What identifies a deleted record of a kind without an ID: the effect index
    // ("MGEF"), the skill index ("SKIL"), the topic type ("DIAL") or the group
    // type ("ANIG"). Those kinds override it; 0 otherwise.
    virtual uint32_t GetIdentityIndex();

protected:
    void SetFlagBits(uint32_t bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }

private:
    uint32_t tag_ = 0;
    uint32_t flags_ = 0;
    VRK3File* sourceFile_ = nullptr;
};

// The empty text that the text getters give instead of null.
extern const char EmptyRecordText[];
