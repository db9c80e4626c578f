/*
 * Feeds hand-built NPC records to the loader and compares what comes back, in memory and in the
 * bytes saved again. The first tests work on a lone object: a record is put together from
 * subrecords, loaded, saved and walked byte by byte with the helpers at the top. The later ones
 * use a store fixture holding one race, one class and one faction, which a test adjusts before it
 * adds an NPC and calls AutoCalculate. That order matters, because the calculation reads those
 * shared records at the moment of the call. The last tests cover the choice of spells, both in
 * normal use and while the store is loading.
 */
#include "actors/VRK3ObjectNPC.h"

#include "actors/ActorKinds.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Race.h"
#include "objects/VRK3Skill.h"
#include "tests/actors/ActorTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace actor_test;

// Copies the object as it lies in memory, padding and host byte order included, so T must be a
// plain type whose layout equals the one in the record.
template <class T> std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}
// Builds a fixed field of 32 bytes: "own" becomes three letters and 29 zeros. An ID of 32 or more
// characters is cut and leaves no terminating zero.
std::string Field32(const char* id) {
    std::string out(32, '\0');
    std::memcpy(out.data(), id, std::min<size_t>(32, std::strlen(id)));
    return out;
}
// Puts NAME ahead of the given subrecords, so the loader knows the ID before it reads the rest.
// The player's test depends on that ID.
std::string NPC(const std::string& subrecords, const char* id = "guard") {
    return Record("NPC_", Subrecord("NAME", Text(id)) + subrecords);
}
// Walks the record from byte 16, just behind its header. A subrecord is a tag of 4 bytes, a size
// of 4 and then its data, so a NAME of 6 bytes at 16 puts the next tag at 16 + 8 + 6 = 30. The
// loop ends when fewer than 8 bytes remain, which keeps the read of the size inside the string.
std::vector<std::pair<std::string, uint32_t>> Layout(const std::string& record) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (size_t at = 16; at + 8 <= record.size(); at += 8 + U32At(record, at + 4))
        out.emplace_back(record.substr(at, 4), U32At(record, at + 4));
    return out;
}
// Returns the data of the first subrecord with this tag. A missing tag and one without data both
// give an empty string; use Has to tell them apart.
std::string Data(const std::string& record, const char* tag) {
    for (size_t at = 16; at + 8 <= record.size(); at += 8 + U32At(record, at + 4))
        if (record.compare(at, 4, tag) == 0) return record.substr(at + 8, U32At(record, at + 4));
    return {};
}
bool Has(const std::string& record, const char* tag) {
    for (const auto& [name, size] : Layout(record))
        if (name == tag) return true;
    return false;
}
using Row = std::pair<std::string, uint32_t>;

// Checks the order of the subrecords as well as their sizes. NAME has 6 bytes for "guard" and its
// terminator, and a size of 1 is an empty string saved as its terminator alone.
TEST(VRK3ObjectNPC, ANewNPCSavesItsDefaults) {
    GameFolder game;
    VRK3ObjectNPC npc;
    npc.SetID("guard");
    const std::string saved = SaveRecord(npc);
    EXPECT_EQ(Layout(saved), (std::vector<Row>{{"NAME", 6},
                                               {"RNAM", 1},
                                               {"CNAM", 1},
                                               {"ANAM", 1},
                                               {"BNAM", 1},
                                               {"KNAM", 1},
                                               {"NPDT", 52},
                                               {"FLAG", 4},
                                               {"AIDT", 12}}));
    const std::string npdt = Data(saved, "NPDT");
    // The level takes the low 16 bits of these four bytes; the mask cuts off the fields that
    // follow it.
    EXPECT_EQ(U32At(npdt, 0) & 0xFFFF, 1u);
    EXPECT_EQ(npdt[44], 50);
    EXPECT_EQ(U32At(Data(saved, "FLAG"), 0), 0x8u);
    const std::string aidt = Data(saved, "AIDT");
    // The length is given because the text contains zero bytes: without it the string would end
    // after the first byte. The five expected values are 30, 0, 30, 30 and 0.
    EXPECT_EQ(std::string(aidt, 0, 5), std::string("\x1e\0\x1e\x1e\0", 5));
}

