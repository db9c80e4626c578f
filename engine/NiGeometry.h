#pragma once
// An object drawn from geometry data. The data is shared between clones; the
// properties and lights in force here are gathered by UpdateProperties and
// UpdateEffects into the two states the renderer reads.

#include <vector>

#include "engine/NiAVObject.h"
#include "engine/NiDynamicEffectState.h"
#include "engine/NiGeometryData.h"
#include "engine/NiPropertyState.h"

class NiSkinInstance;

class NiGeometry : public NiAVObject {
    NI_DECLARE_RTTI
public:
    ~NiGeometry() override;

    NiGeometryData* GetModelData() const { return m_data; }
    void SetModelData(NiGeometryData* data) { m_data = data; }
    NiSkinInstance* GetSkinInstance() const { return m_skin; }
    void SetSkinInstance(NiSkinInstance* skin);

    const NiPropertyState& GetPropertyState() const { return m_propertyState; }
    const NiDynamicEffectState& GetEffectState() const { return m_effectState; }

    // World-space positions of the data's vertices (filled on request).
    void GetWorldVertices(std::vector<Point3>& out) const;
    // World-space normals (rotation only).
    void GetWorldNormals(std::vector<Point3>& out) const;
    // The kept world-space vertex array (empty until UpdateWorldVertices).
    void UpdateWorldVertices() override { GetWorldVertices(m_worldVertices); }
    void FreeWorldVertices() override { m_worldVertices.clear(); m_worldVertices.shrink_to_fit(); }
    const std::vector<Point3>& GetWorldVertexArray() const { return m_worldVertices; }
    std::vector<Point3>& GetWorldVertexArray() { return m_worldVertices; }

    void UpdateWorldBound() override;
    void UpdatePropertiesDownward(const NiPropertyState& parentState) override;
    void UpdateEffectsDownward(const NiDynamicEffectState& parentState) override;
    void OnDisplay(NiCullingProcess& culler) override;

    void CopyMembers(NiGeometry* dest) const;
    void FinishClone() const override;
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

protected:
    NiGeometry();
    NiGeometry& operator=(const NiGeometry&) { return *this; }

private:
    RefPtr<NiGeometryData> m_data;
    RefPtr<NiSkinInstance> m_skin;
    NiPropertyState m_propertyState;
    NiDynamicEffectState m_effectState;
    std::vector<Point3> m_worldVertices;
};
