#pragma once
// A bound object whose model may carry keyframe animation: activators, doors,
// lights, leveled creatures and actors.
#include "records/BoundObject.h"

struct KeyframeEntry;

class AnimatedObject : public BoundObject {
public:
    // The keyframes loaded for the model, as the model loader hands them out.
    using AnimationHandle = KeyframeEntry*;

    AnimatedObject();
    ~AnimatedObject() override;

    bool IsAnimatedObject() final; // actors rely on it (ResolveActorInventories)
    void ReleaseClones(VRK3Object* reference) override;
    void SetSceneNode(NiAVObject* node) override;
    // With animation, the keyframe-stripped "X" model beside the model;
    // without, the model itself.
    bool LoadModel() override;
    bool Rebuild3D(const char* modelPath) override;
    virtual bool LoadAnimation();

    AnimationHandle GetAnimation() const { return animationHandle_; }
    // Gives the keyframes back to the model loader.
    void ReleaseModel();

private:
    AnimationHandle animationHandle_ = nullptr;
};

// What animated objects use of keyframe extraction, the model loader and the
// base animations. The first three default to the real services (the current
// data handler's model loader); the base-animation names are filled by the
// base-animation code and answer false until then. Null members of the given
// set fall back to those defaults.
struct AnimationServices {
    // Makes sure the model's keyframe file exists (extracting it on demand).
    bool (*ensureKeyframeFile)(const char* model) = nullptr;
    // The keyframes of (model, sequence name), or null.
    AnimatedObject::AnimationHandle (*loadKeyframes)(const char* model, const char* sequence) = nullptr;
    void (*releaseKeyframes)(AnimatedObject::AnimationHandle handle) = nullptr;
    // Whether the model is the male or female base-animation file.
    bool (*isMaleBaseAnimation)(const char* model) = nullptr;
    bool (*isFemaleBaseAnimation)(const char* model) = nullptr;
};
void SetAnimationServices(const AnimationServices& services);
