#pragma once
// The dialogue of the sample master: a topic of each type with responses,
// speaker filters, conditions and result scripts, and a quest with its
// journal entries.
class DataHandler;

// Adds the topics to the store; false (with a message on stderr) when a
// result script does not compile or a record it names is missing.
bool AddSampleDialogue(DataHandler& handler);
