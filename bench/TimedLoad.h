// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "bench/Timing.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "model/TestModel.h"

namespace benchsupport {

// A test document loaded as the program loads it, by an office started for it, out of sight.
struct TTimedLoad
{
    double StartAndLoadMs = 0.0; // from the office's start
    double LoadMs = 0.0;         // the load alone
    TLoadOutcome Outcome;
    TTest Test;
    TAdditionalQuestions AdditionalQuestions;
};

inline TTimedLoad loadTimed(TLibreOfficeWordApplication& wordApp, const QString& path)
{
    TTimedLoad timed;
    const auto start = Clock::now();
    wordApp.Connect();
    wordApp.SetVisible(false);
    const auto loadStart = Clock::now();
    timed.Outcome = LoadTestDocument(wordApp, path, TLoaderSettings{}.NoPasswordValue, timed.Test,
                                     timed.AdditionalQuestions);
    timed.LoadMs = millisecondsSince(loadStart);
    timed.StartAndLoadMs = millisecondsSince(start);
    return timed;
}

} // namespace benchsupport
