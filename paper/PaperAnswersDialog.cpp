// SPDX-License-Identifier: GPL-3.0-or-later
#include "paper/PaperAnswersDialog.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Lets the answers of printed papers be typed in and stored in the reports folder, one paper at a
// time. The constructor builds one single-digit field for each question of a paper, and the event
// filter and FocusAnswer carry the keyboard from field to field and finally to the save button.
// Saving gathers the form through FormAnswers and either enters a new record or corrects the one
// named in correcting_, which is empty for a new paper. The list's rows and entered_ are refilled
// together by ListEnteredPapers, so a row number is also an index into entered_.
constexpr int AnswersPerRow = 10;

} // namespace

// The regional settings are kept by reference and must outlive the dialog. The test is the
// dialog's own, so a seed typed later changes test_ and not the caller's test.
TPaperAnswersDialog::TPaperAnswersDialog(TPaperTest test, QString reportsFolder,
                                         const TRegionalSettings& regionalSettings, QWidget* parent)
    : QDialog(parent), test_(std::move(test)), reportsFolder_(std::move(reportsFolder)),
      regionalSettings_(regionalSettings)
{
    setObjectName("PaperAnswersDialog");
    setWindowTitle(QString::fromUtf8("Ввод ответов с бланков"));

    EditSeed = new QLineEdit(QString::number(test_.Seed), this);
    EditSeed->setObjectName("EditSeed");
    // Nine digits at most always fit the uint32_t seed. With a validator set, QLineEdit holds back
    // editingFinished while the field is empty.
    EditSeed->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,9}"), EditSeed));
    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    EditGroup = new QLineEdit(this);
    EditGroup->setObjectName("EditGroup");
    SpinBoxVariant = new QSpinBox(this);
    SpinBoxVariant->setObjectName("SpinBoxVariant");
    SpinBoxVariant->setRange(1, MostPaperVariants);
    auto* form = new QFormLayout;
    // The buddy makes the caption's Alt shortcut focus the field. The accessible name is the
    // caption without its "&" and ":", so "&Группа:" is read as "Группа".
    const auto row = [&](const char* caption, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(field);
        field->setAccessibleName(label->text().remove(u'&').remove(u':'));
        form->addRow(label, field);
    };
    row("Ч&исло для выбора вопросов:", EditSeed);
    row("&Фамилия, имя:", EditName);
    row("&Группа:", EditGroup);
    row("&Вариант:", SpinBoxVariant);

    auto* grid = new QGridLayout;
    // The number of fields depends on the test's pools and not on the seed: 5 questions before the
    // first pool and a pool of 10 drawing 3 give 8. A change of seed therefore needs no new
    // fields.
    const int32_t questions = QuestionsPerRun(test_.Test);
    for (int32_t place = 0; place < questions; ++place) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("EditAnswer%1").arg(place + 1));
        edit->setMaxLength(1);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[1-%1]").arg(MostVariantsOfAPaperQuestion)), edit));
        edit->setPlaceholderText(QStringLiteral("—"));
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00")) * 2);
        edit->setAlignment(Qt::AlignCenter);
        edit->setAccessibleName(QString::fromUtf8("Вопрос %1").arg(place + 1));
        edit->installEventFilter(this);
        auto* label = new QLabel(QString::number(place + 1), this);
        label->setBuddy(edit);
        // Each block of ten questions takes two grid rows, numbers above fields: place 13
        // (question 14) has its label in row 2 and its field in row 3, both in column 3.
        grid->addWidget(label, (place / AnswersPerRow) * 2, place % AnswersPerRow, Qt::AlignCenter);
        grid->addWidget(edit, (place / AnswersPerRow) * 2 + 1, place % AnswersPerRow, Qt::AlignCenter);
        const size_t index = static_cast<size_t>(place);
        // textEdited comes from the user's typing alone, so filling or clearing fields from code
        // moves no focus. Text left empty by a deletion stays on its question.
        connect(edit, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            if (!text.isEmpty())
                FocusAnswer(index + 1);
        });
        // The position in EditAnswers must equal the question's place: the event filter,
        // FormAnswers and the correction all rely on it.
        EditAnswers.push_back(edit);
    }

    ButtonSave = new QPushButton(QString::fromUtf8("Записать"), this);
    ButtonSave->setObjectName("ButtonSave");
    ListPapers = new QListWidget(this);
    ListPapers->setObjectName("ListPapers");
    ListPapers->setAccessibleName(QString::fromUtf8("Введённые бланки"));
    ButtonCorrect = new QPushButton(QString::fromUtf8("Исправить"), this);
    ButtonCorrect->setObjectName("ButtonCorrect");
    ButtonRemove = new QPushButton(QString::fromUtf8("Удалить"), this);
    ButtonRemove->setObjectName("ButtonRemove");
    ButtonClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
    ButtonClose->setObjectName("ButtonClose");
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName("LabelMessage");
    LabelMessage->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(
        new QLabel(QString::fromUtf8("Ответы (цифра — номер варианта, пробел — не ответил):"), this));
    layout->addLayout(grid);
    layout->addWidget(ButtonSave);
    layout->addWidget(LabelMessage);
    layout->addWidget(ListPapers, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCorrect);
    buttons->addWidget(ButtonRemove);
    buttons->addStretch(1);
    buttons->addWidget(ButtonClose);
    layout->addLayout(buttons);

    connect(ButtonSave, &QPushButton::clicked, this, &TPaperAnswersDialog::ButtonSaveClick);
    connect(ButtonCorrect, &QPushButton::clicked, this, &TPaperAnswersDialog::ButtonCorrectClick);
    connect(ButtonRemove, &QPushButton::clicked, this, &TPaperAnswersDialog::ButtonRemoveClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(EditSeed, &QLineEdit::editingFinished, this, &TPaperAnswersDialog::EditSeedEditingFinished);
    ListEnteredPapers();
}

