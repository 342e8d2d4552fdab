// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's windows with the English translation installed, as the program installs it for an English
// locale: every caption, title and spoken name is English. Its own process, since a translation stays
// installed for the process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "report/ReportTemplate.h"
#include "report/ReportText.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/TestFormUnit.h"
#include "system/Translations.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowlessRun.h"
#include "toolkit/Application.h"

namespace {

bool hasCyrillic(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

// Every text of `window` and its widgets that the learner reads or a screen reader speaks, with the widget's
// name, but the test document's own words, which the variants speak after their numbers ("1) 38,65").
QStringList russianTexts(const QWidget* window, const QWidget* documentWords = nullptr)
{
    QStringList found;
    const auto check = [&found](const QWidget* widget, const QString& what, const QString& text) {
        if (hasCyrillic(text))
            found << widget->objectName() + " " + what + ": " + text;
    };
    check(window, "title", window->windowTitle());
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!documentWords || !documentWords->isAncestorOf(widget))
            check(widget, "name", widget->accessibleName());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(widget, "text", button->text());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(widget, "text", label->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            check(widget, "title", group->title());
    }
    return found;
}

class EnglishWindows : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TApplication* application = TApplication::Instance();
        ASSERT_NE(application, nullptr);
        const QString language = ChosenLanguage(QLocale(QLocale::English, QLocale::UnitedStates),
                                                QStringLiteral(TESTIROVANIE_TRANSLATIONS_BUILT));
        ASSERT_EQ(language, "en");
        ASSERT_TRUE(InstallProgramTranslation(*application, language,
                                              QStringLiteral(TESTIROVANIE_TRANSLATIONS_BUILT)));
        ASSERT_TRUE(application->LoadQtTranslations(language));
    }
};

TEST_F(EnglishWindows, TheLearnersWindowsSpeakEnglish)
{
    WindowlessRun windowless(RecordedTestDocument(3, 1));
    TTestForm testForm(*windowless.run);
    TRetryForm retryForm;
    TKachVoprosForm qualitativeForm(*windowless.run);
    TProgram program;
    TPassForm passForm(program);
    windowless.begin();
    for (const QWidget* window :
         std::initializer_list<const QWidget*>{&testForm, &retryForm, &qualitativeForm, &passForm}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(russianTexts(window, testForm.RadioGroupVariants), QStringList());
    }
    EXPECT_EQ(testForm.BitBtnNext->text(), "Next  ") << "the blanks before the arrow kept";
    EXPECT_EQ(testForm.GroupBox3->title(), "Points:");
    EXPECT_EQ(retryForm.windowTitle(), "Error");
    EXPECT_EQ(passForm.windowTitle(), "Access control");
}

// Qt's own dialogs follow the program's language, not Russian whatever the locale.
TEST_F(EnglishWindows, QtsOwnDialogsSpeakTheProgramsLanguage)
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Cancel");
}

// The report in English: the page's words, each value behind its own label, the paragraphs the run adds.
TEST_F(EnglishWindows, TheReportSpeaksEnglishWithEveryValueInItsPlace)
{
    TReportValues values;
    values.TestName = "Physics";
    values.LearnerName = "Smith J.";
    values.GroupNumber = "101";
    values.Points = "2.45";
    values.TimeText = "0:12:41";
    values.End = TRunEnd::BrokenOff;
    values.AttemptStates = {1, 3, 1};
    values.QualitativeShown = true;
    values.QualitativeQuestion = "What is a current?";
    values.Answer = "Moving charges";
    values.DateText = "1/4/2027";
    values.FocusLosses = 2;
    values.FocusLostSeconds = 65;
    const QString page = FillReport(reportTemplateLines(), values);
    // The word processor's own names in the page's head (a style's, a unit's) are no words of the report.
    const QString body = page.mid(page.indexOf("<body"));
    EXPECT_FALSE(hasCyrillic(body)) << body.toStdString();
    const QString indented = "<p class=MsoNormal style='text-indent:35.4pt'>";
    for (const char* line : {
             "Test «Physics»</p>",
             "Surname and initials: Smith J.</p>",
             "Group number: 101</p>",
             "Points: 2.45</p>",
             "The test was broken off</p>",
             "Time spent: 0:12:41</p>",
             "Switched to other windows: 2 times, in all 0:01:05</p>",
             "first attempt: 2 </p>", // the template's blank after its label stays behind the value
             "Qualitative question: What is a current?</p>",
             "Answer: Moving charges</p>",
         })
        EXPECT_TRUE(page.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(page.contains("<title>Report</title>"));
}

} // namespace
