// Lights are made and loaded on the loader's threads, but whether a light
// shows its radius is the View menu's to say, asked on the store's thread
// only: a load on threads must leave every light's switch as the menu says
// and as a load on one thread leaves it.
#include "objects/ObjectKinds.h"
#include "objects/SceneLightServices.h"
#include "objects/VRK3ObjectLIGH.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/ParallelRecordReader.h"
#include "records/Warnings.h"
#include "tests/records/DataHandlerFixtures.h"
#include "tests/records/StoreDump.h"
#include "tests/support/TempDir.h"
#include "tests/tools/LoadFilesAndDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using store_test::LoadFilesAndDump;
using store_test::Rec;
using store_test::StoreDump;

const std::string z(1, '\0');

// The switch the menu shows, and whether it was asked on another thread than the store's.
bool radiusShown = false;
std::thread::id storeThread;
bool askedElsewhere = false;

class LightsReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        RegisterObjectKinds();
        SceneLightServices services = GetSceneLightServices();
        services.lightRadiusShown = [] {
            if (std::this_thread::get_id() != storeThread) askedElsewhere = true;
            return radiusShown;
        };
        previous_ = SetSceneLightServices(services);
        storeThread = std::this_thread::get_id();
        askedElsewhere = false;
    }
    void TearDown() override {
        SetSceneLightServices(previous_);
        WarningsQuiet = quiet_;
        ParallelRecordReader::SetBlockSize(0);
    }

    // Each light's ID and whether it shows its radius.
    static std::string DescribeLights(DataHandler& handler) {
        std::string lines;
        for (VRK3Object* object = handler.GetObjects()->First(); object; object = ObjectList::Next(object))
            if (auto* light = dynamic_cast<VRK3ObjectLIGH*>(object))
                lines += std::string(light->GetID()) +
                         (light->GetLightData().flags & LightFlag::RadiusShown ? " shown\n" : " hidden\n");
        return lines;
    }

    StoreDump Load(std::uint32_t threads, std::string& lights) {
        return LoadFilesAndDump({"Lights.qvm"}, threads,
                                [&](DataHandler& handler) { lights = DescribeLights(handler); });
    }

    test::TempDir folder_{test::TempDir::MakeCurrent};
    SceneLightServices previous_;
    bool quiet_ = false;
};

TEST_F(LightsReadAhead, LightsReadAheadShowTheirRadiusAsTheViewMenuSays) {
    // Enough lights for several blocks of the smallest size; a damaged data
    // block and a file's own radius switch bit among them.
    std::vector<Rec> master;
    for (int i = 0; i < 200; ++i) {
        std::string data(24, '\0');
        data[12] = static_cast<char>(i);
        if (i % 3 == 0) data[23] = '\x80';
        master.push_back({"LIGH",
                          {{"NAME", "lamp_" + std::to_string(i) + z},
                           {"MODL", "lamp.nif" + z},
                           {"LHDT", i % 50 == 7 ? std::string(9, '\x01') : data}}});
    }
    std::filesystem::create_directories("Data Files");
    store_test::WriteDataFile("Lights.qvm", true, {}, master, 100);

    for (bool shown : {true, false}) {
        radiusShown = shown;
        std::string sequentialLights;
        const StoreDump sequential = Load(1, sequentialLights);
        ASSERT_TRUE(sequential.loaded);
        const std::string wanted = shown ? " shown\n" : " hidden\n";
        EXPECT_NE(sequentialLights.find("lamp_0" + wanted), std::string::npos) << sequentialLights;
        EXPECT_NE(sequentialLights.find("lamp_199" + wanted), std::string::npos) << sequentialLights;
        EXPECT_EQ(sequentialLights.find(shown ? " hidden\n" : " shown\n"), std::string::npos)
            << sequentialLights;
        for (std::uint32_t threads : {2u, 3u}) {
            for (std::uint32_t block : {0u, 16u, 700u}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, blocks of " + std::to_string(block) +
                             (shown ? ", radii shown" : ", radii hidden"));
                ParallelRecordReader::SetBlockSize(block);
                std::string lights;
                const StoreDump parallel = Load(threads, lights);
                EXPECT_SAME_STORE(sequential, parallel);
                EXPECT_EQ(sequentialLights, lights);
            }
        }
    }
    EXPECT_FALSE(askedElsewhere);
}

} // namespace
