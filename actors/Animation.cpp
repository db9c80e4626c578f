/*
 * Binds keyframe sequences to a skeleton, poses it, and works out the timing and ground speed of
 * its animation groups. A source is added under a kind, either whole or split by bone name into
 * lower, upper and left arm layers. Before that, sideways and forward travel is moved from the
 * root bone's track to a node called MRT, so the figure stays in place while its travel can still
 * be measured. Attach comes first, as it sets the root and the manager; a kind's keyframes must be
 * in before AddAnimGroup, or its groups get speed 0.
 */
#include "actors/Animation.h"

#include "engine/NiKeyframeController.h"
#include "engine/NiKeyframeSequence.h"
#include "engine/NiNode.h"
#include "platform/AsciiCase.h"
#include "records/ModelHelperNodes.h"
#include "records/ModelLoader.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Indexed by kind, then layer. The names also serve as keys: GetSequenceLength finds a kind's
// lower sequence in the manager by name, so the clones must carry them. A source that is not split
// goes under the lower layer's name.
const char* const kSequenceNames[AnimKind::Count][AnimLayer::Count] = {
    {"Special Anim Lower", "Special Anim Upper", "Special Anim Left Arm"},
    {"Female Base Anim Lower", "Female Base Anim Upper", "Female Base Anim Left Arm"},
    {"Male Base Anim Lower", "Male Base Anim Upper", "Male Base Anim Left Arm"},
};

// Each bone stands in one list, so no two layers drive the same bone. A track whose bone is in
// none of them is left out of a split. MRT belongs to the lower layer, which keeps the travel with
// the legs.
const std::vector<const char*> kLayerBones[AnimLayer::Count] = {
    {"Bip01", "Bip01 Pelvis", "Bip01 Spine", "Bip01 R Thigh", "Bip01 R Calf", "Bip01 R Foot", "Bip01 R Toe0",
     "Bip01 L Thigh", "Bip01 L Calf", "Bip01 L Foot", "Bip01 L Toe0", "MRT", "Bip01 Tail", "Bip01 Tail1",
     "Bip01 Tail2", "Bip01 Tail3"},
    {"Bip01 Spine1",     "Bip01 Spine2",     "Bip01 Neck",       "Bip01 Head",       "Bip01 R Clavicle",
     "Bip01 R UpperArm", "Bip01 R Forearm",  "Bip01 R Hand",     "Bip01 R Finger0",  "Bip01 R Finger01",
     "Bip01 R Finger02", "Bip01 R Finger1",  "Bip01 R Finger11", "Bip01 R Finger12", "Bip01 R Finger2",
     "Bip01 R Finger21", "Bip01 R Finger22", "Bip01 R Finger3",  "Bip01 R Finger31", "Bip01 R Finger32",
     "Bip01 R Finger4",  "Bip01 R Finger41", "Bip01 R Finger42", "Weapon Bone"},
    {"Bip01 L Clavicle", "Bip01 L UpperArm", "Bip01 L Forearm",  "Bip01 L Hand",     "Bip01 L Finger0",
     "Bip01 L Finger01", "Bip01 L Finger02", "Bip01 L Finger1",  "Bip01 L Finger11", "Bip01 L Finger12",
     "Bip01 L Finger2",  "Bip01 L Finger21", "Bip01 L Finger22", "Bip01 L Finger3",  "Bip01 L Finger31",
     "Bip01 L Finger32", "Bip01 L Finger4",  "Bip01 L Finger41", "Bip01 L Finger42", "Shield Bone"},
};

const char* SourceName(const KeyframeEntry* keyframes) {
    return keyframes->sequence ? keyframes->sequence->GetName().c_str() : keyframes->path.c_str();
}

// The sequence a source offers first: its lower layer once split, else the whole.
NiKeyframeSequence* FirstSequence(KeyframeEntry* keyframes) {
    // The lower layer is enough for MakeInPlace, because the Bip01 and MRT tracks both go there in
    // a split.
    return keyframes->layers[0] ? keyframes->layers[0].get() : keyframes->sequence.get();
}

// Groups expected to cover ground; MeasureGroupSpeed warns when one of them comes out at speed 0.
// Both ends of a range belong to it: 43 and 50 count, 51 and 52 do not.
bool IsMovingGroupIndex(int g) {
    const auto in = [g](int low, int high) { return g >= low && g <= high; };
    return in(43, 50) || in(53, 56) || in(59, 66) || in(68, 71) || in(74, 81) || in(83, 86) || in(89, 96) ||
           in(98, 101) || in(104, 111) || in(113, 116) || in(119, 126);
}

} // namespace

