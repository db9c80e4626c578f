// Playing an actor's animation groups: each of the three body layers plays
// one group at a time and steps through its actions as its time passes; the
// lower layer can hold one queued group; the upper body and the left arm
// follow the lower body whenever they have nothing of their own to play.
#include "actors/Animation.h"

#include "engine/NiKeyframeSequence.h"
#include "engine/NiNode.h"
#include "objects/SoundPreview.h"
#include "objects/VRK3Sound.h"
#include "platform/SystemTime.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <cmath>
#include <string>

namespace {

uint32_t SystemClock() {
    return win::timeGetTime();
}

void PlayKeySound(const char* path) {
    PlayShortSound(path);
}

// Shared by all Animation objects of the process. The setters below put the default back for a
// null argument, so callers need no null check.
AnimationClock clockSource = &SystemClock;
AnimationSoundPlayer soundPlayer = &PlayKeySound;

uint32_t Now() {
    return clockSource();
}

// Tells at which actions a group of types 3, 5, 6 and 7 is over. Together with StartingAction this
// cuts the actions into runs: type 3 in mode 4 starts at 3, steps through 4 and ends at 5.
bool IsEndingAction(int type, int action) {
    switch (type) {
    case 3:
        return action == 2 || action == 5 || action == 14;
    case 5:
        return action == 2 || action == 5 || action == 7;
    case 6:
        return action == 2 || action == 5 || action == 8 || action == 11 || action == 14;
    case 7:
        return action == 2 || action == 5 || action == 12 || action == 14 || action == 16 || action == 23 ||
               action == 25 || action == 27 || action == 34 || action == 36 || action == 38;
    default:
        return false;
    }
}

// The action a layer starts at; -1 keeps the current one.
int StartingAction(int type, int mode) {
    switch (type) {
    case 0:
        return 0;
    case 1:
        return mode == 2 ? 2 : 0;
    case 2:
    case 4:
        return 0;
    case 3:
        return mode == 3 ? 0 : mode == 4 ? 3 : 6;
    case 5:
        return mode == 1 ? 6 : mode == 3 ? 0 : mode == 4 ? 3 : -1;
    case 6:
        if (mode == 1 || mode == 9) return 6;
        return mode == 3 ? 0 : mode == 4 ? 3 : mode == 10 ? 9 : mode == 11 ? 12 : -1;
    case 7:
        // Mode 6 starts at 17 and runs to the ending action 23. Runs such as 24 to 25 have no mode
        // here; SetLayerGroup can enter them by action number.
        return mode == 3 ? 0 : mode == 4 ? 3 : mode == 5 ? 6 : mode == 6 ? 17 : mode == 7 ? 28 : -1;
    default:
        return -1;
    }
}

} // namespace

// Returns the replaced clock so that the caller can put it back. Existing animations still hold a
// lastTickTime_ read from the old clock, so they need RestartClock if the two clocks count from
// different points.
AnimationClock SetAnimationClock(AnimationClock clock) {
    const AnimationClock previous = clockSource;
    clockSource = clock ? clock : &SystemClock;
    return previous;
}

AnimationSoundPlayer SetAnimationSoundPlayer(AnimationSoundPlayer player) {
    const AnimationSoundPlayer previous = soundPlayer;
    soundPlayer = player ? player : &PlayKeySound;
    return previous;
}

float Animation::ActionTime(int layer, int action) const {
    return GetGroupActionTime(currentGroup_[layer], action);
}

// Strict, while ActionReached includes equality: a layer standing exactly on an action's time has
// reached it but not passed it.
bool Animation::ActionPassed(int layer, int action) const {
    return ActionTime(layer, action) < layerTime_[layer];
}

bool Animation::ActionReached(int layer, int action) const {
    return ActionTime(layer, action) <= layerTime_[layer];
}

