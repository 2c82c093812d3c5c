#pragma once
// The chart report object. Data mode: its memo holds labels and values as ";"-separated lines,
// typed in or collected while the report runs from the printed text of two named objects.
// Picture mode (no memo lines, no object names): it shows its chart control as the application
// filled it (CopyChartSeries) and stores that drawing as an SVG picture in templates and
// prepared pages.
#include <QByteArray>
#include <QLocale>

#include "report/RpView.h"
#include "report/chart/ChartModel.h"

namespace report {

class TrpChartView : public TrpView {
 public:
  TrpChartView();
  QString ClassName() const override { return QStringLiteral("TrpChartView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpChartView>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  void DrawToCanvas(QPainter& canvas) override;
  void PrintToStream(QIODevice& s) override;
  // Collects the first printed line of the label or value object.
  void ObserveView(TrpView& printed) override;
  const PropDecls& Declarations() const override;
  // The chart editor (TrpChartForm).
  int OpenEditor() override;

  // The data-mode chart of the given memo lines; false when the lines draw nothing.
  bool ChartFromLines(const QStringList& lines, TrpChart* out) const;
  bool DataMode(const QStringList& lines) const;

  int SeriesKind = skLine;
  bool Use3D = true;
  bool SingleSeries = true;
  bool LegendVisible = true;
  bool AxesVisible = false;
  bool MarksVisible = true;
  bool PointColors = true;
  int MarkStyle = msValue;
  qint32 TopCount = 0;
  QString LabelObjectName, ValueObjectName, OthersLabel;

  TrpChart Chart;      // the chart control
  QByteArray Picture;  // the stored picture of picture mode (SVG)
  int SeriesCounter = 0;
  QString LastText;

 private:
  // Draws into DrawRect; false when nothing was drawn.
  bool ShowChart();
  QSizeF savedDesign_;
};

// Empties the view's chart control, takes over the chart and its series, and clears the memo,
// the object names and the picture, so the view is in picture mode.
void CopyChartSeries(TrpView& view, const TrpChart& chart);

// A memo item as a number: trimmed of leading non-digits (but "-") and trailing non-digits,
// thousands separators of the locale dropped; 0 when it is no number.
double ChartItemToFloat(const QString& item, const QLocale& locale = QLocale());
// The N largest points first, the rest summed under the others label (when there is one).
void TopGrouping(QString& labels, QString& values, int n, const QString& othersLabel);

// Registers the chart object as an add-in object class (once per process).
void RegisterChartView();

// The palette component of the chart object: a form that holds one makes the chart object part
// of the program (it registers the object class when made).
class TrpChartObject {
 public:
  TrpChartObject();
};

}  // namespace report
