/*
 * Splits an animated model into a stripped model and a keyframe file, and decides when that has to
 * be done again. A start-up check fills one shared state from the ini file, the registry and the
 * archive dates; later requests weigh it with the dates of the model and its keyframe file. An
 * extraction loads the model, takes controllers and text keys off its tree, saves the rest, and
 * hangs what it took on a sequence helper saved as the second file. The check has to run before
 * the requests, and the start time it noted is stored at the end.
 */
#include "records/KeyframeExtraction.h"

#include "engine/NiKeyframeController.h"
#include "engine/NiNode.h"
#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiTextKeyExtraData.h"
#include "engine/NiVisController.h"
#include "platform/AsciiCase.h"
#include "platform/AtomicFile.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "records/ArchiveList.h"
#include "records/Archives.h"
#include "records/DataPath.h"
#include "records/VRK3Stream.h"
#include "records/Warnings.h"

#include <ctime>
#include <vector>

namespace {

constexpr char kIniFile[] = ".\\Quenlith.ini";
constexpr char kEditorKey[] = "Software\\Orvane Ludrix\\VRK3 Editor";
constexpr char kExtractTimeValue[] = "Last Keyframe Extract Time";
constexpr char kDataFolder[] = "Data Files\\";
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

KeyframeExtractionState& State() {
    static KeyframeExtractionState state;
    return state;
}

// Rounds down for negative times too, where plain division would round towards zero: -1 ns gives
// -((1 + 999999999) / 1000000000) = -1, not 0.
std::int64_t Seconds(std::int64_t nanoseconds) {
    return nanoseconds >= 0 ? nanoseconds / kNanosecondsPerSecond
                            : -((-nanoseconds + kNanosecondsPerSecond - 1) / kNanosecondsPerSecond);
}

// "Meshes\" + name (a drive path as it is), its extension replaced by ".nif".
std::string ModelFilePath(std::string_view name) {
    std::string path =
        name.size() >= 2 && name[1] == ':' ? std::string(name) : "Meshes\\" + std::string(name);
    // Only a dot exactly four characters from the end counts as an extension: "base_anim.1st"
    // gives "Meshes\base_anim.nif", while a name without a dot there just gets ".nif" added.
    if (path.size() >= 4 && path[path.size() - 4] == '.') path.resize(path.size() - 4);
    return path + ".nif";
}

// A loose file's last-write time in seconds; false when it cannot be read.
bool LooseFileTime(const std::string& path, std::int64_t& seconds) {
    const platform::FileInfo info = platform::GetFileInfo(path);
    if (!info.exists || info.isDirectory) return false;
    seconds = Seconds(info.lastWriteTime);
    return true;
}

// The written file is used from now on, not the archive's copy.
void DropFromArchives(const std::string& path) {
    std::string_view relative = path;
    // Archive entries are dropped by their path below the data folder: "Data
    // Files\Meshes\r\Xfoo.NIF" becomes "Meshes\r\Xfoo.NIF". The - 1 leaves out the terminating
    // null that sizeof counts. A drive path has no such prefix and is passed whole.
    if (relative.size() >= sizeof kDataFolder - 1 &&
        platform::EqualsNoCase(relative.substr(0, sizeof kDataFolder - 1), kDataFolder))
        relative.remove_prefix(sizeof kDataFolder - 1);
    if (ArchiveList* archives = GetArchiveList()) archives->DropEntry(std::string(relative).c_str());
}

// Saves the stream's objects as the whole file: an older, longer file leaves
// no tail behind, and a failed write leaves the old file as it was.
bool SaveWhole(NiStream& stream, const std::string& path) {
    // The stream goes to memory first, so a Save that fails has not touched the file.
    std::vector<uint8_t> bytes;
    if (!stream.Save(bytes)) return false;
    return platform::WriteFileAtomically(
        platform::HostPath(path),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// controllers[i] drove the object called names[i], so both vectors must grow together. The RefPtrs
// keep controllers and text keys alive between leaving the model and joining the sequence.
struct Collected {
    std::vector<RefPtr<NiKeyframeController>> controllers;
    std::vector<std::string> names;
    RefPtr<NiTextKeyExtraData> textKeys;
};

// Pre-order over the subtree with one counter for the whole walk.
void CollectKeyframeControllers(NiAVObject* object, bool removeVisibility, unsigned& counter,
                                Collected& out) {
    // Empty child slots return before the counter goes up and use no number.
    if (!object) return;
    if (auto* controller = object->GetControllerOfType<NiKeyframeController>()) {
        // The sequence refers to objects by name, so an unnamed one gets a name here, before the
        // model is saved. The counter runs over the whole tree, so the generated names differ: the
        // root is 0, its first child 1, and an unnamed first child of that becomes "kfco2".
        if (object->GetName().empty()) object->SetName("kfco" + std::to_string(counter));
        // The object of this name keeps its controller on the stripped model.
        if (!platform::EqualsNoCase(object->GetName(), "Bip01 Footsteps")) {
            // A reference of its own, since SetTarget(nullptr) may release the one that kept the
            // controller alive.
            RefPtr<NiKeyframeController> hold = controller;
            controller->SetTarget(nullptr);
            out.controllers.push_back(hold);
            out.names.push_back(object->GetName());
        }
    }
    if (removeVisibility)
        if (NiTimeController* visibility = object->GetControllerOfType<NiVisController>())
            object->RemoveController(visibility);
    // Only the first text keys in walk order are taken; those of later objects stay on the model.
    // out.textKeys takes its reference before RemoveExtraData can release the object's.
    if (!out.textKeys)
        if (auto* keys =
                NiDynamicCast<NiTextKeyExtraData>(object->GetExtraDataOfType(&NiTextKeyExtraData::ms_RTTI))) {
            out.textKeys = keys;
            object->RemoveExtraData(keys);
        }
    ++counter;
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = 0; i < node->GetArrayCount(); ++i)
            CollectKeyframeControllers(node->GetAt(i), removeVisibility, counter, out);
}

// Creates the last folder of the path (one level).
void CreateLastFolder(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    // CreateDirectoryA makes just the last folder, so its parent must exist. It also fails when
    // the folder is already there, so the result is not looked at.
    if (slash != std::string::npos) win::CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
}

} // namespace

const KeyframeExtractionState& GetKeyframeExtractionState() {
    return State();
}
void SetKeyframeExtractionState(const KeyframeExtractionState& state) {
    State() = state;
}

void CheckKeyframeExtraction() {
    KeyframeExtractionState& state = State();
    // Starts from the defaults, so the early return below leaves no extraction time and no newer
    // archive; skip is read before that return and holds either way.
    state = KeyframeExtractionState();
    state.skip = win::GetPrivateProfileIntA("General", "SkipKFExtraction", 0, kIniFile) != 0;
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, kEditorKey, 0, win::KEY_ALL_ACCESS, &key) !=
        win::ERROR_SUCCESS)
        return;
    win::DWORD value = 0, size = sizeof value, type = 0;
    // A value of another type or size is ignored and the time stays 0, which makes an archive
    // dated after 1970 count as newer.
    if (win::RegQueryValueExA(key, kExtractTimeValue, nullptr, &type, reinterpret_cast<win::BYTE*>(&value),
                              &size) == win::ERROR_SUCCESS &&
        type == win::REG_DWORD && size == sizeof value)
        state.lastExtractTime = value;
    win::RegCloseKey(key);
    state.startTime = std::time(nullptr);
    if (ArchiveList* archives = GetArchiveList())
        for (size_t i = 0; i < archives->GetArchiveCount(); ++i) {
            const Archive* archive = archives->GetArchive(i);
            if (!archive || !*archive->GetPath()) continue;
            const platform::FileInfo info = platform::GetFileInfo(archive->GetPath());
            if (info.exists && Seconds(info.lastWriteTime) > state.lastExtractTime) {
                state.archiveNewer = true;
                break;
            }
        }
}

