#pragma once
// Puts the world's cells and references behind the render window's world
// services (RenderWorld.h): the rubber band's cell references, the undo list's
// placements, cells, scene nodes and door markers, and the landscape's
// heights, colours, meshes and texture squares from the lands, and the
// painting of a recorded texture square.
void InstallRenderWorldServices();
