#pragma once
// The records of the sample game folder, made with the editor's own record
// classes and saved through its own saver, so the files are exactly what the
// editor writes: the master "Quenlith.qvm" and the plug-in "Sample.qvp" that
// depends on it. Every run gives the same bytes.
#include <cstdint>
#include <filesystem>

// Writes dir/"Quenlith.ini" and the two data files below dir/"Data Files".
// False (with a message on stderr) when a file cannot be written.
bool WriteSampleRecords(const std::filesystem::path& dir);

// A large synthetic data set for the benchmarks: `count` records of the kinds
// the editor has, with the sizes of real ones. As a master it is
// "Quenlith.qvm" (which also carries the 1,521 game settings, as every master
// does); as a plug-in "Large.qvp" on top of the sample master.
bool WriteLargeRecords(const std::filesystem::path& dir, std::uint32_t count, bool asPlugin);
