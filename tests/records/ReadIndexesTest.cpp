// The indexes a load reads through answer as the walks of the store's lists
// do: the first record filed (in list order) under a name without regard to
// case, the first exterior at a grid, kept right as cells are named and
// placed again.
#include "records/ReadIndexes.h"
#include "records/VRK3Form.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadIndexes, FindTheFirstCellFiledUnderANameOrGridAsCellsChange) {
    VRK3Form hall, upper, outside, second, other;
    ReadIndexes index;
    index.FileCell(&hall, {"Hall", false, 0, 0});
    index.FileCell(&outside, {"", true, 1, 2});
    index.FileCell(&upper, {"HALL", false, 5, 5});
    index.FileCell(&second, {"", true, 1, 2});

    struct Step {
        VRK3Form* cell; // filed again with `place` (none: nothing changes)
        ReadIndexes::CellPlace place;
        VRK3Form* hallFound;
        VRK3Form* gridFound;
    };
    const Step steps[] = {
        {nullptr, {}, &hall, &outside},
        // Named anew: the next cell of the old name is the first.
        {&hall, {"Cellar", false, 0, 0}, &upper, &outside},
        // Named back: it comes first again, being first in the list.
        {&hall, {"hall", false, 0, 0}, &hall, &outside},
        // An exterior that becomes an interior leaves the grid to the next one.
        {&outside, {"Hall", false, 1, 2}, &hall, &second},
        // Moved to another grid, the next leaves too; a cell filed later comes last.
        {&second, {"", true, 3, 3}, &hall, nullptr},
        {&other, {"hALL", true, 1, 2}, &hall, &other},
        {&hall, {"x", false, 0, 0}, &outside, &other},
        {&outside, {"", true, 1, 2}, &upper, &outside},
    };
    for (const Step& step : steps) {
        if (step.cell) index.FileCell(step.cell, step.place);
        SCOPED_TRACE(step.place.name);
        EXPECT_EQ(index.FindCell("hall"), step.hallFound);
        EXPECT_EQ(index.FindExteriorCell(1, 2), step.gridFound);
    }
    EXPECT_EQ(index.FindExteriorCell(3, 3), &second);
    EXPECT_EQ(index.FindCell("nowhere"), nullptr);
    EXPECT_EQ(index.FindCell(""), &outside);
}

TEST(ReadIndexes, FindTheFirstTopicAddedUnderAnID) {
    VRK3Form first, again, other;
    ReadIndexes index;
    index.FileTopic(&first, "Greeting 1");
    index.FileTopic(&again, "GREETING 1");
    index.FileTopic(&other, "Background");
    EXPECT_EQ(index.FindTopic("greeting 1"), &first);
    EXPECT_EQ(index.FindTopic("background"), &other);
    EXPECT_EQ(index.FindTopic("Greeting"), nullptr);
    EXPECT_EQ(index.FindTopic(nullptr), nullptr);
}

} // namespace
