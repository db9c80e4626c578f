#pragma once
// The records of the sample game folder, made with the editor's own record
// classes and saved through its own saver, so the files are exactly what the
// editor writes: the master "Quenlith.qvm" and the plug-in "Sample.qvp" that
// depends on it. Every run gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <system_error>

// The current directory for a scope: the saver and the data-file writer work
// in the game folder.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InFolder() {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Writes dir/"Quenlith.ini" and the two data files below dir/"Data Files".
// False (with a message on stderr) when a file cannot be written.
bool WriteSampleRecords(const std::filesystem::path& dir);

// A large synthetic data set for the benchmarks (LargeRecords.cpp): `count`
// records that mix every kind in the proportions and sizes of a real master.
// As a master it is "Quenlith.qvm" (which also carries the 1,521 game
// settings, as every master does); as a plug-in "Large.qvp" on top of the
// sample master (which it writes first).
bool WriteLargeRecords(const std::filesystem::path& dir, std::uint32_t count, bool asPlugin);
