/*
 * Turns the links between a model's blocks into numbers and back. On load, the link methods only
 * note each number together with the block it came from; ResolveLinks then checks the noted
 * numbers, adds the chain links through WalkChains, runs CheckCycles and sets the pointers last.
 * It must run after the last block is created, since a number may name a later block. On save, Ref
 * and Ptr work in two modes: with m_collecting on, Ref gathers owned objects, and with it off,
 * both write the numbers held in m_index.
 */
#include "engine/NiStreamCodec.h"

#include <algorithm>
#include <cmath>

#include "engine/NiExtraData.h"
#include "engine/NiObjectNET.h"
#include "engine/NiTimeController.h"

void NiStreamLoad::Warn(const std::string& text) {
    m_stream.AddWarning("block " + std::to_string(m_currentBlock) + ": " + text);
}

// m_currentBlock must already hold the number of the block being read, because it is stored as the
// link's start. apply runs later, in ResolveLinks, so anything it captures by reference must still
// be at the same address then.
void NiStreamLoad::Ref(const NiRTTI* expected, std::function<void(NiObject*)> apply) {
    const int32_t index = in.I32();
    m_links.push_back({m_currentBlock, index, expected, true, std::move(apply)});
}

void NiStreamLoad::Ptr(const NiRTTI* expected, std::function<void(NiObject*)> apply) {
    const int32_t index = in.I32();
    m_links.push_back({m_currentBlock, index, expected, false, std::move(apply)});
}

// Gives 0 on failure, so a caller's loop over the count does not run.
uint32_t NiStreamLoad::LinkCount(const char* what) {
    const uint32_t count = in.U32();
    return in.CheckCount(count, 4, what) ? count : 0;
}

void NiStreamLoad::ExtraDataHead(NiObjectNET* owner) { m_extraHeads.emplace_back(owner, in.I32()); }
void NiStreamLoad::ControllerHead(NiObjectNET* owner) { m_controllerHeads.emplace_back(owner, in.I32()); }
// One map serves both kinds of chain, keyed by the member; a member with no entry ends its chain
// in WalkChains.
void NiStreamLoad::ExtraDataNext(NiExtraData* extra) { m_next[extra] = in.I32(); }
void NiStreamLoad::ControllerNext(NiTimeController* controller) { m_next[controller] = in.I32(); }

Point3 NiStreamLoad::Vector() {
    Point3 p;
    p.x = in.F32();
    p.y = in.F32();
    p.z = in.F32();
    return p;
}

float NiStreamLoad::Finite(const char* what) {
    const float v = in.F32();
    if (std::isfinite(v))
        return v;
    // Only the first bad float of a load is reported, or a damaged array could add one warning per
    // value.
    if (in.ok() && m_badFloats++ == 0)
        Warn(std::string("a ") + what + " that is not a number was set to 0");
    return 0.0f;
}

Point3 NiStreamLoad::FiniteVector(const char* what) {
    Point3 p;
    p.x = Finite(what);
    p.y = Finite(what);
    p.z = Finite(what);
    return p;
}

NiColor NiStreamLoad::Color3() {
    NiColor c;
    c.r = in.F32();
    c.g = in.F32();
    c.b = in.F32();
    return c;
}

NiColorA NiStreamLoad::Color4() {
    NiColorA c;
    c.r = in.F32();
    c.g = in.F32();
    c.b = in.F32();
    c.a = in.F32();
    return c;
}

// Stored column by column (m11, m21, m31, m12, ...). We read it as the matrix
// that turns column vectors (v' = M v), the convention of our Matrix3; no
// sample file with a non-trivial rotation settles this, so it rests on the
// round-trip tests and on models made by our own writer.
Matrix3 NiStreamLoad::Rotation() {
    // In file order the second value goes to m[1][0] and the fourth to m[0][1].
    // NiStreamSave::Rotation must loop the same way, or a saved matrix comes back transposed.
    Matrix3 m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.m[r][c] = Finite("rotation");
    return m;
}

void NiStreamSave::Rotation(const Matrix3& m) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.F32(m.m[r][c]);
}

void NiStreamSave::Ref(const NiObject* object) {
    // Nothing is written in this mode. The list may hold the same object more than once.
    if (m_collecting) {
        if (object)
            m_collected.push_back(object);
        return;
    }
    if (!object) {
        out.I32(-1);
        return;
    }
    auto it = m_index.find(object);
    out.I32(it == m_index.end() ? -1 : it->second);
}

