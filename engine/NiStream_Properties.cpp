// Block layouts of rendering properties, source textures and their pixels.
#include "engine/NiAlphaProperty.h"
#include "engine/NiDitherProperty.h"
#include "engine/NiFogProperty.h"
#include "engine/NiImage.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiPalette.h"
#include "engine/NiPixelData.h"
#include "engine/NiShadeProperty.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiHighlightProperty.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiStream_Objects.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"

namespace {

// Base of the property records: name and chains, then a 16-bit flag word. What the bits mean is
// left to the property class; they are stored untouched.
bool ReadProperty(NiStreamLoad& load, NiProperty& property) {
    if (!NiReadObjectNET(load, property))
        return false;
    property.m_flags = load.in.U16();
    return load.ok();
}

void WriteProperty(NiStreamSave& save, const NiProperty& property) {
    NiWriteObjectNET(save, property);
    save.out.U16(property.m_flags);
}

// Properties whose whole body is the flag word.
bool ReadFlagsProperty(NiStreamLoad& load, NiProperty& property) { return ReadProperty(load, property); }
void WriteFlagsProperty(NiStreamSave& save, const NiProperty& property) { WriteProperty(save, property); }

// Reads one texture slot whose presence flag the caller has already consumed. The bump slot
// carries six more kinds of value than the others, so the caller must pass bump for exactly that
// slot or the following slots are read from the wrong place.
bool ReadMap(NiStreamLoad& load, NiTexturingProperty& property, int slot, bool bump) {
    auto map = std::make_unique<NiTexturingProperty::Map>();
    NiTexturingProperty::Map* m = map.get();
    NiStreamReader& in = load.in;
    // The callback keeps the raw pointer and not the unique_ptr, which is moved into the property
    // below. The move does not relocate the map, so the pointer stays valid as long as the
    // property keeps that map.
    load.Ref(&NiSourceTexture::ms_RTTI, [m](NiObject* o) { m->m_texture = static_cast<NiSourceTexture*>(o); });
    // The two variables are initialised from left to right, so clamp is read before filter. As
    // arguments of one call, the two reads could happen in either order.
    const uint32_t clamp = in.U32(), filter = in.U32();
    // Out-of-range modes fall back to the defaults rather than reaching the renderer.
    if (clamp > NiTexturingProperty::WRAP_S_WRAP_T || filter > NiTexturingProperty::FILTER_ANISOTROPIC) {
        // After a failed read the numbers do not come from the file, so a warning would mislead.
        if (in.ok())
            load.Warn("texture clamp or filter mode out of range");
    }
    // This is where the fallback happens; the test above only warns. A clamp of 4 becomes
    // WRAP_S_WRAP_T and a filter of 7 becomes FILTER_TRILERP, each without touching the other. The
    // limits 3 and 6 must agree with the last enumerators named in that test.
    m->m_eClamp = clamp > 3 ? NiTexturingProperty::WRAP_S_WRAP_T : NiTexturingProperty::ClampMode(clamp);
    m->m_eFilter = filter > 6 ? NiTexturingProperty::FILTER_TRILERP : NiTexturingProperty::FilterMode(filter);
    m->m_uiTexCoord = in.U32();
    m->m_mipL = in.I16();
    m->m_mipK = in.I16();
    m->m_unknownShort = in.U16();
    if (bump) {
        m->m_lumaScale = in.F32();
        m->m_lumaOffset = in.F32();
        for (float& f : m->m_bumpMatrix)
            f = in.F32();
    }
    // The map is stored even if a read failed, but the false result then ends the load of this
    // property.
    property.m_maps[size_t(slot)] = std::move(map);
    return in.ok();
}

void WriteMap(NiStreamSave& save, const NiTexturingProperty::Map& m, bool bump) {
    NiStreamWriter& out = save.out;
    save.Ref(m.m_texture.Get());
    out.U32(m.m_eClamp);
    out.U32(m.m_eFilter);
    out.U32(m.m_uiTexCoord);
    out.I16(m.m_mipL);
    out.I16(m.m_mipK);
    out.U16(m.m_unknownShort);
    if (bump) {
        out.F32(m.m_lumaScale);
        out.F32(m.m_lumaOffset);
        for (float f : m.m_bumpMatrix)
            out.F32(f);
    }
}

// Slots in file order; slot k (from 5 on) is present only when the texture
// count is above k.
bool ReadTexturing(NiStreamLoad& load, NiTexturingProperty& property) {
    if (!ReadProperty(load, property))
        return false;
    NiStreamReader& in = load.in;
    const uint32_t apply = in.U32();
    // The default is set before the warning, so the cast is made only for a number inside the
    // enum. The original number is lost, and a save writes APPLY_MODULATE.
    property.m_applyMode = apply > NiTexturingProperty::APPLY_HILIGHT2 ? NiTexturingProperty::APPLY_MODULATE
                                                                        : NiTexturingProperty::ApplyMode(apply);
    if (in.ok() && apply > NiTexturingProperty::APPLY_HILIGHT2)
        load.Warn("texture apply mode " + std::to_string(apply) + " out of range");
    property.m_textureCount = in.U32();
    for (int slot = 0; slot < NiTexturingProperty::MAX_MAPS && in.ok(); ++slot) {
        // Slots 0 to 4 have a presence flag whatever the count says. With a count of 7, the flags
        // of slots 5 and 6 are read as well and the loop ends at slot 7.
        if (slot >= 5 && property.m_textureCount <= uint32_t(slot))
            break;
        // A false flag is all that an unused slot takes up, and its entry in m_maps is left alone.
        if (load.Bool() && !ReadMap(load, property, slot, slot == NiTexturingProperty::BUMP_INDEX))
            return false;
    }
    return in.ok();
}

void WriteTexturing(NiStreamSave& save, const NiTexturingProperty& property) {
    WriteProperty(save, property);
    save.out.U32(property.m_applyMode);
    // Enough slots to hold every map that is set.
    uint32_t count = property.m_textureCount;
    // The loop runs upward, so the highest set slot decides. With a stored count of 5 and a map in
    // slot 6 the count becomes 7, and slot 5 is written as a false flag. The stored count is never
    // lowered, so a loaded count stays as it was.
    for (int slot = 5; slot < NiTexturingProperty::MAX_MAPS; ++slot)
        if (property.m_maps[size_t(slot)] && count <= uint32_t(slot))
            count = uint32_t(slot) + 1;
    save.out.U32(count);
    for (int slot = 0; slot < NiTexturingProperty::MAX_MAPS; ++slot) {
        // Same condition as in ReadTexturing, but with the raised count that was just written;
        // using m_textureCount here would drop maps the file announces.
        if (slot >= 5 && count <= uint32_t(slot))
            break;
        const auto& map = property.m_maps[size_t(slot)];
        save.Bool(map != nullptr);
        if (map)
            WriteMap(save, *map, slot == NiTexturingProperty::BUMP_INDEX);
    }
}

// Four colours of three floats each, then shine and alpha. Alpha is a float of its own, as the
// colours have no fourth component.
bool ReadMaterial(NiStreamLoad& load, NiMaterialProperty& p) {
    if (!ReadProperty(load, p))
        return false;
    p.m_ambient = load.Color3();
    p.m_diffuse = load.Color3();
    p.m_specular = load.Color3();
    p.m_emissive = load.Color3();
    p.m_shine = load.in.F32();
    p.m_alpha = load.in.F32();
    return load.ok();
}

void WriteMaterial(NiStreamSave& save, const NiMaterialProperty& p) {
    WriteProperty(save, p);
    save.Color3(p.m_ambient);
    save.Color3(p.m_diffuse);
    save.Color3(p.m_specular);
    save.Color3(p.m_emissive);
    save.out.F32(p.m_shine);
    save.out.F32(p.m_alpha);
}

bool ReadAlpha(NiStreamLoad& load, NiAlphaProperty& p) {
    if (!ReadProperty(load, p))
        return false;
    p.m_threshold = load.in.U8();
    return load.ok();
}

void WriteAlpha(NiStreamSave& save, const NiAlphaProperty& p) {
    WriteProperty(save, p);
    save.out.U8(p.m_threshold);
}

bool ReadVertexColor(NiStreamLoad& load, NiVertexColorProperty& p) {
    if (!ReadProperty(load, p))
        return false;
    const uint32_t source = load.in.U32(), lighting = load.in.U32();
    // Both modes are tested together, so one warning covers either or both.
    if (load.ok() && (source > 2 || lighting > 1))
        load.Warn("vertex colour mode out of range");
    // Each mode falls back by itself: source 5 with lighting 0 gives SOURCE_AMB_DIFF but keeps the
    // lighting mode that was read.
    p.m_source = source > 2 ? NiVertexColorProperty::SOURCE_AMB_DIFF : NiVertexColorProperty::SourceVertexMode(source);
    p.m_lighting = lighting > 1 ? NiVertexColorProperty::LIGHTING_E_A_D : NiVertexColorProperty::LightingMode(lighting);
    return load.ok();
}

void WriteVertexColor(NiStreamSave& save, const NiVertexColorProperty& p) {
    WriteProperty(save, p);
    save.out.U32(p.m_source);
    save.out.U32(p.m_lighting);
}

// Unlike the texture and vertex colour modes, a stencil value out of range fails the load instead
// of taking a default. All fields are read first and then tested together, so the enum fields are
// not set when the test fails.
bool ReadStencil(NiStreamLoad& load, NiStencilProperty& p) {
    if (!ReadProperty(load, p))
        return false;
    NiStreamReader& in = load.in;
    p.m_enable = in.U8() != 0;
    const uint32_t test = in.U32();
    p.m_ref = in.U32();
    p.m_mask = in.U32();
    const uint32_t fail = in.U32(), zfail = in.U32(), pass = in.U32(), draw = in.U32();
    if (in.ok() && (test > 7 || fail > 5 || zfail > 5 || pass > 5 || draw > 3))
        return load.Fail("stencil settings out of range");
    p.m_test = NiStencilProperty::TestFunction(test);
    p.m_failAction = NiStencilProperty::Action(fail);
    p.m_zFailAction = NiStencilProperty::Action(zfail);
    p.m_passAction = NiStencilProperty::Action(pass);
    p.m_drawMode = NiStencilProperty::DrawMode(draw);
    return in.ok();
}

void WriteStencil(NiStreamSave& save, const NiStencilProperty& p) {
    WriteProperty(save, p);
    save.out.U8(p.m_enable ? 1 : 0);
    // The reference value and mask stand between the test function and the actions. The enums are
    // cast because a braced list needs one common type.
    for (uint32_t v : {uint32_t(p.m_test), p.m_ref, p.m_mask, uint32_t(p.m_failAction), uint32_t(p.m_zFailAction),
                       uint32_t(p.m_passAction), uint32_t(p.m_drawMode)})
        save.out.U32(v);
}

bool ReadFog(NiStreamLoad& load, NiFogProperty& p) {
    if (!ReadProperty(load, p))
        return false;
    p.m_depth = load.in.F32();
    p.m_color = load.Color3();
    return load.ok();
}

void WriteFog(NiStreamSave& save, const NiFogProperty& p) {
    WriteProperty(save, p);
    save.out.F32(p.m_depth);
    save.Color3(p.m_color);
}

// A texture names a file or links to pixel data, and the first byte decides which fields follow.
// That byte is tested strictly, because any value but 0 or 1 suggests the stream is out of step
// and the branch would be a guess.
bool ReadSourceTexture(NiStreamLoad& load, NiSourceTexture& t) {
    if (!NiReadObjectNET(load, t))
        return false;
    NiStreamReader& in = load.in;
    t.m_useExternal = in.U8();
    if (in.ok() && t.m_useExternal > 1)
        return load.Fail("source texture external flag " + std::to_string(t.m_useExternal) + " is not 0 or 1");
    if (t.m_useExternal) {
        if (!in.String(t.m_fileName))
            return false;
    } else {
        // This second flag exists only in the branch without a file name. If it is 0, no link
        // follows and the texture has neither a file nor pixels.
        t.m_useInternal = in.U8();
        if (t.m_useInternal)
            load.Ref(&NiPixelData::ms_RTTI, [&t](NiObject* o) { t.m_pixelData = static_cast<NiPixelData*>(o); });
    }
    t.m_prefs.pixelLayout = in.U32();
    t.m_prefs.mipMapped = in.U32();
    t.m_prefs.alphaFormat = in.U32();
    t.m_isStatic = in.U8();
    // Has to wait until the end, so that the file name and the format preferences are set when the
    // stream prepares the texture. Textures with pixel data are not prepared here.
    if (in.ok() && t.m_useExternal)
        load.Stream().PrepareTexture(t);
    return in.ok();
}

void WriteSourceTexture(NiStreamSave& save, const NiSourceTexture& t) {
    NiWriteObjectNET(save, t);
    NiStreamWriter& out = save.out;
    // Written as 0 or 1, the two values the reader accepts, with the same test choosing the branch
    // below.
    out.U8(t.m_useExternal ? 1 : 0);
    if (t.m_useExternal) {
        out.String(t.m_fileName);
    } else {
        out.U8(t.m_useInternal);
        if (t.m_useInternal)
            save.Ref(t.m_pixelData.Get());
    }
    out.U32(t.m_prefs.pixelLayout);
    out.U32(t.m_prefs.mipMapped);
    out.U32(t.m_prefs.alphaFormat);
    out.U8(t.m_isStatic);
}

// Pixel data has no name or chains, so the record starts with the format. The level table is read
// before the pixels it points into and can be checked only once their size is known.
bool ReadPixelData(NiStreamLoad& load, NiPixelData& p) {
    NiStreamReader& in = load.in;
    const uint32_t format = in.U32();
    for (uint32_t& mask : p.m_masks)
        mask = in.U32();
    p.m_bitsPerPixel = in.U32();
    // The length is the fixed size of the array and is not stored in the file.
    in.Bytes(p.m_fastCompare.data(), p.m_fastCompare.size());
    load.Ref(&NiPalette::ms_RTTI, [&p](NiObject* o) { p.m_palette = static_cast<NiPalette*>(o); });
    const uint32_t levels = in.U32();
    p.m_bytesPerPixel = in.U32();
    // Twelve bytes are the width, height and offset of one level. The level count was read before
    // the bytes per pixel, so the table itself starts only after both.
    if (!in.CheckCount(levels, 12, "mip map"))
        return false;
    if (format > NiPixelData::FORMAT_BUMPLUMA + 7)
        return load.Fail("pixel format " + std::to_string(format) + " is unknown");
    p.m_format = NiPixelData::Format(format);
    p.m_mipmaps.resize(levels);
    for (auto& level : p.m_mipmaps) {
        level.width = in.U32();
        level.height = in.U32();
        level.offset = in.U32();
    }
    const uint32_t size = in.U32();
    if (!in.Array(p.m_pixels, size, "pixel byte"))
        return false;
    for (unsigned i = 0; i < levels; ++i) {
        const auto& level = p.m_mipmaps[i];
        // The sizes are limited first, so GetLevelSize is called only for levels within the limit.
        // The offset is widened to 64 bits because a 32-bit sum could wrap: offset 4294967280 plus
        // 32 bytes would give 16 and pass. A level that ends exactly at size is accepted.
        if (level.width > NiImage::kMaxDimension || level.height > NiImage::kMaxDimension ||
            uint64_t(level.offset) + p.GetLevelSize(i) > size)
            return load.Fail("mip level " + std::to_string(i) + " lies outside the pixel data");
    }
    // Called only after every level passed the checks, so changed pixels are announced once they
    // are complete.
    p.MarkAsChanged();
    return in.ok();
}

void WritePixelData(NiStreamSave& save, const NiPixelData& p) {
    NiStreamWriter& out = save.out;
    out.U32(p.m_format);
    for (uint32_t mask : p.m_masks)
        out.U32(mask);
    out.U32(p.m_bitsPerPixel);
    out.Bytes(p.m_fastCompare.data(), p.m_fastCompare.size());
    save.Ref(p.m_palette.Get());
    // The level count and the bytes per pixel both go before the level table; the pixel size comes
    // after it, straight before the pixels.
    out.U32(uint32_t(p.m_mipmaps.size()));
    out.U32(p.m_bytesPerPixel);
    for (const auto& level : p.m_mipmaps) {
        out.U32(level.width);
        out.U32(level.height);
        out.U32(level.offset);
    }
    out.U32(uint32_t(p.m_pixels.size()));
    out.Array(p.m_pixels);
}

bool ReadPalette(NiStreamLoad& load, NiPalette& p) {
    NiStreamReader& in = load.in;
    p.m_hasAlpha = in.U8() != 0;
    const uint32_t count = in.U32();
    // Anything but 16 means a full table of 256.
    const uint32_t entries = count == 16 ? 16 : 256;
    // The check uses the number of entries that will be read, not the number in the file. For a
    // count of 200 that is 256 entries, or 1024 bytes.
    if (!in.CheckCount(entries, 4, "palette entry"))
        return false;
    // Sizes 16 and 256 are the normal cases; any other number still loads, but as a full table, so
    // a save writes 256.
    if (count != 16 && count != 256)
        load.Warn("palette size " + std::to_string(count) + " read as 256");
    p.m_entries.resize(entries);
    for (auto& e : p.m_entries) {
        e.r = in.U8();
        e.g = in.U8();
        e.b = in.U8();
        e.a = in.U8();
    }
    return in.ok();
}

void WritePalette(NiStreamSave& save, const NiPalette& p) {
    save.out.U8(p.m_hasAlpha ? 1 : 0);
    // Only 16 or 256 is written, which are the sizes the reader takes without a warning.
    const uint32_t entries = p.m_entries.size() == 16 ? 16 : 256;
    save.out.U32(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        // A short table is filled up with default entries. With 20 entries the loop writes those
        // 20 and then 236 defaults, so the data always matches the count before it.
        const NiPalette::Entry e = i < p.m_entries.size() ? p.m_entries[i] : NiPalette::Entry{};
        save.out.U8(e.r);
        save.out.U8(e.g);
        save.out.U8(e.b);
        save.out.U8(e.a);
    }
}

} // namespace

