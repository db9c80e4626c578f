/*
 * Checks creatures from CREA record bytes through loading, resolving and saving, and then through
 * the dialog, its item lists and the built model. Loading keeps the names of cells, targets,
 * scripts and spells; Resolve turns them into pointers into the DataHandler, so a test puts the
 * needed objects in the store before it resolves. Small builders make the sub-records, and Layout
 * and Data take saved bytes apart again, which lets a test compare what went in with what came
 * out. FakeDialog holds the control values that FillDialog writes and ReadDialog takes back, and
 * QuietReports counts the messages raised on the way.
 */
#include "actors/VRK3ObjectCREA.h"
#include "records/DialogControlPresence.h"

#include "actors/ActorKinds.h"
#include "actors/TravelDestinations.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/DialogControls.h"
#include "records/ModelHelperNodes.h"
#include "tests/actors/ActorTestSupport.h"
#include "tests/records/ModelFixtures.h"

#include <cstring>
#include <iterator>
#include <limits>
#include <list>
#include <string>

namespace {

using namespace actor_test;

// The largest float marks a coordinate that is not given. Packages carry it in x, y and z, or in z
// alone when only the cell is known.
constexpr float Unset = std::numeric_limits<float>::max();

std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}
// Takes the object's memory as it lies, so T has to be a plain value type without pointers, and
// the bytes are in the order of the machine.
template <class T> std::string Bytes(const T& value) {
    return Bytes(&value, sizeof value);
}
std::string Floats(std::initializer_list<float> values) {
    std::string out;
    for (float value : values)
        out += Bytes(value);
    return out;
}
// A 32-byte zero-padded ID field.
inline std::string Field(const char* id, size_t size = 32) {
    // An ID that fills the whole size gets no closing zero, since just size bytes are copied. A
    // shorter one is padded by the zeros already there.
    std::string out(size, '\0');
    std::memcpy(out.data(), id, std::min(size, std::strlen(id)));
    return out;
}
// Builds 48 bytes: the point (12), the duration (2), the target ID (32) and two closing bytes. The
// string takes an explicit length of 2 because its second byte is zero and would otherwise be cut
// off.
std::string Escort(float x, float y, float z, uint16_t duration, const char* target, bool follow = false) {
    std::string data = Floats({x, y, z}) + Bytes(duration) + Field(target) + std::string("\x07\0", 2);
    return Subrecord(follow ? "AI_F" : "AI_E", data);
}
// Builds 14 bytes, with the duration at offset 2 and filler 0x05 up to offset 13. The filler
// differs from what saving writes there, so a byte merely passed through would be noticed.
std::string Wander(uint16_t duration) {
    return Subrecord("AI_W", Bytes(uint16_t(512)) + Bytes(duration) + std::string(10, '\x05'));
}
std::string Creature(const std::string& subrecords, const char* id = "rat") {
    return Record("CREA", Subrecord("NAME", Text(id)) + subrecords);
}

// A sub-record walk over saved bytes: the tags and sizes in order.
std::vector<std::pair<std::string, uint32_t>> Layout(const std::string& record) {
    std::vector<std::pair<std::string, uint32_t>> out;
    // The walk skips the 16-byte record header, then steps over 8 bytes of tag and size plus the
    // data each time. A NAME of 4 bytes therefore moves it on by 12.
    for (size_t at = 16; at + 8 <= record.size(); at += 8 + U32At(record, at + 4))
        out.emplace_back(record.substr(at, 4), U32At(record, at + 4));
    return out;
}
// The data of the first sub-record of the tag (after skip earlier ones).
std::string Data(const std::string& record, const char* tag, int skip = 0) {
    // skip goes down only on a matching tag, because the comparison before it cuts the test short.
    // With skip 1 the second match is returned. A missing sub-record gives an empty string, the
    // same as one without data.
    for (size_t at = 16; at + 8 <= record.size(); at += 8 + U32At(record, at + 4))
        if (record.compare(at, 4, tag) == 0 && skip-- == 0)
            return record.substr(at + 8, U32At(record, at + 4));
    return {};
}

