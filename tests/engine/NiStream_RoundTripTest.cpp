// Every block type built in code, saved, loaded and saved again. These layouts
// have no sample file; they were checked against the format notes only (the
// hex dump test at the end pins one of them byte by byte).
#include "engine/NiStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "engine/NiAlphaController.h"
#include "engine/NiAlphaProperty.h"
#include "engine/NiAmbientLight.h"
#include "engine/NiAutoNormalParticles.h"
#include "engine/NiAutoNormalParticlesData.h"
#include "engine/NiBillboardNode.h"
#include "engine/NiBoxBV.h"
#include "engine/NiCamera.h"
#include "engine/NiCapsuleBV.h"
#include "engine/NiColorData.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiDitherProperty.h"
#include "engine/NiEmitterModifier.h"
#include "engine/NiFlipController.h"
#include "engine/NiFloatData.h"
#include "engine/NiFogProperty.h"
#include "engine/NiGeomMorpherController.h"
#include "engine/NiGravity.h"
#include "engine/NiHalfSpaceBV.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiKeyframeData.h"
#include "engine/NiLODNode.h"
#include "engine/NiMaterialColorController.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiMorphData.h"
#include "engine/NiPalette.h"
#include "engine/NiParticleBomb.h"
#include "engine/NiParticleColorModifier.h"
#include "engine/NiParticleGrowFade.h"
#include "engine/NiParticleRotation.h"
#include "engine/NiParticleSystemController.h"
#include "engine/NiParticles.h"
#include "engine/NiParticlesData.h"
#include "engine/NiPathController.h"
#include "engine/NiPixelData.h"
#include "engine/NiPlanarCollider.h"
#include "engine/NiPointLight.h"
#include "engine/NiPosData.h"
#include "engine/NiRollController.h"
#include "engine/NiRotatingParticles.h"
#include "engine/NiRotatingParticlesData.h"
#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiShadeProperty.h"
#include "engine/NiSkinData.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiSkinPartition.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiHighlightProperty.h"
#include "engine/NiSphereBV.h"
#include "engine/NiSphericalCollider.h"
#include "engine/NiSpotLight.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiSwitchNode.h"
#include "engine/NiTextKeyExtraData.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiTriStrips.h"
#include "engine/NiTriStripsData.h"
#include "engine/NiUVController.h"
#include "engine/NiUVData.h"
#include "engine/NiUnionBV.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiVisController.h"
#include "engine/NiVisData.h"
#include "engine/NiZVAnimationManager.h"
#include "engine/NiZVAnimationNode.h"
#include "engine/NiZVPArrayController.h"
#include "engine/NiZVParticleNode.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"

namespace {

// Builds a curve of two keys, a at time 0 and b at 1.5, filling in the extra members that the
// interpolation type uses. The other members keep their defaults, so a linear or step curve
// carries only times and values.
template <class T>
NiKeyGroup<T> Curve(uint32_t interpolation, T a, T b) {
    NiKeyGroup<T> g;
    g.interpolation = interpolation;
    NiAnimKey<T> k0, k1;
    k0.time = 0.0f;
    k0.value = a;
    k1.time = 1.5f;
    k1.value = b;
    // Only the tangents that face each other across the single segment are set: the outgoing one
    // of the first key and the incoming one of the second.
    if (interpolation == BEZKEY) {
        k0.forward = b;
        k1.backward = a;
    }
    // Three different non-zero values, so that two swapped components or a dropped one would show
    // in a comparison.
    if (interpolation == TCBKEY)
        k1.tbc = {0.25f, -0.5f, 0.75f};
    g.keys = {k0, k1};
    return g;
}

// A unit square of four vertices with each optional array filled. Normals and colours need one
// entry per vertex, and the index arrays may only use 0 to 3. BuildScene relies on the count of
// four for its skin weights and morph targets.
RefPtr<NiTriShapeData> MakeBoxData() {
    auto data = MakeRef<NiTriShapeData>();
    data->m_vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    data->m_normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    data->m_colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    data->m_textureSets = 2;
    // Two sets of four coordinates, one set after the other: 2 x 4 = 8 entries. Changing
    // m_textureSets or the vertex count means changing this length too.
    data->m_textures = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}};
    data->m_bound = {{0.5f, 0.5f, 0}, 0.75f};
    data->m_triangles = {0, 1, 2, 0, 2, 3};
    data->m_matchGroups = {{0, 3}, {1, 2}};
    return data;
}

