#pragma once
// The creatures and NPCs of the sample master: a creature carrying items and a
// spell, an NPC of each sample race and class (one of them auto-calculated)
// with inventories, spells and AI packages, and the player.
class DataHandler;

// Adds the records to the store, after the items and definitions they name;
// false (with a message on stderr) when one cannot be added.
bool AddSampleActors(DataHandler& handler);
// After the world: the smith offers travel to the crossing and the scout to
// the hall (interior travel marks its cell by name).
bool AddSampleTravel(DataHandler& handler);
