#pragma once
// A fresh temporary folder for one test, removed with everything in it at the
// end of the scope; optionally the current directory for that scope.
#include <string>
#include <string_view>

namespace test {

class TempDir {
public:
    enum Mode { Plain, MakeCurrent };
    explicit TempDir(Mode mode = Plain);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's absolute path, without a trailing "/".
    const std::string& path() const { return path_; }
    // path() + "/" + relative ("\" in relative becomes "/").
    std::string Path(std::string_view relative) const;
    // Writes a file (folders are created); returns its absolute path.
    std::string Write(std::string_view relative, std::string_view content) const;
    // The file's content, or "" when it cannot be read.
    std::string Read(std::string_view relative) const;
    bool Exists(std::string_view relative) const;

private:
    std::string path_;
    std::string previousCwd_;
};

} // namespace test