// A scene that holds every block type the stream knows.
RefPtr<NiNode> BuildScene() {
    // Objects are created with mostly default values plus a few telling ones, then linked below
    // this root, which is returned. An object joins the saved scene only through a link that leads
    // to it from the root, so a new block type must be attached somewhere here to be covered.
    auto root = MakeRef<NiNode>();
    root->SetName("Scene Root");
    // A quarter turn in the x-y plane. The matrix is not symmetric, so a mix-up of rows and
    // columns on only one side, saving or loading, changes it.
    Matrix3 turn;
    turn.m[0][0] = 0;
    turn.m[0][1] = -1;
    turn.m[1][0] = 1;
    turn.m[1][1] = 0;
    root->SetRotate(turn);
    root->SetTranslate(1, 2, 3);
    root->SetScale(2.0f);
    root->SetFlags(0x000C);
    root->AppendExtraData(new NiStringExtraData("sgo"));
    auto keys = MakeRef<NiTextKeyExtraData>();
    keys->m_keys = {{0.0f, "start"}, {2.0f, "end"}};
    root->AppendExtraData(keys);
    auto plain = MakeRef<NiExtraData>();
    root->AppendExtraData(plain);

    // One union holding the four other volume kinds, so a single collision volume covers the
    // nested form as well. Each part is moved into the union and the union into the root, so
    // fields must be set before the move.
    auto union_ = std::make_unique<NiUnionBV>();
    union_->AddBoundingVolume(std::make_unique<NiSphereBV>(BoundingSphere{{1, 2, 3}, 4}));
    auto box = std::make_unique<NiBoxBV>();
    box->m_center = {1, 1, 1};
    box->m_extent[0] = 2;
    union_->AddBoundingVolume(std::move(box));
    auto capsule = std::make_unique<NiCapsuleBV>();
    capsule->m_radius = 3;
    union_->AddBoundingVolume(std::move(capsule));
    union_->AddBoundingVolume(std::make_unique<NiHalfSpaceBV>(Point3{0, 0, 1}, 5.0f, Point3{1, 1, 1}));
    root->SetCollisionVolume(std::move(union_));

    // Nodes of each kind.
    auto sw = MakeRef<NiSwitchNode>();
    sw->m_index = 1;
    auto lod = MakeRef<NiLODNode>();
    lod->m_lodCenter = {1, 2, 3};
    lod->m_ranges = {{0, 100}, {100, 1000}};
    root->AttachChild(sw);
    root->AttachChild(lod);
    root->AttachChild(new NiBillboardNode);
    root->AttachChild(new NiZVAnimationNode);
    root->AttachChild(new NiZVParticleNode);
    root->AttachChild(new NiZVAnimationManager);

    // A textured, skinned, morphed shape with every property.
    auto shape = MakeRef<NiTriShape>(MakeBoxData().Get());
    shape->SetName("Box");
    auto texturing = MakeRef<NiTexturingProperty>();
    // This one texture object is linked from the base map, the decal map and twice from the flip
    // controller. It must come back as one shared object, since separate copies would make the
    // second save longer.
    auto external = NiSourceTexture::Create("textures\\stone.dds");
    auto internal = MakeRef<NiSourceTexture>();
    // Marks the texture as carrying its pixels inside the model, which goes with the m_pixelData
    // link set below.
    internal->m_useExternal = 0;
    auto pixels = MakeRef<NiPixelData>();
    pixels->m_format = NiPixelData::FORMAT_PAL;
    pixels->m_bitsPerPixel = 8;
    pixels->m_bytesPerPixel = 1;
    pixels->m_masks = {0, 0, 0, 0};
    pixels->m_fastCompare = {0x22, 0, 0, 0, 0, 0, 0, 0};
    // The first level is 2 x 2 pixels of one byte at offset 0, the second 1 x 1 at offset 4, which
    // gives the 5 bytes of m_pixels. Sizes, offsets and byte count have to stay in step.
    pixels->m_mipmaps = {{2, 2, 0}, {1, 1, 4}};
    pixels->m_pixels = {0, 1, 2, 3, 1};
    auto palette = MakeRef<NiPalette>();
    // The palette has an entry for each value of an 8-bit pixel, although the pixels here only use
    // 0 to 3.
    palette->m_entries.resize(256);
    palette->m_entries[1] = {255, 0, 0, 255};
    pixels->m_palette = palette;
    internal->m_pixelData = pixels;
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, std::make_unique<NiTexturingProperty::Map>(external.Get(), 0));
    auto bump = std::make_unique<NiTexturingProperty::Map>(internal.Get(), 1);
    // The bump fields are set while the map is still held here; after SetMap has taken it, `bump`
    // is empty.
    bump->m_lumaScale = 0.5f;
    bump->m_bumpMatrix[1] = 0.25f;
    texturing->SetMap(NiTexturingProperty::BUMP_INDEX, std::move(bump));
    texturing->SetMap(NiTexturingProperty::DECAL_1_INDEX,
                      std::make_unique<NiTexturingProperty::Map>(external.Get(), 1, NiTexturingProperty::CLAMP_S_CLAMP_T,
                                                                 NiTexturingProperty::FILTER_NEAREST));
    // The default of seven slots ends at decal 0, as the size test below spells out. The count is
    // raised so that the decal 1 map set above falls inside the saved range.
    texturing->m_textureCount = 9;
    shape->AttachProperty(texturing);
    auto material = MakeRef<NiMaterialProperty>();
    material->m_alpha = 0.5f;
    shape->AttachProperty(material);
    auto alpha = MakeRef<NiAlphaProperty>();
    alpha->m_threshold = 7;
    shape->AttachProperty(alpha);
    auto vc = MakeRef<NiVertexColorProperty>();
    vc->m_source = NiVertexColorProperty::SOURCE_EMISSIVE;
    shape->AttachProperty(vc);
    // Properties attached straight from `new` keep their default values, so blocks with nothing
    // changed are covered too.
    shape->AttachProperty(new NiZBufferProperty);
    auto wire = MakeRef<NiWireframeProperty>();
    wire->m_flags = 1;
    shape->AttachProperty(wire);
    shape->AttachProperty(new NiSpecularProperty);
    shape->AttachProperty(new NiShadeProperty);
    shape->AttachProperty(new NiDitherProperty);
    auto stencil = MakeRef<NiStencilProperty>();
    stencil->m_enable = true;
    stencil->m_drawMode = NiStencilProperty::DRAW_BOTH;
    shape->AttachProperty(stencil);
    auto fog = MakeRef<NiFogProperty>();
    fog->m_depth = 0.5f;
    fog->m_color = {0.1f, 0.2f, 0.3f};
    shape->AttachProperty(fog);

    // The bone is part of the tree in its own right, because the skin, two controllers and the
    // particle emitter only point to it. Its name matters as well: SameTarget matches such links
    // by class and name.
    auto bone = MakeRef<NiNode>();
    bone->SetName("Bone");
    root->AttachChild(bone);
    auto skin = MakeRef<NiSkinInstance>();
    auto skinData = MakeRef<NiSkinData>();
    NiSkinData::BoneData boneData;
    boneData.skinToBone.translate = {0, 0, 1};
    boneData.bound = {{0, 0, 0}, 2};
    // Pairs of vertex index and weight; the indices refer to the four vertices of MakeBoxData.
    boneData.weights = {{0, 1.0f}, {3, 0.5f}};
    skinData->m_bones = {boneData};
    auto partition = MakeRef<NiSkinPartition>();
    // The counts are set by hand and must agree with the arrays: 2 vertices x 1 weight gives two
    // weights and two bone indices, and 1 triangle gives three corners.
    NiSkinPartition::Partition part;
    part.numVertices = 2;
    part.numTriangles = 1;
    part.numWeightsPerVertex = 1;
    part.bones = {0};
    // Maps the partition's own vertices to those of the shape: 0 stays 0 and 1 becomes 3. The
    // weights 1.0 and 0.5 therefore repeat those of the bone data above.
    part.vertexMap = {0, 3};
    part.vertexWeights = {1.0f, 0.5f};
    // Corners count within the partition, so with two vertices only 0 and 1 may appear.
    part.triangles = {0, 1, 1};
    part.hasBoneIndices = 1;
    part.boneIndices = {0, 0};
    partition->m_partitions = {part};
    skinData->m_partition = partition;
    skin->m_data = skinData;
    // A link back up to an ancestor. DeepCompare checks it by class and name instead of walking
    // into it.
    skin->m_rootParent = root;
    skin->m_bones = {bone.Get()};
    shape->SetSkinInstance(skin);

    // Controllers of every kind with their data and key types.
    auto kfData = MakeRef<NiKeyframeData>();
    // One block mixes three key types: TCB for rotation, Bezier for translation and linear for
    // scale, so each group must keep its own type.
    kfData->m_rotationType = TCBKEY;
    NiQuatKey q;
    q.time = 0.5f;
    q.value = {0.7071f, 0, 0.7071f, 0};
    q.tbc = {1, 2, 3};
    kfData->m_rotationKeys = {q};
    kfData->m_translations = Curve<Point3>(BEZKEY, {0, 0, 0}, {1, 2, 3});
    kfData->m_scales = Curve<float>(LINKEY, 1.0f, 2.0f);
    auto kf = MakeRef<NiKeyframeController>();
    kf->m_data = kfData;
    auto euler = MakeRef<NiKeyframeData>();
    // Euler rotation uses three float curves in place of quaternion keys. The middle curve is left
    // empty so that an empty group between two filled ones is covered.
    euler->m_rotationType = EULERKEY;
    euler->m_eulerOrder = 0.0f;
    euler->m_eulerRotations[0] = Curve<float>(TCBKEY, 0.0f, 1.0f);
    euler->m_eulerRotations[2] = Curve<float>(STEPKEY, 0.0f, 1.0f);
    auto kf2 = MakeRef<NiKeyframeController>();
    kf2->m_data = euler;
    kf2->m_flags = 0x48;
    auto vis = MakeRef<NiVisController>();
    vis->m_data = MakeRef<NiVisData>();
    vis->m_data->m_keys = {{0.0f, 1}, {1.0f, 0}};
    // SetTarget is the only link made between a controller and the scene; without it the
    // controller and its data would not be saved. The bone gets two controllers, so the order of
    // its list is tested too.
    kf->SetTarget(bone);
    kf2->SetTarget(sw);
    vis->SetTarget(bone);

    auto alphaCtl = MakeRef<NiAlphaController>();
    alphaCtl->m_data = MakeRef<NiFloatData>();
    alphaCtl->m_data->m_keys = Curve<float>(BEZKEY, 0.0f, 1.0f);
    alphaCtl->SetTarget(material);
    auto colorCtl = MakeRef<NiMaterialColorController>();
    colorCtl->m_data = MakeRef<NiPosData>();
    colorCtl->m_data->m_keys = Curve<Point3>(TCBKEY, {1, 0, 0}, {0, 1, 0});
    // 0x4C | 0x20 gives 0x6C: the 2 is placed in the bits from 4 up, beside the flags already
    // there.
    colorCtl->m_flags = 0x4C | (2 << 4);
    colorCtl->SetTarget(material);
    auto flip = MakeRef<NiFlipController>();
    // The empty entry in the middle must survive as an empty link, keeping the third source at
    // index 2.
    flip->m_sources = {external, nullptr, external};
    flip->m_delta = 0.25f;
    flip->SetTarget(texturing);
    auto uv = MakeRef<NiUVController>();
    uv->m_data = MakeRef<NiUVData>();
    // Only the second of the four groups has keys, so a shift in the order of the groups would be
    // noticed.
    uv->m_data->m_groups[1] = Curve<float>(LINKEY, 0.0f, 1.0f);
    uv->SetTarget(shape);
    auto roll = MakeRef<NiRollController>();
    // Shares the alpha controller's data, as the path controller below shares the colour
    // controller's. Each of the two data blocks thus has two owners and has to be written once.
    roll->m_data = alphaCtl->m_data;
    roll->SetTarget(lod);
    auto path = MakeRef<NiPathController>();
    path->m_pathData = colorCtl->m_data;
    // Left without keys, which covers a data block with an empty curve.
    path->m_percentData = MakeRef<NiFloatData>();
    path->m_followAxis = 2;
    path->m_bankDir = -1;
    path->SetTarget(lod);
    auto morph = MakeRef<NiGeomMorpherController>();
    morph->m_alwaysUpdate = 1;
    morph->m_data = MakeRef<NiMorphData>();
    // Must equal the length of the vectors in each morph and the vertex count of the shape the
    // controller is attached to, 4 in each case.
    morph->m_data->m_vertexCount = 4;
    NiMorphData::Morph base, target;
    // The base morph has an interpolation type but no keys, while the target has both.
    base.weights.interpolation = LINKEY;
    base.vectors.assign(4, Point3{});
    target.weights = Curve<float>(TCBKEY, 0.0f, 1.0f);
    target.vectors.assign(4, Point3{0, 0, 1});
    morph->m_data->m_morphs = {base, target};
    morph->SetTarget(shape);
    root->AttachChild(shape);

    // A strip shape.
    auto strips = MakeRef<NiTriStrips>();
    auto stripData = MakeRef<NiTriStripsData>();
    stripData->m_vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // One strip of four points gives two triangles, 0 1 2 and 1 2 3. The strip lengths must add up
    // to the number of points.
    stripData->m_stripLengths = {4};
    stripData->m_points = {0, 1, 2, 3};
    strips->SetModelData(stripData);
    root->AttachChild(strips);

    // Lights and a camera.
    auto ambient = MakeRef<NiAmbientLight>();
    ambient->m_ambient = {0.2f, 0.2f, 0.2f};
    auto directional = MakeRef<NiDirectionalLight>();
    // Plain numbers that refer to no object in the scene; they have to come back exactly as they
    // are.
    directional->m_affectedNodePointers = {0x1234, 0x5678};
    auto point = MakeRef<NiPointLight>();
    point->m_quadratic = 0.5f;
    auto spot = MakeRef<NiSpotLight>();
    spot->m_outerSpotAngle = 45.0f;
    // The list type is spelled out because the four references have different types and need a
    // common base to loop over. Each light is linked twice, as a child and as an effect, so the
    // loader has to resolve two links to one object.
    for (NiDynamicEffect* light : std::initializer_list<NiDynamicEffect*>{ambient, directional, point, spot}) {
        root->AttachChild(light);
        root->AttachEffect(light);
    }
    auto camera = MakeRef<NiCamera>();
    camera->m_lodAdjust = 2.0f;
    camera->m_frustum.m_fFar = 9000.0f;
    // The camera looks at a node that is already in the tree, which makes this a second link to
    // it.
    camera->SetScene(sw);
    root->AttachChild(camera);

    // Particles of each kind with a controller, modifiers and colliders.
    auto particles = MakeRef<NiRotatingParticles>();
    auto pdata = MakeRef<NiRotatingParticlesData>();
    // Two vertices, hence two sizes and two rotations. Only one particle is active, so the arrays
    // must be written by the full count and not by the active one.
    pdata->m_vertices = {{0, 0, 0}, {0, 0, 1}};
    pdata->m_numParticles = 2;
    pdata->m_numActive = 1;
    pdata->m_particleRadius = 0.5f;
    pdata->m_sizes = {1.0f, 2.0f};
    pdata->m_rotations = {NiQuaternion{}, NiQuaternion{0, 1, 0, 0}};
    particles->SetModelData(pdata);
    auto system = MakeRef<NiParticleSystemController>();
    system->m_birthRate = 10.0f;
    system->m_emitter = bone;
    system->m_numValid = 1;
    // Two records with one valid, so the unused record has to survive as well.
    system->m_particles.resize(2);
    system->m_particles[1].code = 1;
    auto gravity = MakeRef<NiGravity>();
    gravity->m_force = 9.8f;
    auto grow = MakeRef<NiParticleGrowFade>();
    grow->m_grow = 0.1f;
    auto colorMod = MakeRef<NiParticleColorModifier>();
    colorMod->m_colorData = MakeRef<NiColorData>();
    colorMod->m_colorData->m_keys = Curve<NiColorA>(LINKEY, {1, 1, 1, 1}, {1, 0, 0, 0});
    auto rotation = MakeRef<NiParticleRotation>();
    rotation->m_rotationSpeed = 3.0f;
    auto bomb = MakeRef<NiParticleBomb>();
    bomb->m_decayType = 2;
    // The system holds only the head of this chain and each modifier holds the next: gravity,
    // grow, colour, rotation, bomb. A modifier left out of the chain would not reach the file.
    gravity->m_next = grow;
    grow->m_next = colorMod;
    colorMod->m_next = rotation;
    rotation->m_next = bomb;
    // Each modifier also points back to its system. These back links are set apart from the chain,
    // so a modifier added above needs an entry in this list too.
    for (NiParticleModifier* m : std::initializer_list<NiParticleModifier*>{gravity, grow, colorMod, rotation, bomb})
        m->m_controller = system;
    auto planar = MakeRef<NiPlanarCollider>();
    planar->m_width = 4.0f;
    auto spherical = MakeRef<NiSphericalCollider>();
    spherical->m_radius = 2.0f;
    // Colliders form a second chain built the same way, with its own head in the system.
    planar->m_next = spherical;
    planar->m_controller = system;
    spherical->m_controller = system;
    system->m_modifiers = gravity;
    system->m_colliders = planar;
    auto emitterModifier = MakeRef<NiEmitterModifier>();
    emitterModifier->m_controller = system;
    system->m_emitterModifier = emitterModifier;
    system->SetTarget(particles);
    root->AttachChild(particles);

    auto plainParticles = MakeRef<NiParticles>();
    auto plainData = MakeRef<NiParticlesData>();
    plainData->m_vertices = {{1, 1, 1}};
    plainData->m_numParticles = 1;
    plainParticles->SetModelData(plainData);
    auto array = MakeRef<NiZVPArrayController>();
    array->SetTarget(plainParticles);
    root->AttachChild(plainParticles);
    auto autoParticles = MakeRef<NiAutoNormalParticles>();
    auto autoData = MakeRef<NiAutoNormalParticlesData>();
    autoData->m_vertices = {{2, 2, 2}};
    autoData->m_numParticles = 1;
    autoParticles->SetModelData(autoData);
    root->AttachChild(autoParticles);
    return root;
}