// The loader tells the forms of NPDT apart by length alone: 12, 20, 52 or 172 bytes. Values too
// large or too small for their field are held at its limit instead of wrapping, and a disposition
// ends at 100.
TEST(VRK3ObjectNPC, ReadsEachFormOfItsDataWithItsLimits) {
    GameFolder game;
    QuietReports reports;
    // Mirrors the form of 12 bytes. The level and three single bytes take 5 bytes, and the three
    // of filler bring gold to offset 8, where a 32-bit value belongs.
    struct Short {
        uint16_t level;
        uint8_t disposition, reputation, rank, filler[3];
        int32_t gold;
    };
    // The disposition of 200 comes back as 100, while the negative gold is kept as it is.
    const Short twelve = {9, 200, 7, 3, {}, -5};
    // Five 32-bit values: level, disposition, reputation, rank and gold. 70000 is held at 65535,
    // 250 at 100, 300 at 255 and -4 at 0. Plain narrowing would turn 70000 into 4464.
    const int32_t twenty[5] = {70000, 250, 300, -4, 1234};
    // The form of 52 bytes is NPCData itself, written straight from memory. Its narrow fields
    // can't hold much that is out of range, but a disposition of 255 still has to come down to
    // 100.
    NPCData full;
    full.level = 4;
    full.disposition = 255;
    full.skills[26] = 77;
    // The widest form stores 43 values of 32 bits. The level is at 0, the eight attributes at 1 to
    // 8 and the 27 skills at 9 to 35, so index 35 is skill 26, the last one.
    int32_t wide[43] = {};
    wide[0] = -3;
    wide[1] = 999;      // Strength
    wide[35] = 12;      // Hand To Hand
    wide[36] = 1 << 20; // health
    wide[39] = 101;     // disposition
    wide[42] = -99;     // gold
    struct Case {
        std::string data;
        uint16_t level;
        uint8_t disposition, reputation, rank, strength, lastSkill;
        uint16_t health;
        int32_t gold;
        long warnings;
    };
    // The row of 30 bytes fits no form: its content is ignored, the NPC keeps its default level 1
    // and disposition 50, and one warning is reported. The other rows must load without a warning.
    const std::vector<Case> cases = {
        {Bytes(twelve), 9, 100, 7, 3, 0, 0, 0, -5, 0},
        {std::string(reinterpret_cast<const char*>(twenty), 20), 65535, 100, 255, 0, 0, 0, 0, 1234, 0},
        {Bytes(full), 4, 100, 0, 0, 0, 77, 0, 0, 0},
        {std::string(reinterpret_cast<const char*>(wide), 172), 0, 100, 0, 0, 255, 12, 65535, -99, 0},
        {std::string(30, '\x11'), 1, 50, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.data.size());
        // The reports add up over the rows, so a row is judged by the difference from this count.
        const long before = reports.Count();
        VRK3ObjectNPC npc;
        ASSERT_TRUE(LoadRecord(npc, NPC(Subrecord("NPDT", row.data))));
        const NPCData& data = npc.GetData();
        EXPECT_EQ(data.level, row.level);
        EXPECT_EQ(data.disposition, row.disposition);
        EXPECT_EQ(data.reputation, row.reputation);
        EXPECT_EQ(data.rank, row.rank);
        EXPECT_EQ(data.attributes[0], row.strength);
        EXPECT_EQ(data.skills[26], row.lastSkill);
        EXPECT_EQ(data.health, row.health);
        EXPECT_EQ(data.gold, row.gold);
        EXPECT_EQ(reports.Count() - before, row.warnings);
        // These records have no FLAG subrecord, so the loader must set this bit by itself.
        EXPECT_TRUE(npc.GetActorFlags() & VRK3Actor::BaseRecordFlag);
    }
}