// The group's type decides what mode means. Types 0 and 1 wait in the single queue slot in mode 0,
// or start at once; the others start at once, or change nothing if their type does not take the
// mode. A queued group goes to the lower layer whatever layer is passed, and a later one replaces
// it. The loop count matters to type 1 alone.
void Animation::PlayGroup(uint8_t group, int layer, int mode, int32_t loops) {
    if (group == NoAnimGroup || !HasAnimGroup(group) || layer < 0 || layer >= AnimLayer::Count) return;
    const int type = AnimGroupTypes[group];
    switch (type) {
    case 0:
        if (mode == 0) {
            queuedGroup_ = group;
            queuedLoopCount_ = -1;
        } else if (mode == 1) {
            queuedGroup_ = NoAnimGroup;
            currentGroup_[layer] = group;
            loopCount_[layer] = -1;
            ActivateLayer(layer, 0);
            SyncLowerLayerStart(group, layer, 1);
        }
        break;
    case 1:
        // Asked again for the loop it is already in, the layer plays on instead of jumping back to
        // the start. Clearing the queue also cancels a change that was waiting.
        if (currentGroup_[layer] == group && !ActionPassed(layer, 3)) {
            queuedGroup_ = NoAnimGroup;
            break;
        }
        if (mode == 0) {
            queuedGroup_ = group;
            queuedLoopCount_ = loops;
        } else if (mode == 1 || mode == 2) {
            queuedGroup_ = NoAnimGroup;
            currentGroup_[layer] = group;
            loopCount_[layer] = loops;
            // Mode 1 begins at action 0 and plays the lead-in; mode 2 begins at action 2, the loop
            // start.
            ActivateLayer(layer, mode == 1 ? 0 : 2);
            SyncLowerLayerStart(group, layer, mode);
        }
        break;
    default: {
        // Keeps out the modes for which StartingAction returns -1, since the layer would then
        // start at an action left over from its former group.
        const bool allowed = type <= 4 || (type == 5 && (mode == 1 || mode == 3 || mode == 4)) ||
                             (type == 6 && (mode == 3 || mode == 4 || (mode >= 9 && mode <= 11))) ||
                             (type == 7 && mode >= 3 && mode <= 7);
        if (!allowed) return;
        currentGroup_[layer] = group;
        ActivateLayer(layer, mode);
        SyncLowerLayerStart(group, layer, mode);
        break;
    }
    }
    // Without this the next Update would add the time since the last tick to the group that has
    // just started.
    lastTickTime_ = Now();
}

void Animation::SyncLowerLayerStart(uint8_t group, int layer, int mode) {
    if (layer != 0 || group >= AnimGroupCount) return;
    const int type = AnimGroupTypes[group];
    if (type == 0 && mode != 1) return;
    if (type == 1 && mode != 1 && mode != 2) return;
    // If the upper body is already in this group, its time wins, so that both halves of the body
    // stay in step.
    if (currentGroup_[1] == currentGroup_[0]) layerTime_[0] = layerTime_[1];
    // Posing now puts the movement node at the new group's start. The next Update takes its
    // lastPos from there, so the jump between the two groups does not count as motion.
    PoseSkeleton(layerTime_[0], true);
}

// Kind -1 means no sequence. The early return leaves an attached sequence alone when the new group
// comes from the same kind.
void Animation::AttachLayerKind(int layer, int kind) {
    if (kind == activeKind_[layer]) return;
    if (activeKind_[layer] >= 0 && manager_)
        if (NiKeyframeSequence* old = sequences_[activeKind_[layer]][layer].get()) manager_->Detach(old);
    if (kind >= 0 && manager_)
        if (NiKeyframeSequence* sequence = sequences_[kind][layer].get()) manager_->Attach(sequence);
    activeKind_[layer] = kind;
}

