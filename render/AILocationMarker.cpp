/*
 * Builds a flat red X as a triangle shape and puts it into a scene or takes it out. Creation
 * returns a marker without a parent, held by the returned pointer; attaching hangs it under a root
 * and refreshes what it inherits there. The name given at creation is what the recognising test
 * looks for, so it must stay on the shape.
 */
#include "render/AILocationMarker.h"

#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiZBufferProperty.h"

#include <cstdint>
#include <string>

namespace {

// The triangles name these points by index, so the order must not change. Points 2, 5, 6 and 9 are
// the inner corners, 10 units from the centre.
constexpr float kVertices[12][2] = {{-30, 30}, {-10, 30},  {0, 10},    {10, 30}, {30, 30},  {-10, 0},
                                    {10, 0},   {-30, -30}, {-10, -30}, {0, -10}, {10, -30}, {30, -30}};
constexpr std::uint16_t kTriangles[10][3] = {{0, 1, 5}, {1, 2, 5}, {2, 3, 6}, {3, 4, 6},  {5, 2, 6},
                                             {5, 6, 9}, {7, 5, 8}, {8, 5, 9}, {9, 6, 10}, {10, 6, 11}};

} // namespace

RefPtr<NiTriShape> CreateAILocationMarker(float x, float y, float z) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData();
    for (const auto& v : kVertices)
        data->m_vertices.emplace_back(v[0], v[1], 0.0f);
    // Normals and texture coordinates are there for the renderer, unused.
    data->m_normals.assign(data->m_vertices.size(), Point3());
    data->m_colors.assign(data->m_vertices.size(), NiColorA{1.0f, 0.0f, 0.0f, 1.0f});
    data->m_textures.assign(data->m_vertices.size(), NiPoint2{});
    // The ten triangles, then the same ten turned over, so it shows from below too.
    for (const auto& t : kTriangles)
        data->m_triangles.insert(data->m_triangles.end(), {t[0], t[1], t[2]});
    // Swapping the last two corners reverses the winding: (0, 1, 5) becomes (0, 5, 1) and faces
    // the other way.
    for (const auto& t : kTriangles)
        data->m_triangles.insert(data->m_triangles.end(), {t[0], t[2], t[1]});
    // Picking and culling go by the bound.
    data->UpdateBound();
    data->MarkAsChanged();

    RefPtr<NiTriShape> marker = new NiTriShape(data);
    marker->SetName(kAILocationMarkerName);
    marker->SetTranslate(x, y, z);
    RefPtr<NiZBufferProperty> depth = new NiZBufferProperty();
    depth->SetName("water ZBufferProperty");
    depth->SetZBufferTest(true);
    depth->SetZBufferWrite(true);
    depth->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
    marker->AttachProperty(depth);
    RefPtr<NiVertexColorProperty> colours = new NiVertexColorProperty();
    colours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    marker->AttachProperty(colours);
    return marker;
}

// A longer name that contains the marker's name also counts. Null or an object of another kind
// gives false.
bool IsAILocationMarker(const NiAVObject* object) {
    if (!object || !NiIsKindOf<NiTriShape>(object)) return false;
    return object->GetName().find(kAILocationMarkerName) != std::string::npos;
}

// Properties and effects come down from the parents, so they are updated only once the marker is
// attached.
void AttachAILocationMarker(NiNode* root, NiTriShape* marker) {
    if (!root || !marker) return;
    root->AttachChild(marker);
    marker->UpdateProperties();
    marker->UpdateEffects();
    marker->Update(0.0f, true, true);
}

void DetachAILocationMarker(NiTriShape* marker) {
    if (!marker) return;
    if (NiNode* parent = marker->GetParent()) parent->DetachChild(marker);
}
