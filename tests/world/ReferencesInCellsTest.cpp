// References as cells read and write them: the FRMR numbers of masters'
// references, moved references, deletions, the changed-only form, duplicates
// and the data a reference group carries.
#include "WorldTestSupport.h"
#include "platform/MessageBox.h"
#include "tests/support/ModalAnswers.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace world_test;

class ReferencesTest : public WorldTest {
protected:
    // A master with an exterior cell (0, 0) holding "a1".."a3" and a
    // neighbouring cell (1, 0) holding "a4", and a plug-in on it.
    void WriteMaster(const std::string& pluginCells = "") {
        Write("M.qvm",
              Header(true) + Static("a1") + Static("a2") + Static("a3") + Static("a4") + Static("crate") +
                  ExteriorCell(0, 0,
                               Group(1, "a1", "", {10, 10, 0, 0, 0, 0}) +
                                   Group(2, "a2", "", {20, 20, 0, 0, 0, 0}) +
                                   Group(3, "a3", "", {30, 30, 0, 0, 0, 0})) +
                  ExteriorCell(1, 0, Group(4, "a4", "", {8200, 10, 0, 0, 0, 0})) + ExteriorCell(5, 5, ""),
              20);
        Write("P.qvp", Header(false, {{"M.qvm", SizeOf("M.qvm")}}) + pluginCells, 10);
    }
    bool LoadPlugin() { return Load({"M.qvm"}, "P.qvp"); }
};

// A plug-in names a master's reference by the master's place in its own
// master list, which need not be the load order.
TEST_F(ReferencesTest, AMastersReferenceIsFoundByItsMastersPlaceInThePluginsList) {
    Write("M1.qvm",
          Header(true) + Static("a1") + Static("a2") + Static("a4") +
              ExteriorCell(0, 0, Group(1, "a1") + Group(2, "a2")) + ExteriorCell(1, 0, Group(4, "a4")),
          30);
    Write("M2.qvm", Header(true) + Static("b1") + ExteriorCell(0, 0, Group(1, "b1")), 20);
    struct Case {
        uint32_t frmr;  // as the plug-in writes it, its masters listed M2 then M1
        const char* id; // the reference read again
        int cellX;      // where it stays
        uint32_t saved; // as a save writes it, its masters listed in load order M1, M2
    };
    const Case cases[] = {
        {0x01000001, "b1", 0, 0x02000001},
        {0x02000001, "a1", 0, 0x01000001},
        {0x02000002, "a2", 0, 0x01000002},
        {0x02000004, "a4", 1, 0x01000004}, // found in a neighbouring cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Write("P.qvp",
              Header(false, {{"M2.qvm", SizeOf("M2.qvm")}, {"M1.qvm", SizeOf("M1.qvm")}}) +
                  Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("NAM0", U32(1)) +
                                     Group(c.frmr, c.id, "", {77, 88, 99, 0, 0, 0})),
              10);
        ASSERT_TRUE(Load({"M1.qvm", "M2.qvm"}, "P.qvp"));
        VRK3Reference* reference = FindByID(Exterior(c.cellX, 0), c.id);
        ASSERT_NE(reference, nullptr);
        EXPECT_FLOAT_EQ(reference->GetStoredPosition().x, 77.0f);
        EXPECT_TRUE(reference->IsFromMaster());
        EXPECT_EQ(References(Exterior(0, 0)).size(), 3u) << "nothing new is made";
        const std::string bytes = Save("P.qvp");
        const std::string frmr = Subrecord("FRMR", U32(c.saved)) + Subrecord("NAME", Z(c.id));
        EXPECT_NE(AfterHeader(bytes).find(frmr), std::string::npos);
    }
}

