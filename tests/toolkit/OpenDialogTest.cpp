// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/OpenDialog.h"

namespace {

// Drives TOpenDialog through real openings of its box and checks the name it gives back, what the
// box shows, and that one box serves several openings. Each test of the fixture starts from a
// folder with a test document and a dialog with title, filter and folder set. It then lists its
// answers in a ModalAnswers object and only after that calls Execute, which returns once the box
// has been closed by those answers. The checks inside the box therefore run while Execute is still
// on the stack.
TEST(OpenDialogFilter, ClassicFiltersBecomeNameFilters)
{
    EXPECT_EQ(NameFiltersFromClassic("Тесты в формате Word|*.doc"),
              QStringList({"Тесты в формате Word (*.doc)"}));
    // The text is read in pairs split at the bar, a description and then its masks, and the
    // semicolons between masks become spaces: four fields here give two filters.
    EXPECT_EQ(NameFiltersFromClassic("Документы|*.doc;*.rtf|Все файлы|*.*"),
              QStringList({"Документы (*.doc *.rtf)", "Все файлы (*.*)"}));
    EXPECT_TRUE(NameFiltersFromClassic("").isEmpty());
}

class OpenDialog : public testing::Test
{
protected:
    // A failed ASSERT here makes googletest skip the test's body, so no box is opened without the
    // file that the tests choose.
    void SetUp() override
    {
        directory = testsupport::temporaryDirectory() + "/tests";
        QDir().mkpath(directory);
        // An empty file is enough, since the dialog is asked only for its name. The local QFile
        // closes it when SetUp returns.
        QFile test(directory + "/Физика.doc");
        ASSERT_TRUE(test.open(QIODevice::WriteOnly));
        dialog->SetTitle("Открыть тест");
        dialog->SetFilter("Тесты в формате Word|*.doc");
        dialog->SetFilterIndex(0);
        dialog->SetInitialDir(directory);
    }

    // Has to stay declared before dialog: members are initialised in the order of declaration, and
    // dialog is constructed with the form's address.
    TForm form;
    TOpenDialog* dialog = new TOpenDialog(&form, "OpenDialog1");
    QString directory;
};

TEST_F(OpenDialog, ExecuteGivesTheChosenFile)
{
    // The answers must be in place before Execute, as nothing after that call runs until the box
    // is closed.
    testsupport::ModalAnswers answers;
    answers.expect("Открыть тест")
        .check([](QWidget* box) {
            // fileTypeCombo, like fileNameEdit and treeView below, is the object name of a widget
            // inside Qt's own file dialog, so these lookups need that dialog and not the desktop's
            // native one.
            auto* types = box->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            // The description is shown without its masks, although the name filter made from it
            // ends in "(*.doc)".
            EXPECT_EQ(types->currentText(), "Тесты в формате Word");
        })
        .type("Физика.doc")
        .press(Qt::Key_Return);
    ASSERT_TRUE(dialog->Execute());
    // Only the bare name was typed; the result is the full path in the initial folder.
    EXPECT_EQ(dialog->FileName(), directory + "/Физика.doc");
}

TEST_F(OpenDialog, CancelChoosesNothing)
{
    // The path need not exist. It is set so that a cancelled opening which cleared or replaced the
    // name would be noticed.
    dialog->SetFileName("/elsewhere/old.doc");
    testsupport::ModalAnswers answers;
    answers.expect("Открыть тест").press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "/elsewhere/old.doc");
}

// The dialog is kept between openings: each opening offers its own title, filter and folder, and not the
// name typed in the last one.
TEST_F(OpenDialog, ALaterOpeningOffersItsOwnChoices)
{
    const QString other = testsupport::temporaryDirectory() + "/другие";
    ASSERT_TRUE(QDir().mkpath(other));
    // A QPointer turns null if the first box is destroyed. A raw pointer could compare equal to a
    // new box built at the same address.
    QPointer<QWidget> firstBox;
    {
        testsupport::ModalAnswers answers;
        answers.expect("Открыть тест")
            .check([&](QWidget* box) { firstBox = box; })
            .type("Набрано и брошено.doc")
            .press(Qt::Key_Escape);
        ASSERT_FALSE(dialog->Execute());
    }
    dialog->SetTitle("Открыть другой тест");
    dialog->SetFilter("Документы RTF|*.rtf|Тесты в формате Word|*.doc");
    // The index counts from 1, so 2 picks the second pair, the Word one. The fixture's 0 also ends
    // at the first filter.
    dialog->SetFilterIndex(2);
    dialog->SetInitialDir(other);
    testsupport::ModalAnswers answers;
    answers.expect("Открыть другой тест")
        .check([&](QWidget* box) {
            EXPECT_EQ(box, firstBox.data());
            auto* dialogShown = qobject_cast<QFileDialog*>(box);
            ASSERT_NE(dialogShown, nullptr);
            // Both sides are made canonical, so that a temporary folder reached through a symbolic
            // link does not count as a different one.
            EXPECT_EQ(QDir(dialogShown->directory()).canonicalPath(), QDir(other).canonicalPath());
            EXPECT_EQ(box->findChild<QComboBox*>("fileTypeCombo")->currentText(), "Тесты в формате Word");
            EXPECT_EQ(box->findChild<QLineEdit*>("fileNameEdit")->text(), "");
        })
        .press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->Execute());
}

