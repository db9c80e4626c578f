// Block layouts of controllers, their key data, and keyframe-file roots.
#include "engine/NiAlphaController.h"
#include "engine/NiColorData.h"
#include "engine/NiFlipController.h"
#include "engine/NiFloatData.h"
#include "engine/NiGeomMorpherController.h"
#include "engine/NiKeyframeController.h"
#include "engine/NiKeyframeData.h"
#include "engine/NiMaterialColorController.h"
#include "engine/NiMorphData.h"
#include "engine/NiPathController.h"
#include "engine/NiPosData.h"
#include "engine/NiRollController.h"
#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStream_Controllers.h"
#include "engine/NiStream_Objects.h"
#include "engine/NiUVController.h"
#include "engine/NiUVData.h"
#include "engine/NiVisController.h"
#include "engine/NiVisData.h"

namespace {

// Declared without a general body, so a key value type that lacks its own specialisation fails to
// link instead of reading the wrong number of bytes.
template <class T>
T ReadValue(NiStreamLoad& load);
template <>
float ReadValue<float>(NiStreamLoad& load) { return load.in.F32(); }
template <>
Point3 ReadValue<Point3>(NiStreamLoad& load) { return load.Vector(); }
template <>
NiColorA ReadValue<NiColorA>(NiStreamLoad& load) { return load.Color4(); }

// These overloads are the counterpart of ReadValue. A type added to one side needs the other as
// well, or its curves cannot make the round trip.
void WriteValue(NiStreamSave& save, float v) { save.out.F32(v); }
void WriteValue(NiStreamSave& save, const Point3& v) { save.Vector(v); }
void WriteValue(NiStreamSave& save, const NiColorA& v) { save.Color4(v); }

// Bytes one key of the given interpolation takes (for the count check).
uint64_t KeySize(uint32_t interpolation, uint64_t valueSize) {
    // A float key takes 4 + 3 * 4 = 16 bytes with BEZKEY (time, value, two tangents), 4 + 4 + 12 =
    // 20 with TCBKEY and 8 with the other types.
    switch (interpolation) {
    case BEZKEY: return 4 + 3 * valueSize;
    case TCBKEY: return 4 + valueSize + 12;
    default: return 4 + valueSize;
    }
}

// EULERKEY passes only where rotation is true, because only ReadKeyframeData knows its layout of
// separate curves. An invalid type fails the load with a message.
bool CheckInterpolation(NiStreamLoad& load, uint32_t interpolation, bool rotation) {
    const bool valid = (interpolation >= LINKEY && interpolation <= STEPKEY) && (rotation || interpolation != EULERKEY);
    return valid || load.Fail("key type " + std::to_string(interpolation) + " is not valid here");
}

// Reads the keys alone. The caller must already have read the count and set group.interpolation,
// since the two callers find these stored under different rules. The size of T in memory doubles
// as its size in the file, so T has to be plain floats without padding.
template <class T>
bool ReadKeys(NiStreamLoad& load, NiKeyGroup<T>& group, uint32_t count) {
    if (!CheckInterpolation(load, group.interpolation, false) ||
        !load.in.CheckCount(count, KeySize(group.interpolation, sizeof(T)), "key"))
        return false;
    // Memory is taken only after the count has been checked against the input: 1000 Point3 keys
    // with BEZKEY need 1000 * (4 + 36) = 40000 bytes, and a count that asks for more than there is
    // stops above.
    group.keys.resize(count);
    for (auto& key : group.keys) {
        key.time = load.in.F32();
        key.value = ReadValue<T>(load);
        // The extra fields depend on the type. Reading them under the wrong type would shift every
        // key after the first, which is why the type is checked before the loop.
        if (group.interpolation == BEZKEY) {
            key.forward = ReadValue<T>(load);
            key.backward = ReadValue<T>(load);
        } else if (group.interpolation == TCBKEY) {
            key.tbc.tension = load.in.F32();
            key.tbc.bias = load.in.F32();
            key.tbc.continuity = load.in.F32();
        }
    }
    // Single reads in the loop are not tested, so this result is what tells the caller that one of
    // them failed.
    return load.ok();
}

// Writes neither count nor interpolation. NiWriteKeyGroup leaves the interpolation out for an
// empty curve, while WriteMorphData always stores it, so each caller writes its own head first.
template <class T>
void WriteKeys(NiStreamSave& save, const NiKeyGroup<T>& group) {
    for (const auto& key : group.keys) {
        save.out.F32(key.time);
        WriteValue(save, key.value);
        if (group.interpolation == BEZKEY) {
            WriteValue(save, key.forward);
            WriteValue(save, key.backward);
        } else if (group.interpolation == TCBKEY) {
            save.out.F32(key.tbc.tension);
            save.out.F32(key.tbc.bias);
            save.out.F32(key.tbc.continuity);
        }
    }
}

} // namespace

