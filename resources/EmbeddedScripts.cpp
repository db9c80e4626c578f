/*
 * Builds a static table from the included data and hands it out without its closing null entry.
 */
#include "resources/EmbeddedScripts.h"

namespace kostrel::resources {

namespace {
const EmbeddedScript scripts[] = {
#include "EmbeddedScriptsData.inc"
    {nullptr, nullptr},
};
} // namespace

std::span<const EmbeddedScript> EmbeddedScripts() {
    return std::span<const EmbeddedScript>(scripts, sizeof scripts / sizeof scripts[0] - 1);
}

} // namespace kostrel::resources
