// The hashed list lookup answers what the walk of the list answers: the first
// record in list order whose lookup ID equals the probe without regard to
// case, as the list changes.
#include "records/ListLookupIndex.h"

#include "DataHandlerFixtures.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace store_test;

class ListLookup : public ::testing::Test {
protected:
    // A race (looked up by its record ID) or a record of an unregistered
    // kind (by GetID); both spellings are set apart so the wrong one shows.
    TestRace* Add(const char* lookupID, const char* tag = "RACE") {
        auto race = std::make_unique<TestRace>();
        std::uint32_t code = 0;
        std::memcpy(&code, tag, 4);
        race->SetTag(code);
        const bool isRace = std::string(tag) == "RACE";
        race->raceID = isRace ? lookupID : "other";
        race->name = isRace ? "other" : lookupID;
        list_.Append(race.get());
        records_.push_back(std::move(race));
        return records_.back().get();
    }
    // Every probe gives the walk's answer.
    void ExpectAgreement(const std::vector<std::string>& probes) {
        for (const std::string& probe : probes)
            EXPECT_EQ(index_.Find(&list_, probe.c_str()), DataHandler::FindInList(&list_, probe.c_str()))
                << '"' << probe << '"';
    }

    TestKinds kinds_;
    LinkList list_;
    std::vector<std::unique_ptr<TestRace>> records_;
    ListLookupIndex index_;
};

TEST_F(ListLookup, FindsTheFirstEqualIDAsTheWalkDoes) {
    const std::string longID(80, 'q');
    TestRace* first = Add("large_def_0001");
    Add("LARGE_DEF_0001"); // the same ID again: the first stays the answer
    list_.Append(nullptr); // an empty node is passed over
    TestRace* empty = Add("");
    TestRace* script = Add("Script_A", "SCPT");
    TestRace* longRecord = Add(longID.c_str());
    Add("large_def_00010");
    const std::vector<std::string> probes = {"large_def_0001",
                                             "Large_Def_0001",
                                             "large_def_000",
                                             "large_def_00010",
                                             "large_def_0001x",
                                             "",
                                             "script_a",
                                             "other",
                                             "OTHER",
                                             longID,
                                             std::string(80, 'Q'),
                                             std::string(79, 'q'),
                                             "x"};
    ExpectAgreement(probes);
    // And the answers are the right records, not merely the same ones.
    EXPECT_EQ(index_.Find(&list_, "LARGE_def_0001"), first);
    EXPECT_EQ(index_.Find(&list_, ""), empty);
    EXPECT_EQ(index_.Find(&list_, "SCRIPT_a"), script);
    EXPECT_EQ(index_.Find(&list_, std::string(80, 'Q').c_str()), longRecord);
    EXPECT_EQ(index_.Find(&list_, nullptr), nullptr);
    EXPECT_EQ(index_.Find(nullptr, "x"), nullptr);
}

TEST_F(ListLookup, FollowsTheListAsItsNodesChange) {
    TestRace* first = Add("alpha");
    TestRace* second = Add("ALPHA");
    EXPECT_EQ(index_.Find(&list_, "alpha"), first);
    list_.Remove(first);
    EXPECT_EQ(index_.Find(&list_, "alpha"), second);
    EXPECT_EQ(index_.Find(&list_, "beta"), nullptr);
    TestRace* beta = Add("beta");
    EXPECT_EQ(index_.Find(&list_, "Beta"), beta);
    // Moved to the front, the earlier record of an ID wins again.
    list_.Append(first);
    list_.MoveNode(list_.Tail(), 0);
    EXPECT_EQ(index_.Find(&list_, "alpha"), first);
    ExpectAgreement({"alpha", "beta", "gamma"});
    // Another list is indexed afresh.
    LinkList other;
    other.Append(beta);
    EXPECT_EQ(index_.Find(&other, "alpha"), nullptr);
    EXPECT_EQ(index_.Find(&other, "beta"), beta);
    index_.Clear();
    EXPECT_EQ(index_.Find(&list_, "alpha"), first);
}

TEST_F(ListLookup, FollowsTheChangesItIsToldOfAsTheWalkDoes) {
    // Each step changes the list as the loader does and tells the index (but
    // for AppendUntold): every answer stays the walk's.
    enum class Change { Append, Replace, AppendUntold };
    struct Step {
        Change change;
        const char* id;
        const char* tag;
    };
    const std::vector<Step> steps = {
        {Change::Append, "gamma", "RACE"},
        {Change::Append, "Sc_Door", "SCPT"},  // looked up by its ID, not a race's record ID
        {Change::Replace, "SC_DOOR", "SCPT"}, // replaced under another case
        {Change::Replace, "sc_door", "SCPT"}, // and again
        {Change::Append, "delta", "RACE"},
        {Change::Replace, "GAMMA", "RACE"}, // the first record of the list replaced
        {Change::AppendUntold, "epsilon", "RACE"},
        {Change::Append, "zeta", "RACE"},  // told after an untold change: rebuilt
        {Change::Append, "ZETA", "RACE"},  // a second record of an ID: the first stays
        {Change::Replace, "zeta", "RACE"}, // its later twin becomes the first
        {Change::Replace, "Zeta", "RACE"},
    };
    const std::vector<std::string> probes = {"gamma", "sc_door", "delta", "epsilon", "zeta", "other", "x"};
    index_.Find(&list_, "x"); // built over the empty list
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        const std::uint64_t before = list_.Changes();
        if (step.change == Change::Replace) {
            VRK3Form* existing = index_.Find(&list_, step.id);
            ASSERT_EQ(existing, DataHandler::FindInList(&list_, step.id));
            ASSERT_NE(existing, nullptr);
            list_.Remove(existing);
            TestRace* record = Add(step.id, step.tag);
            index_.Replaced(&list_, before, existing, record);
        } else {
            TestRace* record = Add(step.id, step.tag);
            if (step.change == Change::Append) index_.Appended(&list_, before, record);
        }
        ExpectAgreement(probes);
    }
    // Two appends told as one are not taken in as though the one were all.
    const std::uint64_t stale = list_.Changes();
    Add("eta");
    TestRace* theta = Add("theta");
    index_.Appended(&list_, stale, theta);
    ExpectAgreement({"eta", "theta"});
}

} // namespace
