#pragma once
// Data files with cells and references built byte by byte, a store with the
// object and world kinds registered in a scratch game folder, and ways to
// load, save and compare what the store writes.
#include "actors/ActorKinds.h"
#include "engine/NiNode.h"
#include "objects/ObjectKinds.h"
#include "platform/AsciiCase.h"
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace world_test {

using datafile_test::GameFolder;
using datafile_test::ReadFileBytes;
using datafile_test::Record;
using datafile_test::Subrecord;
using datafile_test::U32At;
using datafile_test::WriteFileBytes;

// A text with its zero byte.
inline std::string Z(const std::string& text) {
    return text + '\0';
}

template <class T> std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

inline std::string U32(uint32_t value) {
    return Bytes(value);
}

inline std::string Floats(std::initializer_list<float> values) {
    std::string out;
    for (float value : values)
        out += Bytes(value);
    return out;
}

// The header record of a master or plug-in with its masters (name, size).
inline std::string Header(bool master, const std::vector<std::pair<std::string, uint64_t>>& masters = {}) {
    std::string subs = Subrecord("HEDR", datafile_test::HeaderData(300, master ? 1u : 0u));
    for (const auto& [name, size] : masters)
        subs += Subrecord("MAST", Z(name)) + Subrecord("DATA", Bytes(size));
    return Record("VRK3", subs);
}

inline std::string Static(const std::string& id, const std::string& model = "x\\m.nif", uint32_t flags = 0) {
    return Record("STAT", Subrecord("NAME", Z(id)) + Subrecord("MODL", Z(model)), flags);
}

inline std::string Activator(const std::string& id, const std::string& model = "x\\m.nif") {
    return Record("ACTI", Subrecord("NAME", Z(id)) + Subrecord("MODL", Z(model)) + Subrecord("FNAM", Z(id)));
}

inline std::string CellData(uint32_t flags, int32_t x, int32_t y) {
    return Subrecord("DATA", U32(flags) + Bytes(x) + Bytes(y));
}

// FRMR, NAME, the reference's own sub-records, then DATA (or nothing when
// `extra` ends with DELE).
inline std::string Group(uint32_t number, const std::string& id, const std::string& extra = "",
                         std::initializer_list<float> placement = {0, 0, 0, 0, 0, 0}, bool deleted = false) {
    std::string out = Subrecord("FRMR", U32(number)) + Subrecord("NAME", Z(id)) + extra;
    out += deleted ? Subrecord("DELE", U32(0)) : Subrecord("DATA", Floats(placement));
    return out;
}

inline std::string InteriorCell(const std::string& name, const std::string& groups, uint32_t flags = 1) {
    return Record("CELL", Subrecord("NAME", Z(name)) + CellData(flags, 0, 0) +
                              Subrecord("WHGT", Floats({0})) +
                              Subrecord("AMBI", U32(0) + U32(0) + U32(0) + Floats({0})) + groups);
}

inline std::string ExteriorCell(int32_t x, int32_t y, const std::string& groups, const std::string& name = "",
                                uint32_t flags = 2) {
    return Record("CELL", Subrecord("NAME", Z(name)) + CellData(flags, x, y) + groups);
}

// A data file's records after its header record, without the game
// settings a plug-in of no master carries.
inline std::string AfterHeader(const std::string& bytes) {
    if (bytes.size() < 8) return {};
    std::string out;
    for (size_t at = 16 + U32At(bytes, 4); at + 16 <= bytes.size();) {
        const size_t size = 16 + U32At(bytes, at + 4);
        if (bytes.compare(at, 4, "GMST") != 0) out += bytes.substr(at, size);
        at += size;
    }
    return out;
}

// The tag (and NAME) of each record after the header.
inline std::vector<std::string> RecordsOf(const std::string& bytes) {
    std::vector<std::string> out;
    const std::string records = AfterHeader(bytes);
    size_t at = 0;
    while (at + 16 <= records.size()) {
        const uint32_t size = U32At(records, at + 4);
        std::string id;
        if (records.compare(at + 16, 4, "NAME") == 0)
            id = records.substr(at + 24, U32At(records, at + 20) - 1);
        out.push_back(records.substr(at, 4) + ":" + id.c_str());
        at += 16 + size;
    }
    return out;
}

// The sub-record tags of the first record with the tag, in order.
inline std::vector<std::string> SubrecordsOf(const std::string& bytes, const std::string& tag,
                                             int which = 0) {
    const std::string records = AfterHeader(bytes);
    size_t at = 0;
    while (at + 16 <= records.size()) {
        const uint32_t size = U32At(records, at + 4);
        if (records.compare(at, 4, tag) == 0 && which-- == 0) {
            std::vector<std::string> tags;
            for (size_t sub = at + 16; sub + 8 <= at + 16 + size; sub += 8 + U32At(records, sub + 4))
                tags.push_back(records.substr(sub, 4));
            return tags;
        }
        at += 16 + size;
    }
    return {};
}

// An object of any tag whose answers a test sets, with a model that always
// builds (a fresh node), unless told otherwise.
class TestObject : public BoundObject {
public:
    TestObject(const char (&tag)[5], const char* id) {
        SetTag(MakeTag(tag));
        SetID(id);
    }
    RefPtr<NiNode> Load3D(VRK3Object*) override {
        if (!hasModel) return nullptr;
        ++built;
        return build ? build() : MakeRef<NiNode>();
    }
    const char* GetModel() override { return model.c_str(); }
    bool IsEditorMarker() override { return marker; }
    int32_t GetUses() override { return uses; }
    int32_t GetHealth() override { return health; }
    int32_t GetTypeIndex() override { return type; }
    int32_t GetValue() override { return value; }

    bool hasModel = true;
    bool marker = false;
    int32_t uses = 0, health = 0, type = 0, value = 0;
    int built = 0;
    std::string model = "x\\test.nif";
    // Builds each reference's node when set.
    std::function<RefPtr<NiNode>()> build;
};

// A record with an ID that cannot be placed (as spells and enchantments).
class UnplaceableObject : public VRK3Object {
public:
    explicit UnplaceableObject(const char* id) : id_(id) { SetTag(MakeTag("ENCH")); }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

class QuietReports {
public:
    QuietReports() : quiet_(WarningsQuiet), start_(WarningCount) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }
    long Count() const { return static_cast<long>(WarningCount) - static_cast<long>(start_); }

private:
    bool quiet_;
    uint32_t start_;
};

inline std::string Warnings() {
    return ReadFileBytes("Warnings.txt");
}

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
    }
    ~WorldTest() override { handler_.ClearData(); }

    // Files list masters first, each group oldest first: `age` seconds before now.
    void Write(const std::string& name, const std::string& bytes, int age = 0) {
        WriteFileBytes(game_.Data(name), bytes);
        namespace fs = std::filesystem;
        fs::last_write_time(game_.Data(name),
                            fs::file_time_type::clock::now() - std::chrono::seconds(1000 + age));
    }
    uint64_t SizeOf(const std::string& name) { return std::filesystem::file_size(game_.Data(name)); }

    // Loads the files (masters by name), the active one last.
    bool Load(const std::vector<std::string>& selected, const char* active = nullptr) {
        handler_.ClearData();
        handler_.buildFileList("Data Files\\");
        for (const std::string& name : selected)
            if (VRK3File* file = handler_.FindFile(name.c_str())) file->SetSelected(true);
        if (active) {
            VRK3File* file = handler_.FindFile(active);
            if (!file) return false;
            file->SetSelected(true);
            file->SetActive(true);
        }
        return handler_.LoadSelectedFiles();
    }

    // Saves the active file (or a new one of that name) and gives its bytes.
    std::string Save(const char* name) {
        if (!handler_.saveActiveData(name, false)) return {};
        return ReadFileBytes(game_.Data(name));
    }

    // An object of the store (which owns it).
    TestObject* Add(const char (&tag)[5], const char* id) {
        auto* object = new TestObject(tag, id);
        handler_.StoreObject(object);
        return object;
    }
    // A new placed reference of the object in the cell.
    VRK3Reference* Place(VRK3Cell* cell, VRK3Object* object, const Point3& position = Point3()) {
        auto* reference = new VRK3Reference();
        VRK3Reference::Placement placement;
        placement.baseObject = static_cast<BoundObject*>(object);
        placement.position = position;
        placement.appliedPosition = position;
        reference->SetBaseObject(&placement);
        if (cell) cell->AddReference(reference);
        return reference;
    }
    VRK3Cell* Interior(const char* name) { return static_cast<VRK3Cell*>(handler_.CreateInteriorCell(name)); }
    VRK3Cell* NewExterior(int32_t x, int32_t y) {
        return static_cast<VRK3Cell*>(handler_.CreateExteriorCell("", x, y));
    }

    VRK3Cell* Cell(const char* id) { return static_cast<VRK3Cell*>(handler_.FindCell(id)); }
    VRK3Cell* Exterior(int32_t x, int32_t y) {
        return static_cast<VRK3Cell*>(handler_.FindExteriorCell(x, y));
    }
    static std::vector<VRK3Reference*> References(VRK3Cell* cell) {
        std::vector<VRK3Reference*> out;
        if (!cell) return out;
        for (ObjectList* list : {&cell->GetMobileReferences(), &cell->GetOtherReferences()})
            for (VRK3Object* object = list->First(); object; object = object->GetNext())
                out.push_back(static_cast<VRK3Reference*>(object));
        return out;
    }
    static VRK3Reference* FindByID(VRK3Cell* cell, const char* id) {
        for (VRK3Reference* reference : References(cell))
            if (platform::EqualsNoCase(reference->GetID(), id)) return reference;
        return nullptr;
    }

    GameFolder game_;
    QuietReports reports_;
    DataHandler handler_;
};

} // namespace world_test
