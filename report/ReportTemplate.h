// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The report page as the word processor saved it, with a label in front of each value to fill in and the
// placeholder "Date" for the date. The qualitative question window's hidden memo is created holding these
// lines, and every report is filled from them anew.
QStringList reportTemplateLines();
