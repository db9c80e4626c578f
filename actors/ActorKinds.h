#pragma once
// Registers the record classes of this library with the store (containers),
// with the loader's step that resolves every inventory, and the test that
// finds the containers holding an edited item. The program and the tests call
// it once, after RegisterObjectKinds.
void RegisterActorKinds();