// Returning true swallows the key before the field or the dialog sees it. Enter must not get
// through, since QDialog would press its default button with it.
bool TPaperAnswersDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto found = std::find(EditAnswers.begin(), EditAnswers.end(), watched);
    if (found == EditAnswers.end())
        return QDialog::eventFilter(watched, event);
    const auto index = static_cast<size_t>(found - EditAnswers.begin());
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        FocusAnswer(index + 1);
        return true;
    case Qt::Key_Left:
        if (index > 0)
            FocusAnswer(index - 1);
        return true;
    case Qt::Key_Backspace:
        // Backspace in an empty field steps back and empties the question before it; in a filled
        // one it falls through, and the field deletes its own digit and keeps the focus.
        if ((*found)->text().isEmpty() && index > 0) {
            FocusAnswer(index - 1);
            EditAnswers[index - 1]->clear();
            return true;
        }
        break;
    default:
        // A digit replaces what the question held, so that a mistyped one is typed over.
        if (!key->text().isEmpty() && key->text().front().isDigit())
            (*found)->clear();
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// An index past the last question leads to the save button, so callers may pass index + 1
// unchecked. Selecting the text lets the next digit replace it.
void TPaperAnswersDialog::FocusAnswer(size_t index)
{
    if (index < EditAnswers.size()) {
        EditAnswers[index]->setFocus(Qt::TabFocusReason);
        EditAnswers[index]->selectAll();
    } else {
        ButtonSave->setFocus(Qt::TabFocusReason);
    }
}

TPaperAnswers TPaperAnswersDialog::FormAnswers() const
{
    TPaperAnswers answers;
    answers.LearnerName = EditName->text();
    answers.GroupNumber = EditGroup->text();
    answers.Variant = SpinBoxVariant->value();
    // A blank field becomes 0, meaning not answered: "3", "", "1" gives {3, 0, 1}.
    for (const QLineEdit* edit : EditAnswers)
        answers.Chosen.push_back(edit->text().isEmpty() ? 0 : edit->text().toInt());
    return answers;
}

// Group, variant and seed stay as they were. Emptying correcting_ makes the next save enter a new
// record instead of overwriting the last corrected one.
void TPaperAnswersDialog::ClearForm()
{
    correcting_.clear();
    EditName->clear();
    for (QLineEdit* edit : EditAnswers)
        edit->clear();
    ButtonSave->setText(QString::fromUtf8("Записать"));
    // The next paper of the same group is the usual next one.
    EditName->setFocus(Qt::TabFocusReason);
}

