#pragma once
// The scripts of the sample master: a few statements of each kind the sample's
// own records can carry, compiled by the editor's compiler and attached to
// sample activators.
class DataHandler;

// Compiles the sample scripts into the store and gives the activators
// "sample_lever" and "sample_sign" theirs. False (with a message on stderr)
// when a script does not compile.
bool AddSampleScripts(DataHandler& handler);
