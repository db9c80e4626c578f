#pragma once
// Registers the script record class with the store, so the loader makes a
// Script for every SCPT record. The program and the tests call it once.
void RegisterScriptKinds();
