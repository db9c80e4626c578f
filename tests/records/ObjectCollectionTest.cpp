#include "records/ObjectCollection.h"

#include "ArchiveTestFiles.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A placed reference at a position, with a scene node of a given bound radius.
class Reference : public VRK3Object {
public:
    // A negative radius, the default, leaves the reference without a scene node, while a radius of
    // 0 still gives it one.
    explicit Reference(Point3 at = {}, float radius = -1.0f) : position(at) {
        SetTag(MakeTag("REFR"));
        if (radius >= 0.0f) {
            RefPtr<NiNode> node = new NiNode;
            // The bound is centred on the position, so an expected radius follows from the
            // positions and bound radii alone.
            node->SetWorldBound({at, radius});
            SetSceneNode(node);
        }
    }
    Point3 GetPosition() override { return position; }
    // Counts calls instead of keeping an on/off state, so a repeated highlight can be seen.
    void SetHighlight(bool show) override { (show ? shown : hidden)++; }
    Point3 position;
    int shown = 0, hidden = 0;
};

class Item : public VRK3Object {
public:
    Item() { SetTag(MakeTag("MISC")); }
};

std::vector<VRK3Object*> Members(const ObjectCollection& c) {
    return {c.begin(), c.end()};
}

void ExpectCentre(const ObjectCollection& c, float x, float y, float z) {
    EXPECT_FLOAT_EQ(c.GetCentre().x, x);
    EXPECT_FLOAT_EQ(c.GetCentre().y, y);
    EXPECT_FLOAT_EQ(c.GetCentre().z, z);
}

} // namespace

TEST(ObjectCollection, KeepsEachObjectOnceButHighlightsAReferenceEveryTime) {
    ObjectCollection selection;
    Reference reference;
    selection.Add(&reference, true);
    selection.Add(&reference, true);
    EXPECT_EQ(Members(selection).size(), 1u);
    EXPECT_EQ(reference.shown, 2);
    EXPECT_EQ(selection.GetCount(), 1u);
    EXPECT_TRUE(selection.Contains(&reference));
    selection.Add(&reference, false);
    EXPECT_EQ(reference.shown, 2);
}

TEST(ObjectCollection, CentresOnItsReferencesAndHoldsTheirBounds) {
    ObjectCollection selection;
    Reference a({0, 0, 0}, 10.0f), b({100, 0, 0}, 10.0f);
    Item item;
    selection.Add(&a, false);
    selection.Add(&item, false);
    selection.Add(&b, false);
    // Three objects were added, but the item is not counted; at the origin it would otherwise pull
    // the centre to x = 33.3.
    EXPECT_EQ(selection.GetCount(), 2u);
    ExpectCentre(selection, 50, 0, 0);
    // Each reference lies 50 from the centre and its bound reaches 10 further.
    EXPECT_FLOAT_EQ(selection.GetRadius(), 60.0f);
    // A reference without a scene node counts for the centre, not the radius.
    Reference bare({50, 300, 0});
    selection.Add(&bare, false);
    ExpectCentre(selection, 50, 100, 0);
    // The farthest bound is now that of a or b, about 111.8 + 10; the bare reference is 200 away
    // and would give more if it counted.
    EXPECT_NEAR(selection.GetRadius(), std::sqrt(50.0f * 50 + 100 * 100) + 10, 1e-3f);
}

TEST(ObjectCollection, WithoutReferencesStaysAtTheOriginWithNoRadius) {
    ObjectCollection selection;
    Item first, second;
    selection.Add(&first, true);
    selection.Add(&second, true);
    EXPECT_EQ(selection.GetCount(), 0u);
    ExpectCentre(selection, 0, 0, 0); // no division by a count of 0
    EXPECT_FLOAT_EQ(selection.GetRadius(), 0.0f);
}

TEST(ObjectCollection, RemovingKeepsTheOthersInOrder) {
    ObjectCollection selection;
    Reference a({0, 0, 0}, 1.0f), b({10, 0, 0}, 1.0f), c({20, 0, 0}, 1.0f);
    for (Reference* r : {&a, &b, &c})
        selection.Add(r, true);
    EXPECT_TRUE(selection.Remove(&a, true));
    EXPECT_EQ(a.hidden, 1);
    EXPECT_EQ(Members(selection), (std::vector<VRK3Object*>{&b, &c}));
    // The centre follows the removal: (10 + 20) / 2 = 15.
    ExpectCentre(selection, 15, 0, 0);
    EXPECT_FALSE(selection.Remove(&a, true));
    EXPECT_EQ(a.hidden, 1);
}

TEST(ObjectCollection, ClearingLeavesNoStaleCentreOrRadius) {
    ObjectCollection selection;
    Reference a({0, 0, 0}, 10.0f), b({100, 0, 0}, 10.0f);
    selection.Add(&a, true);
    selection.Add(&b, true);
    selection.Clear(true);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(a.hidden + b.hidden, 2);
    EXPECT_EQ(selection.GetCount(), 0u);
    ExpectCentre(selection, 0, 0, 0);
    EXPECT_FLOAT_EQ(selection.GetRadius(), 0.0f);
}

TEST(ObjectCollection, FreeingTheNodesTouchesNothingElse) {
    ObjectCollection clipboard;
    Reference a({0, 0, 0}, 10.0f), b({100, 0, 0}, 10.0f);
    clipboard.Add(&a, true);
    clipboard.Add(&b, true);
    clipboard.FreeNodes();
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(a.hidden, 0);
    // Unlike after Clear, the count, centre and radius keep their values although the list is
    // empty.
    EXPECT_EQ(clipboard.GetCount(), 2u);
    ExpectCentre(clipboard, 50, 0, 0);
    EXPECT_FLOAT_EQ(clipboard.GetRadius(), 60.0f);
}

TEST(ObjectCollection, ReportsANullObjectAndStaysAsItWas) {
    archivetest::WarningCounter warnings;
    ObjectCollection selection;
    selection.Add(nullptr, true);
    EXPECT_EQ(warnings.Count(), 1);
    EXPECT_TRUE(selection.IsEmpty());
}
