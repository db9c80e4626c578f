#pragma once
// A bound object whose model may carry keyframe animation: activators, doors,
// lights, leveled creatures and actors.
#include "records/BoundObject.h"

class AnimatedObject : public BoundObject {
public:
    // The keyframes loaded for a model, as the model loader hands them out.
    using AnimationHandle = const void*;

    AnimatedObject();
    ~AnimatedObject() override;

    bool IsAnimatedObject() override;
    void ReleaseClones(VRK3Object* reference) override;
    void SetSceneNode(NiAVObject* node) override;
    bool LoadModel() override;
    bool Rebuild3D(const char* modelPath) override;
    virtual bool LoadAnimation();

    AnimationHandle GetAnimation() const { return animationHandle_; }
    // Gives the keyframes back to the model loader.
    void ReleaseModel();

private:
    AnimationHandle animationHandle_ = nullptr;
};

// What the model loader and keyframe extraction provide to animated objects;
// registration points filled by their owner, failing by default.
struct AnimationServices {
    // Makes sure the model's keyframe file exists (extracting it on demand).
    bool (*ensureKeyframeFile)(const char* model) = nullptr;
    // The keyframes of (model, sequence name), or null.
    AnimatedObject::AnimationHandle (*loadKeyframes)(const char* model, const char* sequence) = nullptr;
    void (*releaseKeyframes)(AnimatedObject::AnimationHandle handle) = nullptr;
    // The keyframe-stripped mesh of an animated model, loaded as the object's scene node.
    bool (*loadStrippedModel)(AnimatedObject* object, const char* model) = nullptr;
    // Whether the model is the male or female base-animation file.
    bool (*isMaleBaseAnimation)(const char* model) = nullptr;
    bool (*isFemaleBaseAnimation)(const char* model) = nullptr;
};
void SetAnimationServices(const AnimationServices& services);
