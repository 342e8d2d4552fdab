#include "app/Program.h"

#include <QTimer>

#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/TerminationSignals.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/TestFormUnit.h"
#include "toolkit/Application.h"
#include "toolkit/ErrorGuard.h"
#include "system/PrivateDirectory.h"

TProgramForms::TProgramForms() = default;
TProgramForms::TProgramForms(TProgramForms&&) noexcept = default;
TProgramForms& TProgramForms::operator=(TProgramForms&&) noexcept = default;

TProgramForms::~TProgramForms()
{
    PassForm.reset();
    KachVoprosForm.reset();
    RetryForm.reset();
    TestForm.reset();
    IntroForm.reset();
}

TProgramForms CreateProgramForms(TProgram& program, TServerStart serverStart)
{
    TProgramForms forms;
    forms.IntroForm = std::make_unique<TIntroForm>(program, serverStart);
    program.IntroForm = forms.IntroForm.get();
    forms.TestForm = std::make_unique<TTestForm>(program);
    program.TestForm = forms.TestForm.get();
    forms.RetryForm = std::make_unique<TRetryForm>();
    program.RetryForm = forms.RetryForm.get();
    forms.KachVoprosForm = std::make_unique<TKachVoprosForm>(program);
    program.KachVoprosForm = forms.KachVoprosForm.get();
    forms.PassForm = std::make_unique<TPassForm>(program);
    program.PassForm = forms.PassForm.get();
    return forms;
}

QIcon ProgramIcon()
{
    return QIcon::fromTheme(QStringLiteral("testirovanie"), QIcon(QStringLiteral(":/testirovanie.svg")));
}

int RunProgram(TApplication& application, TProgram& program, const QString& testFile)
{
    application.SetTitle(QString::fromUtf8("Тестирование"));
    // Every window and box, the toolkit's own dialogs too, as the desktop shows the program.
    application.setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("testirovanie"));
    // Before the office starts, whose own handlers then leave these signals to the program.
    TTerminationSignals terminationSignals;
    TProgramForms forms = CreateProgramForms(program, TServerStart::BehindTheShownIntroWindow);
    QObject::connect(&terminationSignals, &TTerminationSignals::Received, forms.TestForm.get(),
                     [&program](int signal) {
                         qInfo("Signal %d: the program ends", signal);
                         RunGuarded([&program] { program.TestForm->EndWithTheProgram(); });
                     });
    application.SetMainForm(forms.IntroForm.get());
    if (!testFile.isEmpty())
        forms.IntroForm->OpenTestWhenShown(testFile);
    const int exitCode = application.Run();
    // The office has gone with the intro window; its pages go now.
    RemoveProgramDirectory(program.State.tempDir());
    return exitCode;
}