const char* GetAnimSequenceName(int kind, int layer) {
    if (kind < 0 || kind >= AnimKind::Count || layer < 0 || layer >= AnimLayer::Count) return "";
    return kSequenceNames[kind][layer];
}

// A layer out of range gets the lower layer's bones, as a reference must refer to some list.
const std::vector<const char*>& GetAnimLayerBones(int layer) {
    return kLayerBones[layer < 0 || layer >= AnimLayer::Count ? 0 : layer];
}

bool IsMovingAnimGroup(uint8_t group) {
    return IsMovingGroupIndex(group);
}

Animation::Animation() {
    for (int layer = 0; layer < AnimLayer::Count; ++layer) {
        currentGroup_[layer] = NoAnimGroup;
        loopCount_[layer] = -1;
        activeKind_[layer] = -1;
    }
    // 255 marks a group that has not been added; HasAnimGroup and MeasureGroupSpeed test for it.
    for (uint8_t& kind : groupKind_)
        kind = 255;
}

Animation::~Animation() {
    // The manager goes before the sequences it plays.
    manager_.reset();
    // The skeleton may outlive this object, so the MRT node is taken off it, whether MakeInPlace
    // created it or found it there.
    if (movementNode_ && movementNode_->GetParent())
        movementNode_->GetParent()->DetachChild(movementNode_.Get());
}

// Meant for the first source: it makes a new manager, whereas AddKeyframes adds further kinds to
// the one in place. True means the skeleton is bound; what AddKeyframes answered is not passed on.
bool Animation::Attach(KeyframeEntry* keyframes, NiNode* root, bool split, int kind) {
    if (!root || kind < 0 || kind >= AnimKind::Count || sequences_[kind][0]) return false;
    skeletonRoot_ = root;
    spine1Bone_ = FindNodeNoCase(root, "Bip01 Spine1");
    spine2Bone_ = FindNodeNoCase(root, "Bip01 Spine2");
    headBone_ = FindNodeNoCase(root, "Bip01 Head");
    manager_ = std::make_unique<NiKeyframeManager>(root);
    AddKeyframes(keyframes, kind, split);
    return true;
}

// Splits a source once and keeps the outcome in its entry, so later callers reuse the layers or
// learn at once that it cannot be split. The parts are named for the kind that asked first, which
// does no harm since AddKeyframes renames its clones.
bool Animation::SplitSource(KeyframeEntry* keyframes, int kind) {
    if (keyframes->layers[1]) return true;
    if (keyframes->splitFailed || !keyframes->sequence) return false;
    std::unique_ptr<NiKeyframeSequence> parts[AnimLayer::Count];
    bool complete = true;
    for (int layer = 0; layer < AnimLayer::Count; ++layer) {
        parts[layer] = std::make_unique<NiKeyframeSequence>(kSequenceNames[kind][layer]);
        parts[layer]->SetTextKeys(keyframes->sequence->GetTextKeys());
        for (const char* bone : kLayerBones[layer])
            if (NiTimeController* controller = keyframes->sequence->FindController(bone))
                parts[layer]->AddTrack(bone, controller);
        // One empty layer fails the whole split: a source with leg and spine tracks but nothing
        // for the left arm is refused.
        if (parts[layer]->GetTracks().empty()) complete = false;
    }
    if (!complete) {
        keyframes->splitFailed = true;
        return false;
    }
    // Stored after all three proved usable, so the test of layers[1] at the top stands for the
    // full set.
    for (int layer = 0; layer < AnimLayer::Count; ++layer)
        keyframes->layers[layer] = std::move(parts[layer]);
    return true;
}

// A kind takes one source, and a second is refused. A source that cannot be split is reported and
// adds nothing, yet the answer is true and the kind stays free.
bool Animation::AddKeyframes(KeyframeEntry* keyframes, int kind, bool split) {
    if (!skeletonRoot_ || !keyframes || !keyframes->sequence || kind < 0 || kind >= AnimKind::Count ||
        sequences_[kind][0])
        return false;
    // A skeleton without a Bip01 node is played whole, even when a split is asked for.
    if (split && FindNodeNoCase(skeletonRoot_, "Bip01")) {
        // Must run before the split: it adds the MRT track to the sequence, and SplitSource then
        // carries that track into the lower layer.
        MakeInPlace(FirstSequence(keyframes));
        if (!SplitSource(keyframes, kind)) {
            ReportWarning("%s animation keyframes do not belong to anim groups!\r\n", SourceName(keyframes));
            return true;
        }
        for (int layer = 0; layer < AnimLayer::Count; ++layer) {
            // The entry keeps its own layers and this object plays clones, so the same source can
            // serve other skeletons. The manager gets plain pointers to them, which is why the
            // destructor drops it first.
            sequences_[kind][layer] = keyframes->layers[layer]->Clone(kSequenceNames[kind][layer]);
            manager_->AddSequence(sequences_[kind][layer].get());
        }
        return true;
    }
    MakeInPlace(FirstSequence(keyframes));
    sequences_[kind][0] = FirstSequence(keyframes)->Clone(kSequenceNames[kind][0]);
    manager_->AddSequence(sequences_[kind][0].get());
    return true;
}

