// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/RandomGenerator.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

// Wraps a 32-bit Mersenne Twister that is seeded from the clock or with a given number, the latter
// making its draws repeatable.
uint32_t clockSeed()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the upper half in, which the cast alone would drop.
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

} // namespace

TRandomGenerator::TRandomGenerator() : engine_(clockSeed()) {}

TRandomGenerator::TRandomGenerator(uint32_t seed) : engine_(seed) {}

void TRandomGenerator::Randomize()
{
    engine_.seed(clockSeed());
}

void TRandomGenerator::Seed(uint32_t seed)
{
    engine_.seed(seed);
}

int32_t TRandomGenerator::Random(int32_t n)
{
    if (n <= 0)
        throw std::invalid_argument("Random(n) needs a positive n, got " + std::to_string(n));
    // Both bounds are inclusive: Random(1) gives 0.
    return std::uniform_int_distribution<int32_t>(0, n - 1)(engine_);
}
