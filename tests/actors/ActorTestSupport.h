#pragma once
// Shared helpers of the actor tests: items of any kind with the values the
// actors ask of them, cells as the world keeps them, and travel markers made
// by a stand-in for the world's references.
#include "actors/TravelDestinations.h"
#include "records/BoundObject.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "tests/objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace actor_test {

using namespace object_test;

inline uint32_t Tag4(const char* text) {
    uint32_t tag = 0;
    std::memcpy(&tag, text, 4);
    return tag;
}

// An item record of any kind, answering what inventories and equipping ask.
class TestItem : public BoundObject {
public:
    TestItem(const char* tag, const char* id, int32_t type = 0, float weight = 0.0f)
        : type_(type), weight_(weight) {
        SetTag(Tag4(tag));
        SetID(id);
    }
    int32_t GetTypeIndex() override { return type_; }
    float GetWeight() override { return weight_; }
    int32_t GetHealth() override { return health; }
    int32_t GetValue() override { return value; }
    VRK3ObjectENCH* GetEnchantment() override { return enchantment; }

    int32_t health = 0;
    int32_t value = 0;
    VRK3ObjectENCH* enchantment = nullptr;

private:
    int32_t type_;
    float weight_;
};

// A cell as the world keeps one, reduced to what the actors ask of it.
class TestCell : public VRK3Form {
public:
    TestCell(const char* id, bool isInterior, int32_t gridX = 0, int32_t gridY = 0)
        : name(id ? id : ""), interior(isInterior), x(gridX), y(gridY) {
        SetTag(MakeTag("CELL"));
    }
    const char* GetID() override { return name.c_str(); }

    std::string name;
    bool interior;
    int32_t x, y;
    std::vector<VRK3Object*> markers; // the travel markers it holds (owned)
    ~TestCell() override {
        for (VRK3Object* marker : markers)
            delete marker;
    }
};

// A placed travel marker: its placement, its owner, the cell it is in.
class TestMarker : public VRK3Object {
public:
    TestMarker(VRK3Object* object, const Point3& at, const Point3& turn)
        : base(object), position(at), rotation(turn) {
        SetTag(MakeTag("REFR"));
    }
    VRK3Object* GetBaseObject() override { return base; }
    Point3 GetPosition() override { return position; }

    VRK3Object* base;
    Point3 position;
    Point3 rotation;
    VRK3Object* owner = nullptr;
    TestCell* cell = nullptr;
    bool hidden = false;
    bool shown = false;
};

// A store with cells and the travel marker object, and the world's services
// for cells and markers played by the test classes above. Markers in no cell
// are counted, so a test sees that none is lost or leaked.
class ActorWorld : public ::testing::Test {
protected:
    ActorWorld() {
        current_ = this;
        CellServices cells;
        cells.isInterior = [](VRK3Form* cell) { return static_cast<TestCell*>(cell)->interior; };
        cells.getGrid = [](VRK3Form* cell, int32_t* x, int32_t* y) {
            *x = static_cast<TestCell*>(cell)->x;
            *y = static_cast<TestCell*>(cell)->y;
        };
        SetCellServices(cells);
        TravelMarkerServices markers;
        markers.createMarker = [](DataHandler*, VRK3Object* object, VRK3Form* cell, const Point3& position,
                                  const Point3& rotation) -> VRK3Object* {
            auto* marker = current_->NewMarker(object, position, rotation);
            if (cell) current_->PutInCell(marker, static_cast<TestCell*>(cell));
            return marker;
        };
        markers.loadMarker = [](VRK3Object* object, const Point3& position,
                                const Point3& rotation) -> VRK3Object* {
            return current_->NewMarker(object, position, rotation);
        };
        markers.buildSceneNode = [](VRK3Object*) { return current_->markersHaveModels; };
        markers.setOwner = [](VRK3Object* marker, VRK3Object* owner) {
            static_cast<TestMarker*>(marker)->owner = owner;
        };
        markers.getPlacement = [](VRK3Object* marker, Point3* position, Point3* rotation) {
            *position = static_cast<TestMarker*>(marker)->position;
            *rotation = static_cast<TestMarker*>(marker)->rotation;
            return true;
        };
        markers.moveToCell = [](VRK3Form* cell, VRK3Object* marker) {
            current_->PutInCell(static_cast<TestMarker*>(marker), static_cast<TestCell*>(cell));
        };
        // The door's rule: by name, else the cell of the position's whole-number part.
        markers.resolveAsDoor = [](DataHandler* handler, TravelDestination* destination) {
            auto* marker = static_cast<TestMarker*>(destination->marker);
            if (destination->hasCellName) {
                destination->cell = handler->FindCell(destination->cellName.c_str());
                destination->hasCellName = false;
                destination->cellName.clear();
            } else {
                destination->cell =
                    handler->FindExteriorCell(static_cast<int32_t>(std::trunc(marker->position.x)) >> 13,
                                              static_cast<int32_t>(std::trunc(marker->position.y)) >> 13);
            }
            if (!destination->cell) return false;
            current_->PutInCell(marker, static_cast<TestCell*>(destination->cell));
            return true;
        };
        markers.deleteMarker = [](VRK3Object* marker, VRK3Form*) { current_->DeleteMarker(marker); };
        markers.hideMarker = [](VRK3Object* marker) {
            marker->SetDeleted(true);
            static_cast<TestMarker*>(marker)->hidden = true;
        };
        markers.showMarker = [](VRK3Object* marker, VRK3Form*) {
            marker->SetDeleted(false);
            static_cast<TestMarker*>(marker)->hidden = false;
            static_cast<TestMarker*>(marker)->shown = true;
        };
        markers.clearSelection = [] { ++current_->selectionCleared; };
        previousMarkers_ = SetTravelMarkerServices(markers);
        travelMarker = new TestItem("STAT", "TravelMarker");
        handler_.AddNewObject(travelMarker);
    }
    ~ActorWorld() override {
        // The store's actors give back the markers they own before the rest go.
        handler_.ClearData();
        for (TestMarker* marker : looseMarkers)
            delete marker;
        SetTravelMarkerServices(previousMarkers_);
        SetCellServices({});
        current_ = nullptr;
    }

    TestCell* AddCell(const char* name, bool interior, int32_t x = 0, int32_t y = 0) {
        auto* cell = new TestCell(name, interior, x, y);
        handler_.GetCells()->Append(cell);
        return cell;
    }
    TestMarker* NewMarker(VRK3Object* object, const Point3& position, const Point3& rotation) {
        auto* marker = new TestMarker(object, position, rotation);
        looseMarkers.push_back(marker);
        ++markersMade;
        return marker;
    }
    void PutInCell(TestMarker* marker, TestCell* cell) {
        std::erase(looseMarkers, marker);
        if (marker->cell) std::erase(marker->cell->markers, marker);
        marker->cell = cell;
        cell->markers.push_back(marker);
    }
    void DeleteMarker(VRK3Object* object) {
        auto* marker = static_cast<TestMarker*>(object);
        std::erase(looseMarkers, marker);
        if (marker->cell) std::erase(marker->cell->markers, marker);
        delete marker;
        ++markersDeleted;
    }

    GameFolder game_;
    DataHandler handler_;
    TestItem* travelMarker = nullptr;
    std::vector<TestMarker*> looseMarkers; // markers in no cell (owned here)
    int markersMade = 0;
    int markersDeleted = 0;
    int selectionCleared = 0;
    bool markersHaveModels = true;

private:
    static inline ActorWorld* current_ = nullptr;
    TravelMarkerServices previousMarkers_;
};

} // namespace actor_test