// FLAG 0x21 comes back as 0x9: bit 0x20 moves to the blocked state and leaves the actor flags,
// while 0x8 is added although the record lacks it. The base animation model is dropped on loading
// and therefore isn't saved again.
TEST(VRK3ObjectNPC, ReadsFlagsModelsAndLongIDsByTheirRules) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectNPC npc;
    ASSERT_TRUE(LoadRecord(
        npc, NPC(Subrecord("MODL", Text("BASE_ANIM.NIF")) + Subrecord("FLAG", Bytes(uint32_t(0x21))) +
                 Subrecord("RNAM", Text("Orvan")) + Subrecord("DELE", Bytes(uint32_t(0))))));
    EXPECT_EQ(npc.GetActorFlags(), 0x9u);
    EXPECT_TRUE(npc.IsBlocked());
    EXPECT_TRUE(npc.IsFemale());
    EXPECT_STREQ(npc.GetOwnModel(), "");
    EXPECT_STREQ(npc.GetRaceID(), "Orvan");
    EXPECT_TRUE(npc.IsDeleted());
    EXPECT_FALSE(Has(SaveRecord(npc), "MODL"));
    VRK3ObjectNPC longName;
    // An ID of 25 characters still loads, but with a warning. The count of 1 below also shows that
    // the first record caused none.
    ASSERT_TRUE(LoadRecord(longName, NPC("", "an_npc_with_a_long_id_25c")));
    EXPECT_EQ(reports.Count(), 1);
}

// The player is recognised by ID, whatever its case. It ignores DELE, and on saving it leaves out
// the AI data, the packages and the travel destinations even when the loaded record contained a
// package.
TEST(VRK3ObjectNPC, ThePlayerInAnyCaseKeepsItsOwnRules) {
    GameFolder game;
    for (const char* id : {"Player", "pLAYer", "PLAYER"}) {
        SCOPED_TRACE(id);
        VRK3ObjectNPC player;
        ASSERT_TRUE(LoadRecord(player, NPC(Subrecord("DELE", Bytes(uint32_t(0))) +
                                               Subrecord("FLAG", Bytes(uint32_t(0x18))) +
                                               Subrecord("AI_W", std::string(14, '\0')),
                                           id)));
        EXPECT_FALSE(player.IsDeleted());
        EXPECT_TRUE(player.IsPlayer());
        player.GetSpells().Resolve(nullptr, nullptr);
        TestItem spell("SPEL", "fire");
        // The record had no NPCS, so the one found in the saved data comes from this call.
        player.AddSpell(&spell);
        const std::string saved = SaveRecord(player);
        EXPECT_EQ(Data(saved, "NPDT").size(), 52u); // auto-calculated, but the player keeps all
        EXPECT_TRUE(Has(saved, "NPCS"));
        for (const char* tag : {"AIDT", "DODT", "DNAM", "AI_W"})
            EXPECT_FALSE(Has(saved, tag)) << tag;
    }
}

// With auto-calculation on, the values and spells can be worked out again, so the short form of 12
// bytes is saved and the added spell is left out. Level, disposition, reputation, rank and gold
// are not lost.
TEST(VRK3ObjectNPC, AnAutoCalculatedNPCSavesTheShortDataAndNoSpells) {
    GameFolder game;
    VRK3ObjectNPC npc;
    npc.SetID("smith");
    npc.SetAutoCalc(true);
    npc.GetData().level = 7;
    npc.GetData().disposition = 60;
    npc.GetData().reputation = 4;
    npc.GetData().rank = 2;
    npc.GetData().gold = 300;
    TestItem spell("SPEL", "fire");
    npc.AddSpell(&spell);
    const std::string saved = SaveRecord(npc);
    // Read byte by byte: 07 00 is level 7, 3c is 60, 04 is the reputation, 02 the rank, then three
    // bytes of filler and the gold as a 32-bit value.
    EXPECT_EQ(Data(saved, "NPDT"), std::string("\x07\0\x3c\x04\x02\0\0\0", 8) + Bytes(int32_t(300)));
    EXPECT_FALSE(Has(saved, "NPCS"));
    // Loading the saved bytes again proves that the short form and the auto-calculation flag are
    // both written and understood.
    VRK3ObjectNPC reread;
    ASSERT_TRUE(LoadRecord(reread, saved));
    EXPECT_EQ(reread.GetData().level, 7);
    EXPECT_EQ(reread.GetData().gold, 300);
    EXPECT_TRUE(reread.IsAutoCalc());
}

