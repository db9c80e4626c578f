/*
 * Keeps one handler per command id in a map; registering an id again replaces its handler, and an
 * unknown id yields null.
 */
#include "shell/MainCommands.h"

#include <map>

namespace {
std::map<int, MainCommand>& Commands() {
    static std::map<int, MainCommand> commands;
    return commands;
}
} // namespace

void RegisterMainCommand(int id, MainCommand command) {
    if (command)
        Commands()[id] = command;
    else
        Commands().erase(id);
}

MainCommand FindMainCommand(int id) {
    auto it = Commands().find(id);
    return it == Commands().end() ? nullptr : it->second;
}
