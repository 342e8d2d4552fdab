// SPDX-License-Identifier: GPL-3.0-or-later
#include "paper/PaperBuilder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/RunState.h"
#include "run/PageBuilder.h"

namespace {

// A row of the answer grid and of the key's table holds this many answers: they fit a portrait page.
constexpr size_t GridColumns = 20;
constexpr size_t KeyColumns = 25;
constexpr double KeyFontPoints = 8.0;
constexpr int WritingLines = 6;

const QString Line = QStringLiteral("________________________________________________________________");

// What TPageBuilder needs to copy pieces of the test into a scratch document.
TRunState copyingState(TWordApplication& server, const TPaperRequest& request)
{
    TRunState state;
    state.WordApp = &server;
    state.TestFileName = request.TestFile;
    state.DocumentPassword = request.Password;
    state.Test = request.Test;
    state.AdditionalQuestions = request.AdditionalQuestions;
    state.SaveChanges = false;
    return state;
}

void type(TWordApplication& server, const QString& text)
{
    server.SelectionCollapse(0);
    server.SelectionTypeText(text);
    server.SelectionCollapse(0);
}

TPagePiece numberedQuestionPiece(const TQuestion& question, size_t place)
{
    TPagePiece piece = QuestionPiece(question);
    piece.Separator = QStringLiteral("\r\r%1. ").arg(place);
    return piece;
}

TPagePiece qualitativeQuestionPiece(const TAdditionalQuestion& item, const QString& separator)
{
    return TPagePiece{item.QuestionFirst, item.QuestionLast, separator, true,
                      item.QuestionContentInMarkerWord};
}

TPagePiece qualitativeAnswerPiece(const TAdditionalQuestion& item)
{
    return TPagePiece{item.AnswerFirst, item.AnswerLast, QString::fromUtf8("\rОбразец ответа: "), true,
                      item.AnswerContentInMarkerWord};
}

// Question numbers over empty cells, GridColumns a row.
std::vector<QStringList> answerGridRows(size_t questions)
{
    std::vector<QStringList> rows;
    for (size_t first = 0; first < questions; first += GridColumns) {
        QStringList numbers{QString::fromUtf8("Вопрос")};
        QStringList answers{QString::fromUtf8("Ответ")};
        for (size_t place = first; place < std::min(questions, first + GridColumns); ++place) {
            numbers << QString::number(place + 1);
            answers << QString();
        }
        rows.push_back(numbers);
        rows.push_back(answers);
    }
    return rows;
}

void buildVariant(TWordApplication& server, TPageBuilder& builder, const TPaperRequest& request,
                  const TPaperVariant& variant)
{
    if (variant.Number > 1)
        server.SelectionInsertBreak(wdPageBreak);
    type(server, QString::fromUtf8("Вариант %1\rФамилия, имя: %2\rГруппа: %3\rДата: %3")
                     .arg(variant.Number)
                     .arg(Line.left(44), Line.left(20)));
    for (size_t place = 0; place < variant.Questions.size(); ++place) {
        const TPaperQuestion& drawn = variant.Questions[place];
        const TQuestion& question = request.Test.Questions.at(static_cast<size_t>(drawn.Question));
        builder.CopyPiece(numberedQuestionPiece(question, place + 1));
        for (size_t position = 0; position < drawn.VariantOrder.size(); ++position)
            builder.CopyPiece(
                VariantPiece(static_cast<int32_t>(position) + 1,
                             question.Answers.at(static_cast<size_t>(drawn.VariantOrder[position]))));
    }
    if (variant.Qualitative >= 0) {
        const TAdditionalQuestion& item =
            request.AdditionalQuestions.Items.at(static_cast<size_t>(variant.Qualitative));
        builder.CopyPiece(
            qualitativeQuestionPiece(item, QString::fromUtf8("\r\rВопрос с письменным ответом: ")));
        QString lines;
        for (int line = 0; line < WritingLines; ++line)
            lines += u'\r' + Line;
        type(server, lines);
    }
    type(server, QString::fromUtf8("\r\rБланк ответов: под номером вопроса — номер выбранного варианта\r"));
    server.SelectionInsertTable(answerGridRows(variant.Questions.size()), 0);
    // Two-sided printing: the next variant starts on a sheet of its own.
    if (server.ActiveDocumentPageCount() % 2 != 0)
        server.SelectionInsertBreak(wdPageBreak);
}

void buildKey(TWordApplication& server, TPageBuilder& builder, const TPaperRequest& request,
              const std::vector<TPaperVariant>& variants)
{
    type(server, QString::fromUtf8("Ключ к вариантам теста «%1» (число для вариантов: %2)\r"
                                   "В таблице — номер правильного варианта ответа на каждый вопрос")
                     .arg(request.TestName)
                     .arg(request.Seed));
    for (size_t first = 0; first < variants.size(); first += KeyColumns) {
        type(server, QStringLiteral("\r"));
        server.SelectionInsertTable(
            PaperKeyRows(variants, first, std::min(KeyColumns, variants.size() - first)), KeyFontPoints);
    }
    std::map<int32_t, QStringList> variantsOfItem;
    for (const TPaperVariant& variant : variants)
        if (variant.Qualitative >= 0)
            variantsOfItem[variant.Qualitative] << QString::number(variant.Number);
    for (const auto& [item, numbers] : variantsOfItem) {
        const TAdditionalQuestion& question = request.AdditionalQuestions.Items.at(static_cast<size_t>(item));
        builder.CopyPiece(qualitativeQuestionPiece(
            question,
            QString::fromUtf8("\r\rВопрос с письменным ответом (варианты %1): ").arg(numbers.join(", "))));
        builder.CopyPiece(qualitativeAnswerPiece(question));
    }
}

// Builds one document: the test and a scratch document opened, `fill`, each save, both closed whatever
// failed.
void buildDocument(TWordApplication& server, const TPaperRequest& request,
                   const std::function<bool(TPageBuilder&)>& fill,
                   const std::vector<std::pair<QString, int32_t>>& saves)
{
    TRunState state = copyingState(server, request);
    TPageBuilder builder(state);
    builder.Open();
    try {
        if (fill(builder))
            for (const auto& [file, format] : saves)
                server.ActiveDocumentSaveAs(file, format);
    } catch (...) {
        CloseOpenDocuments(state);
        throw;
    }
    builder.Close();
}

void makeFolder(const QString& outputFolder)
{
    if (!QDir().mkpath(outputFolder))
        throw TPaperError(QString::fromUtf8("Не удалось создать папку «%1»").arg(outputFolder));
}

void moveIntoPlace(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile() || QFileInfo(from).size() == 0)
        throw TPaperError(
            QString::fromUtf8("LibreOffice не записал файл «%1»").arg(QFileInfo(to).fileName()));
    // rename(2) replaces a file of the name whole, never leaving it half-written.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw TPaperError(QString::fromUtf8("Не удалось записать «%1»: %2")
                              .arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

TPaperError::TPaperError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

std::vector<QStringList> PaperKeyRows(const std::vector<TPaperVariant>& variants, size_t firstVariant,
                                      size_t count)
{
    const size_t last = std::min(variants.size(), firstVariant + count);
    std::vector<QStringList> rows;
    QStringList header{QString::fromUtf8("Вопрос")};
    for (size_t variant = firstVariant; variant < last; ++variant)
        header << QString::fromUtf8("В%1").arg(variants[variant].Number);
    rows.push_back(header);
    const size_t places = variants.empty() ? 0 : variants.front().Questions.size();
    for (size_t place = 0; place < places; ++place) {
        QStringList row{QString::number(place + 1)};
        for (size_t variant = firstVariant; variant < last; ++variant)
            row << QString::number(variants[variant].Questions.at(place).RightPosition());
        rows.push_back(row);
    }
    return rows;
}

QString PaperProgressText(int32_t variant, int32_t count)
{
    return QString::fromUtf8("вариант %1 из %2").arg(variant).arg(count);
}

TPaperOutcome BuildPaperVariants(TWordApplication& server, const TPaperRequest& request,
                                 const TPaperProgress& progress)
{
    if (const std::optional<QString> problem = PaperProblem(request.Test, request.Count))
        throw TPaperError(*problem);
    const QString outputFolder = QFileInfo(request.OutputFolder).absoluteFilePath();
    makeFolder(outputFolder);
    const QTemporaryDir work(QDir(outputFolder).filePath(QStringLiteral(".testirovanie-paper-XXXXXX")));
    if (!work.isValid())
        throw TPaperError(
            QString::fromUtf8("В папку «%1» нельзя записать: %2").arg(outputFolder, work.errorString()));
    const std::vector<TPaperVariant> variants = DrawPaperVariants(
        request.Test, request.AdditionalQuestions, request.Seed, request.Count, request.Qualitative);
    const auto goOn = [&](int32_t done) { return !progress || progress(done, request.Count); };

    const QString variantsPdf = work.filePath(PaperVariantsPdfName);
    const QString variantsOdt = work.filePath(PaperVariantsOdtName);
    const QString keyPdf = work.filePath(PaperKeyPdfName);
    bool cancelled = false;
    buildDocument(server, request,
                  [&](TPageBuilder& builder) {
                      for (const TPaperVariant& variant : variants) {
                          if (!goOn(variant.Number - 1)) {
                              cancelled = true;
                              return false;
                          }
                          buildVariant(server, builder, request, variant);
                      }
                      return true;
                  },
                  {{variantsPdf, wdFormatPDF}, {variantsOdt, wdFormatOpenDocumentText}});
    if (cancelled)
        return TPaperOutcome::Cancelled;
    buildDocument(server, request,
                  [&](TPageBuilder& builder) {
                      buildKey(server, builder, request, variants);
                      return true;
                  },
                  {{keyPdf, wdFormatPDF}});
    if (!goOn(request.Count))
        return TPaperOutcome::Cancelled;
    // The key last: a key beside older variants would mislead.
    moveIntoPlace(variantsPdf, QDir(outputFolder).filePath(PaperVariantsPdfName));
    moveIntoPlace(variantsOdt, QDir(outputFolder).filePath(PaperVariantsOdtName));
    moveIntoPlace(keyPdf, QDir(outputFolder).filePath(PaperKeyPdfName));
    return TPaperOutcome::Written;
}
