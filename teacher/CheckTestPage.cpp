// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/CheckTestPage.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QSplitter>
#include <QtDebug>
#include <QVBoxLayout>

#include "app/ErrorTexts.h"
#include "app/ProgramTexts.h"
#include "docserver/WordUnit.h"
#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "run/PageBuilder.h"
#include "toolkit/ErrorGuard.h"

namespace {

// How long a reading given up may take to end by itself before the office is ended.
constexpr int AbandonedCallGraceMs = 1000;
// A word processor writes a file in several steps (a copy, a rename, the lock file's removal).
constexpr int SettleMs = 500;

// Rows of the tree carry both roles, and together they make the TPagesKey of their pages; rows of
// the warnings carry the number alone. A row without the data reads as 0 and false, which the
// handlers take as leading to no question.
constexpr int NumberRole = Qt::UserRole;
constexpr int QualitativeRole = Qt::UserRole + 1;

// Runs of whitespace shrink to one space, so "  Two   words \nmore" gives "Two words". A text
// whose first line is blank gets the placeholder, so that no row of the tree is left without
// words.
QString firstLine(const QString& text)
{
    const QString line = text.section(u'\n', 0, 0).simplified();
    return line.isEmpty() ? QCoreApplication::translate("CheckTestPage", "(без текста)") : line;
}

// Zero or a negative number of minutes counts as no limit.
QString timeLimitLine(const TTestListing& listing)
{
    return listing.TimeLimitMinutes > 0
               ? QCoreApplication::translate("CheckTestPage", "Время на тест: %1 мин.")
                     .arg(listing.TimeLimitMinutes)
               : QCoreApplication::translate("CheckTestPage", "Время на тест не ограничено.");
}

} // namespace

