// The indexes a load reads through answer as the walks of the store's lists
// do: the first record filed (in list order) under a name without regard to
// case, the first exterior at a grid, kept right as cells are named and
// placed again.
#include "records/ReadIndexes.h"
#include "records/VRK3Form.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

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

// What an index answers for the names and grids the filing tests use.
std::vector<VRK3Form*> Answers(ReadIndexes& index) {
    std::vector<VRK3Form*> found;
    for (const char* name : {"hall", "cellar", "", "nowhere"})
        found.push_back(index.FindCell(name));
    for (const auto& [x, y] : {std::pair{1, 2}, std::pair{3, 3}, std::pair{0, 0}})
        found.push_back(index.FindExteriorCell(x, y));
    return found;
}

// Filings wait for the next look-up: however many come between two look-ups
// (a cell named and placed again, named back, another filed meanwhile), the
// answers are those of an index looked up after every single filing.
TEST(ReadIndexes, AnswerAsIfEachFilingWentInAtOnceHoweverManyWait) {
    VRK3Form cells[4];
    struct Filing {
        int cell;
        ReadIndexes::CellPlace place;
    };
    const Filing filings[] = {
        {0, {"Hall", false, 0, 0}},   {1, {"", true, 1, 2}},       {2, {"HALL", false, 0, 0}},
        {0, {"Cellar", false, 0, 0}}, {1, {"Hall", false, 1, 2}},  {3, {"", true, 1, 2}},
        {0, {"hall", true, 1, 2}},    {2, {"cellar", true, 3, 3}}, {1, {"", true, 1, 2}},
        {3, {"Cellar", false, 0, 0}},
    };
    // Looked up after every filing, after none but the last, and once midway.
    for (const std::size_t lookUpAfter : {std::size_t(1), std::size_t(std::size(filings)), std::size_t(4)}) {
        SCOPED_TRACE(lookUpAfter);
        ReadIndexes eager, waiting;
        for (std::size_t i = 0; i < std::size(filings); ++i) {
            eager.FileCell(&cells[filings[i].cell], filings[i].place);
            waiting.FileCell(&cells[filings[i].cell], filings[i].place);
            const std::vector<VRK3Form*> expected = Answers(eager);
            if ((i + 1) % lookUpAfter == 0 || i + 1 == std::size(filings)) {
                EXPECT_EQ(Answers(waiting), expected);
            }
        }
    }
}

// Filings whose place is read as they go in answer as filings given the
// place when they were made, where each change of a cell's place is followed
// by a filing: the cells' places below change step by step, each change filed
// again (some filed twice, some look-ups between), mixed with filings given
// their place.
ReadIndexes::CellPlace PlacesNow[4];
VRK3Form PlacedCells[4];

ReadIndexes::CellPlace PlaceNowOf(VRK3Form* cell) {
    return PlacesNow[cell - PlacedCells];
}

