#pragma once
// Dialogue as tab-delimited text (File > Export Data and Import Data): one
// line of 43 fields per response, for text written or translated outside the
// editor. Import makes the topics and responses that do not exist and gives
// those that exist the file's text and result.

// Every topic's responses (only those marked modified with changedOnly) into
// a new file: journals, the fixed topics, then the other topics. A file that
// cannot be written is reported and nothing in memory changes.
void ExportDialogue(const char* path, bool changedOnly);
// Reads the file's lines into the loaded dialogue; problems go to the
// warnings log and one box at the end says there were some.
void ImportDialogue(const char* path);

// 's', 'l', 'f' of the first local of that name in the scripts (shorts,
// longs, then floats of each); 0 when no script declares it.
char FindLocalVariableType(const char* name);
// Equal without regard to case; a missing ID equals an empty one.
bool SameOptionalID(const char* a, const char* b);
