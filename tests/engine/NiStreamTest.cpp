/*
 * Loads and saves whole files through NiStream and checks what a load accepts, warns about or
 * refuses. Input comes from a fixture on disk, used as it is or with a few bytes changed, or from
 * trees built in code and saved to memory first. Loaded files are checked beyond their syntax:
 * links must fit their class and form no loop, nesting is limited, and skins and morphs must match
 * their shape. Loader registration is static and so shared between streams.
 */
#include "engine/NiStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/NiNode.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiTriShape.h"
#include "engine/NiGeomMorpherController.h"
#include "engine/NiMorphData.h"
#include "engine/NiSkinData.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiVisController.h"

namespace {

// An unreadable file gives an empty vector, not an error, so callers assert on the size before
// using the bytes. The directory comes from the environment variable, or is tests/data relative to
// the working directory.
std::vector<uint8_t> ReadFixture() {
    const char* root = std::getenv("KOSTREL_TEST_DATA");
    std::ifstream in(std::string(root ? root : "tests/data") + "/models/test_opt_dupgeomdata.nif", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Overwrites four bytes in little-endian order, lowest byte first: 0x0A000100 becomes 00 01 00 0A.
// at() throws on an offset past the end instead of writing outside the vector.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets inside the fixture (checked by hand against its bytes).
constexpr size_t kBlockCount = 44;
// Offset of the name's four-byte length; the letters start at 48 + 4 = 52.
constexpr size_t kFirstTypeName = 48;
// The links follow the four-byte count directly: 0x9A + 4 = 0x9E.
constexpr size_t kRootChildCount = 0x9A;
constexpr size_t kRootFirstChild = 0x9E;
constexpr size_t kFirstVertexCount = 0x1A6;

// Stands for a class a program adds itself: the test registers Create under the type name, and the
// RTTI base link to NiNode is the fallback when no loader is registered.
class NodeSubclass : public NiNode {
    NI_DECLARE_RTTI
public:
    static NiObject* Create() { return new NodeSubclass; }
};
const NiRTTI NodeSubclass::ms_RTTI("NodeSubclass", &NiNode::ms_RTTI);

class UnregisteredNode : public NiNode {
    NI_DECLARE_RTTI
};
const NiRTTI UnregisteredNode::ms_RTTI("UnregisteredNode", &NiNode::ms_RTTI);

} // namespace

TEST(NiStream, LoadsTheFixtureIntoItsTreeAndSavesTheSameBytes) {
    const auto bytes = ReadFixture();
    // A file of another size is not the expected fixture, and the counts and names below would not
    // apply.
    ASSERT_EQ(bytes.size(), 1925u);
    NiStream stream;
    ASSERT_TRUE(stream.Load(bytes.data(), bytes.size())) << stream.GetLastErrorMessage();
    EXPECT_STREQ(stream.GetLastErrorMessage(), "");
    EXPECT_TRUE(stream.GetWarnings().empty());
    ASSERT_EQ(stream.GetObjectCount(), 1u);
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Scene Root");

    // Walk the tree: four nodes, four shapes, each with 8 vertices and 12 triangles.
    int nodes = 0, shapes = 0;
    // The stack visits the last child first, so names are compared without regard to order; a
    // multiset still notices a name that occurs twice.
    std::multiset<std::string> names;
    std::vector<NiAVObject*> todo{root};
    while (!todo.empty()) {
        NiAVObject* object = todo.back();
        todo.pop_back();
        if (auto* node = NiDynamicCast<NiNode>(object)) {
            ++nodes;
            names.insert(node->GetName());
            for (const auto& child : node->GetChildren())
                if (child)
                    todo.push_back(child);
        } else if (auto* shape = NiDynamicCast<NiTriShape>(object)) {
            ++shapes;
            names.insert(shape->GetName());
            ASSERT_NE(shape->GetData(), nullptr);
            EXPECT_EQ(shape->GetData()->GetVertexCount(), 8u);
            EXPECT_EQ(shape->GetData()->GetTriangleCount(), 12u);
            // Its one property link is empty.
            EXPECT_TRUE(shape->GetPropertyList().empty());
            // The property list leaves out the empty link, so this count records it for the save
            // below, which must give the same bytes.
            EXPECT_EQ(shape->m_emptyPropertyLinks, 1u);
        }
    }
    EXPECT_EQ(nodes, 4);
    EXPECT_EQ(shapes, 4);
    EXPECT_EQ(names, (std::multiset<std::string>{"Scene Root", "Cube1", "Cube2", "Cube3", "Cube4", "Tri Cube1",
                                                 "Tri Cube2", "Tri Cube3"}));

    std::vector<uint8_t> saved;
    ASSERT_TRUE(stream.Save(saved)) << stream.GetLastErrorMessage();
    EXPECT_EQ(saved, bytes);
}

TEST(NiStream, ReportsEachKindOfBrokenFile) {
    const auto good = ReadFixture();
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* error;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    auto with32 = [&](size_t at, uint32_t v) {
        auto f = good;
        Put32(f, at, v);
        return f;
    };
    // Position 30 lies in the header line, so the line is still found but its text no longer
    // matches.
    auto text = good;
    text[30] = 'X';
    auto unknownType = good;
    // The replacement has six letters like NiNode, so the stored length and later offsets stay
    // valid.
    std::memcpy(&unknownType[kFirstTypeName + 4], "NiNoda", 6); // the class name starts after its length
    auto trailing = good;
    trailing.push_back(0);
    // Each message names the check that must strike. Cut at 48 + 6 = 54, six bytes follow the
    // block count, so the count is refused before the type name is read. The child count
    // 0x40000000 times four bytes is 2^32, which 32-bit arithmetic would wrap to zero. Link 0
    // closes a loop through the root.
    std::vector<Case> cases = {
        {"empty", {}, "no header line"},
        {"inside the header text", cut(20), "no header line"},
        {"inside the block count", cut(46), "ends early"},
        {"inside a type name", cut(kFirstTypeName + 6), "larger than the file can hold"},
        {"inside a vertex array", cut(kFirstVertexCount + 40), "vertex count 8 runs past the end"},
        {"inside the footer", cut(good.size() - 2), "root count 1 runs past the end"},
        {"inside a vertex count", cut(kFirstVertexCount + 1), "ends early"},
        {"other header text", text, "unsupported file version"},
        {"version disagrees with text", with32(40, 0x0A000100), "does not match its header"},
        {"huge block count", with32(kBlockCount, 0xFFFFFFF0u), "larger than the file can hold"},
        {"huge child count", with32(kRootChildCount, 0x40000000u), "runs past the end"},
        {"huge type name", with32(kFirstTypeName, 0x7FFFFFFFu), "too long"},
        {"link out of range", with32(kRootFirstChild, 99), "is not a block"},
        {"negative link", with32(kRootFirstChild, uint32_t(-7)), "is not a block"},
        {"link to the wrong class", with32(kRootFirstChild, 3), "expects a NiAVObject"},
        {"cycle", with32(kRootFirstChild, 0), "loop"},
        {"unknown block type", unknownType, "unknown block type \"NiNoda\""},
    };
    for (const Case& c : cases) {
        NiStream stream;
        EXPECT_FALSE(stream.Load(c.file.data(), c.file.size())) << c.name;
        EXPECT_NE(std::string(stream.GetLastErrorMessage()).find(c.error), std::string::npos)
            << c.name << ": " << stream.GetLastErrorMessage();
        EXPECT_EQ(stream.GetObjectCount(), 0u) << c.name;
    }
    NiStream stream;
    ASSERT_TRUE(stream.Load(trailing.data(), trailing.size()));
    ASSERT_EQ(stream.GetWarnings().size(), 1u);
    EXPECT_NE(stream.GetWarnings()[0].find("after the footer"), std::string::npos);
}

TEST(NiStream, CreatesRegisteredProgramClassesByTypeName) {
    // Registration is static, so it is undone below; it has to come before the save, which writes
    // a class under its own name if a loader is registered for it.
    NiStream::RegisterLoader("NodeSubclass", &NodeSubclass::Create);
    RefPtr<NiNode> root = new NodeSubclass;
    root->SetName("marker");
    root->AttachChild(new UnregisteredNode);
    NiStream out;
    out.InsertObject(root);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(out.Save(bytes)) << out.GetLastErrorMessage();

    NiStream in;
    ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
    auto* loaded = in.GetObjectAt(0);
    EXPECT_TRUE(NiIsExactKindOf<NodeSubclass>(loaded));
    // A class no loader knows is written as its nearest registered base.
    EXPECT_TRUE(NiIsExactKindOf<NiNode>(static_cast<NiNode*>(loaded)->GetAt(0)));

    // out still holds the same root, but with the loader gone Save writes it as NiNode, so loading
    // needs no knowledge of NodeSubclass. Save replaces the old contents of bytes.
    NiStream::UnregisterLoader("NodeSubclass");
    EXPECT_FALSE(NiStream::IsRegistered("NodeSubclass"));
    NiStream again;
    ASSERT_TRUE(out.Save(bytes));
    EXPECT_TRUE(again.Load(bytes.data(), bytes.size())) << again.GetLastErrorMessage();
    EXPECT_TRUE(NiIsExactKindOf<NiNode>(again.GetObjectAt(0)));
}

TEST(NiStream, KeepsExtraDataAndControllerChainsInOrder) {
    RefPtr<NiNode> root = new NiNode;
    for (const char* text : {"one", "two", "three"})
        root->AppendExtraData(new NiStringExtraData(text));
    NiStream out;
    out.InsertObject(root);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(out.Save(bytes));
    NiStream in;
    ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
    const auto& list = static_cast<NiNode*>(in.GetObjectAt(0))->GetExtraDataList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(static_cast<NiStringExtraData*>(list[2].Get())->GetValue(), "three");
}

TEST(NiStream, RejectsAFileWithoutRoots) {
    NiStream out;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(out.Save(bytes));
    NiStream in;
    EXPECT_FALSE(in.Load(bytes.data(), bytes.size()));
    EXPECT_NE(std::string(in.GetLastErrorMessage()).find("no root"), std::string::npos);
}

TEST(NiStream, RefusesObjectsNestedTooDeeply) {
    // A chain of nodes, each the only child of the one before.
    auto build = [](int depth) {
        // Counting starts at 1 because the root is the first level, so depth 1000 gives exactly
        // 1000 nested nodes.
        RefPtr<NiNode> root = new NiNode;
        NiNode* at = root;
        for (int i = 1; i < depth; ++i) {
            auto* child = new NiNode;
            at->AttachChild(child);
            at = child;
        }
        NiStream out;
        out.InsertObject(root);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(out.Save(bytes));
        // Take the chain apart from the bottom so releasing it does not recurse.
        std::vector<RefPtr<NiNode>> nodes{root};
        while (nodes.back()->GetArrayCount())
            nodes.push_back(static_cast<NiNode*>(nodes.back()->GetAt(0)));
        // From the last node up, each is childless by the time its parent lets go of it, and the
        // references in the vector keep it alive until then.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            (*it)->RemoveAllChildren();
        return bytes;
    };
    // 1000 levels are the most that load; saving accepts more, since build expects it to succeed
    // at 1001 too.
    const auto fine = build(1000);
    const auto deep = build(1001);
    NiStream in;
    EXPECT_TRUE(in.Load(fine.data(), fine.size())) << in.GetLastErrorMessage();
    EXPECT_FALSE(in.Load(deep.data(), deep.size()));
    EXPECT_NE(std::string(in.GetLastErrorMessage()).find("nest more than"), std::string::npos);
}

TEST(NiStream, DropsBackLinksToObjectsNoRootOwns) {
    // A controller on the root whose target is a node that only a second,
    // unlisted tree holds: after the load nothing would keep that node alive.
    RefPtr<NiNode> root = new NiNode;
    RefPtr<NiNode> stray = new NiNode;
    auto controller = MakeRef<NiVisController>();
    // Sets just the back link. SetTarget would also put the controller on stray, whereas here it
    // must sit on root and point elsewhere.
    controller->SetTargetPointer(stray);
    root->AppendController(controller);
    NiStream out;
    out.InsertObject(root);
    // Inserted as a root so that its block is written; the footer edit below then leaves the block
    // without an owner.
    out.InsertObject(stray);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(out.Save(bytes));
    // Drop the second root from the footer.
    bytes.resize(bytes.size() - 4);
    // The footer is a root count followed by one four-byte link per root. With one link cut off,
    // the count starts eight bytes before the end, and its low byte goes from 2 to 1.
    bytes[bytes.size() - 8] = 1;

    NiStream in;
    ASSERT_TRUE(in.Load(bytes.data(), bytes.size())) << in.GetLastErrorMessage();
    auto* loaded = static_cast<NiNode*>(in.GetObjectAt(0));
    ASSERT_EQ(loaded->GetControllerList().size(), 1u);
    EXPECT_EQ(loaded->GetControllerList()[0]->GetTarget(), nullptr);
    EXPECT_FALSE(in.GetWarnings().empty());
}

TEST(NiStream, RefusesSkinsAndMorphsThatReachPastTheirShape) {
    auto make = [](uint16_t weightedVertex, size_t bones, uint32_t morphVertices) {
        RefPtr<NiNode> root = new NiNode;
        auto data = MakeRef<NiTriShapeData>();
        data->m_vertices.resize(3);
        auto shape = MakeRef<NiTriShape>(data.Get());
        auto skin = MakeRef<NiSkinInstance>();
        skin->m_data = MakeRef<NiSkinData>();
        NiSkinData::BoneData bone;
        bone.weights = {{weightedVertex, 1.0f}};
        // Repeats one bone entry; the skin below names one bone regardless, so a count of 2 makes
        // the two disagree.
        skin->m_data->m_bones.assign(bones, bone);
        skin->m_bones = {root.Get()};
        shape->SetSkinInstance(skin);
        auto morpher = MakeRef<NiGeomMorpherController>();
        morpher->m_data = MakeRef<NiMorphData>();
        morpher->m_data->m_vertexCount = morphVertices;
        morpher->SetTarget(shape);
        root->AttachChild(shape);
        NiStream out;
        out.InsertObject(root);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(out.Save(bytes));
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* error; // null: loads
    };
    // The first case shows that a consistent file loads, so a refusal in the others comes from the
    // value that is out of step. Weighted vertex 3 is one past the last of three, whose indices
    // run from 0 to 2.
    const std::vector<Case> cases = {
        {"consistent", make(2, 1, 3), nullptr},
        {"weight past the vertices", make(3, 1, 3), "weighs vertex 3 of 3"},
        {"bone counts differ", make(0, 2, 3), "names 1 bones but its skin data 2"},
        {"morph of another size", make(0, 1, 4), "its morphs move 4 vertices of a shape with 3"},
    };
    for (const Case& c : cases) {
        NiStream in;
        const bool loaded = in.Load(c.file.data(), c.file.size());
        EXPECT_EQ(loaded, c.error == nullptr) << c.name << ": " << in.GetLastErrorMessage();
        if (c.error) {
            EXPECT_NE(std::string(in.GetLastErrorMessage()).find(c.error), std::string::npos)
                << c.name << ": " << in.GetLastErrorMessage();
        }
    }
}