// Builds the widgets, lays them out and connects them; nothing is posted to the server here. The
// first request comes with OpenTest, and until then the page shows its invitation, with the editor
// button disabled and the busy row hidden.
TCheckTestPage::TCheckTestPage(std::shared_ptr<TDocumentServerWorker> server, TShellOpener& shell,
                               const QString& pagesFolder, QWidget* parent)
    : QWidget(parent), BitBtnOpen(new TBitBtn(this, QStringLiteral("BitBtnOpen"))),
      BitBtnEditor(new TBitBtn(this, QStringLiteral("BitBtnEditor"))), ButtonRow(new QHBoxLayout),
      LabelFile(new QLabel(this)), LabelSummary(new QLabel(this)), ListWarnings(new QListWidget(this)),
      TreeListing(new QTreeWidget(this)), LabelQuestionPage(new QLabel(this)),
      BrowserQuestion(new TWebBrowser(this, QStringLiteral("BrowserQuestion"))),
      LabelAnswerPage(new QLabel(this)),
      BrowserAnswer(new TWebBrowser(this, QStringLiteral("BrowserAnswer"))), LabelBusy(new QLabel(this)),
      ProgressBusy(new QProgressBar(this)), BitBtnCancel(new TBitBtn(this, QStringLiteral("BitBtnCancel"))),
      OpenDialog(new TOpenDialog(this, QStringLiteral("OpenDialog"))), server_(std::move(server)),
      shell_(shell), pagesFolder_(pagesFolder)
{
    setObjectName(QStringLiteral("CheckTestPage"));
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    ListWarnings->setObjectName(QStringLiteral("ListWarnings"));
    TreeListing->setObjectName(QStringLiteral("TreeListing"));
    LabelQuestionPage->setObjectName(QStringLiteral("LabelQuestionPage"));
    LabelAnswerPage->setObjectName(QStringLiteral("LabelAnswerPage"));
    LabelBusy->setObjectName(QStringLiteral("LabelBusy"));
    ProgressBusy->setObjectName(QStringLiteral("ProgressBusy"));

    BitBtnOpen->setText(QCoreApplication::translate("CheckTestPage", "&Открыть тест…"));
    BitBtnEditor->setText(QCoreApplication::translate("CheckTestPage", "Открыть в ре&дакторе"));
    BitBtnEditor->setEnabled(false);
    BitBtnCancel->setText(QCoreApplication::translate("CheckTestPage", "Отмена"));
    OpenDialog->SetTitle(QCoreApplication::translate("CheckTestPage", "Открыть тест"));
    OpenDialog->SetFilter(TestDocumentsFilter);
    OpenDialog->SetFilterIndex(0);

    LabelFile->setText(QCoreApplication::translate(
        "CheckTestPage", "Откройте тест, чтобы увидеть, что программа из него сделает."));
    LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelFile->setWordWrap(true);
    LabelSummary->setWordWrap(true);
    LabelSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The buddy gives the mnemonic in the label its target: the letter after & moves the focus to
    // the list.
    auto* labelWarnings = new QLabel(QCoreApplication::translate("CheckTestPage", "Пр&едупреждения:"), this);
    labelWarnings->setBuddy(ListWarnings);
    ListWarnings->setAccessibleName(QCoreApplication::translate("CheckTestPage", "Предупреждения"));
    ListWarnings->setWordWrap(true);
    ListWarnings->setMaximumHeight(ListWarnings->fontMetrics().height() * 8);
    auto* labelListing = new QLabel(QCoreApplication::translate("CheckTestPage", "&Вопросы:"), this);
    labelListing->setBuddy(TreeListing);
    TreeListing->setAccessibleName(QCoreApplication::translate("CheckTestPage", "Вопросы"));
    TreeListing->setHeaderHidden(true);
    TreeListing->setWordWrap(true);
    TreeListing->setUniformRowHeights(false);
    LabelQuestionPage->setText(QCoreApplication::translate("CheckTestPage", "Страница вопроса"));
    LabelQuestionPage->setBuddy(BrowserQuestion);
    BrowserQuestion->setAccessibleName(QCoreApplication::translate("CheckTestPage", "Страница вопроса"));
    LabelAnswerPage->setText(QCoreApplication::translate("CheckTestPage", "Страница правильного ответа"));
    LabelAnswerPage->setBuddy(BrowserAnswer);
    BrowserAnswer->setAccessibleName(
        QCoreApplication::translate("CheckTestPage", "Страница правильного ответа"));
    // An empty range makes the bar move without showing a share done, as the office's work reports
    // no progress here.
    ProgressBusy->setRange(0, 0);
    ProgressBusy->setTextVisible(false);
    LabelBusy->hide();
    ProgressBusy->hide();
    BitBtnCancel->hide();

    ButtonRow->addWidget(BitBtnOpen);
    ButtonRow->addWidget(BitBtnEditor);
    ButtonRow->addStretch();
    auto* busyRow = new QHBoxLayout;
    busyRow->addWidget(LabelBusy);
    busyRow->addWidget(ProgressBusy, 1);
    busyRow->addWidget(BitBtnCancel);

    auto* listSide = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(labelWarnings);
    listLayout->addWidget(ListWarnings);
    listLayout->addWidget(LabelSummary);
    listLayout->addWidget(labelListing);
    listLayout->addWidget(TreeListing, 1);
    auto* pagesSide = new QSplitter(Qt::Vertical, this);
    for (const auto& [label, view] : {std::pair<QLabel*, TWebBrowser*>{LabelQuestionPage, BrowserQuestion},
                                      std::pair<QLabel*, TWebBrowser*>{LabelAnswerPage, BrowserAnswer}}) {
        auto* pane = new QWidget(pagesSide);
        auto* paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        paneLayout->addWidget(label);
        paneLayout->addWidget(view, 1);
        pagesSide->addWidget(pane);
    }
    auto* sides = new QSplitter(Qt::Horizontal, this);
    sides->setObjectName(QStringLiteral("SplitterSides"));
    sides->addWidget(listSide);
    sides->addWidget(pagesSide);
    sides->setStretchFactor(0, 2);
    sides->setStretchFactor(1, 3);
    sides->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow);
    layout->addWidget(LabelFile);
    layout->addLayout(busyRow);
    layout->addWidget(sides, 1);

    // The handlers below are guarded by RunGuarded because Qt calls them from its event loop,
    // which an exception must not cross.
    BitBtnOpen->OnClick = [this] { BitBtnOpenClick(); };
    BitBtnEditor->OnClick = [this] { BitBtnEditorClick(); };
    BitBtnCancel->OnClick = [this] { BitBtnCancelClick(); };
    // Activation covers the keyboard and a click covers the mouse. Where a style fires both for
    // one click, the second call selects the question that is already current, so its pages are
    // not asked for again.
    connect(ListWarnings, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { RunGuarded([&] { ListWarningsActivated(item); }); });
    connect(ListWarnings, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { RunGuarded([&] { ListWarningsActivated(item); }); });
    for (TWebBrowser* view : {BrowserQuestion, BrowserAnswer})
        connect(view, &TWebBrowser::Preloaded, this,
                [this, view](const QString& path) { RunGuarded([&] { PageRead(view, path); }); });
    // This one connection drives the pages: arrows, clicks and GoToQuestion all change the current
    // row, and SelectionChanged takes it from there.
    connect(TreeListing, &QTreeWidget::currentItemChanged, this,
            [this] { RunGuarded([&] { SelectionChanged(); }); });

    // A signal from the watcher restarts the timer, so a burst of them ends in one check: with
    // signals at 0, 200 and 400 ms, FileMayHaveChanged runs at about 900 ms, when the file has
    // been quiet for SettleMs.
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { RunGuarded([&] { FileMayHaveChanged(); }); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
}