void NiAddPropertyBlockTypes(std::vector<NiBlockType>& types) {
    // One codec for all properties that store only the flag word. A class that gets a further
    // saved field must leave this group and have its own functions.
    const auto flags = NiMakeCodec<NiProperty, ReadFlagsProperty, WriteFlagsProperty>();
    types.push_back({"NiTexturingProperty", &NiCreateObject<NiTexturingProperty>,
                     NiMakeCodec<NiTexturingProperty, ReadTexturing, WriteTexturing>()});
    types.push_back({"NiMaterialProperty", &NiCreateObject<NiMaterialProperty>,
                     NiMakeCodec<NiMaterialProperty, ReadMaterial, WriteMaterial>()});
    types.push_back({"NiAlphaProperty", &NiCreateObject<NiAlphaProperty>,
                     NiMakeCodec<NiAlphaProperty, ReadAlpha, WriteAlpha>()});
    types.push_back({"NiVertexColorProperty", &NiCreateObject<NiVertexColorProperty>,
                     NiMakeCodec<NiVertexColorProperty, ReadVertexColor, WriteVertexColor>()});
    types.push_back({"NiStencilProperty", &NiCreateObject<NiStencilProperty>,
                     NiMakeCodec<NiStencilProperty, ReadStencil, WriteStencil>()});
    types.push_back({"NiFogProperty", &NiCreateObject<NiFogProperty>, NiMakeCodec<NiFogProperty, ReadFog, WriteFog>()});
    types.push_back({"NiZBufferProperty", &NiCreateObject<NiZBufferProperty>, flags});
    types.push_back({"NiWireframeProperty", &NiCreateObject<NiWireframeProperty>, flags});
    types.push_back({"NiSpecularProperty", &NiCreateObject<NiSpecularProperty>, flags});
    types.push_back({"NiShadeProperty", &NiCreateObject<NiShadeProperty>, flags});
    types.push_back({"NiDitherProperty", &NiCreateObject<NiDitherProperty>, flags});
    // Textures, pixel data and palettes are blocks of their own, which is why the records above
    // hold links to them; all three must be registered for a textured object to load in full.
    types.push_back({"NiSourceTexture", &NiCreateObject<NiSourceTexture>,
                     NiMakeCodec<NiSourceTexture, ReadSourceTexture, WriteSourceTexture>()});
    types.push_back({"NiPixelData", &NiCreateObject<NiPixelData>,
                     NiMakeCodec<NiPixelData, ReadPixelData, WritePixelData>()});
    types.push_back({"NiPalette", &NiCreateObject<NiPalette>, NiMakeCodec<NiPalette, ReadPalette, WritePalette>()});
}
