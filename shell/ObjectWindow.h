#pragma once
// The Object Window ("Object Window", template 122): every loaded object
// record in one list per object type, a tab per type. From it the user opens,
// creates, renames, copies and deletes objects, drags them into the render
// window or into an edit dialog's list, and makes objects of mesh files
// dropped onto it. There is at most one; it keeps its state program-wide
// (ObjectWindowOpen and ObjectWindow of records/BrowserWindows.h are its own).
#include "platform/ui/Windows.h"

#include <cstdint>

class ObjectTypeCollection;
class VRK3Object;

constexpr int kObjectWindowTemplate = 122;

namespace ObjectWindowControl {
constexpr int List = 1041;
constexpr int Tabs = 1042;
} // namespace ObjectWindowControl

// The commands of its pop-up menus.
namespace ObjectWindowCommand {
constexpr int New = 40182;
constexpr int Edit = 40183;
constexpr int Delete = 40184;
// "Delete" of the spell, enchantment and potion menus.
constexpr int DeleteFromMenu = 40218;
constexpr int CopyToEnchantingCastOnce = 40219;
constexpr int CopyToEnchantingConstantEffect = 40222;
constexpr int ToggleAutoCalc = 40236;
constexpr int Info = 40237;
constexpr int TogglePersistence = 40239;
constexpr int TogglePCStartSpell = 40251;
} // namespace ObjectWindowCommand

win::INT_PTR ObjectWindowDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Every edit dialog calls this after it made an object, and the window after
// its own copies and new objects: the object joins its type's list (at the
// top when that list is shown, which is then sorted again). False while the
// window is closed or for a record that is none of the 23 types.
bool AddObjectToObjectWindow(VRK3Object* object);

// What the window shows, for the windows and tests that look at it.
int ObjectWindowCurrentType();
std::int32_t ObjectWindowSortKey(int typeIndex);
const ObjectTypeCollection* ObjectWindowCollection(int typeIndex);
// Shows the type (as its tab does).
void ShowObjectWindowType(int typeIndex);