TCheckTestPage::~TCheckTestPage()
{
    // Nothing the office still does for the page is wanted once the page goes.
    if (request_ != 0)
        server_->Cancel(request_, AbandonedCallGraceMs);
}

void TCheckTestPage::BitBtnOpenClick()
{
    OpenDialog->SetInitialDir(LastTestFolder());
    if (!OpenDialog->Execute())
        return;
    OpenTest(OpenDialog->FileName());
}

void TCheckTestPage::BitBtnEditorClick()
{
    if (!file_.isEmpty())
        shell_.Open(file_);
}

// Posts the reading to the server and returns; the result arrives in `done`, which replaces what
// the page shows. Until then the earlier test stays on the page. An empty password stands for
// none, and a wrong one leads through AskPasswordAndOpen back to here.
void TCheckTestPage::OpenTest(const QString& fileName, const QString& password)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // The page keeps a single request at a time, in request_, so a reading or a page build still
    // under way is given up first.
    if (request_ != 0)
        BitBtnCancelClick();
    // Everything the reading needs and yields. `work` captures this and not the page, so it
    // touches no widget and no field, and the shared pointer keeps the data alive until both
    // lambdas are gone.
    struct TRead
    {
        QString File;
        QString Password;
        TTest Test;
        TAdditionalQuestions Additional;
        TLoadOutcome Outcome;
        TTestListing Listing;
        bool Listed = false;
        qint64 Size = -1;
        QDateTime Modified;
    };
    auto read = std::make_shared<TRead>();
    read->File = path;
    read->Password = password.isEmpty() ? TLoaderSettings{}.NoPasswordValue : password;
    // Taken before the office reads it: a change made while it reads is then a change still to read.
    const QFileInfo before(path);
    read->Size = before.size();
    read->Modified = before.lastModified();
    // A number for this reading. `done` compares it with reading_, which a later OpenTest or a
    // cancel moves on, so an answer overtaken by either is dropped instead of replacing newer
    // content.
    const int reading = ++reading_;
    const auto work = [read](TWordApplication& office) {
        ConnectWhenNotConnected(office);
        read->Outcome = LoadTestDocument(office, read->File, read->Password, read->Test, read->Additional);
        // A test without questions is still listed when its block was found, that is, when
        // BeginWord is not 0 and lies before EndWord. Otherwise the listing stays empty, and the
        // page shows the reasons without it.
        const bool blockFound = read->Test.BeginWord != 0 && read->Test.BeginWord < read->Test.EndWord;
        if (read->Outcome.Status == TLoadStatus::Loaded ||
            (read->Outcome.Status == TLoadStatus::NoQuestions && blockFound)) {
            read->Listing = ListTest(office, read->File, read->Password, read->Test, read->Additional,
                                     read->Outcome.Remarks);
            read->Listed = true;
        }
    };
    // Takes the result over in the page. The order matters: the busy row is released first, even
    // for a stale answer, then stale answers are dropped, and only after the password question has
    // been settled are the page's own fields changed.
    const auto done = [this, read, reading](uint64_t request, const std::exception_ptr& failure) {
        End(request);
        if (reading != reading_)
            return;
        QString message;
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                message = FailureText(error);
            }
            qWarning().noquote() << "The test" << read->File << "was not read:" << message;
            message = QCoreApplication::translate("CheckTestPage", "Не удалось прочитать тест: ") + message;
        } else if (read->Outcome.Status == TLoadStatus::WrongPassword) {
            // Returning here leaves file_ and the listing untouched, so a teacher who dismisses
            // the password prompt still has the earlier test on the page.
            AskPasswordAndOpen(
                read->File,
                read->Password == TLoaderSettings{}.NoPasswordValue
                    ? QCoreApplication::translate("CheckTestPage", "Тест защищён паролем. Введите пароль.")
                    : QCoreApplication::translate("CheckTestPage", "Неверный пароль. Попробуйте ещё раз."));
            return;
        } else if (read->Outcome.Status == TLoadStatus::OpenFailed ||
                   read->Outcome.Status == TLoadStatus::ServerFailed) {
            const QString why = ErrorText(read->Outcome.ServerError);
            qWarning().noquote() << "The test" << read->File << "did not open:" << why;
            message = read->Outcome.Status == TLoadStatus::OpenFailed
                          ? OpenFailedMessage +
                                QString::fromUtf8(" «%1»: %2").arg(QFileInfo(read->File).fileName(), why)
                          : why;
        }
        // From here on the file becomes the page's file even if it could not be read: the editor
        // button then opens it, and the watcher reads it again once it has been repaired on disk.
        const QString previousFile = file_;
        file_ = read->File;
        password_ = read->Password;
        readSize_ = read->Size;
        readModified_ = read->Modified;
        BitBtnEditor->setEnabled(true);
        WatchFile();
        if (!message.isEmpty()) {
            ClearListing();
            LabelFile->setText(file_);
            LabelSummary->setText(message);
            emit ListingFailed(message);
            return;
        }
        // The key of the question shown, to show it again when the same file is read anew.
        const QTreeWidgetItem* current = TreeListing->currentItem();
        const bool sameFile = previousFile == file_ && current;
        // Taken before ShowListing, which clears the tree and deletes the row `current` points to.
        // For another file, or with no row current, the key is question 1.
        const TPagesKey shown{sameFile && current->data(0, QualitativeRole).toBool(),
                              sameFile ? current->data(0, NumberRole).toInt() : 1};
        test_ = std::move(read->Test);
        additional_ = std::move(read->Additional);
        listing_ = std::move(read->Listing);
        // The keys are only question numbers, so pages kept from the earlier reading would be
        // shown for the new test's questions.
        built_.clear();
        // Reached only by a test that was read, so a failed one does not change where the open
        // dialog starts.
        RememberTestFolder(file_);
        ShowListing();
        if (read->Outcome.Status == TLoadStatus::NoQuestions) {
            ListWarnings->insertItem(0, NoQuestionsMessage);
            for (const QString& reason : NoQuestionsReasons(test_, read->Outcome.Remarks))
                ListWarnings->insertItem(1, reason);
        }
        // ShowListing puts the heading of the qualitative questions after the ordinary ones: with
        // 12 questions there are 13 top-level rows, and the heading is the last. Equal counts mean
        // there is no heading.
        QTreeWidgetItem* qualitative = TreeListing->topLevelItemCount() > listing_.Questions.size()
                                           ? TreeListing->topLevelItem(TreeListing->topLevelItemCount() - 1)
                                           : nullptr;
        // A qualitative question that still exists is selected again; otherwise an ordinary one
        // is. If question 7 was shown and the file now has 5, the clamp gives 5; a current
        // heading, whose number reads as 0, gives 1.
        if (shown.Qualitative && qualitative && shown.Number <= qualitative->childCount())
            TreeListing->setCurrentItem(qualitative->child(shown.Number - 1));
        else if (!listing_.Questions.isEmpty())
            GoToQuestion(std::clamp<int>(shown.Number, 1, listing_.Questions.size()));
        // Where a question was selected above, its pages have already been asked for by now, so
        // the listing is announced while they are still being built; PagesShown follows when they
        // are on view.
        emit ListingShown();
    };
    // Post returns the request's number only after it has been given the callback that needs it.
    // The callback therefore holds a shared place for the number, filled in when Post returns and
    // read when the answer comes.
    auto request = std::make_shared<uint64_t>(0);
    *request = server_->Post(this, work, [done, request](std::exception_ptr failure) {
        RunGuarded([&] { done(*request, failure); });
    });
    Begin(
        *request,
        QCoreApplication::translate("CheckTestPage", "Читается тест «%1»…").arg(QFileInfo(path).fileName()));
}