// Moves forward only, so a caller going back in time must first set nextSoundKey_ to 0. A key
// exactly at the given time stays due.
void Animation::SkipSoundKeysBefore(int layer, float time) {
    const uint8_t group = currentGroup_[layer];
    if (group >= AnimGroupCount) return;
    const std::vector<AnimSoundEntry>& keys = soundKeys_[group];
    while (nextSoundKey_[layer] < static_cast<int32_t>(keys.size()) &&
           keys[static_cast<size_t>(nextSoundKey_[layer])].time < time)
        ++nextSoundKey_[layer];
}

// Leaves the attached sequence as it is; a layer that also changes its group needs AttachLayerKind
// as well.
void Animation::CopyLayer(int to, int from) {
    layerTime_[to] = layerTime_[from];
    currentAction_[to] = currentAction_[from];
    loopCount_[to] = loopCount_[from];
}

// Starts the group that the caller has already put into currentGroup_. Types 0 and 1 then reach
// beyond their own layer: a group started on the lower layer is taken up by idle layers, and
// layers already playing the same group are brought to one time, action and loop count.
void Animation::ActivateLayer(int layer, int mode) {
    const uint8_t group = currentGroup_[layer];
    if (group == NoAnimGroup || !HasAnimGroup(group)) {
        AttachLayerKind(layer, -1);
        return;
    }
    AttachLayerKind(layer, groupKind_[group]);
    const int type = AnimGroupTypes[group];
    const int start = StartingAction(type, mode);
    if (start >= 0) currentAction_[layer] = start;
    nextSoundKey_[layer] = 0;
    const int action = currentAction_[layer];
    // A start partway in, such as at a loop's action 2, must not play the sounds of the part left
    // out.
    if (!((type == 0 || type == 1) && action == 0)) SkipSoundKeysBefore(layer, ActionTime(layer, action));
    layerTime_[layer] = ActionTime(layer, action);
    // The lower body joins the upper body's motion midway, so the sound keys up to the shared time
    // are skipped as well.
    if (type == 3 && layer == 0 && currentGroup_[1] == group) {
        layerTime_[0] = layerTime_[1];
        SkipSoundKeysBefore(layer, layerTime_[layer]);
    }
    if (type != 0 && type != 1) return;
    const auto follow = [this, group](int other, int from) {
        if (currentGroup_[other] == NoAnimGroup) {
            currentGroup_[other] = group;
            AttachLayerKind(other, groupKind_[group]);
            CopyLayer(other, from);
        } else if (currentGroup_[other] == group) {
            CopyLayer(other, from);
        }
    };
    if (layer == 0) {
        follow(1, 0);
        follow(2, 0);
    } else if (layer == 1) {
        // The lower layer leads even though the upper one was just started: the upper takes its
        // state and hands it on to the left arm.
        if (currentGroup_[0] == group) CopyLayer(1, 0);
        if (currentGroup_[2] == group) CopyLayer(2, 1);
    } else {
        if (currentGroup_[0] == group) CopyLayer(2, 0);
        if (currentGroup_[1] == group) CopyLayer(1, 2);
    }
}

void Animation::SetLayerGroup(uint8_t group, int action, float time, int layer) {
    if (layer < 0 || layer >= AnimLayer::Count) return;
    currentGroup_[layer] = group;
    // With action -1 the layer's current action is kept. Without a group it attaches the kind of
    // group 0, if that is installed.
    if (action == -1) {
        const uint8_t of = group == NoAnimGroup ? 0 : group;
        AttachLayerKind(layer, HasAnimGroup(of) ? groupKind_[of] : -1);
        layerTime_[layer] = time;
        return;
    }
    if (HasAnimGroup(group)) {
        // Called for its attaching and its sound key reset; the action and time it picks for this
        // layer are overwritten below.
        ActivateLayer(layer, 3);
        currentAction_[layer] = action;
    }
    layerTime_[layer] = time;
}

