// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsPage.h"

#include <cmath>

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "docserver/DocumentServerWorker.h"
#include "report/ClassTableRebuilder.h"
#include "report/ItemAnalysis.h"
#include "results/ResultsCharts.h"
#include "results/ResultsExport.h"
#include "results/ReportViewDialog.h"
#include "results/ResultsReader.h"
#include "results/ResultsTable.h"
#include "system/AtomicFile.h"
#include "toolkit/ShellOpener.h"

namespace {

// How many rows a column's width is measured on when it is fitted to its contents. A longer text
// further down may be cut off; a larger number makes each fitting slower.
constexpr int ColumnFitRows = 50;

// The columns of the table of one test's runs; the test's name stands above it.
const std::vector<TResultsTable::TColumn> TestColumns{
    TResultsTable::Learner,   TResultsTable::Group,         TResultsTable::Date,  TResultsTable::Score,
    TResultsTable::Addition,  TResultsTable::Total,         TResultsTable::Mark,  TResultsTable::Ending,
    TResultsTable::TimeSpent, TResultsTable::LeftTheWindow, TResultsTable::Marks, TResultsTable::Folder};

// The array runs from the 2s up and the text from the 5s down, hence the reversed indices: {1, 4,
// 7, 3} reads as three 5s, seven 4s, four 3s and one 2.
QString marksText(const std::array<int, 4>& marks)
{
    return QString::fromUtf8("«5» — %1, «4» — %2, «3» — %3, «2» — %4")
        .arg(marks[3])
        .arg(marks[2])
        .arg(marks[1])
        .arg(marks[0]);
}

// Enter on the table opens the selected run's report, as a double click does.
class TEnterOpens : public QObject
{
public:
    TEnterOpens(QObject* parent, std::function<void()> open) : QObject(parent), open_(std::move(open)) {}

protected:
    // Takes both the main Enter key and the one on the keypad. The press is consumed, so the table
    // does not act on it as well; other events go on to the table unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                open_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> open_;
};

} // namespace

// The order matters. The rule is set before buildControls, which writes it in a label and builds
// the tables over `results_`; Reload comes last, because it shows progress in those controls.
// Until the first batch arrives the page stands over an empty TResults, so its methods have to
// work with no tests and no rows.
TResultsPage::TResultsPage(const QStringList& reportsFolders, QWidget* parent)
    : QWidget(parent), folders_(reportsFolders), results_(std::make_unique<TResults>(reportsFolders))
{
    setObjectName(QStringLiteral("ResultsPage"));
    results_->SetRule(ConfiguredMarkRule());
    rebuilder_ = std::make_unique<TClassTableRebuilder>(
        regionalSettings_, [](const QString& folder, const QString& reason) {
            qWarning("The class table of %s was not rebuilt after an addition: %s", qUtf8Printable(folder),
                     qUtf8Printable(reason));
        });
    additionsThread_ = std::make_unique<TOwnedThread>(QStringLiteral("ResultsAdditions"));
    buildControls();
    Reload();
}

TResultsPage::~TResultsPage()
{
    // The reader goes first: its handlers reach into the tables, the results and the labels of
    // this page.
    reader_.reset();
    // A write on a hung share is let go, named in the log; nothing answers the page after this.
    additionsThread_.reset();
    // The views ask their tables for cells as they close, in QWidget's destructor, after the results the
    // tables read are gone.
    tableView_->setModel(nullptr);
    historyView_->setModel(nullptr);
}

