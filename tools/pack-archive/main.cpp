// Packs the files below a folder into a ".zva" archive. Entry names are the
// paths relative to that folder with "\" between components, as the editor
// looks them up below "Data Files\".
//
//   pack-archive [--nameless] ARCHIVE FOLDER [SUBFOLDER...]
//
// With SUBFOLDERs only those parts of FOLDER are packed (missing ones are
// skipped). The archive itself is never packed into itself.
#include "records/ArchiveWriter.h"

#include <cstdio>
#include <string>
#include <vector>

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
    const std::string archive = argv[arg++];
    const std::string folder = argv[arg++];
    const std::vector<std::string> subfolders(argv + arg, argv + argc);

    ArchiveWriter writer;
    std::string error;
    if (!writer.AddFolder(folder, subfolders, archive, &error) || !writer.WriteFile(archive, withNames, &error)) {
        std::fprintf(stderr, "pack-archive: %s\n", error.c_str());
        return 1;
    }
    std::printf("pack-archive: %zu files into %s\n", writer.GetCount(), archive.c_str());
    return 0;
}
