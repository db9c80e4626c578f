// The reference panel of an object dialog opened for a placed reference: what
// it shows and what each control writes to the reference as the user works.
#include "dialogs/ReferencePanel.h"
#include "ObjectDialogTestSupport.h"
#include "actors/VRK3ObjectCONT.h"
#include "dialogs/ObjectDialogState.h"
#include "dialogs/ReferencePanelState.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "platform/ui/Controls.h"
#include "records/BoundObject.h"
#include "records/DialogControls.h"
#include "tests/support/ModalAnswers.h"
#include "world/BuiltInObjects.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"
#include "world/WorldPlacement.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using namespace object_dialog_test;

// A record of a kind that has no class of its own yet (creatures, factions).
class Plain : public BoundObject {
public:
    // The tag is taken as an array of five characters, so only a literal of four letters plus its
    // terminating zero compiles.
    Plain(const char (&tag)[5], const char* id) {
        SetTag(MakeTag(tag));
        SetID(id);
    }
};

// Rank 1 is left without a name on purpose of the tests: the rank list then has a gap, and "Agent"
// must still be stored as 2 although it is the second named entry. The faction is made with new,
// and both callers append it to the handler's faction list before opening a dialog.
VRK3Faction* Guild() {
    auto* guild = new VRK3Faction();
    guild->SetID("Guild");
    guild->SetName("Guild");
    guild->SetRankName(0, "Hireling");
    guild->SetRankName(2, "Agent");
    return guild;
}

// The soulValue callback captures nothing, so it finds its values through this function. The keys
// are addresses, which a later test's creature could be given again, so the fixture's destructor
// empties the map.
std::map<VRK3Object*, std::int32_t>& SoulValues() {
    static std::map<VRK3Object*, std::int32_t> values;
    return values;
}

class ReferencePanel : public ObjectDialogFixture {
protected:
    ReferencePanel() {
        RegisterWorldKinds();
        CreateBuiltInObjects(handler_.get());
        InstallReferencePanel();
        ReferencePanelServices services;
        services.soulValue = [](VRK3Object* creature) {
            // A creature without an entry counts as having no soul. Using find, not operator[],
            // keeps a lookup from adding entries.
            auto found = SoulValues().find(creature);
            return found == SoulValues().end() ? 0 : found->second;
        };
        // The services are shared by the whole program, so the ones in place before are kept for
        // the destructor to put back.
        previousServices_ = SetReferencePanelServices(services);
    }
    ~ReferencePanel() override {
        // Several tests close the dialog with OK or Cancel and leave the old handle in dialog_, so
        // a non-null handle alone does not mean there is a window to destroy. The window goes
        // before the services its panel may call are replaced.
        if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
        dialog_ = nullptr;
        SetReferencePanelServices(previousServices_);
        SoulValues().clear();
    }

