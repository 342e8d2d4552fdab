// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The outbox: reports, with their records, that the reports folder could not take when they were written
// and that wait in the user's private folder. Delivering one claims a name in the reports folder anew, so
// that nothing there is ever replaced, and removes the local copy only once the folder's copy is on disk.

struct TOutboxDelivery
{
    int Delivered = 0;
    // Still waiting: the folder cannot take them yet (each failure is logged).
    int Waiting = 0;
};

// Delivers every report of `outboxFolder` to `reportsFolder`; nothing when they are one folder. A report
// whose record cannot be read stays where it is, logged. Each run placed has its status file removed from
// the folder's "Идет" too. The class table is left to the caller.
TOutboxDelivery DeliverOutbox(const QString& outboxFolder, const QString& reportsFolder);