void SaveKeyframeExtractTime() {
    win::HKEY key = nullptr;
    if (win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, kEditorKey, 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                             win::KEY_ALL_ACCESS, nullptr, &key, nullptr) != win::ERROR_SUCCESS)
        return;
    // Stores the start of the run, not its end, so an archive changed meanwhile counts as newer
    // next time: with start 1000, archive written at 1500 and end 2000, 1000 is stored and 1500 >
    // 1000.
    const win::DWORD value = win::DWORD(State().startTime);
    win::RegSetValueExA(key, kExtractTimeValue, 0, win::REG_DWORD, reinterpret_cast<const win::BYTE*>(&value),
                        sizeof value);
    win::RegCloseKey(key);
}

std::string MakeKeyframeFileName(std::string_view model, std::string_view extension, bool underDataFolder) {
    const std::string folder = underDataFolder ? "Data Files\\Meshes" : "Meshes";
    std::string result;
    const size_t modelSlash = model.find_last_of('\\');
    if (modelSlash != std::string_view::npos) {
        result =
            model.size() >= 2 && model[1] == ':' ? std::string(model) : folder + "\\" + std::string(model);
        // Cuts back to the folder, then puts the X before the file name: "Meshes\r\foo.nif"
        // becomes "Meshes\r\" and then "Meshes\r\Xfoo.nif".
        result.resize(result.find_last_of('\\') + 1);
        result += 'X';
        result += model.substr(modelSlash + 1);
    } else {
        result = folder + "\\X" + std::string(model);
    }
    const size_t dot = model.find_last_of('.');
    if (dot != std::string_view::npos && !platform::EqualsNoCase(model.substr(dot, 4), ".1st")) {
        const size_t cut = result.find_last_of('.');
        if (cut != std::string::npos) result.resize(cut);
    }
    result += '.';
    result += extension;
    return result;
}

