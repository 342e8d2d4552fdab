// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/DeskSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

namespace {

// Reads the program's settings from the user's file and the computer's file through QSettings,
// decides which of the two supplies each value, and writes changes to the user's file alone.
// ReadDeskSettings takes a snapshot with the two scopes kept apart. Origin then ranks the two
// optional values, and both Value and SettingOriginText follow its answer, so a value and the
// explanation shown beside it agree. Both public writers go through writeUserValue. A write does
// not update a snapshot taken earlier, so the settings have to be read again after it.
const QString Organization = QStringLiteral("testirovanie");
const QString Application = QStringLiteral("testirovanie");
// The desk's own: the learner's windows never read it.
const QString DeskFoldersKey = QStringLiteral("desk-folders");

// Keeps a missing key (nullopt) apart from a key that is present with an empty value; Origin
// depends on that difference.
std::optional<QString> valueIn(const QSettings& settings, const QString& key)
{
    if (!settings.contains(key))
        return std::nullopt;
    // In an INI file an unquoted `a, b` comes back as the two strings "a" and "b", and the join
    // makes "a, b" of them. An unquoted `a,b` gives the same text, so the spacing after a comma is
    // not kept.
    const QVariant value = settings.value(key);
    // A value with unquoted commas reads as a list, as the program's own reading joins it again.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

TSettingOrigin TDeskSetting::Origin() const
{
    // Presence decides, not content: an empty user value still hides the computer's. For a
    // SystemOnly setting the user's value is passed over, so UserValue "false" with SystemValue
    // "true" gives SystemFile.
    if (UserValue && !SystemOnly)
        return TSettingOrigin::UserFile;
    if (SystemValue)
        return TSettingOrigin::SystemFile;
    return TSettingOrigin::Program;
}

QString TDeskSetting::Value() const
{
    // The optionals can be dereferenced without a check, because Origin names a file only when
    // that file's value is present.
    switch (Origin()) {
    case TSettingOrigin::UserFile:
        return *UserValue;
    case TSettingOrigin::SystemFile:
        return *SystemValue;
    case TSettingOrigin::Program:
        break;
    }
    return {};
}

// The pointer leads into the Settings list, so it is good only while this object lives and the
// list is unchanged. An unknown key gives null.
const TDeskSetting* TDeskSettings::Find(const QString& key) const
{
    for (const TDeskSetting& setting : Settings)
        if (setting.Key == key)
            return &setting;
    return nullptr;
}

TDeskSettings ReadDeskSettings()
{
    QSettings user(QSettings::UserScope, Organization, Application);
    // Without this, a key missing from the user's file would be looked up in the computer's file
    // too, and its value would pass for the user's own.
    user.setFallbacksEnabled(false);
    const QSettings system(QSettings::SystemScope, Organization, Application);
    TDeskSettings read;
    read.UserFile = user.fileName();
    read.SystemFile = system.fileName();
    for (const QString& key :
         {QStringLiteral("reports"), QStringLiteral("fullscreen"), QStringLiteral("credits"),
          QStringLiteral("article"), QStringLiteral("author-mail"), QStringLiteral("programmer-mail")})
        read.Settings << TDeskSetting{key, valueIn(user, key), valueIn(system, key),
                                      key == QStringLiteral("fullscreen")};
    return read;
}

namespace {

// An invalid `value` removes the key. `error` may be null and is filled only on failure.
bool writeUserValue(const QString& key, const QVariant& value, QString* error)
{
    QSettings user(QSettings::UserScope, Organization, Application);
    user.setFallbacksEnabled(false);
    if (!value.isValid())
        user.remove(key);
    else
        user.setValue(key, value);
    // setValue and remove may leave the change in memory; sync writes it out now, so that the
    // status read next covers the writing as well.
    user.sync();
    if (user.status() == QSettings::NoError)
        return true;
    if (error)
        *error = user.status() == QSettings::AccessError
                     ? QCoreApplication::translate("DeskSettings", "нет права записи в файл «%1»")
                           .arg(user.fileName())
                     : QCoreApplication::translate("DeskSettings", "файл «%1» испорчен").arg(user.fileName());
    return false;
}

} // namespace

bool WriteUserSetting(const QString& key, const QString& value, QString* error)
{
    // An empty text has to become an invalid QVariant: stored as an empty string it would count as
    // a present user value and go on hiding the computer's one.
    return writeUserValue(key, value.isEmpty() ? QVariant() : QVariant(value), error);
}

QStringList ReadDeskFolders()
{
    const QSettings user(QSettings::UserScope, Organization, Application);
    return user.value(DeskFoldersKey).toStringList();
}

bool WriteDeskFolders(const QStringList& folders, QString* error)
{
    return writeUserValue(DeskFoldersKey, folders.isEmpty() ? QVariant() : QVariant(folders), error);
}

QString SettingOriginText(const TDeskSetting& setting, const TDeskSettings& files)
{
    // Prepared ahead of the switch because two outcomes use it: a value from the computer's file,
    // and a SystemOnly setting that this file does not give.
    const QString technician =
        QCoreApplication::translate(
            "DeskSettings", "его меняет техник в файле %1, для этого нужны права администратора (root)")
            .arg(files.SystemFile);
    switch (setting.Origin()) {
    case TSettingOrigin::UserFile:
        return setting.SystemValue
                   ? QCoreApplication::translate(
                         "DeskSettings", "Из ваших настроек (%1); оно заменяет значение из общих настроек "
                                         "компьютера.")
                         .arg(files.UserFile)
                   : QCoreApplication::translate("DeskSettings", "Из ваших настроек (%1).")
                         .arg(files.UserFile);
    case TSettingOrigin::SystemFile:
        return setting.SystemOnly
                   ? QCoreApplication::translate("DeskSettings",
                                                 "Из общих настроек компьютера; только оттуда: %1.")
                         .arg(technician)
                   : QCoreApplication::translate(
                         "DeskSettings", "Из общих настроек компьютера: %1. Значение, записанное здесь, "
                                         "заменит его в ваших настройках.")
                         .arg(technician);
    case TSettingOrigin::Program:
        break;
    }
    // A SystemOnly setting can arrive here even with a value in the user's file, since Origin
    // ignores that value.
    return setting.SystemOnly
               ? QCoreApplication::translate(
                     "DeskSettings",
                     "Не задано, действует значение программы. Задаётся только в общих настройках "
                     "компьютера: %1.")
                     .arg(technician)
               : QCoreApplication::translate(
                     "DeskSettings",
                     "Не задано, действует значение программы; записанное здесь попадёт в ваши "
                     "настройки (%1).")
                     .arg(files.UserFile);
}
