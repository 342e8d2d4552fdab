// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

#include "docserver/DocumentServerWorker.h"
#include "paper/PaperAnswersDialog.h"
#include "paper/PaperVariantsDialog.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordedTestDocument.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/WindowTesting.h"

namespace {

using testsupport::findControl;

// Drives the two paper dialogs by clicks and typed keys and checks their labels, buttons, focus
// and files. The variants dialog works through a TDocumentServerWorker on a recording office that
// can hold or fail a call by name, so a test can look at a build half way, release the office and
// wait for the result. The answers dialog is given no office: the right answers are drawn again
// from the test, its seed and the variant's number. Output goes to a folder named after the
// running test, which keeps one test's files from another's.
const QString DocumentName = "/tests/paper.doc";

// gtest knows the current test from the fixture's constructor on, so this works there and in test
// bodies, but not in a static initializer, where current_test_info() is null.
QString ownFolder()
{
    return testsupport::temporaryDirectory() + "/" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
}

struct VariantsDialogFixture : testing::Test
{
    RecordedTestDocument document{4, 2};
    RecordingWordApplication server;
    std::unique_ptr<TDocumentServerWorker> worker;
    std::unique_ptr<TPaperVariantsDialog> dialog;

    VariantsDialogFixture()
    {
        server.addDocument(DocumentName, document.words);
        worker = std::make_unique<TDocumentServerWorker>(server);
        TPaperRequest test;
        test.TestFile = DocumentName;
        test.TestName = QString::fromUtf8("Физика");
        test.Test = document.test;
        test.AdditionalQuestions = document.qualitative;
        test.OutputFolder = ownFolder();
        dialog = std::make_unique<TPaperVariantsDialog>(*worker, test);
        dialog->show();
    }
    ~VariantsDialogFixture() override
    {
        // Releasing comes first: a test that leaves on a failed ASSERT may still have a call held
        // in the office, and the worker cannot finish while it waits there. The dialog then goes
        // before the worker it was built on.
        server.release();
        dialog.reset();
        worker.reset();
    }
};

TEST_F(VariantsDialogFixture, BuildsTheVariantsAndTellsItsProgress)
{
    findControl<QSpinBox>(dialog.get(), "SpinBoxCount")->setValue(3);
    findControl<QLineEdit>(dialog.get(), "EditSeed")->setText("12");
    findControl<QCheckBox>(dialog.get(), "CheckBoxQualitative")->setChecked(true);
    EXPECT_FALSE(dialog->ButtonPrint->isEnabled());
    // The first paste waits in the office until the test has seen the dialog meanwhile.
    server.blockOn("SelectionPaste");
    testsupport::mouseClick(dialog->ButtonBuild);
    // From here the worker stands inside the paste, so the checks below see a build under way, not
    // one about to start.
    ASSERT_TRUE(server.waitUntilBlocked());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return dialog->LabelState->text() == QString::fromUtf8("вариант 1 из 3"); },
        "dialog->LabelState->text() == QString::fromUtf8(\"вариант 1 из 3\")"))
        << dialog->LabelState->text().toStdString();
    EXPECT_FALSE(dialog->ButtonBuild->isEnabled());
    EXPECT_TRUE(dialog->ButtonCancel->isEnabled());
    EXPECT_EQ(dialog->ProgressBar->maximum(), 3);
    server.release();
    // ButtonBuild was just seen disabled, so its being enabled again marks the end of the build.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialog->ButtonBuild->isEnabled(); },
                                       "dialog->ButtonBuild->isEnabled()"));
    EXPECT_TRUE(dialog->LabelState->text().startsWith(QString::fromUtf8("Готово:")))
        << dialog->LabelState->text().toStdString();
    EXPECT_TRUE(dialog->ButtonPrint->isEnabled());
    for (const QString& name : {PaperVariantsPdfName, PaperVariantsOdtName, PaperKeyPdfName})
        EXPECT_TRUE(QFileInfo::exists(QDir(ownFolder()).filePath(name))) << name.toStdString();
    EXPECT_EQ(server.callsNamed({"ActiveDocumentSaveAs"}).size(), 6);
}

