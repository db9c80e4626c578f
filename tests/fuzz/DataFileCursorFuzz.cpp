// fuzz: kostrel_records seeds=tests/data/fuzz/datafile
// Feeds arbitrary bytes to the data-file reader as a plug-in and walks every
// record and sub-record the way the record classes' Load does.
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One scratch game folder for the whole run, the working directory.
const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kostrel-fuzz-XXXXXX").string();
        std::filesystem::path made = ::mkdtemp(pattern.data());
        std::filesystem::create_directory(made / "Data Files");
        std::filesystem::current_path(made);
        // The exit handler captures nothing and finds the folder as the working directory. Nothing
        // may change that directory during the run, or another folder would be removed.
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(std::filesystem::current_path(), error);
        });
        return made;
    }();
    return folder;
}

void WalkRecord(VRK3File& file, std::vector<uint32_t>& offsets) {
    // Revisits append here as well, so the caller walks the list by index and stops after 16
    // entries; iterators would not survive the growth.
    offsets.push_back(file.GetFormOffset());
    int subrecords = 0;
    do {
        const uint32_t size = file.GetChunkSize();
        file.GetChunkTag();
        char small[33];
        file.GetChunkText(small, 32);
        // The size comes from the input, so larger claims are not given a buffer.
        if (size <= (1u << 16)) {
            std::vector<char> whole(size + 1);
            file.GetChunkData(whole.data(), 0);
            std::string text;
            file.GetChunkText(text);
        }
        char tiny[4];
        file.GetChunkData(tiny, sizeof tiny);
        // The test for equality restarts the record once only. Restarting at every later count
        // could keep the loop from moving on.
        if (++subrecords == 3) file.RestartForm();
    } while (file.NextChunk() && subrecords < 10000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = ScratchFolder();
    WarningsQuiet = true;
    {
        // The inner block closes the stream, so all bytes are written before the reader opens the
        // file. Truncation removes the rest of a longer earlier input.
        std::ofstream out(folder / "Data Files" / "Fuzz.qvp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    VRK3File file("Data Files\\", "Fuzz.qvp");
    file.HaveMastersChanged();
    // Goes one index past the last master, so an out-of-range request is tried too.
    for (int i = 0; i <= file.GetMasterCount(); ++i)
        file.GetMasterName(i);
    if (!file.Open(0)) return 0;
    std::vector<uint32_t> offsets;
    if (file.GetFormTag()) WalkRecord(file, offsets);
    for (int records = 0; file.NextForm(records % 2 == 0) && records < 100000; ++records)
        WalkRecord(file, offsets);
    // Come back to remembered records as the loaders do.
    for (size_t i = 0; i < offsets.size() && i < 16; ++i)
        if (file.SetOffset(offsets[i])) WalkRecord(file, offsets);
    file.Close();
    return 0;
}