// Field-by-field comparison of two object graphs: the engine's own comparison
// for each object, the members of the data classes it leaves out, and then
// every object the first one owns. Back links are compared by their target's
// class and name.
class DeepCompare {
public:
    // Compares one pair of objects and then descends into what they own. It returns false at the
    // first mismatch, with the reason left in m_first. Two empty links count as equal, one empty
    // link does not.
    bool Same(const NiObject* a, const NiObject* b) {
        if (!a || !b)
            return Report(a == b, "one link is empty");
        // The conversion to std::string makes this a comparison of text. It also has to come
        // first: Members and Owned cast `b` to the class found for `a` and use the result without
        // a null check.
        if (std::string(a->GetClassName()) != b->GetClassName())
            return Report(false, std::string(a->GetClassName()) + " became " + b->GetClassName());
        // Marked before descending, so shared objects are compared once and a loop of links ends
        // here. The light that is both child and effect is such a case.
        if (!m_seen.insert(a).second)
            return true;
        if (!a->IsEqualTo(b))
            return Report(false, std::string(a->GetClassName()) + " differs");
        // Members goes first because it checks sizes that Owned relies on, such as the number of
        // flip sources, before Owned indexes the second list by the first one's length.
        return Members(a, b) && Owned(a, b);
    }
    // The reason for the first mismatch found, empty while none was; the tests print it when a
    // comparison fails.
    std::string m_first;

private:
    // Passes `ok` through, so a check can be reported and returned in one expression. Only the
    // first failure is kept, because callers further up may report as well while they unwind.
    bool Report(bool ok, const std::string& what) {
        if (!ok && m_first.empty())
            m_first = what;
        return ok;
    }
    // Checks a link without following it. An object that carries a name must match in class and
    // name, for example a NiNode called Bone; for others the class alone decides. Two unnamed
    // objects of one class therefore count as the same target.
    static bool SameTarget(const NiObject* a, const NiObject* b) {
        if (!a || !b)
            return a == b;
        auto* na = NiDynamicCast<NiObjectNET>(a);
        auto* nb = NiDynamicCast<NiObjectNET>(b);
        // The class comparison comes first, and if it holds, `nb` is non-null whenever `na` is.
        return std::string(a->GetClassName()) == b->GetClassName() && (!na || na->GetName() == nb->GetName());
    }
    template <class T>
    static const T* As(const NiObject* o) {
        return NiDynamicCast<T>(o);
    }
    // Compares the data of one object, picking the branch by class. Branches for base classes
    // return only on a mismatch, so that the branch for the derived class further down still runs;
    // returning early from them would skip its fields.
    bool Members(const NiObject* a, const NiObject* b) {
        const std::string cls = a->GetClassName();
        // Builds the reason from class and field, for example "NiUVData.groups differs".
        auto check = [&](bool ok, const char* field) { return Report(ok, cls + "." + field + " differs"); };
        // Runs for each kind of controller and then falls through to the fields of the particular
        // one.
        if (auto* x = As<NiTimeController>(a)) {
            if (!check(SameTarget(x->GetTarget(), As<NiTimeController>(b)->GetTarget()), "target"))
                return false;
        }
        if (auto* x = As<NiKeyframeData>(a)) {
            auto* y = As<NiKeyframeData>(b);
            // Both forms of rotation are compared whatever the type says, so leftover keys in the
            // unused form count as a difference too.
            return check(x->m_rotationType == y->m_rotationType && x->m_rotationKeys == y->m_rotationKeys &&
                             x->m_eulerOrder == y->m_eulerOrder && x->m_eulerRotations[0] == y->m_eulerRotations[0] &&
                             x->m_eulerRotations[1] == y->m_eulerRotations[1] &&
                             x->m_eulerRotations[2] == y->m_eulerRotations[2] && x->m_translations == y->m_translations &&
                             x->m_scales == y->m_scales,
                         "keys");
        }
        if (auto* x = As<NiVisData>(a))
            return check(x->m_keys == As<NiVisData>(b)->m_keys, "keys");
        if (auto* x = As<NiFloatData>(a))
            return check(x->m_keys == As<NiFloatData>(b)->m_keys, "keys");
        if (auto* x = As<NiPosData>(a))
            return check(x->m_keys == As<NiPosData>(b)->m_keys, "keys");
        if (auto* x = As<NiColorData>(a))
            return check(x->m_keys == As<NiColorData>(b)->m_keys, "keys");
        if (auto* x = As<NiUVData>(a)) {
            auto* y = As<NiUVData>(b);
            // Compared element by element, since == on two built-in arrays would only compare
            // their addresses.
            return check(std::equal(x->m_groups, x->m_groups + 4, y->m_groups), "groups");
        }
        if (auto* x = As<NiMorphData>(a)) {
            auto* y = As<NiMorphData>(b);
            return check(x->m_vertexCount == y->m_vertexCount && x->m_relativeTargets == y->m_relativeTargets &&
                             x->m_morphs == y->m_morphs,
                         "morphs");
        }
        if (auto* x = As<NiFlipController>(a)) {
            auto* y = As<NiFlipController>(b);
            // The number of sources is checked here and the sources themselves are followed in
            // Owned.
            if (!check(x->m_textureSlot == y->m_textureSlot && x->m_accumTime == y->m_accumTime &&
                           x->m_delta == y->m_delta && x->m_sources.size() == y->m_sources.size(),
                       "fields"))
                return false;
        }
        if (auto* x = As<NiUVController>(a))
            return check(x->m_textureSet == As<NiUVController>(b)->m_textureSet, "texture set");
        if (auto* x = As<NiPathController>(a)) {
            auto* y = As<NiPathController>(b);
            return check(x->m_bankDir == y->m_bankDir && x->m_maxBankAngle == y->m_maxBankAngle &&
                             x->m_smoothing == y->m_smoothing && x->m_followAxis == y->m_followAxis,
                         "fields");
        }
        if (auto* x = As<NiGeomMorpherController>(a))
            return check(x->m_alwaysUpdate == As<NiGeomMorpherController>(b)->m_alwaysUpdate, "always update");
        // The emitter is a back link, so only its class and name are compared; walking it is left
        // to the tree.
        if (auto* x = As<NiParticleSystemController>(a)) {
            auto* y = As<NiParticleSystemController>(b);
            return check(x->m_speed == y->m_speed && x->m_birthRate == y->m_birthRate &&
                             x->m_initialColor == y->m_initialColor && x->m_initialNormal == y->m_initialNormal &&
                             x->m_lifetime == y->m_lifetime && x->m_numSpawnGenerations == y->m_numSpawnGenerations &&
                             x->m_percentageSpawned == y->m_percentageSpawned && x->m_numValid == y->m_numValid &&
                             x->m_particles == y->m_particles && x->m_staticTargetBound == y->m_staticTargetBound &&
                             SameTarget(x->m_emitter, y->m_emitter),
                         "fields");
        }
        // Colliders pass through here as well as modifiers. The controller is checked for the
        // whole family, then the particular class is sorted out inside. A class with no branch of
        // its own, such as the colour modifier, goes on, and its data link is followed in Owned.
        if (auto* x = As<NiParticleModifier>(a)) {
            auto* y = As<NiParticleModifier>(b);
            if (!check(SameTarget(x->m_controller, y->m_controller), "controller"))
                return false;
            if (auto* g = As<NiGravity>(a)) {
                auto* h = As<NiGravity>(b);
                return check(g->m_decay == h->m_decay && g->m_force == h->m_force && g->m_type == h->m_type &&
                                 g->m_position == h->m_position && g->m_direction == h->m_direction,
                             "fields");
            }
            if (auto* g = As<NiParticleGrowFade>(a))
                return check(g->m_grow == As<NiParticleGrowFade>(b)->m_grow && g->m_fade == As<NiParticleGrowFade>(b)->m_fade,
                             "fields");
            if (auto* g = As<NiParticleRotation>(a)) {
                auto* h = As<NiParticleRotation>(b);
                return check(g->m_randomInitialAxis == h->m_randomInitialAxis && g->m_initialAxis == h->m_initialAxis &&
                                 g->m_rotationSpeed == h->m_rotationSpeed,
                             "fields");
            }
            if (auto* g = As<NiParticleBomb>(a)) {
                auto* h = As<NiParticleBomb>(b);
                return check(g->m_decay == h->m_decay && g->m_duration == h->m_duration && g->m_deltaV == h->m_deltaV &&
                                 g->m_start == h->m_start && g->m_decayType == h->m_decayType &&
                                 g->m_position == h->m_position && g->m_direction == h->m_direction,
                             "fields");
            }
            if (auto* g = As<NiPlanarCollider>(a)) {
                auto* h = As<NiPlanarCollider>(b);
                return check(g->m_bounce == h->m_bounce && g->m_height == h->m_height && g->m_width == h->m_width &&
                                 g->m_position == h->m_position && g->m_xVector == h->m_xVector &&
                                 g->m_yVector == h->m_yVector && g->m_planeNormal == h->m_planeNormal &&
                                 g->m_planeConstant == h->m_planeConstant,
                             "fields");
            }
            if (auto* g = As<NiSphericalCollider>(a)) {
                auto* h = As<NiSphericalCollider>(b);
                return check(g->m_bounce == h->m_bounce && g->m_radius == h->m_radius && g->m_position == h->m_position,
                             "fields");
            }
        }
        // Needs its own branch because it is not handled by the NiParticleModifier one above;
        // Owned likewise follows its m_next separately.
        if (auto* x = As<NiEmitterModifier>(a))
            return check(SameTarget(x->m_controller, As<NiEmitterModifier>(b)->m_controller), "controller");
        // Plain particle data that matches here goes on to the geometry branch below, which
        // compares its vertices and the other shared arrays.
        if (auto* x = As<NiParticlesData>(a)) {
            auto* y = As<NiParticlesData>(b);
            if (!check(x->m_numParticles == y->m_numParticles && x->m_particleRadius == y->m_particleRadius &&
                           x->m_numActive == y->m_numActive && x->m_sizes == y->m_sizes,
                       "fields"))
                return false;
            if (auto* r = As<NiRotatingParticlesData>(a))
                return check(r->m_rotations == As<NiRotatingParticlesData>(b)->m_rotations, "rotations");
        }
        if (auto* x = As<NiGeometryData>(a)) {
            auto* y = As<NiGeometryData>(b);
            if (!check(x->m_vertices == y->m_vertices && x->m_normals == y->m_normals && x->m_colors == y->m_colors &&
                           x->m_textures == y->m_textures && x->m_textureSets == y->m_textureSets &&
                           x->m_bound == y->m_bound,
                       "arrays"))
                return false;
        }
        if (auto* x = As<NiSkinInstance>(a)) {
            auto* y = As<NiSkinInstance>(b);
            bool bones = x->m_bones.size() == y->m_bones.size();
            // `bones` also guards the loop, so lists of different length are never indexed.
            for (size_t i = 0; bones && i < x->m_bones.size(); ++i)
                bones = SameTarget(x->m_bones[i], y->m_bones[i]);
            return check(bones && SameTarget(x->m_rootParent, y->m_rootParent), "bones");
        }
        if (auto* x = As<NiSkinData>(a)) {
            auto* y = As<NiSkinData>(b);
            return check(x->m_rootParentToSkin == y->m_rootParentToSkin && x->m_bones == y->m_bones, "bones");
        }
        if (auto* x = As<NiSkinPartition>(a))
            return check(x->m_partitions == As<NiSkinPartition>(b)->m_partitions, "partitions");
        return true;
    }
    // Gathers the pairs of linked objects first and compares them afterwards, in the order they
    // were added. The tests are separate ifs, not a chain, because one object can match several: a
    // shape is both an NiAVObject and an NiGeometry. A new link type needs a line here, or
    // whatever hangs below it goes unchecked.
    bool Owned(const NiObject* a, const NiObject* b) {
        std::vector<std::pair<const NiObject*, const NiObject*>> pairs;
        // Empty links are added too. Same then tells a pair of empty links from one that was lost
        // on one side.
        auto add = [&](const NiObject* x, const NiObject* y) { pairs.emplace_back(x, y); };
        if (auto* x = As<NiObjectNET>(a)) {
            auto* y = As<NiObjectNET>(b);
            for (size_t i = 0; i < x->GetExtraDataList().size(); ++i)
                add(x->GetExtraDataList()[i], y->GetExtraDataList()[i]);
            for (size_t i = 0; i < x->GetControllerList().size(); ++i)
                add(x->GetControllerList()[i], y->GetControllerList()[i]);
        }
        if (auto* x = As<NiAVObject>(a)) {
            auto* y = As<NiAVObject>(b);
            // The counts have to agree before the loop below uses one list's length to index the
            // other.
            if (!Report(x->GetPropertyList().size() == y->GetPropertyList().size(), "property count"))
                return false;
            for (size_t i = 0; i < x->GetPropertyList().size(); ++i)
                add(x->GetPropertyList()[i], y->GetPropertyList()[i]);
        }
        if (auto* x = As<NiNode>(a)) {
            auto* y = As<NiNode>(b);
            // Runs over the slots of the child array; a slot empty on both sides simply compares
            // as equal.
            for (size_t i = 0; i < x->GetArrayCount(); ++i)
                add(x->GetAt(unsigned(i)), y->GetAt(unsigned(i)));
            for (size_t i = 0; i < x->GetEffectList().size(); ++i)
                add(x->GetEffectList()[i], y->GetEffectList()[i]);
        }
        if (auto* x = As<NiGeometry>(a)) {
            add(x->GetModelData(), As<NiGeometry>(b)->GetModelData());
            add(x->GetSkinInstance(), As<NiGeometry>(b)->GetSkinInstance());
        }
        if (auto* x = As<NiTexturingProperty>(a)) {
            auto* y = As<NiTexturingProperty>(b);
            // The texture can be fetched only where both sides have a map, hence the test on both
            // pointers.
            for (size_t i = 0; i < x->m_maps.size(); ++i)
                if (x->m_maps[i] && y->m_maps[i])
                    add(x->m_maps[i]->GetTexture(), y->m_maps[i]->GetTexture());
        }
        if (auto* x = As<NiSourceTexture>(a))
            add(x->m_pixelData, As<NiSourceTexture>(b)->m_pixelData);
        if (auto* x = As<NiPixelData>(a))
            add(x->m_palette, As<NiPixelData>(b)->m_palette);
        if (auto* x = As<NiKeyframeController>(a))
            add(x->m_data, As<NiKeyframeController>(b)->m_data);
        if (auto* x = As<NiVisController>(a))
            add(x->m_data, As<NiVisController>(b)->m_data);
        if (auto* x = As<NiAlphaController>(a))
            add(x->m_data, As<NiAlphaController>(b)->m_data);
        if (auto* x = As<NiRollController>(a))
            add(x->m_data, As<NiRollController>(b)->m_data);
        if (auto* x = As<NiMaterialColorController>(a))
            add(x->m_data, As<NiMaterialColorController>(b)->m_data);
        if (auto* x = As<NiUVController>(a))
            add(x->m_data, As<NiUVController>(b)->m_data);
        if (auto* x = As<NiGeomMorpherController>(a))
            add(x->m_data, As<NiGeomMorpherController>(b)->m_data);
        if (auto* x = As<NiPathController>(a)) {
            add(x->m_pathData, As<NiPathController>(b)->m_pathData);
            add(x->m_percentData, As<NiPathController>(b)->m_percentData);
        }
        // The index is valid for both lists because Members has already compared their sizes.
        if (auto* x = As<NiFlipController>(a))
            for (size_t i = 0; i < x->m_sources.size(); ++i)
                add(x->m_sources[i], As<NiFlipController>(b)->m_sources[i]);
        if (auto* x = As<NiParticleSystemController>(a)) {
            auto* y = As<NiParticleSystemController>(b);
            // Only the heads of the chains are added; the m_next links further down lead through
            // the rest.
            add(x->m_emitterModifier, y->m_emitterModifier);
            add(x->m_modifiers, y->m_modifiers);
            add(x->m_colliders, y->m_colliders);
        }
        if (auto* x = As<NiParticleModifier>(a))
            add(x->m_next, As<NiParticleModifier>(b)->m_next);
        if (auto* x = As<NiEmitterModifier>(a))
            add(x->m_next, As<NiEmitterModifier>(b)->m_next);
        if (auto* x = As<NiParticleColorModifier>(a))
            add(x->m_colorData, As<NiParticleColorModifier>(b)->m_colorData);
        if (auto* x = As<NiSkinInstance>(a))
            add(x->m_data, As<NiSkinInstance>(b)->m_data);
        if (auto* x = As<NiSkinData>(a))
            add(x->m_partition, As<NiSkinData>(b)->m_partition);
        for (auto& [x, y] : pairs)
            if (!Same(x, y))
                return false;
        return true;
    }
    // Objects of the first graph already visited, kept across calls to Same. It stores bare
    // addresses, so that graph has to outlive the comparer, and a comparison after a change needs
    // a new comparer.
    std::set<const NiObject*> m_seen;
};

