// The records that use an edited object are marked to be saved again with it:
// leveled lists through their entries, enchanted items through their
// enchantment, containers through their inventory.
#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectCONT.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectARMO.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectLEVC.h"
#include "objects/VRK3ObjectLEVI.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using namespace object_test;

class ItemUsers : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp ends it at the first record the handler refuses, and the test body is
    // then skipped, so the links below are made between records the store has taken.
    void SetUp() override {
        RegisterObjectKinds();
        RegisterActorKinds();
        for (VRK3Object* object :
             std::initializer_list<VRK3Object*>{wolf_, sword_, enchantment_, pack_, loot_, helm_, chest_}) {
            ASSERT_TRUE(handler_.AddNewObject(object));
        }
        pack_->GetList().Append(wolf_, 1);
        loot_->GetList().Append(sword_, 1);
        loot_->GetList().Append(wolf_, 1); // not an item: it marks nothing
        helm_->SetEnchantment(enchantment_);
        chest_->GetInventory().AddObject(sword_, 1, true);
    }
    void TearDown() override { handler_.ClearData(); }
    // Reports which of the four possible users a change to the object marks. Their flags are
    // cleared first, since an earlier call leaves its marks behind. The IDs come back in the fixed
    // order pack, loot, helm, chest, and the expected lists must follow it.
    std::vector<std::string> UsersOf(VRK3Object* object) {
        for (VRK3Object* user : std::initializer_list<VRK3Object*>{pack_, loot_, helm_, chest_})
            user->SetModified(false);
        handler_.MarkObjectUsersModified(object);
        std::vector<std::string> users;
        for (VRK3Object* user : std::initializer_list<VRK3Object*>{pack_, loot_, helm_, chest_})
            if (user->IsModified()) users.push_back(user->GetID());
        return users;
    }

    GameFolder game_;
    DataHandler handler_;
    TestObject* wolf_ = new TestObject("CREA", "wolf");
    TestObject* sword_ = new TestObject("WEAP", "sword");
    VRK3ObjectENCH* enchantment_ = Named(new VRK3ObjectENCH(), "sparks");
    VRK3ObjectLEVC* pack_ = Named(new VRK3ObjectLEVC(), "pack");
    VRK3ObjectLEVI* loot_ = Named(new VRK3ObjectLEVI(), "loot");
    VRK3ObjectARMO* helm_ = Named(new VRK3ObjectARMO(), "helm");
    VRK3ObjectCONT* chest_ = Named(new VRK3ObjectCONT(), "chest");

private:
    template <class Kind> static Kind* Named(Kind* object, const char* id) {
        object->SetID(id);
        return object;
    }
};

// The wolf stands in both lists but marks the pack alone. The sword is reached by two routes, a
// list entry and an inventory line, so it marks loot and chest.
TEST_F(ItemUsers, AreMarkedWhenWhatTheyHoldChanges) {
    EXPECT_EQ(UsersOf(wolf_), (std::vector<std::string>{"pack"}));
    EXPECT_EQ(UsersOf(sword_), (std::vector<std::string>{"loot", "chest"}));
    EXPECT_EQ(UsersOf(enchantment_), (std::vector<std::string>{"helm"}));
    // Nothing here holds the chest, and the edited object is not marked as a user of itself.
    EXPECT_EQ(UsersOf(chest_), (std::vector<std::string>{}));
}

} // namespace
