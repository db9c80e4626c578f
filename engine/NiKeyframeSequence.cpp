#include "engine/NiKeyframeSequence.h"

#include "engine/NiSequenceStreamHelper.h"
#include "engine/NiStream.h"
#include "engine/NiStringExtraData.h"

std::unique_ptr<NiKeyframeSequence> NiKeyframeSequence::CreateFromFile(const char* path, const char* name,
                                                                       std::string* error) {
    NiStream stream;
    if (!stream.Load(path)) {
        if (error) *error = stream.GetLastErrorMessage();
        return nullptr;
    }
    auto sequence = CreateFromObject(stream.GetObjectAt(0), name);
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
            if (!sequence->m_textKeys) sequence->m_textKeys = keys;
        } else if (auto* text = NiDynamicCast<NiStringExtraData>(extra.Get())) {
            targets.push_back(text->GetValue());
        }
    }
    const auto& controllers = helper->GetControllerList();
    for (size_t i = 0; i < controllers.size(); ++i)
        sequence->m_tracks.push_back({i < targets.size() ? targets[i] : std::string(), controllers[i]});
    return sequence;
}
