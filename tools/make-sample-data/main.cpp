// Writes the sample game folder. Grows as record kinds land.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SampleModels.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-sample-data DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "Data Files");
    if (!WriteSampleModels(dir)) {
        std::fprintf(stderr, "make-sample-data: cannot write the sample models\n");
        return 1;
    }
    std::ofstream ini(dir / "Quenlith.ini", std::ios::binary);
    ini << "[General]\r\n";
    return ini ? 0 : 1;
}
