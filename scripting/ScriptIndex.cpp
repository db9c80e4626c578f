/*
 * Answers questions about scripts by ID and by local name from one index shared by all callers.
 * Both lookups go through IndexOf, which returns the kept index while the store, its script list,
 * the list's change count and the generation are the same, and otherwise builds it again from the
 * whole list. NoteScriptChanged raises the generation, which covers changes inside a script that
 * the list's own count may not show.
 */
#include "scripting/ScriptIndex.h"

#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "scripting/Script.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Starts above the 0 of a new index; a mismatch here alone is enough to force a rebuild.
std::uint64_t scriptGeneration = 1;

struct ScriptIndex {
    const DataHandler* handler = nullptr;
    const LinkList* list = nullptr;
    std::uint64_t changes = 0;
    std::uint64_t generation = 0;
    // By lower-case text: the scripts with that ID, and those with a local of that name.
    std::unordered_map<std::string, std::vector<Script*>> ids;
    std::unordered_map<std::string, std::vector<Script*>> locals;
};

const ScriptIndex& IndexOf(DataHandler* handler) {
    static ScriptIndex index;
    LinkList* list = handler->GetRecordList(DataHandler::Scripts);
    if (index.handler == handler && index.list == list && index.changes == list->Changes() &&
        index.generation == scriptGeneration)
        return index;
    // Replacing the whole index drops the Script pointers of the earlier build, which the index
    // doesn't own.
    index = ScriptIndex{handler, list, list->Changes(), scriptGeneration, {}, {}};
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        auto* script = node->As<Script>();
        if (!script) continue;
        index.ids[platform::ToLowerAscii(script->GetID())].push_back(script);
        const ScriptHeader& header = script->GetHeader();
        const std::uint32_t counts[3] = {header.shortCount, header.longCount, header.floatCount};
        for (int type = 0; type < 3; ++type) {
            const char* const* names = script->GetNameTable(type);
            for (std::uint32_t i = 0; i < counts[type]; ++i)
                if (names[i]) index.locals[platform::ToLowerAscii(names[i])].push_back(script);
        }
    }
    return index;
}

} // namespace

void NoteScriptChanged() {
    ++scriptGeneration;
}

bool IsScriptLocalName(DataHandler* handler, const char* name) {
    if (!handler || !name || !*name) return false;
    const ScriptIndex& index = IndexOf(handler);
    const auto found = index.locals.find(platform::ToLowerAscii(name));
    if (found == index.locals.end()) return false;
    // Deleted scripts can be in the index, so the flag is tested at each query; one live script
    // with the name is enough.
    for (Script* script : found->second)
        if (!script->IsDeleted()) return true;
    return false;
}

Script* FindScriptByID(DataHandler* handler, const char* id) {
    if (!handler || !id) return nullptr;
    const ScriptIndex& index = IndexOf(handler);
    const auto found = index.ids.find(platform::ToLowerAscii(id));
    if (found == index.ids.end()) return nullptr;
    // Scripts sharing an ID: the first in list order, which sorting may change.
    if (found->second.size() > 1) return static_cast<Script*>(handler->FindScript(id));
    return found->second.front();
}
