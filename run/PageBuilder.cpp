// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/PageBuilder.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QtGlobal>

#include "model/RangeContent.h"
#include "run/KindPages.h"

namespace {
// Assembles question and answer pages by driving the office program: ranges of the test document
// are copied piece by piece into a scratch document, which is saved as HTML. TPageBuilder holds
// the steps, to be called as Open, CopyPiece for each piece, Save, Close, and the BuildPage
// functions run that sequence for a ready list of pieces or for a question drawn into the run
// state. The piece functions only describe ranges and separators and touch no document. The rest
// shuffles variants and reads them back from the finished page's text.
constexpr int32_t TestDocument = 2; // documents are listed newest first
constexpr int32_t ScratchDocument = 1;
// Towards the end.
constexpr int32_t CollapseDirection = 0;
// Neither the test nor the scratch document is ever saved over.
constexpr bool SaveChanges = false;
} // namespace

TPageSource PageSourceOf(const TRunState& state)
{
    return TPageSource{state.TestFileName, state.DocumentPassword, state.PagePath};
}

TPageBuilder::TPageBuilder(TWordApplication& office, TPageSource source)
    : office_(office), source_(std::move(source))
{
}

// The order of the two calls fixes the indices used for copying: the scratch document is added
// last and so is number 1, which pushes the test document to number 2.
void TPageBuilder::Open()
{
    office_.DocumentsOpenOld(source_.TestFileName, source_.DocumentPassword);
    office_.DocumentsAddOld();
}

void TPageBuilder::CopyPiece(const TPagePiece& piece)
{
    // Leaves the test document active, so the scratch document has to be activated before anything
    // is written.
    CopyPieceContent(office_, piece, TestDocument);

    office_.DocumentsItemActivate(ScratchDocument);
    // Typing needs a bare caret, so the selection is collapsed before it. Inserted text goes after
    // the selection, and the single collapse that follows puts the caret behind it. Either way the
    // paste lands after the separator.
    if (piece.Typed) {
        office_.SelectionCollapse(CollapseDirection);
        office_.SelectionTypeText(piece.Separator);
        office_.SelectionCollapse(CollapseDirection);
    } else {
        office_.SelectionInsertAfter(piece.Separator);
        office_.SelectionCollapse(CollapseDirection);
    }
    office_.SelectionPaste();
}

void CopyPieceContent(TWordApplication& office, const TPagePiece& piece, int32_t testDocument)
{
    // The calls below name no document, so the test document must be the active one before
    // positions are worked out and the range is selected.
    office.DocumentsItemActivate(testDocument);
    const TContentPositions content =
        ContentPositions(office, piece.FirstWord, piece.ContentInMarkerWord, piece.LastWord);
    office.SelectionSetRange(content.Start, content.End);
    office.SelectionCopy();
}

TResult<void> TPageBuilder::Save()
{
    // Only a DocumentServerError from the save becomes a result; errors of Open and CopyPiece
    // reach the caller as exceptions.
    try {
        office_.ActiveDocumentSaveAs(source_.PagePath, wdFormatHTML);
        return {};
    } catch (const DocumentServerError& error) {
        qWarning("The page could not be saved: %s", error.what());
        return error.Error();
    }
}

void TPageBuilder::Close()
{
    // Each call closes whichever document is active at that moment, so two calls are needed for
    // the two documents of Open.
    office_.ActiveDocumentClose(SaveChanges);
    office_.ActiveDocumentClose(SaveChanges);
    office_.SetVisible(false);
}

void CloseOpenDocuments(TWordApplication& office)
{
    // The count is asked again after each close, so the loop needs no list of documents and does
    // nothing when none is open.
    while (office.DocumentsCount() > 0)
        office.ActiveDocumentClose(SaveChanges);
}

void BuildPage(TWordApplication& office, const TPageSource& source, const std::vector<TPagePiece>& pieces,
               const std::function<void(const TError& failure)>& onSaveFailed)
{
    TPageBuilder builder(office, source);
    builder.Open();
    for (const TPagePiece& piece : pieces)
        builder.CopyPiece(piece);
    if (const TResult<void> saved = builder.Save(); !saved)
        onSaveFailed(saved.Error());
    builder.Close();
}

