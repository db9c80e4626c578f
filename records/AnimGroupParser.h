#pragma once
// Animation groups from a keyframe file's text keys. A key's text holds one
// note a line: "<group>: <action>" marks the action's frame in the group, and
// "Sound: <id>[, value[, factor]]" or "SoundGen: <type>..." adds a sound to the
// group being described (and to every other group still open). The model
// loader builds the chain of every keyframe file it loads this way.
#include "records/VRK3AnimGroup.h"

#include <cstdint>

class NiKeyframeSequence;
class VRK3Form;

// Up to this many groups of play types 0 to 2 may be open (started, not yet
// stopped) at once; a file that opens more is reported and gets no groups.
constexpr int MaxOpenAnimGroups = 5;

// Replaces *chain with the groups the sequence's text keys describe; the
// number of groups made. path names the file in reports and finds the
// creature whose sound generators a "SoundGen:" note uses.
uint16_t BuildAnimGroups(NiKeyframeSequence* sequence, const char* path, VRK3AnimGroup** chain);
// Deletes every group of the chain.
void DeleteAnimGroupList(VRK3AnimGroup* chain);
// The start of the line after the first line feed (further carriage returns
// and line feeds skipped); null when there is no line feed or nothing follows.
const char* NextTextLine(const char* text);

// Whether the group allows the action (the actions the parser tries).
bool AnimGroupAllowsAction(int group, int action);
// The order in which the parser tries a group's actions; its length in count.
const int* GetAnimGroupActionList(int group, int* count);

// Whether base animations must (1), must not (255) or may (0) hold a group,
// for third-person (view 0) and first-person (view 1) animations.
uint8_t GetAnimGroupRequirement(int group, int view);

// How notes find their sounds; the object records fill it. Without a lookup
// every sound note is a bad note.
struct AnimSoundServices {
    // The sound (SOUN) of the ID, or null.
    VRK3Sound* (*findSound)(const char* id) = nullptr;
    // The sound of the generator type (its index among the sound-generator
    // type names, or -1 for none) that the creature of the model uses.
    int (*soundGenType)(const char* name) = nullptr;
    VRK3Sound* (*findCreatureSound)(const char* model, int type) = nullptr;
};
void SetAnimSoundServices(const AnimSoundServices& services);