// Changes the source's own keys, not a clone's, so one pass serves all later users of that source.
void Animation::MakeInPlace(NiKeyframeSequence* sequence) {
    if (!sequence || !skeletonRoot_) return;
    auto* root = NiDynamicCast<NiKeyframeController>(sequence->FindController("Bip01"));
    if (!root) root = NiDynamicCast<NiKeyframeController>(sequence->FindController("Root Bone"));
    if (!root) return;
    NiKeyframeData* data = root->GetData();
    // With no position keys there is no travel to move. The root node itself is put at x = y = 0,
    // keeping its height.
    if (!data || data->m_translations.keys.empty()) {
        Point3 at = skeletonRoot_->GetTranslate();
        skeletonRoot_->SetTranslate(0.0f, 0.0f, at.z);
        return;
    }
    // The node is set up before the test for an existing MRT track, because a source already
    // treated for another skeleton still needs a node on this one.
    if (!movementNode_) {
        movementNode_ = FindNodeNoCase(skeletonRoot_, "MRT");
        if (!movementNode_) {
            movementNode_ = new NiNode;
            movementNode_->SetName("MRT");
            skeletonRoot_->AttachChild(movementNode_.Get());
        }
    }
    // The root's keys were already flattened when this track was made; going on would copy their
    // zeros as the travel.
    if (sequence->FindController("MRT")) return;
    const uint32_t type = data->m_translations.interpolation;
    if (type != LINKEY && type != BEZKEY && type != TCBKEY) {
        ReportWarning("Have Dovran add position data type (%d) for Animation::MakeInPlace routine!\r\n",
                      static_cast<int>(type));
        return;
    }
    RefPtr<NiKeyframeData> moved = new NiKeyframeData;
    // The full positions are copied before the loop below clears x and y in the root's keys.
    moved->m_translations = data->m_translations;
    RefPtr<NiKeyframeController> controller = new NiKeyframeController;
    controller->m_flags = root->m_flags;
    controller->m_frequency = root->m_frequency;
    controller->m_phase = root->m_phase;
    // FLT_MAX marks a time that was not set; the new controller then keeps its own defaults.
    if (root->m_startTime != FLT_MAX && root->m_stopTime != FLT_MAX && root->m_startTime != -FLT_MAX) {
        controller->m_startTime = root->m_startTime;
        controller->m_stopTime = root->m_stopTime;
    }
    controller->SetData(moved.Get());
    sequence->AddTrack("MRT", controller.Get());
    // Height stays, so rises and dips still show. A key at (10, 120, 60) becomes (0, 0, 60) here,
    // while MRT keeps all three numbers. The tangents are cleared too, or a curved track would
    // still swing sideways between keys.
    for (auto& key : data->m_translations.keys) {
        key.value.x = key.value.y = 0.0f;
        key.forward.x = key.forward.y = 0.0f;
        key.backward.x = key.backward.y = 0.0f;
    }
}

void Animation::AddAnimGroup(VRK3AnimGroup* first, int kind) {
    for (VRK3AnimGroup* group = first; group; group = group->GetNext()) {
        const uint8_t index = group->GetGroup();
        if (index >= AnimGroupCount) continue;
        // Group 0 is queued as the starting one when nothing is playing or waiting yet.
        if (currentGroup_[0] == NoAnimGroup && index == 0 && queuedGroup_ == NoAnimGroup) queuedGroup_ = 0;
        group->ComputeFrameTimes();
        // The record and its kind are stored before MeasureGroupSpeed, which reads both by index.
        // A later group with the same index replaces the earlier one, and its sound keys are
        // cleared and refilled to match.
        groups_[index] = group;
        groupKind_[index] = static_cast<uint8_t>(kind);
        MeasureGroupSpeed(index);
        std::vector<AnimSoundEntry>& keys = soundKeys_[index];
        keys.clear();
        for (uint32_t i = 0; i < group->GetSoundCount(); ++i)
            keys.push_back(*group->GetSound(i));
        // Stable order by frame, so keys of one frame keep their note order.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const AnimSoundEntry& a, const AnimSoundEntry& b) { return a.frame < b.frame; });
    }
}

