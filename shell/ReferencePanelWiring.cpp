/*
 * Fills a table of five function pointers through which the reference panel reaches the render
 * window, the object collection and the creature records. InstallReferencePanelServices hands the
 * table over once; the functions behind it look at the live state when called and keep nothing
 * between calls.
 */
#include "shell/ReferencePanelWiring.h"

#include "actors/VRK3ObjectCREA.h"
#include "dialogs/ReferencePanel.h"
#include "records/BrowserWindows.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "shell/CellView.h"

namespace {

std::int32_t CreatureSoul(VRK3Object* creature) {
    auto* record = dynamic_cast<VRK3ObjectCREA*>(creature);
    // An object that is no creature, null included, has soul 0: the cast gives null for both.
    return record ? record->GetData().soul : 0;
}

VRK3Cell* ShownCell() {
    const RenderWindowState* state = RenderWindowOpen ? GetRenderWindowState() : nullptr;
    return state ? state->currentCell : nullptr;
}

// A new teleport marker starts where the user looks from.
bool ViewCentre(Point3* origin) {
    float translation[3], rotation[9];
    if (!GetRenderViewCamera(translation, rotation)) return false;
    *origin = Point3(translation[0], translation[1], translation[2]);
    return true;
}

void ShowCell(VRK3Cell* cell, const Point3& position) {
    const float at[3] = {position.x, position.y, position.z};
    ShowCellInWorld(cell, at);
}

// The placed references of the selection; without room for them, their count.
int Selection(VRK3Object** objects, int capacity) {
    if (!objectCollection) return 0;
    int count = 0;
    for (VRK3Object* object : *objectCollection) {
        if (!object || object->GetTag() != MakeTag("REFR")) continue;
        if (objects) {
            // With five references selected and room for three, the first three are stored and 3
            // is returned. A null array skips this limit and counts all five.
            if (count == capacity) break;
            objects[count] = object;
        }
        ++count;
    }
    return count;
}

} // namespace

void InstallReferencePanelServices() {
    ReferencePanelServices services;
    services.soulValue = &CreatureSoul;
    services.currentCell = &ShownCell;
    services.viewCentre = &ViewCentre;
    services.showCell = &ShowCell;
    services.selection = &Selection;
    SetReferencePanelServices(services);
}
