// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The intro window's credits and links. The program's own are its name, its version and what it does,
// with no address; a school gives its own in the program's settings (see ProgramTextsFromSettings).
struct TProgramTexts
{
    QStringList CreditsLines;
    // Each empty when not given: its label is then not shown.
    QString ArticleAddress;
    QString MethodAuthorMail;
    QString ProgrammerMail;
};

TProgramTexts DefaultProgramTexts();

// The texts as the settings give them, each one not given left as the program's own: "credits", the
// credits' lines separated by "\n" (the web address stands on the 7th line, the method author's mail
// address on the 8th and the programmer's on the 13th, over lines left empty for them), "article",
// "author-mail" and "programmer-mail". Blanks around a value are dropped.
TProgramTexts ProgramTextsFromSettings(const QSettings& settings);

// The folder of the sample tests as installed beside the program at `programPath`: the package's
// /usr/share/testirovanie/examples for /usr/bin/testirovanie.
QString SampleTestsFolder(const QString& programPath);

// The help page, one stored line per line of "help.htm": how to write a test, the time limit and the
// checker; its last paragraphs say where the sample test is
// (`sampleFolder`, left out when empty), that reports and the class table go to `reportsFolder` and how to
// choose another folder, and where the program's log is (`logFile`, left out when empty).
QStringList HelpPageLines(const QString& reportsFolder, const QString& sampleFolder = {},
                          const QString& logFile = {});

// The open dialog's filter for test documents, every format first, so that a test in any of them, the
// installed sample among them, shows at once.
inline const QString TestDocumentsFilter =
    QString::fromUtf8("Все тесты|*.doc;*.docx;*.odt;*.fodt;*.rtf|"
                      "Тесты в формате Word|*.doc|Документы Word 2007 и новее|*.docx|"
                      "Документы OpenDocument|*.odt;*.fodt|Документы RTF|*.rtf");

// The folder of the test opened last, from the user's settings, for the next open dialog to start in; the
// home folder when none is remembered or it is gone. The learner's start and the teacher's desk share it.
QString LastTestFolder();
void RememberTestFolder(const QString& fileName);

// The test's name as the run, its report and the tables give it: the file's name without its extension.
QString TestCaptionFor(const QString& fileName);
