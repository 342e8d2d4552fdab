// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "app/ProgramTexts.h"
#include "report/ReportsFolder.h"
#include "teacher/DeskSettings.h"
#include "teacher/SettingsPage.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"

using namespace testsupport;

namespace {

// Checks the teacher's settings, which come from the user's file, the computer's file or the
// program itself, in that order, except for those that the computer alone decides. The tests go
// from the rule for a single setting, through the settings page that shows origins and saves
// changes, to the list of desk folders. They share real files on disk: the fixture redirects the
// computer's file into the temporary directory and removes both files first, so each test starts
// with no values.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The user's file under the test's XDG_CONFIG_HOME, the computer's in a folder of the test's own.
class DeskSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(systemFolder);
        // QSettings takes up a new path just for objects created afterwards, so this has to come
        // before the first read; otherwise the computer's real file would be used.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemFolder);
        QFile::remove(ReadDeskSettings().UserFile);
        QFile::remove(ReadDeskSettings().SystemFile);
    }

    void writeFile(const QString& path, const QByteArray& lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // QSettings keeps keys that belong to no group in the General section of an INI file.
        file.write("[General]\n" + lines);
    }

    const QString systemFolder = QDir(temporaryDirectory()).filePath("etc-xdg");
};

TEST_F(DeskSettings, EachValueComesFromTheFileThatGivesItTheUsersFirst)
{
    // An absent value is nullopt and not an empty text, so that a file which does not give the key
    // can be told from one that gives it empty.
    struct Case
    {
        const char* name;
        std::optional<QString> user;
        std::optional<QString> system;
        bool systemOnly;
        TSettingOrigin origin;
        QString value;
    };
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, false, TSettingOrigin::Program, ""},
        {"the user's alone", "a", std::nullopt, false, TSettingOrigin::UserFile, "a"},
        {"the computer's alone", std::nullopt, "b", false, TSettingOrigin::SystemFile, "b"},
        {"both: the user's wins", "a", "b", false, TSettingOrigin::UserFile, "a"},
        {"full screen: the user's never counts", "true", std::nullopt, true, TSettingOrigin::Program, ""},
        {"full screen from the computer's", "false", "true", true, TSettingOrigin::SystemFile, "true"},
    };
    // The paths serve as text for the origin's wording; the settings below are built by hand and
    // nothing is read from these files.
    const TDeskSettings files{
        "/home/t/.config/testirovanie/testirovanie.conf", "/etc/xdg/testirovanie/testirovanie.conf", {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDeskSetting setting{"key", c.user, c.system, c.systemOnly};
        EXPECT_EQ(setting.Origin(), c.origin);
        EXPECT_EQ(setting.Value(), c.value);
        const QString origin = SettingOriginText(setting, files);
        if (c.origin == TSettingOrigin::UserFile) {
            EXPECT_TRUE(origin.contains(files.UserFile)) << origin.toStdString();
        }
        // A setting that is the computer's alone names that file and root even when its value is
        // the program's, because that is where it would have to be set. So the user's ignored
        // "true" still leads to this text.
        if (c.origin == TSettingOrigin::SystemFile || c.systemOnly) {
            EXPECT_TRUE(origin.contains(files.SystemFile)) << origin.toStdString();
            EXPECT_TRUE(origin.contains("root")) << origin.toStdString();
        }
    }
}

