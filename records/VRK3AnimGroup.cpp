/*
 * Holds the action names of each play type and the groups that store a frame for each action. The
 * names fix how many actions a group has: SetGroup looks up the group's play type, counts that
 * type's names and sizes frames_ to match, and the action methods check their index against
 * frames_. Frames go in through SetActionTime, ComputeFrameTimes turns them into seconds, and
 * GetActionTime reads the result. Groups link to one another through next_.
 */
#include "records/VRK3AnimGroup.h"

#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cmath>

// clang-format off
const char* const AnimGroupActionNames[MaxAnimGroupActions][AnimPlayTypeCount] = {
    // one-shot, looping, attack, ranged, shield, pick and probe, spell, melee
    {"Start", "Start", "Start", "Equip Start", "Block Start", "Equip Start", "Equip Start", "Equip Start"},
    {"Stop", "Stop", "Hit", "Equip Attach", "Block Hit", "Equip Attach", "Equip Attach", "Equip Attach"},
    {"", "Loop Start", "Stop", "Equip Stop", "Block Stop", "Equip Stop", "Equip Stop", "Equip Stop"},
    {"", "Loop Stop", "", "Unequip Start", "", "Unequip Start", "Unequip Start", "Unequip Start"},
    {"", "", "", "Unequip Detach", "", "Unequip Detach", "Unequip Detach", "Unequip Detach"},
    {"", "", "", "Unequip Stop", "", "Unequip Stop", "Unequip Stop", "Unequip Stop"},
    {"", "", "", "Shoot Start", "", "Start", "Self Start", "Slash Start"},
    {"", "", "", "Shoot Attach", "", "Stop", "Self Release", "Slash Min Attack"},
    {"", "", "", "Shoot Min Attack", "", "", "Self Stop", "Slash Max Attack"},
    {"", "", "", "Shoot Max Attack", "", "", "Touch Start", "Slash Min Hit"},
    {"", "", "", "Shoot Min Hit", "", "", "Touch Release", "Slash Hit"},
    {"", "", "", "Shoot Release", "", "", "Touch Stop", "Slash Small Follow Start"},
    {"", "", "", "Shoot Follow Start", "", "", "Target Start", "Slash Small Follow Stop"},
    {"", "", "", "Shoot Follow Attach", "", "", "Target Release", "Slash Medium Follow Start"},
    {"", "", "", "Shoot Follow Stop", "", "", "Target Stop", "Slash Medium Follow Stop"},
    {"", "", "", "", "", "", "", "Slash Large Follow Start"},
    {"", "", "", "", "", "", "", "Slash Large Follow Stop"},
    {"", "", "", "", "", "", "", "Chop Start"},
    {"", "", "", "", "", "", "", "Chop Min Attack"},
    {"", "", "", "", "", "", "", "Chop Max Attack"},
    {"", "", "", "", "", "", "", "Chop Min Hit"},
    {"", "", "", "", "", "", "", "Chop Hit"},
    {"", "", "", "", "", "", "", "Chop Small Follow Start"},
    {"", "", "", "", "", "", "", "Chop Small Follow Stop"},
    {"", "", "", "", "", "", "", "Chop Medium Follow Start"},
    {"", "", "", "", "", "", "", "Chop Medium Follow Stop"},
    {"", "", "", "", "", "", "", "Chop Large Follow Start"},
    {"", "", "", "", "", "", "", "Chop Large Follow Stop"},
    {"", "", "", "", "", "", "", "Thrust Start"},
    {"", "", "", "", "", "", "", "Thrust Min Attack"},
    {"", "", "", "", "", "", "", "Thrust Max Attack"},
    {"", "", "", "", "", "", "", "Thrust Min Hit"},
    {"", "", "", "", "", "", "", "Thrust Hit"},
    {"", "", "", "", "", "", "", "Thrust Small Follow Start"},
    {"", "", "", "", "", "", "", "Thrust Small Follow Stop"},
    {"", "", "", "", "", "", "", "Thrust Medium Follow Start"},
    {"", "", "", "", "", "", "", "Thrust Medium Follow Stop"},
    {"", "", "", "", "", "", "", "Thrust Large Follow Start"},
    {"", "", "", "", "", "", "", "Thrust Large Follow Stop"},
};
// clang-format on

uint32_t GetAnimPlayTypeActionCount(int playType) {
    // A group without a play type passes 255 here and so gets no actions.
    if (playType < 0 || playType >= AnimPlayTypeCount) return 0;
    uint32_t count = 0;
    // Counts down the column to its first empty name, so names must stand without gaps: looping
    // has Start, Stop, Loop Start and Loop Stop and gives 4. The row limit is tested first because
    // the melee column fills all 39 rows and has no empty name to stop at.
    while (count < MaxAnimGroupActions && *AnimGroupActionNames[count][playType])
        ++count;
    return count;
}

uint8_t GetAnimGroupPlayType(int group) {
    // Both ends are tested before the table is read, so a negative index is as harmless as one
    // that is too large.
    return group >= 0 && group < AnimGroupCount ? AnimGroupTypes[group] : NoAnimGroup;
}

