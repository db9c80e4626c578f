#pragma once
// Registers the world's record kinds (cells, start scripts) with the store,
// tells the store about cells and references (CellServices) and adds the
// world's steps to loading: the built-in objects before the first record,
// start scripts and references resolved after the last. The program and the
// tests call it once; calling it again changes nothing.
void RegisterWorldKinds();
