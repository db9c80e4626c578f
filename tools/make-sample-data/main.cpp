// Writes the sample game folder. Grows as record kinds land.
#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-sample-data DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "Data Files");
    std::ofstream ini(dir / "Quenlith.ini", std::ios::binary);
    ini << "[General]\r\n";
    return ini ? 0 : 1;
}
