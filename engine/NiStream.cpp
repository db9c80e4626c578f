/*
 * Reads and writes model files as a header, numbered blocks and a footer of root indexes. A
 * registry maps class names to create functions and run-time types to codecs; Load uses the name
 * to create each object, and both directions use the type to find its codec. Load reads all blocks
 * before it resolves the links between them, since a link is a block number. Save therefore runs
 * twice over the objects, first to number everything reachable from the top objects, then to write
 * it.
 */
#include "engine/NiStream.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/NiImage.h"
#include "engine/NiPixelData.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStreamCodec.h"

namespace {

// Format limits: the smallest block is a u32 name length plus a class name of
// at least 6 characters.
constexpr size_t kMinBlockSize = 10;
// Bounds the name length read from the file, so a damaged length is reported as a bad type name.
constexpr size_t kMaxClassName = 64;
constexpr size_t kHeaderLineCap = 128;

// The lock guards the create map, which can change at run time. The codecs are filled in the
// constructor and only read afterwards, so lookups take no lock.
struct Registry {
    std::mutex lock;
    std::map<std::string, NiStream::CreateFunction, std::less<>> create;
    std::unordered_map<const NiRTTI*, NiBlockCodec> codecs;

    Registry() {
        std::vector<NiBlockType> types;
        NiAddObjectBlockTypes(types);
        NiAddGeometryBlockTypes(types);
        NiAddPropertyBlockTypes(types);
        NiAddControllerBlockTypes(types);
        NiAddParticleBlockTypes(types);
        NiAddSkinBlockTypes(types);
        for (const NiBlockType& t : types) {
            if (t.create)
                create[t.name] = t.create;
            // Stored even for a type without a create function, so derived classes can still find
            // its codec through their base records.
            codecs[t.codec.rtti] = t.codec;
        }
    }
};

// Built on first use, so loaders may be registered during static initialisation without depending
// on the order of source files.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

// Each thread has its own texture path, so setting it on one thread does not affect loads on
// another; the precache switch below is shared by all threads.
thread_local std::string t_texturePath = "Textures";
bool s_precache = true;

} // namespace

// Climbs the base records to the nearest class with a codec, so a derived class without one is
// read and written as its ancestor. Null when the whole chain has none.
const NiBlockCodec* NiFindBlockCodec(const NiRTTI* rtti) {
    Registry& r = GetRegistry();
    for (; rtti; rtti = rtti->GetBaseRTTI()) {
        auto it = r.codecs.find(rtti);
        if (it != r.codecs.end())
            return &it->second;
    }
    return nullptr;
}

NiStream::NiStream() = default;
NiStream::~NiStream() = default;

void NiStream::InsertObject(NiObject* object) {
    if (object)
        m_topObjects.emplace_back(object);
}

void NiStream::SetTexturePath(const char* path) { t_texturePath = path ? path : ""; }
const char* NiStream::GetTexturePath() { return t_texturePath.c_str(); }
void NiStream::SetPrecacheTextures(bool on) { s_precache = on; }
bool NiStream::GetPrecacheTextures() { return s_precache; }

// A name that is already registered gets the new function, which lets a program replace a built-in
// class with its own. Null arguments are ignored.
void NiStream::RegisterLoader(const char* typeName, CreateFunction create) {
    if (!typeName || !create)
        return;
    Registry& r = GetRegistry();
    std::lock_guard guard(r.lock);
    r.create[typeName] = create;
}

void NiStream::UnregisterLoader(const char* typeName) {
    Registry& r = GetRegistry();
    std::lock_guard guard(r.lock);
    r.create.erase(typeName ? typeName : "");
}

bool NiStream::IsRegistered(const char* typeName) {
    Registry& r = GetRegistry();
    std::lock_guard guard(r.lock);
    return r.create.count(typeName ? typeName : "") != 0;
}