TEST(VRK3ObjectCREA, ANewCreatureSavesItsDefaults) {
    GameFolder game;
    VRK3ObjectCREA creature;
    creature.SetID("rat");
    const std::string saved = SaveRecord(creature);
    using Row = std::pair<std::string, uint32_t>;
    EXPECT_EQ(Layout(saved),
              (std::vector<Row>{{"NAME", 4}, {"MODL", 1}, {"NPDT", 96}, {"FLAG", 4}, {"AIDT", 12}}));
    // The saved NPDT must match a freshly made CreatureData byte for byte, so a changed default
    // has to show up in both places.
    const CreatureData defaults;
    EXPECT_EQ(Data(saved, "NPDT"), Bytes(defaults));
    // A new creature carries bit 0x8, which loading also adds to actors, and 0x40.
    EXPECT_EQ(U32At(Data(saved, "FLAG"), 0), 0x48u);
    const std::string aidt = Data(saved, "AIDT");
    EXPECT_EQ(aidt[2], 90);
    EXPECT_EQ(aidt[3], 20);
    EXPECT_EQ(std::string("Creature"), creature.GetTypeName());
    EXPECT_TRUE(creature.CanWalk());
    EXPECT_FALSE(creature.CanSwim());
    EXPECT_FALSE(creature.CanFly());
}

TEST(VRK3ObjectCREA, LoadsScaleFlagsAndDataByTheirRules) {
    GameFolder game;
    QuietReports reports;
    struct Case {
        float scale;
        float loaded;
    };
    // Scale is held between 0.5 and 2.0: 3.0 loads as 2.0, 0.1 as 0.5, and 1.25 stays. What gets
    // saved is the limited value, not the one read.
    for (const Case& row : {Case{3.0f, 2.0f}, Case{0.1f, 0.5f}, Case{1.25f, 1.25f}}) {
        VRK3ObjectCREA creature;
        ASSERT_TRUE(LoadRecord(creature, Creature(Subrecord("XSCL", Bytes(row.scale)))));
        EXPECT_FLOAT_EQ(creature.GetScale(), row.loaded);
        EXPECT_EQ(Data(SaveRecord(creature), "XSCL"), Bytes(row.loaded));
    }
    VRK3ObjectCREA biped;
    // A short NPDT leaves the rest as it was; Biped wins over the movement flags.
    const int32_t shortData[2] = {3, 12};
    ASSERT_TRUE(LoadRecord(biped, Creature(Subrecord("FLAG", Bytes(uint32_t(0x71))) +
                                           Subrecord("NPDT", Bytes(shortData, sizeof shortData)))));
    // 0x71 is Biped (0x1) with 0x10, 0x20 and 0x40. Biped drops those three and loading adds 0x8,
    // which leaves 0x09. A biped walks and swims without their flags.
    EXPECT_EQ(biped.GetActorFlags(), 0x09u);
    EXPECT_TRUE(biped.CanSwim() && biped.CanWalk());
    EXPECT_FALSE(biped.CanFly());
    EXPECT_EQ(biped.GetData().level, 12);
    EXPECT_EQ(std::string("Humanoid"), biped.GetTypeName());
    EXPECT_EQ(biped.GetData().health, 50);
    EXPECT_EQ(biped.GetData().attacks[2].max, 5);
    EXPECT_FALSE(biped.IsResolved());
    EXPECT_EQ(reports.Count(), 0);
    VRK3ObjectCREA longName;
    ASSERT_TRUE(LoadRecord(longName, Creature("", "a_creature_id_of_25_chars")));
    EXPECT_EQ(std::string(longName.GetID()), "a_creature_id_of_25_chars"); // reported, kept
    EXPECT_EQ(reports.Count(), 1);
}

// A store with the actor kinds, cells and the travel marker.
class CreatureWorld : public ActorWorld {
protected:
    CreatureWorld() {
        RegisterObjectKinds();
        RegisterActorKinds();
    }
    // Gives each creature its own ID, creature1, creature2 and so on, so that several can share
    // the store. It does not resolve them: the test calls Resolve itself once the objects it names
    // are there.
    VRK3ObjectCREA* LoadCreature(const std::string& subrecords) {
        auto* creature = new VRK3ObjectCREA();
        const std::string id = "creature" + std::to_string(++loaded_);
        EXPECT_TRUE(LoadRecord(*creature, Creature(subrecords, id.c_str())));
        EXPECT_TRUE(handler_.AddNewObject(creature));
        return creature;
    }
    int loaded_ = 0;
    // Copies the pointers in list order, so a test can pick packages by index. The packages still
    // belong to the actor, so the result must not outlive it or a change to its list.
    std::vector<AIPack*> Packs(VRK3Object* actor) {
        std::vector<AIPack*> out;
        for (LinkListNode* node = actor->GetAIPackList()->Head(); node; node = node->next)
            out.push_back(node->As<AIPack>());
        return out;
    }
};

