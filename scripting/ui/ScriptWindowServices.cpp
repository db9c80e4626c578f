/*
 * Holds the script windows' shared callback table and script compiler, each a static local made on
 * first use.
 */
#include "scripting/ui/ScriptWindows.h"

#include "scripting/ScriptCompiler.h"

namespace {
ScriptWindowServices& Services() {
    static ScriptWindowServices services;
    return services;
}
} // namespace

// Returns the replaced table, so a caller can put it back later.
ScriptWindowServices SetScriptWindowServices(const ScriptWindowServices& services) {
    ScriptWindowServices previous = Services();
    Services() = services;
    return previous;
}

const ScriptWindowServices& GetScriptWindowServices() {
    return Services();
}

ScriptCompiler& EditorScriptCompiler() {
    static ScriptCompiler compiler;
    return compiler;
}
