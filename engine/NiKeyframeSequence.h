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

    const std::string& GetName() const { return m_name; }
    const std::vector<Track>& GetTracks() const { return m_tracks; }
    // The text keys, or null when the file had none.
    NiTextKeyExtraData* GetTextKeys() const { return m_textKeys; }

private:
    std::string m_name;
    std::vector<Track> m_tracks;
    RefPtr<NiTextKeyExtraData> m_textKeys;
};
