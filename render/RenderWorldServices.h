#pragma once
// Puts the world's cells and references behind the render window's world
// services (RenderWorld.h): the rubber band's cell references, the undo list's
// placements, cells, scene nodes and door markers, and the landscape's
// heights, colours, meshes and texture squares from the lands. Painting a
// texture stays empty until landscape editing has a paint texture.
void InstallRenderWorldServices();
