// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Application.h"

#include <stdexcept>

#include <QAbstractEventDispatcher>
#include <QLibraryInfo>

#include "toolkit/Form.h"

namespace {

// Qt 6.4 names the file dialog's kinds of entry ("Folder", "Drive") in the context of its icon provider,
// which Qt's translations of that version do not hold yet; they hold the same words in the file
// dialog's own context, and are asked there.
class TFileKindTranslator : public QTranslator
{
public:
    TFileKindTranslator(const QTranslator& qtbase, QObject* parent) : QTranslator(parent), qtbase_(qtbase) {}

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return qtbase_.translate("QFileDialog", sourceText, nullptr, n);
    }

    bool isEmpty() const override { return false; }

private:
    const QTranslator& qtbase_;
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
}

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

QString TApplication::FailureText(const std::exception& failure) const
{
    return failureText_ ? failureText_(failure) : QString::fromUtf8(failure.what());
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
    return LoadQtTranslations(QStringLiteral("ru"));
}

bool TApplication::LoadQtTranslations(const QString& language)
{
    if (translator_)
        return true;
    auto* translator = new QTranslator(this);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + language, folder)) {
        qWarning("Qt's translations to %s were not found in %s (Debian package qt6-translations-l10n)",
                 qUtf8Printable(language), qUtf8Printable(folder));
        delete translator;
        return false;
    }
    // Asked after Qt's own, which are installed last, so that a translation of a later Qt comes first.
    installTranslator(new TFileKindTranslator(*translator, translator));
    installTranslator(translator);
    translator_ = translator;
    return true;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
