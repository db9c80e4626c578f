#pragma once
// Models and textures of the sample game folder, built in code and written
// through the engine's model writer: the markers and default effects the
// editor names, and simple item and building models for the sample records.
#include <filesystem>

// Writes them under dir/"Data Files"/"Meshes" and .../"Textures"; false on a
// write failure.
bool WriteSampleModels(const std::filesystem::path& dir);
// Only the base animations of "Data Files\Meshes\" (WriteSampleModels writes
// them too): the models every game folder has for its NPCs to play.
bool WriteSampleBaseAnimations(const std::filesystem::path& dir);
