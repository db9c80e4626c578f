#pragma once
// The item records of the sample data: one of every item kind in the master
// (naming the sample game data's sounds and enchantment and a sample script), and the plug-in's
// changes to them.
class DataHandler;

// False (with a message on stderr) when a record cannot be added.
bool AddSampleItems(DataHandler& handler);
bool ChangeSampleItems(DataHandler& handler);
