#pragma once
// Puts the world's cells and references behind the render window's world
// services (RenderWorld.h): the rubber band's cell references, the undo list's
// placements, cells, scene nodes and door markers. The landscape services
// stay empty until landscape editing lands.
void InstallRenderWorldServices();
