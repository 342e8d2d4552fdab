#include "toolkit/Application.h"

#include <stdexcept>

#include <QAbstractEventDispatcher>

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

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
