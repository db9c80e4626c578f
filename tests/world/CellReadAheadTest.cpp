#include "world/CellReadAhead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Clears the spent read-aheads as a store does when it is cleared, here from
// a static object's destructor: after the thread's own objects have ended.
struct ClearedAtProgramEnd {
    ~ClearedAtProgramEnd() { SpentCellReadAheads::EndAll(); }
};

} // namespace

// A store held by a static object (a benchmark's, say) is cleared as the
// program ends, after the objects of the thread that loaded it have ended,
// the batch of spent read-aheads among them: each record it held is ended
// once, and the program ends cleanly.
TEST(SpentCellReadAheads, AStoreClearedAsTheProgramEndsEndsEachRecordOnce) {
    EXPECT_EXIT(
        {
            static ClearedAtProgramEnd cleared;
            for (int i = 0; i < SpentCellReadAheads::Batch / 2; ++i)
                SpentCellReadAheads::Put(std::make_unique<CellReadAheadRecord>());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
