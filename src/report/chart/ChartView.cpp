/*
 * Turns labels and values kept as ";"-separated text into a chart, draws it and streams it, or
 * shows and stores a finished picture instead. While a report runs, ObserveView appends the
 * printed text of two named objects to Memo; DrawToCanvas copies Memo to PrintedLines, and
 * ShowChart has ChartFromLines parse them before PaintChart draws the result. DataMode picks
 * between the two forms, for drawing as for saving. PrintToStream empties Memo after writing, so
 * the lines must be complete by then.
 */
#include "report/chart/ChartView.h"

#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <map>

#include "report/Stream.h"

namespace report {
namespace {

// Only the first 12 bytes carry settings; the others are written as zero. Reading demands the full
// length, so a change here makes the stored records unreadable.
constexpr int kRecordSize = 48;

// The text up to the next ";" (or the end); the position moves past the ";".
QString ReadChartItem(const QString& line, int& pos) {
  int end = line.indexOf(u';', pos);
  if (end < 0) end = line.size();
  QString item = line.mid(pos, end - pos);
  // At the last item without a ";" this lands one past the end, which still stops the callers'
  // "pos < size" loops.
  pos = end + 1;
  return item;
}

// With the final ";" the number of semicolons equals the number of items: "a;b" becomes "a;b;",
// two of each. The counts in ChartFromLines rely on this.
QString WithFinalSemicolon(QString line) {
  if (!line.endsWith(u';')) line += u';';
  return line;
}

}  // namespace

// With an English locale "$1,234.50 USD" is cut to "1,234.50", loses the comma and gives 1234.5.
// An item without digits ends up empty and gives 0.
double ChartItemToFloat(const QString& item, const QLocale& locale) {
  QString t = item.trimmed();
  while (!t.isEmpty() && t.front() != u'-' && !t.front().isDigit()) t.remove(0, 1);
  while (!t.isEmpty() && !t.back().isDigit()) t.chop(1);
  t.remove(locale.groupSeparator());
  bool ok = false;
  double v = locale.toDouble(t, &ok);
  return ok ? v : 0;
}

// Rewrites both strings in place. Labels "a;b;c;" with values "5;20;10;", n = 2 and the others
// label "Rest" become "b;c;Rest;" and "20;10;5;".
void TopGrouping(QString& labels, QString& values, int n, const QString& othersLabel) {
  // Sorted by the value's fixed-width text, as "%12.3f=label".
  std::vector<std::pair<QString, QString>> entries;
  int p1 = 0, p2 = 0;
  while (p1 < labels.size() && p2 < values.size()) {
    QString label = ReadChartItem(labels, p1);
    double value = ChartItemToFloat(ReadChartItem(values, p2));
    // Right-aligning in twelve characters makes text order equal numeric order for non-negative
    // values that fit, since a space sorts before a digit: 5 comes before 20. The values are
    // rounded to three decimals here.
    entries.emplace_back(QString::asprintf("%12.3f", value) + "=" + label, label);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  labels.clear();
  values.clear();
  const int count = static_cast<int>(entries.size());
  for (int i = 1; i <= n && i <= count; ++i) {
    // The entries ascend, so the largest are taken from the end backwards.
    const auto& e = entries[static_cast<size_t>(count - i)];
    labels += e.second + ";";
    values += QString::number(ChartItemToFloat(e.first.section(u'=', 0, 0))) + ";";
  }
  double rest = 0;
  for (int i = 0; i < count - n; ++i) rest += ChartItemToFloat(entries[static_cast<size_t>(i)].first.section(u'=', 0, 0));
  // Without an others label the sum is dropped and the chart shows just the n largest points.
  if (!othersLabel.isEmpty()) {
    labels += othersLabel + ";";
    values += QString::number(rest) + ";";
  }
}

TrpChartView::TrpChartView() {
  ObjectType = 10;
  NamePrefix = QStringLiteral("Chart");
  Flags |= 0x8000;
}

// The number of lines counts, not their content: one empty line is enough for data mode.
bool TrpChartView::DataMode(const QStringList& lines) const {
  return !lines.isEmpty() || !LabelObjectName.isEmpty() || !ValueObjectName.isEmpty();
}

void TrpChartView::LoadFromStream(QIODevice& s) {
  TrpView::LoadFromStream(s);
  // The leading byte selects the form: 0 for the settings record and three strings, anything else
  // for a picture with its length in front. SaveToStream must write the same order.
  if (StreamReadByte(s) == 0) {
    QByteArray r = StreamReadBytes(s, kRecordSize);
    if (r.size() < kRecordSize) throw StreamError("chart record");
    SeriesKind = static_cast<quint8>(r[0]);
    Use3D = r[1] != 0;
    SingleSeries = r[2] != 0;
    LegendVisible = r[3] != 0;
    AxesVisible = r[4] != 0;
    MarksVisible = r[5] != 0;
    PointColors = r[6] != 0;
    MarkStyle = static_cast<quint8>(r[7]);
    TopCount = qFromLittleEndian<qint32>(r.constData() + 8);
    LabelObjectName = StreamReadString(s);
    ValueObjectName = StreamReadString(s);
    OthersLabel = StreamReadString(s);
  } else {
    Picture.clear();
    qint32 n = StreamReadInt(s);
    if (n < 0) throw StreamError("chart picture");
    Picture = StreamReadBytes(s, n);
    if (Picture.size() != n) throw StreamError("chart picture");
  }
}

void TrpChartView::SaveToStream(QIODevice& s) {
  TrpView::SaveToStream(s);
  // A view on a prepared page is judged by the lines it was printed with, a template by its memo.
  if (DataMode(InPreparedPage ? PrintedLines : Memo)) {
    QByteArray r(kRecordSize, '\0');
    r[0] = static_cast<char>(SeriesKind);
    r[1] = Use3D;
    r[2] = SingleSeries;
    r[3] = LegendVisible;
    r[4] = AxesVisible;
    r[5] = MarksVisible;
    r[6] = PointColors;
    r[7] = static_cast<char>(MarkStyle);
    qToLittleEndian<qint32>(TopCount, r.data() + 8);
    StreamWriteByte(s, 0);
    StreamWriteBytes(s, r);
    StreamWriteString(s, LabelObjectName);
    StreamWriteString(s, ValueObjectName);
    StreamWriteString(s, OthersLabel);
    return;
  }
  // The chart control as filled now, else the picture kept from reading.
  QByteArray picture = Picture;
  // A filled chart control is drawn anew at the current size. Otherwise the picture read earlier
  // is written back unchanged, so loading and saving keeps it even though the series themselves
  // are not stored.
  if (!Chart.series.empty() && Width > 0 && Height > 0) {
    TrpChart drawn = Chart;
    drawn.background = FillColor == kNoColor ? QColor(Qt::white) : ColorFromValue(FillColor);
    picture = ChartToSvg(drawn, QSize(Width, Height));
  }
  StreamWriteByte(s, 1);
  StreamWriteInt(s, static_cast<qint32>(picture.size()));
  StreamWriteBytes(s, picture);
}

void TrpChartView::ObserveView(TrpView& printed) {
  if (!LabelObjectName.isEmpty() && !ValueObjectName.isEmpty() && Memo.size() < 2) Memo = QStringList{QString(), QString()};
  int line;
  if (printed.Name.compare(LabelObjectName, Qt::CaseInsensitive) == 0 && !LabelObjectName.isEmpty()) {
    // Each printed label opens the next value line, so the label object has to print before its
    // values. With several series, label A, values 1 and 2, label B, value 3 give the lines
    // "A;B;", "1;2;" and "3;".
    ++SeriesCounter;
    line = 0;
  } else if (printed.Name.compare(ValueObjectName, Qt::CaseInsensitive) == 0 && !ValueObjectName.isEmpty()) {
    line = SeriesCounter;
  } else {
    return;
  }
  if (SingleSeries) SeriesCounter = 1;
  while (Memo.size() <= line) Memo << QString();
  if (!printed.PrintedLines.isEmpty()) {
    LastText = printed.PrintedLines.first();
    Memo[line] += LastText + ";";
  }
}

bool TrpChartView::ChartFromLines(const QStringList& lines, TrpChart* out) const {
  TrpChart chart;
  chart.frameVisible = false;
  chart.view3D = Use3D;
  chart.legendVisible = LegendVisible;
  chart.axesVisible = AxesVisible;
  QString l1 = lines.value(0), l2 = lines.value(1);
  if (l1.isEmpty() || l2.isEmpty()) return false;
  l1 = WithFinalSemicolon(l1);
  l2 = WithFinalSemicolon(l2);
  auto newSeries = [&](const QString& title) {
    TrpChartSeries s;
    s.kind = SeriesKind;
    s.title = title;
    s.colorEachPoint = PointColors;
    s.marksVisible = MarksVisible;
    s.markStyle = MarkStyle;
    return s;
  };
  if (SingleSeries) {
    const int n = static_cast<int>(l1.count(u';'));
    // Labels and values pair up by position, so unequal counts draw nothing: "a;b" needs exactly
    // two values.
    if (n != l2.count(u';')) return false;
    if (TopCount > 0 && TopCount < n) TopGrouping(l1, l2, TopCount, OthersLabel);
    TrpChartSeries s = newSeries(QString());
    int p1 = 0, p2 = 0;
    while (p1 < l1.size() && p2 < l2.size()) {
      QString label = ReadChartItem(l1, p1);
      s.Add(ChartItemToFloat(ReadChartItem(l2, p2)), label);
    }
    chart.series.push_back(std::move(s));
  } else {
    const int n = static_cast<int>(l1.count(u';'));
    // Several series need one value line per title: the titles "A;B" require three lines in total.
    // Their points carry no labels.
    if (lines.size() != n + 1) return false;
    int p1 = 0;
    for (int k = 1; k <= n; ++k) {
      TrpChartSeries s = newSeries(ReadChartItem(l1, p1));
      QString values = WithFinalSemicolon(lines[k]);
      int p = 0;
      while (p < values.size()) s.Add(ChartItemToFloat(ReadChartItem(values, p)), QString());
      chart.series.push_back(std::move(s));
    }
  }
  *out = std::move(chart);
  return true;
}

bool TrpChartView::ShowChart() {
  if (!DrawCanvas) return false;
  const QSizeF design = savedDesign_;
  TrpChart chart;
  if (!DataMode(PrintedLines)) {
    // A stored picture wins over the chart control, which is drawn only when there is no picture
    // or its bytes cannot be drawn.
    if (!Picture.isEmpty() && PaintSvg(Picture, *DrawCanvas, DrawRect)) return true;
    chart = Chart;
  } else if (!ChartFromLines(PrintedLines, &chart)) {
    return false;
  }
  chart.background = FillColor == kNoColor ? QColor(Qt::white) : ColorFromValue(FillColor);
  PaintChart(chart, *DrawCanvas, DrawRect, design);
  return true;
}

void TrpChartView::DrawToCanvas(QPainter& canvas) {
  PrepareDraw(&canvas);
  PrintedLines = Memo;
  // Taken before BeginScaling, so that ShowChart lays the chart out at the unscaled size and
  // PaintChart stretches it into DrawRect.
  savedDesign_ = QSizeF(Width, Height);
  BeginScaling();
  if (!ShowChart()) DrawBackground();
  DrawFrame();
  EndScaling();
}

void TrpChartView::PrintToStream(QIODevice& s) {
  TrpView::PrintToStream(s);
  Memo.clear();  // the next occurrence collects afresh
}

// Views of another class are left alone. The lines and names must go because DataMode tests them,
// and the old picture because ShowChart would prefer it to the new chart.
void CopyChartSeries(TrpView& view, const TrpChart& chart) {
  auto* chartView = dynamic_cast<TrpChartView*>(&view);
  if (!chartView) return;
  chartView->Chart = chart;
  chartView->Memo.clear();
  chartView->PrintedLines.clear();
  chartView->LabelObjectName.clear();
  chartView->ValueObjectName.clear();
  chartView->Picture.clear();
}

void RegisterChartView() {
  RegisterAddInView(std::make_unique<TrpChartView>(), QStringLiteral("55225"));
}

TrpChartObject::TrpChartObject() { RegisterChartView(); }

}  // namespace report
