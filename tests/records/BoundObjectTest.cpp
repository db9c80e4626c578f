#include "records/BoundObject.h"

#include "engine/NiBoxBV.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "records/CloneList.h"
#include "records/EditorHooks.h"
#include "records/VRK3File.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TestObject : public BoundObject {
public:
    explicit TestObject(const char* id = "Rock") {
        SetTag(MakeTag("STAT"));
        SetFlag8(true);
        SetID(id);
    }
    const char* GetModel() override { return model.c_str(); }
    // A null path is stored as an empty string, so GetModel has a valid pointer to give in either
    // case.
    void SetModel(const char* path) override { model = path ? path : ""; }
    // Stands in for the model loader: hands out a prepared model.
    bool LoadModel() override {
        // Counted before the check, so a load that fails is counted as well.
        ++loads;
        if (!prepared) return false;
        SetSceneNode(prepared);
        return true;
    }
    std::string model;
    RefPtr<NiAVObject> prepared;
    int loads = 0;
};

class Reference : public VRK3Object {
public:
    Reference() { SetTag(MakeTag("REFR")); }
};

// Gives vertices but no triangles, since two opposite corners are enough to measure a box. The
// count is cast to 16 bits, so a list must stay below 65536 vertices.
RefPtr<NiTriShape> Shape(std::vector<Point3> vertices) {
    RefPtr<NiTriShapeData> data = MakeRef<NiTriShapeData>();
    data->Replace(static_cast<uint16_t>(vertices.size()), vertices.data());
    return MakeRef<NiTriShape>(data.Get());
}

void ExpectPoint(const Point3& p, float x, float y, float z) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

} // namespace

TEST(BoundObject, KeepsTheOldLettersOfAnIDChangedOnlyInCase) {
    TestObject object("IronSword");
    // Differs from the stored ID only in case, so the first spelling stays. A null ID below reads
    // back as an empty string, not as a null pointer.
    object.SetID("IRONSWORD");
    EXPECT_STREQ(object.GetID(), "IronSword");
    object.SetID("SteelSword");
    EXPECT_STREQ(object.GetID(), "SteelSword");
    object.SetID(nullptr);
    EXPECT_STREQ(object.GetID(), "");
}

TEST(BoundObject, CountsItsUsers) {
    TestObject object;
    EXPECT_EQ(object.IncrementUseCount(), 1);
    EXPECT_EQ(object.IncrementUseCount(), 2);
    EXPECT_EQ(object.DecrementUseCount(), 1);
    EXPECT_EQ(object.GetUseCount(), 1);
    EXPECT_TRUE(object.IsBoundObject());
    EXPECT_FALSE(object.IsAnimatedObject());
}

TEST(BoundObject, MeasuresTheModelThroughItsTransforms) {
    RefPtr<NiNode> root = MakeRef<NiNode>();
    RefPtr<NiNode> moved = MakeRef<NiNode>();
    moved->SetTranslate(10.0f, 0.0f, 0.0f);
    moved->SetScale(2.0f);
    moved->AttachChild(Shape({{-1, -1, -1}, {1, 2, 3}}));
    root->AttachChild(moved);
    root->AttachChild(Shape({{0, -5, 0}, {1, 0, 1}}));
    TestObject object;
    object.SetSceneNode(root);
    object.ComputeBounds();
    Point3 min, max;
    object.GetBoundMin(&min);
    object.GetBoundMax(&max);
    // The moved shape is scaled by 2, then shifted by 10 in x: it spans 8 to 12, -2 to 4 and -2 to
    // 6. The unmoved one spans 0 to 1, -5 to 0 and 0 to 1. The bounds are the union of both.
    ExpectPoint(min, 0.0f, -5.0f, -2.0f);
    ExpectPoint(max, 12.0f, 4.0f, 6.0f);

    // Bounds once known stay.
    root->AttachChild(Shape({{-100, -100, -100}, {100, 100, 100}}));
    object.ComputeBounds();
    object.GetBoundMin(&min);
    ExpectPoint(min, 0.0f, -5.0f, -2.0f);
}