bool BuildPageAhead(TWordApplication& office, const TPageSource& source,
                    const std::vector<TPagePiece>& pieces)
{
    // Failures arrive by two routes. A failed save comes through the callback, and the build still
    // goes on to Close; a DocumentServerError from another step ends the build and is caught
    // below. Both give false.
    bool saved = true;
    try {
        BuildPage(office, source, pieces, [&saved](const TError& failure) {
            saved = false;
            qWarning("A page built ahead could not be saved: %s", qUtf8Printable(ErrorLogText(failure)));
        });
    } catch (const DocumentServerError& error) {
        qWarning("A page could not be built ahead: %s", error.what());
        return false;
    }
    return saved;
}

void BuildPage(TRunState& state, const std::vector<TPagePiece>& pieces,
               const std::function<void(const TError& failure)>& onSaveFailed)
{
    BuildPage(*state.WordApp, PageSourceOf(state), pieces, onSaveFailed);
}

namespace {

// The question piece, `order` setting VariantOrder, the variants in position order, the save and the
// closes.
void BuildQuestionPageAround(TRunState& state, const std::function<void(const TQuestion&)>& order,
                             const std::function<void(const TError& failure)>& onSaveFailed)
{
    // Looked up before Open, so a CurrentQuestion out of range throws from at() with no document
    // opened yet.
    const TQuestion& question = state.Test.Questions.at(static_cast<size_t>(state.CurrentQuestion));
    TPageBuilder builder(*state.WordApp, PageSourceOf(state));
    builder.Open();
    builder.CopyPiece(QuestionPiece(question));
    // Must run before the loop, which reads the VariantOrder it sets. Coming after Open and the
    // question piece, it leaves the previous order in place when either of them throws.
    order(question);
    for (const TPagePiece& piece : KindVariantPieces(question, state.VariantOrder))
        builder.CopyPiece(piece);
    if (const TResult<void> saved = builder.Save(); !saved)
        onSaveFailed(saved.Error());
    builder.Close();
}

} // namespace

void BuildQuestionPage(TRunState& state, const std::function<int32_t(int32_t)>& draw,
                       const std::function<void()>& onShuffled,
                       const std::function<void(const TError& failure)>& onSaveFailed)
{
    BuildQuestionPageAround(
        state,
        [&](const TQuestion& question) {
            // The order is drawn for every kind, even those whose page lists no variants, and is
            // already stored when onShuffled runs.
            state.VariantOrder = ShuffleVariants(static_cast<int32_t>(question.Answers.size()), draw);
            onShuffled();
        },
        onSaveFailed);
}

void BuildQuestionPageInOrder(TRunState& state, const std::vector<int32_t>& variantOrder,
                              const std::function<void(const TError& failure)>& onSaveFailed)
{
    BuildQuestionPageAround(
        state, [&](const TQuestion&) { state.VariantOrder = variantOrder; }, onSaveFailed);
}

void BuildQualitativeQuestionPage(TRunState& state, const std::function<int32_t(int32_t)>& draw,
                                  const std::function<void(const TError& failure)>& onSaveFailed)
{
    const std::vector<TAdditionalQuestion>& items = state.AdditionalQuestions.Items;
    TPageBuilder builder(*state.WordApp, PageSourceOf(state));
    builder.Open();
    // Here CurrentQuestion is an index into AdditionalQuestions.Items, not into Test.Questions.
    state.CurrentQuestion = draw(static_cast<int32_t>(items.size()));
    for (const TPagePiece& piece :
         QualitativeQuestionPagePieces(items.at(static_cast<size_t>(state.CurrentQuestion))))
        builder.CopyPiece(piece);
    if (const TResult<void> saved = builder.Save(); !saved)
        onSaveFailed(saved.Error());
    builder.Close();
}

TPagePiece QuestionPiece(const TQuestion& question)
{
    return TPagePiece{question.FirstWord, question.LastWord, QStringLiteral("\r "), true,
                      question.ContentInMarkerWord};
}

TPagePiece VariantPiece(int32_t position, const TAnswer& answer)
{
    return TPagePiece{answer.FirstWord, answer.LastWord, "\r " + QString::number(position) + ") ", false,
                      answer.ContentInMarkerWord};
}

