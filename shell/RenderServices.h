#pragma once
// Puts the render window's parts that exist behind the shell's hooks: the
// undo list the main window makes with the world, and the render view's
// camera whose place the ini file keeps.
void InstallRenderServices();