// A plug-in's group for a master's reference, for a moved one in particular,
// whose master reference is gone.
TEST_F(ReferencesTest, AMissingMovedReferenceAsksWhetherToMakeANewOne) {
    const std::string moved = Subrecord("MVRF", U32(0x01000009)) + Subrecord("CNDT", U32(5) + U32(5)) +
                              Group(0x01000009, "crate", "", {41000, 41000, 0, 0, 0, 0});
    WriteMaster(Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + moved +
                                   Subrecord("NAM0", U32(1)) +
                                   Group(0x01000002, "a2", "", {21, 21, 0, 0, 0, 0})));
    {
        test::ModalAnswers answers;
        answers.Answer(win::IDNO);
        ASSERT_TRUE(LoadPlugin());
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "Create New Reference?");
        EXPECT_EQ(answers.asked()[0].text,
                  "Moved reference not found in master file.\n\nCreate New Reference?");
        EXPECT_EQ(FindByID(Exterior(5, 5), "crate"), nullptr);
        EXPECT_EQ(FindByID(Exterior(0, 0), "crate"), nullptr);
        EXPECT_EQ(Exterior(0, 0)->GetMovedRefCount(), 0u);
        // The group after the refused one is read as usual.
        EXPECT_FLOAT_EQ(FindByID(Exterior(0, 0), "a2")->GetStoredPosition().x, 21.0f);
    }
    {
        test::ModalAnswers answers;
        answers.Answer(win::IDYES);
        ASSERT_TRUE(LoadPlugin());
        // The new reference is the plug-in's own, in the cell it moved to.
        VRK3Reference* made = FindByID(Exterior(5, 5), "crate");
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->IsFromMaster());
        EXPECT_FALSE(made->HasFlag(VRK3Form::Flag40));
        EXPECT_EQ(made->GetSourceFile(), nullptr);
        EXPECT_EQ(Exterior(0, 0)->GetMovedRefCount(), 0u);
        // Saved, it is a reference of the cell it is in.
        const std::string bytes = Save("P.qvp");
        EXPECT_EQ(AfterHeader(bytes).find("MVRF"), std::string::npos);
        EXPECT_EQ(SubrecordsOf(bytes, "CELL", 1),
                  (std::vector<std::string>{"NAME", "DATA", "NAM0", "FRMR", "NAME", "DATA"}));
    }
}

TEST_F(ReferencesTest, ADeletedMasterReferenceIsWrittenAsItsDeletionAndAPluginsOwnNotAtAll) {
    WriteMaster(Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("NAM0", U32(1)) +
                                   Group(1, "crate", "", {1, 1, 1, 0, 0, 0})));
    ASSERT_TRUE(LoadPlugin());
    VRK3Cell* cell = Exterior(0, 0);
    VRK3Reference* master = FindByID(cell, "a3");
    VRK3Reference* own = FindByID(cell, "crate");
    ASSERT_TRUE(master && own);
    master->SetDeleted(true);
    master->MarkModified();
    own->SetDeleted(true);
    own->MarkModified();
    const std::string bytes = Save("P.qvp");
    EXPECT_EQ(RecordsOf(bytes), (std::vector<std::string>{"CELL:"}));
    EXPECT_EQ(SubrecordsOf(bytes, "CELL"),
              (std::vector<std::string>{"NAME", "DATA", "NAM0", "FRMR", "NAME", "DELE"}));
    EXPECT_NE(AfterHeader(bytes).find(Subrecord("FRMR", U32(0x01000003)) + Subrecord("NAME", Z("a3")) +
                                      Subrecord("DELE", U32(0))),
              std::string::npos);
    // Read again, the master's reference is deleted and the plug-in's is gone.
    ASSERT_TRUE(LoadPlugin());
    EXPECT_TRUE(FindByID(Exterior(0, 0), "a3")->IsDeleted());
    EXPECT_EQ(FindByID(Exterior(0, 0), "crate"), nullptr);
}

// The changed-only form of a master's cell carries the plug-in's changes and
// comes back byte for byte.
TEST_F(ReferencesTest, TheChangedOnlyFormOfAMastersCellRoundTrips) {
    const std::string cell =
        Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("NAM0", U32(3)) +
                           Group(0x01000002, "a2", "", {25, 25, 5, 0, 0, 1}) +
                           Group(0x01000003, "a3", "", {}, true) + Group(1, "crate", "", {1, 2, 3, 0, 0, 0}));
    WriteMaster(cell);
    ASSERT_TRUE(LoadPlugin());
    EXPECT_EQ(References(Exterior(0, 0)).size(), 4u);
    EXPECT_TRUE(FindByID(Exterior(0, 0), "a3")->IsDeleted());
    EXPECT_FALSE(FindByID(Exterior(0, 0), "a1")->IsModified());
    EXPECT_EQ(AfterHeader(Save("P.qvp")), cell);
}