// Returns false with the reason in the last error. The top objects are cleared first and filled
// only after the links and blocks have passed their checks; until then the local list keeps the
// blocks alive.
bool NiStream::Load(const uint8_t* data, size_t size) {
    m_topObjects.clear();
    m_warnings.clear();
    m_lastError.clear();
    // Null data is treated as an empty file, giving the pointer a real address so that it ends in
    // the ordinary header error.
    static const uint8_t kEmpty = 0;
    if (!data) {
        data = &kEmpty;
        size = 0;
    }
    NiStreamReader in(data, size);
    NiStreamLoad load(*this, in);

    // Header: the text line (capped), the version, the block count.
    const size_t headerLength = std::strlen(kHeaderText);
    size_t lineEnd = 0;
    // Stops at the cap, so a large file of another kind is not searched to its end for a newline.
    while (lineEnd < size && lineEnd < kHeaderLineCap && data[lineEnd] != '\n')
        ++lineEnd;
    // The size test comes first, because data[lineEnd] is outside the buffer when no newline was
    // found.
    if (lineEnd >= size || data[lineEnd] != '\n') {
        m_lastError = "not a model file (no header line)";
        return false;
    }
    if (lineEnd != headerLength || std::memcmp(data, kHeaderText, headerLength) != 0) {
        m_lastError = "unsupported file version \"" + std::string(reinterpret_cast<const char*>(data), lineEnd) + "\"";
        return false;
    }
    in.Skip(lineEnd + 1);
    const uint32_t version = in.U32();
    // A file cut off inside the version skips this test and is reported as a header error after
    // the next read.
    if (in.ok() && version != kFileVersion) {
        char text[64];
        std::snprintf(text, sizeof text, "file version 0x%08X does not match its header", version);
        m_lastError = text;
        return false;
    }
    const uint32_t blockCount = in.U32();
    if (!in.ok()) {
        m_lastError = "header: " + in.Error();
        return false;
    }
    // Checked before the reserve, so a damaged count cannot ask for a huge allocation: with 95
    // bytes left, at most 9 blocks are accepted.
    if (blockCount > in.Remaining() / kMinBlockSize) {
        m_lastError = "block count " + std::to_string(blockCount) + " is larger than the file can hold";
        return false;
    }

    std::vector<RefPtr<NiObject>> blocks;
    blocks.reserve(blockCount);
    Registry& registry = GetRegistry();
    for (uint32_t i = 0; i < blockCount; ++i) {
        load.m_currentBlock = i;
        std::string typeName;
        if (!in.String(typeName, kMaxClassName)) {
            m_lastError = "block " + std::to_string(i) + ": bad type name: " + in.Error();
            return false;
        }
        // The function is copied out under the lock and called after its release, so a create
        // function may itself use the registry.
        CreateFunction create = nullptr;
        {
            std::lock_guard guard(registry.lock);
            auto it = registry.create.find(typeName);
            if (it != registry.create.end())
                create = it->second;
        }
        if (!create) {
            m_lastError = "unknown block type \"" + typeName + "\" (block " + std::to_string(i) + ")";
            return false;
        }
        RefPtr<NiObject> object = create();
        const NiBlockCodec* codec = object ? NiFindBlockCodec(object->GetTypeRecord()) : nullptr;
        if (!codec) {
            m_lastError = "block type \"" + typeName + "\" cannot be read (block " + std::to_string(i) + ")";
            return false;
        }
        // Added in file order, so an object's position in the list equals its block number, which
        // links and roots refer to.
        blocks.push_back(object);
        if (!codec->read(load, object) || !in.ok()) {
            m_lastError = typeName + " (block " + std::to_string(i) + "): " +
                          (in.ok() ? std::string("bad block") : in.Error());
            return false;
        }
    }

    // Footer: the top-level objects.
    load.m_currentBlock = blockCount;
    const uint32_t rootCount = in.U32();
    std::vector<int32_t> roots;
    // The count is checked against 4 bytes per root before the array is read.
    if (in.ok() && in.CheckCount(rootCount, 4, "root"))
        in.Array(roots, rootCount, "root");
    if (!in.ok()) {
        m_lastError = "footer: " + in.Error();
        return false;
    }
    for (int32_t root : roots) {
        // -1 is an empty link and is allowed; with 10 blocks the accepted values run from -1 to 9.
        if (root < -1 || root >= int32_t(blocks.size())) {
            m_lastError = "footer: root " + std::to_string(root) + " is not a block";
            return false;
        }
    }
    // Has to wait until every block exists, because a block may link to one that comes later in
    // the file.
    if (!load.ResolveLinks(blocks, roots)) {
        m_lastError = in.Error();
        return false;
    }
    if (!NiCheckLoadedBlocks(blocks, *this, m_lastError))
        return false;
    for (int32_t root : roots)
        if (root >= 0)
            m_topObjects.push_back(blocks[size_t(root)]);
    if (m_topObjects.empty()) {
        m_lastError = "footer: the file names no root object";
        return false;
    }
    // Extra bytes give only a warning, since everything the footer names has already been read.
    if (in.Remaining() != 0)
        AddWarning(std::to_string(in.Remaining()) + " bytes after the footer were ignored");
    // Runs after all links are resolved and checked, so an object can rely on its neighbours here.
    for (auto& block : blocks)
        block->FinishLink();
    // Pixels stored inside the model in a form the renderer cannot take get a
    // decoded copy.
    if (s_precache) {
        // External textures are skipped here. An internal one that cannot be decoded adds a
        // warning and does not fail the load.
        for (auto& block : blocks) {
            auto* texture = NiDynamicCast<NiSourceTexture>(block.Get());
            if (!texture || texture->m_useExternal || !texture->m_pixelData) continue;
            std::string error;
            if (!texture->LoadImage(error)) AddWarning("internal texture: " + error);
        }
    }
    return true;
}