// A store with the built-in skills, a race, a class and a faction.
class NPCStore : public GameDataStore {
protected:
    // The three records go straight into the store's lists, and the tests change them later
    // through the pointers kept here.
    NPCStore() {
        RegisterActorKinds();
        race_ = new VRK3Race();
        race_->SetID("Orvan");
        Store().GetRecordList(DataHandler::Races)->Append(race_);
        class_ = new VRK3Class();
        class_->SetID("Smith");
        Store().GetRecordList(DataHandler::Classes)->Append(class_);
        faction_ = new VRK3Faction();
        faction_->SetID("Guild");
        Store().GetRecordList(DataHandler::Factions)->Append(faction_);
        // Skills govern nothing and belong to no specialization unless a test says so.
        for (int s = 0; s < 27; ++s) {
            Store().GetSkill(s)->SetAttribute(-1);
            Store().GetSkill(s)->SetSpecialization(-1);
        }
    }
    // The race and class IDs differ in case from "Orvan" and "Smith", so the tests also depend on
    // a lookup that ignores case. The NPC is in the store before they are set. Callers still run
    // AutoCalculate themselves after their changes.
    VRK3ObjectNPC* Add(const char* id, uint16_t level) {
        auto* npc = new VRK3ObjectNPC();
        npc->SetID(id);
        npc->GetData().level = level;
        npc->SetAutoCalc(true);
        EXPECT_TRUE(Store().AddNewObject(npc));
        npc->SetRaceId("orvan");
        npc->SetClassId("SMITH");
        return npc;
    }

    VRK3Race* race_;
    VRK3Class* class_;
    VRK3Faction* faction_;
};

// At level 1 the growth term L, the level less one, is 0, so just the fixed parts count. A class
// attribute adds 10: 40 + 10 = 50 for attribute 0 and 45 + 10 = 55 for attribute 5, while
// attribute 1 stays at the race's 41.
TEST_F(NPCStore, LevelOneTakesRaceClassAndSpecializationValues) {
    RaceData& race = race_->GetData();
    // The first value of the pair is for males, the second for females; the female NPC at the end
    // needs 60 + 1 = 61.
    for (int a = 0; a < 8; ++a)
        race.attributes[a] = {40 + a, 60 + a};
    race.bonuses[0] = {3, 7};
    ClassData& data = class_->GetData();
    data.attribute1 = 0;
    data.attribute2 = 5; // Endurance
    data.specialization = 2;
    // -1 leaves a place empty. Without this, the default pairs could raise skills that the test
    // expects at their base value.
    for (ClassData::SkillPair& pair : data.skills)
        pair = {-1, -1};
    data.skills[0] = {4, 3}; // minor 4, major 3
    data.skills[1] = {6, 26};
    data.services = 0x4321;
    Store().GetSkill(3)->SetSpecialization(2);
    Store().GetSkill(8)->SetSpecialization(2);
    Store().GetSkill(3)->SetAttribute(0); // L = 0: no effect on attributes
    VRK3ObjectNPC* npc = Add("worker", 1);
    npc->AutoCalculate();
    const NPCData& stats = npc->GetData();
    EXPECT_EQ(stats.attributes[0], 50);
    EXPECT_EQ(stats.attributes[1], 41);
    EXPECT_EQ(stats.attributes[5], 55);
    EXPECT_EQ(stats.skills[3], 30 + 5 + 7); // major, specialization, race bonus
    EXPECT_EQ(stats.skills[4], 15);
    EXPECT_EQ(stats.skills[26], 30);
    // Skill 8 is in neither class list: it starts at 5 and gets 5 more for the specialization.
    // Skill 0 has no specialization and stays at 5.
    EXPECT_EQ(stats.skills[8], 5 + 5);
    EXPECT_EQ(stats.skills[0], 5);
    // The division is in integers, so 105 / 2 gives 52.
    EXPECT_EQ(stats.health, (55 + 50) / 2);
    EXPECT_EQ(stats.mana, 41 * 2);
    // Fatigue is the sum of attributes 0, 2, 3 and 5, taken after the class bonus has been added.
    EXPECT_EQ(stats.fatigue, 50 + 42 + 43 + 55);
    EXPECT_EQ(stats.reputation, 0);
    EXPECT_EQ(npc->GetAIData()->services, 0x4321u);
    // The female values for a female NPC.
    VRK3ObjectNPC* woman = Add("worker2", 1);
    woman->SetActorFlag(VRK3ObjectNPC::FemaleFlag, true);
    woman->AutoCalculate();
    EXPECT_EQ(woman->GetData().attributes[1], 61);
}

