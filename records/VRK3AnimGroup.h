#pragma once
// One animation group of a model (ANIG): which of the 150 motions it is, the
// frame of each of its actions (start, stop, hit, loop start ...) and the
// sounds it plays at given frames. Groups are built from a keyframe file's
// text keys and chained per file; an actor's animation installs them and
// reads their times. They live in memory only: no data file holds them (the
// record's Load and Save are those of every record, which read and write
// nothing).
#include "records/AnimGroupTables.h"
#include "records/VRK3Form.h"

#include <cstdint>
#include <vector>

class VRK3Sound;

// Frames are counted at 15 a second.
constexpr float AnimFrameSeconds = 0.06666667f;
// The most actions a play type has (the melee weapons).
constexpr int MaxAnimGroupActions = 39;
constexpr int AnimPlayTypeCount = 8;

// The actions of each play type by index; empty past the type's last.
extern const char* const AnimGroupActionNames[MaxAnimGroupActions][AnimPlayTypeCount];
// The number of actions of a play type (0 outside 0 to 7).
uint32_t GetAnimPlayTypeActionCount(int playType);
// The group's play type (255 for an index of 150 or more).
uint8_t GetAnimGroupPlayType(int group);
// The group's name, "" for an index of 150 or more.
const char* GetAnimGroupName(int group);

// A sound a group plays when its time passes the frame.
struct AnimSoundEntry {
    int32_t frame = 0;
    float time = 0.0f;   // frame in seconds, set with the action times
    uint8_t value = 1;   // the note's first value
    float factor = 1.0f; // the note's second value
    VRK3Sound* sound = nullptr;
};

class VRK3AnimGroup : public VRK3Form {
public:
    explicit VRK3AnimGroup(int group);
    ~VRK3AnimGroup() override;

    // Stores the index and gives the group a zeroed frame per action of its type.
    void SetGroup(int group);
    uint8_t GetGroup() const { return group_; }
    uint8_t GetPlayType() const { return GetAnimGroupPlayType(group_); }
    const char* GetName() const { return GetAnimGroupName(group_); }
    uint32_t GetActionCount() const { return static_cast<uint32_t>(frames_.size()); }
    uint32_t GetIdentityIndex() override { return group_; }

    // Appends the group at the end of the chain that starts here.
    void Append(VRK3AnimGroup* group);
    VRK3AnimGroup* GetNext() const { return next_; }
    void SetNext(VRK3AnimGroup* next) { next_ = next; }

    // Index, header, frames and sound entries of the other (the sounds are shared).
    void CopyFrom(const VRK3AnimGroup& other);

    // False without a frame for the action.
    bool SetActionTime(int action, int32_t frame);
    int32_t GetActionFrame(int action) const;
    // The times of the actions and sounds in seconds, once: later calls keep
    // the first times.
    void ComputeFrameTimes();
    // The action's time in seconds; a bad action is reported and gives 0.
    float GetActionTime(int action) const;

    void AddSound(const AnimSoundEntry& entry) { sounds_.push_back(entry); }
    uint32_t GetSoundCount() const { return static_cast<uint32_t>(sounds_.size()); }
    const AnimSoundEntry* GetSound(uint32_t index) const;

private:
    uint8_t group_ = 0;
    std::vector<int32_t> frames_;
    std::vector<float> times_; // empty until ComputeFrameTimes
    bool timesComputed_ = false;
    VRK3AnimGroup* next_ = nullptr;
    std::vector<AnimSoundEntry> sounds_;
};
