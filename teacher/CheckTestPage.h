// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include "checker/TestListing.h"
#include "docserver/DocumentServerWorker.h"
#include "model/TestModel.h"
#include "toolkit/BitBtn.h"
#include "toolkit/OpenDialog.h"
#include "toolkit/ShellOpener.h"
#include "toolkit/WebBrowser.h"

// The desk's page "Проверка теста": what the program will make of a test document, as the checker lists it
// (the warnings first, each going to its question; the questions in order with their variants, the correct
// one marked; the pools, the time limit, the qualitative questions with their model answers), and beside
// the list the selected question's page and its correct-answer page, built as the test window builds them.
// The office works on the desk's document-server thread; while it does, a progress bar and "Отмена" show.
// The document is read again by itself when its file changes on disk.
class TCheckTestPage : public QWidget
{
    Q_OBJECT

public:
    // The pages are built into `pagesFolder`, which the page owns for its life.
    TCheckTestPage(std::shared_ptr<TDocumentServerWorker> server, TShellOpener& shell,
                   const QString& pagesFolder, QWidget* parent = nullptr);
    ~TCheckTestPage() override;

    TBitBtn* BitBtnOpen;
    TBitBtn* BitBtnEditor;
    // The row of the page's buttons: other tools of the check go here too.
    QHBoxLayout* ButtonRow;
    QLabel* LabelFile;
    QLabel* LabelSummary;
    QListWidget* ListWarnings;
    QTreeWidget* TreeListing;
    QLabel* LabelQuestionPage;
    TWebBrowser* BrowserQuestion;
    QLabel* LabelAnswerPage;
    TWebBrowser* BrowserAnswer;
    QLabel* LabelBusy;
    QProgressBar* ProgressBusy;
    TBitBtn* BitBtnCancel;
    TOpenDialog* OpenDialog;

    // Reads `fileName` off the window thread and shows its listing; `password` for a protected document.
    void OpenTest(const QString& fileName, const QString& password = {});
    QString TestFile() const { return file_; }
    // The test read last, as the run would ask it, and the password it opened with.
    const TTest& Test() const { return test_; }
    const TAdditionalQuestions& AdditionalQuestions() const { return additional_; }
    QString Password() const { return password_; }
    const TTestListing& Listing() const { return listing_; }
    // Selects question `number` (from 1) in the list, which shows its pages.
    void GoToQuestion(int number);
    // Whether the office is at work for the page.
    bool Busy() const { return request_ != 0; }

    void BitBtnOpenClick();
    void BitBtnEditorClick();
    void BitBtnCancelClick();
    void ListWarningsActivated(QListWidgetItem* item);

signals:
    // A listing is on screen, read anew.
    void ListingShown();
    // The reading of a document ended without a listing, with what the teacher was told.
    void ListingFailed(const QString& message);
    // The pages of the selected question are on screen.
    void PagesShown();

private:
    // What the two views show: a test question (from 1), or a qualitative one (from 1).
    struct TPagesKey
    {
        bool Qualitative = false;
        int Number = 0;
        bool operator<(const TPagesKey& other) const
        {
            return std::pair(Qualitative, Number) < std::pair(other.Qualitative, other.Number);
        }
    };
    struct TBuiltPages
    {
        QString Question;
        QString Answer;
    };

    void ShowListing();
    void ClearListing();
    void SelectionChanged();
    void ShowPages(const TPagesKey& key);
    void BuildPages(const TPagesKey& key);
    void ShowBuilt(const TBuiltPages& pages);
    void PageRead(TWebBrowser* view, const QString& path);
    void Begin(uint64_t request, const QString& what);
    void End(uint64_t request);
    void WatchFile();
    void FileMayHaveChanged();
    void ReadAgain();
    void AskPasswordAndOpen(const QString& fileName, const QString& notice);

    std::shared_ptr<TDocumentServerWorker> server_;
    TShellOpener& shell_;
    QString pagesFolder_;
    QString file_;
    QString password_;
    TTest test_;
    TAdditionalQuestions additional_;
    TTestListing listing_;
    // A listing read for the file as it was then: its size and time, to tell a change from a touch.
    qint64 readSize_ = -1;
    QDateTime readModified_;
    // Each reading of the document makes the pages built before it stale.
    int reading_ = 0;
    std::map<TPagesKey, TBuiltPages> built_;
    // The pages the views are to show, and how many of the two are read.
    TBuiltPages shownPages_;
    int pagesRead_ = 0;
    // The office's request under way for the page (a reading or a question's pages), 0 when none.
    uint64_t request_ = 0;
    // The pages selected while the office was at work, built once it is done.
    std::optional<TPagesKey> pendingPages_;
    std::mt19937 shuffle_{std::random_device{}()};
    QFileSystemWatcher watcher_;
    // A word processor saves in several steps: the file is read again once they have settled.
    QTimer settle_;
};