// Level 2 makes L = 1, the smallest growth that leaves a fraction. A minor skill gives its
// attribute 0.5 per level and a skill outside the class 0.2. Of two halves, 99.5 goes up to 100
// and 98.5 goes down to 98; rounding halves up would give 99 for the second.
TEST_F(NPCStore, RoundsHalvesToEvenAndHoldsValuesAtAHundred) {
    RaceData& race = race_->GetData();
    race.attributes[0] = {89, 89};   // + 10 + 0.5 (a minor skill) = 99.5
    race.attributes[1] = {88, 88};   // + 10 + 0.5 = 98.5
    race.attributes[2] = {100, 100}; // + 2 x 0.2 (two other skills) = 100.4
    ClassData& data = class_->GetData();
    data.attribute1 = 0;
    data.attribute2 = 1;
    // With the other places empty, skills 12 and 13 count as outside the class. Attribute 2 isn't
    // a class attribute either and gets no 10.
    for (ClassData::SkillPair& pair : data.skills)
        pair = {-1, -1};
    data.skills[0] = {10, -1};
    data.skills[1] = {11, -1};
    Store().GetSkill(10)->SetAttribute(0);
    Store().GetSkill(11)->SetAttribute(1);
    Store().GetSkill(12)->SetAttribute(2);
    Store().GetSkill(13)->SetAttribute(2);
    VRK3ObjectNPC* npc = Add("worker", 2);
    npc->AutoCalculate();
    EXPECT_EQ(npc->GetData().attributes[0], 100); // 99.5
    EXPECT_EQ(npc->GetData().attributes[1], 98);  // 98.5
    EXPECT_EQ(npc->GetData().attributes[2], 100); // 100.4
    EXPECT_EQ(npc->GetData().skills[10], 16);     // minor: L + 15
}

// The first calculation has no faction and gives 0. The second must replace that value, which
// shows that a repeated call works from the NPC's current faction and rank.
TEST_F(NPCStore, AFactionGivesReputationByRank) {
    VRK3ObjectNPC* npc = Add("worker", 1);
    npc->AutoCalculate();
    EXPECT_EQ(npc->GetData().reputation, 0);
    npc->SetFactionId("guild");
    npc->GetData().rank = 3;
    npc->AutoCalculate();
    EXPECT_EQ(npc->GetData().reputation, 8);
    VRK3ObjectNPC nobody;
    nobody.GetData().level = 5;
    nobody.AutoCalculate(); // without race and class nothing changes
    EXPECT_EQ(nobody.GetData().attributes[0], 0);
    EXPECT_EQ(nobody.GetData().health, 0);
}