// Saves the given objects as the top level of one stream, in the order given, which is the order
// GetObjectAt returns them in after a load. Expects success but returns the bytes either way, as a
// function with a return value cannot use ASSERT.
std::vector<uint8_t> SaveObjects(std::initializer_list<NiObject*> objects) {
    NiStream stream;
    for (NiObject* o : objects)
        stream.InsertObject(o);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(stream.Save(bytes)) << stream.GetLastErrorMessage();
    return bytes;
}

} // namespace

TEST(NiStreamRoundTrip, EveryBlockTypeComesBackEqualAndSavesTheSameBytes) {
    RefPtr<NiNode> scene = BuildScene();
    // A second top-level object with its own extra data and controller, not linked to the scene,
    // so the stream has to keep two separate graphs apart.
    auto helper = MakeRef<NiSequenceStreamHelper>();
    helper->SetName("anim");
    helper->AppendExtraData(new NiStringExtraData("Bone"));
    auto kf = MakeRef<NiKeyframeController>();
    kf->m_data = MakeRef<NiKeyframeData>();
    kf->SetTarget(helper);
    const auto first = SaveObjects({scene.Get(), helper.Get()});

    NiStream load;
    // With precaching on, the load would decode the palette pixels of the bump map and look for
    // the external texture. Turned off, the pixels stay in their stored form and can be compared
    // with the source. The switch is static, so it is restored before the assertion.
    NiStream::SetPrecacheTextures(false);
    const bool loaded = load.Load(first.data(), first.size());
    NiStream::SetPrecacheTextures(true);
    ASSERT_TRUE(loaded) << load.GetLastErrorMessage();
    ASSERT_EQ(load.GetObjectCount(), 2u);
    DeepCompare compare;
    EXPECT_TRUE(compare.Same(scene, load.GetObjectAt(0))) << compare.m_first;
    // Using the same comparer is fine here, since the helper's objects have not been visited yet.
    EXPECT_TRUE(compare.Same(helper, load.GetObjectAt(1))) << compare.m_first;

    std::vector<uint8_t> second;
    ASSERT_TRUE(load.Save(second)) << load.GetLastErrorMessage();
    // Covers what the comparison may not look at: whatever ends up in the file must be written
    // again in the same place and order.
    EXPECT_EQ(first, second);

    // The comparison reaches deep into the tree: one changed key tells.
    auto* loadedRoot = static_cast<NiNode*>(load.GetObjectAt(0));
    NiAVObject* box = loadedRoot->GetObjectByName("Box");
    ASSERT_NE(box, nullptr);
    auto* morph = box->GetControllerOfType<NiGeomMorpherController>();
    ASSERT_NE(morph, nullptr);
    // This is the TCB curve of the second morph, whose second key was given three non-zero values
    // by Curve, so setting one to zero is a real change.
    morph->m_data->m_morphs[1].weights.keys[1].tbc.bias = 0.0f;
    // A new comparer is needed. The first has already marked the scene's root as seen and would
    // return true at once.
    DeepCompare again;
    EXPECT_FALSE(again.Same(scene, loadedRoot));
}

