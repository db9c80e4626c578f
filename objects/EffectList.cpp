/*
 * Loads, saves and prices lists of eight effects. A slot counter drives the reading: ReadENAM does
 * nothing until BeginSlots sets it to 0, and then moves it on with each call. Older layouts are
 * converted to EffectEntry, which is saved byte for byte. Pricing combines an entry with its
 * effect's flags and the base cost found in the current store.
 */
#include "objects/EffectList.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/RecordData.h"
#include "objects/VRK3MagicEffect.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t TagENAM = MakeTag("ENAM");

// Copies the bytes because a position inside a data block need not be aligned for a 32-bit read.
std::int32_t ReadI32(const std::uint8_t* bytes) {
    std::int32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// A 32-byte entry, field by field; the 8-bit fields take the low byte.
EffectEntry FromOldEntry(const std::uint8_t* bytes, bool onlyEffectAndAmounts) {
    // Members not assigned below keep their defaults, which is how area stays 0 when only the
    // effect and amounts are wanted.
    EffectEntry entry;
    std::int16_t effect;
    std::memcpy(&effect, bytes, 2);
    entry.effect = effect;
    if (onlyEffectAndAmounts) {
        entry.skill = entry.attribute = entry.range = 0;
    } else {
        // Taking the low byte preserves the none value: a 32-bit -1 becomes 0xFF and then -1
        // again.
        entry.skill = static_cast<std::int8_t>(ReadI32(bytes + 4) & 0xFF);
        entry.attribute = static_cast<std::int8_t>(ReadI32(bytes + 8) & 0xFF);
        entry.range = static_cast<std::int8_t>(ReadI32(bytes + 12) & 0xFF);
        entry.area = ReadI32(bytes + 16);
    }
    entry.duration = ReadI32(bytes + 20);
    entry.magnitudeMin = ReadI32(bytes + 24);
    entry.magnitudeMax = ReadI32(bytes + 28);
    return entry;
}

} // namespace

void EffectList::Clear() {
    slots_.fill(EffectEntry());
}

int EffectList::GetUsedCount() const {
    int count = 0;
    for (const EffectEntry& entry : slots_)
        count += entry.IsUsed();
    return count;
}

void EffectList::ReadENAM(VRK3File* file, const char* unrecognizedFormat, const char* id) {
    if (nextSlot_ < 0 || nextSlot_ >= SlotCount) return;
    // The counter moves before the size is checked, so an unrecognized ENAM still uses up its slot
    // and later entries keep their positions.
    EffectEntry& slot = slots_[static_cast<std::size_t>(nextSlot_++)];
    const std::uint32_t size = file->GetChunkSize();
    if (size == sizeof(EffectEntry)) {
        EffectEntry entry;
        // Reading into a local entry leaves the slot unchanged when the read fails.
        if (RecordData::ReadBlock(file, &entry, sizeof entry)) slot = entry;
    } else if (size == OldEffectEntrySize) {
        std::uint8_t bytes[OldEffectEntrySize];
        if (RecordData::ReadBlock(file, bytes, sizeof bytes)) slot = FromOldEntry(bytes, false);
    } else {
        ReportWarning(unrecognizedFormat, id);
    }
}

void EffectList::SetOldEntries(const std::uint8_t* entries, bool wide, bool onlyEffectAndAmounts) {
    for (int slot = 0; slot < SlotCount; ++slot) {
        // The block must hold all eight entries, 256 bytes when wide and 192 otherwise. Slot 2
        // starts at byte 64 or at byte 48.
        if (wide) {
            slots_[static_cast<std::size_t>(slot)] =
                FromOldEntry(entries + slot * OldEffectEntrySize, onlyEffectAndAmounts);
        } else {
            std::memcpy(&slots_[static_cast<std::size_t>(slot)], entries + slot * sizeof(EffectEntry),
                        sizeof(EffectEntry));
        }
    }
}

void EffectList::Save(VRK3File* file) const {
    // Empty slots are not written, so gaps close on the next load: entries in slots 0 and 3 come
    // back in 0 and 1.
    for (const EffectEntry& entry : slots_)
        if (entry.IsUsed()) file->WriteChunk(TagENAM, &entry, sizeof entry);
}

std::int32_t GetDefaultRange(std::uint32_t flags) {
    // An effect that allows Self and Touch gets Touch when harmful and Self when not.
    if (flags & EffectHarmful) {
        if (flags & EffectAllowsTarget) return RangeTarget;
        if (flags & EffectAllowsTouch) return RangeTouch;
        return RangeSelf;
    }
    if (flags & EffectAllowsSelf) return RangeSelf;
    if (flags & EffectAllowsTouch) return RangeTouch;
    return RangeTarget;
}

void NormaliseAmounts(EffectEntry& entry, bool limitTo100) {
    const std::uint32_t flags = GetMagicEffectFlags(entry.effect);
    // A fixed magnitude takes precedence over the limit. The limit cuts from above and leaves
    // lower values, negative ones included, as they are.
    if (flags & EffectNoMagnitude) {
        entry.magnitudeMin = entry.magnitudeMax = 1;
    } else if (limitTo100 && (flags & EffectMagnitudeTo100)) {
        if (entry.magnitudeMin > 100) entry.magnitudeMin = 100;
        if (entry.magnitudeMax > 100) entry.magnitudeMax = 100;
    }
    if (flags & EffectNoDuration) entry.duration = 1;
}

float GetEffectBaseCost(std::int32_t effect) {
    DataHandler* handler = DataHandler::Current();
    const VRK3MagicEffect* record = handler ? handler->GetMagicEffect(effect) : nullptr;
    return record ? record->GetBaseCost() : 0.0f;
}

float GetCostDuration(const EffectEntry& entry) {
    const float duration = static_cast<float>(entry.duration);
    if (GetMagicEffectFlags(entry.effect) & EffectDurationUnchanged) return duration;
    // Counting at least 1 keeps an entry of duration 0 from losing the magnitude part of its cost.
    return duration < 1.0f ? 1.0f : duration;
}

float GetEffectCost(const EffectEntry& entry) {
    const float base = GetEffectBaseCost(entry.effect);
    const float magnitude = static_cast<float>(entry.magnitudeMin) + static_cast<float>(entry.magnitudeMax);
    // Magnitudes 10 and 20, base 5, duration 10 and area 4 give 30 x 0.5 x 0.5 x 10 = 75, plus 1
    // for the area. Target raises 76 to 114 before the game setting is applied.
    float cost = magnitude * 0.5f * (base * 0.1f) * GetCostDuration(entry) +
                 base * 0.05f * static_cast<float>(entry.area);
    if (entry.range == RangeTarget) cost *= 1.5f;
    return cost * GetGameSettingFloat(GameSettingRow::EffectCostMult);
}

std::uint16_t RoundedCost(float sum) {
    // Only the low 16 bits survive, so a sum of 70000 gives 4464. Callers that need a ceiling must
    // apply it first.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(sum));
    // Read back as the number printed; a sum too large for 64 bits saturates.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(std::strtoll(text, nullptr, 10)) & 0xFFFF);
}
