#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "report/ScoreCheck.h"
#include "tests/support/QtPrinters.h"

namespace {

TEST(ScoreCheck, MarksWhatNoRunOfThisProgramCanScore)
{
    const struct
    {
        const char* what;
        double score;
        const char* shown;
    } cases[] = {
        {"the start", 2.0, "2,00"},
        {"the full mark", 5.0, "5,00"},
        {"a full mark summed in single precision", 5.0000002, "5,00"},
        {"the full mark and the largest addition", 5.4, "5,40"},
        {"wrong picks after the answer was shown", 1.88, "1,88"},
        {"far below, and still a run's", -27.5, "-27,50"},
        {"above the largest addition", 5.5, "5,50 (не сходится)"},
        {"seven", 7.0, "7,00 (не сходится)"},
        {"below any run", -40.0, "-40,00 (не сходится)"},
        {"too long to show", 1e308, "не сходится"},
        {"too long to show, below", -1e308, "не сходится"},
        {"not a number", std::nan(""), "не сходится"},
        {"infinite", std::numeric_limits<double>::infinity(), "не сходится"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScoreWithMarkText(c.score, u','), QString::fromUtf8(c.shown));
        EXPECT_EQ(ScoreAddsUp(c.score), !QString::fromUtf8(c.shown).contains(ScoreDoesNotAddUpText()));
    }
}

} // namespace