TEST(BoundObject, MeasuresInModelSpaceWithoutTheRootsOwnTransform) {
    // Placed clones get the root's transform reset, so the bounds leave it out.
    RefPtr<NiNode> root = MakeRef<NiNode>();
    root->SetTranslate(100.0f, 0.0f, 0.0f);
    root->SetScale(3.0f);
    RefPtr<NiNode> moved = MakeRef<NiNode>();
    moved->SetTranslate(0.0f, 10.0f, 0.0f);
    moved->AttachChild(Shape({{-1, -1, -1}, {1, 1, 1}}));
    root->AttachChild(moved);
    TestObject object;
    object.SetSceneNode(root);
    object.ComputeBounds();
    Point3 min, max;
    object.GetBoundMin(&min);
    object.GetBoundMax(&max);
    // Only the child's shift counts: y runs from 10 - 1 to 10 + 1. With the root's own transform,
    // x would run from 97 to 103.
    ExpectPoint(min, -1.0f, 9.0f, -1.0f);
    ExpectPoint(max, 1.0f, 11.0f, 1.0f);

    // The box node's volume lives in the node's own space.
    RefPtr<NiNode> boxed = MakeRef<NiNode>();
    RefPtr<NiNode> box = MakeRef<NiNode>();
    box->SetName("Bounding Box");
    box->SetTranslate(0.0f, 0.0f, 50.0f);
    box->AttachChild(Shape({{-2, -2, 0}, {2, 2, 8}}));
    boxed->AttachChild(box);
    TestObject inBox;
    inBox.SetSceneNode(boxed);
    inBox.ComputeBounds();
    inBox.GetBoundMin(&min);
    inBox.GetBoundMax(&max);
    // The box node's shift of 50 is left out, so z is 0 to 8 and not 50 to 58; the volume's centre
    // is halfway, at 4.
    ExpectPoint(min, -2.0f, -2.0f, 0.0f);
    ExpectPoint(max, 2.0f, 2.0f, 8.0f);
    auto* volume = dynamic_cast<NiBoxBV*>(box->GetModelCollisionVolume());
    ASSERT_NE(volume, nullptr);
    ExpectPoint(volume->m_center, 0.0f, 0.0f, 4.0f);
}

TEST(BoundObject, TakesTheBoundingBoxNodeAsItsBounds) {
    RefPtr<NiNode> root = MakeRef<NiNode>();
    RefPtr<NiNode> box = MakeRef<NiNode>();
    box->SetName("Bounding Box");
    box->AttachChild(Shape({{-2, -2, 0}, {2, 2, 8}}));
    root->AttachChild(box);
    root->AttachChild(Shape({{-50, -50, -50}, {50, 50, 50}}));
    TestObject object;
    object.SetSceneNode(root);
    object.ComputeBounds();
    Point3 min, max;
    object.GetBoundMin(&min);
    object.GetBoundMax(&max);
    ExpectPoint(min, -2.0f, -2.0f, 0.0f);
    ExpectPoint(max, 2.0f, 2.0f, 8.0f);
    EXPECT_TRUE(box->GetAppCulled());
    // Measuring turns the box node's shape into a collision volume and detaches the shape. The
    // second object below therefore has no vertices to measure under this node and must get its 8
    // from the volume.
    EXPECT_EQ(box->GetChildCount(), 0u);
    auto* volume = dynamic_cast<NiBoxBV*>(box->GetModelCollisionVolume());
    ASSERT_NE(volume, nullptr);
    ExpectPoint(volume->m_center, 0.0f, 0.0f, 4.0f);

    // A second object of the same model reads the box volume.
    TestObject again;
    again.SetSceneNode(root);
    again.ComputeBounds();
    again.GetBoundMax(&max);
    ExpectPoint(max, 2.0f, 2.0f, 8.0f);
}