TEST_F(VariantsDialogFixture, CancelLeavesNothingWritten)
{
    findControl<QSpinBox>(dialog.get(), "SpinBoxCount")->setValue(5);
    server.blockOn("SelectionPaste");
    testsupport::mouseClick(dialog->ButtonBuild);
    ASSERT_TRUE(server.waitUntilBlocked());
    // The click must come before the release: once the office goes on, the build could end before
    // it was cancelled.
    testsupport::mouseClick(dialog->ButtonCancel);
    server.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialog->ButtonBuild->isEnabled(); },
                                       "dialog->ButtonBuild->isEnabled()"));
    EXPECT_EQ(dialog->LabelState->text(), QString::fromUtf8("Отменено: файлы не записаны"));
    // Hidden entries are listed too, so a leftover temporary file would be found. A folder that
    // does not exist also gives an empty list, so the check holds whether or not the build made
    // one.
    EXPECT_TRUE(
        QDir(ownFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(dialog->ButtonPrint->isEnabled());
    EXPECT_EQ(server.openDocumentCount(), 0);
}

TEST_F(VariantsDialogFixture, SaysWhatKeepsTheVariantsFromBeingWritten)
{
    // A plain file stands where a parent folder is needed, so making "a-file/variants" has to
    // fail.
    const QString file = testsupport::temporaryDirectory() + "/a-file";
    QFile(file).open(QIODevice::WriteOnly);
    findControl<QLineEdit>(dialog.get(), "EditFolder")->setText(file + "/variants");
    testsupport::mouseClick(dialog->ButtonBuild);
    // ButtonBuild is enabled before the build begins as well, so it alone would not show that the
    // answer has come; the label must be filled too.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !dialog->LabelState->text().isEmpty() && dialog->ButtonBuild->isEnabled(); },
        "!dialog->LabelState->text().isEmpty() && dialog->ButtonBuild->isEnabled()"));
    EXPECT_EQ(dialog->LabelState->text(),
              QString::fromUtf8("Не удалось создать папку «%1/variants»").arg(file));

    findControl<QLineEdit>(dialog.get(), "EditFolder")->setText(ownFolder());
    server.failOn("ActiveDocumentSaveAs", 1, "the office cannot print this");
    testsupport::mouseClick(dialog->ButtonBuild);
    // The label may still hold the folder message of the first attempt, so the wait is for the new
    // message's first word, not for a non-empty text.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return dialog->LabelState->text().startsWith(QString::fromUtf8("LibreOffice")); },
        "dialog->LabelState->text().startsWith(QString::fromUtf8(\"LibreOffice\"))"))
        << dialog->LabelState->text().toStdString();
    EXPECT_EQ(dialog->LabelState->text(),
              QString::fromUtf8("LibreOffice не смог напечатать варианты: the office cannot print this"));
    EXPECT_TRUE(
        QDir(ownFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

struct AnswersDialogFixture : testing::Test
{
    // Four questions make answer fields 0 to 3; the tests below rely on the fourth being the last
    // before ButtonSave.
    RecordedTestDocument document{4, 0};
    TPaperTest test;
    TRegionalSettings russian{QLocale(QLocale::Russian, QLocale::Russia)};
    std::unique_ptr<TPaperAnswersDialog> dialog;

    AnswersDialogFixture()
    {
        test.Name = QString::fromUtf8("Физика");
        test.File = DocumentName;
        test.Test = document.test;
        // The seed decides the papers: rightOf draws with the same one, so its answers fit what
        // the dialog marks.
        test.Seed = 31;
        QDir().mkpath(ownFolder());
        dialog = std::make_unique<TPaperAnswersDialog>(test, ownFolder(), russian);
        // The tests follow QApplication::focusWidget(), which is null unless a window of the
        // application has the focus, so the dialog must really be on screen.
        EXPECT_TRUE(testsupport::showOnScreen(dialog.get()));
    }

    std::vector<int32_t> rightOf(int32_t variant) const
    {
        std::vector<int32_t> right;
        for (const TPaperQuestion& question :
             DrawPaperVariant(test.Test, {}, test.Seed, variant, false).Questions)
            right.push_back(question.RightPosition());
        return right;
    }

    // A paper typed as the teacher types it: the fields by Tab, the answers digit by digit, a blank by Space.
    void typePaper(const QString& name, int variant, const QString& answers)
    {
        dialog->EditName->setFocus();
        testsupport::typeText(dialog->EditName, name);
        testsupport::pressKey(dialog.get(), Qt::Key_Tab);
        testsupport::typeText(dialog->EditGroup, "9A");
        testsupport::pressKey(dialog.get(), Qt::Key_Tab);
        // Typing replaces selected text; otherwise a 2 typed beside a 1 already there would make
        // 12 or 21.
        dialog->SpinBoxVariant->selectAll();
        testsupport::typeText(dialog->SpinBoxVariant, QString::number(variant));
        dialog->EditAnswers.front()->setFocus();
        for (QChar answer : answers) {
            // Asked again for each character, since the dialog itself moves the focus on after an
            // answer; a fixed widget would get the whole string.
            QWidget* focused = QApplication::focusWidget();
            if (answer == u' ')
                testsupport::keyClick(focused, Qt::Key_Space);
            else
                testsupport::typeText(focused, QString(answer));
        }
    }
};

// Turns positions into the keys for typePaper: {3, 1, 0, 2} becomes "31 2", the space standing for
// a blank. Positions must have one digit, as one character fills one field.
QString digits(const std::vector<int32_t>& answers)
{
    QString text;
    for (int32_t answer : answers)
        text += answer > 0 ? QString::number(answer) : QStringLiteral(" ");
    return text;
}

TEST_F(AnswersDialogFixture, ADigitFillsTheQuestionAndMovesOnASpaceLeavesItBlank)
{
    dialog->EditAnswers[0]->setFocus();
    testsupport::typeText(dialog->EditAnswers[0], "3");
    EXPECT_EQ(QApplication::focusWidget(), dialog->EditAnswers[1]);
    testsupport::keyClick(dialog->EditAnswers[1], Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), dialog->EditAnswers[2]);
    EXPECT_TRUE(dialog->EditAnswers[1]->text().isEmpty());
    // Beyond the variants' digits nothing is taken.
    testsupport::typeText(dialog->EditAnswers[2], "0");
    EXPECT_TRUE(dialog->EditAnswers[2]->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->EditAnswers[2]);
    // In an empty field Backspace goes back to the question before, here the one left blank by
    // Space.
    testsupport::keyClick(dialog->EditAnswers[2], Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), dialog->EditAnswers[1]);
    testsupport::typeText(dialog->EditAnswers[1], "1");
    testsupport::typeText(dialog->EditAnswers[2], "2");
    testsupport::typeText(dialog->EditAnswers[3], "2");
    EXPECT_EQ(QApplication::focusWidget(), dialog->ButtonSave);
    EXPECT_EQ(dialog->EditAnswers[0]->text(), "3");
    EXPECT_EQ(dialog->EditAnswers[1]->text(), "1");
}