void TCheckTestPage::AskPasswordAndOpen(const QString& fileName, const QString& notice)
{
    bool given = false;
    const QString password =
        QInputDialog::getText(this, QCoreApplication::translate("CheckTestPage", "Пароль"), notice,
                              QLineEdit::Password, {}, &given);
    // An empty entry ends the attempt like a cancel: OpenTest would take it for no password and
    // the same question would come up again.
    if (given && !password.isEmpty())
        OpenTest(fileName, password);
}

// Empties the page after a failed reading. Clearing shownPages_ also matters for pages still being
// read ahead: their paths no longer match in PageRead, so they cannot appear beside the error
// message.
void TCheckTestPage::ClearListing()
{
    listing_ = {};
    test_ = {};
    additional_ = {};
    built_.clear();
    shownPages_ = {};
    ListWarnings->clear();
    TreeListing->clear();
    BrowserQuestion->clear();
    BrowserAnswer->clear();
}

// Rebuilds the labels, the warnings and the tree from listing_, which must be set before. It
// selects no question; the caller does that afterwards, and that selection starts the building of
// the pages.
void TCheckTestPage::ShowListing()
{
    // Clearing and filling the tree can move the current row. With its signals held back, no pages
    // are asked for on behalf of a half-filled tree.
    const QSignalBlocker blocker(TreeListing);
    LabelFile->setText(file_);
    ListWarnings->clear();
    for (const QString& warning : listing_.Warnings) {
        auto* item = new QListWidgetItem(warning, ListWarnings);
        // Kept for ListWarningsActivated, which goes to the question when the number is above 0
        // and otherwise does nothing. The line saying that there are no warnings carries no number
        // and so leads nowhere.
        item->setData(NumberRole, WarningQuestionNumber(listing_, warning));
        item->setToolTip(warning);
    }
    if (listing_.Warnings.isEmpty())
        ListWarnings->addItem(QCoreApplication::translate("CheckTestPage", "Предупреждений нет."));

    QStringList summary{timeLimitLine(listing_)};
    const QStringList pools = PoolLines(listing_);
    if (pools.isEmpty())
        summary << QCoreApplication::translate("CheckTestPage", "Вопросов: %1; каждый слушатель получит все.")
                       .arg(listing_.Questions.size());
    else
        summary << pools;
    summary << (listing_.QualitativeQuestions.isEmpty()
                    ? QCoreApplication::translate("CheckTestPage", "Качественных вопросов нет.")
                    : QCoreApplication::translate(
                          "CheckTestPage", "Качественных вопросов: %1; один из них, выбранный случайно, "
                                           "завершает прохождение.")
                          .arg(listing_.QualitativeQuestions.size()));
    LabelSummary->setText(summary.join(u'\n'));

    TreeListing->clear();
    QFont correctFont = TreeListing->font();
    correctFont.setBold(true);
    for (const TTestListing::Question& question : listing_.Questions) {
        auto* item = new QTreeWidgetItem(TreeListing);
        // The document's text goes in with the last arg, so a percent sign followed by a digit in
        // it is not taken for a placeholder.
        item->setText(0, QCoreApplication::translate("CheckTestPage", "Вопрос №%1. %2")
                             .arg(question.Number)
                             .arg(firstLine(question.Text)));
        item->setToolTip(0, question.Text);
        item->setData(0, NumberRole, question.Number);
        item->setData(0, QualitativeRole, false);
        for (int v = 0; v < question.Variants.size(); ++v) {
            auto* variant = new QTreeWidgetItem(item);
            const QString text = QString::fromUtf8("%1) %2").arg(v + 1).arg(firstLine(question.Variants[v]));
            // The correct variant is the first in the listing, so index 0 gets the mark, the bold
            // font and the colour. The numbers here follow the document's order, not the shuffled
            // order of the page built for the question.
            variant->setText(
                0, v == 0 ? text + QCoreApplication::translate("CheckTestPage", "   ✔ правильный") : text);
            variant->setToolTip(0, question.Variants[v]);
            // A variant carries its question's number, so selecting it shows the pages of that
            // question.
            variant->setData(0, NumberRole, question.Number);
            variant->setData(0, QualitativeRole, false);
            if (v == 0) {
                variant->setFont(0, correctFont);
                variant->setForeground(0, QColor(0, 0x66, 0));
            }
        }
        item->setExpanded(true);
    }
    if (!listing_.QualitativeQuestions.isEmpty()) {
        auto* group = new QTreeWidgetItem(TreeListing);
        group->setText(0, QCoreApplication::translate("CheckTestPage", "Качественные вопросы"));
        // The heading has no number either, so SelectionChanged ignores it should the keyboard
        // make it current.
        group->setFlags(group->flags() & ~Qt::ItemIsSelectable);
        for (int i = 0; i < listing_.QualitativeQuestions.size(); ++i) {
            const TTestListing::Qualitative& qualitative = listing_.QualitativeQuestions[i];
            auto* item = new QTreeWidgetItem(group);
            item->setText(0, QString::fromUtf8("%1. %2").arg(i + 1).arg(firstLine(qualitative.Question)));
            item->setToolTip(0, qualitative.Question);
            // Qualitative questions are numbered from 1 on their own, so the number alone could
            // mean ordinary question 1 too; the role set next tells the two apart.
            item->setData(0, NumberRole, i + 1);
            item->setData(0, QualitativeRole, true);
            auto* answer = new QTreeWidgetItem(item);
            answer->setText(0, QCoreApplication::translate("CheckTestPage", "Правильный ответ: %1")
                                   .arg(firstLine(qualitative.Answer)));
            answer->setToolTip(0, qualitative.Answer);
            answer->setData(0, NumberRole, i + 1);
            answer->setData(0, QualitativeRole, true);
            answer->setFont(0, correctFont);
            item->setExpanded(true);
        }
        group->setExpanded(true);
    }
}

