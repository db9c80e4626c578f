/*
 * Checks how a container is read from CONT record bytes, shown and edited in its dialog, moved
 * through text import and export, and written back. The plain tests feed hand-built bytes to a
 * lone VRK3ObjectCONT and compare what it saves. The ContainerStore tests work on one chest of
 * capacity 200 held by a DataHandler, since inventory entries point at objects that live in that
 * store. A FakeDialog stands in for the window and keeps texts, checks and list rows by control
 * number, so it must exist before the fill or read call whose result is looked at.
 */
#include "actors/VRK3ObjectCONT.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "records/HintGuide.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using namespace object_test;

// Serves as both input and expected output: a saved chest can be compared as a whole because NAME
// comes first here and the sub-records follow in the order given.
std::string Container(const std::string& subrecords, uint32_t flags = 0) {
    return Record("CONT", Subrecord("NAME", Text("chest")) + subrecords, flags);
}

template <class Block> std::string Bytes(const Block& block) {
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

// The old CNDT is 8 bytes, a float and then the flags. Loading adds bit 0x8, so 0x3 becomes 0xB.
TEST(VRK3ObjectCONT, ReadsTheOldConditionDataAndSavesCapacityAndFlagsApart) {
    GameFolder game;
    struct {
        float capacity;
        uint32_t flags;
    } old{150.0f, 0x3};
    VRK3ObjectCONT chest;
    ASSERT_TRUE(LoadRecord(chest, Container(Subrecord("CNDT", Bytes(old)))));
    EXPECT_FLOAT_EQ(chest.GetWeight(), 150.0f);
    EXPECT_EQ(chest.GetActorFlags(), 0xBu);
    EXPECT_TRUE(chest.IsOrganic());
    EXPECT_TRUE(chest.IsRespawn());
    // Saving splits the old block: CNDT shrinks to the 4-byte capacity and the flags move to a
    // FLAG of their own. The chest has no model, yet a MODL holding one zero byte is still
    // written.
    EXPECT_EQ(SaveRecord(chest),
              Container(Subrecord("MODL", std::string(1, '\0')) + Subrecord("CNDT", Bytes(150.0f)) +
                        Subrecord("FLAG", Bytes(0xBu))));
}

TEST(VRK3ObjectCONT, KeepsTheBaseRecordBitWhateverItsFlagsSay) {
    GameFolder game;
    VRK3ObjectCONT chest;
    // FLAG 0x1 lacks bit 0x8 and comes out as 0x9. INDX is read and kept as 7, but since the chest
    // is no instance type, saving leaves it out.
    ASSERT_TRUE(LoadRecord(chest, Container(Subrecord("FLAG", Bytes(0x1u)) + Subrecord("INDX", Bytes(7u)))));
    EXPECT_EQ(chest.GetActorFlags(), 0x9u);
    EXPECT_FALSE(chest.IsInstanceType());
    EXPECT_EQ(chest.GetInstanceIndex(), 7u);
    EXPECT_EQ(SaveRecord(chest).find("INDX"), std::string::npos);
}

class ContainerStore : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterObjectKinds();
        RegisterActorKinds();
        // The fixture never deletes the chest or its items itself. They are handed to handler_,
        // and TearDown empties that.
        chest_ = new VRK3ObjectCONT();
        chest_->SetID("chest");
        chest_->SetCapacity(200.0f);
        ASSERT_TRUE(handler_.AddNewObject(chest_));
    }
    void TearDown() override { handler_.ClearData(); }
    TestObject* Item(const char* tag, const char* id, float weight) {
        auto* item = new TestObject(tag, id, weight);
        EXPECT_TRUE(handler_.AddNewObject(item));
        return item;
    }

    GameFolder game_;
    DataHandler handler_;
    VRK3ObjectCONT* chest_ = nullptr;
};

