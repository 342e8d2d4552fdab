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
// The key's tables: a row per variant, 20 questions a table, small print, so that 30 variants of 40
// questions take one page.
constexpr size_t KeyColumns = 20;
constexpr double KeyFontPoints = 7.0;
constexpr int WritingLines = 6;
// The variants whose documents are open at once: enough that a piece is copied once for many of them, few
// enough that 500 variants do not hold thousands of pictures in the office at a time.
constexpr size_t BatchVariants = 30;

const QString Line = QStringLiteral("________________________________________________________________");

// What TPageBuilder needs to copy pieces of the test into a scratch document.
TPageSource copyingSource(const TPaperRequest& request)
{
    return TPageSource{request.TestFile, request.Password, QString()};
}

// The clearing up after a failure, whose own failure (the office gone) is logged: the first one is the one
// the teacher is told.
void afterFailure(const std::function<void()>& clearUp)
{
    try {
        clearUp();
    } catch (const DocumentServerError& error) {
        qWarning("Clearing up after a paper that failed failed too: %s", error.what());
    }
}

void type(TWordApplication& server, const QString& text)
{
    server.SelectionCollapse(0);
    server.SelectionTypeText(text);
    server.SelectionCollapse(0);
}

constexpr int32_t TestDocument = 2; // documents are listed newest first

// A piece whose marker stands alone on its line starts on the line after it: on paper the number and the
// text share a line, and the variants take half the pages.
TPagePiece fromItsOwnLine(TWordApplication& server, TPagePiece piece)
{
    if (piece.ContentInMarkerWord == 0 && piece.FirstWord + 1 < piece.LastWord &&
        server.WordsItem(piece.FirstWord + 1).Text == QStringLiteral("\r"))
        ++piece.FirstWord;
    return piece;
}

TPagePiece qualitativeQuestionPiece(const TAdditionalQuestion& item, const QString& separator = {})
{
    return TPagePiece{item.QuestionFirst, item.QuestionLast, separator, true,
                      item.QuestionContentInMarkerWord};
}