TEST_F(CreatureWorld, ReadsPackageDurationsInHoursOrHundredths) {
    QuietReports reports;
    // The escort point (1, 2) lies in grid cell 0, 0. Without this cell each escort package would
    // raise a report, and the test expects none.
    AddCell("Here", false, 0, 0);
    TestItem* guard = new TestItem("NPC_", "guard");
    handler_.AddNewObject(guard);
    struct Case {
        uint16_t stored;
        uint8_t hours;
    };
    // Values up to 24 pass as hours; the larger ones are hundredths and are divided as whole
    // numbers. So 500 gives 5, 30 gives 0, and 9999 gives 99, which is cut to 24.
    for (const Case& row :
         {Case{2400, 24}, Case{500, 5}, Case{30, 0}, Case{24, 24}, Case{0, 0}, Case{9999, 24}}) {
        SCOPED_TRACE(row.stored);
        VRK3ObjectCREA* creature = LoadCreature(Wander(row.stored) + Escort(1, 2, 3, row.stored, "guard"));
        creature->Resolve(&handler_);
        const std::vector<AIPack*> packs = Packs(creature);
        ASSERT_EQ(packs.size(), 2u);
        EXPECT_EQ(static_cast<WanderPack*>(packs[0])->duration, row.hours);
        EXPECT_EQ(static_cast<EscortPack*>(packs[1])->duration, row.hours);
        const std::string saved = SaveRecord(*creature);
        // The read at offset 2 takes four bytes, and the mask keeps the two that hold the
        // duration. It is saved in hours, so 2400 goes out as 24 and reads back as 24.
        EXPECT_EQ(U32At(Data(saved, "AI_W") + "\0\0", 2) & 0xFFFF, row.hours);
        EXPECT_EQ(Data(saved, "AI_W")[13], 1); // the flag byte is always 1
        // Offset 46 follows 12 bytes of point, 2 of duration and 32 of ID. Escort puts 7 there, so
        // the 1 is set by saving rather than carried over.
        EXPECT_EQ(Data(saved, "AI_E")[46], 1);
    }
    EXPECT_EQ(reports.Count(), 0);
}

TEST_F(CreatureWorld, DropsAPackageWhoseTargetIsMissing) {
    QuietReports reports;
    TestItem* lever = new TestItem("ACTI", "lever");
    handler_.AddNewObject(lever);
    // Neither nobody nor ghost is in the store, so both escort packages go away on Resolve. AI_A
    // holds a 32-byte ID and one more byte, and its lever exists, so that package remains.
    VRK3ObjectCREA* creature =
        LoadCreature(Escort(1, 2, 3, 5, "nobody") + Subrecord("AI_A", Field("lever", 33)) +
                     Escort(1, 2, 3, 5, "ghost", true));
    creature->Resolve(&handler_);
    const std::vector<AIPack*> packs = Packs(creature);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0]->type, AIPack::Activate);
    EXPECT_EQ(static_cast<ActivatePack*>(packs[0])->target.object, lever);
    EXPECT_EQ(reports.Count(), 2 + 2); // two missing targets, two cells not under their points
    EXPECT_TRUE(AIPackListUsesObject(creature->GetAIPackList(), lever));
}

