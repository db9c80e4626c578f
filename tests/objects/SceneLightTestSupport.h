#pragma once
// Scenes for the light tests: placed references with a node and a base object,
// lights at a position, and the world's light services for a test's scope.
#include "engine/NiNode.h"
#include "engine/NiPointLight.h"
#include "engine/NiTriShape.h"
#include "objects/SceneLightServices.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "tests/engine/EngineTestScenes.h"

#include <map>

namespace light_test {

// A base object of some kind, by tag.
class FakeBase : public VRK3Object {
public:
    explicit FakeBase(const char (&tag)[5]) { SetTag(MakeTag(tag)); }
};

// A placed reference: its base object and its scene node.
class FakeReference : public VRK3Object {
public:
    explicit FakeReference(VRK3Object* base = nullptr) : base_(base) { SetTag(MakeTag("REFR")); }
    VRK3Object* GetBaseObject() override { return base_; }

private:
    VRK3Object* base_;
};

// A node holding one square of geometry (side 2 * half) at a place, updated.
inline RefPtr<NiNode> GeometryAt(const Point3& at, float half = 0.5f) {
    RefPtr<NiNode> node = new NiNode;
    RefPtr<NiTriShape> shape = new NiTriShape(enginetest::MakeSquareData(0, 0, half));
    shape->SetName("Tri Square");
    node->AttachChild(shape);
    node->SetTranslate(at);
    node->Update(0.0f);
    return node;
}

// A light standing at a place in a scene of its own, updated.
inline RefPtr<NiPointLight> LightAt(const Point3& at) {
    RefPtr<NiPointLight> light = new NiPointLight;
    light->SetTranslate(at);
    light->Update(0.0f);
    return light;
}

// The world's side of the lights: indoors or out, the scene light each
// reference keeps, how often the shown cells were lit again.
class FakeWorld {
public:
    FakeWorld() {
        current_ = this;
        SceneLightServices services;
        services.isIndoors = [] { return current_->indoors; };
        services.getLight = [](VRK3Object* reference) -> NiPointLight* {
            auto found = current_->lights.find(reference);
            return found == current_->lights.end() ? nullptr : found->second.Get();
        };
        services.replaceLight = [](VRK3Object* reference, NiPointLight* light) {
            current_->lights[reference] = light;
        };
        services.relight = [] { ++current_->relights; };
        services.lightRadiusShown = [] { return current_->radiusShown; };
        previous_ = SetSceneLightServices(services);
    }
    ~FakeWorld() {
        SetSceneLightServices(previous_);
        current_ = nullptr;
    }

    bool indoors = false;
    bool radiusShown = false;
    int relights = 0;
    std::map<VRK3Object*, RefPtr<NiPointLight>> lights;

private:
    static inline FakeWorld* current_ = nullptr;
    SceneLightServices previous_;
};

} // namespace light_test
