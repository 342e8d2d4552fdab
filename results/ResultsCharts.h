// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QChart>

#include "report/ItemAnalysis.h"

// The two charts of the page "Результаты", each a new chart for a view to take: where a teacher would rather
// look than read. Their numbers follow the region (a decimal comma in Russian).

// The completed runs by their mark, [0] the 2s to [3] the 5s, as bars.
QChart* MarksChart(const std::array<int, 4>& marks);
// Each question of the test whose discrimination has a value, as a point: its facility (the share right at
// once) across, its discrimination up; a point tells its question's number when the mouse is on it.
QChart* ItemsChart(const TItemAnalysis& items);
