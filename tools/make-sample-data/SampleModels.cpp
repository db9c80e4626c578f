#include "SampleModels.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStream.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiVertexColorProperty.h"

namespace {

struct Box {
    Point3 min, max;
};

// A box of 24 vertices (flat normals, UVs per face) and 12 triangles.
RefPtr<NiTriShape> MakeBox(const char* name, Box b, NiColorA color) {
    auto data = MakeRef<NiTriShapeData>();
    const Point3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Point3& normal : n) {
        // Two axes across the face.
        const Point3 u = std::fabs(normal.z) > 0.5f ? Point3{1, 0, 0} : Point3{0, 0, 1};
        const Point3 v = normal.Cross(u);
        const uint16_t first = uint16_t(data->m_vertices.size());
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const Point3 unit = normal + u * su[k] + v * sv[k];
            data->m_vertices.push_back({b.min.x + (unit.x + 1) * 0.5f * (b.max.x - b.min.x),
                                        b.min.y + (unit.y + 1) * 0.5f * (b.max.y - b.min.y),
                                        b.min.z + (unit.z + 1) * 0.5f * (b.max.z - b.min.z)});
            data->m_normals.push_back(normal);
            data->m_colors.push_back(color);
            data->m_textures.push_back({(su[k] + 1) * 0.5f, (sv[k] + 1) * 0.5f});
        }
        data->m_triangles.insert(data->m_triangles.end(),
                                 {first, uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2),
                                  uint16_t(first + 3)});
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
    if (b)
        root->AttachChild(b);
    return root;
}

bool Save(const std::filesystem::path& file, NiObject* root) {
    std::filesystem::create_directories(file.parent_path());
    NiStream stream;
    stream.InsertObject(root);
    std::vector<uint8_t> bytes;
    if (!stream.Save(bytes))
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// An uncompressed 24-bit TGA of size x size with a two-colour check pattern.
bool SaveCheckTexture(const std::filesystem::path& file, uint8_t r, uint8_t g, uint8_t b) {
    constexpr int kSize = 32;
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = kSize;
    bytes[14] = kSize;
    bytes[16] = 24;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
            const int f = dark ? 2 : 1;
            bytes.push_back(uint8_t(b / f));
            bytes.push_back(uint8_t(g / f));
            bytes.push_back(uint8_t(r / f));
        }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

bool WriteSampleModels(const std::filesystem::path& dir) {
    const auto meshes = dir / "Data Files" / "Meshes";
    const auto textures = dir / "Data Files" / "Textures";
    bool ok = true;
    ok &= SaveCheckTexture(textures / "tx_marker.tga", 255, 0, 255);
    ok &= SaveCheckTexture(textures / "tx_gold.tga", 230, 190, 40);
    ok &= SaveCheckTexture(textures / "tx_soulgem.tga", 120, 160, 255);
    ok &= SaveCheckTexture(textures / "tx_stone.tga", 150, 150, 140);
    ok &= SaveCheckTexture(textures / "tx_wood.tga", 140, 90, 50);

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
        arrow->SetTranslate(0, 0, 64);
        ok &= Save(meshes / m.file, Root(post, arrow));
    }
    ok &= Save(meshes / "marker_light.nif", Root(MakeArrow("Light", 24, 12, yellow)));
    ok &= Save(meshes / "marker_creature.nif", Root(MakeBox("Creature", {{-24, -24, 0}, {24, 24, 96}}, red)));
    for (const char* vfx : {"VFX_DefaultCast.NIF", "VFX_DefaultBolt.NIF", "VFX_DefaultHit.NIF", "VFX_DefaultArea.NIF"})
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
        auto walls = MakeBox("Walls", {{-256, -256, 0}, {256, 256, 320}}, white);
        walls->AttachProperty(Texture("tx_stone.tga"));
        auto roof = MakeArrow("Roof", 160, 280, white);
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
        ok &= Save(meshes / "w" / "Sample_Sword.NIF", Root(sword, MakeBox("Hilt", {{-4, -1, -2}, {4, 1, 0}}, orange)));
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
        const auto icons = dir / "Data Files" / "Icons" / "i";
        ok &= SaveCheckTexture(icons / "sample_bottle.tga", 120, 160, 255);
        ok &= SaveCheckTexture(icons / "sample_root.tga", 140, 90, 50);
        ok &= SaveCheckTexture(icons / "sample_helm.tga", 150, 150, 140);
    }
    return ok;
}
