#pragma once
// Puts the render window's parts that exist behind the shell's hooks: the
// undo list the main window makes with the world, the render view's camera
// whose place the ini file keeps, the use counts of objects' contents that
// the edit dialogs move, and the main window's Undo and Redo commands.
void InstallRenderServices();
