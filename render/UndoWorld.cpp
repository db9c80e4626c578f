/*
 * Holds the one shared UndoWorld; replacing it returns the previous one.
 */
#include "render/UndoWorld.h"

namespace {
UndoWorld world;
}

UndoWorld SetUndoWorld(const UndoWorld& next) {
    const UndoWorld previous = world;
    world = next;
    return previous;
}

const UndoWorld& GetUndoWorld() {
    return world;
}