// Poses the sequences at the given time and adds the movement node's step since lastPos to
// movement_. With skip the step is not added but lastPos still moves, which is how a jump in time
// is kept out of the actor's motion.
void Animation::UpdateDelta(float time, Point3& lastPos, bool skip) {
    if (!movementNode_) return;
    if (manager_) manager_->Update(time);
    if (std::isnan(movement_.x)) ReportWarning("Animation::UpdateDelta #QNAN 1");
    const Point3 at = movementNode_->GetTranslate();
    if (!skip && !std::isnan(at.x)) {
        movement_ = movement_ + (at - lastPos);
        if (std::isnan(movement_.x)) ReportWarning("Animation::UpdateDelta #QNAN 2");
    }
    lastPos = at;
}

// Gives the motion gathered by the latest Update, which starts again from zero each time. Without
// a skeleton, out is left untouched. Height is dropped before the rotation, so it is the model's
// own z that goes.
bool Animation::GetMovement(Point3& out, bool rotate, bool noZ) const {
    if (!skeletonRoot_) return false;
    out = movement_;
    if (noZ) out.z = 0.0f;
    if (rotate) out = skeletonRoot_->GetRotate() * out;
    return true;
}

void Animation::PlaySoundKey(int layer) {
    const uint8_t group = currentGroup_[layer];
    if (group >= AnimGroupCount) return;
    // A layer that follows the lower one leaves its sounds to it.
    if (layer != 0 && group == currentGroup_[0]) return;
    const std::vector<AnimSoundEntry>& keys = soundKeys_[group];
    // Catches up on every key the step passed over, so a long frame loses no sounds. A key without
    // a sound file is still counted as done.
    while (nextSoundKey_[layer] < static_cast<int32_t>(keys.size())) {
        const AnimSoundEntry& key = keys[static_cast<size_t>(nextSoundKey_[layer])];
        if (key.time > layerTime_[layer]) break;
        if (key.sound && key.sound->GetFileName()) {
            const std::string path = std::string("Data Files\\Sound\\") + key.sound->GetFileName();
            soundPlayer(path.c_str());
        }
        ++nextSoundKey_[layer];
    }
}

// Once the lower layer has reached "Stop", replaces its group with the queued one; false means
// nothing was changed.
bool Animation::SwitchToQueued(int layer, Point3& lastPos) {
    if (layer != 0 || queuedGroup_ == NoAnimGroup || !ActionReached(0, 1)) return false;
    // The old group's motion is counted up to its exact "Stop", and must be, before currentGroup_
    // changes, because ActionTime looks the time up in the current group.
    UpdateDelta(ActionTime(0, 1), lastPos, false);
    currentGroup_[0] = queuedGroup_;
    loopCount_[0] = queuedLoopCount_;
    queuedGroup_ = NoAnimGroup;
    ActivateLayer(0, 1);
    // Bits 0x2 and 0x4 are 1 << layer for the upper body and the left arm, the form in which
    // Update tests holdFlags_.
    if (currentGroup_[1] == currentGroup_[0]) holdFlags_ |= 0x2;
    if (currentGroup_[2] == currentGroup_[0]) holdFlags_ |= 0x4;
    // Only moves lastPos to the new group's start; the distance between the two poses is no real
    // motion.
    UpdateDelta(ActionTime(0, currentAction_[0]), lastPos, true);
    return true;
}

void Animation::EndOrRejoin(int layer, Point3& lastPos) {
    if (layer == 0) {
        // Read before the group is cleared, as the time belongs to that group. The sequence stays
        // attached.
        const float stop = ActionTime(0, 1);
        UpdateDelta(stop, lastPos, false);
        layerTime_[0] = stop;
        currentAction_[0] = -1;
        currentGroup_[0] = NoAnimGroup;
        return;
    }
    currentGroup_[layer] = currentGroup_[0];
    AttachLayerKind(layer, HasAnimGroup(currentGroup_[0]) ? groupKind_[currentGroup_[0]] : -1);
    currentAction_[layer] = currentAction_[0];
    layerTime_[layer] = layerTime_[0];
}

