#pragma once
// A fresh folder in the temporary directory for a benchmark's game data. It
// becomes the current folder on Enter (the game finds its files from there),
// and at its end the earlier current folder is restored and the folder is
// removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class BenchFolder {
public:
    explicit BenchFolder(const char* name) : path(Make(name)) {}
    ~BenchFolder() {
        std::error_code error;
        if (entered_) std::filesystem::current_path(previous_, error);
        std::filesystem::remove_all(path, error);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    void Enter() {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path);
        entered_ = true;
    }

    const std::filesystem::path path;

private:
    static std::filesystem::path Make(const char* name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("kostrel-" + std::string(name) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }

    std::filesystem::path previous_;
    bool entered_ = false;
};
