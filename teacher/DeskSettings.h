// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// Where a value of the program's settings comes from.
enum class TSettingOrigin
{
    UserFile,   // the user's own settings file
    SystemFile, // the computer's settings file, for everybody
    Program     // neither gives it: the program's own
};

// One setting that the program reads, as the two settings files give it. The user's file wins over the
// computer's, except for a setting read from the computer's file alone (full screen: a learner's own
// settings must not take it away).
struct TDeskSetting
{
    QString Key;
    std::optional<QString> UserValue;
    std::optional<QString> SystemValue;
    bool SystemOnly = false;

    TSettingOrigin Origin() const;
    // What the program takes: the value of the file it comes from, empty when it comes from neither.
    QString Value() const;
};

// The settings the desk shows, in its order: the reports folder ("reports"), full screen for the
// learner's windows ("fullscreen"), the credits ("credits") and the addresses ("article", "author-mail",
// "programmer-mail"), with the two files they are read from.
struct TDeskSettings
{
    QString UserFile;
    QString SystemFile;
    QList<TDeskSetting> Settings;

    const TDeskSetting* Find(const QString& key) const;
};

TDeskSettings ReadDeskSettings();

// Writes `value` for `key` into the user's settings file, or removes the user's value when `value` is
// empty, so that the computer's or the program's own applies again. Returns false, with the reason in
// `error`, when the file could not be written.
bool WriteUserSetting(const QString& key, const QString& value, QString* error);

// The reports folders of "Результаты" as the teacher left them, for the desk's next start; empty when the
// teacher never changed them.
QStringList ReadDeskFolders();
bool WriteDeskFolders(const QStringList& folders, QString* error);

// Where the value comes from, for the teacher: which file, and for the computer's file that a technician
// edits it with the administrator's (root's) rights.
QString SettingOriginText(const TDeskSetting& setting, const TDeskSettings& files);
