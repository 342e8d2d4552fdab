// SPDX-License-Identifier: GPL-3.0-or-later
#include "paper/PaperVariantsDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "docserver/DocumentServerError.h"
#include "docserver/DocumentServerWorker.h"
#include "toolkit/ErrorGuard.h"

// Lets the user set up a build of paper variants, runs it on the document server's worker and
// prints the resulting PDF. A build copies the fields into a request, keeps it in test_ once it
// passes the checks, and posts it with a shared cancel flag. Progress comes back as queued calls,
// and a completion handler alone returns the dialog to idle and shows the result. Printing takes
// its folder from test_, so it follows the last accepted request and not later edits of the folder
// field.
TPaperVariantsDialog::TPaperVariantsDialog(TDocumentServerWorker& worker, TPaperRequest test, QWidget* parent)
    : QDialog(parent), worker_(worker), test_(std::move(test)), printPdf_(PrintPdfWithLp)
{
    setObjectName("PaperVariantsDialog");
    setWindowTitle(QString::fromUtf8("Бумажные варианты"));

    SpinBoxCount = new QSpinBox(this);
    SpinBoxCount->setObjectName("SpinBoxCount");
    SpinBoxCount->setRange(1, MostPaperVariants);
    // The range has to be set first, because setValue clamps to the range in force. A count of 0
    // means none was given and becomes 30.
    SpinBoxCount->setValue(test_.Count > 0 ? test_.Count : 30);
    EditSeed = new QLineEdit(this);
    EditSeed->setObjectName("EditSeed");
    // At most nine digits, so the largest seed, 999999999, fits the 32-bit number that toUInt
    // gives.
    EditSeed->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,9}"), EditSeed));
    // A seed of 0 stands for "not chosen" here and is replaced by a random one from 0 to 999999.
    EditSeed->setText(
        QString::number(test_.Seed != 0 ? test_.Seed : QRandomGenerator::global()->bounded(1000000)));
    CheckBoxQualitative =
        new QCheckBox(QString::fromUtf8("Вопрос с письменным ответом в каждом варианте"), this);
    CheckBoxQualitative->setObjectName("CheckBoxQualitative");
    CheckBoxQualitative->setChecked(test_.Qualitative);
    // The box may be ticked and disabled at once when the test has no such questions, so the build
    // has to ask for both states.
    CheckBoxQualitative->setEnabled(test_.AdditionalQuestions.Present &&
                                    !test_.AdditionalQuestions.Items.empty());
    EditFolder = new QLineEdit(test_.OutputFolder, this);
    EditFolder->setObjectName("EditFolder");
    ButtonFolder = new QPushButton(QString::fromUtf8("Обзор…"), this);
    ButtonFolder->setObjectName("ButtonFolder");
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    // A range of 0 to 1 at value 0 draws an empty bar; a range of 0 to 0 would show Qt's endless
    // busy indicator.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    LabelState = new QLabel(this);
    LabelState->setObjectName("LabelState");
    LabelState->setWordWrap(true);
    ButtonBuild = new QPushButton(QString::fromUtf8("Создать"), this);
    ButtonBuild->setObjectName("ButtonBuild");
    ButtonBuild->setDefault(true);
    ButtonCancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonPrint = new QPushButton(QString::fromUtf8("Печать"), this);
    ButtonPrint->setObjectName("ButtonPrint");
    // Variants left in the folder by an earlier build can be printed without building again.
    ButtonPrint->setEnabled(QFileInfo::exists(QDir(test_.OutputFolder).filePath(PaperVariantsPdfName)));
    ButtonClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
    ButtonClose->setObjectName("ButtonClose");

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("&Число вариантов:"), SpinBoxCount);
    form->addRow(QString::fromUtf8("&Число для выбора вопросов:"), EditSeed);
    form->addRow(QString(), CheckBoxQualitative);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(EditFolder, 1);
    folderRow->addWidget(ButtonFolder);
    // Qt sets no buddy when a row's field is a layout, so this label is made by hand; the loop
    // below names only the fields whose label has a buddy.
    auto* folderLabel = new QLabel(QString::fromUtf8("&Папка:"), this);
    folderLabel->setBuddy(EditFolder);
    form->addRow(folderLabel, folderRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonBuild);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonPrint);
    buttons->addStretch(1);
    buttons->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar);
    layout->addWidget(LabelState);
    layout->addLayout(buttons);
    // The labels name their fields for a screen reader too.
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)
                                                    ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                                    : nullptr))
            if (label->buddy())
                label->buddy()->setAccessibleName(label->text().remove(u'&').remove(u':'));

    connect(ButtonBuild, &QPushButton::clicked, this, &TPaperVariantsDialog::ButtonBuildClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TPaperVariantsDialog::ButtonCancelClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TPaperVariantsDialog::ButtonPrintClick);
    connect(ButtonFolder, &QPushButton::clicked, this, &TPaperVariantsDialog::ButtonFolderClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    SetBuilding(false);
}

