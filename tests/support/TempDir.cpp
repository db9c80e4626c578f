/*
 * Creates a uniquely named folder, resolves relative names against it and deletes it on
 * destruction. An empty path_ means creation failed, and an empty previousCwd_ means the working
 * directory was not changed; the destructor tests both.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test {

TempDir::TempDir(Mode mode) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kostrel-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return;
    }
    // Symlinks are resolved so that path_ agrees with what current_path() reports after the
    // switch.
    path_ = std::filesystem::canonical(pattern).string();
    if (mode == MakeCurrent) {
        previousCwd_ = std::filesystem::current_path().string();
        std::filesystem::current_path(path_);
    }
}

TempDir::~TempDir() {
    // The error code overloads report failures here instead of throwing out of the destructor.
    std::error_code ec;
    if (!previousCwd_.empty())
        std::filesystem::current_path(previousCwd_, ec);
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Path(std::string_view relative) const {
    std::string rel(relative);
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    // "logs\a.txt" gives path_ + "/logs/a.txt"; an empty name gives the folder itself.
    return rel.empty() ? path_ : path_ + "/" + rel;
}

std::string TempDir::Write(std::string_view relative, std::string_view content) const {
    const std::string full = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    return full;
}

std::string TempDir::Read(std::string_view relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(std::string_view relative) const {
    std::error_code ec;
    return std::filesystem::exists(Path(relative), ec);
}

} // namespace test
