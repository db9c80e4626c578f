#pragma once
// A particle-system controller that emits from the shape of its emitter
// instead of a box: from the vertices of the geometry below the emitter
// ("AT_VERTICES"), or from the bones of the node hierarchy below it
// ("AT_NODES": a random point between a node and its parent). The emission
// sources are collected after a model file is linked and are never stored.
// Like the emitter they are objects of the same scene and are not counted: a
// particle system below its own emitter (its geometry among the vertex
// sources, or below a node source) would otherwise hold itself and never be
// freed.
// A clone gives the particle system its own copy of the particle data.
//
// "ArrayType" lives in bits 4-5 of the controller's flag word; any value but
// 1 emits from nodes.
#include <vector>

#include "engine/NiParticleSystemController.h"

class NiNode;

class NiZVPArrayController : public NiParticleSystemController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiZVPArrayController)
public:
    enum ArrayType { AT_NODES = 0, AT_VERTICES = 1 };
    static constexpr uint16_t kArrayTypeShift = 4;
    static constexpr uint16_t kArrayTypeMask = 0x0030;

    NiZVPArrayController() = default;
    ~NiZVPArrayController() override;

    unsigned GetArrayTypeValue() const { return (m_flags & kArrayTypeMask) >> kArrayTypeShift; }
    ArrayType GetArrayType() const { return GetArrayTypeValue() == AT_VERTICES ? AT_VERTICES : AT_NODES; }
    void SetArrayType(unsigned type) {
        m_flags = uint16_t((m_flags & ~kArrayTypeMask) | ((type << kArrayTypeShift) & kArrayTypeMask));
    }

    // Collects the emission sources from the emitter: every geometry of its
    // subtree (AT_VERTICES), or every node below it (AT_NODES), last child first.
    void BuildArray();
    void SetEmitter(NiAVObject* emitter);
    const std::vector<NiAVObject*>& GetArray() const { return m_array; }

    // An emission point in the emitter's frame.
    Point3 PickPosition();
    Point3 PickVertexPosition(NiAVObject* entry);
    Point3 PickNodePosition(NiAVObject* entry);

    void FinishClone() const override;
    void FinishLink() override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    NiZVPArrayController& operator=(const NiZVPArrayController&) { return *this; }
    Point3 PickEmitterPosition() override { return PickPosition(); }

private:
    void AddVertexSources(NiAVObject* object);
    void AddNodeSources(NiNode* node);

    std::vector<NiAVObject*> m_array; // in the emitter's subtree, not counted
};