// Makes the controls from top to bottom and connects them only at the end, so that filling them
// does not set off the filters while some of them do not exist yet. Both tables are built over the
// present `results_`. The selection is shown last, which puts the answer pane in its state for no
// run.
void TResultsPage::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* foldersLabel = new QLabel(QString::fromUtf8("Папки от&четов:"), this);
    top->addWidget(foldersLabel);
    foldersList_ = new QListWidget(this);
    foldersList_->setObjectName(QStringLiteral("ReportsFolders"));
    foldersList_->setAccessibleName(QString::fromUtf8("Папки отчетов"));
    // A few lines: the school's rooms, not a page of their own.
    foldersList_->setMaximumHeight(foldersList_->fontMetrics().height() * 4);
    foldersLabel->setBuddy(foldersList_);
    top->addWidget(foldersList_, 1);
    auto* folderButtons = new QVBoxLayout;
    addFolderButton_ = new QPushButton(QString::fromUtf8("Добавить папку..."), this);
    addFolderButton_->setObjectName(QStringLiteral("AddFolder"));
    folderButtons->addWidget(addFolderButton_);
    removeFolderButton_ = new QPushButton(QString::fromUtf8("Убрать папку"), this);
    removeFolderButton_->setObjectName(QStringLiteral("RemoveFolder"));
    folderButtons->addWidget(removeFolderButton_);
    top->addLayout(folderButtons);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ResultsProgress"));
    progress_->setAccessibleName(QString::fromUtf8("Чтение папок"));
    top->addWidget(progress_);
    cancelButton_ = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelReading"));
    top->addWidget(cancelButton_);
    reloadButton_ = new QPushButton(QString::fromUtf8("Обновить"), this);
    reloadButton_->setObjectName(QStringLiteral("Reload"));
    top->addWidget(reloadButton_);
    layout->addLayout(top);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("ResultsStatus"));
    statusLabel_->setWordWrap(true);
    layout->addWidget(statusLabel_);

    auto* filters = new QHBoxLayout;
    auto* testLabel = new QLabel(QString::fromUtf8("&Тест:"), this);
    testBox_ = new QComboBox(this);
    testBox_->setObjectName(QStringLiteral("Test"));
    testBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    testBox_->setMinimumContentsLength(24);
    testLabel->setBuddy(testBox_);
    filters->addWidget(testLabel);
    filters->addWidget(testBox_, 2);
    auto* groupLabel = new QLabel(QString::fromUtf8("&Группа:"), this);
    groupBox_ = new QComboBox(this);
    groupBox_->setObjectName(QStringLiteral("GroupFilter"));
    groupLabel->setBuddy(groupBox_);
    filters->addWidget(groupLabel);
    filters->addWidget(groupBox_, 1);
    fromCheck_ = new QCheckBox(QString::fromUtf8("с"), this);
    fromCheck_->setObjectName(QStringLiteral("FromCheck"));
    fromCheck_->setAccessibleName(QString::fromUtf8("Только с даты"));
    // The dates are only a suggestion, the last month up to today: filter() ignores them until
    // their boxes are ticked, and the boxes start unticked.
    fromDate_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    fromDate_->setObjectName(QStringLiteral("FromDate"));
    fromDate_->setCalendarPopup(true);
    fromDate_->setAccessibleName(QString::fromUtf8("С даты"));
    toCheck_ = new QCheckBox(QString::fromUtf8("по"), this);
    toCheck_->setObjectName(QStringLiteral("ToCheck"));
    toCheck_->setAccessibleName(QString::fromUtf8("Только по дату"));
    toDate_ = new QDateEdit(QDate::currentDate(), this);
    toDate_->setObjectName(QStringLiteral("ToDate"));
    toDate_->setCalendarPopup(true);
    toDate_->setAccessibleName(QString::fromUtf8("По дату"));
    filters->addWidget(fromCheck_);
    filters->addWidget(fromDate_);
    filters->addWidget(toCheck_);
    filters->addWidget(toDate_);
    auto* nameLabel = new QLabel(QString::fromUtf8("&Слушатель:"), this);
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("NameFilter"));
    nameEdit_->setPlaceholderText(QString::fromUtf8("фамилия или ее часть"));
    nameEdit_->setClearButtonEnabled(true);
    nameLabel->setBuddy(nameEdit_);
    filters->addWidget(nameLabel);
    filters->addWidget(nameEdit_, 1);
    layout->addLayout(filters);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* tablePane = new QWidget(splitter);
    auto* tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    // The table reads `results_` through a reference and does not own it, which is why Reload
    // makes new tables when it replaces the results.
    table_ = new TResultsTable(*results_, regionalSettings_, this);
    tableView_ = new QTableView(tablePane);
    tableView_->setObjectName(QStringLiteral("ResultsTable"));
    tableView_->setAccessibleName(QString::fromUtf8("Прохождения теста"));
    tableView_->setModel(table_);
    tableView_->setSortingEnabled(true);
    tableView_->sortByColumn(TResultsTable::Date, Qt::DescendingOrder);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->setColumnHidden(TResultsTable::Test, true);
    // Fitted to a sample of the rows once they come, never to each of thousands at every batch.
    tableView_->horizontalHeader()->setResizeContentsPrecision(ColumnFitRows);
    // The filter is the view's child and is destroyed with it.
    tableView_->installEventFilter(new TEnterOpens(tableView_, [this] { OpenSelectedReport(); }));
    tableLayout->addWidget(tableView_);
    summaryLabel_ = new QLabel(tablePane);
    summaryLabel_->setObjectName(QStringLiteral("Summary"));
    summaryLabel_->setWordWrap(true);
    tableLayout->addWidget(summaryLabel_);
    ruleLabel_ = new QLabel(tablePane);
    ruleLabel_->setObjectName(QStringLiteral("MarkRule"));
    ruleLabel_->setWordWrap(true);
    tableLayout->addWidget(ruleLabel_);
    auto* buttons = new QHBoxLayout;
    openButton_ = new QPushButton(QString::fromUtf8("&Открыть отчет"), tablePane);
    openButton_->setObjectName(QStringLiteral("OpenReport"));
    historyButton_ = new QPushButton(QString::fromUtf8("&История слушателя"), tablePane);
    historyButton_->setObjectName(QStringLiteral("History"));
    exportButton_ = new QPushButton(QString::fromUtf8("&Экспорт…"), tablePane);
    exportButton_->setObjectName(QStringLiteral("Export"));
    printButton_ = new QPushButton(QString::fromUtf8("Пе&чать…"), tablePane);
    printButton_->setObjectName(QStringLiteral("Print"));
    buttons->addWidget(openButton_);
    buttons->addWidget(historyButton_);
    buttons->addStretch(1);
    buttons->addWidget(exportButton_);
    buttons->addWidget(printButton_);
    tableLayout->addLayout(buttons);
    splitter->addWidget(tablePane);

    tabs_ = new QTabWidget(splitter);
    tabs_->setObjectName(QStringLiteral("ResultsTabs"));
    auto* answerPane = new QWidget(tabs_);
    auto* answerLayout = new QVBoxLayout(answerPane);
    questionLabel_ = new QLabel(answerPane);
    questionLabel_->setObjectName(QStringLiteral("QualitativeQuestion"));
    questionLabel_->setWordWrap(true);
    questionLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    answerLayout->addWidget(questionLabel_);
    // The learner's answer beside the model answer, as the teacher compares them.
    auto* answers = new QHBoxLayout;
    answerText_ = new QPlainTextEdit(answerPane);
    answerText_->setObjectName(QStringLiteral("LearnersAnswer"));
    answerText_->setReadOnly(true);
    answerText_->setAccessibleName(QString::fromUtf8("Ответ слушателя"));
    answerText_->setPlaceholderText(QString::fromUtf8("Ответ слушателя"));
    answers->addWidget(answerText_);
    modelAnswerText_ = new QPlainTextEdit(answerPane);
    modelAnswerText_->setObjectName(QStringLiteral("ModelAnswer"));
    modelAnswerText_->setReadOnly(true);
    modelAnswerText_->setAccessibleName(QString::fromUtf8("Образцовый ответ"));
    modelAnswerText_->setPlaceholderText(QString::fromUtf8("Образцовый ответ"));
    answers->addWidget(modelAnswerText_);
    answerLayout->addLayout(answers);
    auto* additionRow = new QHBoxLayout;
    auto* additionLabel = new QLabel(QString::fromUtf8("&Добавка преподавателя:"), answerPane);
    additionBox_ = new QComboBox(answerPane);
    additionBox_->setObjectName(QStringLiteral("Addition"));
    additionBox_->addItem(QString::fromUtf8("нет"));
    // The entry added above carries no data, which is how the handler of a choice tells "no
    // addition" from a number. Each of the others carries its tenths, so showSelected can find the
    // entry by value: an addition of 3 tenths is looked up as 3, not by its text.
    for (int tenths = 1; tenths <= LargestAdditionTenths; ++tenths)
        additionBox_->addItem(AdditionText(tenths, regionalSettings_.DecimalSeparator()), tenths);
    additionLabel->setBuddy(additionBox_);
    additionRow->addWidget(additionLabel);
    additionRow->addWidget(additionBox_);
    additionNote_ = new QLabel(answerPane);
    additionNote_->setObjectName(QStringLiteral("AdditionNote"));
    additionNote_->setWordWrap(true);
    additionRow->addWidget(additionNote_, 1);
    answerLayout->addLayout(additionRow);
    tabs_->addTab(answerPane, QString::fromUtf8("Ответ и добавка"));

    auto* itemsPane = new QWidget(tabs_);
    auto* itemsLayout = new QVBoxLayout(itemsPane);
    itemsNote_ = new QLabel(itemsPane);
    itemsNote_->setWordWrap(true);
    itemsLayout->addWidget(itemsNote_);
    itemsTable_ = new QTableWidget(itemsPane);
    itemsTable_->setObjectName(QStringLiteral("ItemAnalysis"));
    itemsTable_->setAccessibleName(QString::fromUtf8("Вопросы теста"));
    itemsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemsTable_->setColumnCount(9);
    itemsTable_->setHorizontalHeaderLabels(
        {QString::fromUtf8("№ в тесте"), QString::fromUtf8("Начало вопроса"),
         QString::fromUtf8("Задавался, раз"), QString::fromUtf8("Сразу верно"),
         QString::fromUtf8("Доля сразу верно"), QString::fromUtf8("Верно после повтора или показа ответа"),
         QString::fromUtf8("Не закончен"), QString::fromUtf8("Различение сильных и слабых"),
         QString::fromUtf8("Замечание")});
    itemsTable_->verticalHeader()->hide();
    itemsLayout->addWidget(itemsTable_);
    tabs_->addTab(itemsPane, QString::fromUtf8("Вопросы"));

    // An empty chart to begin with; showCharts later replaces it and deletes the one it replaced.
    marksChart_ = new QChartView(new QChart, tabs_);
    marksChart_->setObjectName(QStringLiteral("MarksChart"));
    marksChart_->setAccessibleName(QString::fromUtf8("Распределение оценок"));
    marksChart_->setRenderHint(QPainter::Antialiasing);
    tabs_->addTab(marksChart_, QString::fromUtf8("Оценки"));
    itemsChart_ = new QChartView(new QChart, tabs_);
    itemsChart_->setObjectName(QStringLiteral("ItemsChart"));
    itemsChart_->setAccessibleName(QString::fromUtf8("Трудность и различение вопросов"));
    itemsChart_->setRenderHint(QPainter::Antialiasing);
    tabs_->addTab(itemsChart_, QString::fromUtf8("Трудность и различение"));

    auto* historyPane = new QWidget(tabs_);
    auto* historyLayout = new QVBoxLayout(historyPane);
    historyLabel_ =
        new QLabel(QString::fromUtf8("Выберите прохождение и нажмите «История слушателя»."), historyPane);
    historyLabel_->setObjectName(QStringLiteral("HistoryLabel"));
    historyLabel_->setWordWrap(true);
    historyLayout->addWidget(historyLabel_);
    historyTable_ = new TResultsTable(*results_, regionalSettings_, this);
    historyView_ = new QTableView(historyPane);
    historyView_->setObjectName(QStringLiteral("HistoryTable"));
    historyView_->setAccessibleName(QString::fromUtf8("История слушателя"));
    historyView_->setModel(historyTable_);
    historyView_->setSortingEnabled(true);
    historyView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    historyView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A history goes across tests, so the test's name comes first. Only the place on the screen
    // changes: the model's column numbers stay, and code that names TResultsTable::Test still
    // works.
    historyView_->horizontalHeader()->moveSection(TResultsTable::Test, 0);
    historyView_->horizontalHeader()->setResizeContentsPrecision(ColumnFitRows);
    historyLayout->addWidget(historyView_);
    // This tab has to stay the last one: ShowHistoryOfSelected goes to it by its place.
    tabs_->addTab(historyPane, QString::fromUtf8("История слушателя"));
    splitter->addWidget(tabs_);
    layout->addWidget(splitter, 1);

    connect(reloadButton_, &QPushButton::clicked, this, &TResultsPage::Reload);
    connect(addFolderButton_, &QPushButton::clicked, this, &TResultsPage::addFolderClicked);
    connect(removeFolderButton_, &QPushButton::clicked, this,
            [this] { RemoveFolder(foldersList_->currentRow()); });
    connect(foldersList_, &QListWidget::currentRowChanged, this, [this] {
        removeFolderButton_->setEnabled(foldersList_->currentRow() >= 0 && folders_.size() > 1);
    });
    // Called here and not beside the list, since it also hides columns of both views, and these
    // have to exist by then.
    showFolders();
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (reader_)
            reader_->Cancel();
    });
    // Another test has other groups, so the group list is filled before the filter reads it. The
    // analysis of the questions covers the whole test and not the filtered rows, so it is renewed
    // here and not in applyFilter; during a reading it waits for readingFinished.
    connect(testBox_, &QComboBox::currentIndexChanged, this, [this] {
        fillGroups();
        applyFilter();
        if (!Reading())
            showItems();
    });
    connect(groupBox_, &QComboBox::currentIndexChanged, this, &TResultsPage::applyFilter);
    connect(fromCheck_, &QCheckBox::toggled, this, &TResultsPage::applyFilter);
    connect(toCheck_, &QCheckBox::toggled, this, &TResultsPage::applyFilter);
    // A date whose box is not ticked takes no part in the filter, so changing it need not rebuild
    // the table.
    connect(fromDate_, &QDateEdit::dateChanged, this, [this] {
        if (fromCheck_->isChecked())
            applyFilter();
    });
    connect(toDate_, &QDateEdit::dateChanged, this, [this] {
        if (toCheck_->isChecked())
            applyFilter();
    });
    connect(nameEdit_, &QLineEdit::textChanged, this, &TResultsPage::applyFilter);
    // The selection model comes into being with setModel, so the connection belongs to that one
    // model. Reload, which sets another, has to connect again.
    connect(tableView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TResultsPage::showSelected);
    connect(tableView_, &QTableView::doubleClicked, this, [this] { OpenSelectedReport(); });
    // `activated` comes only from the user's own choice. showSelected sets the same box from code
    // for each run selected, and with currentIndexChanged that would write an addition back to the
    // folder.
    connect(additionBox_, &QComboBox::activated, this, [this](int index) {
        const QVariant tenths = additionBox_->itemData(index);
        SetAdditionOfSelected(tenths.isValid() ? std::optional<TAdditionTenths>(tenths.toInt())
                                               : std::nullopt);
    });
    connect(openButton_, &QPushButton::clicked, this, &TResultsPage::OpenSelectedReport);
    connect(historyButton_, &QPushButton::clicked, this, &TResultsPage::ShowHistoryOfSelected);
    connect(exportButton_, &QPushButton::clicked, this, &TResultsPage::exportClicked);
    connect(printButton_, &QPushButton::clicked, this, &TResultsPage::printClicked);
    ruleLabel_->setText(MarkRuleText(results_->Rule(), regionalSettings_.DecimalSeparator()));
    showSelected();
}

