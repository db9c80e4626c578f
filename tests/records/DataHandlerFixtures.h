#pragma once
// Record kinds and data files for the store's tests: a small object kind that
// reads an ID, a data text and the ID of another object it refers to, a race
// kind whose lookup ID differs from its display name, and a writer of whole
// data files through VRK3File.
#include "DataFileBytes.h"
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace store_test {

constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagDATA = MakeTag("DATA");
constexpr uint32_t TagXREF = MakeTag("XREF");
constexpr uint32_t TagFNAM = MakeTag("FNAM");

// An object kind with an ID (NAME), a text (DATA) and the ID of another
// object (XREF) that Resolve turns into a pointer.
class TestObject : public BoundObject {
public:
    bool Load(VRK3File* file) override {
        SetFlags((GetFlags() & ~uint32_t(WrittenFlags)) | (file->GetFormFlags() & WrittenFlags));
        if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return true;
        do {
            std::string text;
            const uint32_t tag = file->GetChunkTag();
            if (!file->GetChunkText(text, 0)) return false;
            if (tag == TagNAME) SetID(text.c_str());
            else if (tag == TagDATA) data = text;
            else if (tag == TagXREF) refID = text;
        } while (file->NextChunk());
        return true;
    }
    bool Save(VRK3File* file) override {
        WriteHeader(file);
        const std::string id = GetID();
        file->WriteChunk(TagNAME, id.c_str(), uint32_t(id.size() + 1));
        file->WriteChunk(TagDATA, data.c_str(), uint32_t(data.size() + 1));
        return file->CloseForm() == VRK3File::StatusOk;
    }
    void CopyFrom(VRK3Object* source, bool) override {
        auto* other = static_cast<TestObject*>(source);
        data = other->data;
        refID = other->refID;
    }
    void Resolve(DataHandler* handler) override {
        ++resolveCount;
        if (!refID.empty()) {
            ref = handler->FindObject(refID.c_str());
            if (!ref) ReportWarning("Object '%s' refers to '%s', which does not exist.", GetID(), refID.c_str());
            refID.clear();
        }
        SetFlag8(true);
    }

    std::string data;
    std::string refID;
    VRK3Object* ref = nullptr;
    int resolveCount = 0;
};

// A race: NAME is its ID, FNAM its display name (what GetID gives).
class TestRace : public VRK3Form {
public:
    bool Load(VRK3File* file) override {
        do {
            std::string text;
            const uint32_t tag = file->GetChunkTag();
            file->GetChunkText(text, 31);
            if (tag == TagNAME) raceID = text;
            else if (tag == TagFNAM) name = text;
            else if (tag == TagDATA) data = text;
        } while (file->NextChunk());
        return true;
    }
    const char* GetID() override { return name.c_str(); }

    std::string raceID;
    std::string name;
    std::string data;
};

inline VRK3Form* MakeTestObject() {
    return new TestObject();
}
inline VRK3Form* MakeTestRace() {
    auto* race = new TestRace();
    race->SetTag(MakeTag("RACE"));
    return race;
}
inline const char* RaceID(VRK3Form* race) {
    return static_cast<TestRace*>(race)->raceID.c_str();
}
inline void CopyRace(VRK3Form* target, VRK3Form* source) {
    static_cast<TestRace*>(target)->name = static_cast<TestRace*>(source)->name;
    static_cast<TestRace*>(target)->data = static_cast<TestRace*>(source)->data;
}

inline const std::vector<uint32_t>& TestObjectTags() {
    static const std::vector<uint32_t> tags = {MakeTag("STAT"), MakeTag("WEAP"), MakeTag("AMMO"),
                                               MakeTag("SPEL"), MakeTag("LIGH"), MakeTag("ACTI")};
    return tags;
}

// Registers the test kinds for the scope.
class TestKinds {
public:
    TestKinds() {
        for (uint32_t tag : TestObjectTags()) RegisterRecordKind({tag, &MakeTestObject});
        RegisterRecordKind({MakeTag("RACE"), &MakeTestRace, &RaceID, &CopyRace});
    }
    ~TestKinds() {
        for (uint32_t tag : TestObjectTags()) UnregisterRecordKind(tag);
        UnregisterRecordKind(MakeTag("RACE"));
    }
};

struct Sub {
    std::string tag;
    std::string data; // written as it stands (add "\0" for a text)
};
struct Rec {
    std::string tag;
    std::vector<Sub> subs;
    uint32_t flags = 0;
};

// An object record: NAME, DATA and, when given, XREF, each a text.
inline Rec Object(const std::string& tag, const std::string& id, const std::string& data = "",
                  const std::string& ref = "", uint32_t flags = 0) {
    Rec record{tag, {{"NAME", id + '\0'}, {"DATA", data + '\0'}}, flags};
    if (!ref.empty()) record.subs.push_back({"XREF", ref + '\0'});
    return record;
}

inline uint32_t Tag4(const std::string& tag) {
    uint32_t value = 0;
    std::memcpy(&value, tag.data(), 4);
    return value;
}

// Writes "Data Files\<name>" through VRK3File, with its last-write time
// `age` seconds before now (older files list first).
inline void WriteDataFile(const std::string& name, bool master, const std::vector<std::string>& masters,
                          const std::vector<Rec>& records, int age = 0) {
    {
        VRK3File file("Data Files\\", name.c_str());
        file.CreateVRK("Data Files\\", name.c_str(), 1);
        file.SetMaster(master);
        file.ClearMasters();
        for (const std::string& m : masters) file.AddMaster(m.c_str());
        file.WriteHeader();
        file.SetRecordCount(0);
        for (const Rec& record : records) {
            file.BeginForm(Tag4(record.tag), record.flags);
            for (const Sub& sub : record.subs)
                file.WriteChunk(Tag4(sub.tag), sub.data.data(), uint32_t(sub.data.size()));
            file.CloseForm();
        }
        file.WriteRecordCount();
        file.Close();
    }
    namespace fs = std::filesystem;
    const fs::path path = fs::path("Data Files") / name;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(1000 + age));
}

// Reports go to the log only; counts the ones caused in the scope.
class QuietReports {
public:
    QuietReports() : quiet_(WarningsQuiet), start_(WarningCount) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }
    long Count() const { return static_cast<long>(WarningCount) - static_cast<long>(start_); }

private:
    bool quiet_;
    uint32_t start_;
};

inline std::string ReadWarnings() {
    return datafile_test::ReadFileBytes("Warnings.txt");
}

} // namespace store_test
