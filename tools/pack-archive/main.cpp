// Packs the files below a folder into a ".zva" archive. Entry names are the
// paths relative to that folder with "\" between components, as the editor
// looks them up below "Data Files\".
//
//   pack-archive [--nameless] ARCHIVE FOLDER [SUBFOLDER...]
//
// With SUBFOLDERs only those parts of FOLDER are packed (missing ones are
// skipped). The archive itself is never packed into itself.
#include "records/ArchiveWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string EntryName(const fs::path& relative) {
    std::string name;
    for (const fs::path& part : relative) {
        if (!name.empty())
            name += '\\';
        name += part.string();
    }
    return name;
}

bool ReadWhole(const fs::path& file, std::vector<unsigned char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    bool withNames = true;
    int arg = 1;
    if (arg < argc && std::string(argv[arg]) == "--nameless") {
        withNames = false;
        ++arg;
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: pack-archive [--nameless] ARCHIVE FOLDER [SUBFOLDER...]\n");
        return 2;
    }
    const fs::path archive = argv[arg++];
    const fs::path folder = argv[arg++];
    std::vector<fs::path> roots;
    for (; arg < argc; ++arg)
        roots.push_back(folder / argv[arg]);
    if (roots.empty())
        roots.push_back(folder);

    std::error_code error;
    const fs::path archiveFull = fs::weakly_canonical(archive, error);
    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        if (!fs::is_directory(root, error))
            continue;
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            if (it->is_regular_file(error) && fs::weakly_canonical(it->path(), error) != archiveFull)
                files.push_back(it->path());
        }
        if (error) {
            std::fprintf(stderr, "pack-archive: cannot list %s: %s\n", root.string().c_str(), error.message().c_str());
            return 1;
        }
    }
    std::sort(files.begin(), files.end());

    ArchiveWriter writer;
    for (const fs::path& file : files) {
        std::vector<unsigned char> bytes;
        if (!ReadWhole(file, bytes)) {
            std::fprintf(stderr, "pack-archive: cannot read %s\n", file.string().c_str());
            return 1;
        }
        writer.Add(EntryName(fs::relative(file, folder)), std::move(bytes));
    }
    std::string message;
    if (!writer.WriteFile(archive.string(), withNames, &message)) {
        std::fprintf(stderr, "pack-archive: %s\n", message.c_str());
        return 1;
    }
    std::printf("pack-archive: %zu files into %s\n", writer.GetCount(), archive.string().c_str());
    return 0;
}
