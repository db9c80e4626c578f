/*
 * Checks the behaviour that objects share: the scale packed into the flags, the test for instance
 * types, the default answers, and the hold on a scene node, plus the bookkeeping of CloneList.
 * TaggedObject supplies a chosen tag and actor flags, and Marker differs from it only in calling
 * itself an editor marker. Tests that touch process-wide state, such as the redraw handler or the
 * warning switch, put the earlier value back when they finish.
 */
#include "records/VRK3Object.h"

#include "records/BoundObject.h"
#include "records/CloneList.h"
#include "records/EditorHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <cmath>
#include <vector>

namespace {

class TaggedObject : public VRK3Object {
public:
    explicit TaggedObject(const char (&tag)[5], uint32_t actorFlags = 0x8) : actorFlags_(actorFlags) {
        SetTag(MakeTag(tag));
        SetFlag8(true);
    }
    uint32_t GetActorFlags() override { return actorFlags_; }

private:
    uint32_t actorFlags_;
};

class Marker : public TaggedObject {
public:
    Marker() : TaggedObject("STAT") {}
    bool IsEditorMarker() override { return true; }
};

// Silences warning boxes for a scope and counts the reports made in it. The count is a difference
// from the value at construction, so reports from earlier tests do not matter. The old switch is
// saved in the initializer list, before the body turns it on.
class QuietReports {
public:
    QuietReports() : quiet_(WarningsQuiet), start_(WarningCount) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }
    long Count() const { return static_cast<long>(WarningCount) - static_cast<long>(start_); }

private:
    bool quiet_;
    uint32_t start_;
};

} // namespace

TEST(VRK3Object, StoresTheScaleWithTwoDecimalsInTheTopBitsOfItsFlags) {
    struct Case {
        float scale;
        bool clamp;
        uint32_t stored;
        float read;
    };
    // The stored number is the scale rounded to two decimals, times 1000: 0.506 rounds to 0.51 and
    // gives 510. With clamp the result stays within 0.5 and 2, so 0.2 gives 500, while 3 without
    // clamp is kept. The float 1.005f lies slightly below 1.005 and therefore rounds down to 1000.
    const std::vector<Case> cases = {
        {1.234f, true, 1230, 1.23f}, {0.2f, true, 500, 0.5f},    {3.0f, false, 3000, 3.0f},
        {2.5f, true, 2000, 2.0f},    {1.0f, true, 1000, 1.0f},   {0.999f, true, 1000, 1.0f},
        {1.005f, false, 1000, 1.0f}, {0.506f, true, 510, 0.51f},
        // A scale that is no number (a damaged file) is taken as 1.
        {std::nanf(""), true, 1000, 1.0f}, {-std::nanf(""), false, 1000, 1.0f},
    };
    for (const Case& c : cases) {
        TaggedObject object("STAT");
        object.SetFlags(0x2422);
        object.SetScale(c.scale, c.clamp);
        EXPECT_EQ(object.GetFlags() >> 16, c.stored) << c.scale;
        // The ordinary flags share the word with the scale and must survive the change.
        EXPECT_EQ(object.GetFlags() & 0xFFFF, 0x2422u) << c.scale;
        EXPECT_FLOAT_EQ(object.GetScale(), c.read) << c.scale;
    }
    // Zero in the top bits means that no scale was set, and reads as 1.
    TaggedObject unscaled("STAT");
    EXPECT_FLOAT_EQ(unscaled.GetScale(), 1.0f);
}

TEST(VRK3Object, EditorMarkersKeepTheScaleOfOne) {
    static int redraws;
    redraws = 0;
    const RedrawHandler previous = SetRedrawHandler([] { ++redraws; });
    Marker marker;
    marker.SetScale(1.5f, true);
    EXPECT_EQ(marker.GetFlags() >> 16, 0u);
    // Puts a scale in behind the back of SetScale, to show that GetScale itself also ignores it
    // for markers.
    marker.SetFlags(1500u << 16);
    EXPECT_FLOAT_EQ(marker.GetScale(), 1.0f);
    EXPECT_EQ(redraws, 0);
    TaggedObject object("STAT");
    object.SetScale(1.5f, true);
    EXPECT_EQ(redraws, 1);
    SetRedrawHandler(previous);
}

