// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "docserver/WordUnit.h"
#include "model/RunState.h"
#include "model/TestModel.h"
#include "system/Error.h"

// One stretch of the test document on a page, with the separator written in front of it. The stretch
// runs from right after its marker to its last word (see ContentPositions).
struct TPagePiece
{
    int32_t FirstWord =
        0; // the marker word, of which only the last ContentInMarkerWord characters are copied
    int32_t LastWord = 0;
    QString Separator;
    // Typed at a collapsed caret, or inserted after the selection.
    bool Typed = true;
    int32_t ContentInMarkerWord = 0;
};

// Where a page is built from and saved to: all that its building reads besides its pieces, so that a request
// to the office copies only that.
struct TPageSource
{
    QString TestFileName;
    QString DocumentPassword;
    QString PagePath;
};
TPageSource PageSourceOf(const TRunState& state);

// The page-building sequence: the test document opened again with its password, a new scratch document,
// each piece copied behind its separator, the scratch document saved as HTML to PagePath, both closed
// unsaved, the server hidden. Only the save is allowed to fail and go on: the caller then shows its
// message before the documents are closed, and shows the page file left by the previous page.
class TPageBuilder
{
public:
    TPageBuilder(TWordApplication& office, TPageSource source);

    // Opens the test document and creates the scratch document.
    void Open();
    void CopyPiece(const TPagePiece& piece);
    // The failure of the save, when it failed.
    TResult<void> Save();
    // Closes both documents unsaved and hides the server.
    void Close();

private:
    TWordApplication& office_;
    TPageSource source_;
};

// Closes every document still open on the server unsaved, as the run's end leaves them.
void CloseOpenDocuments(TWordApplication& office);

// The page of `pieces` built on `office`: Open, the pieces, Save, `onSaveFailed` when the save failed,
// Close.
void BuildPage(TWordApplication& office, const TPageSource& source, const std::vector<TPagePiece>& pieces,
               const std::function<void(const TError& failure)>& onSaveFailed);
// The same for a page built ahead, which nobody waits for: false, with the reason logged, when it could not
// be built or saved.
bool BuildPageAhead(TWordApplication& office, const TPageSource& source,
                    const std::vector<TPagePiece>& pieces);

// The first half of TPageBuilder::CopyPiece, for a piece that goes into several documents at once: the
// piece's content selected and copied in the test document (at `testDocument` in the list).
void CopyPieceContent(TWordApplication& office, const TPagePiece& piece, int32_t testDocument);

// The pages built with a single list of pieces: Open, the pieces, Save, `onSaveFailed` when the save
// failed, Close.
void BuildPage(TRunState& state, const std::vector<TPagePiece>& pieces,
               const std::function<void(const TError& failure)>& onSaveFailed);

// The question page of Test.Questions[CurrentQuestion]: the question piece, then the shuffle into
// VariantOrder, `onShuffled` (the window refills its variant list there), the variants in position order,
// the save and the closes.
void BuildQuestionPage(TRunState& state, const std::function<int32_t(int32_t)>& draw,
                       const std::function<void()>& onShuffled,
                       const std::function<void(const TError& failure)>& onSaveFailed);

// The same with the variants' order drawn before: the page built away from where the draws are made.
void BuildQuestionPageInOrder(TRunState& state, const std::vector<int32_t>& variantOrder,
                              const std::function<void(const TError& failure)>& onSaveFailed);

// The qualitative question's page: the documents opened, one item of AdditionalQuestions drawn into
// CurrentQuestion (once they are open, so that a test document that cannot be opened again leaves the
// choice as it was), its pieces, the save, `onSaveFailed` when it failed, the closes.
void BuildQualitativeQuestionPage(TRunState& state, const std::function<int32_t(int32_t)>& draw,
                                  const std::function<void(const TError& failure)>& onSaveFailed);

// Pieces of the four pages.
TPagePiece QuestionPiece(const TQuestion& question);
// The variant shown at position `position` (from 1).
TPagePiece VariantPiece(int32_t position, const TAnswer& answer);
// The question page's: the question, then its variants in `variantOrder` (element p is the variant shown at
// position p).
std::vector<TPagePiece> QuestionPagePieces(const TQuestion& question,
                                           const std::vector<int32_t>& variantOrder);
std::vector<TPagePiece> CorrectAnswerPagePieces(const TQuestion& question);
std::vector<TPagePiece> QualitativeQuestionPagePieces(const TAdditionalQuestion& item);
std::vector<TPagePiece> QualitativeAnswerPagePieces(const TAdditionalQuestion& item);

// Places variant k at a free position drawn at random, for k = 0 .. count - 1 in turn; element p of the
// result is the index of the variant shown at position p. `draw(n)` gives a uniform integer in 0 .. n-1.
std::vector<int32_t> ShuffleVariants(int32_t count, const std::function<int32_t(int32_t)>& draw);

// "1 вариант" ... for the variant list.
QString VariantItemText(int32_t position);
// The variants as a screen reader reads them, "1) 38,65", from the text of their question's page (as the
// view shows it): the last paragraphs that begin with the numbers 1 .. count in turn, each variant up to
// the next one's number or the page's end, its lines joined; a number the page lacks gives "N)" alone.
QStringList SpokenVariants(const QString& pageText, int32_t count);
// "Вопрос №" and the question's number (index + 1).
QString QuestionCaption(int32_t questionIndex);

// The message shown when a page could not be saved.
inline const QString PageSaveFailedMessage =
    QString::fromUtf8("Не найден один из компонентов LibreOffice Writer");