TEST(NiStreamRoundTrip, WritesAPointLightAsTheNotesLayItOut) {
    auto light = MakeRef<NiPointLight>();
    light->SetName("L");
    light->m_dimmer = 1.0f;
    light->m_constant = 0.0f;
    const auto bytes = SaveObjects({light.Get()});
    // header 48, type 4+12, name 4+1, extra + controller 8, flags 2, transform 52,
    // velocity 12, properties 4, bound flag 4, affected 4, light 4+36, point 12, footer 8
    EXPECT_EQ(bytes.size(), 48u + 16 + 5 + 8 + 2 + 52 + 12 + 4 + 4 + 4 + 40 + 12 + 8);
    // A type name is its length as four bytes, lowest first, then the characters without a closing
    // zero.
    const std::vector<uint8_t> typeName = {12, 0, 0, 0, 'N', 'i', 'P', 'o', 'i', 'n', 't', 'L', 'i', 'g', 'h', 't'};
    EXPECT_TRUE(std::equal(typeName.begin(), typeName.end(), bytes.begin() + 48));
    // Identity rotation column by column, after the translation.
    const size_t rotation = 48 + 16 + 5 + 8 + 2 + 12;
    // The float 1.0 as stored, lowest byte first.
    const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_TRUE(std::equal(one, one + 4, bytes.begin() + std::ptrdiff_t(rotation)));
    // 16 bytes on is the fifth float, the middle of the diagonal. An identity matrix reads the
    // same by rows or columns, so the order itself is tested separately below.
    EXPECT_TRUE(std::equal(one, one + 4, bytes.begin() + std::ptrdiff_t(rotation + 16)));
}

