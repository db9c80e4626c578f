#pragma once
// The animation state of one placed actor (or any placed object whose model
// carries animation groups): keyframes from up to three sources (the model's
// own, the female and the male base animation) bound to the reference's
// skeleton, each split into lower-body, upper-body and left-arm sequences;
// the installed animation groups that say which time ranges form which
// motion; and the playback state of the three body layers. Building the state
// is Animation.cpp, playback AnimationPlayback.cpp, the head's blinking
// AnimationHead.cpp.
#include "engine/NiKeyframeManager.h"
#include "engine/Point3.h"
#include "records/VRK3AnimGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiKeyframeSequence;
class NiAVObject;
class NiNode;
class VRK3Object;
struct KeyframeEntry;

namespace AnimKind {
constexpr int Special = 0;
constexpr int FemaleBase = 1;
constexpr int MaleBase = 2;
constexpr int Count = 3;
} // namespace AnimKind

namespace AnimLayer {
constexpr int Lower = 0;
constexpr int Upper = 1;
constexpr int LeftArm = 2;
constexpr int Count = 3;
} // namespace AnimLayer

// The name of a kind's sequence on a layer ("Male Base Anim Upper").
const char* GetAnimSequenceName(int kind, int layer);
// The bones whose controllers a layer's sequence keeps.
const std::vector<const char*>& GetAnimLayerBones(int layer);

// The system time in milliseconds that clock-driven updates advance by, and
// the player of sound keys ("Data Files\Sound\..."); tests replace both.
using AnimationClock = uint32_t (*)();
using AnimationSoundPlayer = void (*)(const char* path);
AnimationClock SetAnimationClock(AnimationClock clock);
AnimationSoundPlayer SetAnimationSoundPlayer(AnimationSoundPlayer player);

class Animation {
public:
    static constexpr uint32_t FreezeAll = 0xFFFF;

    Animation();
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Building (Animation.cpp).
    // Binds to the model root and adds the first source; false without a
    // root or when the kind has its sequences already.
    bool Attach(KeyframeEntry* keyframes, NiNode* root, bool split, int kind);
    bool AddKeyframes(KeyframeEntry* keyframes, int kind, bool split);
    void AddAnimGroup(VRK3AnimGroup* first, int kind);
    bool HasAnimGroup(uint8_t group) const;
    float GetGroupActionTime(uint8_t group, int action) const;
    float GetSequenceLength(int kind) const;
    void UpdateSkeleton(bool full);
    // Moves the root bone's horizontal motion to the movement root "MRT".
    void MakeInPlace(NiKeyframeSequence* sequence);
    void MeasureGroupSpeed(uint8_t group);

    // Head (AnimationHead.cpp).
    void SetupHeadAnimation(NiAVObject* headModel);
    void UpdateHeadAnimation();
    void SetTalkLevel(float level);
    void SetHeadPose(int which, float fraction);

    // Playback (AnimationPlayback.cpp).
    void PlayGroup(uint8_t group, int layer, int mode, int32_t loops);
    void ActivateLayer(int layer, int mode);
    void SyncLowerLayerStart(uint8_t group, int layer, int mode);
    void SetLayerGroup(uint8_t group, int action, float time, int layer);
    // time -1: advance by the clock; else pose at that time. The reference
    // only names the actor in movement reports.
    void Update(VRK3Object* reference, float time, float leftArmOffset, bool fullUpdate);
    void UpdateDelta(float time, Point3& lastPos, bool skip);
    bool GetMovement(Point3& out, bool rotate, bool noZ) const;
    void PlaySoundKey(int layer);
    uint8_t NextAnimGroup(uint8_t start) const;
    uint8_t PrevAnimGroup(uint8_t start) const;
    void HoldLayers(uint32_t mask) { holdFlags_ |= mask; }
    // The clock counts from now: a viewer that held the animation still
    // does not have the time it waited played through at the next update.
    void RestartClock();

