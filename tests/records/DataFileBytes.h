#pragma once
// Builds data-file bytes by hand, so tests can make well-formed and broken
// files alike, and a scratch game folder that is the working directory.
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace datafile_test {

inline void PutU32(std::string& out, uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), 4);
}

// The bytes of a value or of several 32-bit numbers, as a record holds them.
inline std::string Bytes(const void* data, std::size_t size) {
    return std::string(static_cast<const char*>(data), size);
}
inline std::string Ints(std::initializer_list<std::int32_t> values) {
    std::string bytes;
    for (std::int32_t value : values)
        bytes += Bytes(&value, 4);
    return bytes;
}

inline std::string Subrecord(const char (&tag)[5], const std::string& data) {
    std::string out(tag, 4);
    PutU32(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

inline std::string Record(const char (&tag)[5], const std::string& subrecords, uint32_t flags = 0) {
    std::string out(tag, 4);
    PutU32(out, static_cast<uint32_t>(subrecords.size()));
    PutU32(out, 0);
    PutU32(out, flags);
    return out + subrecords;
}

// A HEDR block of the given size (300 or 296 valid) with a record count.
inline std::string HeaderData(uint32_t size = 300, uint32_t fileFlags = 0, uint32_t count = 0) {
    std::string data(size, '\0');
    const float version = 1.3f;
    std::memcpy(data.data(), &version, 4);
    if (size >= 8) std::memcpy(data.data() + 4, &fileFlags, 4);
    if (size >= 300) std::memcpy(data.data() + 296, &count, 4);
    return data;
}

inline std::string HeaderRecord(uint32_t size = 300, const std::string& masters = "") {
    return Record("VRK3", Subrecord("HEDR", HeaderData(size)) + masters);
}

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A data file's bytes after its header record.
inline std::string RecordsAfterHeader(const std::string& bytes) {
    const size_t headerSize = 16 + U32At(bytes, 4);
    return bytes.size() > headerSize ? bytes.substr(headerSize) : std::string();
}

// What `write(file)` puts into a fresh plug-in "Data Files/Out.qvp" after its
// header record; empty when the file cannot be made or closed. The game folder
// is current.
template <class Write> std::string WrittenRecords(Write&& write) {
    {
        VRK3File file("Data Files\\", "Out.qvp");
        if (!file.CreateVRK("Data Files\\", "Out.qvp", 1)) return {};
        file.WriteHeader();
        file.SetRecordCount(0);
        write(file);
        file.WriteRecordCount();
        if (!file.Close()) return {};
    }
    return RecordsAfterHeader(ReadFileBytes("Data Files/Out.qvp"));
}

// What form.Save (or, through the saver's road for a master's record,
// form.WriteRecord) writes, without the file's header record.
inline std::string SaveRecord(VRK3Form& form, bool throughWriteRecord = false) {
    return WrittenRecords([&](VRK3File& file) {
        if (throughWriteRecord)
            form.WriteRecord(&file);
        else
            form.Save(&file);
    });
}

// A fresh game folder with "Data Files/", made the working directory for the scope.
class GameFolder {
public:
    GameFolder() { folder_.Write("Data Files/.keep", ""); }

    // Host path of a file below "Data Files/".
    std::string Data(const std::string& name) const { return folder_.Path("Data Files/" + name); }
    void SetIni(const std::string& text) const { folder_.Write("Quenlith.ini", text); }

private:
    test::TempDir folder_{test::TempDir::MakeCurrent};
};

} // namespace datafile_test
