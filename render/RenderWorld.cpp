/*
 * Keeps the one service table; setting copies a new one over it.
 */
#include "render/RenderWorld.h"

namespace {
RenderWorld world;
}

RenderWorld SetRenderWorld(const RenderWorld& next) {
    const RenderWorld previous = world;
    world = next;
    return previous;
}

const RenderWorld& GetRenderWorld() {
    return world;
}
