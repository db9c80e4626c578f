/*
 * Checks the lookups from a four-character record tag to an index and a display name, then the
 * shared scratch buffers. A tag in the fixed table has both, some others have a name only, and an
 * unknown one gets -1 and a null name. The last lookup also writes a warning file and leaves the
 * tag's text in the first scratch buffer, which ties the two groups of tests together.
 */
#include "records/ObjectTypes.h"

#include "records/ScratchBuffers.h"
#include "records/Warnings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies the four characters as they lie in memory, so the number follows the machine's byte
// order; the text must have at least four.
std::uint32_t T(const char* text) {
    std::uint32_t tag;
    std::memcpy(&tag, text, 4);
    return tag;
}

TEST(ObjectTypes, TwentyThreeKindsInTheirFixedOrder) {
    const char* tags[] = {"ACTI", "APPA", "ARMO", "BODY", "BOOK", "CLOT", "CONT", "DOOR",
                          "INGR", "LIGH", "LOCK", "MISC", "PROB", "REPA", "STAT", "WEAP",
                          "NPC_", "CREA", "LEVC", "SPEL", "ENCH", "ALCH", "LEVI"};
    const char* names[] = {"Activator", "Apparatus",  "Armor",        "Body Part",  "Book",   "Clothing",
                           "Container", "Door",       "Ingredient",   "Light",      "Lockpick", "Misc Item",
                           "Probe",     "Repair Item", "Static",      "Weapon",     "NPC",    "Creature",
                           "Leveled Creature", "Spellmaking", "Enchanting", "Alchemy", "Leveled Item"};
    // Both arrays need an entry for every index below ObjectTypeCount, in table order.
    for (int i = 0; i < ObjectTypeCount; ++i) {
        EXPECT_EQ(ObjectTypeTags[i], T(tags[i])) << i;
        EXPECT_STREQ(ObjectTypeNames[i], names[i]);
        EXPECT_EQ(GetObjectTypeIndex(T(tags[i])), i);
        EXPECT_STREQ(GetObjectTypeName(T(tags[i])), names[i]);
    }
}

TEST(ObjectTypes, OtherKindsHaveNamesButNoIndex) {
    struct Case {
        const char* tag;
        const char* name;
    } cases[] = {{"BSGN", "Birthsign"}, {"CELL", "Cell"},          {"CLAS", "Class"},  {"DIAL", "Dialogue Topic"},
                 {"FACT", "Faction"},   {"GLOB", "Global"},        {"GMST", "Game Setting"}, {"RACE", "Race"},
                 {"REGN", "Region"},    {"SCPT", "Script"},        {"SOUN", "Sound"}};
    for (const Case& c : cases) {
        // An index of -1 therefore doesn't mean the tag is unknown: "CELL" gives -1 yet has a
        // name.
        EXPECT_EQ(GetObjectTypeIndex(T(c.tag)), -1) << c.tag;
        EXPECT_STREQ(GetObjectTypeName(T(c.tag)), c.name);
    }
}

TEST(ObjectTypes, AnUnknownTagIsReportedAndHasNoName) {
    test::TempDir dir(test::TempDir::MakeCurrent);
    // The flag outlives this test, so its former value is put back after the lookups.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    EXPECT_EQ(GetObjectTypeIndex(T("LTEX")), -1);
    EXPECT_EQ(GetObjectTypeName(T("LTEX")), nullptr);
    WarningsQuiet = quiet;
    // Two lookups ran but the file holds one line, so they don't both report.
    EXPECT_EQ(dir.Read("Warnings.txt"), "Need to add string for FORM_ID 'LTEX'.\r\n");
    EXPECT_STREQ(ScratchBuffers::Buffer1(), "LTEX");
}

TEST(ScratchBuffers, ThreeSeparateBuffersOf512Bytes) {
    char* a = ScratchBuffers::Buffer1();
    char* b = ScratchBuffers::Buffer2();
    char* c = ScratchBuffers::Buffer3();
    EXPECT_EQ(ScratchBuffers::kSize, 512u);
    EXPECT_EQ(a, ScratchBuffers::Buffer1());
    // No two overlap: each lies 512 bytes or more from the others.
    for (auto [x, y] : {std::pair{a, b}, std::pair{a, c}, std::pair{b, c}})
        EXPECT_TRUE(x + 512 <= y || y + 512 <= x);
    // 511 characters and the terminator fill the buffer exactly; filling the third afterwards must
    // leave this length unchanged.
    std::memset(a, 'a', 511);
    a[511] = 0;
    std::memset(c, 'c', 511);
    c[511] = 0;
    EXPECT_EQ(std::strlen(a), 511u);
    EXPECT_EQ(a[0], 'a');
}

} // namespace
