/*
 * Answers adapter queries through a replaceable function, called anew for each request, and picks
 * an adapter's window or full screen modes.
 */
#include "render/RendererAdapters.h"

#include "engine/gl/NiGLRenderer.h"

#include <QGuiApplication>

namespace {

RendererAdapterList DisplayAdapters() {
    // Without a QGuiApplication there is no display to ask.
    if (!QGuiApplication::instance()) return {};
    return {NiGLRenderer::QueryAdapterInfo()};
}

RendererAdapterSource source = &DisplayAdapters;

} // namespace

RendererAdapterList GetRendererAdapters() {
    return source();
}

RendererAdapterSource SetRendererAdapterSource(RendererAdapterSource next) {
    const RendererAdapterSource previous = source;
    source = next ? next : &DisplayAdapters;
    return previous;
}

const std::vector<kgl::DisplayMode>& AdapterModes(const kgl::AdapterInfo& adapter, bool fullscreen) {
    return fullscreen ? adapter.screenModes : adapter.modes;
}
