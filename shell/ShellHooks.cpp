/*
 * Holds one table of function pointers for each editor part; setters replace a whole table, and
 * getters return a reference to the stored one, so later changes show through it.
 */
#include "shell/ShellHooks.h"

namespace {
// Hooks are null until set, so callers test them before calling.
WorldHooks world;
EditingHooks editing;
RenderViewHooks renderView;
CellViewHooks cellView;
ScriptCompilerHooks scriptCompiler;
} // namespace

void SetWorldHooks(const WorldHooks& hooks) {
    world = hooks;
}
const WorldHooks& GetWorldHooks() {
    return world;
}
void SetEditingHooks(const EditingHooks& hooks) {
    editing = hooks;
}
const EditingHooks& GetEditingHooks() {
    return editing;
}
void SetRenderViewHooks(const RenderViewHooks& hooks) {
    renderView = hooks;
}
const RenderViewHooks& GetRenderViewHooks() {
    return renderView;
}
void SetCellViewHooks(const CellViewHooks& hooks) {
    cellView = hooks;
}
const CellViewHooks& GetCellViewHooks() {
    return cellView;
}
void SetScriptCompilerHooks(const ScriptCompilerHooks& hooks) {
    scriptCompiler = hooks;
}
const ScriptCompilerHooks& GetScriptCompilerHooks() {
    return scriptCompiler;
}