TEST_F(AnswersDialogFixture, PapersAreEnteredRefusedTwiceCorrectedAndRemoved)
{
    std::vector<int32_t> answers = rightOf(2);
    // Three right answers of four with one blank give 4,25; once the blank is filled in rightly
    // below, the mark becomes 5,00.
    answers[3] = 0;
    typePaper(QString::fromUtf8("Иванов"), 2, digits(answers));
    ASSERT_EQ(QApplication::focusWidget(), dialog->ButtonSave);
    testsupport::keyClick(dialog->ButtonSave, Qt::Key_Space);
    EXPECT_EQ(dialog->LabelMessage->text(), QString::fromUtf8("Записано: Иванов, вариант 2, оценка 4,25"));
    ASSERT_EQ(dialog->ListPapers->count(), 1);
    EXPECT_EQ(dialog->ListPapers->item(0)->text(), QString::fromUtf8("Иванов, 9A — вариант 2, оценка 4,25"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->EditName);

    // The same name, group and variant make it the same paper. typePaper does not clear the name
    // and group, so the message below also shows that nothing of the first entry stayed in front
    // of the typed text.
    typePaper(QString::fromUtf8("Иванов"), 2, digits(answers));
    testsupport::keyClick(dialog->ButtonSave, Qt::Key_Space);
    EXPECT_TRUE(dialog->LabelMessage->text().startsWith(
        QString::fromUtf8("Этот бланк уже введён: Иванов, группа 9A, вариант 2")))
        << dialog->LabelMessage->text().toStdString();
    EXPECT_EQ(dialog->ListPapers->count(), 1);

    dialog->ListPapers->setCurrentRow(0);
    testsupport::mouseClick(dialog->ButtonCorrect);
    EXPECT_EQ(dialog->EditAnswers[3]->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), dialog->EditAnswers[0]);
    dialog->EditAnswers[3]->setFocus();
    // answers[3] was set to 0 above, so the right position is drawn again. The other three fields
    // keep what ButtonCorrect put there.
    testsupport::typeText(dialog->EditAnswers[3], QString::number(rightOf(2)[3]));
    testsupport::keyClick(dialog->ButtonSave, Qt::Key_Space);
    // Saving a correction replaces the row: it is neither refused as a second entry nor added
    // beside the first.
    ASSERT_EQ(dialog->ListPapers->count(), 1);
    EXPECT_EQ(dialog->ListPapers->item(0)->text(), QString::fromUtf8("Иванов, 9A — вариант 2, оценка 5,00"));

    dialog->ListPapers->setCurrentRow(0);
    testsupport::mouseClick(dialog->ButtonRemove);
    EXPECT_EQ(dialog->ListPapers->count(), 0);
    // Read through the folder and not the dialog, so the removal must have reached the stored
    // papers too.
    EXPECT_TRUE(EnteredPapers(ownFolder(), test).empty());
}

} // namespace