TEST(NiStreamRoundTrip, ReadsRotationsColumnByColumn) {
    auto node = MakeRef<NiNode>();
    Matrix3 m;
    // A single entry off the diagonal, so its place in the file reveals the order.
    m.m[0][1] = 5.0f; // row 0, column 1
    node->SetRotate(m);
    const auto bytes = SaveObjects({node.Get()});
    // Column 1 starts with the fourth float of the matrix.
    const size_t rotation = 48 + 10 + 4 + 8 + 2 + 12;
    float stored;
    // Skips the three floats of column 0. Stored row by row, the value would sit at +4 instead of
    // +12. It is copied out because the buffer holds bytes, not float objects.
    std::memcpy(&stored, bytes.data() + rotation + 12, 4);
    EXPECT_EQ(stored, 5.0f);
}

TEST(NiStreamRoundTrip, WritesEachBlockWithTheSizeTheNotesGive) {
    // Makes float data with two keys of the given type. The size per key depends on it: 8 bytes
    // for time and value, 16 with two tangents, 20 with the three TCB values.
    auto floats = [](uint32_t interpolation) {
        auto d = MakeRef<NiFloatData>();
        d->m_keys = Curve<float>(interpolation, 0.0f, 1.0f);
        return d;
    };
    auto texturing = MakeRef<NiTexturingProperty>();
    // The map has no texture but still takes its 22 bytes, which brings the expected body to 72.
    texturing->SetBaseMap(std::make_unique<NiTexturingProperty::Map>());
    auto palette = MakeRef<NiPalette>();
    // Sixteen entries of 4 bytes make 64, after 5 bytes of leading fields.
    palette->m_entries.resize(16);
    auto vis = MakeRef<NiVisData>();
    // Each key is a 4-byte time and a single byte, so two take 10 after the 4-byte count.
    vis->m_keys = {{0.0f, 1}, {1.0f, 0}};
    struct Case {
        const char* name;
        // Holds a reference, so the objects built inside the table stay alive until the loop has
        // saved them.
        RefPtr<NiObject> object;
        // Kept as a sum of its fields in the table, so that a mismatch can be traced to one part
        // of the layout.
        size_t body; // bytes after the type name
    };
    // Object name empty everywhere: name, extra data and controller take 12 bytes;
    // a scene object adds 74 for flags, transform, velocity, property count and bound flag.
    const std::vector<Case> cases = {
        {"NiNode", MakeRef<NiNode>(), 12 + 74 + 8},
        {"NiCamera", MakeRef<NiCamera>(), 12 + 74 + 44 + 4 + 4},
        {"NiAlphaProperty", MakeRef<NiAlphaProperty>(), 12 + 2 + 1},
        {"NiMaterialProperty", MakeRef<NiMaterialProperty>(), 12 + 2 + 48 + 8},
        {"NiStencilProperty", MakeRef<NiStencilProperty>(), 12 + 2 + 1 + 28},
        {"NiFogProperty", MakeRef<NiFogProperty>(), 12 + 2 + 4 + 12},
        {"NiVertexColorProperty", MakeRef<NiVertexColorProperty>(), 12 + 2 + 8},
        // Seven slots: five flags always, one more each for bump and decal 0; a map is 22 bytes.
        {"NiTexturingProperty", texturing, 12 + 2 + 4 + 4 + 7 * 4 + 22},
        {"NiKeyframeController", MakeRef<NiKeyframeController>(), 26 + 4},
        {"NiKeyframeData", MakeRef<NiKeyframeData>(), 4 + 4 + 4},
        {"NiVisData", vis, 4 + 2 * 5},
        {"NiFloatData", floats(LINKEY), 8 + 2 * 8},
        {"NiFloatData", floats(BEZKEY), 8 + 2 * 16},
        {"NiFloatData", floats(TCBKEY), 8 + 2 * 20},
        {"NiSkinInstance", MakeRef<NiSkinInstance>(), 12},
        {"NiPalette", palette, 1 + 4 + 16 * 4},
        {"NiStringExtraData", MakeRef<NiStringExtraData>("abc"), 8 + 4 + 3},
    };
    for (const Case& c : cases) {
        // A fresh stream per case, so that the file holds one block and its size depends on that
        // block alone.
        NiStream stream;
        stream.InsertObject(c.object);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(stream.Save(bytes)) << c.name;
        // The name is counted with its 4-byte length and no closing zero. For NiNode the total is
        // 48 + 10 + 94 + 8 = 160.
        const size_t header = 48, footer = 8, type = 4 + std::strlen(c.name);
        EXPECT_EQ(bytes.size(), header + type + c.body + footer) << c.name;
    }
}
