#pragma once
// Registers the object record classes of this library with the store, so the
// loader makes them for their tags. The program and the tests call it once.
void RegisterObjectKinds();
