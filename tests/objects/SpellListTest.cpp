/*
 * Follows a SpellList through its two states. As read from NPCS sub-records its items are ID text;
 * Resolve looks the IDs up in the store and leaves pointers to the spells found. The fixture
 * supplies both sides, adding spells to the store and feeding sub-records through a real file.
 * Resolving also counts uses on behalf of an owner, so the tests set the owner's use count
 * beforehand.
 */
#include "objects/SpellList.h"

#include "ObjectTestSupport.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"

#include <string>
#include <vector>

namespace {

using namespace object_test;

// The ID fills a field of exactly 32 bytes: "fire" becomes 4 letters and 28 zeros, and anything
// longer would be cut.
std::string NPCS(const std::string& id) {
    std::string data = id;
    data.resize(32, '\0');
    return Subrecord("NPCS", data);
}

class SpellLists : public GameDataStore {
protected:
    VRK3ObjectSPEL* AddSpell(const char* id, std::uint8_t type = 0, std::uint16_t cost = 5) {
        auto* spell = new VRK3ObjectSPEL();
        spell->SetID(id);
        spell->SetSpellType(type);
        spell->SetCost(cost);
        // An EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(Store().AddNewObject(spell));
        return spell;
    }
    // Reads the NPCS sub-records of a record into the list, as an owner's loader does.
    void Read(SpellList& list, const std::string& subrecords) {
        WriteFileBytes("Data Files/In.qvp", HeaderRecord() + Record("BSGN", subrecords));
        VRK3File file("Data Files\\", "In.qvp");
        ASSERT_TRUE(file.Open(0));
        ASSERT_TRUE(file.NextForm(false));
        // NextForm already stands on the first sub-record, so the list reads before the file moves
        // on. Advancing first would lose that one.
        do
            list.ReadNPCS(&file);
        while (file.NextChunk());
    }
};

TEST_F(SpellLists, SpellsNamedInAnyCaseResolveToOneItem) {
    VRK3ObjectSPEL* fire = AddSpell("Fireball");
    auto* rock = new VRK3ObjectSTAT();
    rock->SetID("rock");
    ASSERT_TRUE(Store().AddNewObject(rock));
    SpellList list;
    // Three spellings of one spell, an object that is no spell, an ID that names nothing, and an
    // ID that fills the 32 bytes and so leaves no room for a closing zero.
    Read(list, NPCS("fireball") + NPCS("FIREBALL") + NPCS("FireBall") + NPCS("rock") + NPCS("nothing") +
                   NPCS(std::string(32, 'x')));
    EXPECT_EQ(list.Count(), 6u); // the loader keeps what it reads
    // The items are still text, so looking for the spell's pointer finds nothing.
    EXPECT_FALSE(list.Contains(fire));
    list.Resolve(&Store(), nullptr);
    EXPECT_TRUE(list.IsResolved());
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_TRUE(list.Contains(fire));
}

TEST_F(SpellLists, AnOwnerInUseCountsItsSpellsAndReportsMissingOnes) {
    VRK3ObjectSPEL* fire = AddSpell("fire");
    VRK3ObjectSPEL owner;
    owner.IncrementUseCount();
    owner.IncrementUseCount();
    QuietReports reports;
    SpellList list;
    Read(list, NPCS("fire") + NPCS("FIRE") + NPCS("lost"));
    list.Resolve(&Store(), &owner);
    // The owner is used twice, so the spell gains 2. Counting the repeated line as well would give
    // 4.
    EXPECT_EQ(fire->GetUseCount(), 2); // once per use of the owner, not per repeat
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Unable to find spell 'lost'."), std::string::npos);
}

TEST_F(SpellLists, ResolvingKeepsTheFirstOfEachSpellInReadOrder) {
    VRK3ObjectSPEL* a = AddSpell("a");
    VRK3ObjectSPEL* b = AddSpell("b");
    VRK3ObjectSPEL* c = AddSpell("c");
    auto* rock = new VRK3ObjectSTAT();
    rock->SetID("rock");
    ASSERT_TRUE(Store().AddNewObject(rock));
    VRK3ObjectSPEL owner;
    owner.IncrementUseCount();
    QuietReports reports;
    SpellList list;
    // Dropped lines first, last and between repeats.
    Read(list, NPCS("rock") + NPCS("B") + NPCS("a") + NPCS("lost") + NPCS("b") + NPCS("rock") + NPCS("c") +
                   NPCS("A") + NPCS("gone"));
    // In read order: rock is dropped, B and a are kept, lost is reported, b and rock are dropped,
    // c is kept, A repeats a, and gone is reported. That leaves b, a, c and two reports.
    list.Resolve(&Store(), &owner);
    std::vector<VRK3Form*> order;
    for (LinkListNode* node = list.GetItems().Head(); node; node = node->next)
        order.push_back(node->As<VRK3Form>());
    EXPECT_EQ(order, (std::vector<VRK3Form*>{b, a, c}));
    EXPECT_EQ(list.Count(), 3u);
    // The last line read was dropped, so the tail has to move back to the third node. A stale tail
    // would break later appends.
    EXPECT_EQ(list.GetItems().Tail(), order.empty() ? nullptr : list.GetItems().Head()->next->next);
    EXPECT_EQ(a->GetUseCount(), 1);
    EXPECT_EQ(b->GetUseCount(), 1);
    EXPECT_EQ(c->GetUseCount(), 1);
    EXPECT_EQ(rock->GetUseCount(), 0); // found, but no spell: neither counted nor reported
    EXPECT_EQ(reports.Count(), 2);
    const std::string log = ReadFileBytes("Warnings.txt");
    const std::size_t lost = log.find("Unable to find spell 'lost'.");
    const std::size_t gone = log.find("Unable to find spell 'gone'.");
    ASSERT_NE(lost, std::string::npos);
    ASSERT_NE(gone, std::string::npos);
    EXPECT_LT(lost, gone);
}

TEST_F(SpellLists, AddingCopyingAndSavingKeepTheirRules) {
    VRK3ObjectSPEL* fire = AddSpell("fire");
    VRK3ObjectSPEL* gone = AddSpell("gone");
    SpellList unresolved;
    // An unresolved list accepts the text without asking a store, but still compares without case
    // and refuses an empty ID.
    EXPECT_TRUE(unresolved.AddSpell("Fire"));
    EXPECT_FALSE(unresolved.AddSpell("FIRE"));
    EXPECT_FALSE(unresolved.AddSpell(""));
    SpellList copy;
    copy.Copy(unresolved);
    unresolved.Clear();
    EXPECT_EQ(copy.Count(), 1u); // the copy has buffers of its own
    EXPECT_EQ(std::string(copy.GetItems().Head()->As<char>()), "Fire");
    SpellList resolved;
    EXPECT_TRUE(resolved.AddObject(fire));
    EXPECT_FALSE(resolved.AddObject(fire));
    // Adding an object has made this list a resolved one, so an ID is now looked up in the store:
    // "GONE" finds its spell and "nothing" is refused.
    EXPECT_TRUE(resolved.AddSpell("GONE"));
    EXPECT_FALSE(resolved.AddSpell("nothing"));
    gone->SetDeleted(true);
    const std::string bytes = WrittenRecords([&](VRK3File& file) {
        file.BeginForm(MakeTag("BSGN"), 0);
        resolved.Save(&file);
        file.CloseForm();
    });
    ASSERT_FALSE(bytes.empty());
    // Saving writes the live spell and passes over the deleted one without removing it from the
    // list.
    EXPECT_NE(bytes.find(NPCS("fire")), std::string::npos);
    EXPECT_EQ(bytes.find("gone"), std::string::npos);
    EXPECT_EQ(resolved.Count(), 2u); // a deleted spell stays listed
    resolved.RemoveSpell(fire);
    EXPECT_EQ(resolved.Count(), 1u);
}

TEST_F(SpellLists, TheCheapestSpellIsAnOrdinaryOneAndTheFirstOnATie) {
    SpellList list;
    EXPECT_EQ(list.GetCheapestSpell(), nullptr);
    list.AddObject(AddSpell("ability", VRK3ObjectSPEL::TypeAbility, 1));
    list.AddObject(AddSpell("power", VRK3ObjectSPEL::TypePower, 1));
    // Both cost 1 but are not ordinary spells, so the list has no cheapest spell yet. Price counts
    // only among ordinary ones.
    EXPECT_EQ(list.GetCheapestSpell(), nullptr);
    VRK3ObjectSPEL* first = AddSpell("first", 0, 7);
    list.AddObject(first);
    list.AddObject(AddSpell("second", 0, 7));
    list.AddObject(AddSpell("dear", 0, 9));
    // The second spell also costs 7, and an equal price does not replace the one already found.
    EXPECT_EQ(list.GetCheapestSpell(), first);
}

} // namespace
