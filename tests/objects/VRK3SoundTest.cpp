/*
 * Checks how a sound record is read, saved and found by its ID. The two helpers build the raw
 * record text that tests feed to LoadRecord, and the same text serves as the expected result of
 * SaveRecord, so the order of the subrecords is checked too. The last test goes through data files
 * and the store instead of a single object.
 */
#include "objects/VRK3Sound.h"

#include "ObjectTestSupport.h"
#include "records/LinkList.h"

#include <cstring>

namespace {

using namespace object_test;

// The file path is fixed, so a case varies just the ID, the DATA bytes and the record flags.
std::string Sound(const std::string& id, const std::string& data, uint32_t flags = 0) {
    return Record("SOUN",
                  Subrecord("NAME", Text(id.c_str())) + Subrecord("FNAM", Text("fx\\bell.wav")) +
                      Subrecord("DATA", data),
                  flags);
}

// The size picks the form: 4 is the float alone, 8 adds the two ranges at offsets 4 and 5. It must
// be at least 4, since the volume is copied in unconditionally.
std::string Bytes(float volume, uint8_t minimum, uint8_t maximum, int size) {
    std::string data(static_cast<size_t>(size), '\0');
    std::memcpy(data.data(), &volume, 4);
    if (size == 8) {
        data[4] = static_cast<char>(minimum);
        data[5] = static_cast<char>(maximum);
        data[6] = data[7] = 'x'; // ignored
    }
    return data;
}

TEST(VRK3Sound, ReadsEachDataFormAndSavesThreeBytes) {
    GameFolder game;
    struct Case {
        std::string data;
        uint8_t volume, minimum, maximum;
    };
    // A float volume is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. Values
    // outside 0 to 1 are clamped, 2.0 to 255 and -1.0 to 0. The three-byte form is taken as it
    // stands, and it is the form that saving writes whatever was read.
    for (const Case& c : {Case{Bytes(0.5f, 10, 200, 8), 127, 10, 200}, Case{Bytes(1.0f, 0, 0, 4), 255, 0, 0},
                          Case{Bytes(2.0f, 0, 0, 4), 255, 0, 0}, Case{Bytes(-1.0f, 0, 0, 4), 0, 0, 0},
                          Case{std::string("\x40\x05\xF0", 3), 0x40, 5, 0xF0}}) {
        VRK3Sound sound;
        ASSERT_TRUE(LoadRecord(sound, Sound("bell", c.data)));
        EXPECT_EQ(sound.GetVolume(), c.volume);
        EXPECT_EQ(sound.GetMinRange(), c.minimum);
        EXPECT_EQ(sound.GetMaxRange(), c.maximum);
        EXPECT_EQ(SaveRecord(sound),
                  Sound("bell", std::string{char(c.volume), char(c.minimum), char(c.maximum)}));
    }
}

TEST(VRK3Sound, ADataFormOfAnotherSizeIsReportedAndLeavesNothing) {
    GameFolder game;
    QuietReports reports;
    VRK3Sound sound;
    // Five bytes match none of the forms of 8, 4 or 3. The load still succeeds with one warning,
    // and the volume ends at 0 rather than at the 255 of a new object.
    ASSERT_TRUE(LoadRecord(sound, Sound("odd", std::string(5, '\x7F'))));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Unrecognized VRK3Sound data format in sound 'odd'!"),
              std::string::npos);
    EXPECT_EQ(sound.GetVolume(), 0);
    VRK3Sound fresh;
    EXPECT_EQ(fresh.GetVolume(), 255);
    EXPECT_EQ(fresh.GetMinRange(), 0);
    EXPECT_STREQ(fresh.GetID(), ""); // the ID is read from its field
}

TEST(VRK3Sound, ADeletedSoundOfAMasterKeepsItsID) {
    GameFolder game;
    VRK3Sound sound;
    sound.SetSoundID("gone");
    sound.SetDeleted(true);
    // A deleted sound is written with its ID and a DELE mark alone, without FNAM or DATA, and 0x20
    // in the record flags.
    EXPECT_EQ(
        SaveRecordThrough(sound),
        Record("SOUN", Subrecord("NAME", Text("gone")) + Subrecord("DELE", std::string(4, '\0')), 0x20));
}

class SoundsInStore : public GameDataStore {};

TEST_F(SoundsInStore, AreFoundByTheirIDAndRedefinedByALaterFile) {
    WriteDataFile("Master.qvm", Sound("Bell", std::string("\x10\x01\x02", 3)), true);
    WriteDataFile("Plugin.qvp", Sound("BELL", std::string("\x20\x03\x04", 3)));
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm", "Plugin.qvp"}));
    // "Bell" and "BELL" are one ID, so the second file changes the existing entry instead of
    // adding another, and its volume 0x20 replaces 0x10.
    EXPECT_EQ(Store().GetRecordList(DataHandler::Sounds)->Count(), 1u);
    auto* bell = static_cast<VRK3Sound*>(Store().GetSound("bell"));
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->GetVolume(), 0x20);
    EXPECT_EQ(bell->GetFilePath(), "Data Files\\Sound\\fx\\bell.wav");
    EXPECT_EQ(Store().GetTypeOfID("bell"), MakeTag("SOUN"));
}

} // namespace
