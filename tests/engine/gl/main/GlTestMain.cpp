// Test main for the OpenGL tests until the shared windowing test main exists:
// a QApplication on the X server that tools/with-xvfb.sh starts.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
