// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/TeacherFormUnit.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ErrorTexts.h"
#include "docserver/DocumentServerWorker.h"
#include "report/RunRecord.h"
#include "results/MarkRuleEditor.h"
#include "results/ResultsPage.h"
#include "room/RoomFormUnit.h"
#include "teacher/CheckTestPage.h"
#include "teacher/DeskSettings.h"
#include "teacher/SettingsPage.h"
#include "app/ProgramTexts.h"
#include "paper/PaperAnswersDialog.h"
#include "paper/PaperVariantsDialog.h"
#include "toolkit/MessageBoxes.h"

// Puts the teacher's window together from four pages and links them. The results page asks the
// check page for model answers through ModelAnswerOnCheckPage, and is notified when a new listing
// appears there; a mark rule saved on the settings page is passed to it by a signal. The two paper
// buttons take their test from the check page through paperTest, so a document has to be read
// there first. MakeResultsPage returns its page as a plain QWidget, which the form's constructor
// casts back.
QWidget* MakeResultsPage(const QStringList& reportsFolders, TShellOpener& shell, QWidget* parent)
{
    auto* page = new TResultsPage(reportsFolders, parent);
    page->SetShellOpener(&shell);
    page->SetFailureText([](const std::exception& failure) { return FailureText(failure); });
    return page;
}

namespace {

// The record keeps a question's paragraphs apart by carriage returns, the listing by line feeds; the
// words are the same.
QString comparableText(const QString& text)
{
    // simplified() trims the ends and turns each run of whitespace into one space, so "a\r b" and
    // "a\nb" both become "a b".
    return text.simplified();
}

} // namespace

// An empty result covers each case without an answer: no document open, no qualitative question in
// the run, a different test, or a question that the listing does not have.
QString ModelAnswerOnCheckPage(const TRun& run, const TCheckTestPage& page)
{
    if (page.TestFile().isEmpty() || run.QualitativeQuestion.isEmpty())
        return {};
    // A run with a digest is compared by the test's content, and the file's name takes no part in
    // it. Only a run without a digest is matched by caption.
    const bool sameTest = run.TestDigest.isEmpty()
                              ? run.TestName == TestCaptionFor(page.TestFile())
                              : run.TestDigest == TestContentDigest(page.Test(), page.AdditionalQuestions());
    if (!sameTest)
        return {};
    const QString question = comparableText(run.QualitativeQuestion);
    // If two questions in the listing have the same words, the answer of the first is returned.
    for (const TTestListing::Qualitative& qualitative : page.Listing().QualitativeQuestions)
        if (comparableText(qualitative.Question) == question)
            return qualitative.Answer;
    return {};
}

// `parent` may be null: the settings page adopts the group when it adds it to its layout. The form
// finds the editor inside it later by its type.
QWidget* MakeMarkRuleGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QString::fromUtf8("Оценка"), parent);
    group->setObjectName(QStringLiteral("MarkRuleGroup"));
    auto* layout = new QVBoxLayout(group);
    auto* label = new QLabel(
        QString::fromUtf8("Правило, по которому баллы с добавкой становятся оценкой от 2 до 5."), group);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(new TMarkRuleEditor(group));
    return group;
}