TEST_F(CreatureWorld, KeepsTheDestinationCellOfEscortPackages) {
    QuietReports reports;
    TestItem* guard = new TestItem("NPC_", "guard");
    handler_.AddNewObject(guard);
    TestCell* hall = AddCell("Hall", true);
    TestCell* field = AddCell("Field", false, -1, 2);
    const std::string cndt = Subrecord("CNDT", Text("hall"));
    // Covers the ways to name a destination: a cell name, a full point, x and y without z, and an
    // empty name. Grid cells are 8192 wide, so -8192.4 rounds to -8192 and falls in column -1, and
    // 16384 falls in row 2, which is Field. The point (-100, 17000) lies there too.
    VRK3ObjectCREA* creature = LoadCreature(
        Escort(Unset, Unset, Unset, 5, "guard") + cndt + Escort(-8192.4f, 16384.0f, 7, 5, "guard") +
        Escort(-100, 17000, Unset, 5, "guard", true) + Wander(5) + cndt +
        Escort(Unset, Unset, Unset, 5, "guard") + Subrecord("CNDT", std::string(1, '\0')));
    creature->Resolve(&handler_);
    EXPECT_EQ(reports.Count(), 0);
    std::vector<AIPack*> packs = Packs(creature);
    ASSERT_EQ(packs.size(), 5u);
    auto* interior = static_cast<EscortPack*>(packs[0]);
    EXPECT_EQ(interior->cell, hall);
    EXPECT_FALSE(interior->HasPoint());
    auto* point = static_cast<EscortPack*>(packs[1]);
    EXPECT_EQ(point->cell, field); // the cell under the point, which stays
    EXPECT_FLOAT_EQ(point->x, -8192.4f);
    auto* exterior = static_cast<EscortPack*>(packs[2]);
    // x and y were given, so they still choose the cell, but the unset z means that there is no
    // exact point to go to.
    EXPECT_EQ(exterior->cell, field);
    EXPECT_FALSE(exterior->HasPoint()); // the cell, no point
    EXPECT_EQ(static_cast<EscortPack*>(packs[4])->cell,
              nullptr); // an empty CNDT and one after AI_W are ignored
    // A destination cell does not count as an object the package uses; only targets such as the
    // lever in the test above do.
    EXPECT_FALSE(AIPackListUsesObject(creature->GetAIPackList(), reinterpret_cast<VRK3Object*>(hall)));

    const std::string saved = SaveRecord(*creature);
    // Data returns the first AI_E, the interior one. Its duration 5 is already in hours and stays
    // 5, and the first closing byte goes from 7 to 1.
    EXPECT_EQ(Data(saved, "AI_E"),
              Floats({Unset, Unset, Unset}) + Bytes(uint16_t(5)) + Field("guard") + std::string("\x01\0", 2));
    // The name is written as the cell spells it, Hall, although the record that was loaded said
    // hall.
    EXPECT_EQ(Data(saved, "CNDT"), Text("Hall"));
    EXPECT_EQ(Data(saved, "CNDT", 1), ""); // only the interior writes its cell
    // The exterior without a point is written with x and y in the cell and z unset.
    const std::string follow = Data(saved, "AI_F");
    float x, y, z;
    std::memcpy(&x, follow.data(), 4);
    std::memcpy(&y, follow.data() + 4, 4);
    std::memcpy(&z, follow.data() + 8, 4);
    // The grid is compared and not x and y themselves: any point inside the cell leads back to the
    // same cell on the next load.
    EXPECT_EQ(RoundedCellGrid(x), -1);
    EXPECT_EQ(RoundedCellGrid(y), 2);
    EXPECT_EQ(z, Unset);

    // Read back, the same packages come out.
    VRK3ObjectCREA reread;
    ASSERT_TRUE(LoadRecord(reread, saved));
    // The reread creature holds just names and numbers until this call, which looks the cells up
    // again in the same store.
    reread.Resolve(&handler_);
    packs = Packs(&reread);
    ASSERT_EQ(packs.size(), 5u);
    EXPECT_EQ(static_cast<EscortPack*>(packs[0])->cell, hall);
    EXPECT_EQ(static_cast<EscortPack*>(packs[2])->cell, field);
    EXPECT_FALSE(static_cast<EscortPack*>(packs[2])->HasPoint());
}

TEST_F(CreatureWorld, PlacesTravelDestinationsInTheCellUnderTheirRoundedPoint) {
    QuietReports reports;
    TestCell* west = AddCell("West", false, -1, 0);
    TestCell* middle = AddCell("Middle", false, 0, 0);
    TestCell* east = AddCell("East", false, 1, 0);
    TestCell* hall = AddCell("Hall", true);
    struct Case {
        float x;
        const char* dnam;
        TestCell* cell;
    };
    // The coordinate is rounded before it is divided into cells: -0.4 becomes 0 and lies in
    // Middle, while 8191.6 becomes 8192 and lies in East. With a DNAM the named interior wins over
    // the point. 9e5 falls in column 109, where there is no cell.
    for (const Case& row :
         {Case{-1.0f, nullptr, west}, Case{-0.4f, nullptr, middle}, Case{8191.6f, nullptr, east},
          Case{8191.4f, nullptr, middle}, Case{5.0f, "hall", hall}, Case{9e5f, nullptr, nullptr}}) {
        SCOPED_TRACE(row.x);
        std::string subrecords = Subrecord("DODT", Floats({row.x, 10, 20, 0, 0, 1.5f}));
        if (row.dnam) subrecords += Subrecord("DNAM", Text(row.dnam));
        VRK3ObjectCREA* creature = LoadCreature(subrecords);
        creature->Resolve(&handler_);
        LinkList* list = creature->GetAIData()->destinations;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Count(), 1u); // a creature keeps a destination without a cell
        auto* destination = list->Head()->As<TravelDestination>();
        EXPECT_EQ(destination->cell, row.cell);
        // The marker has to follow its destination: it is owned by the creature and placed in the
        // same cell, or in none when no cell was found.
        auto* marker = static_cast<TestMarker*>(destination->marker);
        EXPECT_EQ(marker->owner, creature);
        EXPECT_EQ(marker->cell, row.cell);
        const std::string saved = SaveRecord(*creature);
        // Rounding serves the cell lookup alone. The point goes out as it came in, so -0.4 is
        // still -0.4.
        EXPECT_EQ(Data(saved, "DODT"), Floats({row.x, 10, 20, 0, 0, 1.5f}));
        // Exterior destinations are saved without a name, since their point already tells the
        // cell.
        EXPECT_EQ(Data(saved, "DNAM"), row.dnam ? Text("Hall") : "");
    }
    EXPECT_EQ(reports.Count(), 0);
}

