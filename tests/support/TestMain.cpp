// The main of every unit-test program.
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    test::PrepareTestProcess();
    return RUN_ALL_TESTS();
}
