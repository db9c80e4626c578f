/*
 * Builds the draw list of one camera for one frame. Collect empties the per-frame lists and maps,
 * culls the scene, passes each visible geometry to AddGeometry and sorts at the end. AddGeometry
 * describes the mesh by pointers into the engine's own arrays and interns a state keyed by the
 * properties and lights in force. Only a key not met before runs Resolve, ImageOf and LightIndex,
 * which read the property values and register images and lights. The states hold pointers into the
 * image pool and positions in the light vector, so those must be reset together at the start of a
 * frame.
 */
#include "engine/gl/SceneCollector.h"

#include <algorithm>
#include <chrono>

#include "engine/NiAVObject.h"
#include "engine/NiAlphaProperty.h"
#include "engine/NiCamera.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/NiGeometry.h"
#include "engine/NiLight.h"
#include "engine/NiLinesData.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiParticlesData.h"
#include "engine/NiPixelData.h"
#include "engine/NiPointLight.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiHighlightProperty.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiTriStripsData.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"
#include "engine/gl/NiAlphaAccumulator.h"

namespace kgl {

// AddGeometry passes on just the address of the first float in an array. Padding inside an element
// would shift every later vertex, so the sizes are checked at compile time.
static_assert(sizeof(Point3) == 3 * sizeof(float), "vertex arrays are handed over as floats");
static_assert(sizeof(NiColorA) == 4 * sizeof(float), "colour arrays are handed over as floats");
static_assert(sizeof(NiPoint2) == 2 * sizeof(float), "texture coordinates are handed over as floats");

namespace {

using Clock = std::chrono::steady_clock;

Vec3 ToVec(const NiColor& c) { return {c.r, c.g, c.b}; }
Vec3 ToVec(const Point3& p) { return {p.x, p.y, p.z}; }

// Keys are the engine objects as reference-counted objects, so the caches can hold them.
const void* KeyOf(const NiRefObject* o) { return o; }

// The key has to be the one AddGeometry made with KeyOf from strip data. The cast goes back
// through NiRefObject because that is the type the pointer had when it became a void pointer.
void StripIndices(const void* key, std::vector<std::uint16_t>& out) {
    static_cast<const NiTriStripsData*>(static_cast<const NiRefObject*>(key))->BuildTriangleList(out);
}
void LineIndices(const void* key, std::vector<std::uint16_t>& out) {
    static_cast<const NiLinesData*>(static_cast<const NiRefObject*>(key))->BuildSegmentList(out);
}

// Describes the pixel data in `view` without copying the texels, so the pixel object must outlive
// the view's use. Returns false for an unlisted format, with `view` untouched, and for an image
// whose first level has no data.
bool FillImage(const NiPixelData& pixels, ImageView& view) {
    PixelFormat format;
    switch (pixels.m_format) {
    case NiPixelData::FORMAT_RGBA: format = PixelFormat::RGBA8; break;
    case NiPixelData::FORMAT_RGB: format = PixelFormat::RGB8; break;
    case NiPixelData::FORMAT_DXT1: format = PixelFormat::DXT1; break;
    case NiPixelData::FORMAT_DXT3: format = PixelFormat::DXT3; break;
    case NiPixelData::FORMAT_DXT5: format = PixelFormat::DXT5; break;
    default: return false; // the image loader hands over only these
    }
    // Pool entries are used again in later frames. The loop below appends at levelCount, so the
    // count of an earlier image has to go first.
    view = ImageView{};
    view.key = KeyOf(&pixels);
    view.revision = pixels.GetRevisionID();
    view.format = format;
    const unsigned levels = std::min<unsigned>(pixels.GetNumMipmapLevels(), kMaxImageLevels);
    for (unsigned i = 0; i < levels; ++i) {
        const std::uint8_t* data = pixels.GetPixels(i);
        // A gap ends the chain, which keeps the levels contiguous: with levels 0, 1 and 3 present,
        // only 0 and 1 are taken.
        if (!data) break;
        view.levels[view.levelCount++] = {static_cast<int>(pixels.GetWidth(i)), static_cast<int>(pixels.GetHeight(i)),
                                          data, pixels.GetLevelSize(i)};
    }
    if (view.levelCount == 0) return false;
    view.width = view.levels[0].width;
    view.height = view.levels[0].height;
    view.rgba = view.levels[0].data;
    return true;
}

// The image of every texture whose file could not be read: one texel of the
// missing-texture colour, alive for the whole program (the caches count it).
const NiPixelData& MissingTexturePixels() {
    static const NiPixelData* const pixels = [] {
        auto* p = new NiPixelData;
        // This reference is never given back. When a cache that counted the image releases it
        // through EngineLifetime, the count therefore stays above zero.
        p->IncRefCount();
        p->m_format = NiPixelData::FORMAT_RGBA;
        p->m_bitsPerPixel = 32;
        p->m_bytesPerPixel = 4;
        p->m_mipmaps = {{1, 1, 0}};
        p->m_pixels.assign(std::begin(kMissingTextureColor), std::end(kMissingTextureColor));
        return p;
    }();
    return *pixels;
}

// Without a map the sampling fields keep the slot's defaults. With one, values above the range
// drop to its highest: a filter of 9 becomes 6. The UV set stops at 1 because AddGeometry supplies
// two sets at most.
void SetSlot(TextureSlot& slot, const NiTexturingProperty::Map* map, const ImageView* image) {
    slot.image = image;
    if (!map) return;
    slot.clampMode = static_cast<std::uint8_t>(std::min<std::uint32_t>(map->m_eClamp, 3));
    slot.filterMode = static_cast<std::uint8_t>(std::min<std::uint32_t>(map->m_eFilter, 6));
    slot.uvSet = static_cast<std::uint8_t>(std::min<std::uint32_t>(map->m_uiTexCoord, 1));
}

} // namespace

// Both functions turn the key straight back into a NiRefObject, so they accept only keys made by
// KeyOf or by an equal conversion.
SourceLifetime SceneCollector::EngineLifetime() {
    return {[](const void* k) { static_cast<const NiRefObject*>(k)->IncRefCount(); },
            [](const void* k) { static_cast<const NiRefObject*>(k)->DecRefCount(); }};
}

// Flattens the rotation row by row, so r.m[1][2] lands in rotation[5]. ViewTransform relies on
// this layout when it picks the camera axes out as columns.
CameraView SceneCollector::ViewOf(const NiCamera& camera) {
    CameraView v;
    const Matrix3& r = camera.GetWorldRotate();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) v.rotation[row * 3 + col] = r.m[row][col];
    v.position = ToVec(camera.GetWorldTranslate());
    const NiFrustum& f = camera.GetViewFrustum();
    v.left = f.m_fLeft;
    v.right = f.m_fRight;
    v.top = f.m_fTop;
    v.bottom = f.m_fBottom;
    v.nearDist = f.m_fNear;
    v.farDist = f.m_fFar;
    v.ortho = f.m_bOrtho;
    const NiViewport& p = camera.GetViewPort();
    v.viewLeft = p.m_left;
    v.viewRight = p.m_right;
    v.viewTop = p.m_top;
    v.viewBottom = p.m_bottom;
    return v;
}