    // Takes world coordinates, not grid numbers. Cells are 8192 units wide and the grid rounds
    // down, so x = 9000 gives column 1 and x = -9000 gives column -2. Asking again for the same
    // place gives the cell already made, which lets tests call Exterior(0, 0) repeatedly.
    VRK3Cell* Exterior(float x, float y) {
        bool created = false;
        return static_cast<VRK3Cell*>(handler_->GetOrCreateExteriorCell(x, y, 0, &created));
    }
    VRK3Reference* Place(VRK3Cell* cell, VRK3Object* object, Point3 at = {100, 200, 0}) {
        return PlaceReference(cell, object, at, Point3());
    }
    // Opens the dialog of the reference's base object with the reference and its placement
    // attached, the way the panel comes to exist. The panel is a child window of its own, found
    // through the dialog's state; the result is null when the dialog did not open, so tests assert
    // on it first.
    HWND OpenFor(VRK3Reference* reference) {
        OBJECT_DIALOG_PARAMS params;
        params.tag = reference->GetBase()->GetTag();
        params.object = reference->GetBase();
        params.reference = reference;
        params.placement = reference->GetPlacement();
        dialog_ = OpenObjectDialog(nullptr, params);
        ui::ProcessEvents();
        panel_ = dialog_ ? ObjectDialogStateOf(dialog_)->referencePanel : nullptr;
        return panel_;
    }
    // Looks in the panel, not in the dialog around it: OK, Cancel and the object's own fields are
    // reached through the dialog.
    HWND Item(int id) const { return GetDlgItem(panel_, id); }
    std::string PanelText(int id) const { return ui::ShownText(Item(id)); }
    bool PanelEnabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool PanelChecked(int id) const { return IsDlgButtonChecked(panel_, id) == BST_CHECKED; }
    // Typing is followed by leaving the box, for fields whose result is checked after the focus
    // has gone. The scale and lock level tests type without leaving, because there the value must
    // be written with the typing itself.
    void TypeAndLeave(int id, const std::string& text) {
        ui::Focus(Item(id));
        ui::Type(Item(id), text);
        ui::LeaveControl(Item(id));
        ui::ProcessEvents();
    }
    // CB_GETLBTEXT is given no buffer size, so an entry must fit in 128 bytes with its terminating
    // zero. If the control is missing or is no combo box, the count is not positive and the result
    // is empty.
    std::vector<std::string> PanelEntries(int id) const {
        std::vector<std::string> texts;
        const LRESULT count = SendMessageA(Item(id), CB_GETCOUNT, 0, 0);
        for (LRESULT index = 0; index < count; ++index) {
            char text[128] = {};
            SendMessageA(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
        }
        return texts;
    }
    void PanelClick(int id) {
        ui::Click(Item(id));
        ui::ProcessEvents();
    }
    // Sends the notification an up-down control would send before it moves, without a mouse. A
    // positive delta is a step down and a negative one a step up: 1 takes 0 degrees to 359, and -1
    // takes 100 to 101. SendMessageA returns when the panel has handled it, so the result can be
    // checked at once.
    void Spin(int spinner, int delta) {
        NMUPDOWN step{};
        step.hdr.hwndFrom = Item(spinner);
        step.hdr.idFrom = static_cast<UINT_PTR>(spinner);
        step.hdr.code = UDN_DELTAPOS;
        step.iDelta = delta;
        SendMessageA(panel_, WM_NOTIFY, static_cast<WPARAM>(spinner), reinterpret_cast<LPARAM>(&step));
    }

    HWND panel_ = nullptr;
    ReferencePanelServices previousServices_;
};

TEST_F(ReferencePanel, ShowsTheReferencesPlacementBelowTheObjectsFields) {
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Reference* reference = Place(Exterior(0, 0), sword, {100.25f, -7.5f, 3});
    // Set before opening, as the panel takes its texts when it is filled. The placement keeps
    // radians and the panel shows degrees: 1.5707964 becomes "90.0".
    reference->GetPlacement()->rotation = Point3(0, 0, 1.5707964f);
    ASSERT_NE(OpenFor(reference), nullptr);
    EXPECT_EQ(GetParent(panel_), dialog_);
    EXPECT_EQ(PanelText(1095), "100.250");
    EXPECT_EQ(PanelText(1096), "-7.500");
    EXPECT_EQ(PanelText(1117), "90.0");
    EXPECT_EQ(PanelText(1098), "1.00");
    EXPECT_EQ(PanelText(1025), "1.00");
    // The panel sits below the object's own fields, inside the grown dialog.
    RECT dialogRect, panelRect, okRect;
    GetWindowRect(dialog_, &dialogRect);
    GetWindowRect(panel_, &panelRect);
    GetWindowRect(Control(IDOK), &okRect);
    // One pixel of tolerance, as the panel may begin on the last row of the OK button's rectangle.
    EXPECT_GE(panelRect.top, okRect.bottom - 1);
    EXPECT_LE(panelRect.bottom, dialogRect.bottom);
}

TEST_F(ReferencePanel, ATypedPositionAcrossACellBorderMovesTheReferenceIntoThatCell) {
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Cell* home = Exterior(0, 0);
    VRK3Reference* reference = Place(home, sword);
    ASSERT_NE(OpenFor(reference), nullptr);
    // 9000 / 8192 is just over 1, so the reference leaves column 0 for column 1. The cell there
    // does not exist yet and has to be made.
    TypeAndLeave(1095, "9000");
    EXPECT_FLOAT_EQ(reference->GetPlacement()->position.x, 9000.0f);
    VRK3Cell* east = reference->GetCell();
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->GetGridX(), 1);
    EXPECT_EQ(east->GetGridY(), 0);
    EXPECT_NE(east, home);
    // Within the cell it stays where it is.
    TypeAndLeave(1096, "8000");
    EXPECT_EQ(reference->GetCell(), east);
    // OK: the reference is to be saved and a drag starts from the new place.
    Click(IDOK);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(reference->IsModified());
    // GetPosition() is a second position beside the placement's; closing the dialog brings it up
    // to the typed values.
    EXPECT_FLOAT_EQ(reference->GetPosition().x, 9000.0f);
    EXPECT_FLOAT_EQ(reference->GetPosition().y, 8000.0f);
}

