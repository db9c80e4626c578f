#pragma once
// The main menu's commands on the world and its view: World > Go To Cell,
// World Testing > Test Models, Test All Cells and Test Interior Cells, and
// View > Bright Light and Fog with their toolbar buttons, and World >
// Regions... (shell/RegionsDialog.h).
void RegisterWorldMenuCommands();
