#include "report/chart/ChartModel.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QFontMetricsF>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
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

// Every bar and slice on paper has an edge in a darker shade of its own colour: a pale one
// (yellow, light grey) still shows where it stands.
QColor EdgeOf(const QColor& fill) { return fill.darker(170); }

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
    if (p.value > 0) slice->setBorderColor(EdgeOf(slice->color()));  // a slice of nothing draws no edge
    slice->setLabel(s.marksVisible ? MarkText(s.markStyle, p.label, p.value, total) : p.label);
    // A pie of nothing draws no slice, so no mark either: a label would stand alone.
    slice->setLabelVisible(s.marksVisible && total > 0);
  }
  chart.addSeries(pie);
  // The legend names the points by their labels, whatever the marks show.
  const QList<QLegendMarker*> markers = chart.legend()->markers(pie);
  for (int i = 0; i < markers.size() && i < static_cast<int>(s.points.size()); ++i)
    markers[i]->setLabel(s.points[static_cast<size_t>(i)].label);
}

// Marks of line, area and point series: Qt's point labels know only the coordinates, so the
// texts of the mark style are placed as items once the chart is laid out.
struct PendingMark {
  QAbstractSeries* series;
  QPointF point;
  QString text;
  bool beside = false;  // right of the point (horizontal bars), else above it
  QColor dot;           // a point marker drawn here (areas draw none of their own)
};
using PendingMarks = std::vector<PendingMark>;

// Per-point colours and marks of a line, area or point series.
// `shown` is the series on the chart (an area for its upper line).
void DecoratePoints(QXYSeries* xy, QAbstractSeries* shown, const TrpChartSeries& s, PendingMarks& marks) {
  const double total = Total(s);
  for (int i = 0; i < static_cast<int>(s.points.size()); ++i) {
    const auto& p = s.points[static_cast<size_t>(i)];
    if (s.colorEachPoint) xy->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, PointColor(s, i));
    if (s.marksVisible) marks.push_back({shown, QPointF(i, p.value), MarkText(s.markStyle, p.label, p.value, total)});
  }
  xy->setPointLabelsVisible(false);
}

// The legend of a chart of one line, area or point series names its points, each in its
// colour, as a pie's does: series without points of their own carry the legend's entries, and
// the series itself has none.
void ListPointsInLegend(QChart& chart, QAbstractSeries& shown, const TrpChartSeries& s, const QColor& seriesColour,
                        QAbstractAxis* x, QAbstractAxis* y) {
  for (QLegendMarker* m : chart.legend()->markers(&shown)) m->setVisible(false);
  for (int i = 0; i < static_cast<int>(s.points.size()); ++i) {
    auto* entry = new QScatterSeries;
    entry->setObjectName(QStringLiteral("legend"));
    const QString label = s.points[static_cast<size_t>(i)].label;
    entry->setName(label.isEmpty() ? QString::number(i + 1) : label);
    entry->setColor(s.colorEachPoint ? PointColor(s, i) : seriesColour);
    entry->setBorderColor(entry->color().darker());
    chart.addSeries(entry);
    entry->attachAxis(x);
    entry->attachAxis(y);
  }
}

// Bars, lines, areas and points share a category axis of the first series' labels.
void AddCartesian(QChart& chart, const TrpChart& model, const std::vector<const TrpChartSeries*>& list,
                  PendingMarks& marks) {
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
      // The points of an area are shown as on a line: each in its own colour, with its mark.
      line->setColor(seriesColour.darker());
      line->setPointsVisible(true);
      DecoratePoints(line, area, *s, marks);
      for (int i = 0; i < static_cast<int>(s->points.size()); ++i)
        marks.push_back({area, QPointF(i, s->points[static_cast<size_t>(i)].value), QString(), false,
                         s->colorEachPoint ? PointColor(*s, i) : seriesColour.darker()});
      added = area;
    } else if (s->kind == skPoint) {
      auto* points = new QScatterSeries;
      points->append(line->points());
      delete line;
      points->setColor(seriesColour);
      points->setMarkerSize(9);
      DecoratePoints(points, points, *s, marks);
      added = points;
    } else {
      line->setColor(seriesColour);
      line->setPointsVisible(true);
      DecoratePoints(line, line, *s, marks);
    }
    added->setName(s->title);
    chart.addSeries(added);
    added->attachAxis(categoryAxis);
    added->attachAxis(valueAxis);
    if (list.size() == 1) ListPointsInLegend(chart, *added, *s, seriesColour, categoryAxis, valueAxis);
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
      set->setBorderColor(EdgeOf(set->color()));
      set->setLabelColor(MarkColorOn(set->color()));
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
      set->setBorderColor(EdgeOf(set->color()));
      set->setLabelColor(Qt::black);
      ++n;
      grouped->append(set);
    }
    grouped->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series = grouped;
  }
  // One series: its marks in its mark style; several side by side: their values.
  const bool ownMarks = bars.size() == 1;
  series->setLabelsVisible(bars.front()->marksVisible && !ownMarks);
  series->setLabelsFormat(QStringLiteral("@value"));
  chart.addSeries(series);
  series->attachAxis(categoryAxis);
  series->attachAxis(valueAxis);
  if (ownMarks && bars.front()->marksVisible) {
    const TrpChartSeries& s = *bars.front();
    const double total = Total(s);
    for (int i = 0; i < static_cast<int>(s.points.size()); ++i) {
      const auto& p = s.points[static_cast<size_t>(i)];
      marks.push_back({series, horizontal ? QPointF(p.value, i) : QPointF(i, p.value),
                       MarkText(s.markStyle, p.label, p.value, total), horizontal});
    }
  }
}

