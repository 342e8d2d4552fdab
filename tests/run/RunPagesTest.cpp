// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RunPages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "run/PageBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordedTestDocument.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/TestEnvironment.h"

// The pages of a run draw their variants' order from the run's generator, and a page that nobody sees gives
// its draws back: whatever was built ahead, dropped or failed, the pages the learner sees are those a run
// that built each at the click would show.
namespace {

constexpr uint32_t Seed = 20240301;

struct Pages
{
    QTemporaryDir directory;
    RecordingWordApplication office;
    TRunState state;
    TRandomGenerator random{Seed};
    std::unique_ptr<TRunPages> pages;

    Pages()
    {
        testsupport::coreApplication();
        const RecordedTestDocument document(4, 0);
        state.TempDir = directory.path() + "/";
        state.PagePath = state.tempDir() + "test.htm";
        state.TestFileName = "/tests/physics.doc";
        state.Test = document.test;
        office.Connect();
        office.addDocument(state.TestFileName, document.words);
        pages = std::make_unique<TRunPages>(
            state, random,
            [this](TDocumentServerWorker::TWork work, std::function<void(std::exception_ptr)> done) {
                std::exception_ptr failure;
                try {
                    work(office);
                } catch (...) {
                    failure = std::current_exception();
                }
                done(failure);
            });
        pages->BeginRun();
    }

    // The variants' order of the page shown for `question`; none when it was not shown.
    std::optional<std::vector<int32_t>> show(int32_t question)
    {
        std::optional<std::vector<int32_t>> order;
        pages->Show(
            TPageKind::Question, question, [&](const TRunPages::TPage& page) { order = page.VariantOrder; },
            [](std::exception_ptr) {});
        return order;
    }
};

// What happens to a page before the learner is shown question 2.
enum class Before
{
    Nothing,
    BuiltAheadForAnotherQuestion,
    BuiltAheadAndDropped,
    FailedToBuildAtTheClick,
    FailedToBuildAhead,
};

struct RunPages : testing::TestWithParam<Before>
{
};

TEST_P(RunPages, TheLearnerSeesThePagesOfTheSameDrawsWhateverBecameOfThePagesNobodySaw)
{
    Pages atTheClick;
    ASSERT_TRUE(atTheClick.show(2));
    const std::optional<std::vector<int32_t>> expected = atTheClick.show(2);
    ASSERT_TRUE(expected);
    Pages pages;
    ASSERT_TRUE(pages.show(2)) << "the first page, shown as above";
    switch (GetParam()) {
    case Before::Nothing:
        break;
    case Before::BuiltAheadForAnotherQuestion:
        pages.pages->PrepareAhead(TPageKind::Question, 3);
        ASSERT_EQ(pages.pages->PreparedKind(), TPageKind::Question);
        break;
    case Before::BuiltAheadAndDropped:
        pages.pages->PrepareAhead(TPageKind::Question, 2);
        pages.pages->DropPrepared();
        EXPECT_FALSE(QFile::exists(pages.pages->PreparedPagePath()));
        break;
    case Before::FailedToBuildAtTheClick:
        pages.office.failOn("DocumentsOpenOld");
        EXPECT_FALSE(pages.show(2));
        break;
    case Before::FailedToBuildAhead:
        pages.office.failOn("DocumentsOpenOld");
        pages.pages->PrepareAhead(TPageKind::Question, 2);
        EXPECT_FALSE(pages.pages->PreparedKind());
        break;
    }
    pages.office.clearCalls();
    EXPECT_EQ(pages.show(2), expected);
    EXPECT_EQ(pages.office.callsNamed({"ActiveDocumentSaveAs"}).size(), 1) << "built at the click";
    EXPECT_EQ(pages.random.Random(1000000), atTheClick.random.Random(1000000))
        << "no draw of another page stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunPages,
                         testing::Values(Before::Nothing, Before::BuiltAheadForAnotherQuestion,
                                         Before::BuiltAheadAndDropped, Before::FailedToBuildAtTheClick,
                                         Before::FailedToBuildAhead));

// A page built ahead for the question the learner goes to is the page shown: its file takes the shown page's
// name, and the office builds nothing more.
TEST(RunPagesAhead, APageBuiltAheadIsShownWithoutTheOffice)
{
    Pages atTheClick;
    atTheClick.show(2);
    const std::vector<int32_t> expected = *atTheClick.show(1);

    Pages pages;
    pages.show(2);
    QString preparedPath;
    QObject::connect(pages.pages.get(), &TRunPages::PagePrepared,
                     [&](TPageKind, const QString& path) { preparedPath = path; });
    pages.pages->PrepareAhead(TPageKind::Question, 1);
    EXPECT_EQ(preparedPath, pages.pages->PreparedPagePath());
    pages.office.clearCalls();
    EXPECT_EQ(pages.show(1), expected);
    EXPECT_TRUE(pages.office.callsNamed({"ActiveDocumentSaveAs"}).isEmpty());
    EXPECT_TRUE(QFile::exists(pages.state.PagePath));
    EXPECT_FALSE(QFile::exists(preparedPath));
    EXPECT_FALSE(pages.pages->PreparedKind());
}

} // namespace
