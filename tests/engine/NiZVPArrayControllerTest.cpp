// Emission from the emitter's shape, and the base controller's emission step.
#include "engine/NiZVPArrayController.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineTestScenes.h"
#include "engine/NiAutoNormalParticles.h"
#include "engine/NiAutoNormalParticlesData.h"
#include "engine/NiRotatingParticles.h"
#include "engine/NiRotatingParticlesData.h"
#include "engine/NiStream.h"

namespace {

// Replays a fixed list of random integers, round and round.
std::vector<int> draws;
// Lives at namespace scope with the list because the random source is a plain function without
// state of its own. It counts the draws taken and is never wrapped itself; the modulo in Replay
// does that.
size_t next = 0;
// An empty list yields 0 and skips the modulo, which would otherwise divide by zero.
int Replay() {
    return draws.empty() ? 0 : draws[next++ % draws.size()];
}

// Swaps the controllers' random source for the length of a scope. The list and its position are
// shared, so two of these must not be alive together: the inner one would replace the outer one's
// values and, on leaving, remove the source for both.
struct ScopedRandom {
    explicit ScopedRandom(std::vector<int> values) {
        draws = std::move(values);
        // The position outlives each test, so without this reset a test would start somewhere
        // inside its list, depending on what ran before it.
        next = 0;
        NiParticleSystemController::SetRandomSource(&Replay);
    }
    // Without this, later tests would go on drawing from the list left behind here.
    ~ScopedRandom() { NiParticleSystemController::SetRandomSource(nullptr); }
};

// Builds a named shape from bare vertices. An empty list is allowed and gives a mesh of zero
// vertices, which the box fallback test uses. The count is narrowed to 16 bits, so a list must
// stay below 65536 entries.
RefPtr<NiTriShape> Mesh(const char* name, std::vector<Point3> vertices) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->Replace(uint16_t(vertices.size()), vertices.data());
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    shape->SetName(name);
    return shape;
}

// A particle system whose controller emits from `emitter`.
struct System {
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiAutoNormalParticles> particles = new NiAutoNormalParticles;
    RefPtr<NiZVPArrayController> controller = new NiZVPArrayController;

    // The particles are attached first and the emitter second; the clone and stream tests rely on
    // this when they look up child 0 and child 1 of the root. The array type is set before the
    // emitter, and the tests read GetArray() straight after construction, with no further call to
    // build it.
    System(NiAVObject* emitter, NiZVPArrayController::ArrayType type, uint16_t capacity = 8) {
        RefPtr<NiAutoNormalParticlesData> data = new NiAutoNormalParticlesData;
        data->m_vertices.resize(capacity);
        data->m_numParticles = capacity;
        particles->SetModelData(data);
        root->AttachChild(particles);
        if (emitter) root->AttachChild(emitter);
        controller->SetArrayType(type);
        // Three different extents, so that a draw applied to the wrong axis gives a wrong
        // position. The box is centred: x runs from -5 to 5, y from -10 to 10 and z from -20 to
        // 20.
        controller->m_emitterDimensions = {10, 20, 40};
        controller->SetTarget(particles);
        controller->SetEmitter(emitter);
        // World transforms have to be up to date before positions are picked, since places are
        // compared in the emitter's frame.
        root->Update(0.0f);
    }
    NiParticlesData* Data() const { return static_cast<NiParticlesData*>(particles->GetModelData()); }
};

} // namespace