NiNode* FindKeyframeControllerNode(NiNode* root) {
    if (!root) return nullptr;
    if (root->GetControllerOfType<NiKeyframeController>()) return root;
    // A child that is not a node becomes null in the cast and is passed over, so a controller on
    // such a leaf does not count.
    for (unsigned i = 0; i < root->GetArrayCount(); ++i)
        if (NiNode* found = FindKeyframeControllerNode(NiDynamicCast<NiNode>(root->GetAt(i)))) return found;
    return nullptr;
}

bool KeyframeFileExists(const char* model) {
    if (!model) return false;
    return ResolveDataPath(MakeKeyframeFileName(model, "KF", false), nullptr) != kDataPathMissing;
}

bool EnsureKeyframeFile(const char* name) {
    if (!name || !*name) return false;
    const KeyframeExtractionState& state = State();
    // With skip set nothing is written, and an existing keyframe file is accepted whatever its
    // age.
    if (state.skip) return KeyframeFileExists(name);
    std::string model;
    const int modelKind = ResolveDataPath(ModelFilePath(name), &model);
    if (modelKind == kDataPathMissing) return false;
    std::string keyframes;
    const int keyframeKind = ResolveDataPath(MakeKeyframeFileName(name, "KF", false), &keyframes);

    bool extract = false;
    if (keyframeKind == kDataPathMissing) {
        extract = true;
    } else if (keyframeKind == kDataPathArchive) {
        std::int64_t unused = 0;
        // A loose model overrides an archived keyframe file without a comparison of dates; only
        // whether the model's date can be read matters, not its value.
        extract = state.archiveNewer || (modelKind == kDataPathLoose && LooseFileTime(model, unused));
    } else {
        std::int64_t keyframeTime = 0, modelTime = 0;
        if (!LooseFileTime(keyframes, keyframeTime)) return true;
        // Against a loose model the two dates decide: model 1200 and keyframes 1000 extract, equal
        // dates do not. Otherwise the last extraction time is the limit: when it is 1000, a
        // keyframe file of 1000 is made again and one of 1001 is kept.
        if (modelKind == kDataPathLoose && LooseFileTime(model, modelTime))
            extract = modelTime > keyframeTime;
        else
            extract = keyframeTime <= state.lastExtractTime;
    }
    return extract ? ExtractKeyframes(name, true) : true;
}

bool ExtractKeyframes(const char* name, bool removeVisibilityControllers) {
    if (!name || !*name) return false;
    VRK3Stream model;
    const bool precache = NiStream::GetPrecacheTextures();
    NiStream::SetPrecacheTextures(false);
    const bool loaded = model.Load(ModelFilePath(name).c_str());
    // The setting is shared by all streams, so it is put back before the result is checked;
    // returning first would leave it off after a failed load.
    NiStream::SetPrecacheTextures(precache);
    if (!loaded) return false;

    const bool firstPerson =
        platform::EqualsNoCase(name, "base_anim.1st") || platform::EqualsNoCase(name, "base_anim_female.1st");
    // A wrong object count only warns; the extraction goes on with the first object.
    if (firstPerson && model.GetObjectCount() != 2)
        ReportWarning(
            "The 1st person animation \"%s\" needs to be exported with a camera.\r\nMake sure the object "
            "was exported with cameras.\r\n",
            name);
    else if (!firstPerson && model.GetObjectCount() != 1)
        ReportWarning(
            "Only one root object allowed on file \"%s\".\r\nMake sure the object was exported without "
            "cameras.\r\n",
            name);
    RefPtr<NiNode> root = NiDynamicCast<NiNode>(model.GetObjectAt(0));
    // A model without a keyframe controller on one of its nodes fails here, before a file is
    // touched.
    if (!root || !FindKeyframeControllerNode(root)) return false;

    Collected collected;
    unsigned counter = 0;
    CollectKeyframeControllers(root, removeVisibilityControllers, counter, collected);

    const std::string strippedPath = MakeKeyframeFileName(name, "NIF", true);
    CreateLastFolder(strippedPath);
    // Only the root goes back in, so a camera loaded as the second object is not saved. The RefPtr
    // keeps the tree alive while the stream lets go of it.
    model.RemoveAllObjects();
    model.InsertObject(root);
    if (!SaveWhole(model, strippedPath)) return false;
    DropFromArchives(strippedPath);

    RefPtr<NiSequenceStreamHelper> sequence = new NiSequenceStreamHelper;
    // Controller and name are handed over in the same step, so both reach the sequence in the same
    // order. Testing i before lowering it lets the unsigned index stop at 0.
    for (size_t i = collected.controllers.size(); i-- > 0;) {
        collected.controllers[i]->SetTarget(sequence);
        sequence->AddExtraData(new NiStringExtraData(collected.names[i]));
    }
    if (collected.textKeys) sequence->AddExtraData(collected.textKeys);
    VRK3Stream keyframes;
    keyframes.InsertObject(sequence);
    const std::string keyframePath = MakeKeyframeFileName(name, "KF", true);
    DropFromArchives(keyframePath);
    // A keyframe file that could not be written is no success: the stripped
    // model alone would leave the object without its animation.
    return SaveWhole(keyframes, keyframePath);
}
