/*
 * Recognizes coins and soul gems by their IDs and turns larger coins into one-unit coins. The
 * "Gold_" prefix marks an ID as meant for a coin, while the row lookup tells whether its value is
 * known. IsGold and IsSoulGem look through a reference to its base object; GetGoldValue and
 * NormalizeGold test the object as given.
 */
#include "actors/GoldAndSoulGems.h"

#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>

namespace {

constexpr uint32_t TagMISC = MakeTag("MISC");

VRK3Object* BaseOf(VRK3Object* object) {
    if (object && object->GetBaseObject()) return object->GetBaseObject();
    return object;
}

// An ID shorter than five characters gives a shorter piece, which cannot match.
bool IsCoinID(const char* id) {
    return id && platform::EqualsNoCase(std::string_view(id).substr(0, 5), "Gold_");
}

const GoldRow* CoinRow(const char* id) {
    for (const GoldRow& row : GoldTable)
        if (platform::EqualsNoCase(id, row.id)) return &row;
    return nullptr;
}

} // namespace

int32_t GetGoldValue(VRK3Object* object) {
    if (!object || object->GetTag() != TagMISC || !IsCoinID(object->GetID())) return 1;
    const GoldRow* row = CoinRow(object->GetID());
    return row ? row->value : 1;
}

bool IsGold(VRK3Object* object) {
    object = BaseOf(object);
    return object && object->GetTag() == TagMISC && CoinRow(object->GetID());
}

bool IsSoulGem(VRK3Object* object) {
    object = BaseOf(object);
    if (!object || object->GetTag() != TagMISC) return false;
    return std::any_of(std::begin(SoulGemTable), std::end(SoulGemTable), [&](const SoulGemRow& row) {
        return platform::EqualsNoCase(object->GetID(), row.id);
    });
}

void NormalizeGold(VRK3Object*& object, int32_t& count) {
    if (!object || !IsCoinID(object->GetID())) return;
    const GoldRow* row = CoinRow(object->GetID());
    if (!row) {
        ReportWarning(
            "Did you add a new type of gold?\r\nIt needs to be added to the VRK3Container file.\r\n");
        return;
    }
    if (row->value == 1) return;
    DataHandler* store = DataHandler::Current();
    VRK3Object* single = store ? store->FindObject(GoldTable[0].id) : nullptr;
    // Leaves before either reference is written, so object and count change together or not at
    // all.
    if (!single) return;
    object = single;
    // Multiplied in 64 bits: 30,000,000 coins of 100 make 3,000,000,000, which is then held to
    // 2,147,483,647.
    const int64_t units = int64_t(count) * row->value;
    count = static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX));
}