void TCheckTestPage::ListWarningsActivated(QListWidgetItem* item)
{
    if (!item)
        return;
    if (const int number = item->data(NumberRole).toInt(); number > 0)
        GoToQuestion(number);
}

// Selects the row of an ordinary question, and through the tree's signal its pages. Numbers start
// at 1 and rows at 0, so question 7 is row 6.
void TCheckTestPage::GoToQuestion(int number)
{
    if (number < 1 || number > TreeListing->topLevelItemCount())
        return;
    QTreeWidgetItem* item = TreeListing->topLevelItem(number - 1);
    // The heading of the qualitative questions is counted among the top-level rows: with 12
    // questions, 13 passes the range test and finds the heading, whose number reads as 0, and is
    // turned away here.
    if (item->data(0, QualitativeRole).toBool() || item->data(0, NumberRole).toInt() != number)
        return;
    TreeListing->setCurrentItem(item);
    TreeListing->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TCheckTestPage::SelectionChanged()
{
    const QTreeWidgetItem* item = TreeListing->currentItem();
    if (!item || item->data(0, NumberRole).toInt() < 1)
        return;
    ShowPages(TPagesKey{item->data(0, QualitativeRole).toBool(), item->data(0, NumberRole).toInt()});
}

// Sets the headings at once, then takes one of three ways: pages already built are shown, a busy
// office leaves the key waiting in pendingPages_, and otherwise the build starts.
void TCheckTestPage::ShowPages(const TPagesKey& key)
{
    const QString what =
        key.Qualitative
            ? QCoreApplication::translate("CheckTestPage", "качественного вопроса %1").arg(key.Number)
            : QCoreApplication::translate("CheckTestPage", "вопроса №%1").arg(key.Number);
    LabelQuestionPage->setText(QCoreApplication::translate("CheckTestPage", "Страница %1").arg(what));
    LabelAnswerPage->setText(key.Qualitative
                                 ? QCoreApplication::translate("CheckTestPage", "Страница правильного ответа")
                                 : QCoreApplication::translate("CheckTestPage",
                                                               "Страница после неверного ответа: правильный "
                                                               "вариант"));
    if (const auto found = built_.find(key); found != built_.end()) {
        // The question that was waiting has been passed over for this one, so it must not come up
        // when the running build ends.
        pendingPages_.reset();
        ShowBuilt(found->second);
        return;
    }
    if (request_ != 0) {
        // One page at a time: a teacher running down the list with the arrows gets the one stopped at.
        pendingPages_ = key;
        return;
    }
    BuildPages(key);
}

// Posts the building of a question's two pages; `done` keeps them in built_ and shows them if the
// question is still current. The key's number must lie within the test, counted from 1, as it is
// used as an index without a check, and no other request may be running.
void TCheckTestPage::BuildPages(const TPagesKey& key)
{
    // The work gets its own copy of the test, so the page may replace test_ or file_ while the
    // office is still building.
    TRunState state;
    state.TestFileName = file_;
    state.DocumentPassword = password_;
    state.Test = test_;
    state.AdditionalQuestions = additional_;
    state.CurrentQuestion = key.Number - 1;
    std::vector<int32_t> order;
    if (!key.Qualitative) {
        const auto count =
            static_cast<int32_t>(test_.Questions[static_cast<size_t>(key.Number - 1)].Answers.size());
        // Drawn here, as the test window draws them: the learner sees the variants shuffled.
        order = ShuffleVariants(
            count, [this](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(shuffle_); });
    }
    const QDir folder(pagesFolder_);
    // Named by the reading too: a page of a file read anew is another page for the view.
    const QString stem = QString("%1-%2").arg(reading_).arg(key.Qualitative ? "qualitative" : "question");
    auto pages = std::make_shared<TBuiltPages>();
    pages->Question = folder.filePath(QString("%1-%2.htm").arg(stem).arg(key.Number));
    pages->Answer = folder.filePath(QString("%1-%2-answer.htm").arg(stem).arg(key.Number));
    // A page that cannot be saved is reported through a callback, not an exception, so the flag
    // carries that news from `work` to `done`.
    auto saveFailed = std::make_shared<bool>(false);
    const auto work = [state, order, key, pages, saveFailed](TWordApplication& office) mutable {
        ConnectWhenNotConnected(office);
        state.WordApp = &office;
        // What failed is in the log already; the teacher is told that a page is missing.
        const auto onSaveFailed = [saveFailed](const auto&) { *saveFailed = true; };
        // One state serves both pages: PagePath names the file being written, so it has to be
        // switched to the answer's file before the second build.
        state.PagePath = pages->Question;
        const auto index = static_cast<size_t>(key.Number - 1);
        if (key.Qualitative) {
            const TAdditionalQuestion& item = state.AdditionalQuestions.Items[index];
            BuildPage(state, QualitativeQuestionPagePieces(item), onSaveFailed);
            state.PagePath = pages->Answer;
            BuildPage(state, QualitativeAnswerPagePieces(item), onSaveFailed);
        } else {
            BuildQuestionPageInOrder(state, order, onSaveFailed);
            state.PagePath = pages->Answer;
            BuildPage(state, CorrectAnswerPagePieces(state.Test.Questions[index]), onSaveFailed);
        }
    };
    const int reading = reading_;
    const auto done = [this, key, pages, saveFailed, reading](uint64_t request,
                                                              const std::exception_ptr& failure) {
        End(request);
        if (reading != reading_)
            return;
        // An exception's text takes the place of the general message about saving, since it says
        // more about the cause.
        QString message = *saveFailed ? PageSaveFailedMessage : QString();
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                message = FailureText(error);
            }
        }
        if (!message.isEmpty()) {
            qWarning().noquote() << "The pages of" << file_ << "were not built:" << message;
            LabelQuestionPage->setText(
                QCoreApplication::translate("CheckTestPage", "Страницу построить не удалось: %1")
                    .arg(message));
            shownPages_ = {};
            BrowserQuestion->clear();
            BrowserAnswer->clear();
        } else {
            // Only pages built without a failure are kept, so selecting a question whose build
            // failed tries again.
            built_[key] = *pages;
            // The selection may have moved on during the build. The pages then wait in built_ and
            // the views stay as they are.
            const QTreeWidgetItem* current = TreeListing->currentItem();
            if (current && current->data(0, QualitativeRole).toBool() == key.Qualitative &&
                current->data(0, NumberRole).toInt() == key.Number)
                ShowBuilt(*pages);
        }
        // The waiting key is taken out before ShowPages runs, because that call may start a build
        // and a later selection may then fill the place again. Several questions passed during one
        // build leave just the last one here.
        if (const std::optional<TPagesKey> next = std::exchange(pendingPages_, std::nullopt))
            ShowPages(*next);
    };
    auto request = std::make_shared<uint64_t>(0);
    *request = server_->Post(this, work, [done, request](std::exception_ptr failure) {
        RunGuarded([&] { done(*request, failure); });
    });
    Begin(*request, QCoreApplication::translate("CheckTestPage", "Строятся страницы вопроса…"));
}

