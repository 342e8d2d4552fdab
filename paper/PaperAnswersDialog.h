// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QDialog>

#include "paper/PaperRecord.h"
#include "paper/PaperResults.h"
#include "system/RegionalSettings.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Ввод ответов с бланков": for the test and the seed its variants were printed with, each paper's learner,
// group and variant, then the number written under each question, by keyboard alone: a digit fills the
// question and moves to the next, Space or Enter leaves it blank ("не ответил") and moves on, Backspace goes
// back. "Записать" enters the paper into the reports folder; the papers entered are listed, to be
// corrected ("Исправить" takes one back into the form) or removed.
class TPaperAnswersDialog : public QDialog
{
    Q_OBJECT
public:
    TPaperAnswersDialog(TPaperTest test, QString reportsFolder, const TRegionalSettings& regionalSettings,
                        QWidget* parent = nullptr);

    QLineEdit* EditSeed = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditGroup = nullptr;
    QSpinBox* SpinBoxVariant = nullptr;
    // One a question of the variant, in the paper's order.
    std::vector<QLineEdit*> EditAnswers;
    QPushButton* ButtonSave = nullptr;
    QListWidget* ListPapers = nullptr;
    QPushButton* ButtonCorrect = nullptr;
    QPushButton* ButtonRemove = nullptr;
    QPushButton* ButtonClose = nullptr;
    QLabel* LabelMessage = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ButtonSaveClick();
    void ButtonCorrectClick();
    void ButtonRemoveClick();
    void EditSeedEditingFinished();

private:
    void ListEnteredPapers();
    void ClearForm();
    TPaperAnswers FormAnswers() const;
    void FocusAnswer(size_t index);

    TPaperTest test_;
    QString reportsFolder_;
    const TRegionalSettings& regionalSettings_;
    std::vector<TEnteredPaper> entered_;
    // The record being corrected; empty while a new paper is typed.
    QString correcting_;
};
