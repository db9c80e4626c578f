/*
 * Checks that a global variable is read from and written to a GLOB record, which values it
 * accepts, and how a later file redefines it. The first tests work on a single object and compare
 * bytes or fields. The last loads two files into a store, where the second meets the entry made by
 * the first.
 */
#include "objects/VRK3Global.h"

#include "ObjectTestSupport.h"
#include "records/LinkList.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace object_test;

std::string Float(float value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Puts NAME, FNAM and FLTV in the order in which saving writes them, so the result can be compared
// directly with a saved record. FNAM is a single type letter without a closing zero.
std::string Global(const std::string& id, char type, const std::string& value, uint32_t flags = 0) {
    return Record("GLOB",
                  Subrecord("NAME", Text(id.c_str())) + Subrecord("FNAM", std::string(1, type)) +
                      Subrecord("FLTV", value),
                  flags);
}

TEST(VRK3Global, ReadsAndWritesItsThreeSubrecords) {
    GameFolder game;
    // The flag 0x400 is what makes the global persistent. It must also come back in the saved
    // header, as the last comparison covers the whole record.
    const std::string record = Global("gameHour", 'f', Float(13.5f), 0x400);
    VRK3Global global;
    ASSERT_TRUE(LoadRecord(global, record));
    EXPECT_STREQ(global.GetID(), "gameHour");
    EXPECT_EQ(global.GetType(), 'f');
    EXPECT_FLOAT_EQ(global.GetValue(), 13.5f);
    EXPECT_TRUE(global.IsPersistent());
    EXPECT_EQ(SaveRecord(global), record);
}

// Not-a-number and both infinities become 0 and the load still succeeds. The -4 afterwards shows
// that an ordinary negative number is left alone; it is stored as a float even for type 'l'.
TEST(VRK3Global, AValueThatIsNoNumberLoadsAsZero) {
    GameFolder game;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        VRK3Global global;
        ASSERT_TRUE(LoadRecord(global, Global("broken", 's', Float(bad))));
        EXPECT_EQ(global.GetValue(), 0.0f);
    }
    VRK3Global fine;
    ASSERT_TRUE(LoadRecord(fine, Global("fine", 'l', Float(-4.0f))));
    EXPECT_FLOAT_EQ(fine.GetValue(), -4.0f);
}

TEST(VRK3Global, ANewGlobalIsAShortOfZero) {
    VRK3Global global;
    EXPECT_STREQ(global.GetID(), "");
    EXPECT_EQ(global.GetType(), 's');
    EXPECT_EQ(global.GetValue(), 0.0f);
    global.SetID(std::string(40, 'g').c_str());
    EXPECT_EQ(std::string(global.GetID()), std::string(31, 'g'));
}

class GlobalsInStore : public GameDataStore {};

// "COUNTER" meets "counter" without regard to case and takes over the same entry, with its new
// spelling, type and value. The entry still counts as coming from the master, although its source
// file is now the plug-in. With "gone", which is listed despite its flag 0x20, that makes two
// globals.
TEST_F(GlobalsInStore, ALaterFileRedefinesAGlobalAndTakesItsFlags) {
    WriteDataFile("Master.qvm", Global("counter", 's', Float(1.0f)), true);
    WriteDataFile("Plugin.qvp", Global("COUNTER", 'l', Float(2.0f)) + Global("gone", 's', Float(0), 0x20));
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm", "Plugin.qvp"}));
    auto* counter = static_cast<VRK3Global*>(Store().FindGlobal("counter"));
    ASSERT_NE(counter, nullptr);
    EXPECT_STREQ(counter->GetID(), "COUNTER");
    EXPECT_EQ(counter->GetType(), 'l');
    EXPECT_FLOAT_EQ(counter->GetValue(), 2.0f);
    EXPECT_TRUE(counter->IsFromMaster());
    EXPECT_STREQ(counter->GetSourceFile()->GetName(), "Plugin.qvp");
    EXPECT_EQ(Store().GetRecordList(DataHandler::Globals)->Count(), 2u);
    EXPECT_EQ(Store().GetTypeOfID("Counter"), MakeTag("GLOB"));
}

} // namespace
