// Regions: the REGN record as the store reads, merges and writes it, its
// chances and sounds, and the cells that write its ID.
#include "world/VRK3Region.h"

#include "WorldTestSupport.h"
#include "records/LinkList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace world_test;

// The least a SOUN record needs here. The length 3 goes with the DATA bytes because they contain
// zeros, at which a plain C string would end.
std::string Sound(const std::string& id) {
    return Record("SOUN", Subrecord("NAME", Z(id)) + Subrecord("FNAM", Z("wind.wav")) +
                              Subrecord("DATA", std::string("\xFF\0\0", 3)));
}

// An entry is always 33 bytes: the ID in bytes 0 to 31, padded with zeros, and the chance in byte
// 32. Replacing as many bytes as the ID has keeps that length. An ID may have at most 31
// characters if a zero is to remain before the chance.
std::string SoundEntry(const std::string& id, uint8_t chance) {
    std::string entry(33, '\0');
    entry.replace(0, id.size(), id);
    entry[32] = static_cast<char>(chance);
    return Subrecord("SNAM", entry);
}

// One byte per chance, in the order given and without checks, so that tests can also write totals
// that are wrong.
std::string Weather(std::initializer_list<uint8_t> chances) {
    std::string out;
    for (uint8_t chance : chances)
        out += static_cast<char>(chance);
    return Subrecord("WEAT", out);
}

// Ten chances of 10 make exactly 100, so a region using this gives no warning about its weather.
const std::string Balanced = Weather({10, 10, 10, 10, 10, 10, 10, 10, 10, 10});

// DELE comes first and only with flag 0x20. The rest is appended as given, so callers must pass
// BNAM, CNAM and SNAM in the order in which Save writes them if the bytes are to match.
std::string Region(const std::string& id, const std::string& name, const std::string& weather,
                   const std::string& rest, uint32_t flags = 0) {
    return Record("REGN",
                  (flags & 0x20 ? Subrecord("DELE", U32(0)) : "") + Subrecord("NAME", Z(id)) +
                      Subrecord("FNAM", Z(name)) + weather + rest,
                  flags);
}

class RegionTest : public WorldTest {
protected:
    VRK3Region* Find(const char* id) { return static_cast<VRK3Region*>(handler_.FindRegion(id)); }
};

TEST_F(RegionTest, ARegionRoundTripsWithItsSleepCreatureSoundsAndColour) {
    const std::string sound31(31, 'w');
    const std::string region =
        Region("Moors", "The Moors", Balanced,
               Subrecord("BNAM", Z("moorBeasts")) + Subrecord("CNAM", std::string("\x10\x20\x30\0", 4)) +
                   SoundEntry(sound31, 30) + SoundEntry("crows", 70));
    // The sounds and the sleep creature are in the same file, since a region drops names that it
    // cannot find among the loaded records.
    Write("P.qvp", Header(false) + Sound(sound31) + Sound("crows") +
                       Record("LEVC", Subrecord("NAME", Z("moorBeasts"))) + region);
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3Region* moors = Find("Moors");
    ASSERT_NE(moors, nullptr);
    EXPECT_STREQ(moors->GetName(), "The Moors");
    // The bytes 10 20 30 00 are read as a little-endian number, so the first one ends up lowest:
    // 0x00302010.
    EXPECT_EQ(moors->GetMapColor(), 0x302010u);
    EXPECT_EQ(moors->GetChanceShortfall(), 0);
    ASSERT_NE(moors->GetSleepCreature(), nullptr);
    EXPECT_STREQ(moors->GetSleepCreatureID(), "moorBeasts");
    ASSERT_EQ(moors->GetSounds().Count(), 2u);
    // The sound written first, with chance 30, is also first in the list, so file order is kept.
    EXPECT_EQ(moors->GetSounds().Head()->As<VRK3RegionSound>()->chance, 30);
    const std::vector<std::string> saved = SubrecordsOf(Save("P.qvp"), "REGN");
    EXPECT_EQ(saved, (std::vector<std::string>{"NAME", "FNAM", "WEAT", "BNAM", "CNAM", "SNAM", "SNAM"}));
    // Byte for byte: the 31-character sound ID ends in its zero before the chance.
    const std::string bytes = AfterHeader(Save("P.qvp"));
    EXPECT_NE(bytes.find(region), std::string::npos);
}