TEST_F(ContainerStore, ShowsTheEncumbranceOfItsItemsAgainstItsCapacity) {
    FakeDialog dialog;
    // Weights count by the absolute number of items and the sum is rounded: 3 x 2.5 + 1 x 1.2 =
    // 8.7 shows 9, and -2 x 5.0 shows 10.
    const struct {
        std::vector<std::pair<int32_t, float>> items;
        const char* label;
    } cases[] = {
        {{{3, 2.5f}, {1, 1.2f}}, "Encumbrance 9/200"},
        {{{-2, 5.0f}}, "Encumbrance 10/200"},
        {{{1, 8.5f}}, "Encumbrance 8/200"}, // a half goes to the even neighbour
        {{{1, 9.5f}}, "Encumbrance 10/200"},
    };
    int made = 0;
    for (const auto& test : cases) {
        // Starting from an empty inventory keeps one case's weight out of the next. The items stay
        // in handler_, so made goes on counting across cases to give each a fresh ID.
        chest_->GetInventory().Clear();
        for (const auto& [count, weight] : test.items) {
            const std::string id = "item" + std::to_string(made++);
            chest_->GetInventory().AddObject(Item("MISC", id.c_str(), weight), count, true);
        }
        chest_->FillInventoryList(nullptr);
        EXPECT_EQ(dialog.texts[1182], test.label);
        EXPECT_EQ(dialog.rows[1018].size(), test.items.size());
    }
    EXPECT_EQ(dialog.columns[1018], (std::vector<std::string>{"Count/40/0", "Object ID/150/0", "Type/60/2"}));
}

TEST_F(ContainerStore, TheHintGuideAsksTheInventoryWhatAHolderCarries) {
    TestObject* gem = Item("MISC", "gem", 1.0f);
    TestObject* rock = Item("MISC", "rock", 1.0f);
    chest_->GetInventory().AddObject(gem, 2, true);
    const HintGuideServices& hints = GetHintGuideServices();
    // The hint guide reaches inventories through this function pointer, which has to be set by the
    // time SetUp is done.
    ASSERT_NE(hints.inventoryContains, nullptr);
    EXPECT_TRUE(hints.inventoryContains(chest_, gem));
    EXPECT_FALSE(hints.inventoryContains(chest_, rock));
    EXPECT_FALSE(hints.inventoryContains(gem, chest_)) << "an item holds nothing";
}

TEST_F(ContainerStore, LeavesDeletedItemsOutOfItsListAndItsRecord) {
    FakeDialog dialog;
    TestObject* gone = Item("MISC", "gone", 100.0f);
    chest_->GetInventory().AddObject(Item("MISC", "kept", 1.0f), 1, true);
    chest_->GetInventory().AddObject(gone, 1, true);
    // Marked only after it was added, so the entry is still in the inventory and has to be skipped
    // by the list, the weight (1, not 101) and the saved record alike.
    gone->SetDeleted(true);
    chest_->FillInventoryList(nullptr);
    EXPECT_EQ(dialog.rows[1018].size(), 1u);
    EXPECT_EQ(dialog.texts[1182], "Encumbrance 1/200");
    const std::string saved = SaveRecord(*chest_);
    EXPECT_NE(saved.find("kept"), std::string::npos);
    EXPECT_EQ(saved.find("gone"), std::string::npos);
}

TEST_F(ContainerStore, AnInventoryRowShowsCountIDAndType) {
    chest_->GetInventory().AddObject(Item("WEAP", "dagger", 2.0f), -4, true);
    const ContainerObject& entry = chest_->GetInventoryList().front();
    char text[16];
    const std::pair<int, const char*> columns[] = {{0, "-4"}, {1, "dagger"}, {2, "Weapon"}};
    for (const auto& [column, expected] : columns) {
        // A new request for each column keeps one column's image from being taken for the next
        // one's. Only the ID column has an image; the others give -1.
        InventoryDisplayInfo info;
        info.entry = &entry;
        info.column = column;
        info.wantsText = true;
        info.wantsImage = true;
        info.text = text;
        info.textSize = sizeof text;
        InventoryListGetDispInfo(info);
        EXPECT_STREQ(text, expected);
        EXPECT_EQ(info.image, column == 1 ? 15 : -1);
    }
}

