#pragma once
// The one engine-wide random generator. A given seed gives the same game.

#include <cstdint>

namespace engine::Random {
void Seed(std::uint32_t seed);
std::uint32_t CurrentSeed();
// Integer in [min, maxExclusive); returns min when the range is empty.
int Range(int min, int maxExclusive);
// Float in [min, max], both ends included.
float Range(float min, float max);
// Float in [0, 1].
float Value();
}  // namespace engine::Random
