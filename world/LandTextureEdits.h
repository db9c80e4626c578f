#pragma once
// What the landscape dialogs do to the store's land textures, apart from the
// windows: the rows of the texture list and their order, new textures from
// dropped or picked files, and switching a texture's deletion.
#include <cstdint>
#include <string>
#include <vector>

class LandTexture;

// The list's columns.
enum class LandTextureColumn { ID = 0, Used = 1, FileName = 2 };

// A row's text; null is the row without a texture ("- NONE -").
std::string LandTextureRowText(LandTexture* texture, LandTextureColumn column);
// The list's order: the empty row first; ID and file name by byte order
// (letter case counts), "Used" with the larger count first.
int CompareLandTextureRows(LandTexture* a, LandTexture* b, LandTextureColumn column);

// The land texture with the ID (letter case ignored), or null.
LandTexture* FindLandTextureByID(const char* id);
// A new land texture at the end of the store's list, modified.
LandTexture* AddNewLandTexture(const char* id, const char* fileName);

// A file dropped on the dialog: below "Data Files\Textures\" (either
// separator, any letter case) it becomes a land texture named by its file
// name; a name of 32 characters or more is reported and skipped, as is a
// file outside that folder (silently) and one whose ID exists.
enum class TextureDrop { Created, Exists, Outside, TooLong };
TextureDrop AddDroppedLandTexture(const char* path);

// A file chosen in "Select Texture File": it must lie below "Data Files\Textures"
// and its name there (without the leading separator) be at most 30
// characters. On success `name` is that name and `folder` the part of the
// path before "Data Files\Textures" (the new "FilePath").
enum class TexturePick { Ok, WrongFolder, TooLong };
TexturePick CheckPickedTextureFile(const char* path, std::string& name, std::string& folder);

// Switches the deletion of each texture (marking it modified), then makes
// every land that uses one of them show its textures again.
void ToggleLandTextureDeletion(const std::vector<LandTexture*>& textures);
