#pragma once
// Registers the land and land-texture record classes with the store (the
// loader's LTEX and LAND branches) and the store's land services and load
// steps. The program and the tests call it once; repeated calls change nothing.
void RegisterLandKinds();
