// Block layouts of names, scene objects, nodes, cameras, lights and extra data.
#include "engine/NiStream_Objects.h"

#include "engine/NiAmbientLight.h"
#include "engine/NiBillboardNode.h"
#include "engine/NiLODNode.h"
#include "engine/NiSwitchNode.h"
#include "engine/NiBoxBV.h"
#include "engine/NiCamera.h"
#include "engine/NiCapsuleBV.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiDynamicEffect.h"
#include "engine/NiHalfSpaceBV.h"
#include "engine/NiNode.h"
#include "engine/NiPointLight.h"
#include "engine/NiProperty.h"
#include "engine/NiSphereBV.h"
#include "engine/NiSpotLight.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiTextKeyExtraData.h"
#include "engine/NiUnionBV.h"
#include "engine/NiZVAnimationManager.h"
#include "engine/NiZVParticleNode.h"

namespace {

// Nesting and total limits for union volumes read from a file.
constexpr int kMaxVolumeDepth = 16;
// The count runs over the whole volume tree of one scene object, so many small unions side by side
// are bounded as well as deep ones. The 4096th volume still loads and the next one fails.
constexpr size_t kMaxVolumes = 4096;

// Reads a 4-byte type tag, then the fields of that shape, and calls itself for the members of a
// union. The outer caller starts with depth 0 and a total of 0; total is a reference so that all
// branches share one count. Null comes back for a bad tag or a broken limit, but a sphere, box or
// capsule whose fields could not be read is still returned as an object. The caller must therefore
// test the stream state and not just the pointer.
std::unique_ptr<NiBoundingVolume> ReadVolume(NiStreamLoad& load, int depth, size_t& total) {
    NiStreamReader& in = load.in;
    const uint32_t type = in.U32();
    if (!in.ok())
        return nullptr;
    if (++total > kMaxVolumes) {
        load.Fail("too many bounding volumes");
        return nullptr;
    }
    switch (type) {
    case NiBoundingVolume::SPHERE_BV: {
        auto v = std::make_unique<NiSphereBV>();
        v->m_sphere.center = load.Vector();
        v->m_sphere.radius = in.F32();
        return v;
    }
    case NiBoundingVolume::BOX_BV: {
        auto v = std::make_unique<NiBoxBV>();
        v->m_center = load.Vector();
        for (auto& axis : v->m_axis)
            axis = load.Vector();
        for (float& e : v->m_extent)
            e = in.F32();
        return v;
    }
    case NiBoundingVolume::CAPSULE_BV: {
        auto v = std::make_unique<NiCapsuleBV>();
        v->m_center = load.Vector();
        v->m_origin = load.Vector();
        v->m_extent = in.F32();
        v->m_radius = in.F32();
        return v;
    }
    case NiBoundingVolume::UNION_BV: {
        // The outermost volume has depth 0, so unions at depths 0 to 15 are accepted and one at
        // depth 16 is refused before its count is read. Simple shapes may still sit at depth 16,
        // since they do not recurse.
        if (depth >= kMaxVolumeDepth) {
            load.Fail("bounding volumes nest too deeply");
            return nullptr;
        }
        const uint32_t count = in.U32();
        // Four bytes is the least a member can take, because each one starts with its type tag.
        if (!in.CheckCount(count, 4, "bounding volume"))
            return nullptr;
        auto v = std::make_unique<NiUnionBV>();
        // The stream state is part of the condition, so a bad member ends the loop at once,
        // whatever count the file gave. A failed member gives null and is not added.
        for (uint32_t i = 0; i < count && in.ok(); ++i)
            if (auto child = ReadVolume(load, depth + 1, total))
                v->AddBoundingVolume(std::move(child));
        return v;
    }
    case NiBoundingVolume::HALFSPACE_BV: {
        auto v = std::make_unique<NiHalfSpaceBV>();
        v->m_normal = load.Vector();
        v->m_constant = in.F32();
        v->m_center = load.Vector();
        return v;
    }
    default:
        // Volume records carry no length, so the fields of an unknown type cannot be skipped and
        // the load has to stop here.
        load.Fail("unknown bounding volume type " + std::to_string(type));
        return nullptr;
    }
}

// Mirror of ReadVolume: the tag first, then the fields in the order the reader takes them. The
// casts rely on GetType() matching the real class of the object, and a change to one switch needs
// the same change in the other.
void WriteVolume(NiStreamSave& save, const NiBoundingVolume& volume) {
    NiStreamWriter& out = save.out;
    out.U32(uint32_t(volume.GetType()));
    switch (volume.GetType()) {
    case NiBoundingVolume::SPHERE_BV: {
        const auto& v = static_cast<const NiSphereBV&>(volume);
        save.Vector(v.m_sphere.center);
        out.F32(v.m_sphere.radius);
        break;
    }
    case NiBoundingVolume::BOX_BV: {
        const auto& v = static_cast<const NiBoxBV&>(volume);
        save.Vector(v.m_center);
        for (const auto& axis : v.m_axis)
            save.Vector(axis);
        for (float e : v.m_extent)
            out.F32(e);
        break;
    }
    case NiBoundingVolume::CAPSULE_BV: {
        const auto& v = static_cast<const NiCapsuleBV&>(volume);
        save.Vector(v.m_center);
        save.Vector(v.m_origin);
        out.F32(v.m_extent);
        out.F32(v.m_radius);
        break;
    }
    case NiBoundingVolume::UNION_BV: {
        const auto& v = static_cast<const NiUnionBV&>(volume);
        // The member count goes out before the members, and each member writes its own tag through
        // the recursive call. Members are dereferenced, so the list must hold no null pointers.
        out.U32(uint32_t(v.m_volumes.size()));
        for (const auto& child : v.m_volumes)
            WriteVolume(save, *child);
        break;
    }
    case NiBoundingVolume::HALFSPACE_BV: {
        const auto& v = static_cast<const NiHalfSpaceBV&>(volume);
        save.Vector(v.m_normal);
        out.F32(v.m_constant);
        save.Vector(v.m_center);
        break;
    }
    }
}

// Children and effects are links to other blocks, so their values arrive through callbacks that
// get the linked object or null. The callbacks hold a reference to the node, which must outlive
// them.
bool ReadNode(NiStreamLoad& load, NiNode& node) {
    if (!NiReadAVObject(load, node))
        return false;
    const uint32_t children = load.LinkCount("child");
    // The index is captured by value, so each callback keeps its own slot. Null links are stored
    // too: with links A, null, B, object B stays at index 2 and later children do not shift.
    for (uint32_t i = 0; i < children; ++i)
        load.Ref(&NiAVObject::ms_RTTI, [&node, i](NiObject* o) { node.SetAt(i, static_cast<NiAVObject*>(o)); });
    const uint32_t effects = load.LinkCount("effect");
    // Effects are kept without their positions, so null links are dropped. A later save then
    // writes a smaller effect count than the one that was read.
    for (uint32_t i = 0; i < effects; ++i)
        load.Ref(&NiDynamicEffect::ms_RTTI, [&node](NiObject* o) {
            if (o)
                node.AttachEffect(static_cast<NiDynamicEffect*>(o));
        });
    return load.ok();
}

// GetArrayCount() has to equal the number of entries in GetChildren(), empty slots included,
// because the reader takes exactly that many links before it expects the effect count.
void WriteNode(NiStreamSave& save, const NiNode& node) {
    NiWriteAVObject(save, node);
    save.out.U32(node.GetArrayCount());
    for (const auto& child : node.GetChildren())
        save.Ref(child.Get());
    save.out.U32(uint32_t(node.GetEffectList().size()));
    for (const auto& effect : node.GetEffectList())
        save.Ref(effect.Get());
}

bool ReadSwitchNode(NiStreamLoad& load, NiSwitchNode& node) {
    if (!ReadNode(load, node))
        return false;
    node.m_index = load.in.U32();
    return load.ok();
}

void WriteSwitchNode(NiStreamSave& save, const NiSwitchNode& node) {
    WriteNode(save, node);
    save.out.U32(node.m_index);
}

// Third layer of a record that starts with the node part and the switch index. Each layer returns
// early when the one below failed, so no field is taken from a wrong position.
bool ReadLODNode(NiStreamLoad& load, NiLODNode& node) {
    if (!ReadSwitchNode(load, node))
        return false;
    node.m_lodCenter = load.Vector();
    const uint32_t count = load.in.U32();
    // Eight bytes are the two floats of one range, so a count of 3 stands for 24 bytes. The check
    // has to come before resize, or a corrupt count could cause a huge allocation.
    if (!load.in.CheckCount(count, 8, "detail level"))
        return false;
    node.m_ranges.resize(count);
    for (auto& range : node.m_ranges) {
        range.nearExtent = load.in.F32();
        range.farExtent = load.in.F32();
    }
    return load.ok();
}

void WriteLODNode(NiStreamSave& save, const NiLODNode& node) {
    WriteSwitchNode(save, node);
    save.Vector(node.m_lodCenter);
    save.out.U32(uint32_t(node.m_ranges.size()));
    for (const auto& range : node.m_ranges) {
        save.out.F32(range.nearExtent);
        save.out.F32(range.farExtent);
    }
}

// After the scene object part come six frustum floats, four viewport floats and the detail factor,
// 44 bytes in all, then the scene link and the polygon count. The stream state is tested once at
// the end, as none of these values steers the reading.
bool ReadCamera(NiStreamLoad& load, NiCamera& camera) {
    if (!NiReadAVObject(load, camera))
        return false;
    NiStreamReader& in = load.in;
    NiFrustum& f = camera.m_frustum;
    f.m_fLeft = in.F32();
    f.m_fRight = in.F32();
    f.m_fTop = in.F32();
    f.m_fBottom = in.F32();
    f.m_fNear = in.F32();
    f.m_fFar = in.F32();
    NiViewport& v = camera.m_viewport;
    v.m_left = in.F32();
    v.m_right = in.F32();
    v.m_top = in.F32();
    v.m_bottom = in.F32();
    camera.m_lodAdjust = in.F32();
    load.Ref(&NiAVObject::ms_RTTI, [&camera](NiObject* o) { camera.SetScene(static_cast<NiAVObject*>(o)); });
    camera.m_screenPolygons = in.U32();
    // No layout exists for the polygons this count would announce.
    if (in.ok() && camera.m_screenPolygons != 0)
        return load.Fail("camera screen polygon count " + std::to_string(camera.m_screenPolygons) + " is not 0");
    return in.ok();
}

void WriteCamera(NiStreamSave& save, const NiCamera& camera) {
    NiWriteAVObject(save, camera);
    NiStreamWriter& out = save.out;
    const NiFrustum& f = camera.m_frustum;
    // The braced list sets the order of the fields in the file, so it must stay in step with the
    // assignments in ReadCamera.
    for (float x : {f.m_fLeft, f.m_fRight, f.m_fTop, f.m_fBottom, f.m_fNear, f.m_fFar})
        out.F32(x);
    const NiViewport& v = camera.m_viewport;
    for (float x : {v.m_left, v.m_right, v.m_top, v.m_bottom})
        out.F32(x);
    out.F32(camera.m_lodAdjust);
    save.Ref(camera.GetScene());
    // Always 0, because ReadCamera rejects any other count and no polygon data is written after
    // it.
    out.U32(0);
}

bool ReadDynamicEffect(NiStreamLoad& load, NiDynamicEffect& effect) {
    if (!NiReadAVObject(load, effect))
        return false;
    // In-memory identifiers from the time of saving, not block numbers: kept as they are.
    const uint32_t count = load.in.U32();
    return load.in.Array(effect.m_affectedNodePointers, count, "affected node");
}

// The identifiers go out exactly as they were loaded, so a load followed by a save keeps the list.
void WriteDynamicEffect(NiStreamSave& save, const NiDynamicEffect& effect) {
    NiWriteAVObject(save, effect);
    save.out.U32(uint32_t(effect.m_affectedNodePointers.size()));
    save.out.Array(effect.m_affectedNodePointers);
}

// This is the whole record of ambient and directional lights, which are registered with it
// directly, and the base part of point and spot lights.
bool ReadLight(NiStreamLoad& load, NiLight& light) {
    if (!ReadDynamicEffect(load, light))
        return false;
    light.m_dimmer = load.in.F32();
    light.m_ambient = load.Color3();
    light.m_diffuse = load.Color3();
    light.m_specular = load.Color3();
    return load.ok();
}

void WriteLight(NiStreamSave& save, const NiLight& light) {
    WriteDynamicEffect(save, light);
    save.out.F32(light.m_dimmer);
    save.Color3(light.m_ambient);
    save.Color3(light.m_diffuse);
    save.Color3(light.m_specular);
}

bool ReadPointLight(NiStreamLoad& load, NiPointLight& light) {
    if (!ReadLight(load, light))
        return false;
    light.m_constant = load.in.F32();
    light.m_linear = load.in.F32();
    light.m_quadratic = load.in.F32();
    return load.ok();
}

void WritePointLight(NiStreamSave& save, const NiPointLight& light) {
    WriteLight(save, light);
    save.out.F32(light.m_constant);
    save.out.F32(light.m_linear);
    save.out.F32(light.m_quadratic);
}

// Light records stack: spot on point, on light, on dynamic effect, on scene object. A field added
// at one level moves the fields of all levels above it in the file.
bool ReadSpotLight(NiStreamLoad& load, NiSpotLight& light) {
    if (!ReadPointLight(load, light))
        return false;
    light.m_outerSpotAngle = load.in.F32();
    light.m_exponent = load.in.F32();
    return load.ok();
}

void WriteSpotLight(NiStreamSave& save, const NiSpotLight& light) {
    WritePointLight(save, light);
    save.out.F32(light.m_outerSpotAngle);
    save.out.F32(light.m_exponent);
}

// Extra data has no name or controller part. The record starts with the link to the next entry of
// a chain whose head is read with the owning object in NiReadObjectNET.
bool ReadExtraData(NiStreamLoad& load, NiExtraData& extra) {
    load.ExtraDataNext(&extra);
    // The byte count of older files; the fields after it are read in any case.
    extra.m_numBytes = load.in.U32();
    return load.ok();
}

// The byte count is written as stored and not worked out from the derived class's fields, so a
// loaded value goes out unchanged.
void WriteExtraData(NiStreamSave& save, const NiExtraData& extra) {
    save.ChainNext(&extra);
    save.out.U32(extra.m_numBytes);
}

bool ReadStringExtraData(NiStreamLoad& load, NiStringExtraData& extra) {
    // The && keeps the string from being read after a failed base part. The length limit is passed
    // explicitly here, while object names and text keys use the default of String.
    return ReadExtraData(load, extra) && load.in.String(extra.m_string, NiStreamReader::kTextCap);
}

void WriteStringExtraData(NiStreamSave& save, const NiStringExtraData& extra) {
    WriteExtraData(save, extra);
    save.out.String(extra.m_string);
}

bool ReadTextKeyExtraData(NiStreamLoad& load, NiTextKeyExtraData& extra) {
    if (!ReadExtraData(load, extra))
        return false;
    const uint32_t count = load.in.U32();
    // Of the 8 bytes counted for a key, 4 are its time. The text varies in length, so this is only
    // a rough bound, and each String call below is tested as well.
    if (!load.in.CheckCount(count, 8, "text key"))
        return false;
    extra.m_keys.resize(count);
    for (NiTextKey& key : extra.m_keys) {
        key.time = load.in.F32();
        if (!load.in.String(key.text))
            return false;
    }
    return load.ok();
}

void WriteTextKeyExtraData(NiStreamSave& save, const NiTextKeyExtraData& extra) {
    WriteExtraData(save, extra);
    save.out.U32(uint32_t(extra.m_keys.size()));
    for (const NiTextKey& key : extra.m_keys) {
        save.out.F32(key.time);
        save.out.String(key.text);
    }
}

bool ReadObjectNETOnly(NiStreamLoad& load, NiObjectNET& object) { return NiReadObjectNET(load, object); }
void WriteObjectNETOnly(NiStreamSave& save, const NiObjectNET& object) { NiWriteObjectNET(save, object); }

} // namespace