template <class T>
bool NiReadKeyGroup(NiStreamLoad& load, NiKeyGroup<T>& group) {
    const uint32_t count = load.in.U32();
    // Old keys go before the early return, so reading an empty curve leaves no keys behind. The
    // group's interpolation then keeps whatever value it had.
    group.keys.clear();
    if (count == 0)
        return load.ok(); // an empty curve stores no interpolation
    group.interpolation = load.in.U32();
    return ReadKeys(load, group, count);
}

// The head must match NiReadKeyGroup: an empty curve is just the 32-bit count 0, and writing a
// type after it would be read as the start of the next field.
template <class T>
void NiWriteKeyGroup(NiStreamSave& save, const NiKeyGroup<T>& group) {
    save.out.U32(uint32_t(group.keys.size()));
    if (!group.keys.empty()) {
        save.out.U32(group.interpolation);
        WriteKeys(save, group);
    }
}

// The header only declares these templates and their bodies live here, so other source files can
// link only against the value types listed. A new type needs both lines, and its own ReadValue and
// WriteValue.
template bool NiReadKeyGroup(NiStreamLoad&, NiKeyGroup<float>&);
template bool NiReadKeyGroup(NiStreamLoad&, NiKeyGroup<Point3>&);
template bool NiReadKeyGroup(NiStreamLoad&, NiKeyGroup<NiColorA>&);
template void NiWriteKeyGroup(NiStreamSave&, const NiKeyGroup<float>&);
template void NiWriteKeyGroup(NiStreamSave&, const NiKeyGroup<Point3>&);
template void NiWriteKeyGroup(NiStreamSave&, const NiKeyGroup<NiColorA>&);

// Reads the part every controller block begins with. The controller readers call it first and go
// on to their own fields only if it succeeds, since those fields start right where this part ends.
bool NiReadTimeController(NiStreamLoad& load, NiTimeController& c) {
    NiStreamReader& in = load.in;
    load.ControllerNext(&c);
    c.m_flags = in.U16();
    c.m_frequency = load.Finite("frequency");
    c.m_phase = load.Finite("phase");
    c.m_startTime = load.Finite("start time");
    c.m_stopTime = load.Finite("stop time");
    // The RTTI passed in names the type that the static_cast relies on, so the two must be changed
    // together. The callback holds the controller by reference, so the controller must still be at
    // the same address when it runs.
    load.Ptr(&NiObjectNET::ms_RTTI, [&c](NiObject* o) { c.SetTargetPointer(static_cast<NiObjectNET*>(o)); });
    return in.ok();
}

// Field order and widths must stay those of NiReadTimeController. The target is written with Ptr,
// not Ref, just as it is read.
void NiWriteTimeController(NiStreamSave& save, const NiTimeController& c) {
    save.ChainNext(&c);
    save.out.U16(c.m_flags);
    save.out.F32(c.m_frequency);
    save.out.F32(c.m_phase);
    save.out.F32(c.m_startTime);
    save.out.F32(c.m_stopTime);
    save.Ptr(c.GetTarget());
}

