#pragma once
// Keyframe extraction: an animated model below "Meshes" gets two loose files
// beside it, named "X" + the model's file name: "X....NIF", the model without
// its keyframe controllers, and "X....KF", those controllers with the names of
// the objects they drive and the model's text keys, which the model loader
// reads as a named sequence. It runs on demand (EnsureKeyframeFile); start-up
// reads what decides whether an existing keyframe file is still good, and
// shutdown stores when this run began.
#include <cstdint>
#include <string>
#include <string_view>

class NiNode;

// Start-up, after the archives are open: the ini switch "SkipKFExtraction",
// the registry's "Last Keyframe Extract Time", this run's start time, and
// whether some archive is newer than the last extraction.
void CheckKeyframeExtraction();
// Shutdown, before the archives close: this run's start time becomes the
// "Last Keyframe Extract Time".
void SaveKeyframeExtractTime();

// True when a usable keyframe file of the model exists or was made now.
bool EnsureKeyframeFile(const char* model);
bool KeyframeFileExists(const char* model);
// Writes both files; true only when both were written. Visibility
// controllers are taken off the model when asked.
bool ExtractKeyframes(const char* model, bool removeVisibilityControllers);

// The "X" file of a model: "r\foo.nif" with "KF" gives "Meshes\r\Xfoo.KF"
// ("Data Files\Meshes\..." under the data folder); a drive path keeps its
// folder; a ".1st" ending is kept ("base_anim.1st" -> "Meshes\Xbase_anim.1st.KF").
std::string MakeKeyframeFileName(std::string_view model, std::string_view extension, bool underDataFolder);

// The first node of the tree (the root first, depth first) that carries a
// keyframe controller, or null.
NiNode* FindKeyframeControllerNode(NiNode* root);

// The values the start-up check keeps for the run.
struct KeyframeExtractionState {
    bool skip = false;
    int64_t lastExtractTime = 0; // seconds since 1970, 0 for none
    int64_t startTime = 0;       // this run's start, 0 when the registry could not be opened
    bool archiveNewer = false;   // some archive is newer than the last extraction
};
const KeyframeExtractionState& GetKeyframeExtractionState();
// Tests set the state directly.
void SetKeyframeExtractionState(const KeyframeExtractionState& state);
