// SPDX-License-Identifier: GPL-3.0-or-later
// The document server on a test of 200 questions: start-up, opening, the question-page sequence as the
// program runs it, and its floor (the same without the copies). TESTIROVANIE_BENCH_QUESTIONS and
// TESTIROVANIE_BENCH_PICTURES (see TestSize.h) measure other tests; the pages are spread over the test.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "bench/TableOutput.h"
#include "bench/TestSize.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/PagePiece.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Generates a password-protected test document, times the server's basic operations on it, and
// then builds question pages from it over and over. The start-up runs leave the server connected
// for everything after them. findQuestions turns the document's words into word ranges, which the
// page runs copy into a new document. Pages and floors go through TTimedWordApplication, whose
// totals are copied out and reset between the two series, so that the table at the end can set
// them side by side. An exception skips the remaining measurements and the table.
constexpr int Variants = 5;

using Clock = std::chrono::steady_clock;

// Takes a copy, since sorting would reorder the caller's values. The list must not be empty: there
// is no middle value to read then.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // For 1, 2, 3, 4 the middle index is 2, so the result is the mean of values[1] and values[2],
    // 2.5. For three values it is values[1].
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Returns one time in milliseconds for each run, in order. The action gets the run's number from
// 0, which lets callers vary the document or the question; an exception from it ends the series.
std::vector<double> measure(int runs, const std::function<void(int)>& action)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        action(run);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

// Forwards every call to the real server and adds up the time each operation takes, for the breakdown of
// a page.
class TTimedWordApplication : public TWordApplication
{
public:
    // Keeps only a reference, so the inner server must outlive this object.
    explicit TTimedWordApplication(TWordApplication& inner) : inner_(inner) {}

    void reset() { totals_.clear(); }
    // A reference to the live map, which the next reset() empties: copy it to keep a series.
    const std::map<std::string, double>& totals() const { return totals_; }

    void Connect() override
    {
        timed("Connect", [&] { inner_.Connect(); });
    }
    void Disconnect() override
    {
        timed("Disconnect", [&] { inner_.Disconnect(); });
    }
    // Passed on untimed, like DocumentsCount, ActiveDocumentAcceptedRevisions, WordsCount and
    // SelectionText. Their time is part of a page's time but gets no row in the breakdown.
    bool IsConnected() const override { return inner_.IsConnected(); }
    void SetVisible(bool visible) override
    {
        timed("SetVisible", [&] { inner_.SetVisible(visible); });
    }
    void DocumentsOpenOld(const QString& fileName, const QString& password) override
    {
        timed("DocumentsOpenOld", [&] { inner_.DocumentsOpenOld(fileName, password); });
    }
    void DocumentsAddOld() override
    {
        timed("DocumentsAddOld", [&] { inner_.DocumentsAddOld(); });
    }
    int32_t DocumentsCount() override { return inner_.DocumentsCount(); }
    void DocumentsItemActivate(int32_t index) override
    {
        timed("DocumentsItemActivate", [&] { inner_.DocumentsItemActivate(index); });
    }
    int32_t ActiveDocumentAcceptedRevisions() override { return inner_.ActiveDocumentAcceptedRevisions(); }
    int32_t WordsCount() override { return inner_.WordsCount(); }
    TWordRange WordsItem(int32_t n) override
    {
        // timed() returns nothing, so the lambda leaves the result in this variable.
        TWordRange word;
        timed("WordsItem", [&] { word = inner_.WordsItem(n); });
        return word;
    }
    void SelectionSetRange(int32_t start, int32_t end) override
    {
        timed("SelectionSetRange", [&] { inner_.SelectionSetRange(start, end); });
    }
    QString SelectionText() override { return inner_.SelectionText(); }
    void SelectionCopy() override
    {
        timed("SelectionCopy", [&] { inner_.SelectionCopy(); });
    }
    void SelectionPaste() override
    {
        timed("SelectionPaste", [&] { inner_.SelectionPaste(); });
    }
    void SelectionCollapse(int32_t direction) override
    {
        timed("SelectionCollapse", [&] { inner_.SelectionCollapse(direction); });
    }
    void SelectionTypeText(const QString& text) override
    {
        timed("SelectionTypeText", [&] { inner_.SelectionTypeText(text); });
    }
    void SelectionInsertAfter(const QString& text) override
    {
        timed("SelectionInsertAfter", [&] { inner_.SelectionInsertAfter(text); });
    }
    void ActiveDocumentSaveAs(const QString& fileName, int32_t fileFormat) override
    {
        timed("ActiveDocumentSaveAs", [&] { inner_.ActiveDocumentSaveAs(fileName, fileFormat); });
    }
    void ActiveDocumentClose(bool saveChanges) override
    {
        timed("ActiveDocumentClose", [&] { inner_.ActiveDocumentClose(saveChanges); });
    }

private:
    // The entry for an operation starts at 0 on its first call and grows with each further one. If
    // the action throws, nothing is added for that call.
    template <class Action> void timed(const char* operation, Action&& action)
    {
        const auto start = Clock::now();
        action();
        totals_[operation] += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    TWordApplication& inner_;
    std::map<std::string, double> totals_;
};

// The word numbers of the markers, as the loader finds them: marker words hold "!!" or "**".
struct Question
{
    int32_t first = 0;
    std::vector<int32_t> variants;
    int32_t last = 0; // the word before the next question's marker
};

// The first pass records marker positions: "!!" opens a question, and "**" adds a variant to the
// latest one or is ignored before the first. The second pass sets each question's last word. With
// questions at words 2 and 30 and TestEnd at 60, they end at 29 and 59.
std::vector<Question> findQuestions(TWordApplication& app)
{
    std::vector<Question> questions;
    // Stays 0 without a TestEnd word, which would give the last question the end -1; the text
    // built in main closes with that word.
    int32_t end = 0;
    const int32_t count = app.WordsCount();
    for (int32_t n = 1; n <= count; ++n) {
        const QString text = app.WordsItem(n).Text;
        if (text.contains("!!"))
            questions.push_back({n, {}, 0});
        else if (text.contains("**") && !questions.empty())
            questions.back().variants.push_back(n);
        if (text.contains("TestEnd"))
            end = n;
    }
    // Needs a pass of its own, because a question's end is known only once the next marker has
    // been found.
    for (size_t q = 0; q < questions.size(); ++q)
        questions[q].last = (q + 1 < questions.size() ? questions[q + 1].first : end) - 1;
    return questions;
}

} // namespace