// The name is set only once its string was read in full, so a failed read leaves the object's old
// name. The two chain heads follow, extra data before controllers, and both links are read even if
// a chain is empty.
bool NiReadObjectNET(NiStreamLoad& load, NiObjectNET& object) {
    std::string name;
    if (!load.in.String(name))
        return false;
    object.SetName(std::move(name));
    load.ExtraDataHead(&object);
    load.ControllerHead(&object);
    return load.ok();
}

// Only the chains are handed over here; the entries are blocks of their own that store their next
// link themselves, as WriteExtraData does.
void NiWriteObjectNET(NiStreamSave& save, const NiObjectNET& object) {
    save.out.String(object.GetName());
    save.Chain(object.GetExtraDataList());
    save.Chain(object.GetControllerList());
}

// Base part of nodes, cameras and dynamic effects. The order is name and chains, flags, transform,
// velocity, property links, then an optional collision volume that is stored inline and not as a
// link.
bool NiReadAVObject(NiStreamLoad& load, NiAVObject& object) {
    if (!NiReadObjectNET(load, object))
        return false;
    NiStreamReader& in = load.in;
    object.SetFlags(in.U16());
    NiTransform t;
    t.translate = load.FiniteVector("translation");
    t.rotate = load.Rotation();
    t.scale = load.Finite("scale");
    object.SetLocalTransform(t);
    object.SetVelocity(load.Vector());
    const uint32_t properties = load.LinkCount("property");
    // The reset must come before the links are requested, since the callbacks below count up from
    // it. Null links are counted instead of dropped so that a save can write the same number of
    // links again.
    object.m_emptyPropertyLinks = 0;
    for (uint32_t i = 0; i < properties; ++i)
        load.Ref(&NiProperty::ms_RTTI, [&object](NiObject* o) {
            if (o)
                object.GetPropertyList().AddTail(static_cast<NiProperty*>(o));
            else
                ++object.m_emptyPropertyLinks;
        });
    if (load.Bool()) {
        size_t total = 0;
        auto volume = ReadVolume(load, 0, total);
        // Tested before the volume is attached, so an object never gets a union that broke off
        // halfway or a shape with unread fields.
        if (!in.ok())
            return false;
        object.SetCollisionVolume(std::move(volume));
    }
    return in.ok();
}

