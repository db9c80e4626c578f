#pragma once
// A scratch file for the inputs of a fuzz run, made once in the temporary
// folder ($TMPDIR, which tools/run-fuzzers.sh points at each run's own folder
// and removes afterwards) and removed again at a normal exit.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline const std::string& FuzzScratchFile(const char* stem) {
    static std::string path;
    if (path.empty()) {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error) folder = "/tmp";
        std::string pattern = (folder / (std::string(stem) + "-XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) ::close(fd);
        path = pattern;
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}