// Shows that a position from the box goes through the same steps as one from a source: rotated
// first, then moved by the given translation.
TEST(NiZVPArrayController, WithoutSourcesEmitsFromTheBoxTurnedLikeAnyPoint) {
    // AT_NODES with a leaf geometry as emitter: nothing to emit from but the box.
    System system(Mesh("Leaf", {{1, 1, 1}}).Get(), NiZVPArrayController::AT_NODES);
    EXPECT_TRUE(system.controller->GetArray().empty());
    // Lifetime, speed and two angles first, then the box: height, width, depth.
    ScopedRandom random({0, 0, 0, 0, 32767, 0, 16384});
    Matrix3 quarter;
    // A quarter turn about z exchanges the x and y extents of the box, so leaving out the
    // rotation, or applying it after the translation, moves the result far beyond the tolerance.
    quarter.MakeZRotation(1.5707964f);
    const int index = system.controller->EmitParticle(quarter, {100, 0, 0});
    ASSERT_EQ(index, 0);
    const Point3 box = {(0 * NiParticleSystemController::kRandomScale - 0.5f) * 10,
                        (32767 * NiParticleSystemController::kRandomScale - 0.5f) * 20,
                        (16384 * NiParticleSystemController::kRandomScale - 0.5f) * 40};
    const Point3 expected = quarter * box + Point3{100, 0, 0};
    const Point3 got = system.Data()->m_vertices[0];
    EXPECT_NEAR(got.x, expected.x, 1e-3f);
    EXPECT_NEAR(got.y, expected.y, 1e-3f);
    EXPECT_NEAR(got.z, expected.z, 1e-3f);
    // The controller's count of live particles and the data's count must rise together with each
    // emission.
    EXPECT_EQ(system.controller->m_numValid, 1);
    EXPECT_EQ(system.Data()->m_numActive, 1);
}

// B has a single vertex, so whatever vertex index is drawn, a position other than (9, 9, 9) means
// that A was used.
TEST(NiZVPArrayController, EmitsFromTheVerticesOfTheFirstMeshOnly) {
    RefPtr<NiNode> emitter = new NiNode;
    emitter->AttachChild(Mesh("A", {{1, 0, 0}, {2, 0, 0}}));
    emitter->AttachChild(Mesh("B", {{9, 9, 9}}));
    System system(emitter, NiZVPArrayController::AT_VERTICES);
    ASSERT_EQ(system.controller->GetArray().size(), 2u);
    // Last child first: B is entry 0, A entry 1, and the index formula never
    // reaches the last entry.
    EXPECT_EQ(system.controller->GetArray()[0]->GetName(), "B");
    // Both ends of the range, 0 and 32767, are in the list, so even the largest draw must still
    // choose entry 0. Replay starts the list again when it runs out.
    ScopedRandom random({0, 16383, 32767, 1, 30000, 7});
    // Eight rounds match the default capacity of System. The returned index climbs from 0 to 7,
    // and the ninth call finds no free slot and returns -1.
    for (int i = 0; i < 8; ++i) {
        const int index = system.controller->EmitParticle(Matrix3(), Point3());
        ASSERT_EQ(index, i);
        EXPECT_EQ(system.Data()->m_vertices[size_t(i)], Point3(9, 9, 9));
    }
    EXPECT_EQ(system.controller->EmitParticle(Matrix3(), Point3()), -1); // the data is full
}