// Reads the folders from the start into a new TResults, while the old one stays on the screen. The
// first batch or additions to arrive put the new results in place through `swap`; what follows is
// added to them. The end of the reading swaps too, if nothing came before, unless the old results
// are worth keeping. A reading still under way is cancelled and its reader destroyed first, so
// that two readers do not feed one page.
void TResultsPage::Reload()
{
    if (reader_)
        reader_->Cancel();
    reader_.reset();
    problems_.clear();
    auto fresh = std::make_unique<TResults>(folders_);
    fresh->SetRule(results_->Rule());
    // The tables show the old results until the first batch of the new ones: swapped then.
    auto pending = std::make_shared<std::unique_ptr<TResults>>(std::move(fresh));
    auto swap = [this, pending] {
        if (!*pending)
            return;
        // Emptied before the old results are destroyed on the assignment below: the tables still
        // refer to them, and with no rows they have no cell to ask for.
        table_->SetRows({});
        historyTable_->SetRows({});
        results_ = std::move(*pending);
        // The tables keep a reference: they are made again over the new results.
        auto* table = new TResultsTable(*results_, regionalSettings_, this);
        auto* history = new TResultsTable(*results_, regionalSettings_, this);
        // setModel gives a view a new selection model but does not delete the old one. They are
        // remembered here to be deleted after the change, or each reading would leave two behind.
        QItemSelectionModel* oldSelection = tableView_->selectionModel();
        QItemSelectionModel* oldHistorySelection = historyView_->selectionModel();
        tableView_->setModel(table);
        historyView_->setModel(history);
        delete oldSelection;
        delete oldHistorySelection;
        // Deleted later and not at once, when control is back in the event loop and the views have
        // long had their new models.
        table_->deleteLater();
        historyTable_->deleteLater();
        table_ = table;
        historyTable_ = history;
        tableView_->sortByColumn(TResultsTable::Date, Qt::DescendingOrder);
        connect(tableView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TResultsPage::showSelected);
    };
    reading_ = true;
    // A range from 0 to 0 makes the bar show that something is going on without saying how much,
    // until the first count of files comes.
    progress_->setRange(0, 0);
    progress_->show();
    cancelButton_->show();
    reloadButton_->setEnabled(false);
    say(QString::fromUtf8("Чтение папок отчетов…"));
    // The handlers are, in order: a batch of runs, a folder's additions, the progress, a problem
    // met, and the end. Those that put data into `results_` call `swap` first; otherwise the data
    // of the new reading would land in the old results.
    reader_ = std::make_unique<TResultsReader>(
        folders_,
        TResultsReader::THandlers{[this, swap](TResultsBatch batch) {
                                      swap();
                                      batchRead(std::move(batch));
                                  },
                                  [this, swap](int folder, TTeacherAdditions additions) {
                                      swap();
                                      if (!additions.Refused.isEmpty())
                                          problems_ << additions.Refused;
                                      results_->SetAdditions(folder, std::move(additions));
                                  },
                                  [this](int done, int total) {
                                      // At least 1, because a total of 0 would turn the bar back
                                      // into the endless one.
                                      progress_->setRange(0, std::max(total, 1));
                                      progress_->setValue(done);
                                  },
                                  [this](const QString& problem) {
                                      problems_ << problem;
                                      qWarning("%s", qUtf8Printable(problem));
                                  },
                                  [this, swap, pending](bool cancelled) {
                                      // Nothing read anew, and a folder missing or gone: what the page had
                                      // stays, rather than an empty table.
                                      const bool keepOld = *pending && (!problems_.isEmpty() || cancelled) &&
                                                           results_->RowCount() > 0;
                                      // `pending` still being full means that nothing has replaced
                                      // the old results. Emptying it turns the `swap` below into a
                                      // no-op, so the old rows stay. A reading that met no problem
                                      // and was not cancelled does replace them, even with
                                      // nothing: the folders are then really empty.
                                      if (keepOld) {
                                          pending->reset();
                                          problems_ << QString::fromUtf8(
                                              "Показано прочитанное при прошлом чтении.");
                                      }
                                      swap();
                                      readingFinished(cancelled);
                                  }},
        this);
    reader_->Start();
}