// The figures in `stats` are added to, not replaced, so several calls can share one FrameStats.
// cullMs covers building the list as well as culling, and `visible` counts what the culler
// returned, including geometry that AddGeometry then skips.
void SceneCollector::Collect(NiCamera& camera, NiAVObject& root, const NiAlphaAccumulator* sorter, DrawList& list,
                             std::vector<LightData>& lights, FrameStats* stats) {
    const auto t0 = Clock::now();
    list.Clear();
    lights.clear();
    // The stored indexes are positions in `lights`, so this map has to be emptied whenever that
    // vector is.
    lightIndex_.Clear();
    images_.Clear();
    // Hands the pooled views out again from the first one. Image pointers in states from an
    // earlier call then refer to views that are being overwritten, so an older list must not be
    // drawn after this point.
    imagesUsed_ = 0;

    culler_.Process(camera, root);
    const ViewTransform view(ViewOf(camera), static_cast<int>(camera.GetRenderTargetWidth()),
                             static_cast<int>(camera.GetRenderTargetHeight()));
    for (NiGeometry* g : culler_.GetVisible()) AddGeometry(*g, view, sorter, list, lights);
    const auto t1 = Clock::now();
    list.Sort();
    if (stats) {
        stats->cullMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        stats->sortMs += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
        stats->visible += static_cast<std::uint32_t>(culler_.GetVisible().size());
    }
}

