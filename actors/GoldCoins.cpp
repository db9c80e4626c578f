/*
 * Exchanges a stack of larger coins for one-unit coins by rewriting the caller's object and count.
 * Tests on the ID run first, so ordinary items leave before the table is searched.
 */
#include "actors/GoldCoins.h"

#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <string_view>

namespace {

struct Coin {
    const char* id;
    int32_t value;
};
// The coins by value; the first is the one every other becomes.
constexpr Coin Coins[] = {
    {"Gold_001", 1}, {"Gold_005", 5}, {"Gold_010", 10}, {"Gold_025", 25}, {"Gold_100", 100}};

} // namespace

void NormalizeGold(VRK3Object*& object, int32_t& count) {
    if (!object) return;
    const char* text = object->GetID();
    // Most items are no coin: their first letter tells.
    if (!text || platform::ToLowerAscii(text[0]) != 'g') return;
    const std::string_view id = text;
    if (!platform::EqualsNoCase(id.substr(0, 5), "Gold_")) return;
    const auto coin = std::find_if(std::begin(Coins), std::end(Coins),
                                   [&](const Coin& row) { return platform::EqualsNoCase(id, row.id); });
    // The prefix promises a coin but no row gives its value, so nothing can be converted.
    if (coin == std::end(Coins)) {
        ReportWarning(
            "Did you add a new type of gold?\r\nIt needs to be added to the VRK3Container file.\r\n");
        return;
    }
    if (coin->value == 1) return;
    DataHandler* store = DataHandler::Current();
    VRK3Object* single = store ? store->FindObject(Coins[0].id) : nullptr;
    // Without the one-unit coin both references keep their values; a new count with the old coin
    // would change the sum.
    if (!single) return;
    object = single;
    // Three of Gold_025 become 75 of Gold_001.
    count = static_cast<int32_t>(std::clamp<int64_t>(int64_t(count) * coin->value, INT32_MIN, INT32_MAX));
}