void TCheckTestPage::ShowBuilt(const TBuiltPages& pages)
{
    // Read with their pictures on the views' own threads, so that showing them only swaps documents.
    shownPages_ = pages;
    // Counts the pages of this pair that have been read, and so goes back to 0 before either view
    // starts; PageRead waits for it to reach 2.
    pagesRead_ = 0;
    BrowserQuestion->Preload(pages.Question);
    BrowserAnswer->Preload(pages.Answer);
}

// Answers a view that has finished reading a page ahead. Both views report here, in either order,
// and the second report brings the pair on view.
void TCheckTestPage::PageRead(TWebBrowser* view, const QString& path)
{
    // A page read ahead for a question since passed over is not shown.
    if (path != (view == BrowserQuestion ? shownPages_.Question : shownPages_.Answer))
        return;
    // The two together, so that a question's page never stands beside another question's answer.
    if (++pagesRead_ < 2)
        return;
    BrowserQuestion->Navigate(shownPages_.Question);
    BrowserAnswer->Navigate(shownPages_.Answer);
    emit PagesShown();
}

// Marks the page busy. request_ holds the number of the one request under way, a reading or a
// build alike, and 0 means that there is none.
void TCheckTestPage::Begin(uint64_t request, const QString& what)
{
    request_ = request;
    LabelBusy->setText(what);
    LabelBusy->show();
    ProgressBusy->show();
    BitBtnCancel->show();
}