// Loads a whole plug-in, because races, classes and spells named by ID become pointers when the
// records are resolved. The NPC lists two spells, but "granted" already comes from its race, so
// "own" alone may remain.
TEST_F(NPCStore, ResolvingDropsRaceSpellsAndUnknownScripts) {
    QuietReports reports;
    // The plug-in holds the spells, the race granting one of them, a class and the NPC.
    VRK3ObjectSPEL granted, own;
    granted.SetID("granted");
    own.SetID("own");
    VRK3Race race;
    race.SetID("Orvan");
    const std::string raceRecord = SaveRecord(race);
    const std::string npc = NPC(Subrecord("RNAM", Text("Orvan")) + Subrecord("CNAM", Text("smith")) +
                                Subrecord("ANAM", Text("none")) + Subrecord("SCRI", Text("lost")) +
                                Subrecord("NPCS", Field32("granted")) + Subrecord("NPCS", Field32("own")));
    // The race record with one NPCS added at its end.
    std::string withSpell = raceRecord + Subrecord("NPCS", Field32("granted"));
    // The size field at offset 4 counts the bytes behind the header of 16. The added NPCS brings 8
    // + 32 = 40 more, so the old size would end the record before it.
    const uint32_t size = static_cast<uint32_t>(withSpell.size() - 16);
    std::memcpy(withSpell.data() + 4, &size, 4);
    ASSERT_TRUE(
        LoadPlugin(Store(), SaveRecord(granted) + SaveRecord(own) + withSpell + SaveRecord(*class_) + npc));
    auto* loaded = dynamic_cast<VRK3ObjectNPC*>(Store().FindObject("guard"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsResolved());
    ASSERT_NE(loaded->GetRace(), nullptr);
    EXPECT_STREQ(loaded->GetRace()->GetRecordID(), "Orvan");
    ASSERT_NE(loaded->GetClass(), nullptr);
    EXPECT_EQ(loaded->GetFaction(), nullptr);
    EXPECT_STREQ(loaded->GetFactionID(), "none"); // the ID stays and is saved
    EXPECT_EQ(loaded->GetScript(), nullptr);
    ASSERT_EQ(loaded->GetSpellList()->Count(), 1u);
    EXPECT_STREQ(loaded->GetSpellList()->GetItems().Head()->As<VRK3Object>()->GetID(), "own");
    // The faction "none" is unknown as well but causes no report, so the count stays at 1.
    EXPECT_EQ(reports.Count(), 1); // the script
}

} // namespace

namespace {

// A school may hold five chosen spells. When it is full, a dearer spell replaces the cheapest of
// the same school, and a cheaper one is turned away. The bonus of 100 keeps skill from being the
// reason a spell is refused.
TEST_F(NPCStore, AFullSchoolGivesUpItsOwnCheapestSpell) {
    // Two schools whose governing skills the race raises to 100.
    constexpr int16_t FirstEffect = 14, SecondEffect = 3;
    Store().GetMagicEffect(FirstEffect)->GetData().school = 0;
    Store().GetMagicEffect(SecondEffect)->GetData().school = 1;
    race_->GetData().bonuses[0] = {MagicSchools[0].governingSkill, 100};
    race_->GetData().bonuses[1] = {MagicSchools[1].governingSkill, 100};
    auto spell = [&](const char* id, int16_t effect, uint16_t cost) {
        auto* made = new VRK3ObjectSPEL();
        made->SetID(id);
        made->GetEffects()[0].effect = effect;
        made->SetCost(cost);
        EXPECT_TRUE(Store().AddNewObject(made));
        return made;
    };
    // Costs less than the others and is added first. If the search for the cheapest spell ignored
    // the school, this one would be pushed out.
    VRK3ObjectSPEL* other = spell("other", SecondEffect, 5);
    std::vector<VRK3ObjectSPEL*> first;
    int n = 0;
    // The order counts, as the spells are considered in the order they were added. After 10 to 14
    // have filled the school, 20 and 30 each replace one, and 9 is below the cheapest left, 12.
    for (uint16_t cost : {10, 11, 12, 13, 14, 20, 30, 9})
        first.push_back(spell(("first" + std::to_string(n++)).c_str(), FirstEffect, cost));
    VRK3ObjectNPC* npc = Add("worker", 1);
    npc->AutoCalculate();
    SpellList& spells = npc->GetSpells();
    // Five of the first school: 20 took the place of 10, then 30 that of 11;
    // the other school's cheaper spell stays, and 9 comes too late.
    EXPECT_TRUE(spells.Contains(other));
    for (int i : {2, 3, 4, 5, 6})
        EXPECT_TRUE(spells.Contains(first[static_cast<size_t>(i)])) << i;
    for (int i : {0, 1, 7})
        EXPECT_FALSE(spells.Contains(first[static_cast<size_t>(i)])) << i;
    EXPECT_EQ(spells.Count(), 6u);
}

} // namespace

