#pragma once
// The text object: its font, alignment, highlight, spacing and stream record. Layout and
// drawing come with the engine's drawing code.
#include "report/RpView.h"

class QFont;
class QFontMetricsF;
class QPointF;

namespace report {

// Memo flag bits.
enum : int {
  mfStretched = 1, mfWordWrap = 2, mfWordBreak = 4, mfAutoWidth = 8, mfTextOnly = 16,
  mfSuppress = 32, mfHideZeros = 64, mfUnderlines = 128, mfRTLReading = 256
};
// Alignment bits.
enum : int { rptaLeft = 0, rptaRight = 1, rptaCenter = 2, rptaVertical = 4, rptaMiddle = 8, rptaDown = 16 };

class TrpMemoView : public TrpStretcheable {
 public:
  TrpMemoView();
  QString ClassName() const override { return QStringLiteral("TrpMemoView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpMemoView>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;

  void DrawToCanvas(QPainter& canvas) override;
  void PrintToStream(QIODevice& s) override;
  // Its lines go to the filter where they would be drawn (alignment and spacing applied).
  void ExportToFilter(TrpExportSink& filter) override;
  int CalcHeight() override;
  // Split printing: the height of one line with its gaps, and the height of the laid-out lines
  // that do not fit into the object's present height. With StretchPhase 2, PrintToStream writes
  // the lines that fit and keeps the rest for the next part.
  int MinimumHeight() const;
  int RemainingHeight() const;
  int LinesFitting() const;
  // The width the text needs on one line per paragraph, with frame and gaps (design pixels).
  int CalcWidth() const;
  // LINES.ADD/CLEAR/DELETE/INDEXOF besides the inherited methods.
  void CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                  QVariant& result) override;

  // PrintedLines from the field's text.
  void LoadFromBlob(const QVariant& content) override;
  // PrintedLines from Memo with every [expression] replaced (not with TextOnly).
  void ExpandMemo();
  // Lays PrintedLines out at scale 1 into the returned lines (each paragraph's last line ends
  // with the mark); sets LaidOutHeight and LineStep.
  QStringList WrapMemo();
  // The two layouts WrapMemo chooses between; each fills LayoutBuffer and sets LaidOutHeight.
  // `fm` measures the lines to wrap; null when none is wrapped (PreWrapped, or no WordWrap).
  void LayOutLines(const QFontMetricsF* fm);
  void LayOutRotatedLines(const QFontMetricsF* fm);
  // Draws PrintedLines (already laid out) on DrawCanvas inside the scaled geometry.
  void ShowMemo();
  // Horizontal lines, one after the other from the top (or its vertical alignment).
  void DrawMemoLines(QPainter& p, const QFont& font, int px, const QRect& clip);
  // Lines turned by 90 degrees, running upward from the bottom edge.
  void DrawRotatedLines(QPainter& p, const QFont& font, int px);
  // One turned line whose text starts at `base` and runs upward.
  void DrawRotatedLine(QPainter& p, const QFont& font, const QPointF& base, int step, const QString& line);
  // One laid-out line at its place; to the export instead while ExportingText.
  void DrawMemoLine(QPainter& p, const QPointF& at, const QFontMetricsF& fm, const QString& line);
  // The ruled lines under the text rows (the Underlines flag).
  void DrawUnderlines(QPainter& canvas);
  // The object's font at the zoom it draws at.
  QFont ZoomedFont() const;
  // The font's height in design pixels (points at 96 per inch).
  int FontPixelHeight() const;

  static constexpr QChar kLineEnd = QChar(1);

  QString LastPrintedText;
  // Lines go to the export (ExportSink) instead of the canvas.
  bool ExportingText = false;
  TrpExportSink* ExportSink = nullptr;
  bool PreWrapped = false;
  int LaidOutHeight = 0;
  bool StopAtBottom = false;
  int LineStep = 0;
  int LineCursor = 0;

  TrpFont Font;
  int Alignment = 0;
  int HighlightStyle = 2;  // bold
  quint32 HighlightFontColor = 0;
  quint32 HighlightFillColor = 0xFFFFFF;
  QString HighlightCondition;
  int LineSpacing = 2;
  int CharSpacing = 0;

 protected:
  const PropDecls& Declarations() const override;
};

// The lines the last text layout produced (every text object lays out into this one list).
QStringList& LayoutBuffer();

// Where a word may be hyphenated: the 1-based positions after which a break is allowed (none
// for words of 3 characters or fewer).
QList<int> HyphenPositions(const QString& word);

}  // namespace report
