// What the Object Window's lists show and how they sort: the cell texts of
// one record of each kind, the marks of changed and deleted records, the list
// cells cut before 260 characters, and the comparisons by column.
#include "shell/ObjectListCells.h"

#include "actors/VRK3ObjectCONT.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3GameSetting.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectALCH.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectBOOK.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectINGR.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3ObjectWEAP.h"
#include "records/DataHandler.h"
#include "shell/ObjectListKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using C = ObjectColumn;

// The caller's size goes to GetObjectCellText as the room it may use, terminator included, and the
// text is read back as a C string. The buffer holds '#' rather than zeros, so the function has to
// write the terminator itself: an expected empty cell proves that something was written, not that
// the buffer was left alone.
std::string Text(VRK3Object* object, ObjectColumn column, std::size_t size = 300) {
    std::vector<char> buffer(size + 1, '#');
    GetObjectCellText(object, column, buffer.data(), size);
    return buffer.data();
}

// Scripts are records of the script kind; this one has only an ID.
class ScriptRecord : public VRK3Form {
public:
    // The pointer is kept and the characters are not copied, so the text must outlive the record.
    // The string literals used in these tests do.
    explicit ScriptRecord(const char* id) : id_(id) {}
    const char* GetID() override { return id_; }

private:
    const char* id_;
};

// Registers the kinds and holds a store for the game settings. The records under test are locals
// of the test bodies and are never put into the store; they may point at gate_, which outlives
// them because it belongs to the fixture.
class ObjectListCellsTest : public ::testing::Test {
protected:
    // The store is made once the kinds are there, so it has their tables.
    void SetUp() override {
        RegisterObjectKinds();
        handler_ = std::make_unique<DataHandler>();
    }
    // Runs before the fixture's members are destroyed, so gate_ still exists while the store is
    // cleared.
    void TearDown() override { handler_->ClearData(); }

    // The ASSERT macros return from this helper alone, not from the test that called it: when a
    // setting is missing the failure is recorded, the test goes on, and the cell that should show
    // the text fails as well. They also require the helper to return void.
    void SetSetting(const char* name, const char* text) {
        ASSERT_NE(handler_->GetGameSettings(), nullptr);
        VRK3GameSetting* setting = handler_->GetGameSettings()->Find(name);
        ASSERT_NE(setting, nullptr) << name;
        setting->SetText(text);
    }

    std::unique_ptr<DataHandler> handler_;
    ScriptRecord gate_{"GateScript"};
};

