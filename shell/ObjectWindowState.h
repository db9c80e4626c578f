#pragma once
// Internal: the Object Window's program-wide state, shared by its topic
// files (ObjectWindow.cpp: the window and its lists; ObjectWindow_Drag.cpp:
// dragging objects out of it).
#include "platform/ui/ImageList.h"
#include "platform/ui/Windows.h"
#include "records/ObjectTypes.h"
#include "shell/ObjectTypeCollection.h"

#include <array>
#include <cstdint>
#include <memory>

class DataHandler;

struct ObjectWindowState {
    win::HWND tabs = nullptr;
    win::HWND list = nullptr;
    DataHandler* handler = nullptr;
    std::array<std::unique_ptr<ObjectTypeCollection>, ObjectTypeCount> collections;
    int current = 0;
    std::array<std::int32_t, ObjectTypeCount> sortKeys{};
    // The direction of the last click on a column, shared by every type.
    int direction = 1;
    bool dragging = false;
    win::HWND dropWindow = nullptr;
    // The menus as loaded (destroyed with their pop-ups) and the pop-up of each.
    enum Popup { Plain, Persistent, AutoCalc, AutoCalcPersistent, Spell, PopupCount };
    std::array<win::HMENU, PopupCount> menus{};
    std::array<win::HMENU, PopupCount> popups{};
    win::HIMAGELIST images = nullptr;

    ObjectTypeCollection* Current() const { return collections[static_cast<std::size_t>(current)].get(); }
    std::uint32_t CurrentTag() const { return ObjectTypeTags[current]; }
};

ObjectWindowState& TheObjectWindow();

// The object of a list item, null for none.
VRK3Object* ObjectOfItem(win::HWND list, int item);

// Dragging (ObjectWindow_Drag.cpp): the begin-drag notification, the mouse
// moving with the button held, and its release.
void BeginObjectDrag(win::HWND window, int item);
void MoveObjectDrag(win::HWND window, win::POINT client);
void EndObjectDrag(win::HWND window, win::POINT client);
