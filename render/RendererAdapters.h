#pragma once
// The graphics adapters a renderer can be made on, with their modes, as the
// driver selection dialog lists them and renderer creation checks them. On
// this platform that is the one OpenGL adapter of the display; without a
// display connection the list is empty. Tests put adapters of their own in
// its place.
#include "engine/gl/AdapterInfo.h"

#include <vector>

using RendererAdapterList = std::vector<kgl::AdapterInfo>;

RendererAdapterList GetRendererAdapters();

using RendererAdapterSource = RendererAdapterList (*)();
// Returns the source replaced; null restores the display's own.
RendererAdapterSource SetRendererAdapterSource(RendererAdapterSource source);

// The modes an adapter offers for a window or for full screen.
const std::vector<kgl::DisplayMode>& AdapterModes(const kgl::AdapterInfo& adapter, bool fullscreen);
