#pragma once

#include <QString>
#include <QStringList>

// The intro window's credits and links, kept in one place so that they can be filled in without touching
// the window. The addresses stay under example.org until real ones are given.
struct TProgramTexts
{
    QStringList CreditsLines;
    QString ArticleAddress;
    QString MethodAuthorMail;
    QString ProgrammerMail;
};

TProgramTexts DefaultProgramTexts();

// The help page, one stored line per line of "help.htm"; its last paragraph says that reports and the
// class table go to `reportsFolder` and how to choose another folder.
QStringList HelpPageLines(const QString& reportsFolder);
