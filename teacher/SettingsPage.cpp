// SPDX-License-Identifier: GPL-3.0-or-later
#include "teacher/SettingsPage.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVariant>

#include "app/ProgramTexts.h"
#include "report/ReportsFolder.h"

namespace {

// Builds the settings page and carries values between its editors and the settings files. The
// constructor gives each setting a row with an editor and an origin label, kept in origins_ by
// key; ReadSettings then fills the editors from a fresh snapshot and notes in shown_ what each one
// holds. BitBtnSaveClick writes the keys whose editors differ from shown_ and reads everything
// again, so editors and labels follow the files. A key added to the snapshot needs a row here and
// a branch in both EditorText and SetEditorText, because ReadSettings uses its label without a
// null check.
QLabel* originLabel(QWidget* parent, const QString& key)
{
    auto* label = new QLabel(parent);
    label->setObjectName("LabelOrigin_" + key);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

} // namespace

TSettingsPage::TSettingsPage(QWidget* markRuleGroup, QWidget* parent)
    : QWidget(parent), EditReports(new QLineEdit(this)),
      BitBtnChooseReports(new TBitBtn(this, QStringLiteral("BitBtnChooseReports"))),
      CheckFullScreen(new QCheckBox(this)), EditCredits(new QPlainTextEdit(this)),
      EditArticle(new QLineEdit(this)), EditAuthorMail(new QLineEdit(this)),
      EditProgrammerMail(new QLineEdit(this)), BitBtnSave(new TBitBtn(this, QStringLiteral("BitBtnSave"))),
      BitBtnRevert(new TBitBtn(this, QStringLiteral("BitBtnRevert"))), LabelSaved(new QLabel(this))
{
    setObjectName(QStringLiteral("SettingsPage"));
    EditReports->setObjectName(QStringLiteral("EditReports"));
    CheckFullScreen->setObjectName(QStringLiteral("CheckFullScreen"));
    EditCredits->setObjectName(QStringLiteral("EditCredits"));
    EditArticle->setObjectName(QStringLiteral("EditArticle"));
    EditAuthorMail->setObjectName(QStringLiteral("EditAuthorMail"));
    EditProgrammerMail->setObjectName(QStringLiteral("EditProgrammerMail"));
    LabelSaved->setObjectName(QStringLiteral("LabelSaved"));

    BitBtnChooseReports->setText(QCoreApplication::translate("SettingsPage", "Вы&брать…"));
    CheckFullScreen->setText(
        QCoreApplication::translate("SettingsPage", "Окна теста во весь экран, поверх остальных окон"));
    // The learner's own settings cannot take the full screen away, so nobody's can set it from here.
    CheckFullScreen->setEnabled(false);
    // Tab moves on to the next field instead of putting a tab character into the credits.
    EditCredits->setTabChangesFocus(true);
    // The default lines appear only as a hint while the editor is empty; they are not its text, so
    // saving does not write them.
    EditCredits->setPlaceholderText(DefaultProgramTexts().CreditsLines.join(u'\n'));
    EditCredits->setMinimumHeight(EditCredits->fontMetrics().height() * 8);
    EditArticle->setPlaceholderText(QStringLiteral("https://…"));
    BitBtnSave->setText(QCoreApplication::translate("SettingsPage", "&Сохранить"));
    BitBtnRevert->setText(QCoreApplication::translate("SettingsPage", "В&ернуть как было"));
    LabelSaved->setWordWrap(true);

    // Made without a parent: the scroll area takes ownership in setWidget below.
    auto* contents = new QWidget;
    auto* form = new QFormLayout;
    // When `editorLayout` is given it goes into the cell in place of `editor`, so it must already
    // contain that editor. `editor` is still needed then, as the caption's buddy.
    const auto addRow = [&](const QString& caption, QWidget* editor, QLayout* editorLayout,
                            const QString& key) {
        auto* cell = new QVBoxLayout;
        if (editorLayout)
            cell->addLayout(editorLayout);
        else
            cell->addWidget(editor);
        QLabel* origin = originLabel(contents, key);
        origins_.insert(key, origin);
        cell->addWidget(origin);
        auto* label = new QLabel(caption, contents);
        // The cell is a layout, for which the form sets no buddy by itself; without this line the
        // caption's mnemonic would not move the focus to the editor.
        label->setBuddy(editor);
        form->addRow(label, cell);
    };
    auto* reportsRow = new QHBoxLayout;
    reportsRow->addWidget(EditReports, 1);
    reportsRow->addWidget(BitBtnChooseReports);
    addRow(QCoreApplication::translate("SettingsPage", "Папка &отчетов:"), EditReports, reportsRow,
           QStringLiteral("reports"));
    addRow(QCoreApplication::translate("SettingsPage", "&Весь экран:"), CheckFullScreen, nullptr,
           QStringLiteral("fullscreen"));
    addRow(QCoreApplication::translate("SettingsPage", "&Титры окна «Тестирование»:"), EditCredits, nullptr,
           QStringLiteral("credits"));
    addRow(QCoreApplication::translate("SettingsPage", "&Адрес статьи о методике:"), EditArticle, nullptr,
           QStringLiteral("article"));
    addRow(QCoreApplication::translate("SettingsPage", "Почта автора &методики:"), EditAuthorMail, nullptr,
           QStringLiteral("author-mail"));
    addRow(QCoreApplication::translate("SettingsPage", "По&чта программиста:"), EditProgrammerMail, nullptr,
           QStringLiteral("programmer-mail"));
    auto* note =
        new QLabel(QCoreApplication::translate(
                       "SettingsPage",
                       "Титры — строки окна «Тестирование»; адрес статьи стоит на 7-й строке, почта автора "
                       "методики на 8-й, почта программиста на 13-й, эти строки оставьте пустыми. Изменения "
                       "действуют со следующего запуска программы."),
                   contents);
    note->setWordWrap(true);

    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->addLayout(form);
    contentsLayout->addWidget(note);
    // Adding the group to this layout makes `contents` its parent, so a group made without a
    // parent is destroyed with the page. Null leaves the page without the group.
    if (markRuleGroup)
        contentsLayout->addWidget(markRuleGroup);
    contentsLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(contents);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelSaved, 1);
    buttons->addWidget(BitBtnRevert);
    buttons->addWidget(BitBtnSave);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    BitBtnSave->OnClick = [this] { BitBtnSaveClick(); };
    // ReadSettings leaves LabelSaved alone, so the message of an earlier save is cleared
    // separately.
    BitBtnRevert->OnClick = [this] {
        ReadSettings();
        LabelSaved->clear();
    };
    BitBtnChooseReports->OnClick = [this] { BitBtnChooseReportsClick(); };
    // Has to come after the rows are added, since it looks up each setting's label in origins_.
    ReadSettings();
}

