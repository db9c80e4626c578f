#pragma once
// The path-grid record kind (PGRD) and the store's hooks for it: loading a
// grid into its cell, finding a file's grids again, writing them with their
// cells.
void RegisterPathGridKinds();
