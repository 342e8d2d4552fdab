// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsCharts.h"

#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

// Builds the two charts and returns each without a parent, so the caller has to take it over; the
// series and axes are the chart's children and go with it. In both the order matters: series and
// axes are added to the chart first and attached to each other afterwards, since Qt attaches only
// an axis the chart already holds. The charts copy the figures they need and do not refer to the
// caller's data later.
QChart* MarksChart(const std::array<int, 4>& marks)
{
    auto* chart = new QChart;
    chart->setTitle(QString::fromUtf8("Оценки завершённых прохождений"));
    chart->setLocalizeNumbers(true);
    chart->legend()->hide();
    auto* series = new QBarSeries(chart);
    auto* runs = new QBarSet(QString::fromUtf8("Прохождений"), series);
    for (int count : marks)
        *runs << count;
    series->append(runs);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    auto* markAxis = new QBarCategoryAxis(chart);
    // Bars and labels meet by position alone: marks[0] stands over "2" and marks[3] over "5".
    markAxis->append({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    markAxis->setTitleText(QString::fromUtf8("Оценка"));
    auto* counts = new QValueAxis(chart);
    counts->setLabelFormat(QStringLiteral("%d"));
    // Without a single run the highest count is 0; the 1 keeps the axis from shrinking to an empty
    // range.
    const int most = std::max(1, *std::max_element(marks.begin(), marks.end()));
    counts->setRange(0, most);
    // Whole runs only: ticks at whole steps, some eight of them at most.
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    // The division rounds up: 8 runs give 15 / 8 = 1, 9 give 16 / 8 = 2, and 20 give 27 / 8 = 3,
    // with ticks at 0, 3 and so on up to 18.
    counts->setTickInterval(std::max(1, (most + 7) / 8));
    chart->addAxis(markAxis, Qt::AlignBottom);
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(markAxis);
    series->attachAxis(counts);
    return chart;
}

QChart* ItemsChart(const TItemAnalysis& items)
{
    auto* chart = new QChart;
    chart->setTitle(QString::fromUtf8("Доля сразу верно и различение сильных и слабых по вопросам"));
    chart->setLocalizeNumbers(true);
    chart->legend()->hide();
    auto* points = new QScatterSeries(chart);
    points->setName(QString::fromUtf8("Вопросы"));
    points->setMarkerSize(10);
    // A question that was not asked, or has no discrimination, gets no point.
    for (const TItemFigures& item : items.Questions)
        if (item.Discrimination && item.Asked > 0)
            points->append(item.Facility, *item.Discrimination);
    chart->addSeries(points);
    auto* facility = new QValueAxis(chart);
    facility->setRange(0, 1);
    facility->setTitleText(QString::fromUtf8("Доля сразу верно"));
    auto* discrimination = new QValueAxis(chart);
    discrimination->setRange(-1, 1);
    discrimination->setTitleText(QString::fromUtf8("Различение"));
    chart->addAxis(facility, Qt::AlignBottom);
    chart->addAxis(discrimination, Qt::AlignLeft);
    points->attachAxis(facility);
    points->attachAxis(discrimination);
    // Has to pick the same questions in the same order as the loop that made the points, since
    // numbers[i] names the question of point i. A change to one condition belongs in both.
    std::vector<int> numbers;
    for (const TItemFigures& item : items.Questions)
        if (item.Discrimination && item.Asked > 0)
            numbers.push_back(item.Number);
    // The numbers are copied into the handler because items may be gone when the pointer moves
    // over a point. With the chart as context, the connection ends when the chart does.
    QObject::connect(
        points, &QScatterSeries::hovered, chart, [numbers, points](const QPointF& point, bool state) {
            if (!state)
                return QToolTip::hideText();
            // The signal brings coordinates and no index, so the question is found by comparing
            // them with the series' points.
            const QList<QPointF> all = points->points();
            for (qsizetype i = 0; i < all.size() && i < static_cast<qsizetype>(numbers.size()); ++i)
                if (all[i] == point)
                    QToolTip::showText(QCursor::pos(),
                                       QString::fromUtf8("Вопрос №%1").arg(numbers[static_cast<size_t>(i)]));
        });
    return chart;
}