TEST_F(ReferencesTest, AMovedReferenceKeepsItsRecordInItsHomeCell) {
    WriteMaster();
    ASSERT_TRUE(LoadPlugin());
    VRK3Cell* home = Exterior(0, 0);
    VRK3Cell* away = Exterior(5, 5);
    VRK3Reference* reference = FindByID(home, "a1");
    ASSERT_TRUE(MoveReferenceToCell(away, reference));
    reference->MarkModified();
    EXPECT_EQ(reference->GetCell(), away);
    EXPECT_TRUE(reference->HasFlag(VRK3Form::Flag40));
    ASSERT_EQ(home->GetMovedRefCount(), 1u);
    EXPECT_EQ(home->GetMovedRefs().front()->reference, reference);
    EXPECT_TRUE(home->IsModified());

    // The cell it is in is written too (it holds a changed reference), but
    // without the reference: its home writes it.
    const std::string expected =
        Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("MVRF", U32(0x01000001)) +
                           Subrecord("CNDT", U32(5) + U32(5)) +
                           Group(0x01000001, "a1", "", {10, 10, 0, 0, 0, 0})) +
        Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 5, 5));
    const std::string bytes = Save("P.qvp");
    EXPECT_EQ(AfterHeader(bytes), expected);

    // Read again: in the cell it moved to, recorded in its home.
    ASSERT_TRUE(LoadPlugin());
    reference = FindByID(Exterior(5, 5), "a1");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(FindByID(Exterior(0, 0), "a1"), nullptr);
    EXPECT_TRUE(reference->HasFlag(VRK3Form::Flag40));
    EXPECT_EQ(Exterior(0, 0)->GetMovedRefCount(), 1u);
    EXPECT_EQ(AfterHeader(Save("P.qvp")), expected);

    // On to a third cell: still one record, at home.
    ASSERT_TRUE(MoveReferenceToCell(Exterior(1, 0), reference));
    EXPECT_EQ(Exterior(0, 0)->GetMovedRefCount(), 1u);
    EXPECT_EQ(Exterior(5, 5)->GetMovedRefCount(), 0u);
    EXPECT_NE(AfterHeader(Save("P.qvp")).find(Subrecord("CNDT", U32(1) + U32(0))), std::string::npos);

    // Home again: the record goes and so does the flag.
    ASSERT_TRUE(MoveReferenceToCell(Exterior(0, 0), reference));
    EXPECT_EQ(Exterior(0, 0)->GetMovedRefCount(), 0u);
    EXPECT_FALSE(reference->HasFlag(VRK3Form::Flag40));
    const std::string back = Save("P.qvp");
    EXPECT_EQ(AfterHeader(back).find("MVRF"), std::string::npos);
    EXPECT_NE(AfterHeader(back).find(Subrecord("FRMR", U32(0x01000001))), std::string::npos);
}

TEST_F(ReferencesTest, DestroyingAMovedReferenceTakesItsRecordOutOfItsHomeCell) {
    WriteMaster();
    ASSERT_TRUE(LoadPlugin());
    VRK3Reference* reference = FindByID(Exterior(0, 0), "a2");
    MoveReferenceToCell(Exterior(5, 5), reference);
    ASSERT_EQ(Exterior(0, 0)->GetMovedRefCount(), 1u);
    delete reference;
    EXPECT_EQ(Exterior(0, 0)->GetMovedRefCount(), 0u);
    EXPECT_EQ(References(Exterior(5, 5)).size(), 0u);
}