TEST_F(ReferencePanel, AReferenceInAnInteriorStaysInItWhereverItIsTyped) {
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Cell* hall = Exterior(0, 0);
    // The cell is made as an exterior and then marked as an interior, so the flag alone decides
    // the outcome: in an exterior, 50000 / 8192 would send the reference to column 6.
    hall->SetInterior(true);
    VRK3Reference* reference = Place(hall, sword);
    ASSERT_NE(OpenFor(reference), nullptr);
    TypeAndLeave(1095, "50000");
    EXPECT_EQ(reference->GetCell(), hall);
}

TEST_F(ReferencePanel, ARotationSpinnerWrapsBelowZeroAndTheScaleIsWrittenAsTyped) {
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Reference* reference = Place(Exterior(0, 0), sword);
    ASSERT_NE(OpenFor(reference), nullptr);
    EXPECT_EQ(PanelText(1113), "0.0");
    Spin(1114, 1); // one step down from 0 degrees
    // The step gives -1, which wraps to 359. A spinner writes two decimals here, while the filled
    // panel showed one ("0.0").
    EXPECT_EQ(PanelText(1113), "359.00");
    // The placement gets radians again: 359 degrees is about 6.2657.
    EXPECT_NEAR(reference->GetPlacement()->rotation.x, 359.0f * 0.01745329238474369f, 1e-5f);
    // Place puts the reference at x = 100 by default, so one step gives 101.
    Spin(1101, -1); // a position step up
    EXPECT_EQ(PanelText(1095), "101.000");
    EXPECT_FLOAT_EQ(reference->GetPlacement()->position.x, 101.0f);
    // The spinner steps above have changed the reference already. Clearing the mark makes the last
    // check depend on the scale alone.
    reference->SetModified(false);
    ui::Focus(Item(1025));
    ui::Type(Item(1025), "2");
    EXPECT_FLOAT_EQ(reference->GetScale(), 2.0f);
    EXPECT_TRUE(reference->IsModified());
}

TEST_F(ReferencePanel, CancelKeepsWhatThePanelWroteAndMakesItTheDragStart) {
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Reference* reference = Place(Exterior(0, 0), sword);
    ASSERT_NE(OpenFor(reference), nullptr);
    // Two positions are in play: the placement's, which the panel writes while the dialog is open,
    // and GetPosition(), which still reads 0 after the typing and takes 64 when Cancel closes the
    // dialog.
    TypeAndLeave(1097, "64");
    EXPECT_FLOAT_EQ(reference->GetPosition().z, 0.0f) << "the working position waits for OK or Cancel";
    Click(IDCANCEL);
    EXPECT_FALSE(IsOpen());
    EXPECT_FLOAT_EQ(reference->GetPlacement()->position.z, 64.0f);
    EXPECT_FLOAT_EQ(reference->GetPosition().z, 64.0f);
}