int main()
{
    testsupport::initTestEnvironment();
    const QString directory = testsupport::temporaryDirectory();
    int result = 0;
    const int questionCount = benchsupport::questionsOfTest(200);
    const bool pictures = benchsupport::picturesInTest();
    try {
        using testsupport::odfParagraph;
        using testsupport::odfText;
        QString body = odfParagraph("TestBegin");
        for (int q = 1; q <= questionCount; ++q) {
            body += odfParagraph("!!") +
                    odfParagraph(
                        odfText(QString::fromUtf8("Вопрос %1: сколько будет %1 × 2, и почему именно столько?")
                                    .arg(q)) +
                        (pictures ? testsupport::odfInlinePicture(48, 32) : QString()));
            for (int v = 1; v <= Variants; ++v)
                body +=
                    odfParagraph("**") +
                    odfParagraph(odfText(QString::fromUtf8("Вариант %1 ответа на вопрос %2").arg(v).arg(q)));
        }
        body += odfParagraph("TestEnd");
        const QString test = directory + "/test200.doc";
        const QString page = directory + "/test.htm";
        testsupport::makeWordDocument(test, body, "secret");
        // A second file with the same content: opening the two in turn loads the document every time.
        const QString copy = directory + "/test200-copy.doc";
        QFile::copy(test, copy);

        TLibreOfficeSettings settings;
        settings.profileParent = directory + "/office";
        TLibreOfficeWordApplication app(settings);

        // The Disconnect makes each Connect a new start. Its time is counted too, and the last run
        // leaves the server connected for the measurements below.
        const std::vector<double> startup = measure(3, [&](int) {
            app.Disconnect();
            app.Connect();
        });
        // Even runs open the copy and odd ones the test. Run 9, the last, opens the test, so the
        // next series starts with the file that was opened last.
        const std::vector<double> loading = measure(10, [&](int run) {
            app.DocumentsOpenOld(run % 2 ? test : copy, "secret");
            app.ActiveDocumentClose(false);
        });
        const std::vector<double> reopening = measure(10, [&](int) {
            app.DocumentsOpenOld(test, "secret");
            app.ActiveDocumentClose(false);
        });

        // Opened before the clock starts, so that the word list's time leaves the opening out.
        app.DocumentsOpenOld(test, "secret");
        const auto loadStart = Clock::now();
        const std::vector<Question> questions = findQuestions(app);
        const double wordList = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
        app.ActiveDocumentClose(false);
        // buildPage picks an index below questionCount, so a shorter list would be read past its
        // end.
        if (static_cast<int>(questions.size()) != questionCount)
            throw DocumentServerError(QString("found %1 questions").arg(questions.size()));

        const int runs = 40;
        TTimedWordApplication timed(app);
        // With 200 questions, runs 0, 1 and 2 take indexes 0, 7 and 14, and run 39 takes 273 % 200
        // = 73. With 1000 questions the step is 35. The product is computed in 64 bits so that a
        // large test does not overflow it.
        const auto buildPage = [&](int run) {
            // Every seventh question of the 200, as far apart in a test of any size.
            const Question& question =
                questions[static_cast<size_t>(int64_t{run} * 7 * questionCount / 200 % questionCount)];
            timed.DocumentsOpenOld(test, "secret");
            timed.DocumentsAddOld();
            testsupport::copyPagePiece(timed, question.first, question.variants.front() - 1, "\r ", true);
            for (size_t v = 0; v < question.variants.size(); ++v) {
                // A variant runs up to the word before the next marker. With variants at 10 and 14
                // and the question's last word at 17, the ranges are 10 to 13 and 14 to 17.
                const int32_t last =
                    v + 1 < question.variants.size() ? question.variants[v + 1] - 1 : question.last;
                testsupport::copyPagePiece(timed, question.variants[v], last,
                                           "\r " + QString::number(v + 1) + ") ", false);
            }
            timed.ActiveDocumentSaveAs(page, wdFormatHTML);
            // Two documents are open, the test and the added one, hence two closes.
            timed.ActiveDocumentClose(false);
            timed.ActiveDocumentClose(false);
            timed.SetVisible(false);
        };
        // Must keep the same steps as buildPage apart from the copying, or the ratio compares
        // different work.
        const auto buildFloor = [&](int) {
            timed.DocumentsOpenOld(test, "secret");
            timed.DocumentsAddOld();
            timed.ActiveDocumentSaveAs(page, wdFormatHTML);
            timed.ActiveDocumentClose(false);
            timed.ActiveDocumentClose(false);
            timed.SetVisible(false);
        };
        measure(3, buildPage); // warm-up
        // Drops what the warm-up added, since the totals are later divided by the measured runs
        // alone.
        timed.reset();
        const std::vector<double> pages = measure(runs, buildPage);
        const std::map<std::string, double> pageParts = timed.totals();
        timed.reset();
        const std::vector<double> floors = measure(runs, buildFloor);
        const std::map<std::string, double> floorParts = timed.totals();
        app.Disconnect();

        const double pageMedian = median(pages);
        const double floorMedian = median(floors);
        benchsupport::printRow("Document server, test of %d questions x %d variants, %s\n", questionCount,
                               Variants, pictures ? "a picture in each question" : "no pictures");
        benchsupport::printRow("%-34s %10s %6s\n", "measure", "median ms", "runs");
        benchsupport::printRow("%-34s %10.1f %6zu\n", "start-up of the server", median(startup),
                               startup.size());
        benchsupport::printRow("%-34s %10.1f %6zu\n", "opening a document (+ close)", median(loading),
                               loading.size());
        benchsupport::printRow("%-34s %10.1f %6zu\n", "opening it again, unchanged", median(reopening),
                               reopening.size());
        benchsupport::printRow("%-34s %10.1f %6d\n", "word list, all words read", wordList, 1);
        benchsupport::printRow("%-34s %10.1f %6zu\n", "question page", pageMedian, pages.size());
        benchsupport::printRow("%-34s %10.1f %6zu\n", "floor (open, add, save, closes)", floorMedian,
                               floors.size());
        benchsupport::printRow("%-34s %10.2f %6s\n", "ratio page / floor", pageMedian / floorMedian, "");
        benchsupport::printRow("\n%-34s %10s %10s\n", "where a page goes (mean ms)", "page", "floor");
        // A total covers all calls in the series, so 80 ms over 40 runs shows as 2.00 ms per page,
        // however many calls a page makes. An operation the floor never calls shows 0.
        for (const auto& [operation, total] : pageParts) {
            const auto floorPart = floorParts.find(operation);
            benchsupport::printRow("%-34s %10.2f %10.2f\n", operation.c_str(), total / runs,
                                   floorPart == floorParts.end() ? 0.0 : floorPart->second / runs);
        }
        // Only printed: a missed target leaves the exit code at 0.
        benchsupport::printRow("targets: ratio <= 1.50 (%s), page <= 150 ms (%s)\n",
                               pageMedian / floorMedian <= 1.5 ? "met" : "missed",
                               pageMedian <= 150 ? "met" : "missed");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        result = 1;
    }
    // The server object belongs to the try block, so it is already destroyed here, after a failure
    // too.
    testsupport::cleanupTestEnvironment();
    return result;
}
