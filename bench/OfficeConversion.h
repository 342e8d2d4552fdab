// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

#include "docserver/LibreOfficeSettings.h"

namespace benchsupport {

// The office's own conversion of a file, from a fresh start: when its output was written, and when the
// office had quit.
struct TOfficeConversion
{
    double WrittenMs = -1;
    double EndedMs = -1;
};

// Converts `path` with the office's own `--convert-to` (`filter`, e.g. "txt:Text (encoded):UTF8" or "html";
// the output file ends in `suffix`), the profile made anew, as a program that starts its office for one
// file pays it.
inline TOfficeConversion officeConversion(const QString& path, const QString& scratch, const QString& filter,
                                          const QString& suffix)
{
    const QString profile = scratch + "/floor-profile";
    const QString output = scratch + "/floor-out";
    QDir(profile).removeRecursively();
    QDir(output).removeRecursively();
    const QString written = output + "/" + QFileInfo(path).completeBaseName() + "." + suffix;
    QElapsedTimer clock;
    clock.start();
    TOfficeConversion conversion;
    const auto elapsedMs = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };
    // A new profile makes the office start once more, as its own start script does on exit code 81.
    for (int start = 0; start < 4 && conversion.WrittenMs < 0; ++start) {
        QProcess office;
        office.start(TLibreOfficeSettings{}.officeProgram,
                     {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(), "--headless",
                      "--norestore", "--convert-to", filter, "--outdir", output, path});
        while (office.state() != QProcess::NotRunning) {
            if (conversion.WrittenMs < 0 && QFileInfo(written).size() > 0)
                conversion.WrittenMs = elapsedMs();
            office.waitForFinished(1);
        }
        if (conversion.WrittenMs < 0 && QFileInfo(written).size() > 0)
            conversion.WrittenMs = elapsedMs();
        if (office.exitCode() != 81)
            break;
    }
    if (conversion.WrittenMs >= 0)
        conversion.EndedMs = elapsedMs();
    QDir(profile).removeRecursively();
    QDir(output).removeRecursively();
    return conversion;
}

} // namespace benchsupport
