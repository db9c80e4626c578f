#pragma once
// A small synthetic skeleton with the bones the actor animation and the body
// parts look for, keyframes that walk it along x and turn its spine and left
// arm, animation groups made by hand, and a clock the tests step.
#include "actors/Animation.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiKeyframeSequence.h"
#include "engine/NiNode.h"
#include "records/ModelLoader.h"
#include "records/VRK3AnimGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace anim_test {

inline uint32_t clockNow = 0;
inline uint32_t TestClock() {
    return clockNow;
}

// Installs the test clock for a test's lifetime.
class ClockScope {
public:
    ClockScope() : previous_(SetAnimationClock(&TestClock)) { clockNow = 1000; }
    ~ClockScope() { SetAnimationClock(previous_); }
    void Advance(float seconds) { clockNow += static_cast<uint32_t>(seconds * 1000.0f + 0.5f); }

private:
    AnimationClock previous_;
};

inline NiNode* AddNode(NiNode* parent, const char* name, Point3 at = {}) {
    RefPtr<NiNode> node = new NiNode;
    node->SetName(name);
    node->SetTranslate(at);
    parent->AttachChild(node.Get());
    return node.Get();
}

struct Skeleton {
    RefPtr<NiNode> root;
    NiNode* bip01 = nullptr;
    NiNode* spine1 = nullptr;
    NiNode* leftUpperArm = nullptr;
    NiNode* head = nullptr;
};

// The model root, "Bip01" with pelvis, spine, arms and head, and the
// placeholders the body parts hang on (optional "Weapon Bone").
inline Skeleton MakeSkeleton(bool weaponBone = true, bool bip01 = true) {
    Skeleton s;
    s.root = new NiNode;
    s.root->SetName("Skeleton");
    NiNode* top = bip01 ? AddNode(s.root.Get(), "Bip01") : AddNode(s.root.Get(), "Root Bone");
    s.bip01 = top;
    NiNode* pelvis = AddNode(top, "Bip01 Pelvis");
    AddNode(pelvis, "Groin", {0, 0, -5});
    NiNode* thigh = AddNode(pelvis, "Bip01 L Thigh", {5, 0, -10});
    AddNode(thigh, "Left Upper Leg", {0, 0, -10});
    NiNode* spine = AddNode(pelvis, "Bip01 Spine", {0, 0, 10});
    s.spine1 = AddNode(spine, "Bip01 Spine1", {0, 0, 10});
    NiNode* spine2 = AddNode(s.spine1, "Bip01 Spine2", {0, 0, 10});
    AddNode(spine2, "Chest", {0, 0, 5});
    NiNode* neck = AddNode(spine2, "Bip01 Neck", {0, 0, 10});
    s.head = AddNode(neck, "Bip01 Head", {0, 0, 5});
    AddNode(s.head, "Head", {0, 0, 3});
    NiNode* rightArm = AddNode(spine2, "Bip01 R UpperArm", {-10, 0, 0});
    NiNode* rightHand = AddNode(rightArm, "Bip01 R Hand", {-10, 0, 0});
    AddNode(rightHand, "Right Hand", {-2, 0, 0});
    if (weaponBone) AddNode(rightHand, "Weapon Bone", {-3, 0, 0});
    s.leftUpperArm = AddNode(spine2, "Bip01 L UpperArm", {10, 0, 0});
    NiNode* leftForearm = AddNode(s.leftUpperArm, "Bip01 L Forearm", {10, 0, 0});
    AddNode(leftForearm, "Left Forearm", {4, 0, 0});
    NiNode* leftHand = AddNode(leftForearm, "Bip01 L Hand", {10, 0, 0});
    AddNode(leftHand, "Shield Bone", {2, 0, 0});
    s.root->Update(0.0f);
    return s;
}

inline RefPtr<NiKeyframeController> Translation(std::vector<std::pair<float, Point3>> keys,
                                                uint32_t type = LINKEY) {
    RefPtr<NiKeyframeData> data = new NiKeyframeData;
    data->m_translations.interpolation = type;
    for (auto& [time, at] : keys) {
        NiAnimKey<Point3> key;
        key.time = time;
        key.value = at;
        key.forward = at;
        key.backward = at;
        data->m_translations.keys.push_back(key);
    }
    RefPtr<NiKeyframeController> controller = new NiKeyframeController;
    controller->SetCycleType(NiTimeController::CLAMP);
    controller->m_startTime = keys.front().first;
    controller->m_stopTime = keys.back().first;
    controller->SetData(data.Get());
    return controller;
}

// Keyframes over 4 s: the root walks 100 units a second along x; the
// spine rises and the left arm moves out so each layer's pose shows.
inline std::unique_ptr<KeyframeEntry> MakeKeyframes(const char* name, bool leftArm = true,
                                                    uint32_t rootType = LINKEY) {
    auto entry = std::make_unique<KeyframeEntry>();
    entry->path = std::string(name) + ".nif";
    entry->sequence = std::make_unique<NiKeyframeSequence>(name);
    entry->sequence->AddTrack("Bip01",
                              Translation({{0.0f, {0, 0, 50}}, {4.0f, {400, 0, 50}}}, rootType).Get());
    entry->sequence->AddTrack("Bip01 Spine1", Translation({{0.0f, {0, 0, 10}}, {4.0f, {0, 0, 30}}}).Get());
    if (leftArm)
        entry->sequence->AddTrack("Bip01 L UpperArm",
                                  Translation({{0.0f, {10, 0, 0}}, {4.0f, {30, 0, 0}}}).Get());
    return entry;
}

// A chain of groups: each (group, frames) in order.
inline VRK3AnimGroup* MakeGroups(std::vector<std::pair<int, std::vector<int>>> groups) {
    VRK3AnimGroup* first = nullptr;
    for (auto& [index, frames] : groups) {
        auto* group = new VRK3AnimGroup(index);
        for (size_t i = 0; i < frames.size(); ++i)
            group->SetActionTime(static_cast<int>(i), frames[i]);
        if (first)
            first->Append(group);
        else
            first = group;
    }
    return first;
}

} // namespace anim_test