TPagePiece qualitativeAnswerPiece(TWordApplication& server, const TAdditionalQuestion& item)
{
    return fromItsOwnLine(server, TPagePiece{item.AnswerFirst, item.AnswerLast,
                                             QString::fromUtf8("\rОбразец ответа: "), true,
                                             item.AnswerContentInMarkerWord});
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

// The variants of one batch, each in a document of its own, all open at once: a piece of the test is
// copied once and pasted into every variant that asks it, so that the copies do not grow with the number
// of variants, and no document grows with the variants before it.
class TVariantBatch
{
public:
    TVariantBatch(TWordApplication& server, const TPaperRequest& request, std::vector<TPaperVariant> variants)
        : server_(server), request_(request), source_(copyingSource(request)), variants_(std::move(variants))
    {
    }

    // Writes variant i's document into files[i]; `goOn(share)` is told how far the batch is (0 to 1)
    // before each question, and false from it stops the work. The documents are closed whatever happens.
    bool Build(const std::vector<QString>& files, const std::function<bool(double)>& goOn)
    {
        server_.DocumentsOpenOld(request_.TestFile, request_.Password);
        try {
            server_.SetScreenUpdating(false);
            for (size_t i = 0; i < variants_.size(); ++i)
                server_.DocumentsAddOld();
            const bool built = fill(files, goOn);
            server_.SetScreenUpdating(true);
            closeAll();
            return built;
        } catch (...) {
            afterFailure([&] {
                server_.SetScreenUpdating(true);
                CloseOpenDocuments(server_);
            });
            throw;
        }
    }

    // Of each variant built, in order: it ends on an odd page.
    const std::vector<bool>& OddPages() const { return oddPages_; }

private:
    // Documents are listed newest first: the test, opened first, is last.
    int32_t documentOf(size_t variant) const { return static_cast<int32_t>(variants_.size() - variant); }
    int32_t testDocument() const { return static_cast<int32_t>(variants_.size()) + 1; }

    void activate(int32_t document) { server_.DocumentsItemActivate(document); }

    TPagePiece fromTest(const TPagePiece& piece)
    {
        activate(testDocument());
        return fromItsOwnLine(server_, piece);
    }

    // The piece copied once and pasted, behind each one's separator, at the end of each variant's document.
    void copyInto(const TPagePiece& content, const std::vector<std::pair<size_t, QString>>& separators)
    {
        if (separators.empty())
            return;
        CopyPieceContent(server_, content, testDocument());
        // A variant's document is only ever added to at its end, where the caret stays collapsed: the
        // separator is typed there and the copy pasted after it, without the collapses a page needs.
        for (const auto& [variant, separator] : separators) {
            activate(documentOf(variant));
            server_.SelectionTypeText(separator);
            server_.SelectionPaste();
        }
    }

    bool fill(const std::vector<QString>& files, const std::function<bool(double)>& goOn)
    {
        for (size_t variant = 0; variant < variants_.size(); ++variant) {
            activate(documentOf(variant));
            type(server_, QString::fromUtf8("Вариант %1\rФамилия, имя: %2\rГруппа: %3\rДата: %3")
                              .arg(variants_[variant].Number)
                              .arg(Line.left(44), Line.left(20)));
        }
        std::vector<size_t> place(variants_.size(), 0); // the next question of each variant
        const size_t questions = request_.Test.Questions.size();
        for (size_t question = 0; question < questions; ++question) {
            if (!goOn(static_cast<double>(question) / static_cast<double>(questions + 1)))
                return false;
            std::vector<size_t> asking;
            for (size_t variant = 0; variant < variants_.size(); ++variant)
                if (place[variant] < variants_[variant].Questions.size() &&
                    variants_[variant].Questions[place[variant]].Question == static_cast<int32_t>(question))
                    asking.push_back(variant);
            if (asking.empty())
                continue;
            const TQuestion& asked = request_.Test.Questions[question];
            std::vector<std::pair<size_t, QString>> numbered;
            numbered.reserve(asking.size());
            for (size_t variant : asking)
                numbered.emplace_back(variant, QStringLiteral("\r\r%1. ").arg(place[variant] + 1));
            copyInto(fromTest(QuestionPiece(asked)), numbered);
            // Position by position, each variant of the question copied once for the documents that print
            // it there.
            for (size_t position = 0; position < asked.Answers.size(); ++position)
                for (size_t answer = 0; answer < asked.Answers.size(); ++answer) {
                    std::vector<std::pair<size_t, QString>> printing;
                    for (size_t variant : asking)
                        if (variants_[variant].Questions[place[variant]].VariantOrder.at(position) ==
                            static_cast<int32_t>(answer))
                            printing.emplace_back(variant, QStringLiteral("\r %1) ").arg(position + 1));
                    if (!printing.empty())
                        copyInto(
                            fromTest(VariantPiece(static_cast<int32_t>(position) + 1, asked.Answers[answer])),
                            printing);
                }
            for (size_t variant : asking)
                ++place[variant];
        }
        for (size_t item = 0; item < request_.AdditionalQuestions.Items.size(); ++item) {
            std::vector<std::pair<size_t, QString>> asking;
            for (size_t variant = 0; variant < variants_.size(); ++variant)
                if (variants_[variant].Qualitative == static_cast<int32_t>(item))
                    asking.emplace_back(variant, QString::fromUtf8("\r\rВопрос с письменным ответом: "));
            if (!asking.empty())
                copyInto(fromTest(qualitativeQuestionPiece(request_.AdditionalQuestions.Items[item])),
                         asking);
        }
        if (!goOn(static_cast<double>(questions) / static_cast<double>(questions + 1)))
            return false;
        for (size_t variant = 0; variant < variants_.size(); ++variant) {
            activate(documentOf(variant));
            finish(variants_[variant]);
            server_.ActiveDocumentSaveAs(files.at(variant), wdFormatOpenDocumentText);
        }
        return true;
    }

    // The lines to write on and the answer grid; whether the variant ends on an odd page.
    void finish(const TPaperVariant& variant)
    {
        if (variant.Qualitative >= 0) {
            QString lines;
            for (int line = 0; line < WritingLines; ++line)
                lines += u'\r' + Line;
            type(server_, lines);
        }
        type(server_,
             QString::fromUtf8("\r\rБланк ответов: под номером вопроса — номер выбранного варианта\r"));
        server_.SelectionInsertTable(answerGridRows(variant.Questions.size()), 0);
        oddPages_.push_back(server_.ActiveDocumentPageCount() % 2 != 0);
    }

    void closeAll()
    {
        while (server_.DocumentsCount() > 0) {
            server_.DocumentsItemActivate(1);
            server_.ActiveDocumentClose(false);
        }
        server_.SetVisible(false);
    }

    TWordApplication& server_;
    const TPaperRequest& request_;
    TPageSource source_;
    std::vector<TPaperVariant> variants_;
    std::vector<bool> oddPages_;
};

void buildKey(TWordApplication& server, TPageBuilder& builder, const TPaperRequest& request,
              const std::vector<TPaperVariant>& variants)
{
    type(server,
         QString::fromUtf8("Ключ к вариантам теста «%1» (число для вариантов: %2)\r"
                           "Строка — вариант, столбец — вопрос, в клетке — номер правильного варианта ответа")
             .arg(request.TestName)
             .arg(request.Seed));
    const size_t places = variants.empty() ? 0 : variants.front().Questions.size();
    for (size_t first = 0; first < places; first += KeyColumns) {
        type(server, QStringLiteral("\r"));
        server.SelectionInsertTable(PaperKeyRows(variants, first, KeyColumns), KeyFontPoints);
    }
    std::map<int32_t, QStringList> variantsOfItem;
    for (const TPaperVariant& variant : variants)
        if (variant.Qualitative >= 0)
            variantsOfItem[variant.Qualitative] << QString::number(variant.Number);
    for (const auto& [item, numbers] : variantsOfItem) {
        const TAdditionalQuestion& question = request.AdditionalQuestions.Items.at(static_cast<size_t>(item));
        server.DocumentsItemActivate(TestDocument);
        const TPagePiece asked = fromItsOwnLine(
            server, qualitativeQuestionPiece(
                        question, QString::fromUtf8("\r\rВопрос с письменным ответом (варианты %1): ")
                                      .arg(numbers.join(", "))));
        const TPagePiece answer = qualitativeAnswerPiece(server, question);
        builder.CopyPiece(asked);
        builder.CopyPiece(answer);
    }
}

// Builds one document: the test and a scratch document opened, `fill`, each save, both closed whatever
// failed.
void buildDocument(TWordApplication& server, const TPaperRequest& request,
                   const std::function<bool(TPageBuilder&)>& fill,
                   const std::vector<std::pair<QString, int32_t>>& saves)
{
    TPageBuilder builder(server, copyingSource(request));
    builder.Open();
    try {
        if (fill(builder))
            for (const auto& [file, format] : saves)
                server.ActiveDocumentSaveAs(file, format);
    } catch (...) {
        afterFailure([&] { CloseOpenDocuments(server); });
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

std::vector<QStringList> PaperKeyRows(const std::vector<TPaperVariant>& variants, size_t firstQuestion,
                                      size_t count)
{
    const size_t places = variants.empty() ? 0 : variants.front().Questions.size();
    const size_t last = std::min(places, firstQuestion + count);
    QStringList header{QString()};
    for (size_t place = firstQuestion; place < last; ++place)
        header << QString::number(place + 1);
    std::vector<QStringList> rows{header};
    for (const TPaperVariant& variant : variants) {
        QStringList row{QString::fromUtf8("В%1").arg(variant.Number)};
        for (size_t place = firstQuestion; place < last; ++place)
            row << QString::number(variant.Questions.at(place).RightPosition());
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
    std::vector<QString> variantFiles;
    std::vector<bool> oddPages;
    for (size_t first = 0; first < variants.size(); first += BatchVariants) {
        const size_t count = std::min(BatchVariants, variants.size() - first);
        std::vector<QString> files;
        for (size_t variant = first; variant < first + count; ++variant)
            files.push_back(work.filePath(QStringLiteral("variant-%1.odt").arg(variant + 1)));
        TVariantBatch batch(
            server, request,
            std::vector<TPaperVariant>(variants.begin() + static_cast<std::ptrdiff_t>(first),
                                       variants.begin() + static_cast<std::ptrdiff_t>(first + count)));
        const bool built = batch.Build(files, [&](double share) {
            return goOn(static_cast<int32_t>(first) +
                        static_cast<int32_t>(share * static_cast<double>(count)));
        });
        if (!built)
            return TPaperOutcome::Cancelled;
        variantFiles.insert(variantFiles.end(), files.begin(), files.end());
        oddPages.insert(oddPages.end(), batch.OddPages().begin(), batch.OddPages().end());
    }
    server.DocumentsAddOld();
    try {
        for (size_t variant = 0; variant < variantFiles.size(); ++variant) {
            if (variant > 0)
                server.SelectionInsertBreak(wdPageBreak);
            server.SelectionInsertFile(variantFiles[variant]);
            // Printed two-sided, each variant starts on a sheet of its own: one that ends on an odd page is
            // followed by a blank one. Its pages are counted in its own document, which the office has laid
            // out whole by then; a document inserted brings no blank page at its end.
            if (oddPages[variant])
                server.SelectionInsertBreak(wdPageBreak);
        }
        server.ActiveDocumentSaveAs(variantsPdf, wdFormatPDF);
        server.ActiveDocumentSaveAs(variantsOdt, wdFormatOpenDocumentText);
    } catch (...) {
        afterFailure([&] { server.ActiveDocumentClose(false); });
        throw;
    }
    server.ActiveDocumentClose(false);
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