bool TResultsPage::Reading() const
{
    return reading_;
}

// Adds the runs and redraws only what they can change. There are two ways to the filter: fillTests
// applies it when the shown test is not in the new list, and the check below applies it when the
// test shown is still the same one. The two exclude each other, so a batch filters the table once.
void TResultsPage::batchRead(TResultsBatch batch)
{
    // Tests are only ever added within one TResults, so a changed count is enough to tell that
    // there is a new one. It is also the only case in which the order of the tests can change, so
    // the places in the box match Tests() again once it is refilled.
    const size_t testsBefore = results_->Tests().size();
    const QString shownKey = testBox_->currentData().toString();
    // The columns are fitted when the first rows come, so that they can be read at once, and again
    // at the end; not at each batch, which would make them jump under the reader's eyes.
    const bool firstRows = results_->RowCount() == 0;
    results_->Add(std::move(batch));
    if (results_->Tests().size() != testsBefore)
        fillTests();
    if (testBox_->currentData().toString() == shownKey)
        applyFilter();
    if (firstRows)
        tableView_->resizeColumnsToContents();
}

// Comes at the end of each reading, cancelled or not. `reading_` is cleared first, since
// applyFilter and the test box leave out the charts and the questions while it is set.
void TResultsPage::readingFinished(bool cancelled)
{
    reading_ = false;
    progress_->hide();
    cancelButton_->hide();
    reloadButton_->setEnabled(true);
    QStringList lines = problems_;
    if (cancelled)
        lines << QString::fromUtf8("Чтение отменено: показано прочитанное.");
    lines << QString::fromUtf8("Прочитано записей: %1").arg(results_->RowCount()) +
                 (results_->SkippedFiles() > 0
                      ? QString::fromUtf8(", пропущено файлов: %1 (подробности в журнале программы)")
                            .arg(results_->SkippedFiles())
                      : QString()) +
                 u'.';
    // The status line gives only the number of skipped files; their names and the reasons go to
    // the log.
    for (const auto& [folder, file] : results_->Skipped())
        qInfo("Skipped in %s: %s (%s)", qUtf8Printable(folders_.value(folder)), qUtf8Printable(file.Name),
              qUtf8Printable(file.Reason));
    say(lines.join(u'\n'));
    // One piece a turn of the event loop, so that none holds up the window more than a frame or so.
    QMetaObject::invokeMethod(
        this,
        [this] {
            tableView_->resizeColumnsToContents();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The charts were left out at each batch, so this is their first drawing over
                    // the full results.
                    showCharts();
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            showItems();
                            // Emitted last, after the columns, the charts and the questions, so
                            // that whoever waits for it finds the page filled in.
                            emit ReadingFinished();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// Fills the box in the order of Tests(), so that the place of an entry is the index of its test;
// currentTest relies on this. The chosen test is found again by its key and not by its place,
// because a new test may have moved it.
void TResultsPage::fillTests()
{
    const QString shown = testBox_->currentData().toString();
    // Clearing and refilling would otherwise set off the filter several times, on a half-filled
    // box. As the signals are held back, this method has to fill the groups and filter by itself
    // when the choice has changed.
    const QSignalBlocker blocker(testBox_);
    testBox_->clear();
    for (size_t t = 0; t < results_->Tests().size(); ++t) {
        const TResultsTest& test = results_->Tests()[t];
        // The data holds both halves of the key: two tests may bear the same name and differ in
        // content, and the name alone would confuse them.
        testBox_->addItem(QString::fromUtf8("%1 (%2, прохождений: %3)")
                              .arg(test.Name, QFileInfo(test.File).fileName())
                              .arg(test.Rows.size()),
                          test.Key.first + u'\n' + test.Key.second);
    }
    const int again = testBox_->findData(shown);
    testBox_->setCurrentIndex(again >= 0 ? again : 0);
    // The test shown before is not among the present ones, or there was none: the first is chosen,
    // and its groups and rows replace the old ones.
    if (again < 0) {
        fillGroups();
        applyFilter();
    }
}

// Keeps the chosen group if the present test has it too, else goes back to all groups. The signals
// are blocked, so the caller has to apply the filter afterwards.
void TResultsPage::fillGroups()
{
    const QString shown = groupBox_->currentData().toString();
    const QSignalBlocker blocker(groupBox_);
    groupBox_->clear();
    // Its data is an empty string, which the filter takes for every group.
    groupBox_->addItem(QString::fromUtf8("все группы"), QString());
    if (results_->Tests().empty())
        return;
    for (const QString& group : results_->Groups(currentTest()))
        groupBox_->addItem(group, group);
    // findData gives -1 for a group that is no longer there; the maximum turns it into 0, the
    // entry for all groups.
    groupBox_->setCurrentIndex(std::max(groupBox_->findData(shown), 0));
}

// Gives 0 for an empty box as well, so it is a usable index only when Tests() is not empty; the
// callers check that before they use it.
size_t TResultsPage::currentTest() const
{
    return static_cast<size_t>(std::max(testBox_->currentIndex(), 0));
}

TResultsFilter TResultsPage::filter() const
{
    // A date left unset here is a null QDate, which leaves that side of the period open.
    TResultsFilter filter;
    filter.Group = groupBox_->currentData().toString();
    if (fromCheck_->isChecked())
        filter.From = fromDate_->date();
    if (toCheck_->isChecked())
        filter.To = toDate_->date();
    filter.Name = nameEdit_->text();
    return filter;
}

// Everything that changes the rows shown comes through here: a filter, another test, a batch. The
// table gets its new rows, the selection is put back, and the summary, the charts and the answer
// pane follow, in this order, because they read the table or its selection.
void TResultsPage::applyFilter()
{
    // Taken before SetRows, which replaces the rows it is read from. It is a row of TResults and
    // not a line on the screen, so it still means the same run after the filter.
    const std::optional<size_t> selected = SelectedRow();
    if (results_->Tests().empty() || testBox_->currentIndex() < 0) {
        table_->SetRows({});
    } else {
        // Groups read in a later batch join the list.
        if (groupBox_->count() - 1 != results_->Groups(currentTest()).size())
            fillGroups();
        table_->SetRows(results_->Filtered(currentTest(), filter()));
    }
    if (selected) {
        // Looked up after the table has its rows, since the place in this list is the line to
        // select. A run that the filter has left out is not selected again.
        const auto& rows = table_->Rows();
        const auto found = std::find(rows.begin(), rows.end(), *selected);
        if (found != rows.end())
            tableView_->selectRow(static_cast<int>(found - rows.begin()));
    }
    showSummary();
    // While the folders are read the charts wait for the end: drawn at every batch they would hold up the
    // window for nothing.
    if (!Reading())
        showCharts();
    // Called even when the selection has been put back, for it may also have been lost, and the
    // pane must not go on showing a run that is no longer in the table.
    showSelected();
}

std::vector<size_t> TResultsPage::shownRows() const
{
    return table_->Rows();
}

// Reckoned over the rows shown, so the figures change with each filter. The mean is not a number
// when no completed run has a score that adds up, and is then written as a word.
void TResultsPage::showSummary()
{
    const TResultsSummary summary = results_->Summary(shownRows());
    summaryLabel_->setText(
        QString::fromUtf8(
            "Прохождений: %1, завершено: %2, средний итог завершённых: %3. Оценки завершённых: %4.")
            .arg(summary.Runs)
            .arg(summary.Completed)
            .arg(std::isfinite(summary.MeanOfCompleted)
                     ? regionalSettings_.FormatDecimal(summary.MeanOfCompleted, 2)
                     : QString::fromUtf8("нет"))
            .arg(marksText(summary.Marks)));
}

// Rebuilds the table of questions and their chart from all the runs of the test: the group, the
// dates and the name do not narrow them. It goes through all those runs, so it is called for
// another test and at the end of a reading, and not for each filter.
void TResultsPage::showItems()
{
    // Drops the old cells, which the table owns, before the new ones are made.
    itemsTable_->setRowCount(0);
    if (results_->Tests().empty()) {
        itemsNote_->clear();
        return;
    }
    const TItemAnalysis items = results_->Items(currentTest());
    itemsNote_->setText(ItemAnalysisNote(items));
    itemsTable_->setRowCount(static_cast<int>(items.Questions.size()));
    for (size_t q = 0; q < items.Questions.size(); ++q) {
        const TItemFigures& item = items.Questions[q];
        // The order has to be that of the headers set in buildControls, nine of them. A question
        // without a discrimination gets a dash, so that it is not taken for zero.
        const QStringList cells{QString::number(item.Number),
                                item.Beginning,
                                QString::number(item.Asked),
                                QString::number(item.RightAtOnce),
                                regionalSettings_.FormatDecimal(item.Facility, 2),
                                QString::number(item.RightLater),
                                QString::number(item.NotFinished),
                                item.Discrimination ? regionalSettings_.FormatDecimal(*item.Discrimination, 2)
                                                    : QString::fromUtf8("—"),
                                ItemFlagsText(item.Flags)};
        for (int c = 0; c < cells.size(); ++c)
            itemsTable_->setItem(static_cast<int>(q), c, new QTableWidgetItem(cells[c]));
    }
    itemsTable_->resizeColumnsToContents();

    QChart* chart = ItemsChart(items);
    // The view takes the new chart for its own and hands the old one back to the caller, so it has
    // to be deleted here, and only after it has been replaced.
    QChart* old = itemsChart_->chart();
    itemsChart_->setChart(chart);
    delete old;
}

// Draws the marks of the rows shown, from the same summary as the line under the table, so that
// the two agree.
void TResultsPage::showCharts()
{
    const TResultsSummary summary = results_->Summary(shownRows());
    QChart* chart = MarksChart(summary.Marks);
    QChart* old = marksChart_->chart();
    marksChart_->setChart(chart);
    delete old;
}

// The selected run as a row of TResults. The line number on the screen will not do, for sorting
// changes it; the table gives the real row under RowRole.
std::optional<size_t> TResultsPage::SelectedRow() const
{
    const QModelIndex current = tableView_->selectionModel()->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return static_cast<size_t>(current.data(TResultsTable::RowRole).toULongLong());
}

// Brings the answer pane and the buttons in line with the selection. It only reads, so it may be
// called at any time, and it is the way back to a true state after a change: a new rule, an
// addition written or refused, rows replaced.
void TResultsPage::showSelected()
{
    const std::optional<size_t> row = SelectedRow();
    openButton_->setEnabled(row.has_value());
    historyButton_->setEnabled(row.has_value());
    if (!row) {
        questionLabel_->setText(QString::fromUtf8("Выберите прохождение в таблице."));
        answerText_->clear();
        modelAnswerText_->clear();
        additionBox_->setEnabled(false);
        additionNote_->clear();
        return;
    }
    const TRunRecord& record = results_->Record(*row);
    const bool answered = record.QualitativeShown;
    questionLabel_->setText(answered
                                ? QString::fromUtf8("Теоретический вопрос: ") + record.QualitativeQuestion
                                : QString::fromUtf8("Теоретического вопроса в этом прохождении не было."));
    answerText_->setPlainText(record.Answer);
    // The model answer comes from a function that need not be set, and is asked for only when the
    // run had a theoretical question. An empty text leads to the note below, which says where to
    // find the answer.
    const QString modelAnswer = answered && modelAnswers_ ? modelAnswers_(record) : QString();
    modelAnswerText_->setPlainText(modelAnswer);
    // An addition needs a question to be given for and a file to be kept in; a run without such a
    // file leaves the box disabled, and the note says why. The folder is looked up in the list of
    // the results and not in `folders_`, which may already have changed while the old rows are
    // still shown.
    const bool canAdd =
        answered &&
        !AdditionFileOf(results_->Folders().value(results_->Row(*row).Folder), record.RunId).isEmpty();
    additionBox_->setEnabled(canAdd);
    const std::optional<TAdditionTenths> addition = results_->Addition(*row);
    // Found by its tenths; a run without an addition gets the first entry. Setting the box from
    // here writes nothing.
    additionBox_->setCurrentIndex(addition ? additionBox_->findData(*addition) : 0);
    additionNote_->setText(
        canAdd
            ? (modelAnswer.isEmpty() && answered
                   ? QString::fromUtf8("Образцовый ответ — в документе теста (страница «Проверка теста»). ")
                   : QString()) +
                  QString::fromUtf8("Итого: %1, оценка: %2.")
                      .arg(table_->Text(*row, TResultsTable::Total), table_->Text(*row, TResultsTable::Mark))
        : answered ? QString::fromUtf8("Запись сделана прежней версией программы, без номера прохождения: "
                                       "добавку можно внести только в таблицу вручную.")
                   : QString());
}

// Writes the addition on a thread of its own, so that a slow share does not hold up the window.
// What is shown does not change until the writing has succeeded; additionWritten then brings the
// memory and the screen up to date.
void TResultsPage::SetAdditionOfSelected(std::optional<TAdditionTenths> tenths)
{
    const std::optional<size_t> row = SelectedRow();
    if (!row)
        return;
    // Copies and not the row number: the folders may be read anew before the answer comes, and the
    // row would then be another run.
    const QString folder = results_->Folders().value(results_->Row(*row).Folder);
    const QString runId = results_->Record(*row).RunId;
    ++additionsWriting_;
    // Closed while the writing goes on; showSelected, called from additionWritten, decides whether
    // it opens again.
    additionBox_->setEnabled(false);
    say(QString::fromUtf8("Запись добавки…"));
    additionsThread_->Post([folder, runId, tenths, answer = additionsThread_->Answerer(), this] {
        // An exception cannot cross from one thread to another by itself, so it is carried in the
        // answer and thrown again where its text is made.
        std::exception_ptr failure;
        try {
            WriteTeacherAddition(folder, runId, tenths);
        } catch (const std::runtime_error&) {
            failure = std::current_exception();
        }
        // Answered on the window thread, and never once the page has begun to go.
        answer([this, folder, runId, tenths, failure] { additionWritten(folder, runId, tenths, failure); });
    });
}

// The end of a writing, on the window thread. The signal carries an empty text for success and the
// reason for a failure.
void TResultsPage::additionWritten(const QString& folder, const QString& runId,
                                   std::optional<TAdditionTenths> tenths, const std::exception_ptr& failure)
{
    --additionsWriting_;
    say(QString());
    if (failure) {
        QString why;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& written) {
            why = failureText_(written);
        }
        // Puts the box back to the addition that is still kept, as the one chosen was not saved.
        showSelected();
        // Emitted before the message box, which returns only when the user closes it.
        emit AdditionWritten(runId, why);
        QMessageBox::warning(this, QString::fromUtf8("Добавка не сохранена"), why);
        return;
    }
    // The folders may have been read anew meanwhile: the run is found by its folder and id.
    for (size_t row = 0; row < results_->RowCount(); ++row)
        if (results_->Record(row).RunId == runId &&
            results_->Folders().value(results_->Row(row).Folder) == folder) {
            results_->SetAddition(row, tenths);
            break;
        }
    // The rows and their number are the same, only the values differ, so the tables are told just
    // that. The summary and the chart of marks depend on the total as well and are renewed with
    // them.
    table_->ValuesChanged();
    historyTable_->ValuesChanged();
    showSummary();
    showCharts();
    showSelected();
    // Итоги.htm and Итоги.csv show the addition too.
    rebuilder_->Request(folder);
    emit AdditionWritten(runId, QString());
}

// A rule changes the marks and not which runs are shown, so no filter is applied and the selection
// stays. The results get it first, since the tables and the summary ask them for each mark. The
// analysis of the questions is worked out from the runs alone and does not need renewing.
void TResultsPage::SetMarkRule(const TMarkRule& rule)
{
    results_->SetRule(rule);
    ruleLabel_->setText(MarkRuleText(rule, regionalSettings_.DecimalSeparator()));
    table_->ValuesChanged();
    historyTable_->ValuesChanged();
    showSummary();
    showCharts();
    showSelected();
}

void TResultsPage::ShowHistoryOfSelected()
{
    const std::optional<size_t> row = SelectedRow();
    if (!row)
        return;
    const TRunRecord& record = results_->Record(*row);
    // Searched in all the results and not in the rows shown, so neither the test nor the filters
    // narrow it.
    const std::vector<size_t> history = results_->History(record.LearnerName, record.GroupNumber);
    historyTable_->SetRows(history);
    historyLabel_->setText(QString::fromUtf8("%1, группа %2: прохождений %3 по всем тестам и дням.")
                               .arg(record.LearnerName, record.GroupNumber)
                               .arg(history.size()));
    // The history is the last tab added in buildControls.
    tabs_->setCurrentIndex(tabs_->count() - 1);
}

void TResultsPage::OpenSelectedReport()
{
    const std::optional<size_t> row = SelectedRow();
    if (!row)
        return;
    // The dialog is made at the first report and kept for the next ones. It gets a function and
    // not an opener, so that the desktop's opener is created only if it is asked for, and not at
    // all when `shell_` is already set; `desktopShell_` owns the one made here.
    if (!reportDialog_)
        reportDialog_ = new TReportViewDialog(this, [this]() -> TShellOpener& {
            if (!shell_) {
                desktopShell_ = std::make_unique<TDesktopShellOpener>();
                shell_ = desktopShell_.get();
            }
            return *shell_;
        });
    // The path is built on the folder the run was read from, by the results' own list.
    reportDialog_->ShowReport(QDir(results_->Folders().value(results_->Row(*row).Folder))
                                  .filePath(results_->Record(*row).ReportFile),
                              results_->Record(*row).LearnerName);
}

// The table as it stands on the screen: its rows in their order, without the hidden columns, then
// the summary and the rule. Names of tests, learners and groups are plain text that may contain
// "<" or "&", so each piece is escaped before it goes between the tags.
QString TResultsPage::tableHtml() const
{
    const QString testName = results_->Tests().empty() ? QString() : results_->Tests()[currentTest()].Name;
    QString html = QString::fromUtf8("<html><head><meta charset=\"utf-8\"></head><body><h2>") +
                   testName.toHtmlEscaped() +
                   "</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>";
    // Chosen once for the header and for all the rows, so that they cannot differ in their
    // columns.
    std::vector<TResultsTable::TColumn> columns;
    for (TResultsTable::TColumn column : TestColumns)
        if (!tableView_->isColumnHidden(column))
            columns.push_back(column);
    for (TResultsTable::TColumn column : columns)
        html += "<th>" + TResultsTable::Header(column).toHtmlEscaped() + "</th>";
    html += "</tr>";
    for (size_t row : shownRows()) {
        html += "<tr>";
        for (TResultsTable::TColumn column : columns)
            html += "<td>" + table_->Text(row, column).toHtmlEscaped() + "</td>";
        html += "</tr>";
    }
    return html + "</table><p>" + summaryLabel_->text().toHtmlEscaped() + "</p><p>" +
           ruleLabel_->text().toHtmlEscaped() + "</p></body></html>";
}

// Takes a printer that is already set up and asks nothing, so it serves a printer to PDF as well
// as the one chosen in printClicked.
void TResultsPage::PrintTable(QPrinter& printer) const
{
    QTextDocument document;
    document.setHtml(tableHtml());
    document.print(&printer);
}

// Null until the first report has been opened, as the dialog does not exist before that.
TWebBrowser* TResultsPage::ReportView() const
{
    return reportDialog_ ? reportDialog_->View() : nullptr;
}

void TResultsPage::PrintReport(QPrinter& printer) const
{
    if (reportDialog_)
        reportDialog_->Print(printer);
}

void TResultsPage::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QString::fromUtf8("Печать таблицы"));
    if (dialog.exec() == QDialog::Accepted)
        PrintTable(printer);
}

