// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTranslator>

class TForm;

// The program's application object: its title, which the default error report shows, and its main form,
// whose closing ends the program. Hiding every window for a moment (during the sign-in boxes, say) does
// not end it.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // The running application object; null while none runs or a plain QApplication does.
    static TApplication* Instance();

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // The words the default error report gives a failure: the program's own, set at its start; what()
    // until then.
    QString FailureText(const std::exception& failure) const;
    void SetFailureText(std::function<QString(const std::exception&)> text)
    {
        failureText_ = std::move(text);
    }

    TForm* MainForm() const;
    void SetMainForm(TForm* form);

    // Shows the main form and handles events until it closes; returns the exit code.
    int Run();
    // Ends the program's event loop and every modal loop; the main form's closing calls it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Handles the events that are waiting, then returns.
    static void ProcessMessages();

    // Qt's own dialogs, input boxes and context menus in `language` ("ru", "en"), the language the rest of
    // the program speaks. Only the first load counts. False, with a line in the log, when Qt's translations
    // to that language are missing.
    bool LoadQtTranslations(const QString& language);
    bool LoadRussianTranslations();

signals:
    // Terminate was called: modal windows open at that moment end.
    void Terminating();

private:
    QTranslator* translator_ = nullptr;
    QString title_;
    std::function<QString(const std::exception&)> failureText_;
    QPointer<TForm> mainForm_;
    bool terminated_ = false;
};
