#pragma once
// The game data of the sample master: every game setting (the store holds
// them with their defaults), the 27 skills and the 143 magic effects defined,
// a few globals, sounds with their WAV files below "Data Files\Sound\" (made
// here, the same bytes every run), a sound generator, spells, an
// enchantment, a potion and a birthsign.
#include <cstdint>
#include <filesystem>
#include <vector>

class DataHandler;

// Adds the records to the store (the master being made is the active file)
// and writes the sound files below dir. False when something cannot be added
// or written.
bool AddSampleGameData(DataHandler& handler, const std::filesystem::path& dir);

// A short mono 16-bit PCM WAV file of a tone that fades out, made without
// floating point so it is the same everywhere.
std::vector<std::uint8_t> MakeToneWav(std::uint32_t frequency, std::uint32_t milliseconds);