QChart* BuildChart(const TrpChart& model, PendingMarks& marks) {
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
  if (!cartesian.empty()) AddCartesian(*chart, model, cartesian, marks);
  return chart;
}

// How far the 3D look's depth reaches back (right and up) from each shape, in chart pixels.
double DepthReach(const QSizeF& size) { return std::clamp(std::min(size.width(), size.height()) / 30.0, 3.0, 12.0); }

// Lays the chart out at `size` and puts the marks of its line, area and point series above
// their points. `depth` keeps them clear of the 3D look's depth faces.
void LayOutChart(QChart& chart, const QSizeF& size, const PendingMarks& marks, double depth = 0) {
  chart.setGeometry(QRectF(QPointF(0, 0), size));
  if (chart.layout()) chart.layout()->activate();
  // Names too wide to stand side by side under their bars (a ranking of many titles) stand
  // upright instead: elided to fit, every one would read "…".
  for (QAbstractAxis* axis : chart.axes(Qt::Horizontal)) {
    auto* names = qobject_cast<QBarCategoryAxis*>(axis);
    if (!names || names->count() == 0 || !names->isVisible() || names->labelsAngle() != 0) continue;
    const QFontMetricsF fm(names->labelsFont());
    qreal widest = 0;
    for (const QString& name : names->categories()) widest = std::max(widest, fm.horizontalAdvance(name));
    if (widest + 4 <= chart.plotArea().width() / names->count()) continue;
    names->setLabelsAngle(-90);
    if (chart.layout()) {
      chart.layout()->invalidate();
      chart.layout()->activate();
    }
  }
  QFont font = chart.font();
  font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
  for (const PendingMark& m : marks) {
    if (m.dot.isValid()) {
      const QPointF at = chart.mapToPosition(m.point, m.series);
      auto* dot = new QGraphicsEllipseItem(QRectF(at.x() - 4, at.y() - 4, 8, 8), &chart);
      dot->setBrush(m.dot);
      dot->setPen(QPen(m.dot.darker(), 1));
      continue;
    }
    auto* item = new QGraphicsSimpleTextItem(m.text, &chart);
    item->setFont(font);
    item->setData(0, QStringLiteral("mark"));
    const QPointF at = chart.mapToPosition(m.point, m.series);
    const QRectF box = item->boundingRect();
    if (m.beside) item->setPos(at.x() + depth + 4, at.y() - box.height() / 2);
    else item->setPos(at.x() - box.width() / 2, at.y() - depth - box.height() - 4);
  }
}