TEST(BoundObject, BuildsNamedClonesAndCountsTheirReferences) {
    TestObject object("Rock");
    // Held by the loader stand-in only, as a freshly loaded model is.
    object.prepared = MakeRef<NiNode>();
    static_cast<NiNode*>(object.prepared.Get())->AttachChild(Shape({{0, 0, 0}, {1, 1, 1}}));
    object.SetFlags(object.GetFlags() | VRK3Form::FlagNoCollision | VRK3Form::FlagNoCameraCollision);
    Reference reference;

    RefPtr<NiNode> clone = object.Build3D(&reference, false);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "CLONE Rock");
    EXPECT_EQ(object.GetSceneNode()->GetName(), "BASE Rock");
    EXPECT_NE(clone.Get(), object.GetSceneNode());
    EXPECT_FLOAT_EQ(clone->GetScale(), 1.0f);
    EXPECT_FALSE(clone->GetAppCulled());
    EXPECT_TRUE(reference.HasFlag(VRK3Form::FlagNoCollision));
    EXPECT_TRUE(reference.HasFlag(VRK3Form::FlagNoCameraCollision));
    ASSERT_NE(object.GetCloneList(), nullptr);
    EXPECT_EQ(object.GetCloneList()->Count(), 1u);

    RefPtr<NiNode> copy = object.Load3D(&reference);
    EXPECT_EQ(copy->GetName(), "CLONE Rock");
    RefPtr<NiNode> deep = object.Build3D(&reference, true);
    EXPECT_EQ(deep->GetName(), "COPY Rock");
    // The first build loaded the model and the object kept it, so the two later calls did not ask
    // the loader again.
    EXPECT_EQ(object.loads, 1);
    EXPECT_EQ(object.GetCloneList()->Count(), 3u);

    // One reference was counted three times, by Build3D, Load3D and the deep build, so it takes
    // three releases before the object lets go of its scene node.
    object.ReleaseClones(&reference);
    object.ReleaseClones(&reference);
    EXPECT_NE(object.GetSceneNode(), nullptr);
    object.ReleaseClones(&reference);
    EXPECT_EQ(object.GetSceneNode(), nullptr);
}

TEST(BoundObject, GivesNoNodeWithoutAModelAndIgnoresTheReferenceOfADoorMarker) {
    TestObject missing("Nothing");
    EXPECT_EQ(missing.Build3D(nullptr, false), nullptr);

    TestObject marker("DoorMarker");
    marker.prepared = MakeRef<NiNode>();
    marker.SetFlags(marker.GetFlags() | VRK3Form::FlagNoCollision);
    Reference reference;
    ASSERT_NE(marker.Build3D(&reference, false), nullptr);
    EXPECT_FALSE(reference.HasFlag(VRK3Form::FlagNoCollision));
    // The marker's clone is counted, yet no entry is listed for its reference: the count and the
    // list can differ.
    EXPECT_EQ(marker.GetCloneList()->Count(), 1u);
    EXPECT_TRUE(marker.GetCloneList()->GetClones().empty());
}

TEST(BoundObject, RebuildsWithANewModelAndScalesItsPlacedClones) {
    static int redraws;
    // The counter is static so that a lambda without captures can reach it; it is reset here
    // because its value outlasts a run of the test.
    redraws = 0;
    const RedrawHandler previous = SetRedrawHandler([] { ++redraws; });
    TestObject object("Rock");
    EXPECT_TRUE(object.Rebuild3D("a.nif"));
    EXPECT_EQ(object.model, "a.nif");
    // With no scene node built yet, a rebuild only stores the new path and succeeds without
    // loading.
    EXPECT_EQ(object.loads, 0);

    object.prepared = MakeRef<NiNode>();
    // A placed reference showing a node of its own.
    class Placed : public Reference {
    public:
        NiAVObject* GetSceneNode() override { return node; }
        // The temporary node lives until the end of the statement, by when the member holds it
        // too, so the member is not left null or dangling.
        void SetSceneNode(NiAVObject* n) override { node = n ? n : MakeRef<NiNode>().Get(); }
        RefPtr<NiAVObject> node = MakeRef<NiNode>();
    } placed;
    placed.SetScale(2.0f, true);
    ASSERT_NE(object.Build3D(&placed, false), nullptr);
    object.SetScale(1.5f, true);
    // The reference's own scale times the object's: 2.0 * 1.5 = 3.0.
    EXPECT_FLOAT_EQ(placed.node->GetScale(), 3.0f);
    RefPtr<NiNode> parent = MakeRef<NiNode>();
    parent->AttachChild(placed.node);
    EXPECT_TRUE(object.Rebuild3D("b.nif"));
    EXPECT_EQ(object.model, "b.nif");
    EXPECT_EQ(object.GetSceneNode()->GetName(), "b.nif");
    // Reads the member again, so this holds whether the rebuild kept the placed node or set
    // another: the one shown now must hang under the same parent.
    EXPECT_EQ(placed.node->GetParent(), parent.Get());
    EXPECT_GE(redraws, 2);
    SetRedrawHandler(previous);

    class Instance : public TestObject {
    public:
        // Runs after the base constructor has set STAT and replaces that tag; a CREC object
        // refuses to be rebuilt.
        Instance() { SetTag(MakeTag("CREC")); }
    } instance;
    EXPECT_FALSE(instance.Rebuild3D("c.nif"));
}