TEST_F(ReferencePanel, ASoulGemOffersTheCreaturesWhoseSoulItCanHold) {
    auto* gem = dynamic_cast<VRK3ObjectMISC*>(SoulGemTable[2].object); // the common soul gem
    ASSERT_NE(gem, nullptr);
    // With the multiplier of 3 this sets the limit at 40 * 3 = 120.
    gem->GetData().value = 40;
    // The values sit on both edges of the range: 1 is the smallest soul offered, 120 just fits,
    // 121 is one too many, and 0 is a creature with no soul to hold.
    const std::pair<const char*, std::int32_t> creatures[] = {
        {"rat", 1}, {"ogre", 120}, {"giant", 121}, {"ghost", 0}};
    for (const auto& [id, soul] : creatures) {
        auto* creature = new Plain("CREA", id);
        ASSERT_TRUE(handler_->AddNewObject(creature));
        SoulValues()[creature] = soul;
    }
    VRK3Reference* reference = Place(Exterior(0, 0), gem);
    // Gives the reference item data before the panel opens, as that is where the chosen soul is
    // stored. In other tests it appears by ticking box 1006.
    reference->ResetItemData();
    ASSERT_NE(OpenFor(reference), nullptr);
    // fSoulGemMult 3: souls from 1 to 120, sorted, after the empty entry.
    EXPECT_EQ(PanelEntries(1197), (std::vector<std::string>{"", "ogre", "rat"}));
    EXPECT_TRUE(PanelEnabled(1197));
    ASSERT_TRUE(ui::PickEntry(Item(1197), "ogre"));
    EXPECT_STREQ(reference->GetItemData()->soul->GetID(), "ogre");
    ASSERT_TRUE(ui::PickEntry(Item(1197), ""));
    // The empty entry stores a null soul and leaves the item data itself in place; otherwise this
    // line would read through a null pointer.
    EXPECT_EQ(reference->GetItemData()->soul, nullptr);
}

TEST_F(ReferencePanel, AFactionOwnerOffersItsNamedRanksAndTheEmptyRankStoresMinusOne) {
    auto* guild = Guild();
    // The faction has to be in the list before the dialog opens, so that the owner box can offer
    // it.
    handler_->GetRecordList(DataHandler::Factions)->Append(guild);
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Reference* reference = Place(Exterior(0, 0), sword);
    ASSERT_NE(OpenFor(reference), nullptr);
    EXPECT_FALSE(PanelChecked(1006));
    EXPECT_FALSE(PanelEnabled(1021));
    PanelClick(1006); // "Extra Data"
    ASSERT_NE(reference->GetItemData(), nullptr);
    EXPECT_TRUE(PanelEnabled(1021));
    ASSERT_TRUE(ui::PickEntry(Item(1021), "Faction Guild"));
    EXPECT_EQ(reference->GetItemData()->owner, guild);
    // Rank 1 has no name and is left out, so an entry's place in the list does not give its rank.
    // "Agent" is the second name after the empty entry, yet the rank stored is 2.
    EXPECT_EQ(PanelEntries(1022), (std::vector<std::string>{"", "Hireling", "Agent"}));
    ASSERT_TRUE(ui::PickEntry(Item(1022), "Agent"));
    EXPECT_EQ(reference->GetItemData()->rank, 2);
    ASSERT_TRUE(ui::PickEntry(Item(1022), ""));
    EXPECT_EQ(reference->GetItemData()->rank, -1);
    // Opened again, the panel shows the owner and rank it stored.
    ASSERT_TRUE(ui::PickEntry(Item(1022), "Hireling"));
    Click(IDCANCEL);
    // Cleared so that the check after reopening shows whether filling the controls alone marks the
    // reference as changed.
    reference->SetModified(false);
    ASSERT_NE(OpenFor(reference), nullptr);
    EXPECT_EQ(PanelText(1021), "Faction Guild");
    EXPECT_EQ(PanelText(1022), "Hireling");
    EXPECT_EQ(reference->GetItemData()->rank, 0);
    EXPECT_FALSE(reference->IsModified()) << "opening the panel changes nothing";
    PanelClick(1006); // off again: the item data goes
    EXPECT_EQ(reference->GetItemData(), nullptr);
    EXPECT_FALSE(PanelEnabled(1021));
}

