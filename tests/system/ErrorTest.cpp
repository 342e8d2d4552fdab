// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "system/Error.h"

namespace {

// A result holds its value or its failure, and asking a failed one for its value raises that failure.
TEST(Result, HoldsTheValueOrTheFailure)
{
    const TResult<int> value = 7;
    ASSERT_TRUE(value.HasValue());
    EXPECT_EQ(*value, 7);

    const TResult<int> failed = ErrorOf(TErrorKind::FolderGone, "/r");
    ASSERT_FALSE(failed.HasValue());
    EXPECT_EQ(failed.Error().Kind, TErrorKind::FolderGone);
    try {
        (void)failed.Value();
        ADD_FAILURE() << "a failed result gave a value";
    } catch (const TFailure& failure) {
        EXPECT_EQ(failure.Error().Kind, TErrorKind::FolderGone);
        EXPECT_EQ(failure.Error().File, "/r");
    }

    const TResult<void> done;
    EXPECT_TRUE(done.HasValue());
    EXPECT_NO_THROW(done.ThrowIfFailed());
    const TResult<void> notDone = ErrorOf(TErrorKind::NotAFolder);
    EXPECT_FALSE(notDone.HasValue());
    EXPECT_THROW(notDone.ThrowIfFailed(), TFailure);
}

// The failure an exception carries: its own for a TFailure, the words of any other as an unexpected one,
// and a cause that survives the copy.
TEST(Error, OfAnExceptionKeepsItsFacts)
{
    const TError cause = ErrorOf(TErrorKind::FileNotWritten, "/r/a.htm", "No space left on device");
    const TFailure failure(ErrorCausedBy(TErrorKind::ReportKept, cause));
    const TError carried = ErrorOfException(failure);
    EXPECT_EQ(carried.Kind, TErrorKind::ReportKept);
    ASSERT_TRUE(carried.Cause);
    EXPECT_EQ(carried.Cause->SystemText, "No space left on device");
    EXPECT_TRUE(QString::fromUtf8(failure.what()).contains("No space left on device")) << failure.what();

    const TError other = ErrorOfException(std::runtime_error("disk on fire"));
    EXPECT_EQ(other.Kind, TErrorKind::Unexpected);
    EXPECT_EQ(other.SystemText, "disk on fire");
}

} // namespace