// In the emitter's frame upper lies at y = 10 and lower at y = 20. The emitter's own offset of 100
// along z must not show up in a picked position. Unlike the meshes above, the node entries are
// listed parent before child.
TEST(NiZVPArrayController, EmitsBetweenANodeAndItsParentInTheEmittersFrame) {
    RefPtr<NiNode> emitter = new NiNode;
    emitter->SetTranslate({0, 0, 100});
    RefPtr<NiNode> upper = new NiNode, lower = new NiNode;
    upper->SetTranslate({0, 10, 0});
    lower->SetTranslate({0, 10, 0});
    upper->AttachChild(lower);
    emitter->AttachChild(upper);
    System system(emitter, NiZVPArrayController::AT_NODES);
    ASSERT_EQ(system.controller->GetArray().size(), 2u);
    EXPECT_EQ(system.controller->GetArray()[0], upper.Get());
    EXPECT_EQ(system.controller->GetArray()[1], lower.Get());
    // 16384 is about half of 32767, so the point is 10 + 0.5 * (20 - 10) = 15 along y.
    ScopedRandom random({16384});
    // Half way from lower's parent (upper, at 10) to lower (at 20).
    const Point3 p = system.controller->PickNodePosition(lower);
    EXPECT_NEAR(p.y, 15.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    // An entry without a parent gives its own place.
    RefPtr<NiNode> loose = new NiNode;
    loose->SetTranslate({5, 0, 100});
    // This node is not in the scene, so the update of the root never reaches it and its world
    // place has to be computed here. The expected result is (5, 0, 100) less the emitter's (0, 0,
    // 100).
    loose->Update(0.0f);
    EXPECT_EQ(system.controller->PickNodePosition(loose), Point3(5, 0, 0));
}

// The empty mesh is still listed as an entry, so the change to the box happens when a position is
// picked and not when the array is built.
TEST(NiZVPArrayController, GeometryWithoutVerticesEmitsFromTheBox) {
    System system(Mesh("Empty", {}).Get(), NiZVPArrayController::AT_VERTICES);
    ASSERT_EQ(system.controller->GetArray().size(), 1u);
    // With equal values the result does not depend on how many draws are spent on choosing an
    // entry before the box takes its three.
    ScopedRandom random({32767, 32767, 32767, 32767});
    const Point3 p = system.controller->PickPosition();
    const float k = 32767 * NiParticleSystemController::kRandomScale - 0.5f;
    EXPECT_NEAR(p.x, k * 10, 1e-3f);
    EXPECT_NEAR(p.y, k * 20, 1e-3f);
    EXPECT_NEAR(p.z, k * 40, 1e-3f);
}

// Clones the whole scene, so that target, emitter and sources all have copies for the new
// controller to point to. The particle data must be separate, or two systems would move the same
// particles.
TEST(NiZVPArrayController, ACloneGetsItsOwnParticleDataAndEntries) {
    RefPtr<NiNode> emitter = new NiNode;
    emitter->SetName("Emitter");
    emitter->AttachChild(Mesh("Mesh", {{1, 2, 3}}));
    System system(emitter, NiZVPArrayController::AT_VERTICES);
    // A mark set before cloning: finding it in the copy shows that the contents were copied, not
    // just an array of the right size allocated.
    system.Data()->m_vertices[0] = {7, 7, 7};
    RefPtr<NiObject> clone = system.root->Clone();
    auto* root = static_cast<NiNode*>(clone.Get());
    auto* particles = static_cast<NiGeometry*>(root->GetAt(0));
    auto* data = static_cast<NiParticlesData*>(particles->GetModelData());
    ASSERT_NE(data, system.Data());
    EXPECT_TRUE(NiIsExactKindOf<NiAutoNormalParticlesData>(data));
    EXPECT_EQ(data->m_vertices[0], Point3(7, 7, 7));
    // Writing to the copy and reading the original proves that the two do not share a vertex
    // buffer.
    data->m_vertices[0] = {0, 0, 0};
    EXPECT_EQ(system.Data()->m_vertices[0], Point3(7, 7, 7));

    auto* copy = particles->GetControllerOfType<NiZVPArrayController>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetArray().size(), 1u);
    // Child 1 of the cloned root is the copied emitter, so the entry must be the mesh below that
    // copy and not the source's mesh.
    EXPECT_EQ(copy->GetArray()[0], static_cast<NiNode*>(root->GetAt(1))->GetAt(0));
    EXPECT_EQ(copy->GetEmitter(), root->GetAt(1));

    // Rotating particle data keeps its rotations in the copy.
    RefPtr<NiRotatingParticles> spinning = new NiRotatingParticles;
    RefPtr<NiRotatingParticlesData> spin = new NiRotatingParticlesData;
    spin->m_vertices = {{1, 1, 1}};
    spin->m_rotations = {{0.5f, 0.5f, 0.5f, 0.5f}};
    spinning->SetModelData(spin);
    (new NiZVPArrayController)->SetTarget(spinning);
    RefPtr<NiObject> spunObject = spinning->Clone();
    auto* spun =
        static_cast<NiRotatingParticlesData*>(static_cast<NiGeometry*>(spunObject.Get())->GetModelData());
    // A different address with equal rotations means a real copy that kept the derived class's own
    // field.
    EXPECT_NE(spun, spin.Get());
    EXPECT_EQ(spun->m_rotations, spin->m_rotations);
}