namespace {

// Controllers whose own body is one data link.
template <class C, class D, RefPtr<D> C::*Data>
bool ReadDataController(NiStreamLoad& load, C& c) {
    if (!NiReadTimeController(load, c))
        return false;
    // The member to fill is a template argument, so this one body serves the five controller types
    // registered with it below.
    load.Ref(c.*Data);
    return load.ok();
}

// Must receive the same Data member as the reader in the same table row, or the link written would
// not be the one read back.
template <class C, class D, RefPtr<D> C::*Data>
void WriteDataController(NiStreamSave& save, const C& c) {
    NiWriteTimeController(save, c);
    save.Ref((c.*Data).Get());
}

bool ReadFlip(NiStreamLoad& load, NiFlipController& c) {
    if (!NiReadTimeController(load, c))
        return false;
    c.m_textureSlot = load.in.U32();
    c.m_accumTime = load.in.F32();
    c.m_delta = load.in.F32();
    const uint32_t count = load.LinkCount("flip source");
    // All slots exist before the first Ref call. Ref is given a reference to an element, and
    // growing the vector between calls could move elements already handed over.
    c.m_sources.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        load.Ref(c.m_sources[i]);
    return load.ok();
}

void WriteFlip(NiStreamSave& save, const NiFlipController& c) {
    NiWriteTimeController(save, c);
    save.out.U32(c.m_textureSlot);
    save.out.F32(c.m_accumTime);
    save.out.F32(c.m_delta);
    // The number of links that follow must equal this count, so each source is passed to Ref, null
    // ones included.
    save.out.U32(uint32_t(c.m_sources.size()));
    for (const auto& source : c.m_sources)
        save.Ref(source.Get());
}

bool ReadUVController(NiStreamLoad& load, NiUVController& c) {
    if (!NiReadTimeController(load, c))
        return false;
    // The set number is 16 bits wide here, unlike the 32-bit slot of the flip controller.
    c.m_textureSet = load.in.U16();
    load.Ref(c.m_data);
    return load.ok();
}

void WriteUVController(NiStreamSave& save, const NiUVController& c) {
    NiWriteTimeController(save, c);
    save.out.U16(c.m_textureSet);
    save.Ref(c.m_data.Get());
}

bool ReadPath(NiStreamLoad& load, NiPathController& c) {
    if (!NiReadTimeController(load, c))
        return false;
    c.m_bankDir = load.in.I32();
    c.m_maxBankAngle = load.in.F32();
    c.m_smoothing = load.in.F32();
    c.m_followAxis = load.in.I16();
    // The two links are told apart by position only: path first, percent second. WritePath keeps
    // the same order.
    load.Ref(c.m_pathData);
    load.Ref(c.m_percentData);
    return load.ok();
}

void WritePath(NiStreamSave& save, const NiPathController& c) {
    NiWriteTimeController(save, c);
    save.out.I32(c.m_bankDir);
    save.out.F32(c.m_maxBankAngle);
    save.out.F32(c.m_smoothing);
    save.out.I16(c.m_followAxis);
    save.Ref(c.m_pathData.Get());
    save.Ref(c.m_percentData.Get());
}

bool ReadMorpher(NiStreamLoad& load, NiGeomMorpherController& c) {
    if (!NiReadTimeController(load, c))
        return false;
    // The link comes before the byte here, whereas the flip, UV and path controllers store their
    // links last.
    load.Ref(c.m_data);
    c.m_alwaysUpdate = load.in.U8();
    return load.ok();
}

void WriteMorpher(NiStreamSave& save, const NiGeomMorpherController& c) {
    NiWriteTimeController(save, c);
    save.Ref(c.m_data.Get());
    save.out.U8(c.m_alwaysUpdate);
}

// Reads rotations, then translations, then scales. The rotation part has three shapes: nothing
// after a zero count, separate curves for EULERKEY, or a plain list of quaternion keys.
bool ReadKeyframeData(NiStreamLoad& load, NiKeyframeData& d) {
    NiStreamReader& in = load.in;
    const uint32_t count = in.U32();
    d.m_rotationKeys.clear();
    // With a zero count no type is stored, so m_rotationType keeps the value it had.
    if (count != 0) {
        d.m_rotationType = in.U32();
        if (!CheckInterpolation(load, d.m_rotationType, true))
            return false;
        if (d.m_rotationType == EULERKEY) {
            // The count means nothing for separate curves, as each one brings its own. A value
            // other than 1 is therefore only warned about and reading goes on.
            if (count != 1)
                load.Warn("separate-axis rotation with " + std::to_string(count) + " rotation keys");
            d.m_eulerOrder = in.F32();
            for (auto& curve : d.m_eulerRotations)
                if (!NiReadKeyGroup(load, curve))
                    return false;
        } else {
            // Rotation keys never carry tangents.
            const uint64_t size = d.m_rotationType == TCBKEY ? 32 : 20;
            // A key is a time and four floats, 20 bytes; TCBKEY adds three floats for 32. BEZKEY
            // also takes 20 here, so KeySize, which counts tangents, cannot be used.
            if (!in.CheckCount(count, size, "rotation key"))
                return false;
            d.m_rotationKeys.resize(count);
            for (auto& key : d.m_rotationKeys) {
                key.time = in.F32();
                // The file stores w before x, y and z.
                key.value.w = in.F32();
                key.value.x = in.F32();
                key.value.y = in.F32();
                key.value.z = in.F32();
                if (d.m_rotationType == TCBKEY) {
                    key.tbc.tension = in.F32();
                    key.tbc.bias = in.F32();
                    key.tbc.continuity = in.F32();
                }
            }
        }
    }
    // Scales start where translations end, so they are not attempted once the translations have
    // failed.
    return NiReadKeyGroup(load, d.m_translations) && NiReadKeyGroup(load, d.m_scales);
}

void WriteKeyframeData(NiStreamSave& save, const NiKeyframeData& d) {
    NiStreamWriter& out = save.out;
    if (d.m_rotationType == EULERKEY) {
        // The count must not be 0, or the reader would skip the curves, and 1 is the value it
        // accepts without a warning. This holds even when all curves are empty.
        out.U32(1);
        out.U32(EULERKEY);
        out.F32(d.m_eulerOrder);
        for (const auto& curve : d.m_eulerRotations)
            NiWriteKeyGroup(save, curve);
    } else {
        out.U32(uint32_t(d.m_rotationKeys.size()));
        // The type is left out when there are no keys, as the reader expects. A type set on a
        // block without keys is thus not kept by a save, EULERKEY excepted.
        if (!d.m_rotationKeys.empty()) {
            out.U32(d.m_rotationType);
            for (const auto& key : d.m_rotationKeys) {
                out.F32(key.time);
                out.F32(key.value.w);
                out.F32(key.value.x);
                out.F32(key.value.y);
                out.F32(key.value.z);
                if (d.m_rotationType == TCBKEY) {
                    out.F32(key.tbc.tension);
                    out.F32(key.tbc.bias);
                    out.F32(key.tbc.continuity);
                }
            }
        }
    }
    NiWriteKeyGroup(save, d.m_translations);
    NiWriteKeyGroup(save, d.m_scales);
}

bool ReadVisData(NiStreamLoad& load, NiVisData& d) {
    const uint32_t count = load.in.U32();
    // A key is a 4-byte time and one byte, so 100 keys need 500 bytes of input.
    if (!load.in.CheckCount(count, 5, "visibility key"))
        return false;
    d.m_keys.resize(count);
    for (auto& key : d.m_keys) {
        key.time = load.in.F32();
        // The byte is kept as read and written back by WriteVisData.
        key.visible = load.in.U8();
    }
    return load.ok();
}

void WriteVisData(NiStreamSave& save, const NiVisData& d) {
    save.out.U32(uint32_t(d.m_keys.size()));
    for (const auto& key : d.m_keys) {
        save.out.F32(key.time);
        save.out.U8(key.visible);
    }
}

// For blocks whose whole body is one key group. Member picks the group, and its type decides which
// NiReadKeyGroup instantiation is used.
template <class D, auto Member>
bool ReadCurveData(NiStreamLoad& load, D& d) {
    return NiReadKeyGroup(load, d.*Member);
}
// Counterpart of ReadCurveData; both must be given the same member.
template <class D, auto Member>
void WriteCurveData(NiStreamSave& save, const D& d) {
    NiWriteKeyGroup(save, d.*Member);
}

bool ReadUVData(NiStreamLoad& load, NiUVData& d) {
    // The file holds no group count: as many curves are read as m_groups has, in its order.
    // Changing the size of m_groups would change the block layout.
    for (auto& group : d.m_groups)
        if (!NiReadKeyGroup(load, group))
            return false;
    return true;
}

void WriteUVData(NiStreamSave& save, const NiUVData& d) {
    for (const auto& group : d.m_groups)
        NiWriteKeyGroup(save, group);
}

// The morph count is checked against the smallest size a morph can have: with 100 vertices that is
// 8 + 100 * 12 = 1208 bytes. The product is taken in 64 bits, since a large vertex count times 12
// would wrap in 32.
bool ReadMorphData(NiStreamLoad& load, NiMorphData& d) {
    NiStreamReader& in = load.in;
    const uint32_t morphs = in.U32();
    d.m_vertexCount = in.U32();
    d.m_relativeTargets = in.U8();
    // Each morph is at least its key count, interpolation and vectors.
    if (!in.CheckCount(morphs, 8 + uint64_t(d.m_vertexCount) * 12, "morph"))
        return false;
    d.m_morphs.resize(morphs);
    for (auto& morph : d.m_morphs) {
        // The count is held back until the type has been read, because ReadKeys wants both.
        // NiReadKeyGroup would not do here: for zero keys it stops before the type and leaves
        // those four bytes unread.
        const uint32_t keys = in.U32();
        // A morph's weight curve stores its interpolation even without keys.
        morph.weights.interpolation = in.U32();
        // The type is checked even when there are no keys, so an invalid one fails the load in
        // that case too.
        if (!ReadKeys(load, morph.weights, keys))
            return false;
        // Checked again for each morph, because the weight keys just read have used up input that
        // the first check could not account for.
        if (!in.CheckCount(d.m_vertexCount, 12, "morph vector"))
            return false;
        morph.vectors.resize(d.m_vertexCount);
        for (Point3& v : morph.vectors)
            v = load.FiniteVector("morph vector");
    }
    return in.ok();
}

void WriteMorphData(NiStreamSave& save, const NiMorphData& d) {
    NiStreamWriter& out = save.out;
    out.U32(uint32_t(d.m_morphs.size()));
    out.U32(d.m_vertexCount);
    out.U8(d.m_relativeTargets);
    for (const auto& morph : d.m_morphs) {
        out.U32(uint32_t(morph.weights.keys.size()));
        // Written even without keys, unlike in NiWriteKeyGroup, to match ReadMorphData.
        out.U32(morph.weights.interpolation);
        WriteKeys(save, morph.weights);
        // Writes exactly m_vertexCount vectors whatever the morph holds, since the reader takes
        // that many. With a count of 4, a morph of 3 vectors gets a default one added, and a morph
        // of 5 loses its last.
        for (size_t i = 0; i < d.m_vertexCount; ++i)
            save.Vector(i < morph.vectors.size() ? morph.vectors[i] : Point3());
    }
}

// This block has no fields beyond those of NiObjectNET, so both directions just pass on the call.
bool ReadHelper(NiStreamLoad& load, NiSequenceStreamHelper& h) { return NiReadObjectNET(load, h); }
void WriteHelper(NiStreamSave& save, const NiSequenceStreamHelper& h) { NiWriteObjectNET(save, h); }

} // namespace