void NiStreamSave::Ptr(const NiObject* object) {
    // A back link does not pull its target into the save; a target without a number becomes -1
    // below.
    if (m_collecting)
        return;
    auto it = object ? m_index.find(object) : m_index.end();
    if (object && it == m_index.end())
        m_stream.AddWarning(std::string("a link to a ") + object->GetClassName() +
                            " outside the saved objects was written as none");
    out.I32(it == m_index.end() ? -1 : it->second);
}

bool NiStreamLoad::CheckIndex(int32_t index, const std::vector<RefPtr<NiObject>>& blocks, const char* what) {
    if (index == -1 || (index >= 0 && size_t(index) < blocks.size()))
        return true;
    return in.Fail(std::string(what) + " link " + std::to_string(index) + " is not a block");
}

// blocks must hold no null entry, because targets are used without a test. Roots that are negative
// or out of range are skipped when marking.
bool NiStreamLoad::ResolveLinks(const std::vector<RefPtr<NiObject>>& blocks, const std::vector<int32_t>& roots) {
    auto describe = [&](size_t from) {
        return from < blocks.size() ? std::string(blocks[from]->GetClassName()) + " (block " + std::to_string(from) + ")"
                                    : std::string("footer");
    };
    // Everything is checked before any link is set, so a bad file never
    // leaves objects that own each other behind.
    for (const Link& link : m_links) {
        if (link.index == -1)
            continue;
        if (link.index < 0 || size_t(link.index) >= blocks.size())
            return Fail(describe(link.from) + ": link " + std::to_string(link.index) + " is not a block");
        NiObject* target = blocks[size_t(link.index)];
        if (!target->IsKindOf(link.expected))
            return Fail(describe(link.from) + ": link to block " + std::to_string(link.index) + " expects a " +
                        link.expected->GetName() + ", not a " + target->GetClassName());
    }
    std::vector<std::pair<std::function<void(NiObject*)>, NiObject*>> appends;
    // WalkChains comes first because it adds the chain links to m_links, which the cycle check and
    // the marking below both need. Without them a back link to an object held only by a chain
    // would be dropped.
    if (!WalkChains(blocks, appends) || !CheckCycles(blocks.size()))
        return false;
    // Back links do not keep their targets alive: one to an object that no
    // root owns would dangle once the load lets go of its blocks.
    std::vector<bool> kept(blocks.size(), false);
    {
        std::vector<std::vector<size_t>> edges(blocks.size());
        for (const Link& link : m_links)
            if (link.owning && link.index >= 0 && link.from < blocks.size())
                edges[link.from].push_back(size_t(link.index));
        std::vector<size_t> todo;
        for (int32_t root : roots)
            if (root >= 0 && size_t(root) < blocks.size() && !kept[size_t(root)]) {
                kept[size_t(root)] = true;
                todo.push_back(size_t(root));
            }
        // Marks what the roots reach through owning links. With root 0 and links 0 to 2 and 1 to
        // 3, blocks 0 and 2 are kept, and a back link to 3 becomes null.
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            for (size_t to : edges[at])
                if (!kept[to]) {
                    kept[to] = true;
                    todo.push_back(to);
                }
        }
    }
    bool dropped = false;
    for (const Link& link : m_links) {
        // Links added by WalkChains carry no apply; they only feed the cycle check and the
        // marking.
        if (!link.apply)
            continue;
        NiObject* target = link.index == -1 ? nullptr : blocks[size_t(link.index)].Get();
        if (target && !link.owning && !kept[size_t(link.index)]) {
            target = nullptr;
            dropped = true;
        }
        link.apply(target);
    }
    if (dropped)
        m_stream.AddWarning("links to objects outside the saved tree were dropped");
    // The appends wait until every check has passed, and run in chain order for each owner.
    for (auto& [append, item] : appends)
        append(item);
    return true;
}