// Only finds out the name and the format; ExportTo does the writing and needs no dialog.
void TResultsPage::exportClicked()
{
    const QString testName = results_->Tests().empty() ? QString() : results_->Tests()[currentTest()].Name;
    const QString xlsx = QString::fromUtf8("Книга Excel (*.xlsx)");
    const QString ods = QString::fromUtf8("Таблица OpenDocument (*.ods)");
    const QString csv = QString::fromUtf8("Текст CSV (*.csv)");
    // Says which format the dialog offers first, and holds the one the user chose when it returns.
    QString chosen = xlsx;
    const QString file =
        QFileDialog::getSaveFileName(this, QString::fromUtf8("Экспорт таблицы"),
                                     ExportFileName(folders_.value(0), testName, QStringLiteral("xlsx")),
                                     QStringList{xlsx, ods, csv}.join(QStringLiteral(";;")), &chosen);
    if (file.isEmpty())
        return;
    QString named = file;
    const QString wanted = chosen == ods   ? QStringLiteral("ods")
                           : chosen == csv ? QStringLiteral("csv")
                                           : QStringLiteral("xlsx");
    // The chosen format counts only for a name without an extension: "Итоги" with CSV chosen
    // becomes "Итоги.csv", while "Итоги.ods" stays as typed whatever the list says.
    if (QFileInfo(named).suffix().isEmpty())
        named += u'.' + wanted;
    ExportTo(named);
}