void TCheckTestPage::End(uint64_t request)
{
    // A late answer must not release a newer request: if request 5 was cancelled and 6 is running,
    // the answer to 5 leaves the busy row of 6 alone.
    if (request != request_)
        return;
    request_ = 0;
    LabelBusy->hide();
    ProgressBusy->hide();
    BitBtnCancel->hide();
}

void TCheckTestPage::BitBtnCancelClick()
{
    if (request_ == 0)
        return;
    // Has to come before End, which sets request_ to 0 and so loses the number to cancel.
    server_->Cancel(request_, AbandonedCallGraceMs);
    // The office the request leaves, or a new one should it have been ended, ready for the next.
    server_->Post(this, ConnectWhenNotConnected, [](const std::exception_ptr& failure) {
        if (failure)
            qWarning("The office did not start again after a reading was given up");
    });
    qInfo("The office's work for the desk was given up");
    // The page is released at once, without waiting for the cancelled request to answer; when it
    // does, its number no longer matches.
    End(request_);
    pendingPages_.reset();
    // What the cancelled request was for is stale now, so a later answer of it shows nothing.
    ++reading_;
    // The test on view stays as it is. Selecting a question builds its pages anew, under file
    // names with the new reading number.
    built_.clear();
}

// Moves the watch to file_ after a reading, whether it succeeded or not. Calling it again for the
// same file matters too: Qt drops a file from the watch once it has been removed or renamed, so a
// replaced file needs adding anew.
void TCheckTestPage::WatchFile()
{
    // Qt prints a warning when asked to remove an empty list of paths, which is what the first
    // test opened would give.
    if (const QStringList watched = watcher_.files() + watcher_.directories(); !watched.isEmpty())
        watcher_.removePaths(watched);
    // The folder too: a word processor that saves by writing a copy and renaming it replaces the file the
    // watch was on.
    watcher_.addPath(QFileInfo(file_).absolutePath());
    // A file that is absent cannot be watched; the watch on its folder reports when it appears.
    if (QFileInfo::exists(file_))
        watcher_.addPath(file_);
}

// Runs when the timer set off by the watcher ends. The folder is watched as well, so changes to
// other files in it arrive here too and have to be told apart from a change to the test.
void TCheckTestPage::FileMayHaveChanged()
{
    if (file_.isEmpty())
        return;
    const QFileInfo now(file_);
    if (!now.exists()) {
        LabelFile->setText(
            QCoreApplication::translate("CheckTestPage", "%1 — файла больше нет; показан тест, каким он был.")
                .arg(file_));
        return;
    }
    // Compared with the values taken before the last reading began, so a save made during that
    // reading still counts as a change.
    if (now.size() == readSize_ && now.lastModified() == readModified_)
        return;
    ReadAgain();
}

void TCheckTestPage::ReadAgain()
{
    qInfo().noquote() << "The test" << file_ << "changed on disk: read again";
    // The password that opened the test is used again, so a protected test is read anew without
    // asking. If the password was changed on disk, the reading ends as a wrong password and the
    // teacher is asked.
    OpenTest(file_, password_ == TLoaderSettings{}.NoPasswordValue ? QString() : password_);
}