// Prepared behind its owner, the dialog is built and waits hidden; the opening shows that one.
TEST_F(OpenDialog, APreparedDialogIsTheOneOpened)
{
    dialog->Prepare();
    // The dialog is not expected to be there when Prepare returns; the wait handles events until
    // it appears among the form's children.
    ASSERT_TRUE(testsupport::waitUntil([&] { return form.findChild<QFileDialog*>() != nullptr; },
                                       "the dialog built"));
    // Its last step, a drawing where nobody sees it, comes a moment after the building.
    testsupport::handleTimersDueWithin(std::chrono::milliseconds(200));
    QFileDialog* prepared = form.findChild<QFileDialog*>();
    EXPECT_FALSE(prepared->isVisible());
    testsupport::ModalAnswers answers;
    answers.expect("Открыть тест")
        .check([&](QWidget* box) { EXPECT_EQ(box, prepared); })
        .type("Физика.doc")
        .press(Qt::Key_Return);
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), directory + "/Физика.doc");
    // One child means that Execute built no second dialog beside the prepared one.
    EXPECT_EQ(form.findChildren<QFileDialog*>().size(), 1);
}

// The dialog in Russian, as the program loads Qt's translations at start-up, with columns that show whole
// what they hold: a folder's kind and a date of the regional format ("24.12.2026 15:46").
TEST_F(OpenDialog, TheDetailViewSpeaksRussianAndShowsWholeDates)
{
    // Comes before the dialog is opened, because the headings and the word for a folder checked
    // below are translated texts.
    ASSERT_TRUE(TApplication::Instance()->LoadRussianTranslations());
    ASSERT_TRUE(QDir().mkpath(directory + "/Тесты 8 класса"));
    QFile large(directory + "/Большой.doc");
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // 8650 bytes are 8.65 thousand but 8.45 times 1024, so the text starts with 8 in either unit
    // and only the unit's name tells them apart.
    large.write(QByteArray(8650, 'x'));
    // Closing writes out what QFile still buffers; before that the model could read a smaller
    // size.
    large.close();
    testsupport::ModalAnswers answers;
    answers.expect("Открыть тест")
        .check([&](QWidget* box) {
            auto* view = box->findChild<QTreeView*>("treeView");
            auto* model = box->findChild<QFileSystemModel*>();
            ASSERT_NE(view, nullptr);
            ASSERT_NE(model, nullptr);
            const QModelIndex folder = model->index(directory + "/Тесты 8 класса");
            const QModelIndex file = model->index(directory + "/Физика.doc");
            const QModelIndex large = model->index(directory + "/Большой.doc");
            const QFontMetrics metrics = view->fontMetrics();
            // The model reads the folder and the entries' details on a thread of its own; the dialog fits
            // its columns once the folder has been read.
            const auto readAndFitted = [&] {
                // Three rows are the folder and the two documents. The size of the large file is
                // awaited as well, since the names can be there before the details.
                if (model->rowCount(folder.parent()) < 3 ||
                    large.siblingAtColumn(1).data().toString().isEmpty())
                    return false;
                for (const QModelIndex& entry : {folder, file})
                    for (int column : {1, 2, 3}) {
                        const QString shown = entry.siblingAtColumn(column).data().toString();
                        // A folder has no size, so its column 1 may stay empty; any other empty
                        // text means that the details are still to come.
                        if ((shown.isEmpty() && !(entry == folder && column == 1)) ||
                            view->header()->sectionSize(column) <= metrics.horizontalAdvance(shown))
                            return false;
                    }
                return true;
            };
            // EXPECT rather than ASSERT, so that after a timeout the checks below still run and
            // name the column that does not fit.
            EXPECT_TRUE(testsupport::waitUntil(readAndFitted, "the folder read and its columns fitted"));
            EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Тип");
            EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "Дата изменения");
            EXPECT_EQ(folder.siblingAtColumn(2).data().toString(), "Папка");
            // As the view shows it: the size in the regional units, not in the binary ones ("8,45 KiB"),
            // which Qt's Russian locale data leaves in English.
            const QString size = view->model()->index(large.row(), 1, view->rootIndex()).data().toString();
            EXPECT_TRUE(size.startsWith("8")) << size.toStdString();
            EXPECT_FALSE(size.contains("iB")) << size.toStdString();
            for (const QModelIndex& entry : {folder, file})
                for (int column : {1, 2, 3}) {
                    const QString shown = entry.siblingAtColumn(column).data().toString();
                    SCOPED_TRACE(shown.toStdString());
                    EXPECT_GT(view->header()->sectionSize(column), metrics.horizontalAdvance(shown));
                }
            // The entries carry the time of the test run, which may be shorter in print. This
            // fixed date has two digits in day, month and hour, so the column's width is checked
            // for a long one whatever the day.
            const QString date = QLocale::system().toString(QDateTime(QDate(2026, 12, 24), QTime(15, 46)),
                                                            QLocale::ShortFormat);
            EXPECT_GT(view->header()->sectionSize(3), metrics.horizontalAdvance(date)) << date.toStdString();
        })
        .press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->Execute());
}

} // namespace
