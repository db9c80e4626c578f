#pragma once
// A field of an object record that names another record (its script, its
// sound): the ID as read from a file until the record resolves its IDs (record
// flag 0x8 clear), the record itself once it has (flag 0x8 set). Each kind of
// link says which sub-record holds it, how it is looked up and how a missing
// one is named in the warning.
#include <cstdint>
#include <string>

class DataHandler;
class VRK3File;
class VRK3Form;

class ObjectLinkField {
public:
    using Finder = VRK3Form* (*)(DataHandler* handler, const char* id);

    // kind names the linked record in "Unable to find %s '%s' on object '%s'.".
    ObjectLinkField(uint32_t tag, const char* kind, Finder finder)
        : tag_(tag), kind_(kind), finder_(finder) {}
    ObjectLinkField(const ObjectLinkField&) = delete;
    ObjectLinkField& operator=(const ObjectLinkField&) = delete;

    // The ID read from the current sub-record (exactly its bytes, cut at a
    // zero); a sub-record of length 0 leaves the field as it was.
    void ReadID(VRK3File* file);
    void SetID(const char* id);
    void SetRecord(VRK3Form* record);
    void Clear() { SetRecord(nullptr); }

    bool IsResolved() const { return resolved_; }
    VRK3Form* GetRecord() const { return resolved_ ? record_ : nullptr; }
    // The ID to write or show: the record's own once resolved, else the ID read.
    const char* GetLinkID() const;
    bool IsSet() const { return *GetLinkID() != 0; }

    // Looks the ID up, reporting one that names nothing, and holds the record
    // (or none) from then on.
    void Resolve(DataHandler* handler, const char* objectID);
    // Takes the other record's link in the state it is in.
    void CopyFrom(const ObjectLinkField& other);
    // Writes the sub-record (the ID and its zero byte) when a link is set.
    void Save(VRK3File* file) const;

private:
    uint32_t tag_;
    const char* kind_;
    Finder finder_;
    std::string id_;
    VRK3Form* record_ = nullptr;
    bool resolved_ = true;
};