TEST_F(CreatureWorld, TwoDestinationsInARowHaveNoCellNames) {
    // A DNAM belongs to the DODT right before it, so the first destination stays without a name.
    // Nothing is resolved here, so the second keeps the plain text even though no such cell
    // exists.
    VRK3ObjectCREA* creature =
        LoadCreature(Subrecord("DODT", Floats({1, 2, 3, 0, 0, 0})) +
                     Subrecord("DODT", Floats({4, 5, 6, 0, 0, 0})) + Subrecord("DNAM", Text("nowhere")));
    LinkList* list = creature->GetAIData()->destinations;
    ASSERT_EQ(list->Count(), 2u);
    EXPECT_FALSE(list->Head()->As<TravelDestination>()->hasCellName);
    EXPECT_EQ(list->Tail()->As<TravelDestination>()->cellName, "nowhere");
}

TEST_F(CreatureWorld, ResolvesItsScriptSoundCreatureAndSpells) {
    QuietReports reports;
    // Scripts are looked up in a record list of their own, so this one is appended there and not
    // added as an object.
    auto* script = new TestForm("SCPT", "ratScript");
    handler_.GetRecordList(DataHandler::Scripts)->Append(script);
    TestItem* shout = new TestItem("SPEL", "shout");
    handler_.AddNewObject(shout);
    TestItem* notCreature = new TestItem("STAT", "rock");
    handler_.AddNewObject(notCreature);
    // This is the first creature loaded, so its ID is creature1 and its CNAM names itself. Both
    // that name and the script's differ from the stored ones in case, which the lookup ignores.
    VRK3ObjectCREA* source =
        LoadCreature(Subrecord("CNAM", Text("Creature1")) + Subrecord("SCRI", Text("ratscript")) +
                     Subrecord("NPCS", Field("shout")) + Subrecord("NPCS", Field("none")));
    source->Resolve(&handler_);
    EXPECT_EQ(source->GetSoundGenCreature(), source);
    EXPECT_EQ(source->GetScriptRecord(), script);
    EXPECT_TRUE(source->GetSpells().Contains(shout));
    EXPECT_EQ(source->GetSpellList()->Count(), 1u);
    VRK3ObjectCREA* wrongKind =
        LoadCreature(Subrecord("CNAM", Text("rock")) + Subrecord("SCRI", Text("gone")));
    wrongKind->Resolve(&handler_);
    EXPECT_EQ(wrongKind->GetSoundGenCreature(), nullptr); // a static lends no creature's sounds
    EXPECT_EQ(wrongKind->GetScriptRecord(), nullptr);
    // Three names stay unbound over both creatures, none, rock and gone, but the count is 2, so
    // not each of them is reported.
    EXPECT_EQ(reports.Count(), 2);
    // A copy takes the other's records; the saved bytes are the same but for the ID.
    VRK3ObjectCREA copy;
    copy.CopyFrom(source, false);
    EXPECT_EQ(SaveRecord(copy), SaveRecord(*source));
    EXPECT_EQ(copy.GetSoundGenCreature(), source);
}

TEST_F(CreatureWorld, EquipsTheBestWeaponAndShieldWithTheFlag) {
    // The third argument is the type within the kind. For armour 8 is the shield and 0 the helmet,
    // the numbers GetWornArmor is asked for below.
    TestItem* rusty = new TestItem("WEAP", "rusty", 0);
    TestItem* fine = new TestItem("WEAP", "fine", 1);
    TestItem* shield = new TestItem("ARMO", "shield", 8);
    TestItem* helmet = new TestItem("ARMO", "helmet", 0);
    // The two weapons are set far apart, 90 against 10, so that the choice between them is clear.
    rusty->health = 10;
    fine->health = 90;
    shield->health = 5;
    for (TestItem* item : {rusty, fine, shield, helmet})
        handler_.AddNewObject(item);
    VRK3ObjectCREA creature;
    for (TestItem* item : {rusty, fine, shield, helmet})
        creature.AddItem(item, 1, false);
    creature.EquipDefaultItems();
    EXPECT_EQ(creature.GetWornObjects().Count(), 0u); // without the flag nothing goes on
    // The flag covers one weapon and a shield. The helmet is carried as well but stays off.
    creature.SetFlag(VRK3ObjectCREA::WeaponAndShieldFlag, true);
    creature.EquipDefaultItems();
    EXPECT_EQ(creature.GetEquippedWeapon()->object, fine);
    EXPECT_EQ(creature.GetWornArmor(8)->object, shield);
    EXPECT_EQ(creature.GetWornArmor(0), nullptr);
}

} // namespace