void SceneCollector::AddGeometry(NiGeometry& g, const ViewTransform& view, const NiAlphaAccumulator* sorter,
                                 DrawList& list, std::vector<LightData>& lights) {
    const NiGeometryData* data = g.GetModelData();
    if (!data || data->GetVertexCount() == 0) return;

    MeshView mesh;
    mesh.key = KeyOf(data);
    mesh.revision = data->GetRevisionID();
    mesh.vertexCount = data->GetVertexCount();
    // An array of another length than the vertices (a damaged model) is left out
    // rather than read past its end.
    const std::size_t n = data->m_vertices.size();
    mesh.positions = &data->GetVertices()->x;
    if (data->m_normals.size() == n) mesh.normals = &data->m_normals[0].x;
    if (data->m_colors.size() == n) mesh.colors = &data->m_colors[0].r;
    // The sets lie one after another in a single array. With 100 vertices, set 1 starts at element
    // 100 and is used only if the array holds at least 200.
    for (unsigned set = 0; set < 2 && set < data->GetTextureSets(); ++set)
        if (data->m_textures.size() >= (set + 1) * n) mesh.uv[set] = &data->m_textures[set * n].x;
    // A triangle shape already has an index list to point at. Strips and lines get a function that
    // builds theirs from the key, and particles are drawn as points without indices.
    if (const auto* shape = NiDynamicCast<NiTriShapeData>(data)) {
        mesh.indices = shape->GetTriList();
        mesh.indexCount = static_cast<std::uint32_t>(shape->m_triangles.size());
    } else if (NiIsKindOf<NiTriStripsData>(data)) {
        mesh.buildIndices = StripIndices;
    } else if (NiIsKindOf<NiLinesData>(data)) {
        mesh.primitive = Primitive::Lines;
        mesh.buildIndices = LineIndices;
    } else if (const auto* particles = NiDynamicCast<NiParticlesData>(data)) {
        // The active particles come first.
        mesh.primitive = Primitive::Points;
        // Shortens the draw to the live particles: 200 vertices with 50 active give 50 points. `n`
        // remains the full array length, which is why the sizes below are compared with it and not
        // with the active count.
        mesh.vertexCount = std::min<std::uint32_t>(mesh.vertexCount, particles->m_numActive);
        if (mesh.vertexCount == 0) return;
        if (particles->m_sizes.size() == n) mesh.pointSizes = particles->m_sizes.data();
        mesh.pointRadius = particles->m_particleRadius;
    } else {
        return; // no other kind of geometry data exists
    }

    // The state: the property of each type in force here, and up to eight lights.
    const NiPropertyState& props = g.GetPropertyState();
    // Property pointers fill the front of the key, one place per type, and lights follow from
    // MAX_TYPES on. Unused places stay null, so equal sets give equal keys.
    StateKey key;
    for (int t = 0; t < NiProperty::MAX_TYPES; ++t) key.ids[t] = props.Get(t);
    const NiLight* active[kMaxLights];
    int lightCount = 0;
    for (const auto& effect : g.GetEffectState().GetEffects()) {
        const auto* light = NiDynamicCast<NiLight>(effect.Get());
        // Effects that are not lights and lights switched off take no place. Once kMaxLights are
        // found the rest are passed over, so the order of the effect list decides which lights
        // count.
        if (!light || !light->GetSwitch() || lightCount == kMaxLights) continue;
        active[lightCount] = light;
        key.ids[NiProperty::MAX_TYPES + lightCount] = light;
        ++lightCount;
    }
    // The function runs inside Intern and only for a new key, which makes capturing locals by
    // reference valid. Geometry with a known key reuses the index without reading a single
    // property value.
    const std::uint32_t state = list.States().Intern(key, [&](RenderState& s) {
        Resolve(props, sorter, s);
        s.lightCount = static_cast<std::uint8_t>(lightCount);
        for (int i = 0; i < lightCount; ++i) s.lights[i] = LightIndex(*active[i], lights);
    });

    const NiTransform& w = g.GetWorldTransform();
    // A scale of zero would make the reciprocal below infinite, so 1 stands in for it there; the
    // world matrix still gets the real scale. The sign is dropped too: scales of 2 and -2 both
    // give 0.5.
    const float scale = w.scale != 0.0f ? w.scale : 1.0f;
    const Mat4 world = Mat4::FromTransform(&w.rotate.m[0][0], ToVec(w.translate), w.scale);
    // Depth is measured at the centre of the world bound, so one geometry has one depth however
    // far it extends.
    list.Add(mesh, world, 1.0f / std::abs(scale), state, view.Depth(ToVec(g.GetWorldBound().center)));
}

