// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The program's words are written in Russian in its code; every other language is a .qm file of the
// program's own (testirovanie_<language>.qm, built from translations/*.ts) beside Qt's own translations
// (qtbase_<language>.qm) of the same language.

// The language the user reads, from the locale's languages in the user's order (LANGUAGE first, then
// LC_ALL, LC_MESSAGES and LANG for the system's locale): the first that is Russian or has a translation
// of the program in `programFolder`; Russian when none has.
QString ChosenLanguage(const QLocale& locale, const QString& programFolder);

// Where the program's translations lie for the program at `programPath`: the installed folder, relative to
// the program as the package places it; the build tree has the same layout.
QString ProgramTranslationsFolder(const QString& programPath);

// Installs into `application` the program's translation to `language` (none for Russian, its own words).
// False, with a line in the log, when the translation cannot be read. Qt's own translations are the
// window toolkit's (TApplication::LoadQtTranslations).
bool InstallProgramTranslation(QCoreApplication& application, const QString& language,
                               const QString& programFolder);
