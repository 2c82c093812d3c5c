/*
 * Draws labelled values as pies and bars from a model of its own. The series hold the data, and
 * Build turns them into a fresh Qt chart each time, which Refresh puts on screen and Render paints
 * into a picture. ReportChart takes another path and copies the same series into the report's
 * chart model. Changes to series or settings therefore stay invisible until Refresh is called.
 */
#include "queries/stats/Chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace queries::stats {

namespace {

// Head room for the value marks above the tallest bar, and ticks that never repeat a label:
// counts get whole steps, amounts as many decimals as the step needs.
void ScaleValueAxis(QValueAxis& axis, double top, bool whole) {
  // The upper end is rounded up to a multiple of the step count, so each tick is a whole number. A
  // top of 10 gives 12 with ticks 0, 3, 6, 9, 12; a top of 1 gives 2 with ticks 0, 1, 2. With no
  // values the range is 0 to 1, never empty.
  if (whole) {
    int steps = 4;
    int upper = std::max(1, static_cast<int>(std::ceil(top * 1.15)));
    steps = std::min(steps, upper);
    upper = (upper + steps - 1) / steps * steps;
    axis.setTickCount(steps + 1);
    axis.setRange(0, upper);
    axis.setLabelFormat(QStringLiteral("%.0f"));
    return;
  }
  axis.setRange(0, top * 1.15);
  axis.applyNiceNumbers();
  // The step is measured after applyNiceNumbers, because that call changes both the range and the
  // tick count.
  const double step = (axis.max() - axis.min()) / std::max(1, axis.tickCount() - 1);
  int decimals = 0;
  // Multiplies by ten until the step is whole, at most three times: 0.25 becomes 2.5, then 25, so
  // two decimals. The tolerance absorbs binary rounding, which would otherwise add decimals.
  for (double scaled = step; decimals < 3 && std::abs(scaled - std::round(scaled)) > 1e-9; scaled *= 10) ++decimals;
  axis.setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
}

// Whole values are written without decimals and others with two: 12 gives "12", 12.5 gives
// "12.50".
QString Mark(double value) {
  return QString::number(value, 'f', value == static_cast<qint64>(value) ? 0 : 2);
}

}  // namespace

TChart::TChart(QWidget* parent) : QChartView(parent), TControl(this) {
  setRenderHint(QPainter::Antialiasing);
  Refresh();
}

QColor TChart::SequenceColor(int n) {
  static const QColor colours[] = {Qt::red,         Qt::green,       QColor(0xFF, 0xFF, 0x00),
                                   Qt::blue,        Qt::white,       Qt::gray,
                                   Qt::magenta,     Qt::darkCyan,    Qt::darkBlue,
                                   Qt::darkRed,     QColor(0x00, 0xFF, 0x00), Qt::darkYellow,
                                   Qt::darkMagenta, Qt::lightGray,   Qt::cyan,
                                   Qt::black};
  // The sequence starts over after its 16 colours, so n = 16 is red again.
  return colours[n % (sizeof colours / sizeof colours[0])];
}

// The chart keeps ownership. The returned pointer stays valid when more series are added, since
// the vector moves only the unique_ptrs and not the series. Nothing is redrawn here.
TChartSeries* TChart::AddSeries(SeriesKind kind, const QString& name, const QColor& color) {
  auto s = std::make_unique<TChartSeries>();
  s->Kind = kind;
  s->Name = name;
  s->Color = color;
  series_.push_back(std::move(s));
  return series_.back().get();
}

void TChart::ClearAll() {
  // Only the points go; the series stay, so pointers handed out by AddSeries can be filled again.
  for (auto& s : series_) s->Clear();
  Refresh();
}

void TChart::Refresh() {
  // Fetched before setChart, after which chart() returns the new one and the old could no longer
  // be reached.
  QChart* old = chart();
  setChart(Build());
  // setChart does not take the old chart's ownership away from us.
  if (old && old != chart()) delete old;
}

