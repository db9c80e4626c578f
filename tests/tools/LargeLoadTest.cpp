// The generated large data files through the store: loading them on several
// threads gives the store of a load on one thread, and saving what was loaded
// gives the same bytes back.
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/ParallelRecordReader.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "tests/records/StoreDump.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TempDir.h"
#include "world/WorldKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using store_test::LoadAndDump;
using store_test::StoreDump;

class LargeLoad : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        RegisterObjectKinds();
    }
    void TearDown() override {
        WarningsQuiet = quiet_;
        ParallelRecordReader::SetBlockSize(0);
    }

    // The large plug-in (active) and the sample plug-in on the large master.
    // The sample plug-in's moved reference is not in the large master: the
    // question whether to make a new one is answered No.
    StoreDump Load(std::uint32_t threads) {
        test::ModalAnswers answers;
        answers.AnswerWith([](const platform::ModalRequest&) {
            return platform::ModalAnswer{win::IDNO, {}, 0};
        });
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        handler.FindFile("Large.qvp")->SetSelected(true);
        handler.FindFile("Large.qvp")->SetActive(true);
        handler.FindFile("Sample.qvp")->SetSelected(true);
        StoreDump dump = LoadAndDump(handler, threads);
        handler.ClearData();
        return dump;
    }

    test::TempDir folder_{test::TempDir::MakeCurrent};
    bool quiet_ = false;
};

TEST_F(LargeLoad, ReadingAheadOnThreadsGivesTheStoreOfASequentialLoad) {
    // The plug-in first: it writes the sample master, which the large master then replaces.
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 20000, true));
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 60000, false));
    const StoreDump sequential = Load(1);
    ASSERT_TRUE(sequential.loaded);
    // Classes, redefinitions and warnings are all there (every kind of the
    // large data has its class).
    EXPECT_NE(sequential.records.find(" Large.qvp large_activator_0000003\n"), std::string::npos);
    EXPECT_NE(sequential.records.find("DIAL "), std::string::npos);
    EXPECT_NE(sequential.warnings.find("Missing object \"sample_crate\" for reference"), std::string::npos);
    EXPECT_GT(sequential.bytes.size(), 10u << 20);

    const StoreDump parallel = Load(0);
    EXPECT_SAME_STORE(sequential, parallel);
    ParallelRecordReader::SetBlockSize(100000);
    const StoreDump smallBlocks = Load(3);
    EXPECT_SAME_STORE(sequential, smallBlocks);
}

TEST_F(LargeLoad, SavingTheLoadedPluginGivesItsBytesBack) {
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 30000, true));
    const std::string before = folder_.Read("Data Files/Large.qvp");
    ASSERT_GT(before.size(), 4u << 20);
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    handler.FindFile("Large.qvp")->SetSelected(true);
    handler.FindFile("Large.qvp")->SetActive(true);
    ASSERT_TRUE(handler.LoadSelectedFiles());
    ASSERT_TRUE(handler.saveActiveData("Large.qvp", false));
    const std::string after = folder_.Read("Data Files/Large.qvp");
    EXPECT_EQ(after.size(), before.size());
    std::size_t first = 0;
    while (first < std::min(after.size(), before.size()) && after[first] == before[first])
        ++first;
    EXPECT_EQ(first, std::min(after.size(), before.size())) << "the first differing byte";
    handler.ClearData();
}

// As the editor saves it: every kind read into its class (cells with their
// references, lands encoded again from their vertices, path grids, scripts,
// dialogue, actors), the saved file is the generated one, byte for byte.
TEST_F(LargeLoad, SavingThePluginReadIntoEveryClassGivesItsBytesBack) {
    RegisterActorKinds();
    RegisterWorldKinds();
    RegisterScriptKinds();
    ASSERT_TRUE(WriteLargeRecords(folder_.path(), 30000, true));
    const std::string before = folder_.Read("Data Files/Large.qvp");
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    handler.FindFile("Large.qvp")->SetSelected(true);
    handler.FindFile("Large.qvp")->SetActive(true);
    ASSERT_TRUE(handler.LoadSelectedFiles());
    EXPECT_GT(handler.GetRecordList(DataHandler::Dialogues)->Count(), 0u);
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(handler.saveActiveData("Large.qvp", false)) << save;
        const std::string after = folder_.Read("Data Files/Large.qvp");
        EXPECT_EQ(after.size(), before.size()) << save;
        std::size_t first = 0;
        while (first < std::min(after.size(), before.size()) && after[first] == before[first])
            ++first;
        EXPECT_EQ(first, std::min(after.size(), before.size())) << "the first differing byte, save " << save;
        // The backup is the file as it was before this save.
        EXPECT_EQ(folder_.Read("Data Files/pukcab.bak"), before) << save;
    }
    handler.ClearData();
}

} // namespace
