#pragma once
// What the Object Window lets the user drag out of it, and where it may go.
#include "platform/ui/Windows.h"

#include <cstdint>

class VRK3Object;

// Spells, leveled lists, lights, clothing and armor always; enchantments
// never; every other object only when its model file is there.
bool CanDragObject(VRK3Object* object);
// The window that takes objects of the tag dropped on `target`: the render
// window (not spells, enchantments or leveled items), or the edit dialog whose
// object list or ID field `target` is, when its caption names a kind that
// holds objects ("Leveled Creature" lists only actors and their lists,
// "Birthsign" only spells). Null when nothing takes them.
win::HWND FindObjectDropReceiver(win::HWND target, std::uint32_t tag);