void Animation::AdvanceOneShot(int layer, Point3& lastPos) {
    if (currentAction_[layer] == 0 && ActionPassed(layer, 0)) currentAction_[layer] = 1;
    // Returning here loses no ending: SwitchToQueued waits for the same "Stop" and then puts the
    // new group in place of the empty layer.
    if (layer == 0 && queuedGroup_ != NoAnimGroup) {
        SwitchToQueued(layer, lastPos);
        return;
    }
    if (ActionReached(layer, 1)) EndOrRejoin(layer, lastPos);
}

void Animation::AdvanceLooping(int layer, Point3& lastPos) {
    // A loop, since one long step may pass both the start (0) and the loop start (2); action 3
    // then stands until the layer wraps or ends.
    while ((currentAction_[layer] == 0 || currentAction_[layer] == 2) &&
           ActionPassed(layer, currentAction_[layer]))
        currentAction_[layer] = currentAction_[layer] == 0 ? 2 : 3;
    // A waiting group also stops the wrapping: the layer runs on past the loop stop to "Stop" and
    // switches there.
    if (layer == 0 && queuedGroup_ != NoAnimGroup) {
        SwitchToQueued(layer, lastPos);
        return;
    }
    const float loopStart = ActionTime(layer, 2);
    const float loopStop = ActionTime(layer, 3);
    // Count -1 loops without end. A count of 2 wraps twice, so the loop section plays three times
    // before the layer goes on to "Stop".
    if (loopStop <= layerTime_[layer] && loopCount_[layer] != 0) {
        const float reached = layerTime_[layer];
        // Splits the step at the seam. With the node at 180 before, 200 at the loop stop, 50 at
        // the loop start and 70 now, it adds 20 + 20 = 40; a plain difference would give -110.
        if (layer == 0) UpdateDelta(loopStop, lastPos, false);
        layerTime_[layer] = loopStop;
        // Plays the keys up to the loop stop while the time stands there; after the wrap they
        // would be skipped.
        PlaySoundKey(layer);
        const float length = loopStop - loopStart;
        if (length > 0.0f) {
            float time = loopStart + (reached - loopStop);
            // Back by whole loop lengths until it lies inside the loop.
            if (time > loopStop) time -= std::ceil((time - loopStop) / length) * length;
            layerTime_[layer] = time;
        } else {
            // A loop without length (or one whose start lies after its stop) restarts at its start.
            layerTime_[layer] = loopStart;
        }
        if (layer == 0) UpdateDelta(loopStart, lastPos, true);
        currentAction_[layer] = 2;
        nextSoundKey_[layer] = 0;
        SkipSoundKeysBefore(layer, loopStart);
        // Taken off once per call, even if the step covered several loop lengths.
        if (loopCount_[layer] != -1) --loopCount_[layer];
        return;
    }
    if (ActionReached(layer, 1)) EndOrRejoin(layer, lastPos);
}

// The layer must have a group, because the type is looked up without a check.
void Animation::AdvanceLayer(int layer, Point3& lastPos) {
    const uint8_t group = currentGroup_[layer];
    const int type = AnimGroupTypes[group];
    switch (type) {
    case 0:
        AdvanceOneShot(layer, lastPos);
        break;
    case 1:
        AdvanceLooping(layer, lastPos);
        break;
    case 2:
    case 4:
        // The group is tested first because the body clears it at the end, after which there is no
        // action time to look up.
        while (currentGroup_[layer] != NoAnimGroup && currentAction_[layer] <= 2 &&
               ActionPassed(layer, currentAction_[layer])) {
            if (currentAction_[layer] == 2) {
                layerTime_[layer] = ActionTime(layer, 2);
                currentGroup_[layer] = NoAnimGroup;
            } else {
                ++currentAction_[layer];
            }
        }
        if (type == 4 && currentGroup_[layer] != NoAnimGroup && ActionTime(layer, 2) == layerTime_[layer]) {
            if (!SwitchToQueued(0, lastPos)) {
                if (currentGroup_[0] != NoAnimGroup) {
                    UpdateDelta(ActionTime(0, 2), lastPos, false);
                    currentAction_[0] = -1;
                    currentGroup_[0] = NoAnimGroup;
                }
                for (int other = 1; other < AnimLayer::Count; ++other)
                    if (other != layer) {
                        currentGroup_[other] = currentGroup_[0];
                        currentAction_[other] = currentAction_[0];
                        layerTime_[other] = layerTime_[0];
                    }
            }
        }
        break;
    default:
        // At most one action is passed per call, so a long step catches up over the following
        // updates. At the end the time is set back to the last action's.
        if (ActionPassed(layer, currentAction_[layer])) {
            if (IsEndingAction(type, currentAction_[layer])) {
                layerTime_[layer] = ActionTime(layer, currentAction_[layer]);
                currentGroup_[layer] = NoAnimGroup;
            } else {
                ++currentAction_[layer];
            }
        }
        break;
    }
}