// The one-line fields are trimmed, but the credits are returned as typed, because the position of
// a line matters there. A key without a text editor, such as "fullscreen", gives an empty string.
QString TSettingsPage::EditorText(const QString& key) const
{
    if (key == QStringLiteral("reports"))
        return EditReports->text().trimmed();
    if (key == QStringLiteral("credits"))
        return EditCredits->toPlainText();
    if (key == QStringLiteral("article"))
        return EditArticle->text().trimmed();
    if (key == QStringLiteral("author-mail"))
        return EditAuthorMail->text().trimmed();
    if (key == QStringLiteral("programmer-mail"))
        return EditProgrammerMail->text().trimmed();
    return {};
}

void TSettingsPage::SetEditorText(const QString& key, const QString& text)
{
    if (key == QStringLiteral("reports"))
        EditReports->setText(text);
    else if (key == QStringLiteral("credits"))
        EditCredits->setPlainText(text);
    else if (key == QStringLiteral("article"))
        EditArticle->setText(text);
    else if (key == QStringLiteral("author-mail"))
        EditAuthorMail->setText(text);
    else if (key == QStringLiteral("programmer-mail"))
        EditProgrammerMail->setText(text);
}

void TSettingsPage::ReadSettings()
{
    read_ = ReadDeskSettings();
    // Emptied first, so that the next save compares only with what this reading put into the
    // editors.
    shown_.clear();
    for (const TDeskSetting& setting : read_.Settings) {
        origins_.value(setting.Key)->setText(SettingOriginText(setting, read_));
        // Skipping the rest keeps a SystemOnly setting out of shown_, and therefore out of what
        // BitBtnSaveClick can write.
        if (setting.SystemOnly) {
            // QVariant turns the texts "false" and "0" and an empty text into false, and other
            // text into true; a setting given by neither file thus shows unchecked.
            CheckFullScreen->setChecked(QVariant(setting.Value()).toBool());
            continue;
        }
        SetEditorText(setting.Key, setting.Value());
        // Records what the editor returns, not the value as read. A folder stored as "/srv/r "
        // comes back trimmed as "/srv/r"; compared with the raw value it would look like a change
        // the teacher made.
        shown_.insert(setting.Key, EditorText(setting.Key));
    }
    // The folder the program takes, whoever gives it: the program's own one too.
    if (EditReports->text().isEmpty())
        EditReports->setPlaceholderText(DefaultReportsFolder());
}

void TSettingsPage::BitBtnChooseReportsClick()
{
    // The choice only fills the editor; it reaches the settings file when the page is saved. A
    // cancelled dialog returns an empty string, and the editor keeps its text.
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QCoreApplication::translate("SettingsPage", "Папка отчетов"),
        EditReports->text().isEmpty() ? DefaultReportsFolder() : EditReports->text());
    if (!chosen.isEmpty())
        EditReports->setText(chosen);
}

void TSettingsPage::BitBtnSaveClick()
{
    QStringList failures;
    int written = 0;
    for (auto shown = shown_.cbegin(); shown != shown_.cend(); ++shown) {
        const QString now = EditorText(shown.key());
        // A value that came from the computer's file and was left as it was is not copied into the
        // user's file, where it would hide later changes to the computer's one. A cleared editor
        // does count as a change, and removes the user's value.
        if (now == shown.value())
            continue;
        QString error;
        if (WriteUserSetting(shown.key(), now, &error))
            ++written;
        else
            failures << error;
    }
    // Must wait until the loop is over, because it clears and refills shown_, which the loop walks
    // through.
    ReadSettings();
    // One failure is enough for the message to list failures alone, whatever else was written: two
    // written and one failed shows just that one error.
    if (!failures.isEmpty())
        LabelSaved->setText(QCoreApplication::translate("SettingsPage", "Не сохранено: %1")
                                .arg(failures.join(QStringLiteral("; "))));
    else if (written == 0)
        LabelSaved->setText(QCoreApplication::translate("SettingsPage", "Изменений нет."));
    else
        LabelSaved->setText(QCoreApplication::translate("SettingsPage", "Сохранено в ваших настройках: %1")
                                .arg(read_.UserFile));
    // Emitted after each attempt, also when nothing had changed or a write failed.
    emit Saved();
}
