#pragma once
// A named animation read from a keyframe file: the controllers of the file's
// sequence object (NiSequenceStreamHelper), each with the name of the object
// it drives, and the text keys that mark its groups. The controllers stay
// unattached until a player binds them to a model's objects by those names.
#include <memory>
#include <string>
#include <vector>

#include "engine/NiTextKeyExtraData.h"
#include "engine/NiTimeController.h"

class NiSequenceStreamHelper;

class NiKeyframeSequence {
public:
    struct Track {
        std::string target; // the name of the object the controller drives
        RefPtr<NiTimeController> controller;
    };

    // From object 0 of the file; null when the file does not load or object 0
    // is no sequence object (error, when given, says why).
    static std::unique_ptr<NiKeyframeSequence> CreateFromFile(const char* path, const char* name,
                                                              std::string* error = nullptr);
    // From a sequence object; null for any other object.
    static std::unique_ptr<NiKeyframeSequence> CreateFromObject(NiObject* object, const char* name);

    NiKeyframeSequence() = default;
    explicit NiKeyframeSequence(std::string name) : m_name(std::move(name)) {}

    // A copy with controllers of its own (keyframe data stays shared), under
    // the given name (null: the same name).
    std::unique_ptr<NiKeyframeSequence> Clone(const char* name = nullptr) const;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    void AddTrack(std::string target, NiTimeController* controller) {
        m_tracks.push_back({std::move(target), controller});
    }
    void SetTextKeys(NiTextKeyExtraData* keys) { m_textKeys = keys; }
    // The controller that drives the named object (without regard to case), or null.
    NiTimeController* FindController(const std::string& target) const;
    // The latest end time among the controllers; 0 without any.
    float GetLength() const;
    const std::vector<Track>& GetTracks() const { return m_tracks; }
    // The text keys, or null when the file had none.
    NiTextKeyExtraData* GetTextKeys() const { return m_textKeys; }

private:
    std::string m_name;
    std::vector<Track> m_tracks;
    RefPtr<NiTextKeyExtraData> m_textKeys;
};
