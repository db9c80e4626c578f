#pragma once
// Lands in a store of their own for the world's tests: a scratch game folder,
// a data handler with the land kinds registered, exterior cells reduced to
// what the store asks of them (each owning its land), and helpers that write
// and read LAND records through VRK3File.
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/LinkList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "tests/records/DataFileBytes.h"
#include "tests/records/DataHandlerFixtures.h"
#include "world/LandKinds.h"
#include "world/LandTexture.h"
#include "world/VRK3Land.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace land_test {

using namespace datafile_test;

using store_test::QuietReports;

// An exterior (or interior) cell as the store sees one, owning its land.
class TestCell : public VRK3Form {
public:
    TestCell(bool interior, std::int32_t x, std::int32_t y) : interior_(interior), x_(x), y_(y) {
        SetTag(MakeTag("CELL"));
    }
    VRK3Land* Land() {
        if (interior_) return nullptr;
        if (!land_) {
            land_ = std::make_unique<VRK3Land>();
            land_->SetGrid(x_, y_);
        }
        return land_.get();
    }
    void SetLand(VRK3Land* land) { land_.reset(land); }

    bool interior_;
    std::int32_t x_, y_;
    std::unique_ptr<VRK3Land> land_;
    ObjectList references[2];
};

// The cell a LAND record read next belongs to first (the file's last CELL).
inline VRK3Form* currentCell = nullptr;

// A store with land kinds and test cells; the game folder is the working directory.
class LandTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLandKinds();
        CellServices services;
        services.isInterior = [](VRK3Form* cell) { return static_cast<TestCell*>(cell)->interior_; };
        services.getGrid = [](VRK3Form* cell, std::int32_t* x, std::int32_t* y) {
            *x = static_cast<TestCell*>(cell)->x_;
            *y = static_cast<TestCell*>(cell)->y_;
        };
        services.makeCell = [](const char*, bool interior, std::int32_t x, std::int32_t y) -> VRK3Form* {
            return new TestCell(interior, x, y);
        };
        services.references = [](VRK3Form* cell, int list) {
            return &static_cast<TestCell*>(cell)->references[list];
        };
        services.getLand = [](VRK3Form* cell) -> VRK3Form* { return static_cast<TestCell*>(cell)->Land(); };
        services.setLand = [](VRK3Form* cell, VRK3Form* land) {
            static_cast<TestCell*>(cell)->SetLand(static_cast<VRK3Land*>(land));
        };
        services.currentCell = [](VRK3File*) -> VRK3Form* { return currentCell; };
        SetCellServices(services);
    }
    void TearDown() override {
        handler_.ClearData();
        SetCellServices({});
    }

    TestCell* AddCell(std::int32_t x, std::int32_t y) {
        auto* cell = new TestCell(false, x, y);
        handler_.GetCells()->Append(cell);
        return cell;
    }
    // A cell at (x, y) whose land has every vertex array, its heights from the function.
    VRK3Land* AddLand(std::int32_t x, std::int32_t y,
                      const std::function<float(float wx, float wy)>& height = {}) {
        VRK3Land* land = AddCell(x, y)->Land();
        Fill(*land, height);
        return land;
    }
    // A land outside the store's cells (a record to write, say).
    static std::unique_ptr<VRK3Land> MakeLand(std::int32_t x, std::int32_t y,
                                              const std::function<float(float wx, float wy)>& height = {}) {
        auto land = std::make_unique<VRK3Land>();
        land->SetGrid(x, y);
        Fill(*land, height);
        return land;
    }
    // Every vertex array, white vertex colours, heights from the function.
    static void Fill(VRK3Land& land, const std::function<float(float wx, float wy)>& height) {
        land.CreateMesh();
        land.SetDataFlags(VRK3Land::DataHeights | VRK3Land::DataColors);
        for (int b = 0; b < LandGrid::BlockCount; ++b)
            for (int v = 0; v < LandGrid::BlockVertices; ++v)
                land.GetBlockColors(b)[v] = PackedColor(0xFFFFFFFF);
        if (height) SetHeights(land, height);
    }
    static void SetHeights(VRK3Land& land, const std::function<float(float wx, float wy)>& height) {
        const Point3 origin = land.GetOrigin();
        for (int b = 0; b < LandGrid::BlockCount; ++b)
            for (int v = 0; v < LandGrid::BlockVertices; ++v) {
                Point3& p = land.GetBlockPositions(b)[v];
                const float wx = origin.x + static_cast<float>(b % 4) * 2048.0f + 1024.0f + p.x;
                const float wy = origin.y + static_cast<float>(b / 4) * 2048.0f + 1024.0f + p.y;
                p.z = height(wx, wy);
            }
    }
    LandTexture* AddTexture(const char* id, const char* file, VRK3File* source = nullptr,
                            std::int32_t index = -1) {
        auto* texture = new LandTexture();
        texture->SetID(id);
        texture->SetFileName(file);
        texture->SetSourceFile(source);
        texture->SetFileIndex(index);
        LinkList* list = handler_.GetRecordList(DataHandler::LandTextures);
        texture->SetListPosition(static_cast<std::int32_t>(list->Count()));
        list->Append(texture);
        return texture;
    }

    GameFolder game_;
    QuietReports reports_;
    DataHandler handler_;
};

// The data of the first sub-record with the tag in a record's bytes.
inline std::string SubrecordOf(const std::string& record, const char (&tag)[5]) {
    for (std::size_t at = 16; at + 8 <= record.size();) {
        const std::uint32_t size = U32At(record, at + 4);
        if (record.compare(at, 4, tag, 4) == 0) return record.substr(at + 8, size);
        at += 8 + size;
    }
    return {};
}

// Loads the records of "Data Files\<name>" (written as a header and the
// given record bytes) through the loader's rules for one file; the file stays
// listed in the store.
inline VRK3File* WriteFile(DataHandler& handler, const char* name, const std::string& records,
                           bool master = false) {
    std::string header = HeaderData();
    if (master) header[4] = 1;
    WriteFileBytes(std::string("Data Files/") + name, Record("VRK3", Subrecord("HEDR", header)) + records);
    auto* file = new VRK3File("Data Files\\", name);
    handler.GetFileList()->Append(file);
    return file;
}

// Reads the file's first record into the land (the file open for the call).
inline bool LoadLand(VRK3Land& land, VRK3File* file) {
    if (!file->Open(0, false) || !file->NextForm(false)) return false;
    const bool loaded = DataHandler::LoadForm(&land, file);
    return loaded;
}

// The brush settings for one test or case, put back afterwards.
class BrushSettings {
public:
    BrushSettings(std::int32_t radius, std::int32_t falloff, std::uint32_t flags)
        : radius_(LandscapeBrushRadius), falloff_(LandscapeBrushFalloff), flags_(LandscapeFlags) {
        LandscapeBrushRadius = radius;
        LandscapeBrushFalloff = falloff;
        LandscapeFlags = flags;
    }
    ~BrushSettings() {
        LandscapeBrushRadius = radius_;
        LandscapeBrushFalloff = falloff_;
        LandscapeFlags = flags_;
    }

private:
    std::int32_t radius_, falloff_;
    std::uint32_t flags_;
};

} // namespace land_test
