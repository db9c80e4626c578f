/*
 * Generates the sample's models and textures as files under "Data Files", from shapes and patterns
 * worked out in code. A model starts as boxes or pyramids, may get a texture by file name, is put
 * under a root node by Root and is written by Save. Body parts may also be bound to a skeleton
 * built from the bone table, and base animations add key frames and text keys to that skeleton.
 * WriteSampleModels writes the whole set, body models and base animations included. A save that
 * returns false makes the result false, but the remaining files are still attempted.
 */
#include "SampleModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/NiKeyframeController.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiSkinData.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStream.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiTextKeyExtraData.h"
#include "engine/NiVertexColorProperty.h"
#include "records/AnimGroupParser.h"

namespace {

// Two opposite corners in model units. MakeBox needs each min coordinate to be no greater than its
// max; swapping one pair would turn the faces inside out.
struct Box {
    Point3 min, max;
};

// A box of 24 vertices (flat normals, UVs per face) and 12 triangles.
RefPtr<NiTriShape> MakeBox(const char* name, Box b, NiColorA color) {
    auto data = MakeRef<NiTriShapeData>();
    const Point3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Each face has four vertices of its own, as a corner shared by three faces could not hold
    // three normals and three sets of UVs.
    for (const Point3& normal : n) {
        // Two axes across the face.
        const Point3 u = std::fabs(normal.z) > 0.5f ? Point3{1, 0, 0} : Point3{0, 0, 1};
        // The cross product makes u, v and the normal right-handed, so the corner order below
        // winds counter-clockwise seen from outside. For the +z face, u is +x and v is +y.
        const Point3 v = normal.Cross(u);
        const uint16_t first = uint16_t(data->m_vertices.size());
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // The corner lies on a cube from -1 to 1, and each coordinate is then stretched over
            // the box: with min -6 and max 6, -1 gives -6 and 1 gives 6.
            const Point3 unit = normal + u * su[k] + v * sv[k];
            data->m_vertices.push_back({b.min.x + (unit.x + 1) * 0.5f * (b.max.x - b.min.x),
                                        b.min.y + (unit.y + 1) * 0.5f * (b.max.y - b.min.y),
                                        b.min.z + (unit.z + 1) * 0.5f * (b.max.z - b.min.z)});
            data->m_normals.push_back(normal);
            data->m_colors.push_back(color);
            data->m_textures.push_back({(su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f});
        }
        data->m_triangles.insert(data->m_triangles.end(), {first, uint16_t(first + 1), uint16_t(first + 2),
                                                           first, uint16_t(first + 2), uint16_t(first + 3)});
    }
    data->m_textureSets = 1;
    data->m_bound.ComputeFromData(data->m_vertices.size(), data->m_vertices.data());
    auto shape = MakeRef<NiTriShape>(data.Get());
    shape->SetName(name);
    shape->SetFlags(0x0004);
    return shape;
}

// A four-sided pyramid pointing along +Y (the way markers face), UVs per side.
RefPtr<NiTriShape> MakeArrow(const char* name, float length, float width, NiColorA color) {
    auto data = MakeRef<NiTriShapeData>();
    const Point3 tip{0, length, 0};
    const Point3 base[4] = {{-width, 0, -width}, {width, 0, -width}, {width, 0, width}, {-width, 0, width}};
    for (int side = 0; side < 4; ++side) {
        // The modulo closes the ring, so side 3 runs from corner 3 back to corner 0. Neighbouring
        // sides repeat their corners, 12 vertices in all, to keep normals and UVs separate.
        const Point3 a = base[side], b = base[(side + 1) % 4];
        Point3 normal = (b - a).Cross(tip - a);
        normal.Unitize();
        const uint16_t first = uint16_t(data->m_vertices.size());
        for (const Point3& p : {a, b, tip}) {
            data->m_vertices.push_back(p);
            data->m_normals.push_back(normal);
            data->m_colors.push_back(color);
        }
        // Each side shows the texture's lower edge at its base and its middle at the tip.
        data->m_textures.insert(data->m_textures.end(), {{0, 0}, {1, 0}, {0.5f, 1}});
        data->m_triangles.insert(data->m_triangles.end(), {first, uint16_t(first + 2), uint16_t(first + 1)});
    }
    data->m_textureSets = 1;
    data->m_bound.ComputeFromData(data->m_vertices.size(), data->m_vertices.data());
    auto shape = MakeRef<NiTriShape>(data.Get());
    shape->SetName(name);
    shape->SetFlags(0x0004);
    return shape;
}

RefPtr<NiTexturingProperty> Texture(const char* file) {
    auto texturing = MakeRef<NiTexturingProperty>();
    texturing->SetBaseMap(std::make_unique<NiTexturingProperty::Map>(NiSourceTexture::Create(file).Get(), 0));
    return texturing;
}

RefPtr<NiNode> Root(RefPtr<NiAVObject> a, RefPtr<NiAVObject> b = nullptr) {
    auto root = MakeRef<NiNode>();
    root->SetName("Scene Root");
    root->SetFlags(0x000C);
    auto colors = MakeRef<NiVertexColorProperty>();
    root->AttachProperty(colors);
    root->AttachProperty(new NiMaterialProperty);
    root->AttachChild(a);
    if (b) root->AttachChild(b);
    return root;
}

// The caller must keep root alive during the call; a temporary from Root lasts until the full
// expression ends. A folder that cannot be created throws from create_directories instead of
// giving false.
bool Save(const std::filesystem::path& file, NiObject* root) {
    std::filesystem::create_directories(file.parent_path());
    NiStream stream;
    stream.InsertObject(root);
    std::vector<uint8_t> bytes;
    // Serialising into memory first means that a failure here leaves an existing file as it was,
    // since opening with trunc would empty it.
    if (!stream.Save(bytes)) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// An uncompressed 24-bit TGA of 32 x 32 texels, each the colour scaled by
// shade(x, y) percent.
template <class Shade>
bool SaveTexture(const std::filesystem::path& file, uint8_t r, uint8_t g, uint8_t b, Shade shade) {
    constexpr int kSize = 32;
    // The 18-byte TGA header is zero but for the image type (2, uncompressed colour), the low
    // bytes of width and height, and the bits per pixel. A size above 255 would need the high
    // bytes as well. The file comes to 18 + 32 * 32 * 3 = 3090 bytes.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = kSize;
    bytes[14] = kSize;
    bytes[16] = 24;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int percent = shade(x, y);
            // TGA stores the channels as blue, green, red. The arithmetic is done in int and
            // clamped before narrowing: 255 at 106 percent gives 270, which becomes 255 instead of
            // wrapping to 14.
            for (const uint8_t channel : {b, g, r})
                bytes.push_back(uint8_t(std::clamp(channel * percent / 100, 0, 255)));
        }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// A two-colour check pattern: the colour and its half.
bool SaveCheckTexture(const std::filesystem::path& file, uint8_t r, uint8_t g, uint8_t b) {
    // The squares are 8 texels wide: texel (8, 0) gives 1 + 0, which is odd, so 50 percent, while
    // (8, 8) gives 2 and the full colour.
    return SaveTexture(file, r, g, b, [](int x, int y) { return ((x / 8) + (y / 8)) % 2 != 0 ? 50 : 100; });
}

// One colour with a faint grain, so the texture is seen to repeat (the land
// textures and the water).
bool SaveSolidTexture(const std::filesystem::path& file, uint8_t r, uint8_t g, uint8_t b) {
    // The remainder runs from 0 to 4, so the shades run from 94 to 106 percent in steps of 3:
    // texel (0, 0) gives 94 and (1, 0) gives 100.
    return SaveTexture(file, r, g, b, [](int x, int y) { return 100 + 3 * (((x * 7 + y * 13) % 5) - 2); });
}

// The bones of the sample skeleton: name, parent (by index, -1 for the root)
// and place relative to the parent.
struct Bone {
    const char* name;
    // Must be smaller than the bone's own index, because MakeSkeleton attaches each bone to a node
    // it has already made. Inserting a row shifts the indices below it, so the parents that refer
    // to them must change too.
    int parent;
    Point3 at;
};
// Places add up along the chain: the head lies at 80 + 10 + 40 + 8 = 138 above the root, and the
// right hand at x 18, z 78.
constexpr Bone kBones[] = {
    {"Bip01", -1, {0, 0, 0}},
    {"Bip01 Pelvis", 0, {0, 0, 80}},
    {"Bip01 Spine", 1, {0, 0, 10}},
    {"Bip01 Neck", 2, {0, 0, 40}},
    {"Bip01 Head", 3, {0, 0, 8}},
    {"Bip01 R Clavicle", 2, {8, 0, 35}},
    {"Bip01 R UpperArm", 5, {10, 0, 0}},
    {"Bip01 R Forearm", 6, {0, 0, -25}},
    {"Bip01 R Hand", 7, {0, 0, -22}},
    {"Bip01 L Clavicle", 2, {-8, 0, 35}},
    {"Bip01 L UpperArm", 9, {-10, 0, 0}},
    {"Bip01 L Forearm", 10, {0, 0, -25}},
    {"Bip01 L Hand", 11, {0, 0, -22}},
    {"Bip01 R Thigh", 1, {6, 0, 0}},
    {"Bip01 R Calf", 13, {0, 0, -40}},
    {"Bip01 R Foot", 14, {0, 0, -38}},
    {"Bip01 L Thigh", 1, {-6, 0, 0}},
    {"Bip01 L Calf", 16, {0, 0, -40}},
    {"Bip01 L Foot", 17, {0, 0, -38}},
    {"Bip01 Tail", 1, {0, -8, 0}},
};
constexpr int kBoneCount = int(sizeof kBones / sizeof kBones[0]);

// The skeleton's nodes, the root first, updated so their world places are known.
std::vector<RefPtr<NiNode>> MakeSkeleton() {
    std::vector<RefPtr<NiNode>> bones;
    for (const Bone& bone : kBones) {
        auto node = MakeRef<NiNode>();
        node->SetName(bone.name);
        node->SetTranslate(bone.at);
        if (bone.parent >= 0) bones[size_t(bone.parent)]->AttachChild(node);
        bones.push_back(node);
    }
    // SkinnedPart measures distances and takes inverses from the world transforms, so they must be
    // brought up to date after the last bone is attached.
    bones[0]->Update(0.0f);
    return bones;
}

// Compares the text, not the pointers. A name that is not in the table gives 0, the root bone, so
// a misspelt name ends up on "Bip01" with no error.
int BoneIndex(const char* name) {
    for (int i = 0; i < kBoneCount; ++i)
        if (std::string(kBones[i].name) == name) return i;
    return 0;
}

// A box bound to bones of the model's own copy of the skeleton, the way a
// skinned body part is made: each vertex follows the nearest of the bones.
RefPtr<NiNode> SkinnedPart(const char* shapeName, Box box, std::initializer_list<const char*> boneNames,
                           NiColorA color) {
    std::vector<RefPtr<NiNode>> skeleton = MakeSkeleton();
    // The box is given in skeleton coordinates, because the shape is hung on the root bone below
    // without a transform of its own.
    RefPtr<NiTriShape> shape = MakeBox(shapeName, box, color);
    auto skin = MakeRef<NiSkinInstance>();
    auto data = MakeRef<NiSkinData>();
    skin->m_data = data;
    skin->m_rootParent = skeleton[0].Get();
    std::vector<const char*> names(boneNames);
    const std::vector<Point3>& vertices = shape->GetModelData()->m_vertices;
    std::vector<size_t> nearest(vertices.size(), 0);
    for (size_t v = 0; v < vertices.size(); ++v) {
        float best = 1e30f;
        for (size_t b = 0; b < names.size(); ++b) {
            const float d =
                (vertices[v] - skeleton[size_t(BoneIndex(names[b]))]->GetWorldTranslate()).Length();
            // Strictly less, so on a tie the bone named first keeps the vertex. For the chest box,
            // the 12 vertices at z 80 go to the pelvis and the 12 at z 132 to the neck; the spine
            // at z 90 gets none and has an empty weight list.
            if (d < best) {
                best = d;
                nearest[v] = b;
            }
        }
    }
    for (size_t b = 0; b < names.size(); ++b) {
        NiNode* bone = skeleton[size_t(BoneIndex(names[b]))];
        // The instance and the data receive the bones in the same order, since the two lists
        // correspond by index.
        skin->m_bones.push_back(bone);
        NiSkinData::BoneData boneData;
        // Carries a vertex from the rest pose into the bone's own space: for the pelvis, 80 above
        // the root, z 80 becomes 0. The bone's current transform then brings the vertex along as
        // it moves.
        boneData.skinToBone = bone->GetWorldTransform().Inverse();
        boneData.bound = shape->GetModelData()->m_bound;
        for (size_t v = 0; v < vertices.size(); ++v)
            if (nearest[v] == b) boneData.weights.push_back({uint16_t(v), 1.0f});
        data->m_bones.push_back(boneData);
    }
    shape->SetSkinInstance(skin);
    skeleton[0]->AttachChild(shape);
    // The vector goes away on return, but the root bone holds the others through its child links,
    // so the skin's bones live as long as the model.
    return Root(skeleton[0]);
}

// A rotation of angle radians about the x axis.
NiQuaternion AboutX(float angle) {
    NiQuaternion q;
    // A quaternion holds half the angle: 0.6 radians gives w 0.955 and x 0.296.
    q.w = std::cos(angle / 2);
    q.x = std::sin(angle / 2);
    return q;
}

// The keys are pairs of seconds and radians, in time order and at least one, because the
// controller's range is taken from the first and the last.
void AddRotationKeys(NiNode* bone, std::initializer_list<std::pair<float, float>> keys) {
    auto data = MakeRef<NiKeyframeData>();
    data->m_rotationType = LINKEY;
    for (const auto& [time, angle] : keys)
        data->m_rotationKeys.push_back({time, AboutX(angle), {}});
    auto controller = MakeRef<NiKeyframeController>();
    controller->SetCycleType(NiTimeController::CLAMP);
    controller->m_startTime = keys.begin()->first;
    controller->m_stopTime = (keys.end() - 1)->first;
    controller->SetData(data.Get());
    controller->SetTarget(bone);
}

// A base animation: the sample skeleton with the places its body parts hang
// on, a sway of the spine and arms in "Idle" (0 to 2 s), a root that walks
// 100 units a second along y over the whole time (so no moving group is
// taken for one made in place), and text keys for every group the view needs.
RefPtr<NiNode> MakeBaseAnimation(int view) {
    std::vector<RefPtr<NiNode>> bones = MakeSkeleton();
    const auto bone = [&](const char* name) { return bones[size_t(BoneIndex(name))].Get(); };
    const struct {
        const char* name;
        const char* bone;
        Point3 at;
    } places[] = {{"Head", "Bip01 Head", {0, 0, 2}},         {"Chest", "Bip01 Spine", {0, 0, 18}},
                  {"Groin", "Bip01 Pelvis", {0, 0, -4}},     {"Right Hand", "Bip01 R Hand", {0, 0, -2}},
                  {"Left Hand", "Bip01 L Hand", {0, 0, -2}}, {"Weapon Bone", "Bip01 R Hand", {0, 0, -6}},
                  {"Shield Bone", "Bip01 L Hand", {0, 0, -6}}, {"Tail", "Bip01 Tail", {0, -2, 0}}};
    for (const auto& place : places) {
        auto node = MakeRef<NiNode>();
        node->SetName(place.name);
        node->SetTranslate(place.at);
        bone(place.bone)->AttachChild(node);
    }
    // The text keys: "Idle" first, then every other group in index order.
    auto keys = MakeRef<NiTextKeyExtraData>();
    // The first group starts half a second after "Idle" stops, and each group then takes a slot of
    // 0.5 s with its keys 0.2 s apart. Even three keys end 0.4 s into the slot, so slots never
    // overlap and the keys stay in time order. A fourth action would need a longer slot.
    float time = 2.5f;
    keys->m_keys.push_back({0.0f, "Idle: Start"});
    keys->m_keys.push_back({2.0f, "Idle: Stop"});
    for (int group = 1; group < AnimGroupCount; ++group) {
        // WriteSampleBaseAnimations passes view 0 for the plain files and 1 for those with "1st"
        // in the name. A group whose requirement is not 1 gets no keys and takes no time.
        if (GetAnimGroupRequirement(group, view) != 1) continue;
        const std::string name = AnimGroupNames[group];
        const int type = AnimGroupTypes[group];
        std::vector<const char*> actions;
        // The type picks the key names: a group "X" of type 2 gets "X: Start", "X: Hit" and "X:
        // Stop". Type 3 and types above 4 fall to the last case.
        if (type <= 1) actions = {"Start", "Stop"};
        else if (type == 2) actions = {"Start", "Hit", "Stop"};
        else if (type == 4) actions = {"Block Start", "Block Hit", "Block Stop"};
        else actions = {"Equip Start", "Equip Stop"};
        for (size_t i = 0; i < actions.size(); ++i)
            keys->m_keys.push_back({time + 0.2f * float(i), name + ": " + actions[i]});
        time += 0.5f;
    }
    auto root = MakeRef<NiKeyframeData>();
    root->m_translations.keys.push_back({0.0f, {0, 0, 0}, {}, {}, {}});
    // Must follow the loop, as time is now the end of the last slot. With four groups it is 2.5 +
    // 4 * 0.5 = 4.5, and the root ends at y 450.
    root->m_translations.keys.push_back({time, {0, 100 * time, 0}, {}, {}, {}});
    auto walk = MakeRef<NiKeyframeController>();
    walk->SetCycleType(NiTimeController::CLAMP);
    walk->m_stopTime = time;
    walk->SetData(root.Get());
    walk->SetTarget(bones[0].Get());
    AddRotationKeys(bone("Bip01 Spine"), {{0.0f, 0.0f}, {1.0f, 0.35f}, {2.0f, 0.0f}});
    AddRotationKeys(bone("Bip01 R UpperArm"), {{0.0f, 0.0f}, {1.0f, -0.6f}, {2.0f, 0.0f}});
    AddRotationKeys(bone("Bip01 L UpperArm"), {{0.0f, 0.0f}, {1.0f, 0.6f}, {2.0f, 0.0f}});
    RefPtr<NiNode> model = Root(bones[0]);
    model->AppendExtraData(keys.Get());
    return model;
}

// The sample skeleton, a lantern, and the body parts of the sample races.
bool WriteSampleBodyModels(const std::filesystem::path& meshes) {
    const NiColorA skin{0.85f, 0.7f, 0.55f, 1}, hair{0.3f, 0.2f, 0.1f, 1}, scales{0.3f, 0.55f, 0.3f, 1},
        brass{0.8f, 0.65f, 0.2f, 1};
    bool ok = Save(meshes / "x" / "Sample_Skeleton.NIF", Root(MakeSkeleton()[0]));
    ok &= Save(meshes / "c" / "C_Sample_Robe.NIF",
               Root(MakeBox("Tri Robe", {{-15, -9, -24}, {15, 9, 22}}, {0.9f, 0.1f, 0.1f, 1})));
    ok &=
        Save(meshes / "b" / "B_Sample_Head.NIF", Root(MakeBox("Tri Head", {{-6, -6, 0}, {6, 6, 14}}, skin)));
    ok &=
        Save(meshes / "b" / "B_Sample_Hair.NIF", Root(MakeBox("Tri Hair", {{-7, -7, 10}, {7, 7, 16}}, hair)));
    ok &=
        Save(meshes / "b" / "B_Sample_Hand.NIF", Root(MakeBox("Tri Hand", {{-2, -3, -8}, {2, 3, 0}}, skin)));
    ok &= Save(meshes / "b" / "B_Sample_Tail.NIF",
               Root(MakeBox("Tri Tail", {{-2, -40, -2}, {2, 0, 2}}, scales)));
    // A skinned part is placed in skeleton coordinates, here from the pelvis at z 80 to just above
    // the neck bone at 130, while the unskinned parts are made around their own origin.
    ok &= Save(meshes / "b" / "B_Sample_Chest.NIF",
               SkinnedPart("Tri Chest", {{-14, -8, 80}, {14, 8, 132}},
                           {"Bip01 Pelvis", "Bip01 Spine", "Bip01 Neck"}, skin));
    auto hook = MakeRef<NiNode>();
    hook->SetName("AttachLight");
    hook->SetTranslate(0, 0, 18);
    ok &= Save(meshes / "l" / "Sample_Lantern.NIF",
               Root(MakeBox("Lantern", {{-6, -6, 0}, {6, 6, 24}}, brass), hook));
    return ok;
}

} // namespace

bool WriteSampleBaseAnimations(const std::filesystem::path& dir) {
    const auto meshes = dir / "Data Files" / "Meshes";
    bool ok = true;
    for (const char* file : {"base_anim.nif", "base_animKnA.nif"})
        ok &= Save(meshes / file, MakeBaseAnimation(0));
    for (const char* file : {"base_anim.1st.nif", "base_animKnA.1st.nif"})
        ok &= Save(meshes / file, MakeBaseAnimation(1));
    return ok;
}

// The dir argument is the folder that holds "Data Files". Missing folders are made on the way, and
// files of the same name are overwritten.
bool WriteSampleModels(const std::filesystem::path& dir) {
    const auto meshes = dir / "Data Files" / "Meshes";
    const auto textures = dir / "Data Files" / "Textures";
    bool ok = true;
    ok &= SaveCheckTexture(textures / "tx_marker.tga", 255, 0, 255);
    ok &= SaveCheckTexture(textures / "tx_gold.tga", 230, 190, 40);
    ok &= SaveCheckTexture(textures / "tx_soulgem.tga", 120, 160, 255);
    ok &= SaveCheckTexture(textures / "tx_stone.tga", 150, 150, 140);
    ok &= SaveCheckTexture(textures / "tx_wood.tga", 140, 90, 50);
    // The landscape: two land textures, the one squares without a texture
    // show, and the water surface.
    ok &= SaveSolidTexture(textures / "tx_grass.tga", 60, 150, 50);
    ok &= SaveSolidTexture(textures / "tx_dirt.tga", 150, 105, 60);
    ok &= SaveSolidTexture(textures / "_land_default.tga", 128, 128, 128);
    ok &= SaveSolidTexture(textures / "water" / "CAUST00.tga", 40, 90, 210);

    const NiColorA magenta{1, 0, 1, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0.3f, 1, 1},
        yellow{1, 1, 0, 1}, white{1, 1, 1, 1}, orange{1, 0.5f, 0, 1};
    // The error marker: a magenta box the loader shows for a model it cannot read.
    {
        auto box = MakeBox("Error Box", {{-32, -32, 0}, {32, 32, 64}}, magenta);
        box->AttachProperty(Texture("tx_marker.tga"));
        ok &= Save(meshes / "Marker_Error.NIF", Root(box));
    }
    struct Marker {
        const char* file;
        NiColorA color;
    };
    for (const Marker& m : {Marker{"Marker_Arrow.nif", green}, Marker{"Marker_Travel.nif", blue},
                            Marker{"Marker_North.nif", red}, Marker{"Marker_Prison.nif", orange},
                            Marker{"Marker_Temple.nif", yellow}, Marker{"Marker_Divine.nif", white},
                            Marker{"EditorMarker.NIF", magenta}}) {
        auto post = MakeBox("Post", {{-4, -4, 0}, {4, 4, 64}}, m.color);
        auto arrow = MakeArrow("Arrow", 48, 8, m.color);
        // Centres the arrow's base on the top of the 64-unit post; the arrow then reaches from y 0
        // to 48.
        arrow->SetTranslate(0, 0, 64);
        ok &= Save(meshes / m.file, Root(post, arrow));
    }
    ok &= Save(meshes / "marker_light.nif", Root(MakeArrow("Light", 24, 12, yellow)));
    ok &= Save(meshes / "marker_creature.nif", Root(MakeBox("Creature", {{-24, -24, 0}, {24, 24, 96}}, red)));
    for (const char* vfx :
         {"VFX_DefaultCast.NIF", "VFX_DefaultBolt.NIF", "VFX_DefaultHit.NIF", "VFX_DefaultArea.NIF"})
        ok &= Save(meshes / vfx, Root(MakeBox("Effect", {{-8, -8, -8}, {8, 8, 8}}, orange)));
    {
        auto bag = MakeBox("Bag", {{-12, -12, 0}, {12, 12, 20}}, white);
        bag->AttachProperty(Texture("tx_wood.tga"));
        ok &= Save(meshes / "o" / "LootBag.NIF", Root(bag));
    }
    for (const char* gold : {"Gold_001", "Gold_005", "Gold_010", "Gold_025", "Gold_100"}) {
        auto coin = MakeBox("Coin", {{-2, -2, 0}, {2, 2, 0.5f}}, white);
        coin->AttachProperty(Texture("tx_gold.tga"));
        ok &= Save(meshes / "m" / (std::string(gold) + ".NIF"), Root(coin));
    }
    for (const char* gem : {"misc_soulgem_petty.nif", "misc_soulgem_lesser.nif", "misc_soulgem_common.nif",
                            "misc_soulgem_greater.nif", "misc_soulgem_grand.nif"}) {
        auto stone = MakeArrow("Gem", 6, 2, white);
        stone->AttachProperty(Texture("tx_soulgem.tga"));
        ok &= Save(meshes / "m" / gem, Root(stone));
    }
    {
        auto star = MakeArrow("Star", 8, 3, yellow);
        star->AttachProperty(Texture("tx_soulgem.tga"));
        ok &= Save(meshes / "w" / "w_art_zozevstar.nif", Root(star));
    }
    // Simple items and buildings for the sample records.
    {
        auto crate = MakeBox("Crate", {{-24, -24, 0}, {24, 24, 48}}, white);
        crate->AttachProperty(Texture("tx_wood.tga"));
        ok &= Save(meshes / "x" / "Sample_Crate.NIF", Root(crate));
        // The sample creature: the crate's shape on a body that rocks in its "Idle".
        auto body = MakeRef<NiNode>();
        body->SetName("Body");
        auto rat = MakeBox("Crate", {{-24, -24, 0}, {24, 24, 48}}, white);
        rat->AttachProperty(Texture("tx_wood.tga"));
        body->AttachChild(rat);
        AddRotationKeys(body.Get(), {{0.0f, 0.0f}, {1.0f, 0.1f}, {2.0f, 0.0f}});
        RefPtr<NiNode> creature = Root(body);
        auto idle = MakeRef<NiTextKeyExtraData>();
        idle->m_keys = {{0.0f, "Idle: Start"}, {2.0f, "Idle: Stop"}};
        creature->AppendExtraData(idle.Get());
        ok &= Save(meshes / "r" / "Sample_Rat.NIF", creature);
        auto walls = MakeBox("Walls", {{-256, -256, 0}, {256, 256, 320}}, white);
        walls->AttachProperty(Texture("tx_stone.tga"));
        auto roof = MakeArrow("Roof", 160, 280, white);
        // Turns +Y into +Z so that the pyramid points up: the tip at (0, 160, 0) becomes (0, 0,
        // 160) and, after the shift, lies at z 480. The base reaches 280 each way and overhangs
        // the walls' 256 by 24.
        Matrix3 up;
        up.m[1][1] = 0;
        up.m[1][2] = -1;
        up.m[2][1] = 1;
        up.m[2][2] = 0;
        roof->SetRotate(up);
        roof->SetTranslate(0, 0, 320);
        roof->AttachProperty(Texture("tx_wood.tga"));
        ok &= Save(meshes / "x" / "Sample_House.NIF", Root(walls, roof));
        auto sword = MakeBox("Blade", {{-1, -0.2f, 0}, {1, 0.2f, 40}}, white);
        ok &= Save(meshes / "w" / "Sample_Sword.NIF",
                   Root(sword, MakeBox("Hilt", {{-4, -1, -2}, {4, 1, 0}}, orange)));
    }
    // The item kinds' own models, and the icons their inventories show.
    {
        struct Item {
            const char* folder;
            const char* file;
            Box box;
            const char* texture;
        };
        for (const Item& item :
             {Item{"i", "Sample_Bottle.NIF", {{-3, -3, 0}, {3, 3, 10}}, "tx_soulgem.tga"},
              Item{"i", "Sample_Root.NIF", {{-1, -1, 0}, {1, 1, 6}}, "tx_wood.tga"},
              Item{"i", "Sample_Pick.NIF", {{-0.5f, -0.2f, 0}, {0.5f, 0.2f, 8}}, "tx_stone.tga"},
              Item{"i", "Sample_Helm.NIF", {{-6, -6, 0}, {6, 6, 9}}, "tx_stone.tga"},
              Item{"i", "Sample_Robe.NIF", {{-10, -4, 0}, {10, 4, 40}}, "tx_wood.tga"},
              Item{"i", "Sample_Book.NIF", {{-4, -1, 0}, {4, 1, 6}}, "tx_wood.tga"},
              Item{"i", "Sample_Arrow.NIF", {{-0.2f, -0.2f, 0}, {0.2f, 0.2f, 20}}, "tx_wood.tga"},
              Item{"d", "Sample_Door.NIF", {{-32, -4, 0}, {32, 4, 128}}, "tx_wood.tga"}}) {
            auto shape = MakeBox("Item", item.box, white);
            shape->AttachProperty(Texture(item.texture));
            ok &= Save(meshes / item.folder / item.file, Root(shape));
        }
        // Icons have a tree of their own beside Meshes and Textures. Each repeats the colours of
        // the texture on its item's model: the bottle those of tx_soulgem, the root tx_wood and
        // the helm tx_stone.
        const auto icons = dir / "Data Files" / "Icons" / "i";
        ok &= SaveCheckTexture(icons / "sample_bottle.tga", 120, 160, 255);
        ok &= SaveCheckTexture(icons / "sample_root.tga", 140, 90, 50);
        ok &= SaveCheckTexture(icons / "sample_helm.tga", 150, 150, 140);
    }
    // This call takes the Meshes folder, while the next takes dir and adds "Data Files" and
    // "Meshes" itself, so the two arguments cannot be exchanged.
    ok &= WriteSampleBodyModels(meshes);
    ok &= WriteSampleBaseAnimations(dir);
    return ok;
}
