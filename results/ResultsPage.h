// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "report/MarkRule.h"
#include "report/TeacherAddition.h"
#include "results/ResultsModel.h"
#include "system/OwnedThread.h"
#include "system/RegionalSettings.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QChartView;
class TClassTableRebuilder;
class TDocumentServerWorker;
class TReportViewDialog;
class TResultsReader;
class TResultsTable;
class TShellOpener;
class TWebBrowser;

// The page "Результаты" of the teacher's desk: the runs of one or several reports folders by test, with
// filters, a summary, the teacher's addition and mark, the test's item analysis and two charts, a learner's
// history, each run's report in the program's own view, the export and the printing. The folders are read
// off the window thread (TResultsReader), the first rows shown while the rest are read.
class TResultsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TResultsPage(const QStringList& reportsFolders, QWidget* parent = nullptr);
    ~TResultsPage() override;

    // The export to .xlsx and .ods goes through it; without one only CSV is written.
    void SetDocumentServer(TDocumentServerWorker* worker) { documentServer_ = worker; }
    // "Открыть в браузере" of a report; the desktop's opener unless one is given.
    void SetShellOpener(TShellOpener* shell) { shell_ = shell; }
    // The model answer of a run's qualitative question, shown beside the learner's answer: the record keeps
    // the question, the test's document its model answer, which the desk has read where it has the test
    // open; empty where it has not.
    void SetModelAnswers(std::function<QString(const TRunRecord&)> lookup)
    {
        modelAnswers_ = std::move(lookup);
        ModelAnswersChanged();
    }
    // The lookup's answers changed (another test read where it looks): the selected run is shown again.
    void ModelAnswersChanged();
    // The words for a failure of the export or of an addition's file; the program's own (FailureText) where
    // the desk wires the page, else the failure's what().
    void SetFailureText(std::function<QString(const std::exception&)> text)
    {
        failureText_ = std::move(text);
    }
    // The rule the settings now hold (TMarkRuleEditor saved it).
    void SetMarkRule(const TMarkRule& rule);

    // Reads the folders anew; what was shown stays until the first batch.
    void Reload();
    const QStringList& Folders() const { return folders_; }
    // "Добавить папку..." and "Убрать папку" after their dialog: the folders change, FoldersChanged tells
    // it, and the folders are read anew. A folder already shown is not added twice.
    void AddFolder(const QString& folder);
    void RemoveFolder(int index);
    bool Reading() const;
    const TResults& Results() const { return *results_; }

    // What the buttons do after their dialogs, for the program and the tests.
    void PrintTable(QPrinter& printer) const;
    void PrintReport(QPrinter& printer) const;
    // By the file's ending: .xlsx and .ods through the document server, anything else as CSV. The end is
    // told by ExportFinished.
    void ExportTo(const QString& file);
    void OpenSelectedReport();
    void ShowHistoryOfSelected();
    // The addition's file is written off the window thread (a share that hangs must not stall the window);
    // the tables show it once written, and AdditionWritten tells the end.
    void SetAdditionOfSelected(std::optional<TAdditionTenths> tenths);
    bool WritingAddition() const { return additionsWriting_ > 0; }
    // TResults' row selected in the table; nothing without a selection.
    std::optional<size_t> SelectedRow() const;
    // The report's view, once a report was opened.
    TWebBrowser* ReportView() const;

signals:
    void ReadingFinished();
    // The teacher added or removed a folder; the desk keeps them for its next start.
    void FoldersChanged(const QStringList& folders);
    // `failure` empty when the addition's file was written.
    void AdditionWritten(const QString& runId, const QString& failure);
    // `failure` empty when the file was written.
    void ExportFinished(const QString& file, const QString& failure);

private:
    void buildControls();
    void batchRead(TResultsBatch batch);
    void readingFinished(bool cancelled);
    void fillTests();
    void fillGroups();
    void applyFilter();
    void showSelected();
    void showSummary();
    void showItems();
    void showCharts();
    size_t currentTest() const;
    TResultsFilter filter() const;
    std::vector<size_t> shownRows() const;
    QString tableHtml() const;
    void exportClicked();
    void printClicked();
    void say(const QString& text);
    void showFolders();
    void additionWritten(const QString& folder, const QString& runId, std::optional<TAdditionTenths> tenths,
                         const std::exception_ptr& failure);
    void addFolderClicked();

    QStringList folders_;
    TRegionalSettings regionalSettings_;
    std::unique_ptr<TResults> results_;
    std::unique_ptr<TResultsReader> reader_;
    std::unique_ptr<TClassTableRebuilder> rebuilder_;
    TDocumentServerWorker* documentServer_ = nullptr;
    TShellOpener* shell_ = nullptr;
    std::unique_ptr<TShellOpener> desktopShell_;
    std::function<QString(const TRunRecord&)> modelAnswers_;
    std::function<QString(const std::exception&)> failureText_ = [](const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    };
    QStringList problems_;
    bool reading_ = false;
    // The teacher's additions, one file after another, on a thread of the page's own.
    std::unique_ptr<TOwnedThread> additionsThread_;
    int additionsWriting_ = 0;

    TResultsTable* table_ = nullptr;
    TResultsTable* historyTable_ = nullptr;

    QListWidget* foldersList_ = nullptr;
    QPushButton* addFolderButton_ = nullptr;
    QPushButton* removeFolderButton_ = nullptr;
    QPushButton* reloadButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QComboBox* testBox_ = nullptr;
    QComboBox* groupBox_ = nullptr;
    QCheckBox* fromCheck_ = nullptr;
    QDateEdit* fromDate_ = nullptr;
    QCheckBox* toCheck_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QTableView* tableView_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
    QLabel* ruleLabel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* questionLabel_ = nullptr;
    QPlainTextEdit* answerText_ = nullptr;
    QPlainTextEdit* modelAnswerText_ = nullptr;
    QComboBox* additionBox_ = nullptr;
    QLabel* additionNote_ = nullptr;
    QTableWidget* itemsTable_ = nullptr;
    QLabel* itemsNote_ = nullptr;
    QChartView* marksChart_ = nullptr;
    QChartView* itemsChart_ = nullptr;
    QLabel* historyLabel_ = nullptr;
    QTableView* historyView_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* historyButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    TReportViewDialog* reportDialog_ = nullptr;
};