// On failure the caller's bytes stay as they were, because they are assigned only at the end.
bool NiStream::Save(std::vector<uint8_t>& bytes) {
    m_lastError.clear();
    m_warnings.clear();
    NiStreamSave save(*this);

    // Number the blocks depth first, each object before what it owns.
    std::vector<const NiObject*> order;
    std::vector<const NiBlockCodec*> codecs;
    std::vector<std::string> names;
    std::vector<const NiObject*> stack;
    // Uses an explicit stack instead of recursion, so a deep scene cannot exhaust the call stack.
    auto visit = [&](const NiObject* root) {
        stack.push_back(root);
        while (!stack.empty()) {
            const NiObject* object = stack.back();
            stack.pop_back();
            // An object reached by several links can be on the stack more than once; it gets its
            // number the first time it is taken off. This also ends cycles.
            if (save.m_index.count(object))
                continue;
            const NiBlockCodec* codec = nullptr;
            std::string name;
            {
                // The nearest class that a loader can create names the block.
                Registry& r = GetRegistry();
                std::lock_guard guard(r.lock);
                // An object whose own class has no loader is saved under its nearest registered
                // base, so the file names only classes that can be created here.
                for (const NiRTTI* t = object->GetTypeRecord(); t; t = t->GetBaseRTTI()) {
                    if (r.create.count(t->GetName())) {
                        name = t->GetName();
                        break;
                    }
                }
            }
            if (!name.empty())
                codec = NiFindBlockCodec(object->GetTypeRecord());
            if (!codec) {
                m_lastError = std::string("objects of class ") + object->GetClassName() + " cannot be saved";
                return false;
            }
            // The number is the object's position in the order list, the same position Load gives
            // the block.
            save.m_index[object] = int32_t(order.size());
            order.push_back(object);
            codecs.push_back(codec);
            names.push_back(name);
            // A trial write: in collecting mode the codec's links end up in m_collected, and the
            // bytes produced are thrown away.
            save.m_collecting = true;
            save.m_collected.clear();
            save.out.Data().clear();
            codec->write(save, object);
            save.m_collecting = false;
            // Pushed in reverse so that the first link is taken off first: for links A and B, A
            // and all it leads to are numbered before B.
            for (auto it = save.m_collected.rbegin(); it != save.m_collected.rend(); ++it)
                if (!save.m_index.count(*it))
                    stack.push_back(*it);
        }
        return true;
    };
    for (const auto& top : m_topObjects)
        if (!visit(top.Get()))
            return false;

    // Drops the bytes left by the last trial write before the real output starts.
    save.out.Data().clear();
    save.out.Bytes(kHeaderText, std::strlen(kHeaderText));
    save.out.U8('\n');
    save.out.U32(kFileVersion);
    save.out.U32(uint32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        save.out.String(names[i]);
        // This second write must name the same objects as the trial write did, because only those
        // have numbers.
        codecs[i]->write(save, order[i]);
    }
    save.out.U32(uint32_t(m_topObjects.size()));
    // Each top object was numbered by visit above, so the lookup finds an existing entry and does
    // not add one.
    for (const auto& top : m_topObjects)
        save.out.I32(save.m_index[top.Get()]);
    bytes = std::move(save.out.Data());
    return true;
}
