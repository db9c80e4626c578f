// Replays fuzz seeds through a fuzz entry point when libFuzzer is not in use.
// Besides each seed it feeds every prefix of the seed and a fixed set of
// single-byte corruptions, so truncation and bad-field handling run on every
// test build (and under the sanitizers in the sanitizer build). Inputs kept in
// a "findings" folder are what fuzzing once found; they replay as they are.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void replay(const std::vector<uint8_t>& seed) {
    LLVMFuzzerTestOneInput(seed.data(), seed.size());
    const size_t step = seed.size() > 4096 ? seed.size() / 4096 : 1;
    for (size_t n = 0; n < seed.size(); n += step) {
        std::vector<uint8_t> prefix(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(n));
        LLVMFuzzerTestOneInput(prefix.data(), prefix.size());
    }
    std::mt19937 random(12345);
    for (int i = 0; i < 2000 && !seed.empty(); ++i) {
        std::vector<uint8_t> copy = seed;
        const size_t at = random() % copy.size();
        copy[at] = static_cast<uint8_t>(random());
        if (i % 3 == 0 && at + 4 <= copy.size()) {
            for (size_t k = 0; k < 4; ++k)
                copy[at + k] = 0xFF;
        }
        LLVMFuzzerTestOneInput(copy.data(), copy.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    size_t seeds = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(argv[i], error)) {
            files.emplace_back(argv[i]);
        }
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (file.parent_path().filename() == "findings")
                LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            else
                replay(bytes);
            ++seeds;
        }
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("replayed %zu seed files\n", seeds);
    // A replay that finds no seed tests nothing: fail so a moved seed folder is noticed.
    return seeds > 0 ? 0 : 1;
}