// The extension decides the way. An .xlsx or .ods file is written by the document server and
// reported later; anything else, such as .txt, is written as CSV before this returns. Each way
// ends with ExportFinished, with an empty text for success, so a caller can wait for that signal
// alone.
void TResultsPage::ExportTo(const QString& file)
{
    // The rows are copied as they are shown now, filtered and sorted.
    TShownTable shown{table_, {}, shownRows()};
    for (TResultsTable::TColumn column : TestColumns)
        if (!tableView_->isColumnHidden(column))
            shown.Columns.push_back(column);
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QStringLiteral("xlsx") && suffix != QStringLiteral("ods")) {
        QString failure;
        try {
            WriteFileReplacing(file, CsvOfTable(shown));
        } catch (const std::runtime_error& error) {
            failure = failureText_(error);
        }
        say(failure.isEmpty() ? QString::fromUtf8("Таблица записана: %1").arg(QDir::toNativeSeparators(file))
                              : failure);
        emit ExportFinished(file, failure);
        return;
    }
    // Without a document server these formats cannot be written, so the user is pointed to CSV,
    // which needs none.
    if (!documentServer_) {
        const QString failure =
            QString::fromUtf8("Таблицу в формате %1 пишет LibreOffice, а он здесь не подключен; "
                              "сохраните ее как CSV")
                .arg(suffix);
        say(failure);
        emit ExportFinished(file, failure);
        return;
    }
    // A finished copy of the cells, for the job runs after this method has returned, and by then
    // the table may have been filtered or replaced. It is shared so that the job keeps it alive.
    auto cells = std::make_shared<std::vector<std::vector<TSpreadsheetCell>>>(SpreadsheetOfTable(
        shown, *results_, MarkRuleText(results_->Rule(), regionalSettings_.DecimalSeparator())));
    const TSpreadsheetFormat format =
        suffix == QStringLiteral("ods") ? TSpreadsheetFormat::Ods : TSpreadsheetFormat::Xlsx;
    // Closed until the answer comes, so that a second export is not started from the button
    // meanwhile. The answer opens it again before it looks at the failure, hence in both cases.
    exportButton_->setEnabled(false);
    say(QString::fromUtf8("Запись таблицы %1…").arg(QDir::toNativeSeparators(file)));
    documentServer_->Post(
        this,
        [cells, file, format](TWordApplication& server) {
            // The server may not have been started yet, or may have gone since the last job; it is
            // connected only when needed.
            if (!server.IsConnected())
                server.Connect();
            server.SaveTableAsSpreadsheet(*cells, file, format);
        },
        [this, file](const std::exception_ptr& failure) {
            exportButton_->setEnabled(true);
            QString why;
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    why = failureText_(error);
                }
            }
            say(why.isEmpty() ? QString::fromUtf8("Таблица записана: %1").arg(QDir::toNativeSeparators(file))
                              : why);
            emit ExportFinished(file, why);
        });
}

