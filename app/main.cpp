#include <exception>
#include <memory>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLocale>
#include <QtDebug>

#include "app/Program.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "report/ReportsFolder.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/PrivateDirectory.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8("Тестирование: контрольные и обучающие тесты"));
    parser.addHelpOption();
    const QCommandLineOption reportsOption(
        QStringLiteral("reports"),
        QString::fromUtf8(
            "Папка для отчетов и сводной таблицы (по умолчанию из настроек или ~/Документы/Тестирование)."),
        QString::fromUtf8("ПАПКА"));
    parser.addOption(reportsOption);
    parser.process(application);

    TDesktopShellOpener shell;
    TProgram program;
    program.Shell = &shell;
    program.RegionalSettings = TRegionalSettings(QLocale::system());
    program.Random = TRandomGenerator();
    program.ReportsFolder = ChosenReportsFolder(parser.value(reportsOption));
    program.MakeWordApp = [] {
        // The office's profile lives beside the pages and reports, never in the user's own office profile.
        TLibreOfficeSettings settings;
        settings.profileParent = PreparePrivateDirectory();
        return std::make_unique<TLibreOfficeWordApplication>(settings);
    };

    try {
        return RunProgram(application, program);
    } catch (const std::exception& failure) {
        const QString message = QString::fromUtf8(failure.what());
        qCritical().noquote() << "The program cannot start:" << message;
        ShowError(nullptr, message);
        return 1;
    }
}