bool Animation::HasAnimGroup(uint8_t group) const {
    return group < AnimGroupCount && groupKind_[group] != 255;
}

// Both failures are reported and give 0, so a caller cannot tell them from an action that really
// lies at time 0.
float Animation::GetGroupActionTime(uint8_t group, int action) const {
    const char* name = skeletonRoot_ ? skeletonRoot_->GetName().c_str() : "";
    if (group >= AnimGroupCount) {
        ReportWarning("Invalid anim group in '%s' (index %d too big).", name, group);
        return 0.0f;
    }
    if (!groups_[group]) {
        ReportWarning("No pointer in '%s' for this anim group %s (%d).", name, AnimGroupNames[group], group);
        return 0.0f;
    }
    return groups_[group]->GetActionTime(action);
}

float Animation::GetSequenceLength(int kind) const {
    if (!manager_ || kind < 0 || kind >= AnimKind::Count) return 0.0f;
    NiKeyframeSequence* lower = manager_->FindSequence(kSequenceNames[kind][0]);
    return lower ? lower->GetLength() : 0.0f;
}

// The manager sets the nodes' local poses; full also updates the tree from the root, without which
// world positions stay as they were.
void Animation::PoseSkeleton(float time, bool full) {
    if (!skeletonRoot_) return;
    if (manager_) manager_->Update(time);
    if (full) skeletonRoot_->Update(time);
}

void Animation::UpdateSkeleton(bool full) {
    PoseSkeleton(layerTime_[0], full);
}

// Plays the lower sequence at the two ends of the group's loop and compares where the MRT node
// stands. This moves the skeleton, which is left in the pose of the loop's start.
void Animation::MeasureGroupSpeed(uint8_t group) {
    if (!movementNode_ || !manager_ || group >= AnimGroupCount) return;
    // Cleared first, so a group that cannot be measured reads as speed 0.
    groupSpeed_[group] = 0;
    VRK3AnimGroup* record = groups_[group];
    const int kind = groupKind_[group];
    if (!record || record->GetPlayType() != 1 || kind == 255 || !sequences_[kind][0]) return;
    const float loopStart = record->GetActionTime(2);
    const float loopStop = record->GetActionTime(3);
    const char* rootName = skeletonRoot_->GetName().c_str();
    // A loop of no length would divide by zero below.
    if (loopStart == loopStop) return;
    NiKeyframeSequence* lower = sequences_[kind][0].get();
    // Remembered so that a sequence already playing is not detached by the measurement.
    const bool wasAttached = manager_->IsAttached(lower);
    if (!manager_->Attach(lower)) {
        ReportWarning("Unable to LayerActivate for AnimGroup \"%s\" for \"%s\".\r\n", record->GetName(),
                      rootName);
        return;
    }
    manager_->Update(loopStop);
    Point3 end = movementNode_->GetTranslate();
    if (std::isnan(end.x))
        ReportWarning("#QNAN movement delta x for time %f in %s anim \"%s\" group %s.\r\n", loopStop,
                      lower->GetName().c_str(), rootName, record->GetName());
    manager_->Update(loopStart);
    const Point3 begin = movementNode_->GetTranslate();
    if (!wasAttached && !manager_->Detach(lower)) {
        ReportWarning("Unable to LayerDeactivate for AnimGroup \"%s\" for \"%s\".\r\n", record->GetName(),
                      rootName);
        return;
    }
    manager_->SetTimeOffset(lower, 0.0f);
    const float dx = end.x - begin.x, dy = end.y - begin.y;
    // Distance over the ground per unit of time, cut to a whole number: from y = 10 to y = 170
    // over 2 gives 80, and 0.9 gives 0. Height does not count.
    groupSpeed_[group] = static_cast<uint16_t>(std::sqrt(dx * dx + dy * dy) / (loopStop - loopStart));
    // Drops any movement held so far, so that the jump between the two test poses is not carried
    // into playback.
    movement_ = Point3();
    if (groupSpeed_[group] == 0 && IsMovingGroupIndex(group))
        ReportWarning("AnimGroup \"%s\" for \"%s\" was exported with \"Animate in Place\" from MAX.\r\n",
                      record->GetName(), rootName);
}