TPaperVariantsDialog::~TPaperVariantsDialog()
{
    // A build still under way stops at its next variant; its answer finds no dialog.
    if (cancelled_)
        *cancelled_ = true;
}

// Print is only ever switched off here: ending a build does not prove that there is a PDF, so the
// completion handler enables it. The qualitative box is left alone, because its enabled state
// records whether the test has such questions.
void TPaperVariantsDialog::SetBuilding(bool building)
{
    building_ = building;
    ButtonBuild->setEnabled(!building);
    ButtonCancel->setEnabled(building);
    ButtonClose->setEnabled(!building);
    SpinBoxCount->setEnabled(!building);
    EditSeed->setEnabled(!building);
    EditFolder->setEnabled(!building);
    ButtonFolder->setEnabled(!building);
    if (building)
        ButtonPrint->setEnabled(false);
}

void TPaperVariantsDialog::ShowProgress(int done, int count)
{
    ProgressBar->setRange(0, count);
    ProgressBar->setValue(done);
    // `done` counts the finished variants, so the text names the next one: 6 of 30 gives 7 and 30.
    // At 30 of 30 the second text takes over.
    LabelState->setText(done < count ? PaperProgressText(done + 1, count)
                                     : QString::fromUtf8("Ключ и файлы…"));
}

void TPaperVariantsDialog::ButtonBuildClick()
{
    if (building_)
        return;
    // Starting from test_ keeps what the dialog has no field for. test_ itself stays unchanged
    // until both checks below have passed.
    TPaperRequest request = test_;
    request.Count = SpinBoxCount->value();
    request.Seed = EditSeed->text().toUInt();
    request.Qualitative = CheckBoxQualitative->isEnabled() && CheckBoxQualitative->isChecked();
    request.OutputFolder = EditFolder->text().trimmed();
    if (request.OutputFolder.isEmpty()) {
        LabelState->setText(QString::fromUtf8("Укажите папку для вариантов"));
        return;
    }
    if (const std::optional<QString> problem = PaperProblem(request.Test, request.Count)) {
        LabelState->setText(*problem);
        return;
    }
    test_ = request;
    // Each build gets a new flag, since one that was set stays set and would stop the next build
    // as well.
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    SetBuilding(true);
    ShowProgress(0, request.Count);
    const std::shared_ptr<std::atomic<bool>> cancelled = cancelled_;
    // Shared by the two lambdas below: the first writes the outcome, the second reads it.
    auto outcome = std::make_shared<TPaperOutcome>(TPaperOutcome::Cancelled);
    // The progress goes through an object of the window thread that outlives the dialog while the build
    // holds it: the dialog itself is never touched from the office's thread, and may be gone.
    const std::shared_ptr<QObject> relay(new QObject, [](QObject* object) { object->deleteLater(); });
    const QPointer<TPaperVariantsDialog> dialog(this);
    worker_.Post(
        this,
        [request, cancelled, outcome, relay, dialog](TWordApplication& server) {
            *outcome = BuildPaperVariants(server, request, [&](int32_t done, int32_t count) {
                // Queued on the relay, which belongs to the window's thread, so the widgets are
                // changed there and the build does not wait for them.
                QMetaObject::invokeMethod(
                    relay.get(),
                    [dialog, done, count] {
                        // Tested when the queued call runs, as the dialog may have been destroyed
                        // after it was posted.
                        if (dialog)
                            dialog->ShowProgress(done, count);
                    },
                    Qt::QueuedConnection);
                // False asks the builder to stop, so a cancel takes effect at the next progress
                // report.
                return !*cancelled;
            });
        },
        [this, outcome](const std::exception_ptr& failure) {
            // This comes before the outcome is looked at, so a failed or cancelled build leaves
            // the controls usable too.
            SetBuilding(false);
            ProgressBar->setValue(0);
            try {
                // Rethrown so that the handlers below can sort failures by type; they are tried in
                // order, the general one last.
                if (failure)
                    std::rethrow_exception(failure);
                if (*outcome == TPaperOutcome::Written) {
                    // One arg call with four values substitutes them in a single pass, so a "%1"
                    // in the folder's name stays as it is.
                    LabelState->setText(QString::fromUtf8("Готово: %1, %2 и %3 в папке «%4»")
                                            .arg(PaperVariantsPdfName, PaperKeyPdfName, PaperVariantsOdtName,
                                                 test_.OutputFolder));
                    ButtonPrint->setEnabled(true);
                } else {
                    LabelState->setText(QString::fromUtf8("Отменено: файлы не записаны"));
                }
            } catch (const TPaperError& error) {
                LabelState->setText(error.message());
            } catch (const DocumentServerError& error) {
                LabelState->setText(QString::fromUtf8("LibreOffice не смог напечатать варианты: %1")
                                        .arg(FailureWords(error)));
            } catch (const std::exception& error) {
                LabelState->setText(QString::fromUtf8("Варианты не записаны: %1").arg(error.what()));
            }
            // Sent last, when the label and buttons already show the result to whoever listens.
            emit BuildEnded();
        });
}

