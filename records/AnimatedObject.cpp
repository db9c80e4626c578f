#include "records/AnimatedObject.h"

#include <string>

namespace {
AnimationServices services;
} // namespace

void SetAnimationServices(const AnimationServices& given) {
    services = given;
}

AnimatedObject::AnimatedObject() = default;

AnimatedObject::~AnimatedObject() {
    ReleaseModel();
}

bool AnimatedObject::IsAnimatedObject() {
    return true;
}

void AnimatedObject::ReleaseModel() {
    if (animationHandle_ && services.releaseKeyframes) services.releaseKeyframes(animationHandle_);
    animationHandle_ = nullptr;
}

void AnimatedObject::ReleaseClones(VRK3Object* reference) {
    BoundObject::ReleaseClones(reference);
    if (!SceneNodeField()) ReleaseModel();
}

void AnimatedObject::SetSceneNode(NiAVObject* node) {
    ReleaseModel();
    BoundObject::SetSceneNode(node);
}

bool AnimatedObject::LoadAnimation() {
    const char* model = GetModel();
    if (!model || !*model || !services.ensureKeyframeFile || !services.ensureKeyframeFile(model))
        return false;
    const char* who = "Special";
    if (services.isMaleBaseAnimation && services.isMaleBaseAnimation(model))
        who = "Male";
    else if (services.isFemaleBaseAnimation && services.isFemaleBaseAnimation(model))
        who = "Female";
    const std::string sequence = std::string(who) + (who[0] == 'S' ? " Anim" : " Base Anim");
    ReleaseModel();
    animationHandle_ = services.loadKeyframes ? services.loadKeyframes(model, sequence.c_str()) : nullptr;
    return animationHandle_ != nullptr;
}

bool AnimatedObject::LoadModel() {
    if (LoadAnimation()) {
        if (services.loadStrippedModel && services.loadStrippedModel(this, GetModel())) return true;
        ReleaseModel();
        return false;
    }
    if (BoundObject::LoadModel()) return true;
    ReleaseModel();
    return false;
}

bool AnimatedObject::Rebuild3D(const char* modelPath) {
    ReleaseModel();
    return BoundObject::Rebuild3D(modelPath);
}
