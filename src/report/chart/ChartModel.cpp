#include "report/chart/ChartModel.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

QString Number(double v) { return QString::number(v, 'f', v == std::floor(v) ? 0 : 2); }

QString MarkText(int style, const QString& label, double value, double total) {
  const QString percent = Number(total != 0 ? value * 100 / total : 0) + "%";
  switch (style) {
    case msPercent: return percent;
    case msLabel: return label;
    case msLabelPercent: return label + " " + percent;
    case msLabelValue: return label + " " + Number(value);
    default: return Number(value);
  }
}

double Total(const TrpChartSeries& s) {
  double total = 0;
  for (const auto& p : s.points) total += p.value;
  return total;
}

QColor PointColor(const TrpChartSeries& s, int i) {
  const TrpChartPoint& p = s.points[static_cast<size_t>(i)];
  if (p.color.isValid()) return p.color;
  return ChartSequenceColor(i);
}

void AddPie(QChart& chart, const TrpChartSeries& s) {
  auto* pie = new QPieSeries;
  pie->setName(s.title);
  const double total = Total(s);
  for (int i = 0; i < static_cast<int>(s.points.size()); ++i) {
    const auto& p = s.points[static_cast<size_t>(i)];
    QPieSlice* slice = pie->append(p.label, std::max(0.0, p.value));
    slice->setColor(PointColor(s, i));
    slice->setLabel(s.marksVisible ? MarkText(s.markStyle, p.label, p.value, total) : p.label);
    slice->setLabelVisible(s.marksVisible);
  }
  chart.addSeries(pie);
}

// Bars, lines, areas and points share a category axis of the first series' labels.
void AddCartesian(QChart& chart, const TrpChart& model, const std::vector<const TrpChartSeries*>& list) {
  QStringList categories;
  size_t count = 0;
  for (const auto* s : list) count = std::max(count, s->points.size());
  for (size_t i = 0; i < count; ++i) {
    QString label;
    for (const auto* s : list)
      if (i < s->points.size() && !s->points[i].label.isEmpty()) {
        label = s->points[i].label;
        break;
      }
    categories << (label.isEmpty() ? QString::number(i + 1) : label);
  }
  const bool horizontal = list.front()->kind == skHorizBar;
  double low = 0, high = 0;
  for (const auto* s : list)
    for (const auto& p : s->points) {
      low = std::min(low, p.value);
      high = std::max(high, p.value);
    }
  auto* categoryAxis = new QBarCategoryAxis;
  categoryAxis->append(categories);
  auto* valueAxis = new QValueAxis;
  valueAxis->setRange(low, high > low ? high * 1.15 : low + 1);
  valueAxis->applyNiceNumbers();
  chart.addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart.addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  categoryAxis->setVisible(model.axesVisible);
  valueAxis->setVisible(model.axesVisible);

  std::vector<const TrpChartSeries*> bars;
  int colour = 0;
  for (const auto* s : list) {
    const QColor seriesColour = s->color.isValid() ? s->color : ChartSequenceColor(colour);
    ++colour;
    if (s->kind == skBar || s->kind == skHorizBar) {
      bars.push_back(s);
      continue;
    }
    auto* line = new QLineSeries;
    for (size_t i = 0; i < s->points.size(); ++i) line->append(double(i), s->points[i].value);
    QAbstractSeries* added = line;
    if (s->kind == skArea) {
      auto* area = new QAreaSeries(line);
      area->setColor(seriesColour);
      area->setBorderColor(seriesColour.darker());
      added = area;
    } else if (s->kind == skPoint) {
      auto* points = new QScatterSeries;
      points->append(line->points());
      delete line;
      points->setColor(seriesColour);
      points->setMarkerSize(9);
      points->setPointLabelsVisible(s->marksVisible);
      points->setPointLabelsFormat(QStringLiteral("@yPoint"));
      added = points;
    } else {
      line->setColor(seriesColour);
      line->setPointsVisible(true);
      line->setPointLabelsVisible(s->marksVisible);
      line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    }
    added->setName(s->title);
    chart.addSeries(added);
    added->attachAxis(categoryAxis);
    added->attachAxis(valueAxis);
  }
  if (bars.empty()) return;

  QAbstractBarSeries* series = nullptr;
  if (bars.size() == 1 && bars.front()->colorEachPoint) {
    // One set per point, stacked on zeros elsewhere, so each bar keeps its own colour.
    const TrpChartSeries* s = bars.front();
    QAbstractBarSeries* stacked = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                             : new QStackedBarSeries;
    for (int i = 0; i < static_cast<int>(s->points.size()); ++i) {
      auto* set = new QBarSet(s->points[static_cast<size_t>(i)].label);
      for (int j = 0; j < static_cast<int>(s->points.size()); ++j)
        *set << (j == i ? s->points[static_cast<size_t>(i)].value : 0.0);
      set->setColor(PointColor(*s, i));
      stacked->append(set);
    }
    series = stacked;
  } else {
    QAbstractBarSeries* grouped = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                             : new QBarSeries;
    int n = 0;
    for (const auto* s : bars) {
      auto* set = new QBarSet(s->title);
      for (size_t i = 0; i < count; ++i) *set << (i < s->points.size() ? s->points[i].value : 0.0);
      set->setColor(s->color.isValid() ? s->color : ChartSequenceColor(n));
      ++n;
      grouped->append(set);
    }
    grouped->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series = grouped;
  }
  series->setLabelsVisible(bars.front()->marksVisible);
  series->setLabelsFormat(QStringLiteral("@value"));
  chart.addSeries(series);
  series->attachAxis(categoryAxis);
  series->attachAxis(valueAxis);
}