void TPaperVariantsDialog::ButtonCancelClick()
{
    // Only a request: the controls stay locked until the completion handler runs, and the outcome
    // it receives decides the final message, not this flag.
    if (cancelled_)
        *cancelled_ = true;
    LabelState->setText(QString::fromUtf8("Отмена…"));
}

void TPaperVariantsDialog::ButtonFolderClick()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QString::fromUtf8("Папка для вариантов"), EditFolder->text());
    // The path is empty when the folder dialog was dismissed; the field then keeps its text.
    if (!folder.isEmpty())
        EditFolder->setText(folder);
}

void TPaperVariantsDialog::ButtonPrintClick()
{
    const QString pdf = QDir(test_.OutputFolder).filePath(PaperVariantsPdfName);
    QPrinter printer;
    // Set before the print dialog is made, so that two-sided is its starting choice.
    printer.setDuplex(QPrinter::DuplexLongSide);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QString::fromUtf8("Печать вариантов"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without a printer the system's dialog prints into a PDF file: the variants' own, copied.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString target = printer.outputFileName();
        // Choosing the variants' own PDF as the target must skip the removal below, which would
        // delete the source before it is copied.
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(pdf).absoluteFilePath()) {
            // QFile::copy does not overwrite, so an existing target has to go first.
            QFile::remove(target);
            if (!QFile::copy(pdf, target)) {
                LabelState->setText(QString::fromUtf8("Не удалось записать «%1»").arg(target));
                return;
            }
        }
        LabelState->setText(QString::fromUtf8("Варианты записаны в «%1»").arg(target));
        return;
    }
    QString failure;
    if (printPdf_(pdf, printer.printerName(), printer.duplex() != QPrinter::DuplexNone, &failure))
        LabelState->setText(QString::fromUtf8("Отправлено на принтер «%1»").arg(printer.printerName()));
    else
        LabelState->setText(QString::fromUtf8("Не удалось напечатать: %1").arg(failure));
}

// Blocks the calling thread until lp exits, for up to 30 seconds.
bool PrintPdfWithLp(const QString& pdf, const QString& printer, bool twoSided, QString* failure)
{
    QStringList arguments;
    // Without "-d", lp takes the default printer.
    if (!printer.isEmpty())
        arguments << "-d" << printer;
    if (twoSided)
        arguments << "-o"
                  << "sides=two-sided-long-edge";
    // "--" ends the options, so a path that begins with a dash is still read as a file. The
    // arguments go to lp without a shell and need no quoting.
    arguments << "--" << pdf;
    QProcess lp;
    lp.start(QStringLiteral("lp"), arguments);
    // waitForFinished is false both when lp never started and when the time ran out; the other two
    // tests catch a crash and an error code.
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        if (failure)
            *failure = lp.error() == QProcess::FailedToStart
                           ? QString::fromUtf8("нет программы печати lp (CUPS)")
                           : QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        // After a timeout lp is still running; it is killed and waited for before the QProcess is
        // destroyed.
        if (lp.state() != QProcess::NotRunning) {
            lp.kill();
            lp.waitForFinished();
        }
        return false;
    }
    // Success means that lp accepted the job, not that the pages have come out.
    return true;
}
