/*
 * Reads model and keyframe files on first request and hands out the same counted entry afterwards.
 * LoadNIF goes through ReadModel and ChooseRoot and enters the result in two maps, by path and by
 * root, because callers give back only the root; both must change together. LoadKF keeps one map
 * by path and a separate list for entries without a sequence. The release methods lower the count
 * and erase at zero, which destroys the entry and what it owns.
 */
#include "records/ModelLoader.h"

#include "engine/NiGeometry.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiTextureMap.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/KeyframeExtraction.h"
#include "records/SceneHooks.h"
#include "records/VRK3Stream.h"
#include "records/Warnings.h"

#include <algorithm>

namespace {

// A local static, built at the first call, so it is ready whichever of SetAnimGroupServices,
// LoadKF or an entry's destructor comes first.
AnimGroupServices& Groups() {
    static AnimGroupServices services;
    return services;
}

// Model loading is batch work: problems go to "Warnings.txt" without a box.
class QuietWarnings {
public:
    // The former setting is kept and put back, so nested scopes do not switch the boxes on again
    // too early.
    QuietWarnings() : previous_(WarningsQuiet) { WarningsQuiet = true; }
    ~QuietWarnings() { WarningsQuiet = previous_; }
    QuietWarnings(const QuietWarnings&) = delete;
    QuietWarnings& operator=(const QuietWarnings&) = delete;

private:
    bool previous_;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The model's root from the file's top-level objects: its first node, or a
// new node holding a lone skeleton root ("Bip01") or every top-level node and
// geometry in file order.
RefPtr<NiNode> ChooseRoot(const NiStream& stream) {
    // The result is counted, which keeps the root alive once ReadModel's local stream is gone.
    NiObject* first = stream.GetObjectAt(0);
    if (auto* node = NiDynamicCast<NiNode>(first)) {
        // A skeleton root is put one level down, so that "Bip01" is a child of the model's root
        // and not the root itself.
        if (!platform::EqualsNoCase(node->GetName(), "Bip01")) return node;
        RefPtr<NiNode> root = new NiNode;
        root->SetAt(0, node);
        return root;
    }
    RefPtr<NiNode> root = new NiNode;
    for (unsigned i = 0; i < stream.GetObjectCount(); ++i) {
        NiObject* object = stream.GetObjectAt(i);
        if (NiIsKindOf<NiNode>(object) || NiIsKindOf<NiGeometry>(object))
            root->AttachChild(static_cast<NiAVObject*>(object));
    }
    // With no node or geometry at the top level the file counts as having no model, and LoadNIF
    // gives null.
    return root->GetChildCount() ? root : nullptr;
}

} // namespace

KeyframeEntry::~KeyframeEntry() {
    if (groups && Groups().destroy) Groups().destroy(groups);
}

void SetAnimGroupServices(const AnimGroupServices& services) {
    Groups() = services;
}

// Letters are lowered before hashing because keys that NoCaseEqual finds equal must have equal
// hashes: "A.nif" and "a.NIF" have to reach the same bucket.
size_t ModelLoader::NoCaseHash::operator()(std::string_view text) const {
    size_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<unsigned char>(platform::ToLowerAscii(c));
        h *= 16777619u;
    }
    return h;
}

bool ModelLoader::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    return platform::EqualsNoCase(a, b);
}

ModelLoader* GetModelLoader() {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetModelLoader() : nullptr;
}

ModelLoader::ModelLoader()
    : models_(kBuckets), keyframes_(kBuckets), textures_(std::make_unique<NiTextureMap>()) {
    RegisterEditorModelClasses();
}

ModelLoader::~ModelLoader() {
    // Stays in force to the end of the body; the entries themselves are freed after it, when the
    // members are destroyed.
    QuietWarnings quiet;
    if (!models_.empty()) {
        ReportWarning("ModelList still has %d NIF files.\r\n", int(models_.size()));
        for (const auto& [key, entry] : models_)
            ReportWarning("  %d - %s\r\n", int(entry->users), key.c_str());
    }
    if (!keyframes_.empty()) {
        ReportWarning("ModelList still has %d KF files.\r\n", int(keyframes_.size()));
        for (const auto& [key, entry] : keyframes_) {
            if (entry)
                ReportWarning("  %d - %s\r\n", int(entry->users), key.c_str());
            else
                ReportWarning("  NULL entry");
        }
    }
}

std::string ModelLoader::MeshFilePath(std::string_view path) {
    // "x\a.nif" becomes "Meshes\x\a.nif", while "meshes\a.nif" and "C:\a.nif" stay as they are.
    if (StartsWithNoCase(path, "Meshes\\") || (path.size() >= 2 && path[1] == ':')) return std::string(path);
    return "Meshes\\" + std::string(path);
}