namespace {

// While the store loads, auto-calculation takes its spells from a list it
// gathers once; every NPC must still get exactly what a walk of the store's
// spells gives it, and nothing gathered may outlive the load.
TEST_F(NPCStore, ALoadChoosesTheSpellsOfAWalkOfTheSpellList) {
    constexpr int16_t Effect = 14;
    Store().GetMagicEffect(Effect)->GetData().school = 0;
    race_->GetData().bonuses[0] = {MagicSchools[0].governingSkill, 100};
    struct Case {
        const char* id;
        int effectSlot; // -1: no effect in use
        std::uint8_t type;
        std::uint16_t flags;
        bool deleted;
        bool chosen;
    };
    // "late slot" has its effect behind three unused slots, so a check of the first slot alone
    // would miss it. Each of the last four rows differs from "plain" in one respect that rules it
    // out.
    const Case cases[] = {
        {"plain", 0, VRK3ObjectSPEL::TypeSpell, VRK3ObjectSPEL::FlagAutoCalc, false, true},
        {"late slot", 3, VRK3ObjectSPEL::TypeSpell, VRK3ObjectSPEL::FlagAutoCalc, false, true},
        {"no effect", -1, VRK3ObjectSPEL::TypeSpell, VRK3ObjectSPEL::FlagAutoCalc, false, false},
        {"not calculated", 0, VRK3ObjectSPEL::TypeSpell, 0, false, false},
        {"a power", 0, VRK3ObjectSPEL::TypePower, VRK3ObjectSPEL::FlagAutoCalc, false, false},
        {"deleted", 0, VRK3ObjectSPEL::TypeSpell, VRK3ObjectSPEL::FlagAutoCalc, true, false},
    };
    std::vector<VRK3ObjectSPEL*> spells;
    for (const Case& c : cases) {
        auto* spell = new VRK3ObjectSPEL();
        spell->SetID(c.id);
        if (c.effectSlot >= 0) spell->GetEffects()[c.effectSlot].effect = Effect;
        spell->SetSpellType(c.type);
        spell->SetSpellFlags(c.flags);
        // With equal costs and at most four suitable spells in the test, the school stays below
        // its limit of five, so no spell can push out another.
        spell->SetCost(5);
        spell->SetDeleted(c.deleted);
        ASSERT_TRUE(Store().AddNewObject(spell));
        spells.push_back(spell);
    }
    auto chosen = [&](VRK3ObjectNPC* npc) {
        std::vector<bool> out;
        for (VRK3ObjectSPEL* spell : spells)
            out.push_back(npc->GetSpells().Contains(spell));
        return out;
    };
    std::vector<bool> expected;
    for (const Case& c : cases)
        expected.push_back(c.chosen);

    // Outside a load this NPC gets the result of the plain walk, against which the two made during
    // the load are measured.
    VRK3ObjectNPC* alone = Add("alone", 1);
    alone->AutoCalculate();
    EXPECT_EQ(chosen(alone), expected);

    Store().SetLoading(true);
    // Two NPCs are needed: the first has the list gathered, the second uses the one already there.
    for (const char* id : {"first", "second"}) {
        VRK3ObjectNPC* npc = Add(id, 1);
        npc->AutoCalculate();
        EXPECT_EQ(chosen(npc), expected) << id;
    }
    Store().SetLoading(false);

    // A spell made after the load counts at once.
    auto* later = new VRK3ObjectSPEL();
    later->SetID("later");
    later->GetEffects()[0].effect = Effect;
    later->SetCost(5);
    ASSERT_TRUE(Store().AddNewObject(later));
    VRK3ObjectNPC* after = Add("after", 1);
    after->AutoCalculate();
    EXPECT_TRUE(after->GetSpells().Contains(later));
    // And in the next load, too.
    auto* next = new VRK3ObjectSPEL();
    next->SetID("next");
    next->GetEffects()[0].effect = Effect;
    next->SetCost(5);
    ASSERT_TRUE(Store().AddNewObject(next));
    Store().SetLoading(true);
    // Discards the choices gathered for this store before the first calculation of the new load,
    // so that the list is built with both newer spells in it.
    ForgetNPCSpellChoices(&Store());
    VRK3ObjectNPC* reloaded = Add("reloaded", 1);
    reloaded->AutoCalculate();
    Store().SetLoading(false);
    EXPECT_TRUE(reloaded->GetSpells().Contains(later));
    EXPECT_TRUE(reloaded->GetSpells().Contains(next));
}

} // namespace