// Copies property values into a new state. A property that is absent leaves its fields at the
// RenderState defaults. Most mode numbers are limited before being narrowed to a byte, either by a
// minimum or by a mask.
void SceneCollector::Resolve(const NiPropertyState& props, const NiAlphaAccumulator* sorter, RenderState& s) {
    if (const NiMaterialProperty* m = props.GetMaterial()) {
        s.ambient = ToVec(m->GetAmbientColor());
        s.diffuse = ToVec(m->GetDiffuseColor());
        s.specular = ToVec(m->GetSpecularColor());
        s.emissive = ToVec(m->GetEmittance());
        s.glossiness = m->GetShineness();
        s.alpha = m->GetAlpha();
    }
    if (const NiVertexColorProperty* v = props.GetVertexColor()) {
        s.vertexMode = static_cast<std::uint8_t>(std::min<unsigned>(v->GetSourceMode(), 2));
        s.lightingMode = v->GetLightingMode() == NiVertexColorProperty::LIGHTING_E ? 0 : 1;
    }
    if (const NiSpecularProperty* sp = props.GetSpecular()) s.specularOn = sp->GetSpecular();
    if (const NiTexturingProperty* t = props.GetTexturing()) {
        s.applyMode = static_cast<ApplyMode>(std::min<unsigned>(t->GetApplyMode(), 4));
        const NiTexturingProperty::Map* base = t->GetBaseMap();
        SetSlot(s.base, base, base ? ImageOf(base->GetTexture()) : nullptr);
        const NiTexturingProperty::Map* decal = t->GetDecalMap(0);
        SetSlot(s.decal, decal, decal ? ImageOf(decal->GetTexture()) : nullptr);
    }
    if (const NiAlphaProperty* a = props.GetAlpha()) {
        s.blend = a->GetAlphaBlending();
        // Blend modes are clamped, so 12 becomes 10, whereas the test function below is masked to
        // three bits, so 9 becomes 1.
        s.srcBlend = static_cast<std::uint8_t>(std::min<unsigned>(a->GetSrcBlendMode(), 10));
        s.dstBlend = static_cast<std::uint8_t>(std::min<unsigned>(a->GetDestBlendMode(), 10));
        s.alphaTest = a->GetAlphaTesting();
        s.alphaFunc = static_cast<std::uint8_t>(a->GetTestMode() & 7);
        s.alphaRef = a->GetTestRef();
        // Without a sorter, everything with an alpha property is marked unsorted. With one, the
        // property's own wish counts only while the sorter observes such hints.
        s.noSort = !sorter || (sorter->GetObserveNoSortHint() && a->GetNoSorter());
    }
    if (const NiZBufferProperty* z = props.GetZBuffer()) {
        s.depthTest = z->GetZBufferTest();
        s.depthWrite = z->GetZBufferWrite();
        s.depthFunc = static_cast<std::uint8_t>(z->GetTestFunction() & 7);
    }
    if (const NiWireframeProperty* w = props.GetWireframe()) s.wireframe = w->GetWireframe();
    if (const NiStencilProperty* st = props.GetStencil()) {
        // Any draw mode other than these two leaves both flags false.
        s.twoSided = st->GetDrawMode() == NiStencilProperty::DRAW_BOTH;
        s.cullFront = st->GetDrawMode() == NiStencilProperty::DRAW_CW;
        s.stencil = st->GetStencilOn();
        s.stencilFunc = static_cast<std::uint8_t>(st->m_test & 7);
        s.stencilRef = st->m_ref;
        s.stencilMask = st->m_mask;
        s.stencilFail = static_cast<std::uint8_t>(std::min<unsigned>(st->m_failAction, 5));
        s.stencilDepthFail = static_cast<std::uint8_t>(std::min<unsigned>(st->m_zFailAction, 5));
        s.stencilPass = static_cast<std::uint8_t>(std::min<unsigned>(st->m_passAction, 5));
    }
    if (const NiFogProperty* f = props.GetFog()) {
        s.fog = f->GetFog();
        s.fogFunction = static_cast<std::uint8_t>(f->GetFogFunction());
        s.fogDepth = f->GetDepth();
        s.fogColor = ToVec(f->GetFogColor());
    }
}