TEST_F(ReferencesTest, DuplicatesWithinOneUnitAndOneDegreeAreRemoved) {
    const float degree = 0.017453292f;
    WriteMaster(Record(
        "CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("NAM0", U32(5)) +
                    Group(1, "crate", "", {100, 100, 100, 0, 0, 0}) +
                    Group(2, "crate", "", {100.5f, 99.5f, 100.5f, 0.5f * degree, 0, 0}) + // a duplicate
                    Group(3, "crate", "", {101.5f, 100, 100, 0, 0, 0}) +                  // 1.5 units away
                    Group(4, "crate", "", {100, 100, 100, 0, 0, 1.5f * degree}) + // 1.5 degrees turned
                    Group(5, "a1", "", {100, 100, 100, 0, 0, 0})));               // another object
    ASSERT_TRUE(LoadPlugin());
    EXPECT_EQ(handler_.RemoveDuplicateReferences(), 1u);
    std::vector<bool> deleted;
    for (VRK3Reference* reference : References(Exterior(0, 0)))
        if (platform::EqualsNoCase(reference->GetID(), "crate")) deleted.push_back(reference->IsDeleted());
    EXPECT_EQ(deleted, (std::vector<bool>{false, true, false, false}));
    EXPECT_NE(
        Warnings().find("Duplicate \"crate\" (100,100,100) in cell Wilderness from file P.qvp removed."),
        std::string::npos);
    EXPECT_NE(Warnings().find("1 duplicate references were removed."), std::string::npos);
}

// The reference sub-records that carry numbers beyond their ranges.
TEST_F(ReferencesTest, LockLevelsAndOldPlacementsAreReadSafely) {
    struct Case {
        int32_t level;
        int32_t expected;
        bool locked;
    };
    const Case cases[] = {
        {50, 50, true}, {-50, 50, false}, {0, 0, false}, {INT_MIN, 0, false}, {INT_MAX, 0, true}};
    std::string groups;
    uint32_t number = 1;
    for (const Case& c : cases)
        groups += Group(number++, "crate", Subrecord("FLTV", Bytes(c.level)));
    // The older 28-byte DATA: a word, the rotation, then the position.
    groups += Subrecord("FRMR", U32(number++)) + Subrecord("NAME", Z("a1")) +
              Subrecord("DATA", U32(0) + Floats({0.1f, 0.2f, 0.3f, 1, 2, 3}));
    // A DATA cut short: what is missing reads as 0, and is reported.
    groups +=
        Subrecord("FRMR", U32(number++)) + Subrecord("NAME", Z("a2")) + Subrecord("DATA", Floats({7, 8}));
    WriteMaster(InteriorCell("Vault", groups));
    ASSERT_TRUE(LoadPlugin());
    std::vector<VRK3Reference*> references = References(Cell("Vault"));
    ASSERT_EQ(references.size(), 7u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].level);
        ASSERT_NE(references[i]->GetLockData(), nullptr);
        EXPECT_EQ(references[i]->GetLockData()->level, cases[i].expected);
        EXPECT_EQ(references[i]->GetLockData()->IsLocked(), cases[i].locked);
    }
    EXPECT_EQ(references[5]->GetStoredPosition(), Point3(1, 2, 3));
    EXPECT_FLOAT_EQ(references[5]->GetRotation().z, 0.3f);
    EXPECT_EQ(references[6]->GetStoredPosition(), Point3(0, 0, 0));
    EXPECT_NE(Warnings().find(
                  "Chunk DATA_ID of 8 bytes in form CELL_ID in file 'P.qvp' is shorter than its 28 bytes."),
              std::string::npos);
    // A level is written as held: -50 comes back as 50.
    const std::string records = AfterHeader(Save("P.qvp"));
    const std::string fifty = Subrecord("FLTV", Bytes(int32_t(50)));
    const size_t first = records.find(fifty);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(records.find(fifty, first + 1), std::string::npos);
    EXPECT_EQ(records.find(Subrecord("FLTV", Bytes(int32_t(-50)))), std::string::npos);
}

