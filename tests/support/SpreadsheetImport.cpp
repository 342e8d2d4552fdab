// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SpreadsheetImport.h"

#include <csignal>
#include <stdexcept>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace testsupport {
namespace {

// Converts a CSV file to HTML with a headless office and reads the cells back from the first table
// of that page. Each call works in its own numbered directory, waits for the office to end, kills
// what is left of its process group, and only then looks at the result. Failures are thrown as
// std::runtime_error.
constexpr int ConversionTimeoutMs = 120000;
// The office's CSV filter, with the options its import dialog starts with.
const QString CsvImportFilter = QStringLiteral("Text - txt - csv (StarCalc):9/44/59,34,76,1");

QStringList cellsOfRow(QTextTable* table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        // Selects from the cell's first to its last position, so an empty cell gives an empty
        // string and keeps its column.
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cells << cursor.selectedText();
    }
    return cells;
}

} // namespace

QList<QStringList> importCsvAsTheSpreadsheetDoes(const QString& csvPath)
{
    // Numbers the work directories, so that a later call in the same process finds neither the
    // profile nor the output of an earlier one.
    static int conversions = 0;
    const QString work = temporaryDirectory() + QStringLiteral("/spreadsheet-import-%1").arg(++conversions);
    QDir().mkpath(work);
    QProcess office;
    office.setProgram(QStringLiteral(LIBREOFFICE_PROGRAM_DIR "/soffice"));
    // The profile of its own keeps this run apart from an office already running under the user's
    // profile, which would otherwise be handed the request.
    office.setArguments({"-env:UserInstallation=" + QUrl::fromLocalFile(work + "/profile").toString(),
                         "--headless", "--norestore", "--nologo", "--nolockcheck",
                         "--infilter=" + CsvImportFilter, "--convert-to", "html", "--outdir", work, csvPath});
    // The wrapper forks the office: a group of their own lets the whole of it be ended.
    office.setChildProcessModifier([] { ::setsid(); });
    office.start();
    if (!office.waitForStarted())
        throw std::runtime_error("the converting office did not start");
    // Taken while the process runs, as processId() is 0 after it ends. Because of setsid() it is
    // the group's number too, and the negated value in kill() reaches the whole group.
    const qint64 group = office.processId();
    const bool finished = office.waitForFinished(ConversionTimeoutMs);
    ::kill(-static_cast<pid_t>(group), SIGKILL);
    groupGone(static_cast<int>(group));
    if (!finished || office.exitCode() != 0)
        throw std::runtime_error("the office did not convert " + csvPath.toStdString() + ": " +
                                 office.readAllStandardError().toStdString());

    // The office names its output after the input without the last suffix: "a.b.csv" becomes
    // "a.b.html".
    const QString converted = work + "/" + QFileInfo(csvPath).completeBaseName() + ".html";
    QTextDocument page;
    page.setHtml(readUtf8(converted));
    for (QTextFrame* frame : page.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QList<QStringList> rows;
            for (int row = 0; row < table->rows(); ++row)
                rows << cellsOfRow(table, row);
            return rows;
        }
    }
    throw std::runtime_error("the office's page of " + csvPath.toStdString() + " holds no table");
}

} // namespace testsupport
