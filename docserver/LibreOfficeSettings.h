// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How the private LibreOffice instance is started and how long it may take.
struct TLibreOfficeSettings
{
    // The office binary itself rather than the `soffice` wrapper script: the wrapper forks, so its pid is
    // not the office's, and the office would not receive the parent-death signal.
    QString officeProgram = QStringLiteral(LIBREOFFICE_PROGRAM_DIR "/soffice.bin");
    // The program's private per-user directory; each instance makes its own profile below it and removes
    // it again when it ends.
    QString profileParent;
    // From starting the office to a working connection.
    int startTimeoutMs = 60000;
    // The longest one call to the office may take before the office is ended, so that the call returns.
    int callTimeoutMs = 120000;
    // Reads every document portion by portion, asking the office about each position: the slowest way,
    // and the one the faster ways are compared with.
    bool readPortionByPortion = false;
    // Finds where the pictures in a document's text stand by a routine run inside the office, one call for
    // them all; off, the office is asked about each picture, a dozen calls each: the way the routine is
    // compared with.
    bool placeObjectsInTheOffice = true;
    // The largest file a test may be: a larger one is refused before the office is asked, since loading it
    // would hold up the program for minutes. Real tests are rarely above 50 MB, and one of 50 MB with
    // pictures loads in under 2 s; the time of a large file goes to its text (bench_large_file).
    qint64 maxDocumentBytes = 100LL * 1024 * 1024;
    // Ending the instance: how long the office may take to quit on its own before its process group is
    // killed.
    int shutdownTimeoutMs = 10000;
};

// One of the settings' times in whole seconds, rounded up, for a message.
inline QString SecondsText(int milliseconds)
{
    return QString::number((milliseconds + 999) / 1000);
}
