#pragma once
// The AI Data dialog's state and what its two source files share.
#include "actors/AIPackages.h"
#include "engine/Point3.h"
#include "platform/ui/Windows.h"

class LinkList;
struct LinkListNode;
class VRK3Actor;
class VRK3Cell;

namespace AIDataControl {
constexpr int Tabs = 1006;
constexpr int FirstServicesControl = 1526, LastServicesControl = 1561;
constexpr int FirstPackagesControl = 1562, LastPackagesControl = 1577;
constexpr int PackageList = 1572, AddPackage = 1571, DetailsType = 1573, Details = 1570;
constexpr int Fight = 1574, Flee = 1575, Alarm = 1576, Hello = 1577;
constexpr int FirstCellChoice = 1551, FirstSelectMarker = 1555, Return = 1559, BarterGold = 1560;
constexpr int TravelRows = 4;
} // namespace AIDataControl

struct AIDataDialogState {
    win::HWND packageList = nullptr;
    LinkList* packages = nullptr; // working copy; null once "Save" handed it over
    VRK3Actor* actor = nullptr;
    std::uint16_t hello = 0;
    std::uint8_t fight = 0, flee = 0, alarm = 0;
    std::uint32_t services = 0;
    LinkList* destinations = nullptr; // working copy, one item per travel row (null: " NONE ")
    bool filling = false;
    VRK3Cell* returnCell = nullptr;
    Point3 returnPosition;
    bool dragging = false;
    LinkListNode* dragged = nullptr;
};

inline AIDataDialogState* AIDataStateOf(win::HWND dialog) {
    return reinterpret_cast<AIDataDialogState*>(win::GetWindowLongPtrA(dialog, win::GWLP_USERDATA));
}

// The travel rows (AIDataDialog_Travel.cpp).
void FillTravelRows(win::HWND dialog, AIDataDialogState* state);
void TravelCellChosen(win::HWND dialog, AIDataDialogState* state, int row);
void SelectTravelMarker(AIDataDialogState* state, int row);
void ReturnView(AIDataDialogState* state);
// Deletes the working destinations with their markers.
void DeleteWorkingDestinations(AIDataDialogState* state);