// The 3D look: the ground and frame are drawn first, then the series' shapes again in a shade,
// stepped back and up (a pie: down) into the depth, and the chart is drawn over them without a
// ground of its own, so every bar, line, area, point and slice stands out of the paper.
void PaintDepth(const TrpChart& model, QChart& front, QPainter& painter, const QRectF& target, const QSizeF& size) {
  const QRectF source(QPointF(0, 0), size);
  painter.fillRect(target, front.backgroundBrush());
  if (model.frameVisible) {
    painter.save();
    painter.setPen(QPen(Qt::gray, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    painter.restore();
  }
  front.setBackgroundVisible(false);

  TrpChart shade = model;
  const QColor side(0x70, 0x70, 0x70);
  shade.legendVisible = false;
  shade.axesVisible = false;
  shade.title.clear();
  for (TrpChartSeries& s : shade.series) {
    s.color = side;
    s.marksVisible = false;
    for (TrpChartPoint& p : s.points) p.color = side;
  }
  QGraphicsScene scene;
  PendingMarks none;
  QChart* depth = BuildChart(shade, none);
  scene.addItem(depth);
  depth->setBackgroundVisible(false);
  depth->legend()->setVisible(false);
  // Outlines in the shade too: the steps of the depth run into one solid side.
  for (QAbstractSeries* series : depth->series()) {
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
      for (QBarSet* set : bars->barSets()) set->setBorderColor(side);
    else if (auto* pie = qobject_cast<QPieSeries*>(series))
      for (QPieSlice* slice : pie->slices()) slice->setBorderColor(side);
    else if (auto* points = qobject_cast<QScatterSeries*>(series))
      points->setBorderColor(side);
  }
  depth->setGeometry(source);
  depth->setPlotArea(front.plotArea());
  if (depth->layout()) depth->layout()->activate();

  const bool pie = std::all_of(model.series.begin(), model.series.end(), [](const auto& s) { return s.kind == skPie; });
  const double reach = DepthReach(size);
  const double sx = target.width() / size.width(), sy = target.height() / size.height();
  // One step a pixel at most, so the side shows no seams.
  const int steps = static_cast<int>(std::ceil(reach * std::max(sx, sy)));
  for (int k = steps; k >= 1; --k) {
    const double d = reach * k / steps;
    const QPointF shift = pie ? QPointF(0, d) : QPointF(d, -d);
    scene.render(&painter, target.translated(shift.x() * sx, shift.y() * sy), source, Qt::IgnoreAspectRatio);
  }
}

}  // namespace

QColor MarkColorOn(const QColor& fill) { return qGray(fill.rgb()) < 110 ? QColor(Qt::white) : QColor(Qt::black); }

QColor ChartSequenceColor(int n) {
  // No white: a white bar or slice vanishes on the paper.
  static const QColor colours[] = {Qt::red,         Qt::green,     QColor(0xFF, 0xFF, 0x00), Qt::blue,
                                   QColor(0xFF, 0x80, 0x00), Qt::gray, Qt::magenta,        Qt::darkCyan,
                                   Qt::darkBlue,    Qt::darkRed,   QColor(0x00, 0xFF, 0x00), Qt::darkYellow,
                                   Qt::darkMagenta, Qt::lightGray, Qt::cyan,                 Qt::black};
  return colours[static_cast<size_t>(n) % (sizeof colours / sizeof colours[0])];
}

void PaintChart(const TrpChart& model, QPainter& painter, const QRectF& target, const QSizeF& size) {
  if (size.width() <= 0 || size.height() <= 0) return;
  QGraphicsScene scene;
  PendingMarks marks;
  QChart* chart = BuildChart(model, marks);
  scene.addItem(chart);  // the scene owns the chart
  const bool depth = model.view3D && !model.series.empty();
  LayOutChart(*chart, size, marks, depth ? DepthReach(size) : 0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF source(QPointF(0, 0), size);
  if (depth) PaintDepth(model, *chart, painter, target, size);
  scene.render(&painter, target, source, Qt::IgnoreAspectRatio);
  painter.restore();
}

TrpChartLook InspectChart(const TrpChart& model, const QSizeF& size) {
  TrpChartLook look;
  QGraphicsScene scene;
  PendingMarks marks;
  QChart* chart = BuildChart(model, marks);
  scene.addItem(chart);
  LayOutChart(*chart, size, marks);
  if (chart->legend()->isVisible())
    for (QLegendMarker* m : chart->legend()->markers())
      if (m->isVisible()) look.legend << m->label();
  for (QAbstractSeries* series : chart->series()) {
    if (series->objectName() == QStringLiteral("legend")) continue;
    std::vector<QColor> colours;
    QStringList texts;
    if (auto* pie = qobject_cast<QPieSeries*>(series)) {
      for (QPieSlice* slice : pie->slices()) {
        colours.push_back(slice->color());
        if (slice->isLabelVisible()) texts << slice->label();
      }
    } else {
      QXYSeries* xy = qobject_cast<QXYSeries*>(series);
      auto* area = qobject_cast<QAreaSeries*>(series);
      if (area) {
        for (const PendingMark& m : marks)
          if (m.series == series && m.dot.isValid()) colours.push_back(m.dot);
        xy = nullptr;
      }
      if (xy) {
        for (int i = 0; i < xy->count(); ++i) {
          const QVariant c = xy->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color);
          colours.push_back(c.isValid() ? c.value<QColor>() : xy->color());
        }
      }
      if (xy || area) {
        for (const PendingMark& m : marks)
          if (m.series == series && !m.dot.isValid()) texts << m.text;
      } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
        for (QBarSet* set : bars->barSets()) colours.push_back(set->color());
        for (const PendingMark& m : marks)
          if (m.series == series) texts << m.text;
      }
    }
    look.pointColors.push_back(colours);
    look.marks.push_back(texts);
  }
  return look;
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