QChart* BuildChart(const TrpChart& model) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setTitle(model.title);
  chart->setBackgroundBrush(model.background.isValid() ? model.background : QColor(Qt::white));
  chart->setBackgroundRoundness(0);
  chart->setBackgroundPen(model.frameVisible ? QPen(Qt::gray) : QPen(Qt::NoPen));
  chart->legend()->setVisible(model.legendVisible);
  std::vector<const TrpChartSeries*> cartesian;
  for (const auto& s : model.series) {
    if (s.kind == skPie) AddPie(*chart, s);
    else cartesian.push_back(&s);
  }
  if (!cartesian.empty()) AddCartesian(*chart, model, cartesian);
  return chart;
}

}  // namespace

QColor ChartSequenceColor(int n) {
  static const QColor colours[] = {Qt::red,         Qt::green,     QColor(0xFF, 0xFF, 0x00), Qt::blue,
                                   Qt::white,       Qt::gray,      Qt::magenta,              Qt::darkCyan,
                                   Qt::darkBlue,    Qt::darkRed,   QColor(0x00, 0xFF, 0x00), Qt::darkYellow,
                                   Qt::darkMagenta, Qt::lightGray, Qt::cyan,                 Qt::black};
  return colours[static_cast<size_t>(n) % (sizeof colours / sizeof colours[0])];
}

void PaintChart(const TrpChart& model, QPainter& painter, const QRectF& target, const QSizeF& size) {
  if (size.width() <= 0 || size.height() <= 0) return;
  QGraphicsScene scene;
  QChart* chart = BuildChart(model);
  scene.addItem(chart);  // the scene owns the chart
  chart->setGeometry(QRectF(QPointF(0, 0), size));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  scene.render(&painter, target, QRectF(QPointF(0, 0), size), Qt::IgnoreAspectRatio);
  painter.restore();
}

QByteArray ChartToSvg(const TrpChart& chart, const QSize& size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  {
    QPainter painter(&svg);
    PaintChart(chart, painter, QRectF(QPointF(0, 0), QSizeF(size)), QSizeF(size));
  }
  return bytes;
}

bool PaintSvg(const QByteArray& svg, QPainter& painter, const QRectF& target) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return false;
  renderer.render(&painter, target);
  return true;
}

}  // namespace report
