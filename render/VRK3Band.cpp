/*
 * Draws a rubber band in the scene and collects the references that lie inside it. Update turns
 * the rectangle between the start point and the mouse into four rays through the camera, places
 * the drawn corners on them and derives the four planes that Contains tests. SetStart and Show
 * come before Update, which does nothing while the band is hidden; SelectInCell then works with
 * the planes of the latest Update.
 */
#include "render/VRK3Band.h"

#include "engine/NiAlphaProperty.h"
#include "engine/NiVertexColorProperty.h"
#include "records/ObjectCollection.h"
#include "records/VRK3Object.h"
#include "render/RenderWorld.h"

#include <algorithm>

VRK3Band::VRK3Band(NiNode* parent, NiCamera* camera)
    : parent_(parent), camera_(camera), result_(std::make_unique<ObjectCollection>()) {
    CreateBand();
}

VRK3Band::~VRK3Band() {
    if (shown_) Hide();
    result_.reset();
    parent_ = nullptr;
    camera_ = nullptr;
    band_ = nullptr;
}

void VRK3Band::CreateBand() {
    // Each edge fades from an opaque corner to a clear one.
    const Point3 vertices[4] = {};
    const NiColorA colors[4] = {{1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 0}};
    band_ = new NiLines(4, vertices, colors, nullptr);
    band_->SetName("band box");
    band_->SetTranslate(0, 0, 0);
    band_->SetRotate(Matrix3());

    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetName("rubberBand alphaProperty");
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetAlphaTesting(false);
    band_->AttachProperty(alpha);

    RefPtr<NiVertexColorProperty> vertexColor = new NiVertexColorProperty;
    vertexColor->SetName("rubberBand vertexColorProperty");
    vertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    band_->AttachProperty(vertexColor);

    band_->UpdateProperties();
    band_->Update(0.0f, true, true);
}

void VRK3Band::SetStart(int x, int y) {
    startX_ = x;
    startY_ = y;
}

void VRK3Band::Show() {
    if (shown_ || !parent_) return;
    shown_ = true;
    parent_->AttachChild(band_);
    parent_->UpdateProperties();
    parent_->UpdateEffects();
    parent_->Update(0.0f, true, true);
}

void VRK3Band::Hide() {
    if (!shown_) return;
    if (parent_) parent_->DetachChild(band_);
    shown_ = false;
}

void VRK3Band::Update(int x, int y) {
    if (!shown_ || !camera_) return;
    // The band stays inside the window the camera draws into.
    const int width = static_cast<int>(camera_->GetRenderTargetWidth());
    const int height = static_cast<int>(camera_->GetRenderTargetHeight());
    x = std::clamp(x, 0, std::max(width - 1, 0));
    y = std::clamp(y, 0, std::max(height - 1, 0));
    // A band without width or height selects nothing: two neighbouring rays would coincide, their
    // cross product would be zero and that side would let every point pass.
    valid_ = x != startX_ && y != startY_;
    const int minX = std::min(x, startX_), maxX = std::max(x, startX_);
    const int minY = std::min(y, startY_), maxY = std::max(y, startY_);
    // The corners run round the rectangle, so each pair of neighbouring rays spans one side.
    const int corners[4][2] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    NiGeometryData* data = band_->GetModelData();
    for (int i = 0; i < 4; ++i) {
        Point3 origin, direction;
        if (!camera_->WindowPointToRay(corners[i][0], corners[i][1], origin, direction)) {
            valid_ = false;
            return;
        }
        eye_ = origin;
        sides_[i] = direction;
        data->m_vertices[static_cast<std::size_t>(i)] = origin + direction * distance_;
    }
    // Copied because the loop overwrites sides_: the last side pairs ray 3 with ray 0, which would
    // be gone by then.
    const Point3 rays[4] = {sides_[0], sides_[1], sides_[2], sides_[3]};
    for (int i = 0; i < 4; ++i)
        sides_[i] = rays[i].Cross(rays[(i + 1) % 4]);
    data->UpdateBound();
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    band_->Update(0.0f, true, true);
}

// A point is inside when it lies on or within all four planes through the eye; how far away it is
// does not matter.
bool VRK3Band::Contains(const Point3& point) const {
    for (const Point3& side : sides_)
        if (side.Dot(point) - side.Dot(eye_) < 0.0f) return false;
    return true;
}

// The collection stays the band's own and gathers over several calls until ClearSelection; null
// means the band is not valid.
ObjectCollection* VRK3Band::SelectInCell(VRK3Cell* cell) {
    if (!valid_) return nullptr;
    if (cell && GetRenderWorld().cellReferences)
        for (VRK3Object* reference : GetRenderWorld().cellReferences(cell))
            Collect(reference);
    return result_.get();
}

void VRK3Band::Collect(VRK3Object* reference) {
    if (!reference) return;
    NiAVObject* node = reference->GetSceneNode();
    if (!node) return;
    // Brings the world position up to date before the test, which looks at the node's origin and
    // not at its extent.
    node->Update(0.0f, true, true);
    if (Contains(node->GetWorldTranslate())) result_->Add(reference, true);
}

void VRK3Band::ClearSelection() {
    result_->Clear(false);
}