namespace {

using namespace actor_test;

TEST_F(GameDataStore, LoadsCreaturesOfAPluginWithTheirInventories) {
    QuietReports reports;
    RegisterActorKinds();
    const std::string coin = Record("MISC", Subrecord("NAME", Text("Gold_001")));
    const std::string bigCoin = Record("MISC", Subrecord("NAME", Text("Gold_025")));
    // Each count is the 4 bytes in front of a 32-byte item ID, the same 36-byte entry for all
    // three items.
    const int32_t three = 3, two = 2;
    const std::string creature =
        Record("CREA", Subrecord("NAME", Text("rat")) +
                           Subrecord("NPCO", std::string((const char*)&three, 4) + Field("gold_025")) +
                           Subrecord("NPCO", std::string((const char*)&two, 4) + Field("Gold_001")) +
                           Subrecord("NPCO", std::string((const char*)&two, 4) + Field("missing")));
    ASSERT_TRUE(LoadPlugin(Store(), coin + bigCoin + creature));
    auto* rat = dynamic_cast<VRK3ObjectCREA*>(Store().FindObject("rat"));
    ASSERT_NE(rat, nullptr);
    // LoadPlugin resolves what it loads, so unlike in the tests above there is no call to Resolve
    // here.
    EXPECT_TRUE(rat->IsResolved());
    ASSERT_EQ(rat->GetInventoryList().size(), 1u);
    // Coins are merged into single gold pieces: 3 x 25 + 2 x 1 = 77, all under Gold_001. The item
    // that is missing adds no entry.
    EXPECT_EQ(rat->GetInventoryList().front().count, 77);
    EXPECT_EQ(rat->GetInventoryList().front().object, Store().FindObject("Gold_001"));
    EXPECT_EQ(reports.Count(), 1); // the missing item
}

} // namespace

namespace {

using namespace actor_test;

TEST(VRK3ObjectCREA, TheDialogShowsAndAppliesFlagsScaleAndStatistics) {
    GameFolder game;
    FakeDialog dialog;
    VRK3ObjectCREA creature;
    creature.SetID("rat");
    creature.SetActorFlags(0x8 | VRK3ObjectCREA::BipedFlag | VRK3Actor::FlagBit9);
    creature.GetData().attributes[0] = 40;
    creature.GetData().attacks[2] = {3, 9};
    creature.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[1028], "rat");
    // With no model set, the model button carries this prompt as its text, so reading the dialog
    // must not take the prompt for a file name.
    EXPECT_EQ(dialog.texts[1043], "Add Animation File");
    EXPECT_EQ(dialog.texts[1025], "1.00");
    EXPECT_EQ(dialog.texts[1600], "40");
    EXPECT_EQ(dialog.texts[1204], "9");
    EXPECT_TRUE(dialog.checks[1007]);
    EXPECT_FALSE(dialog.IsEnabled(1218)); // a biped's movement boxes are off
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins that way. The capacity after the slash is left open.
    EXPECT_EQ(dialog.texts[1182].rfind("Encumbrance ?\?\?/", 0), 0u);

    struct Case {
        const char* scale;
        bool none;
        float expectedScale;
        uint32_t expectedFlags;
    };
    // A scale of 0 or one that is no number comes out as 1.0, and 7 is cut to 2.0. In the first
    // row the None box overrides both ticked movement boxes and leaves just 0x8. In the others
    // Biped and Flies give 0x1 and 0x20.
    for (const Case& row : {Case{"0", true, 1.0f, 0x8}, Case{"abc", false, 1.0f, 0x8 | 0x1 | 0x20},
                            Case{"1.5", false, 1.5f, 0x8 | 0x1 | 0x20}, Case{"7", false, 2.0f, 0x8 | 0x1 | 0x20}}) {
        SCOPED_TRACE(row.scale);
        dialog.texts[1025] = row.scale;
        dialog.checks[1007] = true; // Biped
        dialog.checks[1218] = true; // Flies
        dialog.checks[1221] = row.none;
        // The prompt comes back in capitals and must still be recognised, which leaves the model
        // name empty.
        dialog.texts[1043] = "ADD ANIMATION FILE";
        dialog.checks.erase(1685); // the template has no control of that id
        // Replaces the check for which controls exist, a setting shared by the whole program. The
        // former one is put back straight after ReadDialog, before the expectations, so later
        // reads and other tests don't inherit it.
        const DialogControlQuery previous =
            SetDialogControlQuery([](win::HWND, int id) { return id != 1685; });
        creature.ReadDialog(nullptr);
        SetDialogControlQuery(previous);
        EXPECT_FLOAT_EQ(creature.GetScale(), row.expectedScale);
        // 0x200 has no box in the dialog: applying it keeps the flag.
        EXPECT_EQ(creature.GetActorFlags(), row.expectedFlags | VRK3Actor::FlagBit9);
        EXPECT_STREQ(creature.GetModel(), "");
        EXPECT_TRUE(creature.IsModified());
    }
    // These values were never typed in: FillDialog wrote them to the controls and four reads
    // brought them back unchanged.
    EXPECT_EQ(creature.GetData().attributes[0], 40);
    EXPECT_EQ(creature.GetData().attacks[2].max, 9);

