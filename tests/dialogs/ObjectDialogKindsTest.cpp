// The kinds' own controls of the object edit dialog: the defaults of a new
// object, the weapon's ammunition and damage rules, the armor weight class,
// the biped slots, ingredient effects, the book's scroll switch, the
// container's flags, body-part choices, the light's colour and the sound
// buttons.
#include "ObjectDialogTestSupport.h"

#include "actors/VRK3ObjectCONT.h"
#include "dialogs/ItemListOrder.h"
#include "dialogs/ListRows.h"
#include "dialogs/SoundsDialog.h"
#include "objects/ComboFillers.h"
#include "objects/GameSettingTable.h"
#include "objects/VRK3GameSetting.h"
#include "objects/VRK3ObjectDOOR.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Sound.h"
#include "platform/ui/Controls.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "tests/support/TempDir.h"

#include <QImage>

#include <cstdio>

namespace {

using namespace object_dialog_test;
namespace Id = ::DialogControl;

constexpr std::uint32_t TagWEAP = MakeTag("WEAP"), TagARMO = MakeTag("ARMO"), TagCLOT = MakeTag("CLOT"),
                        TagMISC = MakeTag("MISC"), TagINGR = MakeTag("INGR"), TagSTAT = MakeTag("STAT"),
                        TagLOCK = MakeTag("LOCK"), TagAPPA = MakeTag("APPA"), TagBOOK = MakeTag("BOOK"),
                        TagCONT = MakeTag("CONT"), TagPROB = MakeTag("PROB"), TagACTI = MakeTag("ACTI"),
                        TagBODY = MakeTag("BODY"), TagLIGH = MakeTag("LIGH"), TagREPA = MakeTag("REPA"),
                        TagDOOR = MakeTag("DOOR");

// Adds the records and settings that the kinds' controls draw on. The helpers fill the store only,
// so a test calls them before Open and then reads what the dialog made of them.
class ObjectDialogKinds : public ObjectDialogFixture {
protected:
    // Makes cast0 to cast3, each with the cast type its last digit names. A combo that lists "",
    // "cast1" has therefore let through cast type 1 alone, and the expected lists below can be
    // read as lists of cast types.
    void AddEnchantments() {
        for (int type = 0; type < 4; ++type) {
            auto* enchantment = Add<VRK3ObjectENCH>(("cast" + std::to_string(type)).c_str());
            enchantment->SetCastType(static_cast<std::int8_t>(type));
        }
    }
    // The first letter of the name picks the setter: a name starting with 'i' is stored as an
    // integer, which drops any fraction of the value, and the others as a float. A missing setting
    // ends this helper only. The test that called it is marked as failed but runs on.
    void SetSetting(const char* name, float value) {
        VRK3GameSetting* setting = handler_->GetGameSettings()->Find(name);
        ASSERT_NE(setting, nullptr) << name;
        if (name[0] == 'i')
            setting->SetInt(static_cast<std::int32_t>(value));
        else
            setting->SetFloat(value);
    }
    // Sounds go straight onto their own record list, not through AddNewObject as the fixture's Add
    // does.
    VRK3Sound* AddSound(const char* id) {
        auto* sound = new VRK3Sound();
        sound->SetSoundID(id);
        handler_->GetRecordList(DataHandler::Sounds)->Append(sound);
        return sound;
    }
};

// Checks the link from tag to template to caption for each kind that has a template, then the
// refusal for one that has none.
TEST_F(ObjectDialogKinds, EveryKindOpensOnItsTemplateWithItsCaption) {
    const struct {
        std::uint32_t tag;
        int templateId;
        const char* caption;
    } kinds[] = {
        {TagWEAP, 135, "Weapon"},    {TagARMO, 136, "Armor"},      {TagCLOT, 137, "Clothing"},
        {TagMISC, 138, "Misc Item"}, {TagINGR, 139, "Ingredient"}, {TagSTAT, 140, "Static"},
        {TagLOCK, 142, "Lockpick"},  {TagAPPA, 143, "Apparatus"},  {TagBOOK, 144, "Book / Scroll"},
        {TagCONT, 145, "Container"}, {TagPROB, 146, "Probe"},      {TagACTI, 147, "Activator"},
        {TagBODY, 153, "Body Part"}, {TagLIGH, 156, "Light"},      {TagREPA, 167, "Repair Item"},
        {TagDOOR, 196, "Door"},
    };
    for (const auto& kind : kinds) {
        EXPECT_EQ(GetObjectDialogTemplate(kind.tag), kind.templateId);
        // The checks after this one read dialog_, so a kind that fails to open ends the test here.
        ASSERT_NE(Open(kind.tag), nullptr) << kind.caption;
        char caption[64] = {};
        GetWindowTextA(dialog_, caption, sizeof caption);
        EXPECT_STREQ(caption, kind.caption);
        EXPECT_EQ(ui::DialogTemplateId(dialog_), kind.templateId);
        // Open overwrites dialog_, and the fixture's destructor closes only the last dialog it
        // holds. A loop that opens several has to destroy each one itself.
        DestroyWindow(dialog_);
    }
    // A tag without a template gives 0, and OpenObjectDialog then answers null and opens no
    // window.
    EXPECT_EQ(GetObjectDialogTemplate(MakeTag("NPC_")), 0);
    OBJECT_DIALOG_PARAMS npc;
    npc.tag = MakeTag("NPC_");
    EXPECT_EQ(OpenObjectDialog(nullptr, npc), nullptr);
}

// Every row opens its own dialog, so no value left by an earlier row can show. The strings also
// fix the number format: the light's weight reads "0.00" with two decimals, while the container's
// reads a bare "0".
TEST_F(ObjectDialogKinds, ANewObjectShowsTheDefaultsOfTheFieldsItsTemplateHas) {
    const struct {
        std::uint32_t tag;
        int id;
        const char* shown;
    } rows[] = {
        {TagMISC, Id::Weight, "1.00"},  {TagMISC, Id::Value, "1"},
        {TagLOCK, Id::Quality, "1.00"}, {TagLOCK, 1076, "10"},
        {TagPROB, 1076, "10"},          {TagREPA, Id::Quality, "1.00"},
        {TagAPPA, Id::Quality, "1.00"}, {TagWEAP, 1013, "1.00"},
        {TagWEAP, 1014, "1.00"},        {TagWEAP, 1053, "100"},
        {TagWEAP, 1024, "100"},         {TagWEAP, 1479, "1"},
        {TagWEAP, 1480, "5"},           {TagWEAP, 1483, "1"},
        {TagWEAP, 1484, "5"},           {TagARMO, 1068, "1"},
        {TagARMO, 1024, "100"},         {TagCLOT, 1053, "100"},
        {TagBOOK, 1053, "100"},         {TagCONT, Id::Weight, "0"},
        {TagLIGH, Id::Weight, "0.00"},  {TagLIGH, Id::Value, "0"},
        {TagLIGH, 1035, "0.00"},        {TagLIGH, 1030, "1000"},
        {TagLIGH, 1109, "255"},         {TagLIGH, 1033, "255"},
        {TagLIGH, 1110, "255"},         {TagWEAP, Id::InventoryImage, "Inventory Image"},
    };
    for (const auto& row : rows) {
        Open(row.tag);
        EXPECT_EQ(Shown(row.id), row.shown) << ui::DialogTemplateId(dialog_) << " control " << row.id;
        DestroyWindow(dialog_);
    }
    Open(TagCONT);
    // A container's ID edit stops at 23 characters. The activator in ObjectDialogTest.cpp gets 31,
    // so the limit depends on the kind.
    EXPECT_EQ(SendMessageA(Control(Id::ID), EM_GETLIMITTEXT, 0, 0), 23);
}

// Nothing is picked before the check: the text is the entry the list stands on right after
// opening.
TEST_F(ObjectDialogKinds, ANewObjectsListsStartOnTheirAlphabeticallyFirstEntry) {
    const struct {
        std::uint32_t tag;
        int id;
        const char* shown;
    } rows[] = {
        {TagWEAP, 1165, "Arrow"},   {TagARMO, 1167, "Boots"}, {TagCLOT, 1164, "Amulet"},
        {TagAPPA, 1050, "Alembic"}, {TagBODY, 1084, "Ankle"}, {TagBODY, 1085, "Normal"},
    };
    for (const auto& row : rows) {
        Open(row.tag);
        EXPECT_EQ(Shown(row.id), row.shown);
        DestroyWindow(dialog_);
    }
}

// The minimum and maximum edits come in pairs: 1479 with 1480, 1481 with 1482 and 1483 with 1484.
// The edit being typed into wins, and its partner is moved to keep minimum <= maximum. The focus
// stays in the typed edit during each check, so the partner has to move on the change itself and
// not when the edit is left.
TEST_F(ObjectDialogKinds, ADamageMinimumAboveItsMaximumRaisesItAndAMaximumBelowLowersIt) {
    Open(TagWEAP);
    TypeInto(1479, "8"); // Chop minimum above the maximum 5
    EXPECT_EQ(Shown(1480), "8");
    TypeInto(1482, "0"); // a maximum below 1 reads as 1
    EXPECT_EQ(Shown(1481), "1");
    // The third pair starts at 1 to 5. The maximum drops to 3, which is still above the minimum 1,
    // and the minimum then rises to 2, which is still below 3. Neither step pushes the other edit.
    TypeInto(1484, "3");
    TypeInto(1483, "2"); // within the pair: nothing moves
    EXPECT_EQ(Shown(1484), "3");
    ui::Focus(Control(1484));
    // The same steps as TypeInto with an empty text. The pair stands at 2 to 3 here, so the
    // refilled maximum reads 2 and not the 3 it held before.
    SetWindowTextA(Control(1484), "");
    EXPECT_EQ(Shown(1484), "2") << "a cleared maximum takes the minimum";
}

// Walks one weapon through three states: as opened, after picking an ammunition type, and after
// picking a bow. Each pick of a type refills the enchantment list and switches the script
// controls.
TEST_F(ObjectDialogKinds, AWeaponTypeOfAmmunitionLimitsEnchantmentsAndTakesTheScriptAway) {
    AddEnchantments();
    AddScript("bowScript");
    Open(TagWEAP);
    // A new weapon starts as "Arrow" yet offers its script and the weapon enchantments.
    EXPECT_EQ(Shown(1165), "Arrow");
    // The opening list lacks cast0, which the bow's list has, and holds cast2 and cast3, which the
    // bolt's list lacks. It therefore matches neither of the lists a picked type brings.
    EXPECT_EQ(Entries(EnchantingComboId), (std::vector<std::string>{"", "cast1", "cast2", "cast3"}));
    EXPECT_TRUE(Enabled(Id::Script));
    // A script has to be chosen first. Otherwise the check for an empty script after "Bolt" would
    // pass even if the pick cleared nothing.
    ASSERT_TRUE(Pick(Id::Script, "bowScript"));
    ASSERT_TRUE(Pick(1165, "Bolt"));
    EXPECT_EQ(Entries(EnchantingComboId), (std::vector<std::string>{"", "cast1"}));
    EXPECT_FALSE(Enabled(Id::Script));
    // 1062 is the button that opens the script editor. It is switched together with the script
    // list.
    EXPECT_FALSE(Enabled(1062));
    EXPECT_EQ(Shown(Id::Script), "");
    ASSERT_TRUE(Pick(1165, "MarksmanBow"));
    EXPECT_EQ(Entries(EnchantingComboId), (std::vector<std::string>{"", "cast0", "cast1", "cast2", "cast3"}));
    EXPECT_TRUE(Enabled(Id::Script));
    EXPECT_TRUE(Enabled(1062));
}

// The dialog filters by cast type when it opens: armor and clothing keep types 2 and 3, a book
// keeps only type 0. The empty entry stays first in each list, so an object can go without an
// enchantment.
TEST_F(ObjectDialogKinds, ArmorAndClothingOfferTheEnchantmentsCastWhenUsedOrConstant) {
    AddEnchantments();
    for (std::uint32_t tag : {TagARMO, TagCLOT}) {
        Open(tag);
        EXPECT_EQ(Entries(EnchantingComboId), (std::vector<std::string>{"", "cast2", "cast3"}));
        DestroyWindow(dialog_);
    }
    // A new book's enchantment combo is disabled until the scroll switch is on, yet its list is
    // already filled and can be read here.
    Open(TagBOOK);
    EXPECT_EQ(Entries(EnchantingComboId), (std::vector<std::string>{"", "cast0"}));
}

// With a base weight of 20 the limits are 20 x 0.35 = 7 for Light and 20 x 0.9 = 18 for Medium.
// Both limits belong to the lower class: 7.00 is still Light and 7.01 Medium, 18.00 is still
// Medium and 18.01 Heavy.
TEST_F(ObjectDialogKinds, TheArmorWeightClassFollowsTheWeightAgainstTheTypesBaseWeight) {
    // Boots: 20 x 0.35 is 6.9999995 in single precision, a hair below 7.
    SetSetting("iBootsWeight", 20);
    // The settings are written before the dialog opens, and the base weight belongs to the type
    // shown at opening, which the assertion on "Boots" makes sure of.
    SetSetting("fLightMaxMod", 0.35f);
    SetSetting("fMedMaxMod", 0.9f);
    Open(TagARMO);
    ASSERT_EQ(Shown(1167), "Boots");
    const struct {
        const char* weight;
        const char* weightClass;
    } rows[] = {{"6.99", "Light"},   {"7.00", "Light"},  {"7.01", "Medium"},
                {"18.00", "Medium"}, {"18.01", "Heavy"}, {"0", "Light"}};
    for (const auto& row : rows) {
        TypeInto(Id::Weight, row.weight);
        EXPECT_EQ(Shown(1489), row.weightClass) << row.weight;
    }
    ASSERT_TRUE(Pick(1167, "Helmet")); // a new type is judged at the next weight
    EXPECT_EQ(Shown(1489), "Light");
}

// Each slot list governs two part lists whose control numbers lie 7 and 14 above its own: 1401
// goes with 1408 and 1415, 1403 with 1410 and 1417. A change to this numbering in the template has
// to keep the three in step.
TEST_F(ObjectDialogKinds, TheEmptyEntryOfABipedSlotEmptiesAndDisablesItsPartLists) {
    for (std::uint32_t tag : {TagARMO, TagCLOT}) {
        Open(tag);
        // The 28 entries include the empty one that a new object shows.
        EXPECT_EQ(Entries(1401).size(), 28u);
        EXPECT_EQ(Shown(1401), "");
        EXPECT_FALSE(Enabled(1408));
        EXPECT_FALSE(Enabled(1415));
        ASSERT_TRUE(Pick(1403, "Left Pauldron"));
        EXPECT_TRUE(Enabled(1410));
        EXPECT_TRUE(Enabled(1417));
        // No body part was added to the store, so the enabled list offers just its empty entry.
        // That differs from the disabled state below, where the list has no entries at all.
        EXPECT_EQ(Entries(1410), std::vector<std::string>{""});
        ASSERT_TRUE(Pick(1403, ""));
        EXPECT_FALSE(Enabled(1410));
        EXPECT_FALSE(Enabled(1417));
        EXPECT_TRUE(Entries(1410).empty());
        DestroyWindow(dialog_);
    }
}

// Effect list 1365 feeds list 1624, and 1366 feeds 1625. A skill effect fills the second list with
// 27 names and an attribute effect with 8, without an empty entry. An effect that names neither
// empties and disables it.
TEST_F(ObjectDialogKinds, AnIngredientEffectOffersTheSkillsOrAttributesItNamesAndKeepsTheChoice) {
    Open(TagINGR);
    EXPECT_EQ(Shown(1365), "");
    EXPECT_FALSE(Enabled(1624));
    ASSERT_TRUE(Pick(1365, "Fortify Skill"));
    EXPECT_TRUE(Enabled(1624));
    EXPECT_EQ(Entries(1624).size(), 27u);
    ASSERT_TRUE(Pick(1624, "Security"));
    // Leaving the effect list refills nothing: the skill chosen stays.
    ui::Focus(Control(1365));
    // Focus and leave are played without changing the effect. If that refilled the skill list, the
    // choice of "Security" could be lost.
    ui::LeaveControl(Control(1365));
    EXPECT_EQ(Shown(1624), "Security");
    ASSERT_TRUE(Pick(1366, "Drain Attribute"));
    EXPECT_EQ(Entries(1625).size(), 8u);
    // This row held the eight attributes a moment ago, so the check shows that a change of effect
    // takes old entries away and does not merely leave a new list empty.
    ASSERT_TRUE(Pick(1366, "Fire Damage"));
    EXPECT_FALSE(Enabled(1625));
    EXPECT_TRUE(Entries(1625).empty());
}

// 1685 is the scroll switch, off for a new book. Turning it on only enables the combo. Turning it
// off disables the combo and drops the choice too, so an enchantment is picked in between to give
// the second click something to clear.
TEST_F(ObjectDialogKinds, TheScrollSwitchTurnsTheBooksEnchantmentOnAndOff) {
    AddEnchantments();
    Open(TagBOOK);
    EXPECT_FALSE(Enabled(EnchantingComboId));
    Click(1685);
    EXPECT_TRUE(Enabled(EnchantingComboId));
    ASSERT_TRUE(Pick(EnchantingComboId, "cast0"));
    Click(1685);
    EXPECT_FALSE(Enabled(EnchantingComboId));
    EXPECT_EQ(Shown(EnchantingComboId), "");
}

// 1671 marks the container as organic and 1216 as respawning. Respawning can be set only while
// organic is on, and clearing organic also unchecks it, so a disabled box never keeps a hidden
// tick.
TEST_F(ObjectDialogKinds, OnlyAnOrganicContainerRespawnsAndItsCapacityShowsInTheEncumbrance) {
    Open(TagCONT);
    EXPECT_FALSE(Enabled(1216));
    Click(1671);
    EXPECT_TRUE(Enabled(1216));
    // Ticks the box while it is enabled, so that the later check for an unticked box proves the
    // clearing.
    Click(1216);
    Click(1671);
    EXPECT_FALSE(Enabled(1216));
    EXPECT_FALSE(Checked(1216));
    // A new container holds nothing; its capacity follows the weight field.
    EXPECT_EQ(Shown(1182), "Encumbrance 0/0");
    TypeInto(Id::Weight, "150");
    EXPECT_EQ(Shown(1182), "Encumbrance 0/150");
}

// Two rules are tried one after the other. While 1437 is chosen the controls 1083 and 1085 are
// off, and choosing 1436 brings them back. The playable box 1010 is free for the part "Hair", but
// ticked and locked for "Ankle", the part a new object starts on, and for "Chest".
TEST_F(ObjectDialogKinds, ABodyPartsSkinChoicesAndPlayableFollowItsTypeAndPart) {
    Open(TagBODY);
    EXPECT_TRUE(Checked(1436));
    EXPECT_TRUE(Checked(1010));
    EXPECT_FALSE(Enabled(1010));
    Click(1437);
    EXPECT_FALSE(Enabled(1083));
    EXPECT_FALSE(Enabled(1085));
    Click(1436);
    EXPECT_TRUE(Enabled(1083));
    EXPECT_TRUE(Enabled(1085));
    ASSERT_TRUE(Pick(1084, "Hair"));
    EXPECT_TRUE(Enabled(1010));
    // Unticking it under "Hair" matters: the move to "Chest" then has to set the tick again, not
    // just lock the box as it stands.
    Click(1010);
    EXPECT_FALSE(Checked(1010));
    ASSERT_TRUE(Pick(1084, "Chest"));
    EXPECT_FALSE(Enabled(1010));
    EXPECT_TRUE(Checked(1010));
}

// The three colour edits are 1109 for red, 1033 for green and 1110 for blue, and 1121 is the
// swatch. The first half covers the switch 1578, which turns on the six controls that a new light
// has disabled.
TEST_F(ObjectDialogKinds, ALightsColourStaysWithin255AndTheSwatchShowsIt) {
    Open(TagLIGH);
    EXPECT_TRUE(Checked(1041)) << "no flicker";
    for (int id : {Id::Weight, 1035, Id::Value, 1402, Id::Name, Id::InventoryImage})
        EXPECT_FALSE(Enabled(id)) << id;
    Click(1578);
    for (int id : {Id::Weight, 1035, Id::Value, 1402, Id::Name, Id::InventoryImage})
        EXPECT_TRUE(Enabled(id)) << id;
    // A value above the range is cut to its upper end as soon as it is typed, so 300 becomes 255.
    TypeInto(1109, "300");
    EXPECT_EQ(Shown(1109), "255");
    TypeInto(1033, "128");
    TypeInto(1110, "0");
    // The whole text arrives in one change here, not key by key, and the negative number is raised
    // to 0.
    SetDlgItemTextA(dialog_, 1030, "-20"); // as pasted
    EXPECT_EQ(Shown(1030), "0");
    // Lets the swatch repaint with the new colour before its picture is taken.
    ui::ProcessEvents(50);
    test::TempDir shots;
    ASSERT_TRUE(ui::GrabToFile(Control(1121), shots.Path("swatch.png")));
    const QImage swatch(QString::fromStdString(shots.Path("swatch.png")));
    ASSERT_FALSE(swatch.isNull());
    // The middle pixel keeps clear of any border. The typed values 255, 128 and 0 come back
    // unchanged, since PNG stores pixels without loss.
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(255, 128, 0));
}

