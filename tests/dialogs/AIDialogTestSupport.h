#pragma once
// The AI dialogs' tests share a loaded game folder: cells, NPCs and creatures
// read from a plug-in as the editor reads them, so targets, cells and travel
// markers are the real records.
#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "dialogs/DialogHooks.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/LinkList.h"
#include "tests/support/ModalAnswers.h"
#include "tests/world/WorldTestSupport.h"

#include <string>
#include <vector>

namespace ai_dialog_test {

using namespace world_test;
using namespace datafile_test;
using namespace win;
namespace ui = platform::ui::test;

inline std::vector<VRK3Object*>& Dropped() {
    static std::vector<VRK3Object*> objects;
    return objects;
}

class AIDialogTest : public WorldTest {
protected:
    void SetUp() override {
        DialogHooks hooks = GetDialogHooks();
        previous_ = hooks;
        hooks.selectedObjects = [] { return Dropped(); };
        SetDialogHooks(hooks);
        Dropped().clear();
    }
    void TearDown() override {
        ui::SetDialogDriver(nullptr);
        SetDialogHooks(previous_);
    }
    static std::string Actor(const char* tag, const std::string& id, const std::string& subrecords) {
        const std::string body = Subrecord("NAME", Z(id)) + subrecords;
        return std::string(tag) == "CREA" ? Record("CREA", body) : Record("NPC_", body);
    }
    static std::string Travel(float x, const char* cell = nullptr) {
        std::string subrecords = Subrecord("DODT", Floats({x, 100, 0, 0, 0, 0}));
        if (cell) subrecords += Subrecord("DNAM", Z(cell));
        return subrecords;
    }
    // A wander package: distance 512, 5 hours, idle chances 60, 20, 10.
    static std::string Wander() {
        return Subrecord("AI_W", std::string("\x00\x02\x05\x00\x00\x3c\x14\x0a\x00\x00\x00\x00\x00\x01", 14));
    }
    // The plug-in "AI.qvp": the cells Hall (interior), (0, 0), (-3, 5), (2, -1)
    // and the actors given.
    bool LoadWith(const std::string& actors) {
        const std::string cells = InteriorCell("Hall", "") + ExteriorCell(0, 0, "") +
                                  ExteriorCell(-3, 5, "") + ExteriorCell(2, -1, "");
        Write("AI.qvp", Header(false) + cells + actors);
        return Load({}, "AI.qvp");
    }
    template <class T> T* Find(const char* id) { return dynamic_cast<T*>(handler_.FindObject(id)); }
    // Runs the next modal dialog through `drive`.
    static void Drive(std::function<void(HWND)> drive) { ui::SetDialogDriver(std::move(drive)); }

    DialogHooks previous_;
};

} // namespace ai_dialog_test
