// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QDialog>

#include "paper/PaperBuilder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TDocumentServerWorker;

// "Бумажные варианты": the teacher chooses how many variants, the seed, whether the qualitative questions
// go in and the folder; the office builds them on the document server's thread while the dialog shows
// "вариант 7 из 30" and offers "Отмена"; "Печать" then sends Варианты.pdf to a printer chosen in the
// system's print dialog.
class TPaperVariantsDialog : public QDialog
{
    Q_OBJECT
public:
    // Sends a PDF to the printer of that name, two-sided or not; fails with the reason.
    using TPdfPrinter =
        std::function<bool(const QString& pdf, const QString& printer, bool twoSided, QString* failure)>;

    // `test` names the test's file, password, name and content; its count, seed, qualitative choice and
    // folder are the dialog's first values.
    TPaperVariantsDialog(TDocumentServerWorker& worker, TPaperRequest test, QWidget* parent = nullptr);
    ~TPaperVariantsDialog() override;

    // The print dialog's printer is given to `printer` (by default through CUPS's lp).
    void SetPdfPrinter(TPdfPrinter printer) { printPdf_ = std::move(printer); }

    QSpinBox* SpinBoxCount = nullptr;
    QLineEdit* EditSeed = nullptr;
    QCheckBox* CheckBoxQualitative = nullptr;
    QLineEdit* EditFolder = nullptr;
    QPushButton* ButtonFolder = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelState = nullptr;
    QPushButton* ButtonBuild = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QPushButton* ButtonClose = nullptr;

signals:
    // The build has ended: written, cancelled or failed (LabelState says which).
    void BuildEnded();

private slots:
    void ButtonBuildClick();
    void ButtonCancelClick();
    void ButtonPrintClick();
    void ButtonFolderClick();

private:
    void SetBuilding(bool building);
    void ShowProgress(int done, int count);

    TDocumentServerWorker& worker_;
    TPaperRequest test_;
    TPdfPrinter printPdf_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    bool building_ = false;
};

// Prints a PDF through CUPS's lp, which takes PDFs as they are.
bool PrintPdfWithLp(const QString& pdf, const QString& printer, bool twoSided, QString* failure);