bool NiStreamLoad::WalkChains(const std::vector<RefPtr<NiObject>>& blocks,
                              std::vector<std::pair<std::function<void(NiObject*)>, NiObject*>>& appends) {
    // Owners are noted by pointer, but a link needs a block number as its start.
    std::unordered_map<const NiObject*, size_t> indexOf;
    for (size_t i = 0; i < blocks.size(); ++i)
        indexOf[blocks[i].Get()] = i;
    auto walk = [&](NiObjectNET* owner, int32_t head, const NiRTTI* kind, const char* what,
                    const std::function<void(NiObject*)>& append) {
        std::vector<bool> seen(blocks.size(), false);
        for (int32_t index = head; index != -1;) {
            if (index < 0 || size_t(index) >= blocks.size())
                return Fail(std::string(what) + " link " + std::to_string(index) + " of \"" + owner->GetName() +
                            "\" is not a block");
            NiObject* item = blocks[size_t(index)];
            if (!item->IsKindOf(kind))
                return Fail(std::string(what) + " chain of \"" + owner->GetName() + "\" holds a " +
                            item->GetClassName());
            // seen is fresh for each walk, so two owners may share a member, while a chain 5, 6, 5
            // fails here instead of running forever.
            if (seen[size_t(index)])
                return Fail(std::string(what) + " chain of \"" + owner->GetName() + "\" loops");
            seen[size_t(index)] = true;
            // The owner's list will hold every member, so each gets its own link from the owner.
            // Owner 2 with the chain 5, 6 adds 2 to 5, 5 to 6 and 2 to 6.
            m_links.push_back({indexOf[owner], index, kind, true, nullptr});
            appends.emplace_back(append, item);
            auto next = m_next.find(item);
            const int32_t following = next == m_next.end() ? -1 : next->second;
            // following is not range-checked yet; the next turn of the loop does that, and a
            // failure there ends the load before the link is used.
            if (following != -1)
                m_links.push_back({size_t(index), following, kind, true, nullptr});
            index = following;
        }
        return true;
    };
    for (auto& [owner, head] : m_extraHeads)
        if (!walk(owner, head, &NiExtraData::ms_RTTI, "extra data",
                  [o = owner](NiObject* e) { o->AppendExtraData(static_cast<NiExtraData*>(e)); }))
            return false;
    for (auto& [owner, head] : m_controllerHeads)
        if (!walk(owner, head, &NiTimeController::ms_RTTI, "controller",
                  [o = owner](NiObject* c) { o->AppendController(static_cast<NiTimeController*>(c)); }))
            return false;
    return true;
}

bool NiStreamLoad::CheckCycles(size_t blockCount) {
    // Owning links must form no cycle, or walking the tree would never end;
    // and they may not nest deeper than the engine's recursive walks (update,
    // compare, release) can safely go.
    std::vector<std::vector<size_t>> edges(blockCount);
    for (const Link& link : m_links)
        if (link.owning && link.index >= 0 && link.from < blockCount && size_t(link.index) < blockCount)
            edges[link.from].push_back(size_t(link.index));
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(blockCount, kNew);
    std::vector<uint32_t> height(blockCount, 1);
    std::vector<std::pair<size_t, size_t>> stack;
    for (size_t start = 0; start < blockCount; ++start) {
        if (state[start] != kNew)
            continue;
        stack.emplace_back(start, 0);
        state[start] = kOpen;
        // An explicit stack replaces recursion, because the depth is not known to be within
        // kMaxNesting until the heights are worked out.
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next < edges[node].size()) {
                // next is advanced before the push below, which may move the stack's storage and
                // leave node and next dangling.
                const size_t to = edges[node][next++];
                // An open block is still on the path from start, so reaching it again closes a
                // loop. A finished block is merely shared, which is allowed.
                if (state[to] == kOpen)
                    return Fail("block " + std::to_string(to) + " owns itself through a loop of links");
                if (state[to] == kNew) {
                    state[to] = kOpen;
                    stack.emplace_back(to, 0);
                }
            } else {
                // By now all targets are finished and their heights final. For links 0 to 1 and 1
                // to 2 the heights are 1 for block 2, 2 for block 1 and 3 for block 0; a height of
                // 1001 fails.
                for (size_t to : edges[node])
                    height[node] = std::max(height[node], height[to] + 1);
                if (height[node] > kMaxNesting)
                    return Fail("objects nest more than " + std::to_string(kMaxNesting) + " levels deep");
                state[node] = kDone;
                stack.pop_back();
            }
        }
    }
    return true;
}