    // Blocking turns the ID box off, but the box that shows the blocked state stays enabled so
    // that it can still be cleared.
    creature.SetBlocked(true);
    creature.FillDialog(nullptr);
    EXPECT_FALSE(dialog.IsEnabled(1028));
    EXPECT_TRUE(dialog.IsEnabled(1684));
    EXPECT_TRUE(dialog.checks[1684]);
}

} // namespace

namespace {

using namespace actor_test;

// Holds a creature that is not itself in the store, while the items and spells it carries are. The
// dialog is a member, so it is in place before a test fills a list.
class CreatureItemList : public ActorWorld {
protected:
    CreatureItemList() {
        RegisterObjectKinds();
        RegisterActorKinds();
        creature_.SetID("rat");
        creature_.GetData().attributes[0] = 40; // Strength
    }
    TestItem* Item(const char* tag, const char* id, int32_t type, float weight) {
        auto* item = new TestItem(tag, id, type, weight);
        EXPECT_TRUE(handler_.AddNewObject(item));
        return item;
    }
    // Asks for one list cell the way the list control would, passing the row's data value back in.
    // The text starts as "untouched", so a cell that is never written differs from one set to
    // empty. An image is requested only when the caller passes a place for it.
    std::string Cell(std::intptr_t row, int column, int tab, int* image = nullptr) {
        char text[40] = "untouched";
        DialogListItemRequest request;
        request.data = row;
        request.column = column;
        request.wantsText = true;
        request.text = text;
        request.textSize = sizeof text;
        request.wantsImage = image != nullptr;
        creature_.GetItemListText(request, tab);
        if (image) *image = request.image;
        return text;
    }