const char* GetAnimGroupName(int group) {
    return group >= 0 && group < AnimGroupCount ? AnimGroupNames[group] : "";
}

VRK3AnimGroup::VRK3AnimGroup(int group) {
    SetTag(MakeTag("ANIG"));
    SetGroup(group);
}

// next_ and the sounds are plain pointers, so destroying a group frees neither the groups behind
// it nor its sounds. Whoever made them must do that.
VRK3AnimGroup::~VRK3AnimGroup() = default;

void VRK3AnimGroup::SetGroup(int group) {
    // The index is kept in eight bits, so it has to lie within 0 to 255. From 150 up it is stored,
    // but there is no play type and frames_ stays empty.
    group_ = static_cast<uint8_t>(group);
    // assign, unlike resize, also sets frames left from an earlier group back to 0.
    frames_.assign(GetAnimPlayTypeActionCount(GetAnimGroupPlayType(group_)), 0);
}

void VRK3AnimGroup::Append(VRK3AnimGroup* group) {
    VRK3AnimGroup* last = this;
    // Walks to the end on each call. The new group may bring a chain of its own, but it must not
    // be in this chain already: the links would then form a ring and this loop would never end.
    while (last->next_)
        last = last->next_;
    last->next_ = group;
}

void VRK3AnimGroup::CopyFrom(const VRK3AnimGroup& other) {
    // Has to come before the frames are copied, since it zeroes them. next_ is not copied, so the
    // copy does not join the other's chain.
    SetGroup(other.group_);
    CopyHeader(&other);
    frames_ = other.frames_;
    for (const AnimSoundEntry& entry : other.sounds_) {
        // The time is left at 0, so the copy needs its own ComputeFrameTimes before its sound
        // times can be used.
        AnimSoundEntry copy;
        copy.frame = entry.frame;
        copy.sound = entry.sound;
        copy.value = entry.value;
        copy.factor = entry.factor;
        sounds_.push_back(copy);
    }
}

bool VRK3AnimGroup::SetActionTime(int action, int32_t frame) {
    // Takes a frame number, not seconds. Once the times have been computed, a new frame shows in
    // GetActionFrame but no longer changes what GetActionTime returns.
    if (action < 0 || static_cast<size_t>(action) >= frames_.size()) return false;
    frames_[static_cast<size_t>(action)] = frame;
    return true;
}

int32_t VRK3AnimGroup::GetActionFrame(int action) const {
    // The 0 for a missing action looks the same as a real frame 0; GetActionCount tells them
    // apart.
    if (action < 0 || static_cast<size_t>(action) >= frames_.size()) return 0;
    return frames_[static_cast<size_t>(action)];
}

void VRK3AnimGroup::ComputeFrameTimes() {
    // The flag guards the action times alone. Sound times below are worked out on each call, so a
    // sound added later gets its time from another call.
    if (!timesComputed_) {
        timesComputed_ = true;
        times_.resize(frames_.size());
        for (size_t i = 0; i < frames_.size(); ++i) {
            // At 15 frames a second, frame 30 becomes about 2.0 seconds.
            times_[i] = static_cast<float>(frames_[i]) * AnimFrameSeconds;
            if (std::isnan(times_[i]))
                ReportWarning("#QNAN time calced for frame %i of %i in anim %s.", static_cast<int>(i),
                              static_cast<int>(frames_.size()), GetName());
        }
    }
    for (AnimSoundEntry& entry : sounds_)
        entry.time = static_cast<float>(entry.frame) * AnimFrameSeconds;
}

float VRK3AnimGroup::GetActionTime(int action) const {
    // The two ends are tested apart so that the report says which one was missed, and so that the
    // cast to size_t below never sees a negative number.
    if (action < 0) {
        ReportWarning("Invalid anim group action (action %d too small) in %s (%d).", action, GetName(),
                      group_);
        return 0.0f;
    }
    // The maximum in the report is the number of frames, one more than the last valid index: with
    // 3 frames, action 3 is reported as too big with 3 as the maximum.
    if (static_cast<size_t>(action) >= frames_.size()) {
        ReportWarning("Invalid anim group action (action %d too big %d max) in %s (%d).", action,
                      static_cast<int>(frames_.size()), GetName(), group_);
        return 0.0f;
    }
    // Before ComputeFrameTimes the frame gives the time directly.
    const float time = timesComputed_
                           ? times_[static_cast<size_t>(action)]
                           : static_cast<float>(frames_[static_cast<size_t>(action)]) * AnimFrameSeconds;
    if (std::isnan(time)) {
        ReportWarning("Time %d in group %d is QNAN", action, group_);
        return 0.0f;
    }
    return time;
}

// The pointer leads into sounds_, so it may dangle after AddSound or a CopyFrom into this group,
// either of which can move the entries. Null past the last entry lets a caller loop until it gets
// null.
const AnimSoundEntry* VRK3AnimGroup::GetSound(uint32_t index) const {
    return index < sounds_.size() ? &sounds_[index] : nullptr;
}