TEST_F(ReferencePanel, TheLockOfADoorTakesALevelWithin0To100AndGoesWhenUnchecked) {
    auto* door = Add<VRK3ObjectDOOR>("gate");
    auto* key = Add<VRK3ObjectMISC>("gate_key");
    VRK3Reference* reference = Place(Exterior(0, 0), door);
    ASSERT_NE(OpenFor(reference), nullptr);
    EXPECT_TRUE(PanelEnabled(1009));
    // The level box is off until there is lock data to write to; ticking box 1009 creates that
    // data.
    EXPECT_FALSE(PanelEnabled(1063));
    PanelClick(1009);
    ASSERT_NE(reference->GetLockData(), nullptr);
    EXPECT_TRUE(PanelEnabled(1063));
    ui::Focus(Item(1063));
    ui::Type(Item(1063), "150");
    // The level is limited while typing, before the box is left: 150 is stored as 100.
    EXPECT_EQ(reference->GetLockData()->level, 100);
    ASSERT_TRUE(ui::PickEntry(Item(1064), "gate_key"));
    EXPECT_EQ(reference->GetLockData()->key, key);
    // Unticking removes the lock data as a whole, so the level and the key chosen above go with
    // it.
    PanelClick(1009);
    EXPECT_EQ(reference->GetLockData(), nullptr);
    EXPECT_FALSE(PanelEnabled(1064));
}

TEST_F(ReferencePanel, WhatEachKindOfReferenceMayCarry) {
    // The expected state of three boxes for one kind of object: extraData is 1006, teleport is
    // 1488 and lock is 1009. The kind's name serves only to tell the cases apart in a failure
    // message.
    struct Case {
        const char* kind;
        bool extraData, teleport, lock;
    };
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    auto* door = Add<VRK3ObjectDOOR>("gate");
    auto* chest = Add<VRK3ObjectCONT>("chest");
    auto* rock = Add<VRK3ObjectSTAT>("rock");
    const std::pair<VRK3Object*, Case> cases[] = {
        {sword, {"weapon", true, false, false}},
        {door, {"door", true, true, true}},
        {chest, {"container", true, false, true}},
        // A static's box stays, unchecked, with its owner and value switched off.
        {rock, {"static", true, false, false}},
    };
    for (const auto& [object, expected] : cases) {
        VRK3Reference* reference = Place(Exterior(0, 0), object);
        ASSERT_NE(OpenFor(reference), nullptr) << expected.kind;
        EXPECT_EQ(PanelEnabled(1006), expected.extraData) << expected.kind;
        EXPECT_FALSE(PanelEnabled(1021)) << expected.kind << ": no item data, no owner";
        EXPECT_EQ(PanelEnabled(1488), expected.teleport) << expected.kind;
        EXPECT_EQ(PanelEnabled(1009), expected.lock) << expected.kind;
        EXPECT_FALSE(PanelEnabled(1066)) << expected.kind << ": no destination, no cell to load";
        // The next round overwrites dialog_, so each dialog is closed here. After the last round
        // the handle is stale, which the destructor's IsWindow check covers.
        DestroyWindow(dialog_);
    }
}

