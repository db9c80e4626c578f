#pragma once
// What the NPC and Creature dialogs share: the item list (1018) with its two
// tabs (1111, "Items" and "Spells") over a working copy's inventory and
// spells, the objects dropped on it, the blood textures of the ini file, the
// encumbrance text and the model's animation groups.
#include "platform/ui/ImageList.h"
#include "platform/ui/Windows.h"

#include <functional>
#include <string>

class VRK3Actor;
struct DialogListItemRequest;
struct OBJECT_DIALOG_PARAMS;
struct VRK3AnimGroup;

namespace ActorItemList {

constexpr int List = 1018;
constexpr int Tabs = 1111;
constexpr int ItemsTab = 0;
constexpr int SpellsTab = 1;

// The list and what a notification changes in it. The actor's record lays
// out the list for a tab (`fill`) and answers its rows' texts and images
// (`text`), so each kind shows its own columns.
struct View {
    VRK3Actor* actor = nullptr;
    int tab = ItemsTab;
    bool ready = false; // false while the dialog fills its controls
    std::function<void(win::HWND dialog, int tab)> fill;
    std::function<void(DialogListItemRequest& request, int tab)> text;
};
// A view over a creature's or an NPC's own list operations.
template <class Record> View ViewOf(Record* record) {
    View view;
    view.actor = record;
    view.fill = [record](win::HWND dialog, int tab) { record->FillItemList(dialog, tab); };
    view.text = [record](DialogListItemRequest& request, int tab) { record->GetItemListText(request, tab); };
    return view;
}

// The two tabs, the list's styles and the image list (the caller destroys it).
win::HIMAGELIST Setup(win::HWND dialog);
void Fill(win::HWND dialog, const View& view);
void Sort(win::HWND dialog, const View& view);
// The tab change and every notification of the list; the notification's answer.
win::LRESULT Notify(win::HWND dialog, View& view, win::NMHDR* header);
// Objects dropped at the screen point: spells to the spells (unless
// `spells` is false), anything else to the inventory with count 1.
void Drop(win::HWND dialog, const View& view, win::LPARAM point, bool spells);

// Up to eight blood textures named in the ini file (combo 1170); a missing
// key leaves no gap.
void FillBloodCombo(win::HWND dialog);
// The part after "/" of the encumbrance text (1182): Str (1600) times
// "fEncumbranceStrMult", the fraction cut off.
void ShowEncumbranceLimit(win::HWND dialog);
VRK3AnimGroup* AnimationGroups(VRK3Actor* actor);

// The model button (1043): a chosen model becomes the working copy's and
// loads (the ID follows it while the ID is empty); a cancelled pick keeps the
// model.
void PickModel(win::HWND dialog, VRK3Actor* working);
// The buttons both dialogs have: "..." (the Script Edit window), "AI",
// "Dialogue" (for a stored actor) and "Animation" (one window, activated
// again); false for any other id.
bool OnButton(win::HWND dialog, int id, VRK3Actor* working, VRK3Actor* edited, win::HWND& animationWindow);

// OK with the ID rules: `read` puts the controls into the working copy;
// the edited actor then takes it (`writeBack` with the typed ID), or it is
// stored as a new actor (`release` hands it over) that a placed reference the
// dialog was opened for shows. True when the dialog was closed.
struct OKSteps {
    std::function<void()> read;
    std::function<void(const std::string& id)> writeBack;
    std::function<VRK3Actor*()> release;
};
bool FinishOK(win::HWND dialog, VRK3Actor* edited, VRK3Actor* working, OBJECT_DIALOG_PARAMS& params,
              const OKSteps& steps);
// What closing leaves: the edited actor's travel markers hidden, the working
// copy's scene clones released, the image list freed, the Cell View and the
// render window told.
void Closed(VRK3Actor* edited, VRK3Actor* working, win::HIMAGELIST images);
// The Script Edit window closed: the script box is filled again, keeping its choice.
void RefillScripts(win::HWND dialog);
// The edited actor's travel markers are shown while its dialog is open.
void ShowTravelMarkersOf(VRK3Actor* actor, bool show);

} // namespace ActorItemList
