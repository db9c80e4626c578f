/*
 * Adds a keyframe handle to a bound object and keeps it in step with the model. LoadModel tries
 * LoadAnimation first; with keyframes it loads the stripped model, otherwise the plain one. The
 * object holds the handle until ReleaseModel gives it back, which happens when the model is
 * rebuilt, the scene node is replaced or the object is destroyed. Loading and release go through
 * one file-wide set of callbacks.
 */
#include "records/AnimatedObject.h"

#include "records/KeyframeExtraction.h"
#include "records/ModelLoader.h"

#include <string>

namespace {

AnimatedObject::AnimationHandle LoaderKeyframes(const char* model, const char* sequence) {
    ModelLoader* loader = GetModelLoader();
    return loader ? loader->LoadKF(model, sequence) : nullptr;
}

void LoaderRelease(AnimatedObject::AnimationHandle handle) {
    if (ModelLoader* loader = GetModelLoader()) loader->ReleaseKF(handle);
}

bool NotABaseAnimation(const char*) {
    return false;
}

// Fills each null member, so the methods below can call the services without checking them.
AnimationServices WithDefaults(AnimationServices given) {
    if (!given.ensureKeyframeFile) given.ensureKeyframeFile = &EnsureKeyframeFile;
    if (!given.loadKeyframes) given.loadKeyframes = &LoaderKeyframes;
    if (!given.releaseKeyframes) given.releaseKeyframes = &LoaderRelease;
    if (!given.isMaleBaseAnimation) given.isMaleBaseAnimation = &NotABaseAnimation;
    if (!given.isFemaleBaseAnimation) given.isFemaleBaseAnimation = &NotABaseAnimation;
    return given;
}

AnimationServices services = WithDefaults({});

} // namespace

void SetAnimationServices(const AnimationServices& given) {
    services = WithDefaults(given);
}

AnimatedObject::AnimatedObject() = default;

AnimatedObject::~AnimatedObject() {
    ReleaseModel();
}

bool AnimatedObject::IsAnimatedObject() {
    return true;
}

void AnimatedObject::ReleaseModel() {
    // The handle is cleared afterwards, so repeated calls give it back only once.
    if (animationHandle_) services.releaseKeyframes(animationHandle_);
    animationHandle_ = nullptr;
}

void AnimatedObject::ReleaseClones(VRK3Object* reference) {
    BoundObject::ReleaseClones(reference);
    // Tested after the base class has done its part; the keyframes stay while a scene node
    // remains.
    if (!SceneNodeField()) ReleaseModel();
}

void AnimatedObject::SetSceneNode(NiAVObject* node) {
    ReleaseModel();
    BoundObject::SetSceneNode(node);
}

bool AnimatedObject::LoadAnimation() {
    const char* model = GetModel();
    if (!model || !*model || !services.ensureKeyframeFile(model)) return false;
    const char* who = "Special";
    if (services.isMaleBaseAnimation(model))
        who = "Male";
    else if (services.isFemaleBaseAnimation(model))
        who = "Female";
    // Gives "Special Anim", "Male Base Anim" or "Female Base Anim"; the first letter tells the
    // special case apart.
    const std::string sequence = std::string(who) + (who[0] == 'S' ? " Anim" : " Base Anim");
    // An earlier handle would be lost if it were simply overwritten.
    ReleaseModel();
    animationHandle_ = services.loadKeyframes(model, sequence.c_str());
    return animationHandle_ != nullptr;
}

bool AnimatedObject::LoadModel() {
    if (LoadAnimation()) {
        ModelLoader* loader = GetModelLoader();
        // Once keyframes are loaded, a stripped model that fails to load is a failure; the plain
        // model is not tried.
        const std::string stripped = MakeKeyframeFileName(GetModel(), "NIF", false);
        if (loader && TakeLoadedModel(loader->LoadNIF(stripped.c_str()))) return true;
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
