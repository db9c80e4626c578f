/*
 * Checks that the names and descriptions of races, classes, birthsigns and regions can be exported
 * to a tab-separated text file and read back. The fixture registers each kind twice, once for
 * finding a record's ID and once for reading and writing its texts, and puts one record of each
 * into the handler's lists. The tests then compare the file's bytes, or import a file and look at
 * the records, their modified flags and the warnings.
 */
#include "records/ImportTextFile.h"

#include "DataHandlerFixtures.h"
#include "records/LinkList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace store_test;
using datafile_test::GameFolder;
using datafile_test::ReadFileBytes;
using datafile_test::WriteFileBytes;

// A definition record with an ID apart from its display name and a description.
class TextRecord : public VRK3Form {
public:
    TextRecord(const char* tag, const char* id, const char* name, const char* description)
        : id_(id), name_(name), description_(description) {
        SetTag(Tag4(tag));
    }
    // Returns the display name on purpose: an export or import that used GetID instead of the
    // registered lookup would write or search for "Heskari" where "heskari" is expected.
    const char* GetID() override { return name_.c_str(); }
    std::string id_, name_, description_;
};

const char* LookupID(VRK3Form* record) {
    return static_cast<TextRecord*>(record)->id_.c_str();
}
// A record kind is registered with a function that makes records; these tests create their own, so
// it returns null.
VRK3Form* MakeNothing() {
    return nullptr;
}

class DefinitionText : public ::testing::Test {
protected:
    // Both registrations cast the record to TextRecord, so no other class may be put into these
    // lists while the kinds are registered.
    void SetUp() override {
        for (const char* tag : {"RACE", "CLAS", "BSGN", "REGN"}) {
            RegisterRecordKind({Tag4(tag), &MakeNothing, &LookupID});
            DefinitionTextKind kind;
            kind.tag = Tag4(tag);
            kind.getName = [](VRK3Form* r) { return static_cast<TextRecord*>(r)->name_.c_str(); };
            kind.setName = [](VRK3Form* r, const char* t) { static_cast<TextRecord*>(r)->name_ = t; };
            kind.getDescription = [](VRK3Form* r) { return static_cast<TextRecord*>(r)->description_.c_str(); };
            kind.setDescription = [](VRK3Form* r, const char* t) { static_cast<TextRecord*>(r)->description_ = t; };
            RegisterDefinitionTextKind(kind);
        }
        race_ = Add(DataHandler::Races, "RACE", "heskari", "Heskari", "Tall\r\nand \"proud\"");
        class_ = Add(DataHandler::Classes, "CLAS", "smith", "Smith", "");
        sign_ = Add(DataHandler::Birthsigns, "BSGN", "owl", "The Owl", "Wise");
        region_ = Add(DataHandler::Regions, "REGN", "moor", "The Moor", "unused");
    }
    void TearDown() override {
        // The records go first, while their kinds are still registered.
        handler_.ClearData();
        for (const char* tag : {"RACE", "CLAS", "BSGN", "REGN"}) {
            UnregisterRecordKind(Tag4(tag));
            UnregisterDefinitionTextKind(Tag4(tag));
        }
    }
    TextRecord* Add(DataHandler::RecordListKind list, const char* tag, const char* id, const char* name,
                    const char* description) {
        auto* record = new TextRecord(tag, id, name, description);
        handler_.GetRecordList(list)->Append(record);
        return record;
    }

    GameFolder game_;
    QuietReports reports_;
    DataHandler handler_;
    TextRecord* race_ = nullptr;
    TextRecord* class_ = nullptr;
    TextRecord* sign_ = nullptr;
    TextRecord* region_ = nullptr;
};

// A line break inside a text is written as [CRLF] and a quote is doubled, so each record stays on
// one line. The smith's empty description becomes an empty column without quotes. With true only
// modified records are written, and the second export replaces the file instead of adding to it.
TEST_F(DefinitionText, ExportsRacesThenClassesWithEscapedTexts) {
    ExportRaceClassText("race-class.txt", false);
    EXPECT_EQ(ReadFileBytes("race-class.txt"),
              "\"RACE\"\t\"heskari\"\t\"Heskari\"\t\"Tall[CRLF]and \"\"proud\"\"\"\t\r\n"
              "\"CLAS\"\t\"smith\"\t\"Smith\"\t\t\r\n");
    class_->SetModified(true);
    ExportRaceClassText("race-class.txt", true);
    EXPECT_EQ(ReadFileBytes("race-class.txt"), "\"CLAS\"\t\"smith\"\t\"Smith\"\t\t\r\n");
}

// The moor has the description "unused", yet its line ends after the name.
TEST_F(DefinitionText, RegionLinesHaveNoDescription) {
    ExportBirthsignRegionText("bsgn.txt", false);
    EXPECT_EQ(ReadFileBytes("bsgn.txt"),
              "\"BSGN\"\t\"owl\"\t\"The Owl\"\t\"Wise\"\t\r\n\"REGN\"\t\"moor\"\t\"The Moor\"\t\r\n");
}

// Both texts are overwritten first, so the old values can only come back from the file, with
// [CRLF] and the doubled quotes turned back.
TEST_F(DefinitionText, AnExportReimportsToTheSameTexts) {
    ExportRaceClassText("race-class.txt", false);
    race_->name_ = "x";
    race_->description_ = "y";
    ImportTextFile("race-class.txt");
    EXPECT_EQ(race_->name_, "Heskari");
    EXPECT_EQ(race_->description_, "Tall\r\nand \"proud\"");
    EXPECT_TRUE(race_->IsModified());
    EXPECT_EQ(reports_.Count(), 0);
}

// The first three lines give one report each: ACTI is not a registered kind, "nobody" does not
// exist, and "owl" is a birthsign and not a race. The fourth is accepted with a tag without quotes
// and an ID in capitals. An empty column differs from an absent one: the last line clears the
// owl's name but leaves its description.
TEST_F(DefinitionText, ImportReportsUnknownKindsAndRecordsAndLeavesAbsentColumns) {
    WriteFileBytes("in.txt", "\"ACTI\"\t\"heskari\"\t\"x\"\t\r\n"
                             "\"RACE\"\t\"nobody\"\t\"x\"\t\r\n"
                             "\"RACE\"\t\"owl\"\t\"x\"\t\r\n"
                             "RACE\t\"HESKARI\"\t\r\n"
                             "\"BSGN\"\t\"owl\"\t\t\r\n");
    ImportTextFile("in.txt");
    EXPECT_EQ(reports_.Count(), 3);
    EXPECT_EQ(race_->name_, "Heskari"); // the line ended before column 3
    // A record that is found is marked as modified even when its line changes no text.
    EXPECT_TRUE(race_->IsModified());
    EXPECT_EQ(sign_->name_, "");
    EXPECT_EQ(sign_->description_, "Wise");
    EXPECT_NE(ReadWarnings().find("Unable to find Object 'heskari' on line 1. Skipping object."), std::string::npos);
}

} // namespace