RefPtr<NiNode> ModelLoader::ReadModel(const std::string& path) {
    VRK3Stream stream;
    NiStream::SetTexturePath("Textures");
    NiTextureMap* shared = WorldTextureMap();
    // The world's texture map comes first, so that models share textures with it; the loader's own
    // map stands in when there is none.
    stream.SetTextureMap(shared ? shared : textures_.get());
    if (!stream.Load(MeshFilePath(path).c_str())) {
        ReportWarning("Model Load Error: %s in %s.\r\nWill use the default object Marker_Error.NIF.\r\n",
                      stream.GetLastErrorMessage(), path.c_str());
        // The same stream is used again, so the message of the first failure is reported before
        // this load.
        if (!stream.Load("Meshes\\Marker_Error.NIF")) return nullptr;
    }
    return ChooseRoot(stream);
}

NiNode* ModelLoader::LoadNIF(const char* path) {
    const std::string key = path ? path : "";
    // A hit costs no file access: the caller gets the same root and the count goes up by one.
    if (auto it = models_.find(key); it != models_.end()) {
        ++it->second->users;
        return it->second->root;
    }
    QuietWarnings quiet;
    RefPtr<NiNode> root = ReadModel(key);
    if (!root) return nullptr;
    auto entry = std::make_unique<ModelEntry>();
    entry->path = key;
    entry->root = root;
    entry->users = 1;
    // The raw pointer stays good while the map grows, since the entry lives on the heap and only
    // its owner moves. It has to be taken before the move below.
    modelsByRoot_[root] = entry.get();
    models_.emplace(key, std::move(entry));
    return root;
}

bool ModelLoader::ReleaseNIF(NiAVObject* root) {
    if (!root) return false;
    const auto found = modelsByRoot_.find(static_cast<const NiNode*>(NiDynamicCast<NiNode>(root)));
    if (found == modelsByRoot_.end()) return false;
    ModelEntry* entry = found->second;
    // After two LoadNIF calls users is 2: the first release leaves 1 and keeps the model, the
    // second reaches 0 and goes on to free it.
    if (--entry->users > 0) return true;
    // Leaves the root index first, while the entry still holds the root; erasing from models_ then
    // destroys the entry.
    modelsByRoot_.erase(found);
    models_.erase(entry->path);
    return true;
}

KeyframeEntry* ModelLoader::LoadKF(const char* path, const char* sequenceName) {
    const std::string key = path ? path : "";
    // On a hit sequenceName plays no part; the entry keeps the sequence chosen by the first load.
    if (auto it = keyframes_.find(key); it != keyframes_.end()) {
        ++it->second->users;
        return it->second.get();
    }
    auto entry = std::make_unique<KeyframeEntry>();
    entry->path = key;
    const std::string file = MakeKeyframeFileName(key, "KF", false);
    entry->sequence = NiKeyframeSequence::CreateFromFile(file.c_str(), sequenceName);
    if (!entry->sequence) {
        QuietWarnings quiet;
        ReportWarning("Could not create KeyframeManager Sequence for \"%s\".\r\n", key.c_str());
        // Not entered under its path, so the next LoadKF of that path tries the file again.
        unshared_.push_back(std::move(entry));
        return unshared_.back().get();
    }
    entry->users = 1;
    // Without installed services groups stays null and groupCount 0.
    if (Groups().build)
        entry->groupCount = Groups().build(entry->sequence.get(), key.c_str(), &entry->groups);
    KeyframeEntry* given = entry.get();
    keyframes_.emplace(key, std::move(entry));
    return given;
}

bool ModelLoader::ReleaseKF(KeyframeEntry* entry) {
    if (!entry) return false;
    // Entries without a sequence have a single holder and no count to lower, so they go at once.
    const auto unshared =
        std::find_if(unshared_.begin(), unshared_.end(),
                     [entry](const std::unique_ptr<KeyframeEntry>& e) { return e.get() == entry; });
    if (unshared != unshared_.end()) {
        unshared_.erase(unshared);
        return true;
    }
    // Found by address: an entry the loader does not hold is not read at all.
    const auto it = std::find_if(keyframes_.begin(), keyframes_.end(),
                                 [entry](const auto& held) { return held.second.get() == entry; });
    if (it == keyframes_.end()) return false;
    if (--entry->users > 0) return true;
    keyframes_.erase(it);
    return true;
}

bool ModelLoader::UnloadFile(const char* path) {
    const std::string key = path ? path : "";
    // A model under the path takes the release; keyframes under the same path are reached only
    // when there is no such model.
    if (auto it = models_.find(key); it != models_.end()) {
        if (--it->second->users == 0) {
            // The index key is read from the entry, so this must come before the entry is erased.
            modelsByRoot_.erase(it->second->root.Get());
            models_.erase(it);
        }
        return true;
    }
    if (auto it = keyframes_.find(key); it != keyframes_.end()) {
        if (--it->second->users == 0) keyframes_.erase(it);
        return true;
    }
    return false;
}

// Looking up adds no user, so the pointer is good only while somebody else's use keeps the entry.
const ModelEntry* ModelLoader::FindModel(const char* path) const {
    const auto it = models_.find(path ? path : "");
    return it == models_.end() ? nullptr : it->second.get();
}

const KeyframeEntry* ModelLoader::FindKeyframes(const char* path) const {
    const auto it = keyframes_.find(path ? path : "");
    return it == keyframes_.end() ? nullptr : it->second.get();
}
