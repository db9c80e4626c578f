#pragma once
// Ties a scene node to the record it shows: a placed reference puts one that
// names itself on its scene node, so that a node found in the scene leads back
// to its record. Not counted, never saved with a model.
#include "engine/NiExtraData.h"

class VRK3Object;

class VRK3ObjectExtraData : public NiExtraData {
    NI_DECLARE_RTTI
public:
    explicit VRK3ObjectExtraData(VRK3Object* object) : object_(object) {}
    ~VRK3ObjectExtraData() override { object_ = nullptr; }

    VRK3Object* GetObject() const { return object_; }
    void SetObject(VRK3Object* object) { object_ = object; }

private:
    VRK3Object* object_;
};