// A group that names no usable object is dropped, but a master's reference
// that a plug-in's broken group names stays as the master made it.
TEST_F(ReferencesTest, AGroupNamingAMissingObjectNeverCostsAMastersReference) {
    WriteMaster(Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("NAM0", U32(2)) +
                                   Group(0x01000001, "nothing", "", {5, 5, 5, 0, 0, 0}) +
                                   Group(7, "nothing")));
    ASSERT_TRUE(LoadPlugin());
    VRK3Reference* kept = FindByID(Exterior(0, 0), "a1");
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->IsDeleted());
    EXPECT_FLOAT_EQ(kept->GetStoredPosition().x, 10.0f);
    EXPECT_EQ(References(Exterior(0, 0)).size(), 3u);
    EXPECT_EQ(handler_.FindObject("a1")->GetUseCount(), 1);
    EXPECT_NE(Warnings().find("Missing object \"nothing\" for reference during cell \"Wilderness\" load."),
              std::string::npos);
}

// New references are numbered above every number the file's references
// already carry, also on the second save of one run.
TEST_F(ReferencesTest, NewReferencesNeverRepeatANumberAcrossSaves) {
    WriteMaster(Record("CELL", Subrecord("NAME", Z("Yard")) + CellData(1, 0, 0) +
                                   Subrecord("WHGT", Floats({0})) +
                                   Subrecord("AMBI", U32(0) + U32(0) + U32(0) + Floats({0})) +
                                   Subrecord("NAM0", U32(2)) + Group(40, "crate") + Group(41, "crate")));
    ASSERT_TRUE(LoadPlugin());
    VRK3Cell* yard = Cell("Yard");
    std::string bytes = Save("P.qvp");
    EXPECT_NE(AfterHeader(bytes).find(Subrecord("FRMR", U32(1))), std::string::npos);
    EXPECT_NE(AfterHeader(bytes).find(Subrecord("FRMR", U32(2))), std::string::npos);
    // A reference made now is numbered after the two.
    auto* added = new VRK3Reference();
    VRK3Reference::Placement placement;
    placement.baseObject = static_cast<BoundObject*>(handler_.FindObject("crate"));
    added->SetBaseObject(&placement);
    yard->AddReference(added);
    added->MarkModified();
    bytes = Save("P.qvp");
    EXPECT_NE(AfterHeader(bytes).find(Subrecord("FRMR", U32(3))), std::string::npos);
    EXPECT_EQ(added->GetLocalNumber(), 3u);
    std::vector<uint32_t> numbers;
    for (VRK3Reference* reference : References(yard))
        numbers.push_back(reference->GetLocalNumber());
    EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(ReferencesTest, ItemDataEqualToItsObjectsDefaultsIsNotWritten) {
    WriteMaster(
        InteriorCell("Store", Group(1, "crate", Subrecord("NAM9", U32(1))) +
                                  Group(2, "crate", Subrecord("INTV", U32(0)) + Subrecord("NAM9", U32(4)))));
    ASSERT_TRUE(LoadPlugin());
    std::vector<VRK3Reference*> references = References(Cell("Store"));
    ASSERT_EQ(references.size(), 2u);
    ASSERT_NE(references[0]->GetItemData(), nullptr);
    EXPECT_TRUE(VRK3ItemData::IsDefault(references[0]->GetItemData(), references[0]->GetBase(), false));
    EXPECT_EQ(references[1]->GetItemData()->count, 4);
    const std::string bytes = Save("P.qvp");
    EXPECT_EQ(SubrecordsOf(bytes, "CELL"),
              (std::vector<std::string>{"NAME", "DATA", "WHGT", "AMBI", "NAM0", "FRMR", "NAME", "DATA",
                                        "FRMR", "NAME", "INTV", "NAM9", "DATA"}));
}

// A spell with one effect of the range (0 Self, 1 Touch).
std::string Spell(const std::string& id, int8_t range) {
    std::string entry = Bytes(int16_t(14)) + std::string(1, char(-1)) + std::string(1, char(-1)) +
                        std::string(1, char(range)) + std::string(3, '\0') + U32(0) + U32(0) + U32(5) +
                        U32(5);
    return Record("SPEL", Subrecord("NAME", Z(id)) + Subrecord("SPDT", U32(0) + U32(5) + U32(0)) +
                              Subrecord("ENAM", entry));
}

// A spell cannot be placed: its reference goes, and is reported once.
TEST_F(ReferencesTest, AReferenceToAnObjectThatCannotBePlacedIsDropped) {
    WriteMaster(Spell("spark", 1) + InteriorCell("Lab", Group(1, "spark") + Group(2, "crate")));
    ASSERT_TRUE(LoadPlugin());
    EXPECT_EQ(References(Cell("Lab")).size(), 1u);
    EXPECT_EQ(References(Cell("Lab"))[0]->GetID(), std::string("crate"));
    EXPECT_NE(Warnings().find("Trying to load in reference for non-BoundObject 'spark'."), std::string::npos);
    EXPECT_EQ(Warnings().find("Missing object \"spark\""), std::string::npos);
}

TEST_F(ReferencesTest, ALockKeepsOnlyASpellThatCanBeATrap) {
    WriteMaster(
        Spell("touch_trap", 1) + Spell("self_spell", 0) +
        InteriorCell("Vault",
                     Group(1, "crate", Subrecord("FLTV", U32(10)) + Subrecord("TNAM", Z("touch_trap"))) +
                         Group(2, "crate", Subrecord("FLTV", U32(10)) + Subrecord("TNAM", Z("self_spell")))));
    ASSERT_TRUE(LoadPlugin());
    std::vector<VRK3Reference*> references = References(Cell("Vault"));
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0]->GetLockData()->trap, handler_.FindObject("touch_trap"));
    EXPECT_EQ(references[1]->GetLockData()->trap, nullptr);
    EXPECT_NE(Warnings().find("Trap spell 'self_spell' is invalid trap.\nObject 'crate' in cell 'Vault'."),
              std::string::npos);
}

} // namespace