// Runs in a fixed order: start a queued group if the lower layer is idle, advance each layer, set
// the sequence offsets, pose, then add what is left of the movement. Layer 0 goes first because
// the others may rejoin it and take its time.
void Animation::Update(VRK3Object* reference, float time, float leftArmOffset, bool fullUpdate) {
    if (!skeletonRoot_) return;
    movement_ = Point3();
    if (holdFlags_ == FreezeAll) {
        PoseSkeleton(time == -1.0f ? layerTime_[0] : time, true);
        UpdateHeadAnimation();
        return;
    }
    Point3 lastPos = movementNode_ ? movementNode_->GetTranslate() : Point3();
    // Remembered from before the changes, so that the last step below can tell whether the lower
    // layer still plays the same group.
    const uint8_t lowerGroup = currentGroup_[0];
    if (currentGroup_[0] == NoAnimGroup && queuedGroup_ != NoAnimGroup) {
        currentGroup_[0] = queuedGroup_;
        queuedGroup_ = NoAnimGroup;
        loopCount_[0] = queuedLoopCount_;
        ActivateLayer(0, 1);
        UpdateDelta(ActionTime(0, 0), lastPos, true);
        // As when a group is played: the clock counts from its start, so the
        // first update after the setup does not leap by the time since boot.
        lastTickTime_ = Now();
    }
    // Posing at a given time moves only the lower layer's time. No actions, sounds or movement
    // follow from it, and leftArmOffset is used here alone.
    if (time != -1.0f) {
        layerTime_[0] = time;
        if (manager_) {
            if (activeKind_[1] >= 0 && sequences_[activeKind_[1]][1])
                manager_->SetTimeOffset(sequences_[activeKind_[1]][1].get(), 0.0f);
            if (activeKind_[2] >= 0 && sequences_[activeKind_[2]][2])
                manager_->SetTimeOffset(sequences_[activeKind_[2]][2].get(), leftArmOffset);
        }
        PoseSkeleton(layerTime_[0], true);
        return;
    }
    const uint32_t now = Now();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 it is 32, or 0.032 seconds.
    frameSeconds_ = static_cast<float>(static_cast<uint32_t>(now - lastTickTime_)) * 0.001f;
    lastTickTime_ = now;
    bool ranged = false;
    for (int layer = 0; layer < AnimLayer::Count; ++layer) {
        const uint8_t group = currentGroup_[layer];
        if (group == NoAnimGroup) continue;
        // A held layer gains no time but still goes through its actions and sound keys.
        if (!(holdFlags_ & (1u << layer))) {
            float step = frameSeconds_;
            // Scaling the time rather than the pose makes movement and sound keys follow the same
            // speed.
            if (group >= 43 && group <= 127) step *= walkSpeedFactor_;
            if (group >= 138 && group <= 143) step *= weaponSpeedFactor_;
            layerTime_[layer] += step;
        }
        if (AnimGroupTypes[group] == 3) ranged = true;
        AdvanceLayer(layer, lastPos);
        PlaySoundKey(layer);
    }
    if (manager_) {
        for (int layer = 1; layer < AnimLayer::Count; ++layer)
            if (currentGroup_[layer] != NoAnimGroup && activeKind_[layer] >= 0)
                if (NiKeyframeSequence* sequence = sequences_[activeKind_[layer]][layer].get())
                    manager_->SetTimeOffset(sequence, layerTime_[layer] - layerTime_[0]);
    }
    // A type 3 group on any layer forces the full update, whatever the caller asked for.
    PoseSkeleton(layerTime_[0], fullUpdate || ranged);
    UpdateHeadAnimation();
    // After a switch or an end, the motion up to "Stop" has been counted already and the rest
    // would be the jump between two groups.
    if (movementNode_ && currentGroup_[0] == lowerGroup) {
        const bool before = std::isnan(movement_.x);
        if (before)
            ReportWarning("Pre-existing Animation::Update qnan %s",
                          reference ? reference->GetID() : "(no reference)");
        movement_ = movement_ + (movementNode_->GetTranslate() - lastPos);
        if (!before && std::isnan(movement_.x)) ReportMovementNaN(reference, lastPos);
    }
}

