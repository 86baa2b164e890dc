#include "platform/core/Random.h"

#include <random>

namespace engine {
namespace {
// mt19937 is specified bit for bit by the standard; the distributions are not,
// so the mapping to ranges is our own and identical on every toolchain.
std::mt19937 g_Engine{1u};
std::uint32_t g_Seed = 1u;

double Unit53() {
    const std::uint64_t hi = g_Engine() >> 5;  // 27 bits
    const std::uint64_t lo = g_Engine() >> 6;  // 26 bits
    return static_cast<double>((hi << 26) | lo) / 9007199254740991.0;  // [0, 1]
}
}  // namespace

void Random::Seed(std::uint32_t seed) {
    g_Seed = seed;
    g_Engine.seed(seed);
}

std::uint32_t Random::CurrentSeed() { return g_Seed; }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    do {
        r = g_Engine();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) * Unit53());
}

float Random::Value() { return static_cast<float>(Unit53()); }

}  // namespace engine
