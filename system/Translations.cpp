// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace {

// Picks the user's language and loads the program's translation to it. ChosenLanguage and
// InstallProgramTranslation build the file name with the same function, so a language chosen for a
// folder has its file there. Russian stands apart throughout, as it needs no file.
const QString kSourceLanguage = QStringLiteral("ru");

QString ProgramTranslationFile(const QString& language, const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("testirovanie_%1.qm").arg(language));
}

} // namespace

QString ChosenLanguage(const QLocale& locale, const QString& programFolder)
{
    for (const QString& name : locale.uiLanguages()) {
        // "en-US", "en_US.UTF-8", "en": the language is what stands before the territory.
        QString language = QLocale(name).name().section(QLatin1Char('_'), 0, 0);
        // With "de-DE" before "en-US" and only an English file, the answer is "en"; Russian is
        // taken at its turn without looking for a file.
        if (language == kSourceLanguage || QFileInfo::exists(ProgramTranslationFile(language, programFolder)))
            return language;
    }
    return kSourceLanguage;
}

QString ProgramTranslationsFolder(const QString& programPath)
{
    return QDir::cleanPath(QFileInfo(programPath).absolutePath() + QStringLiteral("/") +
                           QStringLiteral(TESTIROVANIE_TRANSLATIONS_FROM_PROGRAM));
}

bool InstallProgramTranslation(QCoreApplication& application, const QString& language,
                               const QString& programFolder)
{
    if (language == kSourceLanguage)
        return true;
    // The application is the parent and deletes the translator at its end, since an installed
    // translator must outlive this call.
    auto* translator = new QTranslator(&application);
    const QString file = ProgramTranslationFile(language, programFolder);
    if (!translator->load(file)) {
        qWarning("The program's translation %s could not be read", qUtf8Printable(file));
        // Deleted at once, or it would stay with the application unused.
        delete translator;
        return false;
    }
    application.installTranslator(translator);
    return true;
}