TEST_F(ReferencePanel, ABlockedReferenceLeavesOnlyTheBlockedSwitch) {
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Reference* reference = Place(Exterior(0, 0), sword);
    ASSERT_NE(OpenFor(reference), nullptr);
    PanelClick(1007);
    EXPECT_TRUE(reference->IsBlocked());
    // Position and extra data are switched off, but 1007 itself has to stay enabled, or the user
    // could not undo the block.
    EXPECT_FALSE(PanelEnabled(1095));
    EXPECT_FALSE(PanelEnabled(1006));
    EXPECT_TRUE(PanelEnabled(1007));
    PanelClick(1007);
    EXPECT_FALSE(reference->IsBlocked());
    EXPECT_TRUE(PanelEnabled(1095));
    EXPECT_TRUE(PanelEnabled(1006));
    EXPECT_FALSE(PanelEnabled(1488)) << "the refill brings back the kind's rules";
}

TEST_F(ReferencePanel, ADoorsDestinationMarkerGoesWhereTheCellChosenSays) {
    auto* gate = Add<VRK3ObjectDOOR>("gate");
    auto* rock = Add<VRK3ObjectSTAT>("rock");
    VRK3Cell* here = Exterior(0, 0);
    VRK3Cell* empty = Exterior(-9000, 20000); // (-2, 2), no references
    VRK3Cell* hill = Exterior(20000, 0);      // (2, 0), no references, land at 50
    WorldServices land;
    // There is land only from x = 16384 on. The middle of the empty cell lies at x = -12288 and
    // finds none, so its height stays 0; the middle of the hill lies at x = 20480 and gets 50.
    land.landHeightAt = [](const Point3& at, float* height) {
        if (at.x < 2 * 8192.0f) return false;
        *height = 50.0f;
        return true;
    };
    // World services are shared beyond this test, so the earlier ones are kept and put back at the
    // end.
    const WorldServices previousLand = SetWorldServices(land);
    VRK3Cell* hall = Exterior(50000, 50000);
    hall->SetInterior(true);
    // The only reference in the interior, and so the first one, whose position the marker should
    // take.
    Place(hall, rock, {5, 6, 7});
    VRK3Reference* door = Place(here, gate);
    // A destination as the loader reads it, with its marker.
    VRK3DoorDestination* destination = door->LoadDoorDestination(Point3(1, 2, 3), Point3());
    ASSERT_NE(destination, nullptr);
    ASSERT_NE(destination->marker, nullptr);
    // Loading gives the destination its marker but not its place in the world, so the test sets
    // the cell and adds the marker to that cell's references, before the panel is opened.
    destination->cell = here;
    here->AddReference(destination->marker);
    ASSERT_NE(OpenFor(door), nullptr);
    EXPECT_TRUE(PanelChecked(1488));
    EXPECT_TRUE(PanelEnabled(1066));
    EXPECT_EQ(PanelText(1487), "Select Marker");
    struct Case {
        VRK3Cell* cell;
        Point3 at;
    };
    // The cases cover the three ways the marker's place is found. For the empty exteriors the
    // middle is the cell's corner plus half of 8192: column -2 gives -16384 + 4096 = -12288, and
    // row 2 gives 16384 + 4096 = 20480.
    const Case cases[] = {
        {hall, {5, 6, 7}},                               // on the cell's first reference
        {empty, {-2 * 8192 + 4096, 2 * 8192 + 4096, 0}}, // the middle of an empty exterior, no land
        {hill, {2 * 8192 + 4096, 4096, 50}},             // on the land there
    };
    for (const Case& c : cases) {
        // The entries carry the cell's address as item data, which finds a cell without knowing
        // its text. Selecting from code sends no CBN_SELCHANGE, so the command a user's choice
        // would cause is sent by hand.
        ASSERT_TRUE(DialogSelectEntryByData(panel_, 1066, reinterpret_cast<std::intptr_t>(c.cell)));
        SendPanelCommand(panel_, 1066, CBN_SELCHANGE);
        EXPECT_EQ(destination->cell, c.cell);
        // The marker has to change cells together with the destination; the two are kept
        // separately and could drift apart.
        EXPECT_EQ(destination->marker->GetCell(), c.cell);
        EXPECT_FLOAT_EQ(destination->marker->GetPlacement()->position.x, c.at.x);
        EXPECT_FLOAT_EQ(destination->marker->GetPlacement()->position.y, c.at.y);
        EXPECT_FLOAT_EQ(destination->marker->GetPlacement()->position.z, c.at.z);
    }
    EXPECT_TRUE(door->IsModified());
    // Select Marker and back: the caption tells which end the view goes to next.
    PanelClick(1487);
    EXPECT_EQ(PanelText(1487), "Select Door");
    PanelClick(1487);
    EXPECT_EQ(PanelText(1487), "Select Marker");
    // Teleport off: the destination and its marker go.
    PanelClick(1488);
    EXPECT_EQ(door->GetDoorDestination(), nullptr);
    EXPECT_FALSE(PanelEnabled(1066));
    EXPECT_FALSE(PanelEnabled(1487));
    SetWorldServices(previousLand);
}