TEST_F(DeskSettings, ThePageShowsWhereEachValueComesFromAndWritesOnlyWhatWasChanged)
{
    const TDeskSettings before = ReadDeskSettings();
    // The two files share no key, so each origin shown below has one possible source. The credits
    // are in neither and fall back to the program, and last-test-folder stands for a setting that
    // is not the page's to change.
    writeFile(before.SystemFile, "reports=/srv/reports\nfullscreen=true\narticle=https://school.example/m\n");
    writeFile(before.UserFile, "author-mail=me@school.example\nlast-test-folder=/home/t\n");

    // The files must be written before the page is made, as it shows what they hold.
    TSettingsPage page(nullptr);
    page.show();
    EXPECT_EQ(page.EditReports->text(), "/srv/reports");
    EXPECT_TRUE(page.OriginLabel("reports")->text().contains(before.SystemFile));
    EXPECT_TRUE(page.OriginLabel("reports")->text().contains("root"));
    EXPECT_TRUE(page.CheckFullScreen->isChecked());
    EXPECT_FALSE(page.CheckFullScreen->isEnabled()) << "full screen is the computer's alone";
    EXPECT_TRUE(page.OriginLabel("fullscreen")->text().contains(before.SystemFile));
    EXPECT_EQ(page.EditAuthorMail->text(), "me@school.example");
    EXPECT_TRUE(page.OriginLabel("author-mail")->text().contains(before.UserFile));
    EXPECT_TRUE(page.EditCredits->toPlainText().isEmpty());
    EXPECT_TRUE(page.OriginLabel("credits")->text().contains(u("значение программы")));

    const QString folder = QDir(temporaryDirectory()).filePath(u("Отчеты класса"));
    // Three fields change, one of them by being emptied; the article's address is left alone to
    // show that saving does not copy the computer's value into the user's file.
    page.EditReports->setText(folder);
    page.EditCredits->setPlainText(u("Школа № 1\nКафедра информатики"));
    page.EditAuthorMail->clear();
    mouseClick(page.BitBtnSave);

    // What the program itself reads at its next start.
    EXPECT_EQ(ChosenReportsFolder({}), folder);
    // Opened by organization and application name, QSettings looks into the user's file first and
    // then into the computer's, which is how the untouched address is still found.
    const TProgramTexts texts =
        ProgramTextsFromSettings(QSettings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie")));
    EXPECT_EQ(texts.CreditsLines.mid(0, 2), (QStringList{u("Школа № 1"), u("Кафедра информатики")}));
    EXPECT_TRUE(texts.MethodAuthorMail.isEmpty()) << "a value cleared is the user's no more";
    EXPECT_EQ(texts.ArticleAddress, "https://school.example/m")
        << "a value left alone still comes from the computer";

    // Read anew, since the settings taken before the click hold the old values.
    const TDeskSettings after = ReadDeskSettings();
    EXPECT_EQ(after.Find("article")->UserValue, std::nullopt) << "nothing the teacher left alone is written";
    EXPECT_EQ(after.Find("reports")->SystemValue, "/srv/reports") << "the computer's file is never written";
    // Opened by its path, the file is read on its own, with no fallback to the computer's, so the
    // value must really be in it.
    EXPECT_EQ(QSettings(after.UserFile, QSettings::IniFormat).value("last-test-folder").toString(), "/home/t")
        << "the program's other settings stay";
    // The page has to follow its own save: the origin of the folder moves from the computer's file
    // to the user's without the page being opened again.
    EXPECT_TRUE(page.OriginLabel("reports")->text().contains(after.UserFile));
    EXPECT_TRUE(page.LabelSaved->text().contains(after.UserFile));
}

} // namespace

TEST_F(DeskSettings, TheDesksFoldersAreKeptForItsNextStartBesideTheOtherSettings)
{
    QString why;
    ASSERT_TRUE(WriteUserSetting("reports", "/srv/reports", &why)) << why.toStdString();
    EXPECT_TRUE(ReadDeskFolders().isEmpty()) << "never changed by the teacher";
    // The names hold a space, a comma, a semicolon and Cyrillic letters. A comma separates the
    // items of a list in an INI file, so a list written without quoting would come back with more
    // than three folders.
    const QStringList folders{"/srv/reports", u("/mnt/кабинет 12, второй"), "/mnt/school/room;3"};
    ASSERT_TRUE(WriteDeskFolders(folders, &why)) << why.toStdString();
    EXPECT_EQ(ReadDeskFolders(), folders);
    EXPECT_EQ(ReadDeskSettings().Find("reports")->Value(), "/srv/reports") << "the other settings stay";
    // An empty list must replace the stored one, not leave it as it was.
    ASSERT_TRUE(WriteDeskFolders({}, &why)) << why.toStdString();
    EXPECT_TRUE(ReadDeskFolders().isEmpty());
}