    // State, for the windows that show it and for the tests.
    NiNode* GetSkeletonRoot() const { return skeletonRoot_; }
    NiNode* GetMovementNode() const { return movementNode_.Get(); }
    NiKeyframeManager* GetKeyframeManager() const { return manager_.get(); }
    NiKeyframeSequence* GetSequence(int kind, int layer) const { return sequences_[kind][layer].get(); }
    uint8_t GetCurrentGroup(int layer) const { return currentGroup_[layer]; }
    int32_t GetCurrentAction(int layer) const { return currentAction_[layer]; }
    int32_t GetLoopCount(int layer) const { return loopCount_[layer]; }
    float GetLayerTime(int layer) const { return layerTime_[layer]; }
    int32_t GetActiveKind(int layer) const { return activeKind_[layer]; }
    uint8_t GetQueuedGroup() const { return queuedGroup_; }
    void SetQueuedGroup(uint8_t group) { queuedGroup_ = group; }
    uint32_t GetHoldFlags() const { return holdFlags_; }
    uint16_t GetGroupSpeed(uint8_t group) const { return group < AnimGroupCount ? groupSpeed_[group] : 0; }
    uint8_t GetGroupKind(uint8_t group) const { return group < AnimGroupCount ? groupKind_[group] : 255; }
    VRK3AnimGroup* GetGroup(uint8_t group) const { return group < AnimGroupCount ? groups_[group] : nullptr; }
    NiAVObject* GetHeadNode() const { return headNode_; }
    float GetHeadTime() const { return headTime_; }
    float GetFrameSeconds() const { return frameSeconds_; }

private:
    bool SplitSource(KeyframeEntry* keyframes, int kind);
    void PoseSkeleton(float time, bool full);
    void AttachLayerKind(int layer, int kind);
    void SkipSoundKeysBefore(int layer, float time);
    void AdvanceLayer(int layer, Point3& lastPos);
    void AdvanceOneShot(int layer, Point3& lastPos);
    void AdvanceLooping(int layer, Point3& lastPos);
    // The lower layer switches to the queued group once "Stop" is reached.
    bool SwitchToQueued(int layer, Point3& lastPos);
    // "Stop" reached: the lower layer ends, another rejoins the lower layer.
    void EndOrRejoin(int layer, Point3& lastPos);
    void CopyLayer(int to, int from);
    void ReportMovementNaN(VRK3Object* reference, const Point3& lastPos);
    bool ActionPassed(int layer, int action) const;
    bool ActionReached(int layer, int action) const;
    float ActionTime(int layer, int action) const;

    NiNode* skeletonRoot_ = nullptr;
    RefPtr<NiNode> movementNode_;
    Point3 movement_;
    NiNode* spine1Bone_ = nullptr;
    NiNode* spine2Bone_ = nullptr;
    NiNode* headBone_ = nullptr;
    uint8_t currentGroup_[AnimLayer::Count];
    int32_t currentAction_[AnimLayer::Count] = {};
    int32_t loopCount_[AnimLayer::Count];
    uint32_t holdFlags_ = 0;
    uint32_t lastTickTime_ = 0;
    float layerTime_[AnimLayer::Count] = {};
    float frameSeconds_ = 0.0f;
    VRK3AnimGroup* groups_[AnimGroupCount] = {};
    std::unique_ptr<NiKeyframeManager> manager_;
    std::unique_ptr<NiKeyframeSequence> sequences_[AnimKind::Count][AnimLayer::Count];
    NiAVObject* headNode_ = nullptr;
    RefPtr<NiAVObject> headModel_;
    float talkLevel_ = -1.0f;
    float blinkCountdown_ = 0.0f;
    float headTime_ = 0.0f;
    float talkStart_ = 0.0f, talkStop_ = 0.0f, blinkStart_ = 0.0f, blinkStop_ = 0.0f;
    int32_t activeKind_[AnimLayer::Count];
    uint8_t groupKind_[AnimGroupCount];
    uint16_t groupSpeed_[AnimGroupCount] = {};
    float walkSpeedFactor_ = 1.0f;
    float weaponSpeedFactor_ = 1.0f;
    int32_t nextSoundKey_[AnimLayer::Count] = {};
    std::vector<AnimSoundEntry> soundKeys_[AnimGroupCount]; // sorted by frame
    uint8_t queuedGroup_ = NoAnimGroup;
    int32_t queuedLoopCount_ = -1;
};

// Whether a looping group moves the actor (walks, runs, sneaks, swims; not
// turns and jumps): its speed must not be 0.
bool IsMovingAnimGroup(uint8_t group);
