// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RunPages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <QFile>

#include "report/QualitativeQuestionText.h"
#include "run/PageBuilder.h"

namespace {

// The pieces of `page`, drawn as it is, from the test as loaded.
std::vector<TPagePiece> piecesOf(const TRunPages::TPage& page, const TRunState& state)
{
    const auto question = [&]() -> const TQuestion& {
        return state.Test.Questions.at(static_cast<size_t>(page.Question));
    };
    const auto item = [&]() -> const TAdditionalQuestion& {
        return state.AdditionalQuestions.Items.at(static_cast<size_t>(page.Question));
    };
    switch (page.Kind) {
    case TPageKind::Question:
        return QuestionPagePieces(question(), page.VariantOrder);
    case TPageKind::CorrectAnswer:
        return CorrectAnswerPagePieces(question());
    case TPageKind::Qualitative:
        return QualitativeQuestionPagePieces(item());
    case TPageKind::QualitativeAnswer:
        return QualitativeAnswerPagePieces(item());
    }
    return {};
}

} // namespace

TRunPages::TRunPages(const TRunState& state, TRandomGenerator& random, TOffice office, QObject* parent)
    : QObject(parent), state_(state), random_(random), office_(std::move(office))
{
}

void TRunPages::BeginRun()
{
    ++run_;
    ++shownFor_;
}

void TRunPages::Abandon()
{
    onPreparedReady_ = nullptr;
    ++shownFor_;
}

QString TRunPages::PreparedPagePath() const
{
    return state_.tempDir() + QStringLiteral("next.htm");
}

std::shared_ptr<TRunPages::TPage> TRunPages::Draw(TPageKind kind, int32_t question)
{
    auto page = std::make_shared<TPage>();
    page->Kind = kind;
    page->Question = question;
    // The draws the page's building made when it ran here, in the same order.
    if (kind == TPageKind::Question)
        page->VariantOrder = ShuffleVariants(
            static_cast<int32_t>(state_.Test.Questions.at(static_cast<size_t>(question)).Answers.size()),
            [this](int32_t n) { return random_.Random(n); });
    else if (kind == TPageKind::Qualitative)
        page->Question = random_.Random(static_cast<int32_t>(state_.AdditionalQuestions.Items.size()));
    return page;
}

void TRunPages::Request(const std::shared_ptr<TPage>& page, const QString& path, bool ahead,
                        std::function<void(std::exception_ptr failure, bool built)> done)
{
    const TPageSource source{state_.TestFileName, state_.DocumentPassword, path};
    // What the office needs of the run: the page's pieces, and the qualitative item whose text the report
    // shows. A page that has none fails there, as the office's failures do.
    std::vector<TPagePiece> pieces;
    std::optional<TAdditionalQuestion> qualitative;
    std::exception_ptr unbuildable;
    try {
        pieces = piecesOf(*page, state_);
        if (page->Kind == TPageKind::Qualitative)
            qualitative = state_.AdditionalQuestions.Items.at(static_cast<size_t>(page->Question));
    } catch (const std::exception&) {
        unbuildable = std::current_exception();
    }
    auto built = std::make_shared<bool>(false);
    auto saveFailed = std::make_shared<bool>(false);
    office_(
        [source, pieces = std::move(pieces), qualitative, unbuildable, page, ahead, built,
         saveFailed](TWordApplication& server) {
            if (unbuildable)
                std::rethrow_exception(unbuildable);
            if (ahead) {
                *built = BuildPageAhead(server, source, pieces);
            } else {
                BuildPage(server, source, pieces, [&](const TError&) { *saveFailed = true; });
                *built = true;
            }
            if (*built && qualitative) {
                // For the report, which is written without the office.
                try {
                    page->QualitativeQuestionText = ReadQualitativeQuestionText(
                        server, source.TestFileName, source.DocumentPassword, *qualitative);
                } catch (const DocumentServerError& error) {
                    qWarning("The qualitative question's text was not read for the report: %s", error.what());
                }
            }
        },
        [this, kind = page->Kind, done = std::move(done), built, saveFailed](std::exception_ptr failure) {
            // The page file left by the page before is shown, after the box.
            if (*saveFailed)
                emit PageSaveFailed(kind);
            done(std::move(failure), *built);
        });
}