TEST_F(ObjectListCellsTest, EachKindShowsItsColumns) {
    // The two texts are made up for the test. When "Gift" and "On Use" turn up in the Type cells
    // below, they can have come from the settings only, not from names built into the code.
    SetSetting("sTypeAbility", "Gift");
    SetSetting("sItemCastWhenUsed", "On Use");

    VRK3ObjectACTI lever;
    lever.SetID("lever");
    lever.SetName("Lever");
    lever.SetModel("x\\lever.nif");
    // The record is linked by pointer, and the Script cell shows the ID that GetID returns for it.
    lever.SetScriptRecord(&gate_);
    lever.SetPersistent(true);

    VRK3ObjectSTAT rock;
    rock.SetID("rock_01");
    rock.SetModel("r\\rock.nif");
    // The rock is blocked but not persistent and the lever is the other way round, so mixing up
    // the two flags would fail on both records.
    rock.SetBlocked(true);

    VRK3ObjectSPEL sparks;
    sparks.SetID("sparks");
    sparks.SetName("Sparks");
    sparks.SetSpellType(VRK3ObjectSPEL::TypeAbility);
    // Above 32767 on purpose: read as a signed 16-bit number, 40000 would show as -25536.
    sparks.SetCost(40000);
    sparks.SetSpellFlags(VRK3ObjectSPEL::FlagPCStartSpell | VRK3ObjectSPEL::FlagAutoCalc);

    VRK3ObjectENCH glow;
    glow.SetID("glow_en");
    glow.SetCastType(VRK3ObjectENCH::CastWhenUsed);
    glow.SetCost(12);
    glow.SetCharge(300);
    glow.SetAutoCalc(false);

    VRK3ObjectALCH tonic;
    tonic.SetID("tonic");
    tonic.SetName("Tonic");
    tonic.SetWeight(0.5f);
    // The largest unsigned 16-bit value, which would show as -1 if it were read as signed. The row
    // for it below uses the Cost column, where this kind shows its value.
    tonic.SetValue(65535);
    tonic.SetIcon("m\\tonic.tga");
    tonic.SetModel("m\\tonic.nif");

    struct Case {
        VRK3Object* object;
        ObjectColumn column;
        const char* text;
    };
    // An empty text is expected for two different reasons: the kind lacks the column, as with the
    // lever's Weight, or it has the column but the record has nothing to show there, as with the
    // tonic's Script. Weights have two decimals, so 0.5 reads "0.50". The tonic's AutoCalc is
    // "yes" although the test never sets it, which pins down the default of that kind.
    const Case cases[] = {
        {&lever, C::ID, "lever"},
        {&lever, C::Count, "0"},
        {&lever, C::Name, "Lever"},
        {&lever, C::Script, "GateScript"},
        {&lever, C::Model, "x\\lever.nif"},
        {&lever, C::Persists, "yes"},
        {&lever, C::Blocked, "no"},
        {&lever, C::Weight, ""}, // not a column of activators
        {&rock, C::Model, "r\\rock.nif"},
        {&rock, C::Persists, "no"},
        {&rock, C::Blocked, "yes"},
        {&rock, C::Name, ""},
        {&sparks, C::Name, "Sparks"},
        {&sparks, C::Type, "Gift"},
        {&sparks, C::Cost, "40000"},
        {&sparks, C::AutoCalc, "yes"},
        {&sparks, C::PCStartSpell, "yes"},
        {&sparks, C::Blocked, "no"},
        {&glow, C::Charge, "300"},
        {&glow, C::Type, "On Use"},
        {&glow, C::Cost, "12"},
        {&glow, C::AutoCalc, "no"},
        {&tonic, C::Name, "Tonic"},
        {&tonic, C::Script, ""},
        {&tonic, C::Weight, "0.50"},
        {&tonic, C::Cost, "65535"},
        {&tonic, C::AutoCalc, "yes"},
        {&tonic, C::Inventory, "m\\tonic.tga"},
        {&tonic, C::Model, "m\\tonic.nif"},
        {&tonic, C::Persists, "no"},
    };
    // EXPECT lets the loop go on after a wrong row, and the ID and column header added to the
    // message tell which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.object, c.column), c.text)
            << c.object->GetID() << " " << ObjectColumnHeader(c.column);
}

TEST_F(ObjectListCellsTest, TheCountMarksChangedAndDeletedRecords) {
    VRK3ObjectSPEL spell;
    spell.SetID("sparks");
    spell.IncrementUseCount();
    spell.IncrementUseCount();
    EXPECT_EQ(Text(&spell, C::Count), "2");
    spell.SetDeleted(true);
    EXPECT_EQ(Text(&spell, C::Count), "2 D");
    // The flag is added to those already there, so the deleted mark survives. The previous check,
    // "2 D", shows that SetDeleted alone does not bring the star; this one shows that the star
    // stands before the D although it was set later.
    spell.SetFlags(spell.GetFlags() | VRK3Form::FlagModified);
    EXPECT_EQ(Text(&spell, C::Count), "2 * D");
    // Taking back the deletion removes the D and leaves the star, as the changed flag is a
    // separate one.
    spell.SetDeleted(false);
    EXPECT_EQ(Text(&spell, C::Count), "2 *");
}

TEST_F(ObjectListCellsTest, ACellIsCutToTheBufferTheListOffers) {
    VRK3ObjectSTAT rock;
    rock.SetID("rock_of_ages");
    // The size counts the terminator: 5 leaves room for the four letters of "rock", and 1 leaves
    // room for the terminator alone, which gives an empty text.
    EXPECT_EQ(Text(&rock, C::ID, 5), "rock");
    EXPECT_EQ(Text(&rock, C::ID, 1), "");
}

