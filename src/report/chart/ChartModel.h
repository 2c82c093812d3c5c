#pragma once
// The chart control a chart report object owns: its settings and series as plain data, drawn
// with Qt Charts into any painter, and recorded as a scalable SVG picture.
#include <QByteArray>
#include <QColor>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

// Series classes, in the order of the chart object's SeriesKind.
enum TrpSeriesKind : int { skLine = 0, skArea = 1, skPoint = 2, skBar = 3, skHorizBar = 4, skPie = 5 };
// Mark styles: value, percent, label, label and percent, label and value.
enum TrpMarkStyle : int { msValue = 0, msPercent = 1, msLabel = 2, msLabelPercent = 3, msLabelValue = 4 };

struct TrpChartPoint {
  double value = 0;
  QString label;
  QColor color;  // invalid: automatic
  bool operator==(const TrpChartPoint&) const = default;
};

struct TrpChartSeries {
  int kind = skBar;
  QString title;
  QColor color;                // invalid: the chart's colour sequence
  bool colorEachPoint = false;
  bool marksVisible = true;
  int markStyle = msValue;
  std::vector<TrpChartPoint> points;
  void Add(double value, const QString& label, const QColor& color = {}) { points.push_back({value, label, color}); }
  bool operator==(const TrpChartSeries&) const = default;
};

struct TrpChart {
  QString title;
  bool legendVisible = true;
  bool axesVisible = true;
  bool frameVisible = true;
  bool view3D = false;
  QColor background = Qt::white;
  std::vector<TrpChartSeries> series;
  bool operator==(const TrpChart&) const = default;
};

// What a built chart shows, for checking it: the legend's texts, and per series (in the
// chart's order) the colour of each point and the texts of its marks.
struct TrpChartLook {
  QStringList legend;
  std::vector<std::vector<QColor>> pointColors;
  std::vector<QStringList> marks;
};
TrpChartLook InspectChart(const TrpChart& chart, const QSizeF& size);

// The default colour of the n-th point or series.
QColor ChartSequenceColor(int n);
// The colour of a mark written on `fill` that reads on it: white on dark colours, else black.
QColor MarkColorOn(const QColor& fill);
// Draws the chart laid out at `size` (design pixels) stretched into `target`.
void PaintChart(const TrpChart& chart, QPainter& painter, const QRectF& target, const QSizeF& size);
// The chart as an SVG picture of the given size.
QByteArray ChartToSvg(const TrpChart& chart, const QSize& size);
// Draws an SVG picture stretched into target; false when the bytes are no picture.
bool PaintSvg(const QByteArray& svg, QPainter& painter, const QRectF& target);

}  // namespace report
