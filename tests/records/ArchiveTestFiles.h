#pragma once
// Small builders for the archive tests: archives written into a fresh working
// folder, loose files with chosen ages, and a counter of reported warnings.
#include "records/ArchiveLayout.h"
#include "records/ArchiveWriter.h"
#include "records/Warnings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace archivetest {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>; // name, content

// A fresh folder made the working directory for the scope, with "Data Files".
class WorkFolder {
public:
    WorkFolder() : dir_(test::TempDir::MakeCurrent) { fs::create_directories("Data Files"); }
    std::string Path() const { return dir_.path(); }

private:
    test::TempDir dir_;
};

inline std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

inline std::vector<unsigned char> BuildImage(const Files& files, bool withNames = true) {
    ArchiveWriter writer;
    for (const auto& [name, content] : files)
        writer.Add(name, Bytes(content));
    return writer.Build(withNames);
}

inline void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const fs::path& path, const std::string& text) { WriteBytes(path, Bytes(text)); }

inline void WriteArchive(const fs::path& path, const Files& files, bool withNames = true) {
    WriteBytes(path, BuildImage(files, withNames));
}

// Moves a file's modification time `seconds` from now (negative = older).
inline void SetAge(const fs::path& path, int seconds) {
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

inline void PutU32(std::vector<unsigned char>& image, std::uint64_t at, std::uint32_t value) {
    ArchiveLayout::WriteU32(&image[at], value);
}

inline std::uint32_t GetU32(const std::vector<unsigned char>& image, std::uint64_t at) {
    return ArchiveLayout::ReadU32(&image[at]);
}

// Counts the warnings reported in its scope; no box is shown meanwhile.
class WarningCounter {
public:
    WarningCounter() : quiet_(WarningsQuiet), start_(WarningCount) { WarningsQuiet = true; }
    ~WarningCounter() { WarningsQuiet = quiet_; }
    int Count() const { return static_cast<int>(WarningCount - start_); }

private:
    bool quiet_;
    decltype(WarningCount + 0) start_;
};

} // namespace archivetest
