#pragma once
// The resource scripts (resources/*.rc) built into the program.
#include <span>

namespace kostrel::resources {

struct EmbeddedScript {
    const char* name; // file name, for messages
    const char* text;
};

std::span<const EmbeddedScript> EmbeddedScripts();

} // namespace kostrel::resources