TEST_F(ReferencePanel, TeleportGivesTheDoorADestinationAndMovesItsMarkerToTheCellChosen) {
    auto* gate = Add<VRK3ObjectDOOR>("gate");
    auto* rock = Add<VRK3ObjectSTAT>("rock");
    VRK3Cell* here = Exterior(0, 0);
    // Placed before the door, so that the rock is the cell's first reference and the marker's
    // expected height is 30, not the door's 0.
    Place(here, rock, {10, 20, 30});
    VRK3Reference* door = Place(here, gate, {500, 600, 0});
    ASSERT_NE(OpenFor(door), nullptr);
    EXPECT_FALSE(PanelChecked(1488));
    // Only selects the entry; no selection command is sent. The choice therefore takes effect when
    // Teleport is ticked and the panel reads what the list shows.
    ASSERT_TRUE(DialogSelectEntryByData(panel_, 1066, reinterpret_cast<std::intptr_t>(here)));
    // The test folder has no marker model: the marker's reference is refused
    // with a warning, and the destination is kept without it.
    test::ModalAnswers answers;
    // Answers each message with OK, however many come, so the test does not wait for a user.
    answers.AnswerWith([](const platform::ModalRequest&) {
        platform::ModalAnswer answer;
        answer.result = IDOK;
        return answer;
    });
    PanelClick(1488);
    VRK3DoorDestination* destination = door->GetDoorDestination();
    ASSERT_NE(destination, nullptr);
    EXPECT_TRUE(door->IsModified());
    EXPECT_TRUE(PanelEnabled(1066));
    EXPECT_TRUE(PanelEnabled(1487));
    // At once the marker goes to the cell the list shows: on its first reference.
    EXPECT_EQ(destination->cell, here);
    // Both outcomes are accepted: with a marker its place is checked, and without one the first
    // message must name "DoorMarker". The destination's cell is checked above in either case.
    if (destination->marker) {
        EXPECT_FLOAT_EQ(destination->marker->GetPlacement()->position.z, 30.0f);
        EXPECT_EQ(destination->marker->GetCell(), here);
    } else {
        ASSERT_FALSE(answers.asked().empty());
        EXPECT_NE(answers.asked()[0].text.find("DoorMarker"), std::string::npos);
    }
    PanelClick(1488);
    EXPECT_EQ(door->GetDoorDestination(), nullptr);
}