// Narrows down the source: first the node's new position, then the starting one, else the sum
// itself. The caller makes sure movementNode_ is set.
void Animation::ReportMovementNaN(VRK3Object* reference, const Point3& lastPos) {
    const char* id = reference ? reference->GetID() : "(no reference)";
    std::string text;
    char line[256];
    if (std::isnan(movementNode_->GetTranslate().x))
        std::snprintf(line, sizeof line, "Animation::Update movementroot qnan %s\r\n", id);
    else if (std::isnan(lastPos.x))
        std::snprintf(line, sizeof line, "Animation::Update startingPos qnan %s\r\n", id);
    else
        std::snprintf(line, sizeof line, "Animation::Update calced qnan %s\r\n", id);
    text += line;
    for (int layer = 0; layer < AnimLayer::Count; ++layer) {
        const uint8_t group = currentGroup_[layer];
        if (group == NoAnimGroup) {
            text += "ANIM_GROUP_NONE\r\n";
            continue;
        }
        std::snprintf(line, sizeof line, "%s\t\t%s (%i)\t\t%f\r\n",
                      GetAnimSequenceName(groupKind_[group], layer), AnimGroupNames[group], group,
                      static_cast<double>(layerTime_[layer]));
        text += line;
    }
    ReportWarningText(text);
}

void Animation::RestartClock() {
    lastTickTime_ = Now();
}

// Steps on from the queued group if there is one, else from start, else from the lower layer's
// group, so repeated calls move past a choice still waiting. The second wrap means that the whole
// range was searched without a hit.
uint8_t Animation::NextAnimGroup(uint8_t start) const {
    int at = queuedGroup_ != NoAnimGroup ? queuedGroup_ : start == NoAnimGroup ? currentGroup_[0] : start;
    if (at == NoAnimGroup) at = AnimGroupCount - 1;
    int wraps = 0;
    for (;;) {
        if (++at >= AnimGroupCount) {
            at = 0;
            if (++wraps == 2) return NoAnimGroup;
        }
        if (HasAnimGroup(static_cast<uint8_t>(at))) return static_cast<uint8_t>(at);
    }
}

uint8_t Animation::PrevAnimGroup(uint8_t start) const {
    int at = queuedGroup_ != NoAnimGroup ? queuedGroup_ : start == NoAnimGroup ? currentGroup_[0] : start;
    // Starting at 0 makes the first step wrap to the last group, which is thus looked at first.
    if (at == NoAnimGroup) at = 0;
    int wraps = 0;
    for (;;) {
        if (--at < 0) {
            at = AnimGroupCount - 1;
            if (++wraps == 2) return NoAnimGroup;
        }
        if (HasAnimGroup(static_cast<uint8_t>(at))) return static_cast<uint8_t>(at);
    }
}
