// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "docserver/DocumentServerWorker.h"
#include "model/RunState.h"
#include "system/RandomGenerator.h"

// The pages a run shows, and builds ahead.
enum class TPageKind
{
    Question,
    CorrectAnswer,
    Qualitative, // the question is then the item drawn
    QualitativeAnswer,
};

// The pages of a run: each drawn here (the variants' order, the qualitative item) and built by the office,
// at the learner's click or ahead, in the learner's reading time. This class alone draws from the run's
// generator for a page, and a page that nobody sees gives its draws back, so that a seeded run shows the
// same pages in the same order whether they were built ahead or at the click, and whichever thread built
// them. What is asked of the office copies only the page's source and pieces, never the run's state.
class TRunPages : public QObject
{
    Q_OBJECT

public:
    // A page as it was drawn, and what its building read.
    struct TPage
    {
        TPageKind Kind = TPageKind::Question;
        // The question; the item drawn for a qualitative page.
        int32_t Question = -1;
        std::vector<int32_t> VariantOrder;
        // Read with the qualitative question's page, for the report.
        QString QualitativeQuestionText;
    };
    // Runs `work` on the office, on the document server's thread when there is one; `done` then runs on this
    // thread with the failure, if any.
    using TOffice = std::function<void(TDocumentServerWorker::TWork work,
                                       std::function<void(std::exception_ptr failure)> done)>;

    // The pages are drawn from the run's state `state` as it stands when each is asked for.
    TRunPages(const TRunState& state, TRandomGenerator& random, TOffice office, QObject* parent = nullptr);

    // A draw of the run's own, not of a page (the questions of the run, from the test's pools): it stays.
    int32_t DrawForTheRun(int32_t n) { return random_.Random(n); }

    // A new sign-in: pages asked before are not this run's.
    void BeginRun();
    // The run has ended: the page the learner waits for is not shown when it comes.
    void Abandon();

    // Builds the page of `kind` for `question` (any for a qualitative one) ahead, in PreparedPagePath, in
    // place of the one built ahead before.
    void PrepareAhead(TPageKind kind, int32_t question);
    // The page built ahead goes, unseen: its draws are given back.
    void DropPrepared();
    // The page built ahead, once it is built.
    std::optional<TPageKind> PreparedKind() const;
    // Where pages are built ahead, beside the page shown.
    QString PreparedPagePath() const;

    // The page of `kind` for `question`, for the learner, who waits meanwhile: taken from the page built
    // ahead (once the office has built it, when it is still at it), or built now at PagePath. `shown` or
    // `notShown` runs here once it is known, unless the run has ended or begun anew meanwhile; a page that
    // could not be built gives its draws back.
    void Show(TPageKind kind, int32_t question, std::function<void(const TPage& page)> shown,
              std::function<void(std::exception_ptr failure)> notShown);

signals:
    // A page was built ahead into `path`: the view that will show it reads it already.
    void PagePrepared(TPageKind page, const QString& path);
    // A page could not be saved: told as soon as the office says so.
    void PageSaveFailed(TPageKind page);

private:
    struct TPrepared
    {
        uint64_t Run = 0;
        std::shared_ptr<TPage> Page;
        // The generator as it was before the page's draws: a page nobody sees leaves no trace.
        TRandomGenerator DrawsBefore;
        // Built into PreparedPagePath; until then the office is at it.
        bool Ready = false;
    };

    std::shared_ptr<TPage> Draw(TPageKind kind, int32_t question);
    // Builds `page` into `path`; `built` says whether it was, the failures of a page built ahead only logged.
    void Request(const std::shared_ptr<TPage>& page, const QString& path, bool ahead,
                 std::function<void(std::exception_ptr failure, bool built)> done);
    void BuildShown(TPageKind kind, int32_t question, std::function<void(const TPage& page)> shown,
                    std::function<void(std::exception_ptr failure)> notShown);
    std::optional<TPrepared> TakePrepared(TPageKind kind, int32_t question);
    bool IsPrepared(const TPrepared& prepared, TPageKind kind, int32_t question) const;

    const TRunState& state_;
    TRandomGenerator& random_;
    TOffice office_;
    uint64_t run_ = 0;
    // Counts the runs begun and ended: a page shown for one that has gone is not taken.
    uint64_t shownFor_ = 0;
    std::optional<TPrepared> prepared_;
    // The page built ahead that the learner waits for: what is shown once the office has built it.
    std::function<void()> onPreparedReady_;
    // Pages built ahead whose building the office has not yet reported.
    int underWay_ = 0;
};