// Members are initialised in the order of their declaration, not of this list. TabPages must
// therefore be declared before the pages that take it as parent, and CheckTestPage before the two
// paper buttons.
TTeacherForm::TTeacherForm(const TServices& services)
    : TabPages(new QTabWidget(this)),
      CheckTestPage(new TCheckTestPage(services.Server, services.Shell, services.PagesFolder, TabPages)),
      ResultsPage(MakeResultsPage(services.ResultsFolders.isEmpty() ? QStringList{services.ReportsFolder}
                                                                    : services.ResultsFolders,
                                  services.Shell, TabPages)),
      RoomPage(
          new TRoomForm(services.ReportsFolder, services.Shell, services.RoomInterval, services.LedgerRoot)),
      SettingsPage(new TSettingsPage(MakeMarkRuleGroup(nullptr), TabPages)),
      BitBtnPaperVariants(new TBitBtn(CheckTestPage, QStringLiteral("BitBtnPaperVariants"))),
      BitBtnPaperAnswers(new TBitBtn(CheckTestPage, QStringLiteral("BitBtnPaperAnswers"))),
      server_(services.Server), reportsFolder_(services.ReportsFolder)
{
    setObjectName(QStringLiteral("TeacherForm"));
    setWindowTitle(QCoreApplication::translate("TeacherForm", "Преподаватель"));
    resize(1200, 760);
    TabPages->setObjectName(QStringLiteral("TabPages"));
    // addTab makes the tab widget the owner of each page; the room page, created without a parent,
    // gets its owner this way.
    TabPages->addTab(CheckTestPage, QCoreApplication::translate("TeacherForm", "&Проверка теста"));
    TabPages->addTab(ResultsPage, QCoreApplication::translate("TeacherForm", "&Результаты"));
    // The room's own window, made a page of this one: one view of the room, wherever it is shown.
    TabPages->addTab(RoomPage, QCoreApplication::translate("TeacherForm", "&Класс"));
    TabPages->addTab(SettingsPage, QCoreApplication::translate("TeacherForm", "&Настройки"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabPages);
    // The cast holds because MakeResultsPage creates a TResultsPage and nothing else; a change of
    // the type there has to be repeated here.
    auto* results = static_cast<TResultsPage*>(ResultsPage);
    results->SetDocumentServer(services.Server.get());
    // The record keeps the question alone; its model answer is in the test's document, read on "Проверка
    // теста" when the teacher has it open there.
    results->SetModelAnswers(
        [check = CheckTestPage](const TRunRecord& record) { return ModelAnswerOnCheckPage(record, *check); });
    // Reading another document can make a model answer available for a run, or take it away, so
    // the results page is told about each new listing.
    connect(CheckTestPage, &TCheckTestPage::ListingShown, results, &TResultsPage::ModelAnswersChanged);
    // A failed write is only logged, without a message box, since it affects the next start and
    // not the folders in use now.
    connect(results, &TResultsPage::FoldersChanged, this, [](const QStringList& folders) {
        QString why;
        if (!WriteDeskFolders(folders, &why))
            qWarning("The reports folders of the desk were not kept for its next start: %s",
                     qUtf8Printable(why));
    });
    // A rule saved in "Настройки" gives the marks of "Результаты" at once.
    if (auto* editor = SettingsPage->findChild<TMarkRuleEditor*>())
        connect(editor, &TMarkRuleEditor::RuleSaved, results, &TResultsPage::SetMarkRule);
    BitBtnPaperVariants->setText(QCoreApplication::translate("TeacherForm", "&Бумажные варианты..."));
    BitBtnPaperAnswers->setText(QCoreApplication::translate("TeacherForm", "&Ввод ответов с бланков..."));
    // Before the stretch that ends the row, beside the check's own buttons.
    CheckTestPage->ButtonRow->insertWidget(2, BitBtnPaperVariants);
    // Index 3, because the button inserted just before has taken 2; together they keep this order
    // in the row.
    CheckTestPage->ButtonRow->insertWidget(3, BitBtnPaperAnswers);
    BitBtnPaperVariants->OnClick = [this] { BitBtnPaperVariantsClick(); };
    BitBtnPaperAnswers->OnClick = [this] { BitBtnPaperAnswersClick(); };
    // A teacher comes to the desk to check a test, first of all.
    CheckTestPage->BitBtnOpen->setFocus(Qt::OtherFocusReason);
}

// Returns a copy of the test for the paper dialogs, or nullopt after telling the teacher to open
// one, so callers just return without a message of their own.
std::optional<TPaperTest> TTeacherForm::paperTest()
{
    // A file name alone is not enough: a document that gave no questions is refused as well.
    if (CheckTestPage->TestFile().isEmpty() || CheckTestPage->Test().Questions.empty()) {
        ShowMessageBox(this, windowTitle(),
                       QString::fromUtf8("Сначала откройте тест на странице «Проверка теста»."),
                       QMessageBox::Information, QMessageBox::Ok);
        return std::nullopt;
    }
    TPaperTest test;
    // Named as a run names it, so that the papers and the computer runs of the test are one test in the
    // tables.
    test.Name = TestCaptionFor(CheckTestPage->TestFile());
    test.File = CheckTestPage->TestFile();
    // Copied, because the check page may read its document again while a dialog is open, which
    // would change the test behind a reference.
    test.Test = CheckTestPage->Test();
    test.AdditionalQuestions = CheckTestPage->AdditionalQuestions();
    return test;
}

void TTeacherForm::BitBtnPaperVariantsClick()
{
    const std::optional<TPaperTest> test = paperTest();
    if (!test)
        return;
    TPaperRequest request;
    request.TestFile = test->File;
    // Taken from the page directly, as TPaperTest carries no password; it goes with TestFile, so
    // that a protected document can be opened again.
    request.Password = CheckTestPage->Password();
    request.TestName = test->Name;
    request.Test = test->Test;
    request.AdditionalQuestions = test->AdditionalQuestions;
    // The dialog can live on the stack and borrow the server by reference, since exec() returns
    // only when the dialog is closed.
    TPaperVariantsDialog dialog(*server_, std::move(request), this);
    dialog.exec();
}

void TTeacherForm::BitBtnPaperAnswersClick()
{
    std::optional<TPaperTest> test = paperTest();
    if (!test)
        return;
    // The test is moved out of the optional, so `test` must not be read after this line.
    TPaperAnswersDialog dialog(std::move(*test), reportsFolder_, regionalSettings_, this);
    dialog.exec();
}

TTeacherForm::~TTeacherForm() = default;