bool TRunPages::IsPrepared(const TPrepared& prepared, TPageKind kind, int32_t question) const
{
    return prepared.Run == run_ && prepared.Page->Kind == kind &&
           (kind == TPageKind::Qualitative || prepared.Page->Question == question);
}

void TRunPages::Show(TPageKind kind, int32_t question, std::function<void(const TPage&)> shown,
                     std::function<void(std::exception_ptr)> notShown)
{
    if (prepared_ && !prepared_->Ready && IsPrepared(*prepared_, kind, question)) {
        // The page the learner wants is being built ahead: it is shown when it comes.
        onPreparedReady_ = [this, kind, question, shown = std::move(shown), notShown = std::move(notShown)] {
            BuildShown(kind, question, shown, notShown);
        };
        return;
    }
    BuildShown(kind, question, std::move(shown), std::move(notShown));
}

void TRunPages::BuildShown(TPageKind kind, int32_t question, std::function<void(const TPage&)> shown,
                           std::function<void(std::exception_ptr)> notShown)
{
    if (std::optional<TPrepared> prepared = TakePrepared(kind, question)) {
        shown(*prepared->Page);
        return;
    }
    const TRandomGenerator before = random_;
    const std::shared_ptr<TPage> page = Draw(kind, question);
    Request(page, state_.PagePath, false,
            [this, shownFor = shownFor_, page, before, shown = std::move(shown),
             notShown = std::move(notShown)](const std::exception_ptr& failure, bool) {
                // A run that ended meanwhile has no use for the page.
                if (shownFor != shownFor_)
                    return;
                if (failure) {
                    // Nobody saw the page: its draws are given back.
                    random_ = before;
                    notShown(failure);
                    return;
                }
                shown(*page);
            });
}

std::optional<TPageKind> TRunPages::PreparedKind() const
{
    if (!prepared_ || !prepared_->Ready)
        return std::nullopt;
    return prepared_->Page->Kind;
}

void TRunPages::DropPrepared()
{
    onPreparedReady_ = nullptr;
    if (!prepared_)
        return;
    random_ = prepared_->DrawsBefore;
    prepared_.reset();
    // One the office is still at goes when it is done.
    QFile::remove(PreparedPagePath());
}

void TRunPages::PrepareAhead(TPageKind kind, int32_t question)
{
    DropPrepared();
    const TRandomGenerator before = random_;
    const std::shared_ptr<TPage> page = Draw(kind, question);
    prepared_ = TPrepared{run_, page, before, false};
    ++underWay_;
    Request(page, PreparedPagePath(), true, [this, page](const std::exception_ptr& failure, bool built) {
        --underWay_;
        if (!prepared_ || prepared_->Page != page) {
            // Dropped while the office was at it: the file it left goes, unless a later page is coming.
            if (!prepared_ && underWay_ == 0)
                QFile::remove(PreparedPagePath());
            return;
        }
        if (failure || !built) {
            if (failure)
                qWarning("A page could not be built ahead");
            random_ = prepared_->DrawsBefore;
            prepared_.reset();
        } else {
            prepared_->Ready = true;
            emit PagePrepared(page->Kind, PreparedPagePath());
        }
        if (std::function<void()> waiting = std::exchange(onPreparedReady_, nullptr))
            waiting();
    });
}

std::optional<TRunPages::TPrepared> TRunPages::TakePrepared(TPageKind kind, int32_t question)
{
    if (prepared_ && !prepared_->Ready)
        DropPrepared();
    std::optional<TPrepared> prepared = std::exchange(prepared_, std::nullopt);
    if (!prepared)
        return std::nullopt;
    if (IsPrepared(*prepared, kind, question)) {
        // The page shown is still the file at PagePath: the one built ahead takes its name, replacing it in
        // one step of the system's, since this runs on the window thread as the learner waits for the page.
        if (std::rename(QFile::encodeName(PreparedPagePath()).constData(),
                        QFile::encodeName(state_.PagePath).constData()) == 0)
            return prepared;
        qWarning("The page built ahead could not take the name %s (%s); it is built again",
                 qUtf8Printable(state_.PagePath), std::strerror(errno));
    }
    // Not this page after all: its draws are given back before the page's own.
    random_ = prepared->DrawsBefore;
    QFile::remove(PreparedPagePath());
    return std::nullopt;
}