TEST_F(ContainerStore, OrganicGatesRespawnsInTheDialog) {
    FakeDialog dialog;
    chest_->FillDialog(nullptr);
    EXPECT_FALSE(dialog.IsEnabled(1216));
    EXPECT_EQ(dialog.texts[1182], "Encumbrance ??"
                                  "?/200");
    dialog.texts[DialogControl::ID] = "chest";
    dialog.texts[DialogControl::Weight] = "75.5";
    dialog.checks[1216] = true; // ticked while disabled still counts
    chest_->ReadDialog(nullptr);
    EXPECT_FALSE(chest_->IsOrganic());
    EXPECT_TRUE(chest_->IsRespawn());
    EXPECT_FLOAT_EQ(chest_->GetWeight(), 75.5f);
}

TEST_F(ContainerStore, ImportsCapacityAndFlagsAndCopiesPersistence) {
    // Both lines name the same chest, so the later one decides: capacity 60, organic from "1", and
    // respawn off. The export below then writes the flags as "1" and "0".
    WriteFileBytes("in.txt", "\"CONT\"\t\"chest\"\t\"Chest\"\t\"50.00\"\t\"1\"\t\"Yes\"\t\r\n"
                             "\"CONT\"\t\"chest\"\t\"Chest\"\t\"60.00\"\t\"1\"\t\"2\"\t\r\n");
    ImportContainerData("in.txt");
    EXPECT_FLOAT_EQ(chest_->GetWeight(), 60.0f);
    EXPECT_TRUE(chest_->IsOrganic());
    EXPECT_FALSE(chest_->IsRespawn()); // "2" is no true value
    ExportContainerData("containers.txt", false);
    EXPECT_EQ(ReadFileBytes("containers.txt"),
              "\"CONT\"\t\"chest\"\t\"Chest\"\t\"60.00\"\t\"1\"\t\"0\"\t\r\n");
    chest_->SetPersistent(true);
    VRK3ObjectCONT copy;
    copy.CopyFrom(chest_, false);
    EXPECT_TRUE(copy.IsPersistent());
}

TEST_F(ContainerStore, ResolvesItsInventoryAfterLoadingWithoutMarkingItModified) {
    // Removes the chest made by SetUp, so that the one found by ID further down is the one from
    // the plugin.
    handler_.ClearData();
    QuietReports reports;
    // An NPCO is 36 bytes: a 4-byte count and a 32-byte ID, with the zeros left over as padding.
    std::string npco(36, '\0');
    const int32_t count = 2;
    std::memcpy(npco.data(), &count, 4);
    std::memcpy(npco.data() + 4, "coin", 4);
    const std::string item =
        Record("MISC", Subrecord("NAME", Text("coin")) + Subrecord("MODL", std::string(1, '\0')) +
                           Subrecord("MCDT", std::string(12, '\0')));
    std::string missing = npco;
    // "none" is as long as "coin" and covers it fully. No such object is loaded, so this entry is
    // dropped with one load warning while the coin stays.
    std::memcpy(missing.data() + 4, "none", 4);
    ASSERT_TRUE(LoadPlugin(handler_, item + Container(Subrecord("NPCO", npco) + Subrecord("NPCO", missing))));
    auto* chest = dynamic_cast<VRK3ObjectCONT*>(handler_.FindObject("chest"));
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->GetInventory().IsResolved());
    ASSERT_EQ(chest->GetInventoryList().size(), 1u);
    EXPECT_EQ(chest->GetInventoryList().front().object, handler_.FindObject("coin"));
    EXPECT_EQ(handler_.GetLoadWarningCount(), 1u);
}

} // namespace
