/*
 * Checks sound generators, records that tie a creature and a type of noise to a sound. Both are
 * stored as IDs, and the sound is looked up when the last file has been loaded, so a generator may
 * stand before its sound. When a lookup fails, the ID is kept and written back, so that saving
 * loses nothing. The other tests cover the making of unique IDs, the sort order and the rows of
 * the window, for which generators are built directly.
 */
#include "objects/VRK3SoundGen.h"

#include "ObjectTestSupport.h"
#include "objects/VRK3ObjectSTAT.h"
#include "objects/VRK3Sound.h"
#include "records/LinkList.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace object_test;

std::string U32(uint32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Also gives the expected bytes when saving, so the order of the subrecords matters here. CNAM and
// SNAM are left out for an empty ID, not written empty, and a deleted record has both DELE and the
// flag 0x20.
std::string Generator(const std::string& id, uint32_t type, const std::string& creature,
                      const std::string& sound, bool deleted = false) {
    std::string subs = Subrecord("NAME", Text(id.c_str())) + Subrecord("DATA", U32(type));
    if (!creature.empty()) subs += Subrecord("CNAM", Text(creature.c_str()));
    if (!sound.empty()) subs += Subrecord("SNAM", Text(sound.c_str()));
    if (deleted) subs += Subrecord("DELE", U32(0));
    return Record("SNDG", subs, deleted ? 0x20 : 0);
}

std::string Sound(const std::string& id) {
    return Record("SOUN", Subrecord("NAME", Text(id.c_str())) + Subrecord("FNAM", Text("x.wav")) +
                              Subrecord("DATA", std::string(3, '\x01')));
}

class SoundGens : public GameDataStore {
protected:
    VRK3SoundGen* Find(const char* id) { return static_cast<VRK3SoundGen*>(Store().GetSoundGen(id)); }
};

TEST_F(SoundGens, ASoundThatComesLaterInTheFilesIsFoundAfterTheLastFile) {
    QuietReports reports;
    // In both files the generator stands before the sound it names. Looking the sound up while
    // reading the record would find nothing and give a report.
    WriteDataFile("Master.qvm", Generator("ratRoar", 5, "rat", "ratNoise") + Sound("ratNoise"), true);
    WriteDataFile("Plugin.qvp", Generator("early", 0, "", "laterSound") + Sound("laterSound"));
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm", "Plugin.qvp"}));
    EXPECT_EQ(reports.Count(), 0);
    // The case differs from "ratRoar" on purpose: the lookup must not depend on it.
    VRK3SoundGen* roar = Find("ratroar");
    ASSERT_NE(roar, nullptr);
    ASSERT_NE(roar->GetSound(), nullptr);
    EXPECT_STREQ(roar->GetSound()->GetSoundID(), "ratNoise");
    // The creature is not loaded as a record of its own here: its ID stays.
    EXPECT_EQ(roar->GetCreature(), nullptr);
    EXPECT_STREQ(roar->GetCreatureID(), "rat");
    EXPECT_EQ(SaveRecord(*roar), Generator("ratRoar", 5, "rat", "ratNoise"));
    EXPECT_NE(Find("early")->GetSound(), nullptr);
}

TEST_F(SoundGens, AGeneratorWithAMissingSoundIsReportedAndKeepsItsID) {
    QuietReports reports;
    WriteDataFile("Plugin.qvp", Generator("lost", 1, "", "noSuchSound") + Generator("silent", 2, "", ""));
    ASSERT_TRUE(LoadDataFiles(Store(), {"Plugin.qvp"}));
    const std::string log = ReadFileBytes("Warnings.txt");
    EXPECT_NE(log.find("SoundGen 'silent' has no VRK3Sound!"), std::string::npos);
    EXPECT_NE(log.find("Unable to find sound 'noSuchSound' for SoundGen 'lost'."), std::string::npos);
    // One report for each generator, with different texts: no sound named at all, and a sound
    // named but not found.
    EXPECT_EQ(reports.Count(), 2);
    // Nothing the file held is lost: the sound's ID is written back.
    EXPECT_EQ(SaveRecord(*Find("lost")), Generator("lost", 1, "", "noSuchSound"));
    // One without any sound is not written, and says so.
    EXPECT_EQ(SaveRecord(*Find("silent")), "");
    // Refusing to save the silent one adds the third report. Once it is deleted it is written even
    // without a sound, since otherwise the deletion would not reach the file.
    EXPECT_EQ(reports.Count(), 3);
    Find("silent")->SetDeleted(true);
    EXPECT_EQ(SaveRecordThrough(*Find("silent")), Generator("silent", 2, "", "", true));
}

TEST_F(SoundGens, ACreatureNamedByAnObjectOfAnotherKindIsReported) {
    QuietReports reports;
    WriteDataFile("Plugin.qvp", Record("STAT", Subrecord("NAME", Text("rock"))) + Sound("thud") +
                                    Generator("rockLand", 7, "rock", "thud"));
    ASSERT_TRUE(LoadDataFiles(Store(), {"Plugin.qvp"}));
    // The ID does exist, but it belongs to a STAT, so it must not be linked as a creature. The
    // sound is found, which leaves this as the single report.
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(Find("rockLand")->GetCreature(), nullptr);
    EXPECT_STREQ(Find("rockLand")->GetCreatureID(), "rock");
}

TEST_F(SoundGens, NewAndRenamedGeneratorsGetIDsNoOtherGeneratorHas) {
    LinkList* list = Store().GetRecordList(DataHandler::SoundGens);
    std::vector<VRK3SoundGen*> made;
    for (int i = 0; i < 3; ++i) {
        auto* generator = new VRK3SoundGen();
        generator->SetCreatureID("rat");
        generator->SetType(5);
        // The ID is the creature followed by the type in four digits, "rat" and "0005", with _2,
        // _3 and so on when it is taken. Creature and type must be set before, and each generator
        // must be in the list before the next ID is made, or the clash goes unseen.
        generator->SetSoundGenID(MakeSoundGenID(generator, list).c_str());
        list->Append(generator);
        made.push_back(generator);
    }
    EXPECT_STREQ(made[0]->GetSoundGenID(), "rat0005");
    EXPECT_STREQ(made[1]->GetSoundGenID(), "rat0005_2");
    EXPECT_STREQ(made[2]->GetSoundGenID(), "rat0005_3");
    VRK3SoundGen loose;
    loose.SetType(5);
    EXPECT_EQ(MakeSoundGenID(&loose, list), "DEFAULT0005");
    // A generator keeps its own ID when it is the one that has it.
    EXPECT_EQ(MakeSoundGenID(made[0], list), "rat0005");
    VRK3SoundGen longName;
    // The creature's 31 characters fill the whole ID, so the type digits find no room and the
    // result is the creature alone.
    longName.SetCreatureID(std::string(31, 'c').c_str());
    EXPECT_EQ(MakeSoundGenID(&longName, list), std::string(31, 'c'));
}

TEST_F(SoundGens, TheSortOrderIsConsistentAndByTypeFromTheHighest) {
    std::vector<VRK3SoundGen> generators(5);
    const char* creatures[] = {"", "rat", "rat", "bat", ""};
    // Here 7 is Land and 0 is Left. Generators 1 and 2 share a creature, and 0 and 4 have none, so
    // the comparison must go on to the type to tell them apart.
    const uint32_t types[] = {0, 7, 0, 3, 7};
    for (size_t i = 0; i < generators.size(); ++i) {
        generators[i].SetCreatureID(creatures[i]);
        generators[i].SetType(types[i]);
        generators[i].SetSoundGenID(("g" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(CompareSoundGens(&generators[4], &generators[0], 3), -1); // Land before Left
    EXPECT_EQ(CompareSoundGens(&generators[0], &generators[1], 2), -1); // no creature first
    EXPECT_EQ(CompareSoundGens(&generators[1], &generators[2], 2), -1); // rat: Land before Left
    for (int key : {1, -1, 2, -2, 3, -3, 4, -4}) {
        for (VRK3SoundGen& a : generators) {
            for (VRK3SoundGen& b : generators) {
                // Swapping the two must turn the sign for every pair and key; a sort given an
                // order that contradicts itself may misplace rows or fail. For a generator and
                // itself this means 0.
                EXPECT_EQ(CompareSoundGens(&a, &b, key), -CompareSoundGens(&b, &a, key)) << key;
                if (&a == &b) {
                    EXPECT_EQ(CompareSoundGens(&a, &b, key), 0);
                }
            }
        }
    }
    // Differs from generator 4 in its ID alone, so the 0 shows that sorting by key 3 does not fall
    // back on the ID to break a tie.
    VRK3SoundGen twin;
    twin.SetType(7);
    EXPECT_EQ(CompareSoundGens(&generators[4], &twin, 3), 0); // equal from the type on
}

TEST_F(SoundGens, TheWindowRowsShowTheStateOfAGenerator) {
    VRK3SoundGen generator;
    generator.SetSoundGenID("g");
    generator.SetCreatureID("rat");
    generator.SetType(4);
    EXPECT_EQ(GetSoundGenColumnText(&generator, 1), "rat");
    generator.SetModified(true);
    EXPECT_EQ(GetSoundGenColumnText(&generator, 1), "rat *");
    // The modified mark is still set, but DELETED takes the place of the star and is not added to
    // it.
    generator.SetDeleted(true);
    EXPECT_EQ(GetSoundGenColumnText(&generator, 1), "rat DELETED");
    EXPECT_EQ(GetSoundGenColumnText(&generator, 2), "Moan");
}

} // namespace