// Returns a new chart that the caller has to take over. Pies are added as they are met, while bar
// series are collected first because they share one pair of axes. With no bar series the chart is
// returned without axes.
QChart* TChart::Build() const {
  auto* chart = new QChart;
  chart->setTitle(TitleVisible ? Title : QString());
  chart->legend()->setVisible(LegendVisible);
  if (Gradient) {
    QLinearGradient g(0, 0, 0, 1);
    // Coordinates from 0 to 1 are relative to the painted area, so the blend runs from white at
    // the top to BackColor at the bottom at every size.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, BackColor);
    chart->setBackgroundBrush(g);
  } else {
    chart->setBackgroundBrush(BackColor);
  }
  chart->setAnimationOptions(QChart::NoAnimation);

  std::vector<const TChartSeries*> bars;
  int colourIndex = 0;
  for (const auto& s : series_) {
    if (s->Kind == SeriesKind::Pie) {
      auto* pie = new QPieSeries;
      pie->setName(s->Name);
      for (int i = 0; i < s->Count(); ++i) {
        // A part without value has no slice to label; its label would sit on its neighbours'.
        if (!(s->At(i).value > 0)) continue;
        QPieSlice* slice = pie->append(s->At(i).label + " " + Mark(s->At(i).value), s->At(i).value);
        // The colour follows the point's index, not the number of slices drawn, so a part keeps
        // its colour when an earlier one is zero and skipped.
        slice->setColor(SequenceColor(i));
        slice->setLabelColor(report::MarkColorOn(BackColor));  // written beside the slice
        slice->setLabelVisible(true);
      }
      chart->addSeries(pie);
    } else {
      bars.push_back(s.get());
    }
  }
  if (bars.empty()) return chart;

  QStringList categories;
  int count = 0;
  // Series may differ in length. The longest sets the number of categories, and each category
  // takes its label from the first series that reaches it.
  for (const TChartSeries* s : bars) count = std::max(count, s->Count());
  for (int i = 0; i < count; ++i) {
    QString label;
    for (const TChartSeries* s : bars)
      if (i < s->Count()) { label = s->At(i).label; break; }
    categories << label;
  }

  QAbstractBarSeries* series = nullptr;
  if (bars.size() == 1 && bars.front()->ColorEachPoint) {
    // One bar per set, stacked on zeros elsewhere, so each bar keeps its own colour.
    auto* stacked = new QStackedBarSeries;
    const TChartSeries* s = bars.front();
    for (int i = 0; i < s->Count(); ++i) {
      auto* set = new QBarSet(s->At(i).label);
      // For the values 5 and 8 the sets are {5, 0} and {0, 8}: stacking the zeros adds no height,
      // and each category shows one bar.
      for (int j = 0; j < s->Count(); ++j) *set << (j == i ? s->At(i).value : 0.0);
      set->setColor(SequenceColor(i));
      set->setLabelColor(report::MarkColorOn(set->color()));  // written on the bar
      stacked->append(set);
    }
    series = stacked;
  } else {
    auto* grouped = new QBarSeries;
    for (const TChartSeries* s : bars) {
      auto* set = new QBarSet(s->Name);
      // Shorter series are filled up with zeros so that every set has one value per category.
      for (int i = 0; i < count; ++i) *set << (i < s->Count() ? s->At(i).value : 0.0);
      set->setColor(s->Color.isValid() ? s->Color : SequenceColor(colourIndex));
      set->setLabelColor(report::MarkColorOn(BackColor));  // written above the bar
      // Advances for series with a colour of their own too, so the sequence colour depends on the
      // position among the bar series.
      ++colourIndex;
      grouped->append(set);
    }
    grouped->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series = grouped;
  }
  series->setLabelsVisible(true);
  series->setLabelsFormat(QStringLiteral("@value"));
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto* y = new QValueAxis;
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  // Starting at 0 keeps the axis at zero or above. A single fractional value in any bar series
  // switches the whole axis from whole steps to decimals.
  double top = 0;
  bool whole = true;
  for (const TChartSeries* s : bars)
    for (int i = 0; i < s->Count(); ++i) {
      top = std::max(top, s->At(i).value);
      whole = whole && s->At(i).value == std::floor(s->At(i).value);
    }
  ScaleValueAxis(*y, top, whole);
  return chart;
}

// Builds a chart apart from the one on screen, so the picture can have another size and also shows
// changes not yet refreshed.
QImage TChart::Render(const QSize& size) const {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QGraphicsScene scene;
  QChart* chart = Build();
  // The scene owns the chart from here on and deletes it when the function returns.
  scene.addItem(chart);
  chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// Carries over title, legend, background colour and points, but not the gradient.
report::TrpChart TChart::ReportChart() const {
  report::TrpChart out;
  out.title = TitleVisible ? Title : QString();
  out.legendVisible = LegendVisible;
  out.axesVisible = true;
  out.background = BackColor;
  int colour = 0;
  for (const auto& s : series_) {
    report::TrpChartSeries series;
    series.kind = s->Kind == SeriesKind::Pie ? report::skPie : report::skBar;
    series.title = s->Name;
    // A pie needs a colour per slice whatever its ColorEachPoint says, just as Build colours
    // slices by index.
    series.colorEachPoint = s->Kind == SeriesKind::Pie || s->ColorEachPoint;
    // Colours of the sequence are left to the printed chart's own, which has no white: a white
    // bar or slice would vanish on the paper.
    series.color = s->Color.isValid() ? s->Color : report::ChartSequenceColor(colour);
    series.markStyle = s->Kind == SeriesKind::Pie ? report::msLabelValue : report::msValue;
    for (int i = 0; i < s->Count(); ++i) series.Add(s->At(i).value, s->At(i).label);
    out.series.push_back(std::move(series));
    // Pies do not use up a sequence colour, so the bars are counted the same way as in Build.
    if (s->Kind != SeriesKind::Pie) ++colour;
  }
  return out;
}

}  // namespace queries::stats
