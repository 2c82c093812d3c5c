#pragma once
// The charting control of the statistics windows: bar and pie series of labelled values, one
// colour per bar or per series, value marks. The series are our own model; Qt Charts draws them,
// on screen and into pictures for printing.
#include <QChartView>
#include <QColor>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "platform/ui/Control.h"
#include "report/chart/ChartModel.h"

namespace queries::stats {

enum class SeriesKind { Bar, Pie };

class TChartSeries {
 public:
  struct Point {
    QString label;
    double value = 0;
  };
  SeriesKind Kind = SeriesKind::Bar;
  QString Name;
  QColor Color;                 // invalid: the chart's colour sequence
  bool ColorEachPoint = false;  // one colour per bar from the chart's sequence

  void Clear() { points_.clear(); }
  void Add(double value, const QString& label) { points_.push_back({label, value}); }
  int Count() const { return static_cast<int>(points_.size()); }
  const Point& At(int i) const { return points_[static_cast<size_t>(i)]; }

 private:
  std::vector<Point> points_;
};

class TChart : public QChartView, public platform::ui::TControl {
  Q_OBJECT
 public:
  explicit TChart(QWidget* parent);

  QString Title;
  bool TitleVisible = false;
  bool LegendVisible = false;
  QColor BackColor{0xC0, 0xC0, 0xC0};
  bool Gradient = false;

  TChartSeries* AddSeries(SeriesKind kind, const QString& name, const QColor& color = {});
  TChartSeries* Series(int i) const { return series_[static_cast<size_t>(i)].get(); }
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  void ClearAll();
  // Redraws from the series; call after filling them.
  void Refresh();
  // The chart drawn at the given size.
  QImage Render(const QSize& size) const;
  // Its settings and series for a chart report object (CopyChartSeries).
  report::TrpChart ReportChart() const;

  // The default colour of the n-th bar or series.
  static QColor SequenceColor(int n);

 private:
  QChart* Build() const;
  std::vector<std::unique_ptr<TChartSeries>> series_;
};

}  // namespace queries::stats
