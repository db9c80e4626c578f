#pragma once
// The values of one script instance's local variables, by type, and the
// records the script watches for events (a repair item "RepairedOnMe" names,
// the weapons "HitOnMe" and "HitAttemptOnMe" name). Every script keeps one for
// its own values; a placed reference's item data keeps one for the script
// that runs on it. The numbers of values are those of the script's header.
#include <cstdint>
#include <memory>
#include <vector>

class VRK3Form;

class ScriptLocals {
public:
    enum WatchReason : std::uint32_t {
        WatchRepairedOnMe = 0x1,
        WatchHitOnMe = 0x4,
        WatchHitAttemptOnMe = 0x8,
    };
    struct Watched {
        VRK3Form* record = nullptr;
        std::uint32_t mask = 0;
    };

    ScriptLocals() = default;
    ~ScriptLocals();

    // Zeroed values for the given numbers of shorts, longs and floats.
    void Reset(std::uint32_t shorts, std::uint32_t longs, std::uint32_t floats);
    // No values at all.
    void FreeValues();

    std::vector<std::int16_t>& Shorts() { return shorts_; }
    std::vector<std::int32_t>& Longs() { return longs_; }
    std::vector<float>& Floats() { return floats_; }
    const std::vector<std::int16_t>& Shorts() const { return shorts_; }
    const std::vector<std::int32_t>& Longs() const { return longs_; }
    const std::vector<float>& Floats() const { return floats_; }

    void ClearWatched();
    Watched* FindWatched(const VRK3Form* record);
    // Sets the reason's bit on the record's entry (made when missing); a null
    // record is ignored.
    void AddWatched(VRK3Form* record, std::uint32_t reason);
    // Null until the first record is watched.
    const std::vector<Watched>* GetWatched() const { return watched_.get(); }

private:
    std::vector<std::int16_t> shorts_;
    std::vector<std::int32_t> longs_;
    std::vector<float> floats_;
    std::unique_ptr<std::vector<Watched>> watched_;
};
