/*
 * Checks that RefPtr frees an object once, when its last reference goes, and that a node frees its
 * children unless something else holds them. A node class counts its destructions in a variable
 * shared by the tests, so each test resets it first and reads it again after an inner block has
 * released its pointers.
 */
#include "engine/RefPtr.h"

#include <gtest/gtest.h>

#include "engine/NiNode.h"

namespace {

int gDestroyed = 0;

class Counted : public NiNode {
public:
    ~Counted() override { ++gDestroyed; }
};

}  // namespace

TEST(RefPtr, FreesExactlyOnceWhenTheLastReferenceGoes) {
    gDestroyed = 0;
    {
        RefPtr<Counted> a = new Counted;
        EXPECT_EQ(a->GetRefCount(), 1u);
        RefPtr<NiNode> b = a;
        RefPtr<NiObject> c = b;
        EXPECT_EQ(a->GetRefCount(), 3u);
        b = nullptr;
        c = a;  // self-equal assignment keeps it alive
        a = a;
        EXPECT_EQ(gDestroyed, 0);
        RefPtr<NiObject> moved = std::move(c);
        EXPECT_FALSE(c);
        // Left are a and moved: b was set to null, and c gave its reference away without adding
        // one.
        EXPECT_EQ(moved->GetRefCount(), 2u);
    }
    EXPECT_EQ(gDestroyed, 1);
}

TEST(RefPtr, ChildrenAreFreedWithTheirLastParent) {
    gDestroyed = 0;
    size_t before = NiRefObject::GetTotalObjectCount();
    {
        RefPtr<NiNode> root = new NiNode;
        root->AttachChild(new Counted);
        root->AttachChild(new Counted);
        // This extra reference lets the second child outlive the root, so just one is destroyed
        // with it.
        RefPtr<NiAVObject> kept = root->GetAt(1);
        root = nullptr;
        EXPECT_EQ(gDestroyed, 1);
        EXPECT_EQ(kept->GetParent(), nullptr);  // parent gone: no dangling pointer
    }
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}
