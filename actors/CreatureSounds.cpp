/*
 * Finds the sound for a creature and a sound-generator type, gathers the footstep sounds into one
 * shared struct, and registers these lookups with the animation code. The search by model path
 * ends in the search by object, which walks the handler's generator records while holding its
 * sound lock. LoadFootstepSounds rebuilds the shared struct, so until it has run GetFootstepSounds
 * shows the defaults. The two Register functions pass on plain function pointers and do no lookups
 * themselves.
 */
#include "actors/CreatureSounds.h"

#include "actors/VRK3ObjectCREA.h"
#include "objects/VRK3Sound.h"
#include "objects/VRK3SoundGen.h"
#include "platform/AsciiCase.h"
#include "platform/Profile.h"
#include "records/AnimGroupParser.h"
#include "records/AnimatedObject.h"
#include "records/BaseAnimations.h"
#include "records/DataHandler.h"
#include "records/ModelLoader.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstdlib>
#include <mutex>

namespace {

constexpr char kIniFile[] = ".\\Quenlith.ini";
constexpr uint32_t TagCREA = MakeTag("CREA");

// Replaced as a whole by each LoadFootstepSounds. GetFootstepSounds returns a reference to this
// object, so a caller that keeps it sees the new values after a reload.
FootstepSounds footsteps;

// Null without a current handler, and also when the record found is no VRK3Sound, since the cast
// then fails.
VRK3Sound* FindSound(const char* id) {
    DataHandler* handler = DataHandler::Current();
    return handler ? dynamic_cast<VRK3Sound*>(handler->GetSound(id)) : nullptr;
}

// The place in SoundGenTypeNames is the type number. An unknown name gives -1, which
// GetCreatureSoundGen answers with null.
int SoundGenType(const char* name) {
    for (uint32_t type = 0; type < VRK3SoundGen::TypeCount; ++type)
        if (platform::EqualsNoCase(name, SoundGenTypeNames[type])) return static_cast<int>(type);
    return -1;
}

VRK3Sound* CreatureSound(const char* model, int type) {
    return FindCreatureSoundByModel(model, type);
}

void LoadBaseAnimationsStep(DataHandler* handler) {
    GetBaseAnimations(handler)->LoadBaseAnimations();
}

void ReleaseBaseAnimationsStep(DataHandler* handler) {
    ReleaseBaseAnimations(handler);
}

bool IsMaleBaseAnimation(const char* model) {
    return model && (platform::EqualsNoCase(model, "base_anim.nif") ||
                     platform::EqualsNoCase(model, "base_anim.1st.nif"));
}

bool IsFemaleBaseAnimation(const char* model) {
    return model && (platform::EqualsNoCase(model, "base_anim_female.nif") ||
                     platform::EqualsNoCase(model, "base_anim_female.1st.nif"));
}

// Fits the step signature; the handler is not used because LoadFootstepSounds asks for the current
// one itself.
void FootstepStep(DataHandler*) {
    LoadFootstepSounds();
}

} // namespace

VRK3Sound* GetCreatureSoundGen(DataHandler* handler, VRK3Object* object, int32_t type) {
    if (!handler || type < 0 || type >= static_cast<int32_t>(VRK3SoundGen::TypeCount)) return nullptr;
    VRK3Object* creature = nullptr;
    // Any other object leaves creature null, so only a generic generator can answer for it.
    if (object && object->GetTag() == TagCREA) {
        creature = object;
        // The borrowed creature takes the place of the object's own. Only one step is followed: a
        // lender that itself borrows is not looked through.
        if (auto* record = dynamic_cast<VRK3ObjectCREA*>(object))
            if (auto* borrowed = dynamic_cast<VRK3Object*>(record->GetSoundGenCreature()))
                creature = borrowed;
    }
    // Held until the return, so the walk and the reads of the generators happen under one lock.
    std::lock_guard lock(handler->GetSoundLock());
    VRK3Sound* generic = nullptr;
    LinkList* generators = handler->GetRecordList(DataHandler::SoundGens);
    for (LinkListNode* node = generators ? generators->Head() : nullptr; node; node = node->next) {
        auto* generator = dynamic_cast<VRK3SoundGen*>(node->As<VRK3Form>());
        if (!generator || generator->GetType() != static_cast<uint32_t>(type)) continue;
        // A creature's own generator ends the walk at once, while a generic one is only noted, as
        // the creature's may still follow. For generic A, generic B, own C the answer is C;
        // without C it is B.
        if (creature && generator->GetCreature() == creature) return generator->GetSound();
        if (!generator->HasCreature()) generic = generator->GetSound();
    }
    return generic;
}

