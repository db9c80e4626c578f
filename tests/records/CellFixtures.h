#pragma once
// Cells and references as the world keeps them, reduced to what the store asks
// of them, with the store's cell services installed for a test's scope.
#include "DataHandlerFixtures.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace store_test {

// A cell as the world keeps one, reduced to what the store asks of it.
class TestCell : public VRK3Form {
public:
    TestCell(const char* name, bool interior, int32_t x, int32_t y)
        : name_(name ? name : ""), interior_(interior), x_(x), y_(y) {
        SetTag(MakeTag("CELL"));
        references[0].SetOwner(nullptr);
    }
    const char* GetID() override { return name_.c_str(); }

    std::string name_;
    bool interior_;
    int32_t x_, y_;
    ObjectList references[2];
};

class TestReference : public VRK3Object {
public:
    explicit TestReference(VRK3Object* base) : base_(base) {}
    VRK3Object* GetBaseObject() override { return base_; }

private:
    VRK3Object* base_;
};

class CellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CellServices services;
        services.isInterior = [](VRK3Form* cell) { return static_cast<TestCell*>(cell)->interior_; };
        services.getGrid = [](VRK3Form* cell, int32_t* x, int32_t* y) {
            *x = static_cast<TestCell*>(cell)->x_;
            *y = static_cast<TestCell*>(cell)->y_;
        };
        services.makeCell = [](const char* name, bool interior, int32_t x, int32_t y) -> VRK3Form* {
            return new TestCell(name, interior, x, y);
        };
        services.references = [](VRK3Form* cell, int list) { return &static_cast<TestCell*>(cell)->references[list]; };
        SetCellServices(services);
    }
    void TearDown() override {
        handler_.ClearData();
        SetCellServices({});
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (PtrListNode* node = handler_.GetCells()->Head(); node; node = node->next)
            names.push_back(node->As<VRK3Form>()->GetID());
        return names;
    }

    datafile_test::GameFolder game_;
    QuietReports reports_;
    DataHandler handler_;
};

} // namespace store_test
