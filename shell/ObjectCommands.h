#pragma once
// What the Object Window does to object records: opening an object's edit
// dialog or one for a new object, deleting and undeleting, renaming or copying
// under a new ID, the toggles of its pop-up menus, copying spells to
// enchantments, and making objects of the files dropped from a meshes folder.
// Each works on one object (the window walks the selected items) and tells the
// user through message boxes; every change marks the record modified.
#include "platform/ui/Windows.h"

#include <cstdint>
#include <string>
#include <vector>

class DataHandler;
class VRK3Object;

// The edit dialog of the object's kind (the object-type table's template with
// the procedure registered for it), modeless, owned by the main window; a new
// object of the tag when `object` is null. Null when the kind has no dialog
// (yet) or is not one of the 23 types.
win::HWND OpenObjectDialog(std::uint32_t tag, VRK3Object* object);
// The "Use Report:" dialog (template 220) of the object, when it is there.
win::HWND OpenUseReport(VRK3Object* object);

// Deletes the object after asking (the use count decides the question), or
// restores a deleted one and its references. The Player and the built-in
// objects are refused. True when the object changed.
bool DeleteOrUndeleteObject(DataHandler* handler, VRK3Object* object);

// The end of a label edit: a new ID for the object or, when the user answers
// Yes, a copy of it under that ID. IDs stay within 31 characters (23 for
// creatures, containers and NPCs); an empty or used ID is refused. True after
// a rename or a copy.
bool RenameOrCopyObject(DataHandler* handler, win::HWND owner, VRK3Object* object, const char* text);

// The pop-up menu toggles; each leaves a blocked object and a kind it does
// not apply to as they are. True when the object changed.
bool ToggleAutoCalc(VRK3Object* object);
bool TogglePersistence(VRK3Object* object);
bool TogglePCStartSpell(VRK3Object* object);

// A new enchantment of the cast type (0 to 3) from the spell, under the
// spell's ID with "_EN" or another the user gives while that one is taken;
// Cancel makes none. True when one was added.
bool CopySpellToEnchanting(DataHandler* handler, win::HWND owner, VRK3Object* spell, int castType);

// For each path below a "Data Files\Meshes\" folder: a new object of the tag
// whose ID is the file's name without extension and whose model is the path
// below that folder. Files elsewhere, names already used and paths of 32
// characters or more below the folder make none. The number made.
int CreateObjectsFromMeshFiles(DataHandler* handler, std::uint32_t tag,
                               const std::vector<std::string>& paths);
// Whether files dropped on the list of the tag make objects (activators to
// creatures, and potions).
bool TakesDroppedMeshFiles(std::uint32_t tag);

// The longest ID the kind keeps: 23 for creatures, containers and NPCs, 31
// (what a 32-byte field holds) for the others.
std::size_t MaxObjectIDLength(std::uint32_t tag);
