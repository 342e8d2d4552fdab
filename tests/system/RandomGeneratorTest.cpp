// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "system/RandomGenerator.h"

namespace {

// Tests the seeded generator through a helper that collects a run of draws: equal seeds must give
// equal runs, the draws must fill 0 to n - 1, and an empty range must throw. The generator is
// taken by reference, so a second run goes on from where the first ended.
std::vector<int32_t> draws(TRandomGenerator& generator, int32_t n, int count)
{
    std::vector<int32_t> result;
    for (int i = 0; i < count; ++i)
        result.push_back(generator.Random(n));
    return result;
}

TEST(RandomGenerator, TheSameSeedGivesTheSameDraws)
{
    TRandomGenerator first(12345);
    TRandomGenerator second(12345);
    EXPECT_EQ(draws(first, 7, 50), draws(second, 7, 50));

    TRandomGenerator other(54321);
    TRandomGenerator reseeded(1);
    // Seeding again must replace the state left by seed 1, so that the draws match those of a
    // generator built with 54321.
    reseeded.Seed(54321);
    const std::vector<int32_t> expected = draws(other, 1000, 20);
    EXPECT_EQ(draws(reseeded, 1000, 20), expected);
    EXPECT_NE(draws(first, 1000, 20), expected);
}

TEST(RandomGenerator, DrawsCoverZeroToNMinusOne)
{
    TRandomGenerator generator(7);
    // For n = 24, 400 draws give about 17 to each value, and the fixed seed keeps the outcome the
    // same from run to run.
    for (int32_t n : {1, 2, 5, 24}) {
        SCOPED_TRACE(n);
        std::set<int32_t> seen;
        for (int32_t value : draws(generator, n, 400)) {
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
            seen.insert(value);
        }
        EXPECT_EQ(static_cast<int32_t>(seen.size()), n);
    }
}

TEST(RandomGenerator, NoDrawFromAnEmptyRange)
{
    TRandomGenerator generator;
    EXPECT_THROW(generator.Random(0), std::invalid_argument);
    EXPECT_THROW(generator.Random(-3), std::invalid_argument);
}

} // namespace
