#pragma once
// Writing a data file's author and summary back into its header.
#include <string>

class VRK3File;

// Overwrites the two text fields of the file's header on disk, in place: they
// have a fixed size in every header layout, so nothing else of the file moves.
// False (and the file untouched) when it is no data file or cannot be written.
// The file's own copy of the header takes the texts on success.
bool WriteHeaderTexts(VRK3File* file, const std::string& author, const std::string& summary);