// Returns the frame's view of a texture's image, or null when there is nothing to draw. The
// failure check follows AcquireImage and overrides its result.
const ImageView* SceneCollector::ImageOf(const NiSourceTexture* texture) {
    const NiPixelData* pixels = texture ? texture->AcquireImage() : nullptr;
    // A texture that was found but cannot be read shows as such; one never found stays untextured.
    if (texture && texture->HasFailedToLoad()) pixels = &MissingTexturePixels();
    if (!pixels) return nullptr;
    // The key is the pixel data, not the texture, so textures sharing an image share one view. The
    // entry starts as null, and an unusable image therefore answers null on later requests without
    // being examined again.
    auto [slot, added] = images_.TryEmplace(pixels, nullptr);
    if (!added) return *slot;
    // The pool grows only when every view is taken. It holds pointers, so growth moves those and
    // not the views that states already refer to.
    if (imagesUsed_ == imagePool_.size()) imagePool_.push_back(std::make_unique<ImageView>());
    ImageView* view = imagePool_[imagesUsed_].get();
    // imagesUsed_ has not advanced yet, so the next image takes over the pool view that failed
    // here.
    if (!FillImage(*pixels, *view)) return nullptr; // the entry stays null: not drawn
    ++imagesUsed_;
    *slot = view;
    return view;
}

// Registers a light on first use and returns its position in `lights`. The size is read before the
// push_back below, so it equals the place the new light will take.
std::uint16_t SceneCollector::LightIndex(const NiLight& light, std::vector<LightData>& lights) {
    auto [index, added] = lightIndex_.TryEmplace(&light, static_cast<std::uint16_t>(lights.size()));
    if (!added) return *index;
    LightData d;
    // The dimmer is multiplied into the colours here: a red of 0.8 at a dimmer of 0.5 is stored as
    // 0.4.
    const float dim = light.GetDimmer();
    d.ambient = ToVec(light.GetAmbientColor()) * dim;
    d.diffuse = ToVec(light.GetDiffuseColor()) * dim;
    d.specular = ToVec(light.GetSpecularColor()) * dim;
    switch (light.GetEffectType()) {
    case NiDynamicEffect::AMBIENT_LIGHT: d.type = LightType::Ambient; break;
    case NiDynamicEffect::DIRECTIONAL_LIGHT:
        d.type = LightType::Directional;
        // A directional light shines along the first column of its world rotation, the same axis
        // that ViewTransform takes as a camera's viewing direction.
        d.direction = ToVec(light.GetWorldRotate().GetCol(0));
        break;
    default: // point lights; spot lights light like points here
        d.type = LightType::Point;
        d.position = ToVec(light.GetWorldTranslate());
        // A light that is not a NiPointLight keeps the default attenuation of LightData.
        if (const auto* p = NiDynamicCast<NiPointLight>(&light))
            d.attenuation = {p->GetConstantAttenuation(), p->GetLinearAttenuation(), p->GetQuadraticAttenuation()};
        break;
    }
    lights.push_back(d);
    return *index;
}

} // namespace kgl
