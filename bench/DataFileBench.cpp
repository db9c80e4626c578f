// Walks every record and sub-record of a generated 100 MB plug-in, once skipping
// the sub-record data (seeks only) and once reading all of it, beside a plain
// sequential read of the same file for comparison.
// KOSTREL_DATAFILE_BENCH_FILE=<path> keeps the generated file there.
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
// A lower bound: Generate adds whole records until the tally reaches it, so the file ends less
// than one record past this size, a record being at most 16 + 8 * 308 = 2,480 bytes.
constexpr uint64_t TargetSize = 100ull * 1024 * 1024;

struct BenchFile {
    fs::path folder;
    std::string directory; // "Data Files\" below folder, in the form VRK3File takes
    std::string name = "Bench.qvp";
    bool keep = false;

    BenchFile() {
        const char* kept = std::getenv("KOSTREL_DATAFILE_BENCH_FILE");
        if (kept && *kept) {
            // Made absolute because a bare file name has an empty parent path, which would turn
            // directory into "/" below.
            const fs::path path = fs::absolute(kept);
            folder = path.parent_path();
            name = path.filename().string();
            keep = true;
        } else {
            // mkdtemp overwrites the six X's in place, so it needs this writable string and not a
            // literal.
            std::string pattern = (fs::temp_directory_path() / "kostrel-bench-XXXXXX").string();
            folder = ::mkdtemp(pattern.data());
        }
        directory = folder.string() + "/";
        // A kept file that already exists is used as it is, with no check of its size or contents.
        // Delete it after changing Generate.
        if (!keep || !fs::exists(folder / name)) Generate();
    }
    ~BenchFile() {
        // A kept file lies in a folder the caller chose, and remove_all would take everything else
        // there with it.
        if (!keep) {
            std::error_code error;
            fs::remove_all(folder, error);
        }
    }

    // Records of 3 to 8 sub-records of 4 to 300 bytes, like object records.
    void Generate() const {
        WarningsQuiet = true;
        VRK3File file(directory.c_str(), name.c_str());
        if (!file.CreateVRK(directory.c_str(), name.c_str(), 1)) std::abort();
        file.WriteHeader();
        file.SetRecordCount(0);
        // The fixed seed gives the same sequence on each run, so timings of separate runs are for
        // the same records.
        std::mt19937 random(7);
        std::vector<char> bytes(300);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        static const uint32_t tags[] = {MakeTag("STAT"), MakeTag("MISC"), MakeTag("NPC_"), MakeTag("WEAP")};
        static const uint32_t subTags[] = {MakeTag("NAME"), MakeTag("MODL"), MakeTag("FNAM"),
                                           MakeTag("DATA")};
        // Counted here and not asked of the file: 16 for a record and 8 plus the data for a
        // sub-record. A record with three sub-records of 100 bytes adds 16 + 3 * 108 = 340.
        uint64_t written = 324;
        while (written < TargetSize) {
            file.BeginForm(tags[random() % 4], 0);
            written += 16;
            const int count = 3 + static_cast<int>(random() % 6);
            for (int k = 0; k < count; ++k) {
                // The range is 4 to 300, and 300 is the full length of bytes. A wider range needs
                // a longer buffer, or WriteChunk is handed a size past its end.
                const uint32_t size = 4 + static_cast<uint32_t>(random() % 297);
                file.WriteChunk(subTags[k % 4], bytes.data(), size);
                written += 8 + size;
            }
            file.CloseForm();
        }
        // Comes after the last record because the number of records depends on the random sizes
        // and is known only once the loop ends.
        file.WriteRecordCount();
        if (!file.Close()) std::abort();
    }
};

// Built by the first benchmark that asks, ahead of its timed loop, so generating the file is not
// measured. The later benchmarks share it until the program ends.
const BenchFile& File() {
    static const BenchFile file;
    return file;
}

void WalkFile(benchmark::State& state, bool readData) {
    const BenchFile& bench = File();
    WarningsQuiet = true;
    std::vector<char> buffer(1 << 16);
    int64_t bytes = 0;
    for (auto _ : state) {
        VRK3File file(bench.directory.c_str(), bench.name.c_str());
        if (!file.Open(0)) std::abort();
        uint64_t records = 0, subrecords = 0;
        while (file.NextForm(false)) {
            ++records;
            // NextForm leaves the first sub-record current, so it is handled before NextChunk is
            // called. A plain while loop on NextChunk would miss it.
            do {
                benchmark::DoNotOptimize(file.GetChunkTag());
                // A sub-record over 64 KB is passed over, not cut short. Generated ones stay far
                // below that, but a kept file may hold others.
                if (readData && file.GetChunkSize() <= buffer.size()) file.GetChunkData(buffer.data(), 0);
                ++subrecords;
            } while (file.NextChunk());
        }
        // The whole file size is counted even when the data is skipped, so the throughput of both
        // walks and of the plain read have the same basis.
        bytes += file.GetFileSize();
        state.counters["records"] = static_cast<double>(records);
        state.counters["subrecords"] = static_cast<double>(subrecords);
        file.Close();
    }
    state.SetBytesProcessed(bytes);
}

void BM_WalkRecordsAndSubrecords(benchmark::State& state) {
    WalkFile(state, false);
}
void BM_WalkAndReadEverySubrecord(benchmark::State& state) {
    WalkFile(state, true);
}

// The file read front to back in 64 KB blocks, as `cat` does.
void BM_PlainSequentialRead(benchmark::State& state) {
    const BenchFile& bench = File();
    std::vector<char> buffer(1 << 16);
    int64_t bytes = 0;
    for (auto _ : state) {
        const int fd = ::open((bench.folder / bench.name).c_str(), O_RDONLY);
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
            bytes += n;
        ::close(fd);
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_WalkRecordsAndSubrecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAndReadEverySubrecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond);