// Each row ties a block name to the function that creates the object and to the codec that reads
// and writes its body. The codec's class and the created class must agree, as must its reader and
// writer. A reader or writer above takes effect only through its row here.
void NiAddControllerBlockTypes(std::vector<NiBlockType>& types) {
    using KC = NiKeyframeController;
    types.push_back({"NiKeyframeController", &NiCreateObject<KC>,
                     NiMakeCodec<KC, ReadDataController<KC, NiKeyframeData, &KC::m_data>,
                                 WriteDataController<KC, NiKeyframeData, &KC::m_data>>()});
    using VC = NiVisController;
    types.push_back({"NiVisController", &NiCreateObject<VC>,
                     NiMakeCodec<VC, ReadDataController<VC, NiVisData, &VC::m_data>,
                                 WriteDataController<VC, NiVisData, &VC::m_data>>()});
    using AC = NiAlphaController;
    types.push_back({"NiAlphaController", &NiCreateObject<AC>,
                     NiMakeCodec<AC, ReadDataController<AC, NiFloatData, &AC::m_data>,
                                 WriteDataController<AC, NiFloatData, &AC::m_data>>()});
    using RC = NiRollController;
    types.push_back({"NiRollController", &NiCreateObject<RC>,
                     NiMakeCodec<RC, ReadDataController<RC, NiFloatData, &RC::m_data>,
                                 WriteDataController<RC, NiFloatData, &RC::m_data>>()});
    using MC = NiMaterialColorController;
    // Its colours come from NiPosData, not NiColorData, so the key values carry no alpha.
    types.push_back({"NiMaterialColorController", &NiCreateObject<MC>,
                     NiMakeCodec<MC, ReadDataController<MC, NiPosData, &MC::m_data>,
                                 WriteDataController<MC, NiPosData, &MC::m_data>>()});
    types.push_back({"NiFlipController", &NiCreateObject<NiFlipController>,
                     NiMakeCodec<NiFlipController, ReadFlip, WriteFlip>()});
    types.push_back({"NiUVController", &NiCreateObject<NiUVController>,
                     NiMakeCodec<NiUVController, ReadUVController, WriteUVController>()});
    types.push_back({"NiPathController", &NiCreateObject<NiPathController>,
                     NiMakeCodec<NiPathController, ReadPath, WritePath>()});
    types.push_back({"NiGeomMorpherController", &NiCreateObject<NiGeomMorpherController>,
                     NiMakeCodec<NiGeomMorpherController, ReadMorpher, WriteMorpher>()});
    types.push_back({"NiKeyframeData", &NiCreateObject<NiKeyframeData>,
                     NiMakeCodec<NiKeyframeData, ReadKeyframeData, WriteKeyframeData>()});
    types.push_back({"NiVisData", &NiCreateObject<NiVisData>, NiMakeCodec<NiVisData, ReadVisData, WriteVisData>()});
    // This block and the next two share the generic curve functions and differ only in the member
    // handed to them.
    types.push_back({"NiFloatData", &NiCreateObject<NiFloatData>,
                     NiMakeCodec<NiFloatData, ReadCurveData<NiFloatData, &NiFloatData::m_keys>,
                                 WriteCurveData<NiFloatData, &NiFloatData::m_keys>>()});
    types.push_back({"NiPosData", &NiCreateObject<NiPosData>,
                     NiMakeCodec<NiPosData, ReadCurveData<NiPosData, &NiPosData::m_keys>,
                                 WriteCurveData<NiPosData, &NiPosData::m_keys>>()});
    types.push_back({"NiColorData", &NiCreateObject<NiColorData>,
                     NiMakeCodec<NiColorData, ReadCurveData<NiColorData, &NiColorData::m_keys>,
                                 WriteCurveData<NiColorData, &NiColorData::m_keys>>()});
    types.push_back({"NiUVData", &NiCreateObject<NiUVData>, NiMakeCodec<NiUVData, ReadUVData, WriteUVData>()});
    types.push_back({"NiMorphData", &NiCreateObject<NiMorphData>,
                     NiMakeCodec<NiMorphData, ReadMorphData, WriteMorphData>()});
    types.push_back({"NiSequenceStreamHelper", &NiCreateObject<NiSequenceStreamHelper>,
                     NiMakeCodec<NiSequenceStreamHelper, ReadHelper, WriteHelper>()});
}