    FakeDialog dialog_;
    VRK3ObjectCREA creature_;
};

TEST_F(CreatureItemList, ListsTheItemsInReverseWithTheirWeightAgainstTheCarryingLimit) {
    TestItem* dagger = Item("WEAP", "dagger", 0, 2.5f);
    TestItem* robe = Item("CLOT", "robe", 4, 1.0f);
    TestItem* gone = Item("MISC", "gone", 0, 100.0f);
    // The robe goes in first, yet the dagger ends up at the front of the inventory: entries do not
    // stand in the order in which they were added.
    creature_.AddItem(robe, 1, false);
    creature_.AddItem(dagger, -3, false);
    creature_.AddItem(gone, 1, false);
    gone->SetDeleted(true);
    creature_.FillItemList(nullptr, 0);
    EXPECT_EQ(dialog_.columns[1018], (std::vector<std::string>{"Count/40/0", "Object ID/90/0", "Type/40/2"}));
    // The inventory holds dagger, robe, gone; each row goes on top, so the list reads upwards.
    const std::list<ContainerObject>& entries = creature_.GetInventoryList();
    ASSERT_EQ(dialog_.rows[1018].size(), 2u);
    // A row's data is the address of its inventory entry. std::list never moves its nodes, so rows
    // stay usable when other items are added, but removing an entry would leave its row pointing
    // at nothing.
    EXPECT_EQ(dialog_.rows[1018][0], reinterpret_cast<std::intptr_t>(&*std::next(entries.begin())));
    EXPECT_EQ(dialog_.rows[1018][1], reinterpret_cast<std::intptr_t>(&entries.front()));
    // 3 x 2.5 + 1 = 8.5 goes to the even 8; 40 Strength x 5.0.
    EXPECT_EQ(dialog_.texts[1182], "Encumbrance 8/200");

    int image = 0;
    const std::intptr_t daggerRow = dialog_.rows[1018][1];
    EXPECT_EQ(Cell(daggerRow, 0, 0), "-3");
    EXPECT_EQ(Cell(daggerRow, 1, 0, &image), "dagger");
    EXPECT_EQ(image, 15); // the weapons' place among the object types
    EXPECT_EQ(Cell(daggerRow, 2, 0), "Weapon");
    // An item of no object type shows the last image and no type name.
    creature_.AddItem(Item("ZZZZ", "odd", 0, 0.0f), 1, false);
    // The new item has no row, since the list is not filled again. Its entry's address is passed
    // to Cell directly instead.
    const ContainerObject* odd = creature_.GetInventory().FindEntry(handler_.FindObject("odd"));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(Cell(reinterpret_cast<std::intptr_t>(odd), 1, 0, &image), "odd");
    EXPECT_EQ(image, 23);
    EXPECT_EQ(Cell(reinterpret_cast<std::intptr_t>(odd), 2, 0), "");
}

TEST_F(CreatureItemList, ListsItsSpellsInReverseWithTheSpellImage) {
    std::vector<VRK3ObjectSPEL*> spells;
    for (const char* id : {"firebolt", "frost", "heal"}) {
        auto* spell = new VRK3ObjectSPEL();
        spell->SetID(id);
        ASSERT_TRUE(handler_.AddNewObject(spell));
        ASSERT_TRUE(creature_.AddSpell(spell));
        spells.push_back(spell);
    }
    // With frost gone the rows are heal and then firebolt, the reverse of the order in which they
    // were added.
    spells[1]->SetDeleted(true);
    creature_.FillItemList(nullptr, 1);
    EXPECT_EQ(dialog_.columns[1018], (std::vector<std::string>{"Spell/100/2", "Type/70/2"}));
    ASSERT_EQ(dialog_.rows[1018].size(), 2u);
    // On the spell tab a row holds the spell itself and not an inventory entry, so the tab passed
    // to Cell must match the list that was filled.
    EXPECT_EQ(dialog_.rows[1018][0], reinterpret_cast<std::intptr_t>(spells[2]));
    EXPECT_EQ(dialog_.rows[1018][1], reinterpret_cast<std::intptr_t>(spells[0]));
    int image = 0;
    EXPECT_EQ(Cell(dialog_.rows[1018][1], 0, 1, &image), "firebolt");
    EXPECT_EQ(image, 19);
    EXPECT_EQ(Cell(dialog_.rows[1018][1], 1, 1), GetSpellTypeName(0));
}

TEST_F(CreatureItemList, TheDialogLendsSoundsOnlyFromACreature) {
    auto* wolf = new VRK3ObjectCREA();
    wolf->SetID("wolf");
    ASSERT_TRUE(handler_.AddNewObject(wolf));
    Item("MISC", "rock", 0, 1.0f);
    // The order matters: wolf comes first, so the two null results show that an unsuitable name
    // clears the earlier lender. The rock exists but is no creature, and nothing is not in the
    // store.
    const std::pair<const char*, VRK3Form*> cases[] = {{"wolf", wolf}, {"rock", nullptr}, {"nothing", nullptr}};
    for (const auto& [text, lender] : cases) {
        dialog_.texts[1171] = text;
        creature_.ReadDialog(nullptr);
        EXPECT_EQ(creature_.GetSoundGenCreature(), lender) << text;
    }
}

} // namespace

// A creature's model shows its skin, never the modelling tool's helpers: a
// bone shape is taken out and a shadow shape culled.
TEST(VRK3ObjectCREA, ItsModelLosesTheModellingHelpers) {
    modeltest::GameFolder game;
    // One shape for each outcome: plain skin that stays, a Bip01 bone that is removed, and a
    // shadow that stays in the tree but hidden. The shadow's name is in capitals to show that case
    // does not matter.
    RefPtr<NiNode> body = modeltest::Node(
        "Body", {modeltest::Shape("Tri Skin"), modeltest::Shape("Tri Bip01 Spine"), modeltest::Shape("TRI SHADOW 01")});
    modeltest::WriteModel("Data Files/Meshes/r/Helped.NIF", {modeltest::Node("Root", {body.Get()}).Get()});
    game.Start();
    VRK3ObjectCREA creature;
    creature.SetID("helped");
    creature.SetModel("r\\Helped.NIF");
    // The node keeps the whole tree alive, so the plain skin and shadow pointers found below are
    // valid as long as it is held.
    RefPtr<NiNode> node = creature.Build3D(nullptr, false);
    ASSERT_NE(node.Get(), nullptr);
    NiAVObject* skin = FindObjectNoCase(node.Get(), "Tri Skin");
    NiAVObject* shadow = FindObjectNoCase(node.Get(), "Tri Shadow 01");
    EXPECT_NE(skin, nullptr);
    // The null test is needed because EXPECT_NE lets the test run on after a failure, unlike the
    // ASSERT_NE used for the shadow.
    EXPECT_FALSE(skin && skin->GetAppCulled());
    EXPECT_EQ(FindObjectNoCase(node.Get(), "Tri Bip01 Spine"), nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->GetAppCulled());
}
