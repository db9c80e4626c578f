#pragma once
// A field of an object record that names another record: the ID as read from
// a file while the owner's IDs are not resolved (record flag 0x8 clear), the
// record itself (or null) once they are. Scripts, enchantments, body parts and
// sounds are held this way.
#include <cstdint>
#include <string>

class DataHandler;
class VRK3File;
class VRK3Form;

class ObjectLinkField {
public:
    ObjectLinkField() = default;
    ObjectLinkField(const ObjectLinkField&) = delete;
    ObjectLinkField& operator=(const ObjectLinkField&) = delete;

    // Holds an ID to resolve later (empty: none).
    void SetID(const char* id);
    // Holds a record (null: none); the field counts as resolved.
    void SetRecord(VRK3Form* record);
    void Clear() { SetRecord(nullptr); }
    // The current sub-record's text, read whole up to its first zero, as the ID.
    void ReadID(VRK3File* file);
    // As ReadID, at most maxLength characters (longer texts are cut and reported).
    void ReadID(VRK3File* file, uint32_t maxLength);

    bool IsResolved() const { return resolved_; }
    // The record; null while unresolved.
    VRK3Form* GetRecord() const { return resolved_ ? record_ : nullptr; }
    // The ID waiting to be resolved; empty once resolved.
    const std::string& GetPendingID() const { return id_; }
    // The ID to write or show: the record's lookup ID once resolved, else the ID held.
    const char* GetID() const;
    bool IsSet() const { return *GetID() != 0; }

    using Finder = VRK3Form* (*)(DataHandler* handler, const char* id);
    // Looks the pending ID up with find and holds the record (or none) from
    // then on; an ID that names nothing is reported as "Unable to find <kind>
    // '<id>' on <ownerKind> '<ownerID>'." and dropped.
    void Resolve(DataHandler* handler, Finder find, const char* kind, const char* ownerKind,
                 const char* ownerID);

    // Takes the other field in the state it is in.
    void CopyFrom(const ObjectLinkField& other);
    // Writes the ID (with its zero byte unless withZero is false) when set.
    void Write(VRK3File* file, uint32_t tag, bool withZero = true) const;

private:
    std::string id_;
    VRK3Form* record_ = nullptr;
    bool resolved_ = true;
};