// The function that gives the model answers may now give another one for the run already selected,
// so the pane is filled again without a new selection.
void TResultsPage::ModelAnswersChanged()
{
    if (table_)
        showSelected();
}

// Fills the list from `folders_`, which loses the line selected in it, so the button for removing
// is closed until a line is chosen again.
void TResultsPage::showFolders()
{
    foldersList_->clear();
    for (const QString& folder : folders_)
        foldersList_->addItem(QDir::toNativeSeparators(folder));
    // The last folder stays: a page over no folder would show nothing and say nothing of why.
    removeFolderButton_->setEnabled(foldersList_->currentRow() >= 0 && folders_.size() > 1);
    // With a single folder the column would say the same in each row, so it is shown from two
    // folders on.
    tableView_->setColumnHidden(TResultsTable::Folder, folders_.size() < 2);
    historyView_->setColumnHidden(TResultsTable::Folder, folders_.size() < 2);
}

void TResultsPage::addFolderClicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QString::fromUtf8("Добавить папку отчетов"), folders_.value(0));
    if (!folder.isEmpty())
        AddFolder(folder);
}

// Adds a folder unless it is already there, tells the listeners the new list and reads all the
// folders again, the old ones too.
void TResultsPage::AddFolder(const QString& folder)
{
    // Compared in one form, absolute and without detours, so that "/srv/rooms/../rooms/1" is known
    // to be "/srv/rooms/1". Otherwise a folder could stand in the list twice and be read twice.
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString& shown : std::as_const(folders_))
        if (QDir::cleanPath(QFileInfo(shown).absoluteFilePath()) == cleaned) {
            say(QString::fromUtf8("Папка «%1» уже в списке.").arg(QDir::toNativeSeparators(cleaned)));
            return;
        }
    folders_ << cleaned;
    showFolders();
    emit FoldersChanged(folders_);
    Reload();
}

void TResultsPage::RemoveFolder(int index)
{
    // The index is -1 when no line of the list is selected. The last folder is refused here as
    // well, since this may be called without the button.
    if (index < 0 || index >= folders_.size() || folders_.size() < 2)
        return;
    folders_.removeAt(index);
    showFolders();
    emit FoldersChanged(folders_);
    Reload();
}

// Replaces the whole status line: messages do not pile up, and an empty text clears it.
void TResultsPage::say(const QString& text)
{
    statusLabel_->setText(text);
}