// The same pieces in the same order as BuildQuestionPageAround copies, but as one list, for a page
// whose order is already known.
std::vector<TPagePiece> QuestionPagePieces(const TQuestion& question,
                                           const std::vector<int32_t>& variantOrder)
{
    std::vector<TPagePiece> pieces{QuestionPiece(question)};
    for (const TPagePiece& piece : KindVariantPieces(question, variantOrder))
        pieces.push_back(piece);
    return pieces;
}

std::vector<TPagePiece> CorrectAnswerPagePieces(const TQuestion& question)
{
    std::vector<TPagePiece> pieces{QuestionPiece(question)};
    for (const TPagePiece& piece : KindCorrectAnswerPieces(question))
        pieces.push_back(piece);
    return pieces;
}

namespace {

TPagePiece QualitativeQuestionPiece(const TAdditionalQuestion& item)
{
    return TPagePiece{item.QuestionFirst, item.QuestionLast, QStringLiteral("\r"), true,
                      item.QuestionContentInMarkerWord};
}

} // namespace

std::vector<TPagePiece> QualitativeQuestionPagePieces(const TAdditionalQuestion& item)
{
    return {QualitativeQuestionPiece(item)};
}

// The caption needs no piece of its own: it travels as the separator of the answer's piece.
std::vector<TPagePiece> QualitativeAnswerPagePieces(const TAdditionalQuestion& item)
{
    return {QualitativeQuestionPiece(item),
            TPagePiece{item.AnswerFirst, item.AnswerLast,
                       QCoreApplication::translate("PageBuilder", "\rПравильный ответ:\r"), true,
                       item.AnswerContentInMarkerWord}};
}

std::vector<int32_t> ShuffleVariants(int32_t count, const std::function<int32_t(int32_t)>& draw)
{
    // -1 marks a free position, which no variant index can be mistaken for.
    std::vector<int32_t> order(static_cast<size_t>(count), -1);
    for (int32_t variant = 0; variant < count; ++variant) {
        int32_t position = draw(count);
        // Draws again until a free position comes up; one is left for each variant still to place.
        // With count 3 and draws 1, 1, 0, 2 the result is {1, 0, 2}.
        while (order[position] != -1)
            position = draw(count);
        order[position] = variant;
    }
    return order;
}

QString VariantItemText(int32_t position)
{
    return QString::number(position) + QCoreApplication::translate("PageBuilder", " вариант");
}

QStringList SpokenVariants(const QString& pageText, int32_t count)
{
    QString text = pageText;
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    const QStringList lines = text.split(u'\n');
    // Searched from the end, so that a question that numbers its own lines the same way is passed over.
    std::vector<qsizetype> starts(static_cast<size_t>(std::max(count, 0)), -1);
    // Number N is looked for only above the line where a later number was found. For lines "1) a",
    // "2) b", "1) x", "2) y" and count 2, the search finds 2 on the last line and 1 just above it.
    // A number not found leaves the bound unchanged.
    qsizetype before = lines.size();
    for (int32_t number = count; number >= 1; --number) {
        const QRegularExpression marker("^\\s*" + QString::number(number) + "\\)");
        for (qsizetype line = before - 1; line >= 0; --line)
            if (marker.match(lines[line]).hasMatch()) {
                starts[number - 1] = line;
                before = line;
                break;
            }
    }
    QStringList spoken;
    for (int32_t number = 1; number <= count; ++number) {
        const qsizetype start = starts[number - 1];
        QString variant;
        if (start >= 0) {
            qsizetype end = lines.size();
            for (int32_t later = number + 1; later <= count; ++later)
                if (starts[later - 1] > start) {
                    end = starts[later - 1];
                    break;
                }
            QStringList own = lines.mid(start, end - start);
            // Cuts through the first bracket only, so "2) f(x)" keeps " f(x)".
            own[0] = own[0].section(u')', 1);
            variant = own.join(u' ').simplified();
        }
        // A blank variant reads the same as a missing one, and the list has one entry for each
        // number.
        spoken << (variant.isEmpty() ? QString::number(number) + u')'
                                     : QString::number(number) + QStringLiteral(") ") + variant);
    }
    return spoken;
}

QString QuestionCaption(int32_t questionIndex)
{
    return QCoreApplication::translate("PageBuilder", "Вопрос №%1").arg(questionIndex + 1);
}