TEST_F(ReferencePanel, TheMarkerOfADoorNamesTheDoorAndSelectsIt) {
    auto* gate = Add<VRK3ObjectDOOR>("gate");
    VRK3Cell* here = Exterior(0, 0);
    VRK3Reference* door = Place(here, gate);
    VRK3DoorDestination* destination = door->LoadDoorDestination(Point3(1, 2, 3), Point3());
    ASSERT_NE(destination, nullptr);
    ASSERT_NE(destination->marker, nullptr);
    here->AddReference(destination->marker);
    // The dialog is opened for the marker, not the door. The panel then works from the other end:
    // the owner box holds just the door, the button starts at "Select Door", and Teleport cannot
    // be switched.
    ASSERT_NE(OpenFor(destination->marker), nullptr);
    EXPECT_EQ(PanelEntries(1021), std::vector<std::string>{"gate"});
    EXPECT_EQ(PanelEntries(1066).size(), 1u);
    EXPECT_EQ(PanelText(1487), "Select Door");
    EXPECT_TRUE(PanelEnabled(1487));
    EXPECT_FALSE(PanelEnabled(1488));
    PanelClick(1487);
    EXPECT_EQ(PanelText(1487), "Select Marker");
}

TEST_F(ReferencePanel, ANewRecordUnderAChangedIDBecomesTheReferencesObject) {
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    VRK3Reference* reference = Place(Exterior(0, 0), sword);
    // Read after Place, so the count already includes this reference; it has to drop by one when
    // the reference moves to the copy.
    const std::int32_t swordUses = sword->GetUseCount();
    ASSERT_NE(OpenFor(reference), nullptr);
    test::ModalAnswers answers;
    // Yes to the question raised by the changed ID makes a new record instead of renaming the old
    // one.
    answers.Answer(IDYES);
    TypeInto(DialogControl::ID, "sword_copy");
    Click(IDOK);
    EXPECT_FALSE(IsOpen());
    VRK3Object* copy = handler_->FindObject("sword_copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reference->GetBase(), copy);
    // The copy is used by this one reference, so it must not inherit the count of the record it
    // was made from.
    EXPECT_EQ(copy->GetUseCount(), 1);
    EXPECT_EQ(sword->GetUseCount(), swordUses - 1);
    EXPECT_TRUE(reference->IsModified());
    EXPECT_STREQ(sword->GetID(), "sword") << "the old record stays as it was";
}

TEST_F(ReferencePanel, ApplyToSelectionCopiesTheOwnerToTheReferencesThatTakeOne) {
    // Static, so that the callback below can use it without a capture.
    static std::vector<VRK3Object*> selection;
    // Starts from the installed services, so the fixture's soulValue stays and only the selection
    // is replaced. The fixture's destructor puts back what was there before both.
    ReferencePanelServices services = GetReferencePanelServices();
    services.selection = [](VRK3Object** objects, int capacity) {
        // Writes no more than the caller has room for, but returns the full number selected, so
        // the result can be larger than capacity.
        for (int i = 0; i < capacity && i < static_cast<int>(selection.size()); ++i)
            objects[i] = selection[i];
        return static_cast<int>(selection.size());
    };
    SetReferencePanelServices(services);
    auto* guild = Guild();
    handler_->GetRecordList(DataHandler::Factions)->Append(guild);
    auto* sword = Add<VRK3ObjectWEAP>("sword");
    auto* rock = Add<VRK3ObjectSTAT>("rock");
    VRK3Cell* cell = Exterior(0, 0);
    VRK3Reference* source = Place(cell, sword);
    VRK3Reference* other = Place(cell, sword);
    VRK3Reference* stone = Place(cell, rock);
    // The source is not in its own selection. Of these two only the second sword can take an
    // owner, so the message must count 1 and the stone must stay without item data.
    selection = {other, stone};
    ASSERT_NE(OpenFor(source), nullptr);
    PanelClick(1006);
    ASSERT_TRUE(ui::PickEntry(Item(1021), "Faction Guild"));
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    PanelClick(1016);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Change applied to 1 objects.");
    EXPECT_EQ(answers.asked()[0].caption, "Apply to Selection");
    ASSERT_NE(other->GetItemData(), nullptr);
    EXPECT_EQ(other->GetItemData()->owner, guild);
    EXPECT_EQ(stone->GetItemData(), nullptr);
    // The vector outlives the test, while the references it points at do not.
    selection.clear();
}

} // namespace