namespace {

// The "PlayerSaveGame" group of a cell is the store's player reference: not
// one of the cell's references, and written by the store after every cell as
// a record of its own.
TEST_F(ReferencesTest, ThePlayersSaveGameReferenceIsWrittenAfterTheCells) {
    WriteMaster(Record("CELL", Subrecord("NAME", Z("")) + CellData(2, 0, 0) + Subrecord("NAM0", U32(2)) +
                                   Group(7, "PlayerSaveGame", "", {1, 2, 3, 0, 0, 0.5f}) +
                                   Group(8, "crate")));
    ASSERT_TRUE(LoadPlugin());
    auto* player = static_cast<VRK3Reference*>(handler_.GetPlayerReference());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(FindByID(Exterior(0, 0), "PlayerSaveGame"), nullptr);
    EXPECT_NE(FindByID(Exterior(0, 0), "crate"), nullptr);
    EXPECT_EQ(player->GetStoredPosition(), Point3(1, 2, 3));
    Exterior(0, 0)->SetModified(true);
    const std::vector<std::string> records = RecordsOf(Save("P.qvp"));
    ASSERT_FALSE(records.empty());
    const std::string last = records.back();
    EXPECT_EQ(last.substr(0, 4), "REFR") << last;
    const std::string saved = AfterHeader(ReadFileBytes(game_.Data("P.qvp")));
    const size_t at = saved.rfind(Subrecord("NAME", Z("PlayerSaveGame")));
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, saved.rfind("CELL")) << "after every cell";
    EXPECT_NE(saved.find(Floats({1, 2, 3, 0, 0, 0.5f}), at), std::string::npos);
    EXPECT_EQ(player->GetSourceFile(), nullptr);
    // A record of its own outside a cell is no cell's reference when read
    // again: it is kept as read and written back as it was.
    const std::string first = ReadFileBytes(game_.Data("P.qvp"));
    ASSERT_TRUE(LoadPlugin());
    EXPECT_EQ(handler_.GetPlayerReference(), nullptr);
    EXPECT_EQ(FindByID(Exterior(0, 0), "PlayerSaveGame"), nullptr);
    EXPECT_EQ(AfterHeader(Save("P.qvp")), AfterHeader(first));
}

} // namespace
