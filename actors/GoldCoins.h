#pragma once
// Gold is always carried as the one-unit coin: a five-, ten-, twenty-five- or
// hundred-unit coin added to an inventory becomes that many one-unit coins.
// (The built-in coin and soul-gem objects themselves are the world's:
// world/BuiltInObjects.h.)
#include <cstdint>

class VRK3Object;

// A larger coin becomes the one-unit coin of the current store, its count
// multiplied by the coin's value (held to the 32-bit range). An unknown
// "Gold_" ID is reported and stays as it is.
void NormalizeGold(VRK3Object*& object, std::int32_t& count);