// Runs the three steps of a list cell: the pieces are gathered in an ObjectListCellText, Finish
// settles the end of the text, and the result is copied to the output. The callback does the
// gathering, so a test states its pieces and nothing else.
std::string ListCell(const std::function<void(ObjectListCellText&)>& fill) {
    // Far more than 260 characters, so a cut seen in the result is the list's own limit and not
    // the end of this buffer.
    char buffer[600];
    ObjectCellText out(buffer, sizeof buffer);
    ObjectListCellText list;
    fill(list);
    list.Finish(out);
    return buffer;
}

TEST_F(ObjectListCellsTest, ListCellsStopBefore260CharactersWithoutATrailingSeparator) {
    EXPECT_EQ(ListCell([](ObjectListCellText&) {}), "-NONE-");
    // Every piece brings its own ", ", and the one after the last piece is missing from the
    // result.
    EXPECT_EQ(ListCell([](ObjectListCellText& list) {
                  list.Add("%s - %d, ", "rat", 1);
                  list.Add("%s - %d, ", "wolf", 4);
              }),
              "rat - 1, wolf - 4");
    // Pieces of 21 characters: 12 make 252, the 13th would make 273.
    const std::string full = ListCell([](ObjectListCellText& list) {
        // Thirty pieces would need 630 characters. Those past the limit are dropped whole, never
        // cut in the middle.
        for (int i = 0; i < 30; ++i)
            list.Add("%s_%03d - %04d, ", "creature", i, i);
    });
    // The 12 pieces that fit make 12 * 21 = 252 characters, and taking off the last ", " leaves
    // 250.
    EXPECT_EQ(full.size(), 250u);
    // A piece without its separator has 21 - 2 = 19 characters. Counting starts at 0, so the
    // twelfth and last piece carries the number 11.
    EXPECT_EQ(full.substr(full.size() - 19), "creature_011 - 0011");
    EXPECT_NE(full.substr(full.size() - 2), ", ");
    // No piece fits: nothing, but not "-NONE-" either.
    EXPECT_EQ(ListCell([](ObjectListCellText& list) { list.Add("%s, ", std::string(300, 'x').c_str()); }),
              "");
}

// The comparison returns -1, 0 or 1 for two objects and a sort key, where the key is one number
// that holds both the column and the direction.
TEST_F(ObjectListCellsTest, ComparisonsFollowTheColumnsValues) {
    VRK3ObjectACTI a, b, none;
    a.SetID("Alpha");
    b.SetID("beta");
    none.SetID("gamma");
    // The scripts are given crosswise, so the order by script is the reverse of the order by ID.
    // Their letter case matters too: by character codes 'B' (66) comes before 'a' (97), so the
    // Script check below gives -1 only if case is ignored.
    ScriptRecord first("a_script"), second("B_script");
    a.SetScriptRecord(&second);
    b.SetScriptRecord(&first);
    const auto up = [](ObjectColumn column) { return ObjectSortKey(column, true); };
    const auto down = [](ObjectColumn column) { return ObjectSortKey(column, false); };
    // Texts without regard to case; the direction turns the result.
    EXPECT_EQ(CompareObjectListItems(&a, &b, up(C::ID)), -1);
    EXPECT_EQ(CompareObjectListItems(&a, &b, down(C::ID)), 1);
    EXPECT_EQ(CompareObjectListItems(&b, &a, up(C::Script)), -1);
    // An object without a script goes after every scripted one, in both directions' own sense.
    EXPECT_EQ(CompareObjectListItems(&none, &a, up(C::Script)), 1);
    EXPECT_EQ(CompareObjectListItems(&a, &none, up(C::Script)), -1);
    // Descending turns this rule as well: the object without a script then comes first.
    EXPECT_EQ(CompareObjectListItems(&none, &a, down(C::Script)), -1);
    // Equal values compare equal, so the list's stable sort keeps their order.
    EXPECT_EQ(CompareObjectListItems(&a, &b, up(C::Model)), 0);
    // Both flags are clear here. Turning the result for the descending direction must leave 0 as
    // it is.
    EXPECT_EQ(CompareObjectListItems(&a, &b, down(C::Persists)), 0);
    // A set flag is greater.
    a.SetPersistent(true);
    EXPECT_EQ(CompareObjectListItems(&a, &b, up(C::Persists)), 1);
    EXPECT_EQ(CompareObjectListItems(&a, &b, down(C::Persists)), -1);
    // Numbers as numbers, decimals as decimals.
    VRK3ObjectALCH light, heavy;
    // Compared as text, "10.00" would come before "2.50", so the -1 for Weight needs a numeric
    // comparison. The lighter object has the higher value, so Weight and Cost must give opposite
    // results and cannot be reading the same field.
    light.SetWeight(2.5f);
    heavy.SetWeight(10.0f);
    light.SetValue(900);
    heavy.SetValue(80);
    EXPECT_EQ(CompareObjectListItems(&light, &heavy, up(C::Weight)), -1);
    EXPECT_EQ(CompareObjectListItems(&light, &heavy, up(C::Cost)), 1);
    // A key outside the table compares nothing.
    EXPECT_EQ(CompareObjectListItems(&a, &b, 500), 0);
}

} // namespace

