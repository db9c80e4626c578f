#pragma once
// The Qt application of a benchmark with windows. It is made on first use
// and never destroyed: a static application would be destroyed as the
// program ends, after Qt's own per-thread state, and destroying a window
// still open then (one a cached store or dialog keeps) would crash the
// benchmark at its end, after its figures.
#include <QApplication>

#include <string>

inline QApplication& BenchApplication(const char* name) {
    static QApplication* app = [name] {
        static int argc = 1;
        static std::string programName = name;
        static char* argv[] = {programName.data(), nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}
