#pragma once
// Gives the reference panel what it asks of the world, the render window and
// the creature records: the cell the view shows, the centre of the view, a
// cell shown with the camera moved to it, the render window's selection and
// a creature's soul value.
void InstallReferencePanelServices();
