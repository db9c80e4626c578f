#pragma once
// The cache of models (".NIF") and extracted keyframe files ("KF") in use:
// each is read once, whatever the number of records and references that show
// it, shared, and counted; the last release frees it. Paths are keys as the
// first caller gave them ("Meshes\x.nif"), compared without case. The data
// handler owns the one loader; records reach it through GetModelLoader().
//
// The shared root belongs to the loader: callers clone it or attach it and
// never change it. Each LoadNIF is matched by one ReleaseNIF of the root, each
// LoadKF by one ReleaseKF of the entry. Counts are 32 bits wide, so no number
// of users can wrap them.
#include "engine/NiKeyframeSequence.h"
#include "engine/NiNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class NiTextureMap;
class VRK3AnimGroup;

struct ModelEntry {
    std::string path;
    RefPtr<NiNode> root;
    uint32_t users = 0;
};

struct KeyframeEntry {
    KeyframeEntry() = default;
    KeyframeEntry(const KeyframeEntry&) = delete;
    KeyframeEntry& operator=(const KeyframeEntry&) = delete;
    // Frees the animation groups through the services that made them.
    ~KeyframeEntry();

    std::string path;
    std::unique_ptr<NiKeyframeSequence> sequence; // null when the file gave none
    VRK3AnimGroup* groups = nullptr;              // the chain made from the text keys
    uint16_t groupCount = 0;
    uint32_t users = 0;
    // The sequence split by body layer (lower, upper, left arm) once an
    // actor's animation asked for it; splitFailed when it could not be.
    std::unique_ptr<NiKeyframeSequence> layers[3];
    bool splitFailed = false;
};

// How a keyframe entry gets its animation groups from the sequence's text
// keys; the base-animation code installs them. Without them an entry has none.
struct AnimGroupServices {
    // Fills the chain and gives the group count.
    uint16_t (*build)(NiKeyframeSequence* sequence, const char* path, VRK3AnimGroup** chain) = nullptr;
    void (*destroy)(VRK3AnimGroup* chain) = nullptr;
};
void SetAnimGroupServices(const AnimGroupServices& services);

class ModelLoader {
public:
    static constexpr size_t kBuckets = 101;

    ModelLoader();
    // Reports the files still held to "Warnings.txt" (no box) and frees them.
    ~ModelLoader();
    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

    // The shared root of the model, one user more; null when neither the model
    // nor the error marker loads. A model that fails to load is reported and
    // shown as "Meshes\Marker_Error.NIF", kept under its own path.
    NiNode* LoadNIF(const char* path);
    // The keyframes of the model's extracted keyframe file, one user more. A
    // file that gives no sequence is reported; its entry is given all the
    // same, holds no sequence and is not shared (its release frees it).
    KeyframeEntry* LoadKF(const char* path, const char* sequenceName);
    // One user fewer, freed with the last; false for what the loader does not hold.
    bool ReleaseNIF(NiAVObject* root);
    bool ReleaseKF(KeyframeEntry* entry);
    // One user fewer of the model, else of the keyframe file, under that path.
    bool UnloadFile(const char* path);

    // What is held, for the editor's reports and the tests.
    size_t GetModelCount() const { return models_.size(); }
    size_t GetKeyframeCount() const { return keyframes_.size(); }
    const ModelEntry* FindModel(const char* path) const;
    const KeyframeEntry* FindKeyframes(const char* path) const;

    // The file a model path names: unchanged when it begins with "Meshes\" or
    // a drive, else below "Meshes\".
    static std::string MeshFilePath(std::string_view path);

private:
    struct NoCaseHash {
        size_t operator()(std::string_view text) const;
    };
    struct NoCaseEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    template <class T>
    using PathMap = std::unordered_map<std::string, std::unique_ptr<T>, NoCaseHash, NoCaseEqual>;

    RefPtr<NiNode> ReadModel(const std::string& path);

    PathMap<ModelEntry> models_;
    std::unordered_map<const NiNode*, ModelEntry*> modelsByRoot_;
    PathMap<KeyframeEntry> keyframes_;
    // Entries of keyframe files without a sequence, held until released.
    std::vector<std::unique_ptr<KeyframeEntry>> unshared_;
    // Textures shared between models when the world keeps no texture map.
    std::unique_ptr<NiTextureMap> textures_;
};

// The current data handler's loader, or null while there is none.
ModelLoader* GetModelLoader();
