// Writes the sample game folder: models, textures, the ini file, the master
// "Quenlith.qvm" and the plug-in "Sample.qvp"; or, with --large N, a large
// synthetic master of N records for the benchmarks. The same bytes every run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SampleModels.h"
#include "SampleRecords.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: make-sample-data DIR\n       make-sample-data --large N DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--large") {
        char* end = nullptr;
        const unsigned long count = std::strtoul(argv[2], &end, 10);
        if (!end || *end || count == 0 || count > 50000000ul) return Usage();
        if (!WriteLargeRecords(std::filesystem::absolute(argv[3]), static_cast<std::uint32_t>(count), false)) {
            std::fprintf(stderr, "make-sample-data: cannot write the large master\n");
            return 1;
        }
        return 0;
    }
    if (argc != 2) return Usage();
    const std::filesystem::path dir = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(dir / "Data Files");
    if (!WriteSampleModels(dir)) {
        std::fprintf(stderr, "make-sample-data: cannot write the sample models\n");
        return 1;
    }
    if (!WriteSampleRecords(dir)) {
        std::fprintf(stderr, "make-sample-data: cannot write the sample records\n");
        return 1;
    }
    return 0;
}
