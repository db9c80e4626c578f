#pragma once
// What the per-class block readers and writers of the model stream share: the
// load context (bounded reader, links resolved after all blocks are read), the
// save context (block numbering in write order) and the table of block codecs.
// Only the model stream's own sources include this header.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Matrix3.h"
#include "engine/NiColor.h"
#include "engine/NiExtraData.h"
#include "engine/NiStream.h"
#include "engine/NiStreamReader.h"
#include "engine/NiStreamWriter.h"
#include "engine/NiTimeController.h"
#include "engine/NiTransform.h"
#include "engine/Point3.h"

class NiObjectNET;

class NiStreamLoad {
public:
    NiStreamLoad(NiStream& stream, NiStreamReader& reader) : m_stream(stream), in(reader) {}

    NiStream& Stream() { return m_stream; }
    bool ok() const { return in.ok(); }
    bool Fail(const std::string& text) { return in.Fail(text); }
    void Warn(const std::string& text);

    // Owning link: resolved after all blocks, type-checked, and part of the
    // cycle check. `apply` gets the target (null for -1).
    void Ref(const NiRTTI* expected, std::function<void(NiObject*)> apply);
    template <class T>
    void Ref(RefPtr<T>& slot) {
        Ref(&T::ms_RTTI, [&slot](NiObject* o) { slot = static_cast<T*>(o); });
    }
    // Back link: resolved and type-checked like a Ref, not walked for cycles.
    void Ptr(const NiRTTI* expected, std::function<void(NiObject*)> apply);
    template <class T>
    void Ptr(T*& slot) {
        Ptr(&T::ms_RTTI, [&slot](NiObject* o) { slot = static_cast<T*>(o); });
    }
    // Count of a link list: fails unless count links still fit.
    uint32_t LinkCount(const char* what);

    // Chain heads and nexts (extra data, controllers) are links whose targets
    // end up in the owner's list, so they are collected and walked at the end.
    void ExtraDataHead(NiObjectNET* owner);
    void ControllerHead(NiObjectNET* owner);
    void ExtraDataNext(NiExtraData* extra);
    void ControllerNext(NiTimeController* controller);

    bool Bool() { return in.U32() != 0; }
    Point3 Vector();
    Point3 FiniteVector(const char* what);
    NiColor Color3();
    NiColorA Color4();
    Matrix3 Rotation();
    float Finite(const char* what);

    // Called by NiStream: resolves every recorded link. False on a bad link.
    bool ResolveLinks(const std::vector<RefPtr<NiObject>>& blocks, const std::vector<int32_t>& roots);
    // True when the index is -1 or a block; fails otherwise.
    bool CheckIndex(int32_t index, const std::vector<RefPtr<NiObject>>& blocks, const char* what);

    size_t m_currentBlock = 0;
    // Deepest chain of owning links a file may hold.
    static constexpr uint32_t kMaxNesting = 1000;

private:
    struct Link {
        size_t from;
        int32_t index;
        const NiRTTI* expected;
        bool owning;
        std::function<void(NiObject*)> apply;
    };
    NiStream& m_stream;

public:
    NiStreamReader& in;

private:
    std::vector<Link> m_links;
    std::vector<std::pair<NiObjectNET*, int32_t>> m_extraHeads, m_controllerHeads;
    std::unordered_map<const NiObject*, int32_t> m_next;
    size_t m_badFloats = 0;
    bool CheckCycles(size_t blockCount);
    bool WalkChains(const std::vector<RefPtr<NiObject>>& blocks,
                    std::vector<std::pair<std::function<void(NiObject*)>, NiObject*>>& appends);
};

class NiStreamSave {
public:
    explicit NiStreamSave(NiStream& stream) : m_stream(stream) {}

    NiStream& Stream() { return m_stream; }
    NiStreamWriter out;
    // While collecting, Ref() gathers the objects a block owns instead of
    // writing their numbers.
    bool m_collecting = false;
    std::vector<const NiObject*> m_collected;
    std::unordered_map<const NiObject*, int32_t> m_index;
    // Next links of chains, set by each chain's owner before the chain's
    // members are written.
    std::unordered_map<const NiObject*, const NiObject*> m_next;

    void Ref(const NiObject* object);
    void Ptr(const NiObject* object);
    void Bool(bool value) { out.U32(value ? 1u : 0u); }
    void Vector(const Point3& p) {
        out.F32(p.x);
        out.F32(p.y);
        out.F32(p.z);
    }
    void Color3(const NiColor& c) {
        out.F32(c.r);
        out.F32(c.g);
        out.F32(c.b);
    }
    void Color4(const NiColorA& c) {
        out.F32(c.r);
        out.F32(c.g);
        out.F32(c.b);
        out.F32(c.a);
    }
    void Rotation(const Matrix3& m);
    // Chains: records who follows whom, then writes the head. A member shared
    // by two owners keeps the order of the first, so no chain can loop.
    template <class T>
    void Chain(const std::vector<RefPtr<T>>& list) {
        for (size_t i = 0; i + 1 < list.size(); ++i)
            m_next.emplace(static_cast<const NiObject*>(list[i].Get()), list[i + 1].Get());
        if (!list.empty())
            m_next.emplace(static_cast<const NiObject*>(list.back().Get()), nullptr);
        Ref(list.empty() ? nullptr : list.front().Get());
    }
    void ChainNext(const NiObject* member) {
        auto it = m_next.find(member);
        Ref(it == m_next.end() ? nullptr : it->second);
    }

private:
    NiStream& m_stream;
};

// One engine class's block layout: its own fields, after its base class's.
struct NiBlockCodec {
    const NiRTTI* rtti;
    bool (*read)(NiStreamLoad&, NiObject*);
    void (*write)(NiStreamSave&, const NiObject*);
};

// Checks between blocks after the links are set; false with `error` set.
bool NiCheckLoadedBlocks(const std::vector<RefPtr<NiObject>>& blocks, NiStream& stream, std::string& error);

// Codec of the class itself or its nearest base that has one; null if none.
const NiBlockCodec* NiFindBlockCodec(const NiRTTI* rtti);
// The engine classes' codecs and create functions, by topic file.
struct NiBlockType {
    const char* name;
    NiStream::CreateFunction create;
    NiBlockCodec codec;
};
void NiAddObjectBlockTypes(std::vector<NiBlockType>& types);
void NiAddGeometryBlockTypes(std::vector<NiBlockType>& types);
void NiAddPropertyBlockTypes(std::vector<NiBlockType>& types);
void NiAddControllerBlockTypes(std::vector<NiBlockType>& types);
void NiAddParticleBlockTypes(std::vector<NiBlockType>& types);
void NiAddSkinBlockTypes(std::vector<NiBlockType>& types);

// Helpers for the topic files: a codec whose functions cast to the class.
template <class T, bool (*Read)(NiStreamLoad&, T&), void (*Write)(NiStreamSave&, const T&)>
NiBlockCodec NiMakeCodec() {
    return {&T::ms_RTTI, [](NiStreamLoad& l, NiObject* o) { return Read(l, *static_cast<T*>(o)); },
            [](NiStreamSave& s, const NiObject* o) { Write(s, *static_cast<const T*>(o)); }};
}
template <class T>
NiObject* NiCreateObject() {
    return new T;
}