void TPaperAnswersDialog::ListEnteredPapers()
{
    entered_ = EnteredPapers(reportsFolder_, test_);
    ListPapers->clear();
    for (const TEnteredPaper& paper : entered_)
        ListPapers->addItem(QString::fromUtf8("%1, %2 — вариант %3, оценка %4")
                                .arg(paper.Record.LearnerName, paper.Record.GroupNumber)
                                .arg(paper.Record.PaperVariant)
                                .arg(paper.Record.ScoreText));
}

void TPaperAnswersDialog::EditSeedEditingFinished()
{
    const uint32_t seed = EditSeed->text().toUInt();
    // editingFinished also comes when the field merely loses focus; an unchanged seed must not
    // cause the folder to be read again.
    if (seed == test_.Seed)
        return;
    // The seed has to be set before the list is read, because EnteredPapers is given test_.
    test_.Seed = seed;
    ListEnteredPapers();
}

void TPaperAnswersDialog::ButtonSaveClick()
{
    // Takes over a seed still being edited, so that the paper is not recorded under the previous
    // one.
    EditSeedEditingFinished();
    const TPaperAnswers answers = FormAnswers();
    try {
        const TPaperEntry entry =
            correcting_.isEmpty()
                ? EnterPaper(reportsFolder_, test_, answers, regionalSettings_)
                : CorrectPaper(reportsFolder_, correcting_, test_, answers, regionalSettings_);
        // A refusal, like an exception below, leaves the form and correcting_ untouched, so the
        // entry can be amended and saved again in the same mode.
        if (!entry.Refusal.isEmpty()) {
            LabelMessage->setText(entry.Refusal);
            return;
        }
        LabelMessage->setText(QString::fromUtf8("Записано: %1, вариант %2, оценка %3")
                                  .arg(entry.Entered.Record.LearnerName)
                                  .arg(entry.Entered.Record.PaperVariant)
                                  .arg(entry.Entered.Record.ScoreText));
    } catch (const std::exception& failure) {
        LabelMessage->setText(
            QString::fromUtf8("Бланк не записан: %1").arg(QString::fromUtf8(failure.what())));
        return;
    }
    ListEnteredPapers();
    ClearForm();
}

void TPaperAnswersDialog::ButtonCorrectClick()
{
    const int row = ListPapers->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= entered_.size())
        return;
    // This refers into entered_, so the list must not be reread until the last use of it below.
    const TEnteredPaper& paper = entered_[static_cast<size_t>(row)];
    correcting_ = paper.RecordFile;
    EditName->setText(paper.Record.LearnerName);
    EditGroup->setText(paper.Record.GroupNumber);
    SpinBoxVariant->setValue(paper.Record.PaperVariant);
    for (size_t place = 0; place < EditAnswers.size(); ++place) {
        // A record with fewer answers than the form has fields leaves the rest blank: {3, 0} on a
        // three-question paper fills "3", "", "".
        const int32_t chosen = place < paper.Record.PaperChosen.size() ? paper.Record.PaperChosen[place] : 0;
        EditAnswers[place]->setText(chosen > 0 ? QString::number(chosen) : QString());
    }
    ButtonSave->setText(QString::fromUtf8("Записать исправление"));
    FocusAnswer(0);
}

void TPaperAnswersDialog::ButtonRemoveClick()
{
    const int row = ListPapers->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= entered_.size())
        return;
    try {
        // A value returned is the reason for refusing; an empty optional means the paper was
        // removed.
        if (const std::optional<QString> refusal = RemovePaper(
                reportsFolder_, entered_[static_cast<size_t>(row)].RecordFile, regionalSettings_)) {
            LabelMessage->setText(*refusal);
            return;
        }
        LabelMessage->setText(QString::fromUtf8("Бланк удалён"));
    } catch (const std::exception& failure) {
        LabelMessage->setText(
            QString::fromUtf8("Бланк не удалён: %1").arg(QString::fromUtf8(failure.what())));
    }
    // This must come before the list is reread, since row indexes the old entered_. Clearing the
    // form ends the correction of this record, so the next save does not name its file.
    if (correcting_ == entered_[static_cast<size_t>(row)].RecordFile)
        ClearForm();
    ListEnteredPapers();
}
