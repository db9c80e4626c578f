/*
 * Checks how a STAT record is written, read, copied and shown in its dialog. The tests build the
 * expected bytes with Record, Subrecord and Text and compare them with what SaveRecord gives, or
 * feed such bytes to LoadRecord. The dialog test swaps the real window for a FakeDialog, so
 * FillDialog and ReadDialog get a null window and work on its maps of texts and checks.
 */
#include "objects/VRK3ObjectSTAT.h"

#include "ObjectTestSupport.h"

namespace {

using namespace object_test;

TEST(VRK3ObjectSTAT, SavesExactlyNameAndModel) {
    GameFolder game;
    VRK3ObjectSTAT wall;
    wall.SetID("wall");
    wall.SetPersistent(true);
    EXPECT_TRUE(wall.IsResolved()); // a new record holds no IDs to resolve
    // A record without a model still writes MODL, holding just the terminating zero. The
    // persistent mark set above comes out as 0x400 in the record's flags.
    EXPECT_EQ(
        SaveRecord(wall),
        Record("STAT", Subrecord("NAME", Text("wall")) + Subrecord("MODL", std::string(1, '\0')), 0x400));
    wall.SetModel("x\\wall.nif");
    EXPECT_EQ(
        SaveRecord(wall),
        Record("STAT", Subrecord("NAME", Text("wall")) + Subrecord("MODL", Text("x\\wall.nif")), 0x400));
}

TEST(VRK3ObjectSTAT, LoadsItsRecordAndIgnoresOtherSubrecords) {
    GameFolder game;
    VRK3ObjectSTAT wall;
    // NAME comes after MODL and an unknown XXXX stands first, so loading may not depend on the
    // order. An empty DELE is enough to mark the record deleted, and 0x2000 in the flags becomes
    // the blocked mark.
    ASSERT_TRUE(LoadRecord(wall, Record("STAT",
                                        Subrecord("XXXX", "junk") + Subrecord("MODL", Text("w.nif")) +
                                            Subrecord("NAME", Text("wall")) + Subrecord("DELE", ""),
                                        0x2000)));
    EXPECT_STREQ(wall.GetID(), "wall");
    EXPECT_STREQ(wall.GetModel(), "w.nif");
    EXPECT_TRUE(wall.IsDeleted());
    EXPECT_TRUE(wall.IsBlocked());
    VRK3ObjectSTAT other;
    EXPECT_FALSE(LoadRecord(other, Record("ACTI", Subrecord("NAME", Text("a")))));
}

TEST(VRK3ObjectSTAT, CopiesIDModelAndBlockedOnly) {
    VRK3ObjectSTAT from;
    from.SetID("rock");
    from.SetModel("rock.nif");
    from.SetBlocked(true);
    from.SetPersistent(true);
    VRK3ObjectSTAT to;
    to.CopyFrom(&from, false);
    EXPECT_STREQ(to.GetID(), "rock");
    EXPECT_STREQ(to.GetModel(), "rock.nif");
    EXPECT_TRUE(to.IsBlocked());
    EXPECT_FALSE(to.IsPersistent());
}

TEST(VRK3ObjectSTAT, FillsAndReadsItsDialog) {
    FakeDialog dialog;
    VRK3ObjectSTAT wall;
    wall.SetID("wall");
    wall.SetModel("w.nif");
    wall.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[DialogControl::ID], "wall");
    EXPECT_EQ(dialog.texts[DialogControl::ArtFile], "w.nif");
    EXPECT_FALSE(dialog.checks[DialogControl::Persistent]);
    dialog.texts[DialogControl::ArtFile] = "v.nif";
    dialog.checks[DialogControl::Persistent] = true;
    wall.ReadDialog(nullptr);
    EXPECT_STREQ(wall.GetModel(), "v.nif");
    EXPECT_TRUE(wall.IsPersistent());
    EXPECT_TRUE(wall.IsModified());
    EXPECT_EQ(dialog.persistentWarnings, 1);
    wall.ReadDialog(nullptr); // already persistent: no second question
    EXPECT_EQ(dialog.persistentWarnings, 1);
}

} // namespace
