#pragma once
// The definitions of the sample master that shape its actors: two races with
// the body parts of their bodies, two classes, a faction with ranks and a
// reaction, and two lights (a lantern that can be carried and a glow without
// a model, shown by the light marker).
class DataHandler;

// Adds the records to the store, after the sample game data (the races'
// specials are its spells); false when one cannot be added.
bool AddSampleDefinitions(DataHandler& handler);