// The meshes are gathered last child first and then listed from the last entry back, so the lines
// come out in the order in which the children were attached.
TEST(NiZVPArrayController, ViewerStringsListTheEntriesLastFirst) {
    RefPtr<NiNode> emitter = new NiNode;
    emitter->AttachChild(Mesh("First", {{0, 0, 0}}));
    emitter->AttachChild(Mesh("", {{0, 0, 0}}));
    System system(emitter, NiZVPArrayController::AT_VERTICES);
    std::vector<std::string> lines;
    system.controller->GetViewerStrings(lines);
    // The comparison steps back four lines from the end, which needs at least four to exist. Lines
    // before those are left unchecked.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"--- NiZVPArrayController ---", "ArrayType = AT_VERTICES",
                                        "E = First", "E = NULL"}));
}

TEST(NiZVPArrayController, BuildsItsArrayWhenLoadedAndKeepsItsArrayTypeInTheFlagWord) {
    RefPtr<NiNode> emitter = new NiNode;
    emitter->AttachChild(Mesh("Mesh", {{1, 2, 3}}));
    System system(emitter, NiZVPArrayController::AT_VERTICES);
    NiStream out;
    out.InsertObject(system.root);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(out.Save(bytes)) << out.GetLastErrorMessage();
    NiStream in;
    ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
    auto* root = static_cast<NiNode*>(in.GetObjectAt(0));
    auto* controller = root->GetAt(0)->GetControllerOfType<NiZVPArrayController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetArrayType(), NiZVPArrayController::AT_VERTICES);
    // SetEmitter is not called on the loaded controller, so a filled array shows that loading
    // built it.
    ASSERT_EQ(controller->GetArray().size(), 1u);
    EXPECT_EQ(controller->GetArray()[0]->GetName(), "Mesh");
    // Values 2 and 3 emit from nodes.
    controller->SetArrayType(3);
    EXPECT_EQ(controller->GetArrayType(), NiZVPArrayController::AT_NODES);
}

// A particle system may lie below its own emitter: its geometry is then one of
// the vertex sources, or it hangs below a node source. The scene and its clone
// must still be freed once nothing else holds them.
TEST(NiZVPArrayController, AParticleSystemBelowItsOwnEmitterIsFreed) {
    for (auto type : {NiZVPArrayController::AT_VERTICES, NiZVPArrayController::AT_NODES}) {
        SCOPED_TRACE(type == NiZVPArrayController::AT_VERTICES ? "vertices" : "nodes");
        // The count covers the whole program, so the test compares with the value from before and
        // does not expect zero.
        const size_t before = NiRefObject::GetTotalObjectCount();
        {
            RefPtr<NiNode> emitter = new NiNode;
            RefPtr<NiNode> holder = new NiNode;
            emitter->AttachChild(holder);
            RefPtr<NiAutoNormalParticles> particles = new NiAutoNormalParticles;
            RefPtr<NiAutoNormalParticlesData> data = new NiAutoNormalParticlesData;
            data->m_vertices.resize(2);
            particles->SetModelData(data);
            holder->AttachChild(particles);
            // A plain pointer is enough, because the particles hold the controller once it has its
            // target. The emitter holds the holder, which holds the particles, which hold the
            // controller; a counted reference from the controller back to any of them would close
            // a ring that is never freed.
            auto* controller = new NiZVPArrayController;
            controller->SetArrayType(type);
            controller->SetTarget(particles);
            controller->SetEmitter(emitter);
            // The vertex sources name the particles themselves, the node
            // sources the node above them.
            ASSERT_EQ(controller->GetArray().size(), 1u);
            EXPECT_EQ(controller->GetArray()[0], type == NiZVPArrayController::AT_VERTICES
                                                     ? static_cast<NiAVObject*>(particles.Get())
                                                     : holder.Get());
            // The clone has the same loop of links among its own objects, so it must come apart as
            // well when the block ends.
            RefPtr<NiObject> clone = emitter->Clone();
            ASSERT_TRUE(clone);
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
    }
}
