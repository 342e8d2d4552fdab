// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

// The program's one pseudo-random generator: it shuffles the answer variants and draws the qualitative
// question. The program owns one instance and passes it to whoever draws; tests seed it.
class TRandomGenerator
{
public:
    // Seeded from the clock.
    TRandomGenerator();
    explicit TRandomGenerator(uint32_t seed);

    // Seeds from the clock again.
    void Randomize();
    void Seed(uint32_t seed);

    // A uniform integer in 0 .. n - 1; n must be positive.
    int32_t Random(int32_t n);

private:
    std::mt19937 engine_;
};