namespace {

// "Печать" asks for the printer in the system's print dialog and sends Варианты.pdf there; on a computer
// without printers, as here, the dialog prints into a file, which gets the variants' PDF.
TEST_F(VariantsDialogFixture, PrintsThePdfOnThePrinterChosen)
{
    findControl<QSpinBox>(dialog.get(), "SpinBoxCount")->setValue(2);
    testsupport::mouseClick(dialog->ButtonBuild);
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialog->ButtonPrint->isEnabled(); },
                                       "dialog->ButtonPrint->isEnabled()"));
    QStringList printed;
    dialog->SetPdfPrinter([&](const QString& pdf, const QString&, bool twoSided, QString*) {
        printed << pdf << (twoSided ? "two-sided" : "one-sided");
        return true;
    });
    const QString file = testsupport::temporaryDirectory() + "/printed.pdf";
    {
        // The answers are set before the click, because a modal dialog keeps the click from
        // returning until it is closed.
        testsupport::ModalAnswers answers;
        answers.expect(QString::fromUtf8("Печать вариантов")).type(file).press(Qt::Key_Return);
        testsupport::mouseClick(dialog->ButtonPrint);
    }
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Equal bytes mean that the file got the built PDF as it is, not a new printing of it.
        EXPECT_EQ(testsupport::readBytes(file),
                  testsupport::readBytes(QDir(ownFolder()).filePath(PaperVariantsPdfName)));
        EXPECT_EQ(dialog->LabelState->text(), QString::fromUtf8("Варианты записаны в «%1»").arg(file));
    } else {
        EXPECT_EQ(printed, (QStringList{QDir(ownFolder()).filePath(PaperVariantsPdfName), "two-sided"}));
    }
}

} // namespace
