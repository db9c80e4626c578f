#pragma once
// The sound a creature makes for a sound-generator type (left foot, right
// foot, roar, ...): its own generator's, else the last generic one. Keyframe
// "SoundGen:" notes and the footstep check use it.
#include <cstdint>

class DataHandler;
class VRK3Object;
class VRK3Sound;

// A type of 8 or more gives null; a creature that borrows another's sounds
// looks for that one's generators.
VRK3Sound* GetCreatureSoundGen(DataHandler* handler, VRK3Object* object, int32_t type);
// The first creature whose model is the path (without regard to case) gives
// its sound; without one the generic generators answer.
VRK3Sound* FindCreatureSoundByModel(const char* model, int32_t type);

// The animation parts of the actor library: the parser's sound lookups and
// the model loader's group building. RegisterActorKinds calls it.
void RegisterAnimationServices();
// The load steps of the editor: the base animations after the data files
// (released with the store's data) and the footstep check. Apart from the
// kinds, so that a store that is only read (tests, tools) reports neither.
void RegisterAnimationLoadSteps();

// What the footstep check after loading found; the editor plays no footsteps.
struct FootstepSounds {
    float volume = 1.0f;
    VRK3Sound* genericLeft = nullptr;
    VRK3Sound* genericRight = nullptr;
    VRK3Sound* named[10] = {};
    VRK3Sound* generic[4] = {}; // types 4 to 7
};
const FootstepSounds& GetFootstepSounds();
// Reads "PC Footstep Volume" and reports the footstep sounds the data lacks.
void LoadFootstepSounds();
