/*
 * Builds sequences from a loaded object by pairing target names with controllers by position, and
 * offers copying, lookup and length. CreateFromFile loads a stream and passes its first object to
 * CreateFromObject, which fills the tracks. Clone gives the copy its own controllers, so that the
 * copy and the original can be bound to different models.
 */
#include "engine/NiKeyframeSequence.h"

#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiStream.h"
#include "engine/NiStringExtraData.h"
#include "engine/NiKeyframeController.h"
#include "platform/AsciiCase.h"

#include <algorithm>

std::unique_ptr<NiKeyframeSequence> NiKeyframeSequence::CreateFromFile(const char* path, const char* name,
                                                                       std::string* error) {
    NiStream stream;
    if (!stream.Load(path)) {
        if (error) *error = stream.GetLastErrorMessage();
        return nullptr;
    }
    // Tracks hold references to their controllers, which therefore outlive the local stream.
    auto sequence = CreateFromObject(stream.GetObjectAt(0), name);
    // The error pointer is optional and is written only on failure.
    if (!sequence && error) *error = "the file holds no keyframe sequence";
    return sequence;
}

std::unique_ptr<NiKeyframeSequence> NiKeyframeSequence::CreateFromObject(NiObject* object, const char* name) {
    auto* helper = NiDynamicCast<NiSequenceStreamHelper>(object);
    if (!helper) return nullptr;
    auto sequence = std::make_unique<NiKeyframeSequence>();
    sequence->m_name = name ? name : "";
    // The names follow the text keys in the extra data, one per controller in
    // the controllers' order.
    std::vector<std::string> targets;
    for (const RefPtr<NiExtraData>& extra : helper->GetExtraDataList()) {
        if (auto* keys = NiDynamicCast<NiTextKeyExtraData>(extra.Get())) {
            // Only the first text key block is kept. Later ones are skipped and do not take a
            // place in the list of names.
            if (!sequence->m_textKeys) sequence->m_textKeys = keys;
        } else if (auto* text = NiDynamicCast<NiStringExtraData>(extra.Get())) {
            targets.push_back(text->GetValue());
        }
    }
    const auto& controllers = helper->GetControllerList();
    // Name i belongs to controller i. With three controllers and two names, the third track gets
    // an empty target; surplus names are dropped.
    for (size_t i = 0; i < controllers.size(); ++i)
        sequence->m_tracks.push_back({i < targets.size() ? targets[i] : std::string(), controllers[i]});
    return sequence;
}

// A null name keeps the original's name. The text keys are taken over from the original, while
// controllers are made anew.
std::unique_ptr<NiKeyframeSequence> NiKeyframeSequence::Clone(const char* name) const {
    auto copy = std::make_unique<NiKeyframeSequence>(name ? std::string(name) : m_name);
    copy->m_textKeys = m_textKeys;
    for (const Track& track : m_tracks) {
        RefPtr<NiTimeController> controller;
        // Keyframe controllers are rebuilt from their timing fields and share the key data instead
        // of duplicating it, so editing that data affects both sequences. The target is not
        // carried over and has to be set before the copy can play.
        if (auto* keyframes = NiDynamicCast<NiKeyframeController>(track.controller.Get())) {
            RefPtr<NiKeyframeController> own = new NiKeyframeController;
            own->m_flags = keyframes->m_flags;
            own->m_frequency = keyframes->m_frequency;
            own->m_phase = keyframes->m_phase;
            own->m_startTime = keyframes->m_startTime;
            own->m_stopTime = keyframes->m_stopTime;
            own->SetData(keyframes->GetData());
            controller = own;
        } else if (track.controller) {
            // The reference returned by Clone lives until the end of this statement, by which time
            // controller holds its own.
            controller = NiDynamicCast<NiTimeController>(track.controller->Clone().Get());
        }
        // A track without a controller is still copied, so tracks keep their positions.
        copy->m_tracks.push_back({track.target, controller});
    }
    return copy;
}

NiTimeController* NiKeyframeSequence::FindController(const std::string& target) const {
    // The first track whose name matches, ignoring case, decides the result, even if its
    // controller is null.
    for (const Track& track : m_tracks)
        if (platform::EqualsNoCase(track.target, target)) return track.controller.Get();
    return nullptr;
}

// The latest end key time over the tracks: controllers ending at 1.5 and 4 give 4. It is measured
// from time 0, not from the first key, and is 0 without controllers.
float NiKeyframeSequence::GetLength() const {
    float length = 0.0f;
    for (const Track& track : m_tracks)
        if (track.controller) length = std::max(length, track.controller->GetEndKeyTime());
    return length;
}
