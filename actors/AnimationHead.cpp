// The head of an NPC blinks every few seconds (and would move its lips while
// talking): its geometry plays the time ranges that the head model's text keys
// "Blink: Start" to "Blink: Stop" and "Talk: Start" to "Talk: Stop" mark.
#include "actors/Animation.h"

#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "engine/NiTextKeyExtraData.h"
#include "records/ModelHelperNodes.h"
#include "records/Utilities.h"

#include <algorithm>
#include <cstdlib>

// Needs skeletonRoot_ to be set first: it looks for the first geometry under the "Head" bone and
// takes the time ranges from the head model, whose first extra data entry must be the text keys.
// When a piece is missing, headNode_ stays null and UpdateHeadAnimation and SetHeadPose do
// nothing.
void Animation::SetupHeadAnimation(NiAVObject* headModel) {
    headNode_ = nullptr;
    headModel_.Reset();
    if (!skeletonRoot_ || !headModel) return;
    NiNode* head = FindNodeNoCase(skeletonRoot_, "Head");
    auto* model = NiDynamicCast<NiNode>(headModel);
    if (!head || !model || model->GetExtraDataList().empty()) return;
    auto* keys = NiDynamicCast<NiTextKeyExtraData>(model->GetExtraDataList().front().Get());
    if (!keys) return;
    for (const RefPtr<NiAVObject>& child : head->GetChildren())
        if (NiDynamicCast<NiGeometry>(child.Get())) {
            headNode_ = child.Get();
            break;
        }
    if (!headNode_) return;
    // The markers are searched for inside the text, so one key may carry several, and a later key
    // with the same marker wins.
    for (const NiTextKey& key : keys->GetKeys()) {
        if (key.text.find("Talk: Start") != std::string::npos) talkStart_ = key.time;
        if (key.text.find("Talk: Stop") != std::string::npos) talkStop_ = key.time;
        if (key.text.find("Blink: Start") != std::string::npos) blinkStart_ = key.time;
        if (key.text.find("Blink: Stop") != std::string::npos) blinkStop_ = key.time;
    }
    if (talkStart_ == talkStop_ && blinkStart_ == blinkStop_) {
        headNode_ = nullptr;
        return;
    }
    // The geometry hangs in the reference's own tree; keep it while it is used.
    headModel_ = headNode_;
}

// blinkCountdown_ doubles as the state: nonzero, it is the seconds left until the next blink; at
// zero the blink runs and headTime_ moves on by the frameSeconds_ that Update measured.
void Animation::UpdateHeadAnimation() {
    if (!headNode_) return;
    if (blinkCountdown_ != 0.0f) {
        blinkCountdown_ -= frameSeconds_;
        if (blinkCountdown_ <= 0.0f) {
            if (talkLevel_ > 0.0f) {
                // A blink that falls due while talking is put off by another 0.1 seconds.
                blinkCountdown_ = 0.1f;
            } else {
                blinkCountdown_ = 0.0f;
                headTime_ = blinkStart_;
            }
        }
    } else {
        headTime_ += frameSeconds_;
    }
    if (talkLevel_ > 0.0f) {
        headTime_ = (talkStop_ - talkStart_) * talkLevel_;
    } else if (blinkCountdown_ == 0.0f) {
        if (headTime_ < blinkStart_) {
            headTime_ = blinkStart_;
        } else if (headTime_ > blinkStop_) {
            // Waits about 2 to 5 seconds: a remainder of 150 gives 2 + 1.5 = 3.5.
            blinkCountdown_ = 2.0f + static_cast<float>(Random(0) % 300) * 0.01f;
            headTime_ = talkStart_;
        }
    }
    headNode_->Update(headTime_);
}

// Exactly -1 is kept unclamped; other negative levels become 0, which UpdateHeadAnimation treats
// as silent too.
void Animation::SetTalkLevel(float level) {
    if (level == -1.0f) {
        talkLevel_ = -1.0f;
        return;
    }
    talkLevel_ = std::clamp(level, 0.0f, 1.0f);
}

void Animation::SetHeadPose(int which, float fraction) {
    if (!headNode_) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float start = which == 0 ? talkStart_ : blinkStart_;
    const float stop = which == 0 ? talkStop_ : blinkStop_;
    headTime_ = stop - fraction * start;
    headNode_->Update(headTime_);
}
