#pragma once
// The world object behind the shell's world hooks: the main window makes it
// at start-up, shows its cells and destroys it at shutdown through them.
void InstallWorldObject();