TEST_F(ObjectListCellsTest, TheItemKindsShowTheColumnsOfTheirOwn) {
    SetSetting("sSkillArmorer", "Armorer's Craft");
    // The name is looked up from effect number 0, the same number the ingredient gets below. The
    // temporary std::string supplies a terminated C string and lives until the call has returned.
    SetSetting(std::string(GetMagicEffectSettingName(0)).c_str(), "Water Breathing");

    VRK3ObjectARMO helm;
    helm.SetID("helm");
    helm.GetData().armorRating = 12;
    VRK3ObjectBOOK manual, letter;
    manual.SetID("manual");
    // The skill is stored as a number. The Teaches cell turns 1 into the text of sSkillArmorer,
    // set above.
    manual.GetData().skill = 1;
    manual.GetData().scroll = 1;
    letter.SetID("letter");
    // -1 means that the book teaches no skill: its cell is empty and it sorts after the books that
    // teach one.
    letter.GetData().skill = -1;
    VRK3ObjectINGR root;
    root.SetID("root");
    // Effect number 0 is a real effect, not a mark for "none". The second slot is left as the
    // record's constructor made it and must show as empty.
    root.GetData().effects[0] = 0;
    VRK3ObjectWEAP axe;
    axe.SetID("axe");
    axe.GetData().speed = 1.25f;
    axe.GetData().reach = 0.5f;
    // The order is chop, slash, thrust, each with its minimum before its maximum: index 0 is
    // ChopMin (1), index 3 is SlashMax (4), index 5 is ThrustMax (250). Every value differs, so a
    // wrong index shows up, and 250 would read -6 as a signed byte.
    const std::uint8_t damage[6] = {1, 2, 3, 4, 5, 250};
    std::copy(std::begin(damage), std::end(damage), axe.GetData().damage);
    // This bit is the silver one. IgnoresResist has another bit and must stay "no".
    axe.GetData().flags = 0x2;
    VRK3ObjectCONT chest, empty;
    chest.SetID("chest");
    empty.SetID("empty");
    chest.GetInventoryList().push_back({3, &axe, "axe"});
    // An entry whose object was not found has a null pointer and only its ID. The cell lists it by
    // that ID, so building the text must not go through the pointer.
    chest.GetInventoryList().push_back({1, nullptr, "lost_ring"});
    VRK3ObjectLEVI loot;
    loot.SetID("loot");
    loot.GetList().SetFlags(VRK3ObjectLEVI::AllLevelsFlag);
    // The number is shown after the ID, as in "helm - 1", whereas a container's cell leaves its
    // counts out.
    loot.GetList().GetEntries().push_back({&helm, 1});
    loot.GetList().GetEntries().push_back({&axe, 12});
    VRK3ObjectLEVC pack;
    pack.SetID("pack");

    struct Case {
        VRK3Object* object;
        ObjectColumn column;
        const char* text;
    };
    const Case cases[] = {
        {&helm, C::Rating, "12"},
        {&manual, C::Teaches, "Armorer's Craft"},
        {&manual, C::Scroll, "1"},
        {&letter, C::Teaches, ""},
        {&root, C::Effect1, "Water Breathing"},
        {&root, C::Effect2, ""},
        {&axe, C::Speed, "1.25"},
        {&axe, C::Reach, "0.50"},
        {&axe, C::ChopMin, "1"},
        {&axe, C::SlashMax, "4"},
        {&axe, C::ThrustMax, "250"},
        {&axe, C::IgnoresResist, "no"},
        {&axe, C::SilverWeapon, "yes"},
        {&chest, C::ItemList, "axe, lost_ring"},
        {&empty, C::ItemList, "-NONE-"},
        {&chest, C::Organic, "no"},
        {&loot, C::AllBelowPC, "yes"},
        {&loot, C::ItemList, "helm - 1, axe - 12"},
        {&pack, C::AllBelowPC, "no"},
        {&pack, C::CreatureList, "-NONE-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.object, c.column), c.text)
            << c.object->GetID() << " " << ObjectColumnHeader(c.column);

    // A book that teaches nothing and an empty list go after the others.
    const auto up = [](ObjectColumn column) { return ObjectSortKey(column, true); };
    // Both orders of the pair are checked, because a sort needs the comparison to give opposite
    // answers when its arguments are swapped.
    EXPECT_EQ(CompareObjectListItems(&manual, &letter, up(C::Teaches)), -1);
    EXPECT_EQ(CompareObjectListItems(&letter, &manual, up(C::Teaches)), 1);
    EXPECT_EQ(CompareObjectListItems(&chest, &empty, up(C::ItemList)), -1);
    EXPECT_EQ(CompareObjectListItems(&empty, &chest, up(C::ItemList)), 1);
    // The entries point at helm and axe, which are locals of this test. Emptied here, both lists
    // reach their own destruction with no such pointer left in them.
    chest.GetInventoryList().clear();
    loot.GetList().GetEntries().clear();
}

TEST_F(ObjectListCellsTest, LightsAndBodyPartsShowTheColumnsOfTheirOwn) {
    VRK3ObjectLIGH torch;
    torch.SetID("torch");
    LightData light;
    // The time is signed: -1 must appear as "-1" and not as a large unsigned number.
    light.time = -1;
    light.radius = 256;
    torch.SetLightData(light);
    VRK3ObjectBODY skin, glove;
    skin.SetID("skin_hand");
    skin.SetRaceID("Nord");
    // The first number is the body part: 5 shows as "Hand", and the glove's 0 shows as "Head".
    skin.SetPartData({5, 0, BodyPart::FlagFemale, BodyPart::TypeSkin});
    glove.SetID("glove_part");
    // The glove has a race just like the skin, yet its Race cell is expected to be empty: the race
    // is shown for a skin part and not for a clothing part.
    glove.SetRaceID("Nord");
    // The stored flag is the negative of the column: set, it makes Playable read "No", while the
    // skin without it reads "Yes".
    glove.SetPartData({0, 0, BodyPart::FlagNotPlayable, BodyPart::TypeClothing});

    struct Case {
        VRK3Object* object;
        ObjectColumn column;
        const char* text;
    };
    // The flags of body parts read "Yes" and "No" with a capital, unlike the "yes" and "no" of
    // columns such as Persists.
    const Case cases[] = {
        {&torch, C::Time, "-1"},     {&torch, C::Radius, "256"}, {&skin, C::Race, "Nord"},
        {&skin, C::Part, "Hand"},    {&skin, C::Female, "Yes"},  {&skin, C::Playable, "Yes"},
        {&glove, C::Race, ""},       {&glove, C::Part, "Head"},  {&glove, C::Female, "No"},
        {&glove, C::Playable, "No"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.object, c.column), c.text)
            << c.object->GetID() << " " << ObjectColumnHeader(c.column);
    // A part that is not playable sorts after a playable one.
    EXPECT_EQ(CompareObjectListItems(&skin, &glove, ObjectSortKey(C::Playable, true)), -1);
    EXPECT_EQ(CompareObjectListItems(&glove, &skin, ObjectSortKey(C::Playable, true)), 1);
}
