// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "teacher/DeskSettings.h"
#include "toolkit/BitBtn.h"

// The desk's page "Настройки": the settings the program reads, each with where its value comes from (the
// user's settings file, the computer's or the program's own). "Сохранить" writes what the teacher changed
// into the user's file; a value that only the computer's file gives (full screen) is shown with the file a
// technician edits. The mark's rule has a group of its own (`markRuleGroup`).
class TSettingsPage : public QWidget
{
    Q_OBJECT

public:
    TSettingsPage(QWidget* markRuleGroup, QWidget* parent = nullptr);

    QLineEdit* EditReports;
    TBitBtn* BitBtnChooseReports;
    QCheckBox* CheckFullScreen;
    QPlainTextEdit* EditCredits;
    QLineEdit* EditArticle;
    QLineEdit* EditAuthorMail;
    QLineEdit* EditProgrammerMail;
    TBitBtn* BitBtnSave;
    TBitBtn* BitBtnRevert;
    QLabel* LabelSaved;

    // The origin label of setting `key`.
    QLabel* OriginLabel(const QString& key) const { return origins_.value(key); }

    // Reads both files again and shows what they give, dropping what was not saved.
    void ReadSettings();
    void BitBtnSaveClick();
    void BitBtnChooseReportsClick();

signals:
    void Saved();

private:
    QString EditorText(const QString& key) const;
    void SetEditorText(const QString& key, const QString& text);

    TDeskSettings read_;
    // What each editor showed as read, to write only what the teacher changed.
    QMap<QString, QString> shown_;
    QMap<QString, QLabel*> origins_;
};