// Spinner 1124 belongs to the green edit 1033, and its notification is sent to the dialog
// directly. The step is subtracted: a delta of 5 turns 255 into 250, and a delta of -20 would give
// 270, which is held at 255.
TEST_F(ObjectDialogKinds, ASpinnerStepsItsColourEdit) {
    Open(TagLIGH);
    NMUPDOWN step;
    step.hdr.hwndFrom = Control(1124);
    step.hdr.idFrom = 1124;
    step.hdr.code = UDN_DELTAPOS;
    step.iDelta = 5;
    SendMessageA(dialog_, WM_NOTIFY, 1124, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(Shown(1033), "250");
    step.iDelta = -20;
    SendMessageA(dialog_, WM_NOTIFY, 1124, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(Shown(1033), "255");
}

// The answer is queued before the click, because the click asks for the colour at once and takes
// the waiting answer.
TEST_F(ObjectDialogKinds, SelectColorWritesTheChosenColourIntoTheEdits) {
    Open(TagLIGH);
    test::ModalAnswers answers;
    platform::ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.color = RGB(10, 20, 30);
    answers.Answer(chosen);
    Click(1122);
    ASSERT_EQ(answers.asked().size(), 1u);
    // The request carries the colour the edits show at that moment, here the 255, 255, 255 of a
    // new light, so the chooser starts from the current colour.
    EXPECT_EQ(answers.asked()[0].color, RGB(255, 255, 255));
    EXPECT_EQ(Shown(1109), "10");
    EXPECT_EQ(Shown(1033), "20");
    EXPECT_EQ(Shown(1110), "30");
}

// The driver takes the user's place in the sound list: it notes the first entry, picks the wanted
// one and double-clicks it. It reads "pick" by reference, so changing that string between the
// clicks changes what the next run chooses.
TEST_F(ObjectDialogKinds, ASoundButtonShowsTheSoundPickedOrItsOwnCaptionForNone) {
    AddSound("doorOpen");
    AddSound("doorShut");
    Open(TagDOOR);
    std::vector<std::string> firstEntries;
    std::string pick = "doorShut";
    auto previous = ui::SetDialogDriver([&](HWND pickDialog) {
        HWND list = GetDlgItem(pickDialog, 1018);
        char first[64] = {};
        SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
        firstEntries.push_back(first);
        ASSERT_TRUE(ui::PickEntry(list, pick));
        ui::DoubleClick(list);
    });
    Click(1486);
    EXPECT_EQ(Shown(1486), "doorShut");
    // Picking the empty entry takes the sound away, and the button goes back to its own caption.
    pick = "";
    Click(1486);
    EXPECT_EQ(Shown(1486), "Open Sound ID");
    // The driver refers to local variables of this test, so it has to be taken out before they go.
    ui::SetDialogDriver(previous);
    EXPECT_EQ(firstEntries, (std::vector<std::string>{"", ""})) << "the object dialog offers no sound first";
    EXPECT_FALSE(SoundPickAllowNone);
}

} // namespace

namespace {

using namespace object_dialog_test;

// The objects a drop will deliver. The list is static so that a hook without captures can reach
// it, and it outlives each test, which is why the fixture's destructor empties it.
std::vector<VRK3Object*>& Dragged() {
    static std::vector<VRK3Object*> objects;
    return objects;
}

// Opens the dialog on a stored chest that holds three gems and one key. The tests send the list's
// notifications by hand and then compare two places: the rows on screen and the inventory of the
// stored chest, which changes only on OK.
class ContainerInventory : public ObjectDialogFixture {
protected:
    ContainerInventory() {
        // Starts from the hooks the base class has just installed, so its recording of added
        // objects stays in force. The base destructor puts the earlier set back.
        DialogHooks hooks = GetDialogHooks();
        hooks.selectedObjects = [] { return Dragged(); };
        SetDialogHooks(hooks);
        chest_ = Add<VRK3ObjectCONT>("chest");
        gem_ = Add<VRK3ObjectMISC>("gem");
        key_ = Add<VRK3ObjectMISC>("key");
        chest_->AddItem(gem_, 3, false);
        chest_->AddItem(key_, 1, false);
        // Clears the mark after the items are in, so a modified chest at the end of a test was
        // changed through the dialog.
        chest_->SetModified(false);
    }
    ~ContainerInventory() override { Dragged().clear(); }

    HWND List() const { return Control(1018); }
    int Rows() const { return ListRows::Count(List()); }
    // The data of a row is the address of the inventory entry it shows.
    const ContainerObject* Row(int row) const {
        return reinterpret_cast<const ContainerObject*>(ListRows::DataOf(List(), row));
    }
    std::vector<std::string> RowIDs() const {
        std::vector<std::string> ids;
        for (int row = 0; row < Rows(); ++row)
            ids.push_back(Row(row)->object->GetID());
        return ids;
    }
    // Sends the drop with the middle of the list, in screen coordinates, as its position. The
    // message does not carry the objects themselves: they come from the selectedObjects hook.
    void Drop() {
        RECT box;
        GetWindowRect(List(), &box);
        SendMessageA(dialog_, EditorMessage::DropObjects, 0,
                     MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    }
    // The header has to be the one inside the full notification structure for the code sent. It is
    // that structure's first member, so the dialog can turn the address back into the whole
    // structure and read the rest.
    void Notify(NMHDR& header, UINT code) {
        header.hwndFrom = List();
        header.idFrom = 1018;
        header.code = code;
        SendMessageA(dialog_, WM_NOTIFY, 1018, reinterpret_cast<LPARAM>(&header));
    }
    // Reads the container that is passed in and not the rows on screen. An item that is not in it
    // counts as 0.
    std::int32_t CountOf(VRK3ObjectCONT* container, VRK3Object* item) {
        for (const ContainerObject& entry : container->GetInventoryList())
            if (entry.object == item) return entry.count;
        return 0;
    }

    VRK3ObjectCONT* chest_ = nullptr;
    VRK3ObjectMISC* gem_ = nullptr;
    VRK3ObjectMISC* key_ = nullptr;
};

// Four objects are dropped but the rows go from two to three: the misc item joins, while the
// static, the door and the other container are left out.
TEST_F(ContainerInventory, DroppedItemsJoinWithACountOfOneAndOtherObjectsStayOut) {
    auto* ring = Add<VRK3ObjectMISC>("ring");
    auto* rock = Add<VRK3ObjectSTAT>("rock");
    auto* gate = Add<VRK3ObjectDOOR>("gate");
    auto* barrel = Add<VRK3ObjectCONT>("barrel");
    Open(TagCONT, chest_);
    EXPECT_EQ(Rows(), 2);
    Dragged() = {ring, rock, gate, barrel};
    Drop();
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(CountOf(chest_, ring), 0) << "the stored chest waits for OK";
    Click(IDOK);
    EXPECT_EQ(CountOf(chest_, ring), 1);
    for (VRK3Object* other : std::vector<VRK3Object*>{rock, gate, barrel})
        EXPECT_EQ(CountOf(chest_, other), 0) << other->GetID();
    EXPECT_TRUE(chest_->IsModified());
}

TEST_F(ContainerInventory, DeleteTakesTheSelectedRowsOutAndCancelKeepsThem) {
    Open(TagCONT, chest_);
    ListRows::SelectOnly(List(), ListRows::Find(List(), ListRows::DataOf(List(), 0)));
    // Which item is first depends on the current sort order, so the test notes its ID instead of
    // assuming one. The ID is copied, because the entry behind the row goes with the deletion.
    const std::string gone = Row(0)->object->GetID();
    NMLVKEYDOWN key{};
    key.wVKey = VK_DELETE;
    Notify(key.hdr, LVN_KEYDOWN);
    EXPECT_EQ(Rows(), 1);
    EXPECT_NE(RowIDs()[0], gone);
    Click(IDCANCEL);
    EXPECT_EQ(CountOf(chest_, gem_), 3);
    EXPECT_EQ(CountOf(chest_, key_), 1);
}

// Only zero and text without a number are replaced by 1. A negative count is kept, so -2 is stored
// as -2. The chest is not reset between the cases: each starts from what the last OK stored.
TEST_F(ContainerInventory, AnEditedCountOfZeroOrNoNumberBecomesOne) {
    const std::pair<const char*, std::int32_t> cases[] = {{"7", 7}, {"0", 1}, {"many", 1}, {"-2", -2}};
    for (const auto& [typed, stored] : cases) {
        Open(TagCONT, chest_);
        const int row = ListRows::Find(List(), ListRows::DataOf(List(), 0));
        VRK3Object* item = Row(row)->object;
        std::string text = typed;
        NMLVDISPINFOA edit{};
        edit.item.iItem = row;
        edit.item.lParam = ListRows::DataOf(List(), row);
        edit.item.pszText = text.data();
        Notify(edit.hdr, LVN_ENDLABELEDITA);
        // A dialog procedure hands back a notification's result through this slot. TRUE tells the
        // list to keep the edited text.
        EXPECT_EQ(GetWindowLongPtrA(dialog_, DWLP_MSGRESULT), TRUE) << typed;
        Click(IDOK);
        EXPECT_EQ(CountOf(chest_, item), stored) << typed;
    }
}

// The sort code is the column's index plus one, negative for descending order: column 1 gives 2
// and then -2, column 0 gives 1. The added one lets the first column carry a sign as well.
TEST_F(ContainerInventory, AColumnClickedTwiceReversesTheOrder) {
    Open(TagCONT, chest_);
    NMLISTVIEW click{};
    click.iSubItem = 1; // "Object ID"
    // The code is a global that outlasts the dialog, so the test sets its own starting point. Left
    // at 2 by an earlier sort, the first click would already reverse the order.
    ItemSortCode = 0;
    Notify(click.hdr, LVN_COLUMNCLICK);
    EXPECT_EQ(ItemSortCode, 2);
    EXPECT_EQ(RowIDs(), (std::vector<std::string>{"gem", "key"}));
    Notify(click.hdr, LVN_COLUMNCLICK);
    EXPECT_EQ(ItemSortCode, -2);
    EXPECT_EQ(RowIDs(), (std::vector<std::string>{"key", "gem"}));
    click.iSubItem = 0; // "Count": another column sorts ascending by it
    Notify(click.hdr, LVN_COLUMNCLICK);
    EXPECT_EQ(ItemSortCode, 1);
    // Sorted by count, the single key comes before the three gems.
    EXPECT_EQ(RowIDs(), (std::vector<std::string>{"key", "gem"}));
}

} // namespace