VRK3Sound* FindCreatureSoundByModel(const char* model, int32_t type) {
    DataHandler* handler = DataHandler::Current();
    if (!handler) return nullptr;
    for (VRK3Object* object = handler->GetObjects()->First(); object; object = ObjectList::Next(object)) {
        if (object->GetTag() != TagCREA) continue;
        auto* creature = dynamic_cast<BoundObject*>(object);
        const char* own = creature ? creature->GetModel() : nullptr;
        // The first matching model decides, even if that creature has no generator of the type;
        // the generic sound then answers. A null path matches nothing.
        if (own && model && platform::EqualsNoCase(own, model))
            return GetCreatureSoundGen(handler, object, type);
    }
    return GetCreatureSoundGen(handler, nullptr, type);
}

const FootstepSounds& GetFootstepSounds() {
    return footsteps;
}

void LoadFootstepSounds() {
    char text[64] = {};
    // The default is text like any stored value: atof reads "1.0f" up to the f and gives 1. Text
    // that does not start with a number gives a volume of 0.
    win::GetPrivateProfileStringA("General", "PC Footstep Volume", "1.0f", text, sizeof text, kIniFile);
    // Clears what an earlier load found, so no pointer of that load remains when a sound is now
    // missing.
    footsteps = FootstepSounds();
    footsteps.volume = static_cast<float>(std::atof(text));
    DataHandler* handler = DataHandler::Current();
    footsteps.genericLeft = GetCreatureSoundGen(handler, nullptr, 0);
    if (!footsteps.genericLeft) ReportWarning("Need to add a generic sound for the default left foot.\r\n");
    footsteps.genericRight = GetCreatureSoundGen(handler, nullptr, 1);
    if (!footsteps.genericRight) ReportWarning("Need to add a generic sound for the default right foot.\r\n");
    // The order fixes the meaning of footsteps.named: even places are left feet, odd places right
    // feet.
    static const char* const kNames[10] = {
        "FootBareLeft", "FootBareRight", "FootLightLeft",  "FootLightRight", "FootMedLeft",
        "FootMedRight", "FootHeavyLeft", "FootHeavyRight", "FootWaterLeft",  "FootWaterRight"};
    for (int i = 0; i < 10; ++i) {
        footsteps.named[i] = FindSound(kNames[i]);
        if (!footsteps.named[i]) ReportWarning("Need to add a foot sound called \"%s\".\r\n", kNames[i]);
    }
    // Type 4 goes to place 0 and type 7 to place 3. A missing one stays null without a warning.
    for (int type = 4; type < 8; ++type)
        footsteps.generic[type - 4] = GetCreatureSoundGen(handler, nullptr, type);
}

void RegisterAnimationServices() {
    AnimSoundServices sounds;
    sounds.findSound = &FindSound;
    sounds.soundGenType = &SoundGenType;
    sounds.findCreatureSound = &CreatureSound;
    SetAnimSoundServices(sounds);
    AnimGroupServices groups;
    groups.build = &BuildAnimGroups;
    groups.destroy = &DeleteAnimGroupList;
    SetAnimGroupServices(groups);
    AnimationServices models;
    models.isMaleBaseAnimation = &IsMaleBaseAnimation;
    models.isFemaleBaseAnimation = &IsFemaleBaseAnimation;
    SetAnimationServices(models);
}

void RegisterAnimationLoadSteps() {
    const struct {
        DataHandlerStep step;
        DataHandlerStepFunction function;
    } steps[] = {
        {DataHandlerStep::Initialize, &LoadBaseAnimationsStep},
        {DataHandlerStep::ClearKinds, &ReleaseBaseAnimationsStep},
        {DataHandlerStep::InitializeObjects, &FootstepStep},
    };
    for (const auto& entry : steps) {
        // Removed before it is added, so that a second call does not register the same function
        // twice for a step.
        RemoveDataHandlerStep(entry.step, entry.function);
        AddDataHandlerStep(entry.step, entry.function);
    }
}
