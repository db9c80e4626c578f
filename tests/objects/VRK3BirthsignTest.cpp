/*
 * Takes birthsigns through loading, resolving, saving and the text export and import. Data files
 * loaded into the fixture's store end up with resolved records, while a record read alone with
 * LoadRecord stays unresolved, and that decides whether it can be saved. Saved records are
 * compared as whole byte strings, so the order of sub-records and the header flags are checked
 * too.
 */
#include "objects/VRK3Birthsign.h"

#include "ObjectTestSupport.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/ImportTextFile.h"
#include "records/LinkList.h"

namespace {

using namespace object_test;

// Pads the ID with zeros to the fixed 32 bytes of the field, which the byte comparisons below rely
// on.
std::string NPCS(const std::string& id) {
    std::string data = id;
    data.resize(32, '\0');
    return Subrecord("NPCS", data);
}

class Birthsigns : public GameDataStore {
protected:
    VRK3Birthsign* Find(const char* id) { return static_cast<VRK3Birthsign*>(Store().FindBirthsign(id)); }
};

TEST_F(Birthsigns, KeepTheirHeaderFlagsAndADescriptionOfAnyLength) {
    const std::string description(5000, 'd');
    // The SPDT string is given its length of 12 because it contains zeros: without the length it
    // would end after the first byte. The header value 0x2400 combines 0x2000 and 0x400, the two
    // bits behind the blocked and persistent checks.
    WriteDataFile("Master.qvm",
                  Record("SPEL", Subrecord("NAME", Text("might")) +
                                     Subrecord("SPDT", std::string("\x01\0\0\0\0\0\0\0\0\0\0\0", 12))) +
                      Record("BSGN",
                             Subrecord("NAME", Text("warrior")) + Subrecord("FNAM", Text("The Warrior")) +
                                 Subrecord("TNAM", Text("signs\\warrior.dds")) +
                                 Subrecord("DESC", Text(description.c_str())) + NPCS("might") +
                                 NPCS("nothing"),
                             0x2400),
                  true);
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm"}));
    VRK3Birthsign* warrior = Find("WARRIOR");
    ASSERT_NE(warrior, nullptr);
    EXPECT_TRUE(warrior->IsBlocked());
    EXPECT_TRUE(warrior->IsPersistent());
    EXPECT_TRUE(warrior->IsResolved());
    EXPECT_EQ(std::string(warrior->GetDescription()), description);
    EXPECT_EQ(warrior->GetSpells().Count(), 1u); // a spell ID that names nothing is dropped
    // The output equals the input less the unknown spell, with both header bits kept.
    EXPECT_EQ(SaveRecord(*warrior),
              Record("BSGN",
                     Subrecord("NAME", Text("warrior")) + Subrecord("FNAM", Text("The Warrior")) +
                         Subrecord("TNAM", Text("signs\\warrior.dds")) +
                         Subrecord("DESC", Text(description.c_str())) + NPCS("might"),
                     0x2400));
}

TEST_F(Birthsigns, ADeletedOneIsWrittenWholeWithDeleFirstAndAnUnresolvedOneNotAtAll) {
    VRK3Birthsign sign;
    sign.SetID("lady");
    sign.SetDeleted(true);
    // The sign has no name, texture, description or spells, and no empty sub-records are written
    // for them. Deletion shows up twice, in the leading DELE and in the header value 0x20.
    EXPECT_EQ(
        SaveRecordThrough(sign),
        Record("BSGN", Subrecord("DELE", std::string(4, '\0')) + Subrecord("NAME", Text("lady")), 0x20));
    VRK3Birthsign unresolved;
    // LoadRecord does not resolve, so the spell is still an ID in text form. Saving in that state
    // yields no bytes at all, not a record without its spells.
    ASSERT_TRUE(LoadRecord(unresolved, Record("BSGN", Subrecord("NAME", Text("x")) + NPCS("s"))));
    EXPECT_FALSE(unresolved.IsResolved());
    EXPECT_EQ(SaveRecord(unresolved), "");
}

TEST_F(Birthsigns, ALaterFileReplacesTheWholeBirthsign) {
    WriteDataFile("Master.qvm",
                  Record("BSGN", Subrecord("NAME", Text("warrior")) + Subrecord("FNAM", Text("Old")) +
                                     Subrecord("DESC", Text("old")) + NPCS("might")),
                  true);
    // This record has no DESC, so an old description surviving the load would show that the two
    // records had been merged and not replaced.
    WriteDataFile("Plugin.qvp", Record("SPEL", Subrecord("NAME", Text("grace"))) +
                                    Record("BSGN", Subrecord("NAME", Text("Warrior")) +
                                                       Subrecord("FNAM", Text("New")) + NPCS("grace")));
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm", "Plugin.qvp"}, "Plugin.qvp"));
    VRK3Birthsign* warrior = Find("warrior");
    // The IDs differ in case alone and count as the same birthsign: the list holds one entry,
    // spelled as in the later file.
    EXPECT_EQ(Store().GetRecordList(DataHandler::Birthsigns)->Count(), 1u);
    EXPECT_STREQ(warrior->GetID(), "Warrior");
    EXPECT_STREQ(warrior->GetName(), "New");
    EXPECT_EQ(warrior->GetDescription(), nullptr);
    ASSERT_EQ(warrior->GetSpells().Count(), 1u);
    EXPECT_STREQ(warrior->GetSpells().GetItems().Head()->As<VRK3Object>()->GetID(), "grace");
    EXPECT_TRUE(warrior->IsModified());
}

TEST_F(Birthsigns, TheirNamesAndDescriptionsGoThroughTheBirthsignAndRegionText) {
    auto* sign = new VRK3Birthsign();
    sign->SetID("thief");
    sign->SetName("The Thief");
    sign->SetDescription("Quick\r\nfingers");
    Store().GetRecordList(DataHandler::Birthsigns)->Append(sign);
    ExportBirthsignRegionText("birthsign-region.txt", false);
    // The line break inside the description is written as [CRLF], which keeps the record on one
    // line. A tab follows the last field as well.
    EXPECT_EQ(ReadFileBytes("birthsign-region.txt"),
              "\"BSGN\"\t\"thief\"\t\"The Thief\"\t\"Quick[CRLF]fingers\"\t\r\n");
    // Both values are spoiled first, so finding them again proves that the import wrote them. The
    // ID stays, since the line has to be matched to this birthsign.
    sign->SetName("x");
    sign->SetDescription(nullptr);
    ImportTextFile("birthsign-region.txt");
    EXPECT_STREQ(sign->GetName(), "The Thief");
    EXPECT_STREQ(sign->GetDescription(), "Quick\r\nfingers");
}

} // namespace
