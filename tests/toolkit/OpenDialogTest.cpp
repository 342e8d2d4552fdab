#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Form.h"
#include "toolkit/OpenDialog.h"

namespace {

TEST(OpenDialogFilter, ClassicFiltersBecomeNameFilters)
{
    EXPECT_EQ(NameFiltersFromClassic("Тесты в формате Word|*.doc"),
              QStringList({"Тесты в формате Word (*.doc)"}));
    EXPECT_EQ(NameFiltersFromClassic("Документы|*.doc;*.rtf|Все файлы|*.*"),
              QStringList({"Документы (*.doc *.rtf)", "Все файлы (*.*)"}));
    EXPECT_TRUE(NameFiltersFromClassic("").isEmpty());
}

class OpenDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        directory = testsupport::temporaryDirectory() + "/tests";
        QDir().mkpath(directory);
        QFile test(directory + "/Физика.doc");
        ASSERT_TRUE(test.open(QIODevice::WriteOnly));
        dialog->SetTitle("Открыть тест");
        dialog->SetFilter("Тесты в формате Word|*.doc");
        dialog->SetFilterIndex(0);
        dialog->SetInitialDir(directory);
    }

    TForm form;
    TOpenDialog* dialog = new TOpenDialog(&form, "OpenDialog1");
    QString directory;
};

TEST_F(OpenDialog, ExecuteGivesTheChosenFile)
{
    testsupport::ModalAnswers answers;
    answers.expect("Открыть тест")
        .check([](QWidget* box) {
            auto* types = box->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->currentText(), "Тесты в формате Word");
        })
        .type("Физика.doc")
        .press(Qt::Key_Return);
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), directory + "/Физика.doc");
}

TEST_F(OpenDialog, CancelChoosesNothing)
{
    dialog->SetFileName("/elsewhere/old.doc");
    testsupport::ModalAnswers answers;
    answers.expect("Открыть тест").press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "/elsewhere/old.doc");
}

} // namespace