TEST_F(RegionTest, LoadingFillsGapsAndWarnsOfWhatDoesNotAddUp) {
    // The shortfall is 100 less the sum: 99 gives 1, and 255 + 101 = 356 gives -256. The second
    // case is chosen because 356 cut to a byte is 100, so a sum kept in a byte would look right.
    // It also shows that loading does not hold a chance to 100.
    struct Case {
        const char* what;
        std::string region;
        const char* name;
        int32_t shortfall;
        const char* warning;
    } cases[] = {
        {"no FNAM", Record("REGN", Subrecord("NAME", Z("Bare")) + Balanced), "Bare", 0, nullptr},
        {"an empty FNAM", Region("Bare", "", Balanced, ""), "Bare", 0, nullptr},
        {"chances of 99", Region("Bare", "B", Weather({9, 10, 10, 10, 10, 10, 10, 10, 10, 10}), ""), "B", 1,
         "Region 'Bare' Weather Chances do not total 100 percent."},
        {"chances of 356", Region("Bare", "B", Weather({255, 101, 0, 0, 0, 0, 0, 0, 0, 0}), ""), "B", -256,
         "Region 'Bare' Weather Chances do not total 100 percent."},
        {"a sound not loaded", Region("Bare", "B", Balanced, SoundEntry("ghost", 5)), "B", 0,
         "Could not find sound 'ghost' in load for region 'Bare'."},
        {"a sleep creature not loaded", Region("Bare", "B", Balanced, Subrecord("BNAM", Z("nobody"))), "B", 0,
         "Unable to find sleep creature 'nobody' on object 'Bare'."},
    };
    for (const Case& c : cases) {
        Write("P.qvp", Header(false) + c.region);
        ASSERT_TRUE(Load({}, "P.qvp")) << c.what;
        VRK3Region* region = Find("Bare");
        ASSERT_NE(region, nullptr) << c.what;
        // The ID stands in for the name when FNAM is absent and also when it is empty.
        EXPECT_STREQ(region->GetName(), c.name) << c.what;
        EXPECT_EQ(region->GetChanceShortfall(), c.shortfall) << c.what;
        EXPECT_EQ(region->GetSounds().Count(), 0u) << c.what;
        // A name that is not found costs the region only that link: it still loads, counts as
        // resolved and stays in the store.
        EXPECT_TRUE(region->IsResolved()) << c.what;
        EXPECT_EQ(region->GetSleepCreature(), nullptr) << c.what;
        // A null warning means that the case makes no claim about warnings, not that none may
        // appear.
        if (c.warning) {
            EXPECT_NE(Warnings().find(c.warning), std::string::npos) << c.what;
        }
    }
}

// A chance is a percentage: typed beyond 100 it is held there, never cut to
// its low byte.
TEST_F(RegionTest, ChancesAreHeldToAPercentage) {
    VRK3Region region;
    EXPECT_EQ(region.GetChanceShortfall(), 0);
    EXPECT_EQ(region.GetWeatherChance(2), 35);
    // 300 is held to 100, where its low byte would have been 44. The result tells whether the
    // stored value changed.
    EXPECT_TRUE(region.SetWeatherChance(0, 300));
    EXPECT_EQ(region.GetWeatherChance(0), 100);
    // 150 is also held to 100, which is already stored, so nothing changes and the answer is
    // false.
    EXPECT_FALSE(region.SetWeatherChance(0, 150));
    EXPECT_TRUE(region.SetWeatherChance(1, -4));
    EXPECT_EQ(region.GetWeatherChance(1), 0);
    // Chances are numbered 0 to 9, so 10 is refused.
    EXPECT_FALSE(region.SetWeatherChance(10, 5));
    // Stands in for a sound, as only its address matters here. It is declared before the region
    // that lists it and is therefore destroyed after it.
    VRK3Region other;
    VRK3Region sounds;
    sounds.AddSound(&other, 300);
    EXPECT_EQ(sounds.GetSounds().Head()->As<VRK3RegionSound>()->chance, 100);
    // The same sound again keeps its place and takes the new chance.
    sounds.AddSound(&other, 20);
    ASSERT_EQ(sounds.GetSounds().Count(), 1u);
    EXPECT_EQ(sounds.FindSound(&other)->chance, 20);
}

TEST_F(RegionTest, ALaterFileRedefinesARegionAndADeletedOneIsWrittenWhole) {
    Write("M.qvm",
          Header(true) + Sound("crows") + Region("Moors", "Moors", Balanced, SoundEntry("crows", 40)));
    // Has no SNAM, so the sound from the master would show if the two definitions were merged
    // instead of the later one replacing the earlier.
    const std::string deleted = Region("Moors", "Moorland", Balanced, "", 0x20);
    Write("P.qvp", Header(false, {{"M.qvm", SizeOf("M.qvm")}}) + deleted);
    ASSERT_TRUE(Load({"M.qvm"}, "P.qvp"));
    VRK3Region* moors = Find("Moors");
    ASSERT_NE(moors, nullptr);
    EXPECT_STREQ(moors->GetName(), "Moorland");
    EXPECT_TRUE(moors->IsDeleted());
    EXPECT_EQ(moors->GetSounds().Count(), 0u);
    // CNAM is written although the plug-in had none, and the fields follow DELE instead of being
    // left out for a deleted region.
    EXPECT_EQ(SubrecordsOf(Save("P.qvp"), "REGN"),
              (std::vector<std::string>{"DELE", "NAME", "FNAM", "WEAT", "CNAM"}));
}

TEST_F(RegionTest, TheCellsOfARegionCanBeMarkedToWriteItAgain) {
    Write("M.qvm", Header(true) + Region("Moors", "Moors", Balanced, "") + ExteriorCell(0, 0, "", "", 2) +
                       ExteriorCell(1, 0, "", "", 2));
    ASSERT_TRUE(Load({"M.qvm"}));
    VRK3Region* moors = Find("Moors");
    ASSERT_NE(moors, nullptr);
    // Only this cell joins the region. Its neighbour at (1, 0) is the control that must stay
    // unmodified.
    Exterior(0, 0)->SetRegion(moors);
    moors->MarkCellsModified(&handler_);
    EXPECT_TRUE(Exterior(0, 0)->IsModified());
    EXPECT_FALSE(Exterior(1, 0)->IsModified());
}

} // namespace
