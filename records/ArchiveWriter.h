#pragma once
// Builds a ".zva" archive from named files: the packing tool, the sample game
// folder and the tests write their archives through it.
#include <cstdint>
#include <string>
#include <vector>

class ArchiveWriter {
public:
    // `name` is the path below "Data Files\" as it will be looked up ("meshes\x.nif").
    void Add(std::string name, std::vector<unsigned char> data);

    // The archive's bytes, entries sorted by hash. Without names the archive
    // serves look-ups by hash alone. Fails (empty result, `error` set) when two
    // entries share a hash or the archive would not fit 32-bit offsets.
    std::vector<unsigned char> Build(bool withNames, std::string* error = nullptr) const;

    // Adds every file below the host folder `folder` (or only below its
    // `subfolders`, missing ones skipped), named by its path relative to
    // `folder` with "\" between components. `skip` (a host path) is left out,
    // so an archive written into the folder does not pack itself.
    bool AddFolder(const std::string& folder, const std::vector<std::string>& subfolders, const std::string& skip,
                   std::string* error = nullptr);

    // Build and write to a host path.
    bool WriteFile(const std::string& hostPath, bool withNames, std::string* error = nullptr) const;

    std::size_t GetCount() const { return entries_.size(); }

private:
    struct Source {
        std::string name;
        std::vector<unsigned char> data;
    };
    std::vector<Source> entries_;
};