TEST(ReadIndexes, FilingsThatReadTheirPlaceLaterAnswerAsFilingsGivenIt) {
    struct Change {
        int cell;
        ReadIndexes::CellPlace place;
        bool given;  // filed with its place rather than reading it later
        bool lookUp; // looked up after it
    };
    const Change changes[] = {
        {0, {"Hall", false, 0, 0}, false, false},   {1, {"", true, 1, 2}, false, false},
        {2, {"HALL", false, 0, 0}, false, true},    {0, {"Cellar", false, 0, 0}, false, false},
        {0, {"Cellar", false, 0, 0}, false, false}, {1, {"Hall", false, 1, 2}, true, true},
        {3, {"", true, 1, 2}, false, false},        {0, {"hall", true, 1, 2}, false, true},
        {2, {"cellar", true, 3, 3}, false, false},  {1, {"", true, 1, 2}, false, false},
        {3, {"Cellar", false, 0, 0}, true, false},  {2, {"Hall", false, 3, 3}, false, true},
    };
    ReadIndexes eager, reading;
    for (const Change& change : changes) {
        SCOPED_TRACE(testing::Message() << change.cell << " " << change.place.name);
        PlacesNow[change.cell] = change.place;
        VRK3Form* cell = &PlacedCells[change.cell];
        eager.FileCell(cell, change.place);
        if (change.given)
            reading.FileCell(cell, change.place);
        else
            reading.FileCellAtItsPlace(cell, &PlaceNowOf);
        if (change.lookUp) {
            EXPECT_EQ(Answers(reading), Answers(eager));
        }
    }
    EXPECT_EQ(Answers(reading), Answers(eager));
    // A filing that reads its place reads the one it has at the look-up.
    ReadIndexes late;
    PlacesNow[0] = {"Before", false, 0, 0};
    late.FileCellAtItsPlace(&PlacedCells[0], &PlaceNowOf);
    PlacesNow[0] = {"After", true, 7, 7};
    EXPECT_EQ(late.FindCell("before"), nullptr);
    EXPECT_EQ(late.FindCell("after"), &PlacedCells[0]);
    EXPECT_EQ(late.FindExteriorCell(7, 7), &PlacedCells[0]);
    // Filed at its place again straight after a filing given another place,
    // a cell goes by the place it has at the look-up, not the one given.
    ReadIndexes again;
    PlacesNow[1] = {"Read", false, 0, 0};
    again.FileCellAtItsPlace(&PlacedCells[1], &PlaceNowOf);
    again.FileCell(&PlacedCells[1], {"Given", false, 0, 0});
    again.FileCellAtItsPlace(&PlacedCells[1], &PlaceNowOf);
    EXPECT_EQ(again.FindCell("read"), &PlacedCells[1]);
    EXPECT_EQ(again.FindCell("given"), nullptr);
}

// Many filings waiting at once, more than the filing looks ahead by, each
// cell under a name and a grid of its own and some under a shared one.
TEST(ReadIndexes, ManyWaitingFilingsGoInAsEachWouldAlone) {
    for (const int count : {1, 8, 9, 10, 17, 100}) {
        SCOPED_TRACE(count);
        std::vector<VRK3Form> cells(static_cast<std::size_t>(count));
        std::vector<std::string> names;
        ReadIndexes eager, waiting;
        for (int i = 0; i < count; ++i) {
            names.push_back(i % 7 == 0 ? std::string("Shared") : "Cell " + std::to_string(i));
            const ReadIndexes::CellPlace place{names.back().c_str(), i % 2 == 0, i % 5, i};
            eager.FileCell(&cells[static_cast<std::size_t>(i)], place);
            eager.FindCell("");
            waiting.FileCell(&cells[static_cast<std::size_t>(i)], place);
        }
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(waiting.FindCell(names[static_cast<std::size_t>(i)].c_str()),
                      eager.FindCell(names[static_cast<std::size_t>(i)].c_str()));
            EXPECT_EQ(waiting.FindExteriorCell(i % 5, i), eager.FindExteriorCell(i % 5, i));
        }
        EXPECT_EQ(waiting.FindCell("shared"), &cells[0]);
        if (count > 2) {
            EXPECT_EQ(waiting.FindExteriorCell(2, 2), &cells[2]);
        }
        EXPECT_EQ(waiting.FindExteriorCell(1, 1), nullptr);
    }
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
    // Added after a look-up, and many at once (more than the tables first hold).
    index.FileTopic(&again, "Background");
    std::vector<VRK3Form> more(300);
    for (std::size_t i = 0; i < more.size(); ++i)
        index.FileTopic(&more[i], ("Topic " + std::to_string(i)).c_str());
    EXPECT_EQ(index.FindTopic("BACKGROUND"), &other);
    EXPECT_EQ(index.FindTopic("topic 0"), &more[0]);
    EXPECT_EQ(index.FindTopic("topic 299"), &more[299]);
}

} // namespace
