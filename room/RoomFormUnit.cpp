// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/RoomFormUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "report/ClassTable.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/WrappingRow.h"

namespace {

// A function rather than a constant: the words of the translation installed when the list is filled.
QString AllTests()
{
    return QCoreApplication::translate("RoomForm", "Все тесты");
}

} // namespace

// The shell opener is kept by reference and must outlive the window. The model, the filter and the
// handlers are in place before the poller is made, so the first snapshot finds everything it
// fills.
TRoomForm::TRoomForm(const QString& reportsFolder, TShellOpener& shell, std::chrono::milliseconds interval,
                     const QString& ledgerRoot)
    : ComboBoxTest(new QComboBox(this)), BitBtnTable(new TBitBtn(this, "BitBtnTable")),
      BitBtnClear(new TBitBtn(this, "BitBtnClear")), GridRuns(new QTableView(this)),
      LabelSummary(new QLabel(this)), folder_(reportsFolder), shell_(shell)
{
    setObjectName("RoomForm");
    setWindowTitle(QCoreApplication::translate("RoomForm", "Класс"));
    resize(1100, 640);
    setWindowState(Qt::WindowMaximized);
    ComboBoxTest->setObjectName("ComboBoxTest");
    GridRuns->setObjectName("GridRuns");
    LabelSummary->setObjectName("LabelSummary");

    // Entry 0 is the choice of all tests, with an empty key. Show relies on this place: it
    // collects test keys from entry 1 on and falls back to entry 0.
    ComboBoxTest->addItem(AllTests(), QString());
    ComboBoxTest->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    BitBtnTable->setText(QCoreApplication::translate("RoomForm", "Итоги"));
    BitBtnClear->setText(QCoreApplication::translate("RoomForm", "Убрать «нет связи»…"));
    // Stays off until a snapshot brings status files that can be cleared.
    BitBtnClear->setEnabled(false);

    // The grid shows the proxy, not table_ itself, so a grid row has to be mapped back before it
    // is used with table_. Sorting reads SortRole; the filter reads the test's key from the
    // proxy's default filter column, the first.
    filter_.setSourceModel(&table_);
    filter_.setSortRole(TRoomTable::SortRole);
    filter_.setFilterRole(TRoomTable::TestKeyRole);
    filter_.setSortLocaleAware(true);
    GridRuns->setModel(&filter_);
    GridRuns->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current section; column -1 undoes that and
    // keeps the order of table_ until the teacher clicks a header.
    GridRuns->sortByColumn(-1, Qt::AscendingOrder);
    GridRuns->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridRuns->setSelectionMode(QAbstractItemView::SingleSelection);
    GridRuns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRuns->verticalHeader()->hide();
    GridRuns->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The columns fit the rows on screen: measuring every cell of a room of hundreds at each refresh held
    // the window up for longer than a frame.
    GridRuns->horizontalHeader()->setResizeContentsPrecision(0);
    GridRuns->horizontalHeader()->setStretchLastSection(true);

    // One row, which wraps on a screen too narrow for it.
    auto* bar = new TWrappingRow(6);
    bar->addWidget(new QLabel(QCoreApplication::translate("RoomForm", "Тест:"), this), 0);
    bar->addWidget(ComboBoxTest, 0);
    bar->addStretch();
    bar->addWidget(BitBtnClear, 0);
    bar->addWidget(BitBtnTable, 0);
    auto* layout = new QVBoxLayout(this);
    // The row was made without a parent; adding it here hands its ownership to the window's
    // layout.
    layout->addLayout(bar);
    layout->addWidget(GridRuns);
    layout->addWidget(LabelSummary);

    connect(ComboBoxTest, &QComboBox::currentIndexChanged, this, [this] {
        // The key is escaped and anchored because the filter takes a pattern and matches it
        // anywhere: a key "a.b" becomes "^a\.b$", which does not match "axb" or "a.b2". An empty
        // pattern lets every row through.
        const QString key = ComboBoxTest->currentData().toString();
        // An empty key is every test; a test's key is matched whole.
        filter_.setFilterRegularExpression(key.isEmpty() ? QString()
                                                         : u'^' + QRegularExpression::escape(key) + u'$');
    });
    BitBtnTable->OnClick = [this] { BitBtnTableClick(); };
    BitBtnClear->OnClick = [this] { BitBtnClearClick(); };
    connect(GridRuns, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { GridRunsOpen(index); });
    // Return and the keypad's Enter are separate keys to Qt, so both are named. With no current
    // row the index is invalid, and GridRunsOpen ignores it.
    AddShortcut({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                [this] { GridRunsOpen(GridRuns->currentIndex()); });

    // Last: the poller hands its refreshes to this window, which exists whole by then.
    poller_ = std::make_unique<TRoomPoller>(
        folder_, interval, [this](TRoomSnapshot snapshot) { Show(std::move(snapshot)); }, ledgerRoot);
}

// The poller goes first, while the table, the filter and the widgets its callback writes to still
// stand. The explicit reset keeps this true even if the members are reordered.
TRoomForm::~TRoomForm()
{
    poller_.reset();
}

// Takes in one snapshot from the poller: the rows, the list of tests, the summary and the state of
// the clearing button all come from it, so they agree with each other. It is kept in shown_
// because the clearing works from it later.
void TRoomForm::Show(TRoomSnapshot snapshot)
{
    shown_ = std::move(snapshot);
    table_.SetRows(shown_.Rows);
    // Read before the list can be rebuilt, since clearing it loses the current entry.
    const QString chosen = ComboBoxTest->currentData().toString();
    QStringList keys;
    for (int i = 1; i < ComboBoxTest->count(); ++i)
        keys << ComboBoxTest->itemData(i).toString();
    QStringList now;
    for (const auto& [key, name] : shown_.Tests)
        now << key;
    // The keys are compared in order, and the list is rebuilt only when they differ, so a refresh
    // with the same tests does not disturb a list the teacher has open.
    if (keys != now) {
        const QSignalBlocker quiet(ComboBoxTest);
        ComboBoxTest->clear();
        ComboBoxTest->addItem(AllTests(), QString());
        for (const auto& [key, name] : shown_.Tests)
            ComboBoxTest->addItem(name, key);
        // The teacher's choice stays while its test has rows.
        ComboBoxTest->setCurrentIndex(std::max(0, ComboBoxTest->findData(chosen)));
    }
    LabelSummary->setText(RoomSummaryText(shown_.Summary));
    BitBtnClear->setEnabled(!shown_.StaleStatusFiles.isEmpty());
    // Comes last, so whoever listens finds the rows, the summary and the button already up to
    // date.
    emit Refreshed();
}

// Reached by a double click, Return or Enter. A run that is not finished, or has no report path,
// is passed over without a message.
void TRoomForm::GridRunsOpen(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The index belongs to the proxy: under a filter or a sort, the grid's row 0 may be row 5 of
    // table_, and without the mapping another learner's report would open.
    const TRoomRow& row = table_.Row(filter_.mapToSource(index).row());
    if (row.State == TRoomRunState::Finished && !row.ReportPath.isEmpty())
        shell_.Open(row.ReportPath);
}

// Opens the page only if it is there already; this window does not build it. Otherwise the message
// tells the teacher what does.
void TRoomForm::BitBtnTableClick()
{
    const QString page = QDir(folder_).filePath(ClassTablePageName);
    if (!QFileInfo::exists(page)) {
        // The folder stands in the text twice, and one arg() fills both, since it replaces every
        // occurrence of the lowest-numbered marker.
        ShowInformation(this, QCoreApplication::translate(
                                  "RoomForm", "Сводной таблицы в папке «%1» пока нет. Ее строит программа "
                                              "слушателя после каждого отчета или команда "
                                              "testirovanie-check --results «%1».")
                                  .arg(QDir::toNativeSeparators(folder_)));
        return;
    }
    shell_.Open(page);
}

// Asks first, then clears the files of the snapshot on screen. Declining changes nothing.
void TRoomForm::BitBtnClearClick()
{
    // A copy, because a refresh may replace shown_ while the question is open: the files cleared
    // must be those the teacher was asked about, not those of a newer snapshot.
    const QStringList stale = shown_.StaleStatusFiles;
    if (stale.isEmpty())
        return;
    // Only a reference into shown_, so its counts are used up before the question is asked; it
    // must not be read after that as if it were still the same snapshot.
    const TRoomSummary& summary = shown_.Summary;
    // What is left of the list once the rows counted in the summary are taken away: 7 files with 3
    // without connection, 1 outdated and 1 ahead of the clock leave 2.
    const qsizetype behindFinished =
        stale.size() - summary.NoConnection - summary.Outdated - summary.AheadOfTheClock;
    // One paragraph for each kind of file that goes, so that the teacher sees what is cleared.
    QStringList paragraphs;
    // A kind with a count of 0 adds no paragraph, so the question names only what is there to
    // clear.
    if (summary.NoConnection > 0)
        paragraphs << QCoreApplication::translate(
                          "RoomForm",
                          "Убрать из таблицы строки «нет связи» (%1)? Программы этих компьютеров не "
                          "отвечают больше двух минут; если тест там еще идет, строка вернется, "
                          "как только связь восстановится.")
                          .arg(summary.NoConnection);
    if (summary.Outdated > 0)
        paragraphs << QCoreApplication::translate(
                          "RoomForm", "Убрать из таблицы строки «устарел» (%1)? Программы этих компьютеров "
                                      "не отвечают с прошлых дней.")
                          .arg(summary.Outdated);
    if (summary.AheadOfTheClock > 0)
        paragraphs << QCoreApplication::translate(
                          "RoomForm", "Убрать из таблицы строки «время в будущем» (%1)? Они записаны позже, "
                                      "чем показывают часы этого компьютера, больше чем на 5 минут: "
                                      "проверьте часы тех компьютеров. Если тест там еще идет, строка "
                                      "вернется.")
                          .arg(summary.AheadOfTheClock);
    // Files the table does not show: the report of each run is in the folder already.
    if (behindFinished > 0)
        paragraphs << QCoreApplication::translate(
                          "RoomForm", "Убрать оставшиеся файлы «нет связи» прерванных тестов, чьи отчеты уже "
                                      "записаны (%1)?")
                          .arg(behindFinished);
    const QString question = paragraphs.join(QStringLiteral("\n\n"));
    if (!AskConfirmation(this, question))
        return;
    // The time is taken after the teacher's answer, so minutes spent on the question are counted
    // in it.
    const QStringList failures = ClearStaleStatusFiles(stale, QDateTime::currentDateTime());
    if (!failures.isEmpty())
        ShowError(this,
                  QCoreApplication::translate("RoomForm", "Не удалось убрать:\n") + failures.join(u'\n'));
    // Asked for after failures too, so that the table shows what is really left without waiting
    // for the next interval.
    poller_->RefreshNow();
}
