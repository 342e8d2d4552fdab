#include "toolkit/Application.h"

#include <stdexcept>

#include <QAbstractEventDispatcher>
#include <QLibraryInfo>

#include "toolkit/Form.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
}

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

TForm* TApplication::MainForm() const
{
    return mainForm_;
}

void TApplication::SetMainForm(TForm* form)
{
    mainForm_ = form;
}

int TApplication::Run()
{
    if (!mainForm_)
        throw std::logic_error("TApplication::Run needs a main form");
    terminated_ = false;
    mainForm_->show();
    return exec();
}

void TApplication::Terminate()
{
    terminated_ = true;
    emit Terminating();
    // exit() rather than quit(): quit() would first ask every window, hidden ones too, to close.
    QCoreApplication::exit(0);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool TApplication::LoadRussianTranslations()
{
    if (translator_)
        return true;
    auto* translator = new QTranslator(this);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) {
        qWarning("Qt's Russian translations were not found in %s (Debian package qt6-translations-l10n)",
                 qUtf8Printable(folder));
        delete translator;
        return false;
    }
    installTranslator(translator);
    translator_ = translator;
    return true;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