void NiWriteAVObject(NiStreamSave& save, const NiAVObject& object) {
    NiWriteObjectNET(save, object);
    NiStreamWriter& out = save.out;
    out.U16(object.GetFlags());
    const NiTransform& t = object.GetLocalTransform();
    save.Vector(t.translate);
    save.Rotation(t.rotate);
    out.F32(t.scale);
    save.Vector(object.GetVelocity());
    const NiPropertyList& properties = object.GetPropertyList();
    // With 3 properties and 1 empty link the count is 4: the three real links follow first, then
    // one null link. The empty ones thus end up last, wherever they stood in the loaded file.
    out.U32(uint32_t(properties.size() + object.m_emptyPropertyLinks));
    for (size_t i = 0; i < properties.size(); ++i)
        save.Ref(properties[i]);
    for (uint32_t i = 0; i < object.m_emptyPropertyLinks; ++i)
        save.Ref(nullptr);
    const NiBoundingVolume* volume = object.GetModelCollisionVolume();
    // The flag is written in both cases; for false, nothing follows and the record ends here.
    save.Bool(volume != nullptr);
    if (volume)
        WriteVolume(save, *volume);
}

// Each entry ties the class name in the file to a creator and a codec. The codec may belong to a
// base class: the object is then created as its own class, but only the base fields are read and
// written. A class that gains saved fields needs its own pair of functions here.
void NiAddObjectBlockTypes(std::vector<NiBlockType>& types) {
    types.push_back({"NiNode", &NiCreateObject<NiNode>, NiMakeCodec<NiNode, ReadNode, WriteNode>()});
    // The editor's own node classes: plain node records under their class names.
    types.push_back({"NiZVAnimationNode", &NiCreateObject<NiZVAnimationNode>, NiMakeCodec<NiNode, ReadNode, WriteNode>()});
    types.push_back({"NiZVAnimationManager", &NiCreateObject<NiZVAnimationManager>,
                     NiMakeCodec<NiNode, ReadNode, WriteNode>()});
    types.push_back({"NiZVParticleNode", &NiCreateObject<NiZVParticleNode>, NiMakeCodec<NiNode, ReadNode, WriteNode>()});
    types.push_back({"NiBillboardNode", &NiCreateObject<NiBillboardNode>, NiMakeCodec<NiNode, ReadNode, WriteNode>()});
    types.push_back({"NiSwitchNode", &NiCreateObject<NiSwitchNode>,
                     NiMakeCodec<NiSwitchNode, ReadSwitchNode, WriteSwitchNode>()});
    types.push_back({"NiLODNode", &NiCreateObject<NiLODNode>, NiMakeCodec<NiLODNode, ReadLODNode, WriteLODNode>()});
    types.push_back({"NiCamera", &NiCreateObject<NiCamera>, NiMakeCodec<NiCamera, ReadCamera, WriteCamera>()});
    types.push_back({"NiAmbientLight", &NiCreateObject<NiAmbientLight>, NiMakeCodec<NiLight, ReadLight, WriteLight>()});
    types.push_back({"NiDirectionalLight", &NiCreateObject<NiDirectionalLight>,
                     NiMakeCodec<NiLight, ReadLight, WriteLight>()});
    types.push_back({"NiPointLight", &NiCreateObject<NiPointLight>,
                     NiMakeCodec<NiPointLight, ReadPointLight, WritePointLight>()});
    types.push_back({"NiSpotLight", &NiCreateObject<NiSpotLight>,
                     NiMakeCodec<NiSpotLight, ReadSpotLight, WriteSpotLight>()});
    types.push_back({"NiExtraData", &NiCreateObject<NiExtraData>,
                     NiMakeCodec<NiExtraData, ReadExtraData, WriteExtraData>()});
    types.push_back({"NiStringExtraData", &NiCreateObject<NiStringExtraData>,
                     NiMakeCodec<NiStringExtraData, ReadStringExtraData, WriteStringExtraData>()});
    types.push_back({"NiTextKeyExtraData", &NiCreateObject<NiTextKeyExtraData>,
                     NiMakeCodec<NiTextKeyExtraData, ReadTextKeyExtraData, WriteTextKeyExtraData>()});
    (void)&ReadObjectNETOnly;
    (void)&WriteObjectNETOnly;
}
