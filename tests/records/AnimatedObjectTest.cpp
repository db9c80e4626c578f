/*
 * Checks how an animated object requests, holds and gives back its keyframes, with stub services
 * standing in for the loader. Each test installs the stubs through ScopedServices, loads through
 * Door objects, and then reads the namespace variables in which the stubs log requests and count
 * releases. The requested sequence depends on which base animation stub accepts the model name,
 * and is Special Anim when neither does.
 */
#include "records/AnimatedObject.h"

#include "records/ModelLoader.h"
#include "records/VRK3File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Door : public AnimatedObject {
public:
    explicit Door(const char* path) : model(path) { SetTag(MakeTag("DOOR")); }
    const char* GetModel() override { return model.c_str(); }
    // Owns its characters, so the pointer from GetModel stays valid while the Door lives and this
    // string is unchanged.
    std::string model;
};

std::vector<std::string> requests;
int released = 0;
KeyframeEntry handle;

// Declare it before the Door objects of a test. Locals are destroyed in reverse order, so the
// doors then release their keyframes while the counting stub is still installed.
struct ScopedServices {
    ScopedServices() {
        requests.clear();
        released = 0;
        AnimationServices services;
        services.ensureKeyframeFile = [](const char* model) { return std::string(model) != "broken.nif"; };
        services.loadKeyframes = [](const char* model,
                                    const char* sequence) -> AnimatedObject::AnimationHandle {
            requests.push_back(std::string(model) + "|" + sequence);
            return &handle;
        };
        services.releaseKeyframes = [](AnimatedObject::AnimationHandle) { ++released; };
        services.isMaleBaseAnimation = [](const char* model) {
            return std::string(model) == "base_anim.nif";
        };
        services.isFemaleBaseAnimation = [](const char* model) {
            return std::string(model) == "base_anim_female.nif";
        };
        SetAnimationServices(services);
    }
    ~ScopedServices() { SetAnimationServices({}); }
};

} // namespace

TEST(AnimatedObject, NamesTheKeyframeSequenceAfterTheBaseAnimationFile) {
    ScopedServices services;
    Door male("base_anim.nif"), female("base_anim_female.nif"), other("door.nif");
    EXPECT_TRUE(male.LoadAnimation());
    EXPECT_TRUE(female.LoadAnimation());
    EXPECT_TRUE(other.LoadAnimation());
    EXPECT_EQ(requests,
              (std::vector<std::string>{"base_anim.nif|Male Base Anim",
                                        "base_anim_female.nif|Female Base Anim", "door.nif|Special Anim"}));
    EXPECT_EQ(other.GetAnimation(), &handle);
    EXPECT_TRUE(other.IsAnimatedObject());
}

TEST(AnimatedObject, LoadsNoAnimationWithoutAModelOrKeyframeFile) {
    ScopedServices services;
    Door none(""), broken("broken.nif");
    EXPECT_FALSE(none.LoadAnimation());
    EXPECT_FALSE(broken.LoadAnimation());
    EXPECT_TRUE(requests.empty());
    // Without the stripped mesh the model does not load, and the keyframes go back.
    EXPECT_FALSE(Door("door.nif").LoadModel());
    // The temporary Door is already destroyed here, so a count of one covers both the failed load
    // and the destructor: the handle went back once, not twice.
    EXPECT_EQ(released, 1);
}

TEST(AnimatedObject, GivesItsKeyframesBackWhenDestroyedOrGivenANewNode) {
    ScopedServices services;
    {
        Door door("door.nif");
        door.LoadAnimation();
        door.SetSceneNode(nullptr);
        EXPECT_EQ(door.GetAnimation(), nullptr);
        EXPECT_EQ(released, 1);
        door.LoadAnimation();
    }
    EXPECT_EQ(released, 2);
}