TEST(VRK3Object, TellsInstanceTypesByTagAndActorFlag) {
    struct Case {
        char tag[5];
        uint32_t actorFlags;
        bool instance;
    };
    // CNTC, CREC and NPCC count as instances even with bit 0x8 set. CONT, CREA and NPC_ do so only
    // when it is clear: 0x208 fails, 0x200 passes. Other tags never do, whatever the bit says.
    const std::vector<Case> cases = {
        {"CNTC", 0x8, true},  {"CREC", 0x8, true},  {"NPCC", 0x8, true},    {"CONT", 0x8, false},
        {"CONT", 0x0, true},  {"CREA", 0x0, true},  {"NPC_", 0x208, false}, {"NPC_", 0x200, true},
        {"STAT", 0x0, false}, {"REFR", 0x0, false},
    };
    for (const Case& c : cases) {
        TaggedObject object(reinterpret_cast<const char(&)[5]>(c.tag), c.actorFlags);
        EXPECT_EQ(object.IsInstanceType(), c.instance) << c.tag << " " << c.actorFlags;
    }
}

TEST(VRK3Object, ReportsACopyOfAKindWithoutItsOwnCopy) {
    QuietReports reports;
    TaggedObject target("STAT");
    TaggedObject source("MISC");
    target.CopyFrom(&source, false);
    EXPECT_EQ(reports.Count(), 1);
    TaggedObject cell("CELL");
    // A null source must also end in one report.
    cell.CopyFrom(nullptr, true);
    EXPECT_EQ(reports.Count(), 2);
}

TEST(VRK3Object, SharedSlotsGiveTheirDefaults) {
    TaggedObject o("STAT");
    // The text defaults are empty strings, not null, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(o.GetID(), "");
    EXPECT_STREQ(o.GetName(), "");
    EXPECT_STREQ(o.GetModel(), "");
    EXPECT_STREQ(o.GetTypeName(), "");
    EXPECT_EQ(o.IsFemale(), -1);
    EXPECT_EQ(o.GetRank(), -1);
    EXPECT_EQ(o.GetLevel(), -1);
    EXPECT_EQ(o.ModifyDisposition(5), 0);
    EXPECT_EQ(o.IncrementUseCount(), 0);
    EXPECT_FALSE(o.IsBoundObject());
    EXPECT_FALSE(o.IsAnimatedObject());
    EXPECT_EQ(o.Build3D(nullptr, false), nullptr);
    EXPECT_EQ(o.GetScript(), nullptr);
}

TEST(VRK3Object, ShowsNoSceneNodeWhileDeletedAndLeavesItsParentWhenDestroyed) {
    RefPtr<NiNode> parent = MakeRef<NiNode>();
    RefPtr<NiNode> model = MakeRef<NiNode>();
    parent->AttachChild(model);
    {
        TaggedObject object("STAT");
        object.SetSceneNode(model);
        EXPECT_EQ(object.GetSceneNode(), model.Get());
        object.SetDeleted(true);
        EXPECT_EQ(object.GetSceneNode(), nullptr);
    }
    // The object is destroyed while marked deleted, when GetSceneNode answers null, yet the node
    // still has to leave its parent. The test's own reference keeps the model alive for this
    // check.
    EXPECT_EQ(model->GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 0u);
}

TEST(CloneList, CountsNullClonesAndForgetsThemAgain) {
    CloneList list;
    EXPECT_TRUE(list.AddClone(nullptr));
    // A null clone is remembered like an entry: the first removal succeeds, and the next finds
    // nothing left.
    EXPECT_TRUE(list.Remove(nullptr));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(list.Remove(nullptr));
    TaggedObject reference("REFR");
    list.AddClone(&reference);
    // This address was never added and is no object at all, so Remove may compare it but not read
    // through it.
    EXPECT_FALSE(list.Remove(reinterpret_cast<VRK3Object*>(&list)));
    EXPECT_TRUE(list.Remove(&reference));
    EXPECT_EQ(list.Count(), 0u);
}
