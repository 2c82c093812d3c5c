// How objects look on the design surface: the area each covers (hit tests and repaints), the
// band pattern with its title tab, and the subreport placeholder.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "report/BandView.h"
#include "report/DesignerSeam.h"
#include "report/LangStrings.h"
#include "report/RpPage.h"

namespace report {
namespace {

const QColor kBtnFace(0xF0, 0xF0, 0xF0);
const QColor kBtnShadow(0xA0, 0xA0, 0xA0);
const QColor kBtnHighlight(Qt::white);

// Used both for measuring and for drawing the titles; a different font in one place would make the
// text miss its tab.
QFont TitleFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(11);  // 8 pt at 96 per inch
  return f;
}

// A checkerboard of single pixels: (0,0) is white, (1,0) grey.
QBrush BandPattern() {
  QImage tile(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, (x + y) % 2 ? 0xC0C0C0 : 0xFFFFFF);
  return QBrush(tile);
}

// Without a page the view's own size is returned, so a band drawn alone keeps its width.
int PageWidth(const TrpView& v) {
  return v.ParentPage ? v.ParentPage->Geometry.DesignPageWidth : v.Width;
}
int PageHeight(const TrpView& v) {
  return v.ParentPage ? v.ParentPage->Geometry.DesignPageHeight : v.Height;
}

}  // namespace

// h is how far the frame reaches out on the left and top, g on the right and bottom. Before
// rounding, a frame width of 3 gives 1.5 and 1, or 4.5 and 4 for style 5. Sides without a frame
// line add nothing.
QRegion TrpView::ClipRegion(bool wide) const {
  double fw = FrameWidth;
  int h, g;
  if (FrameStyle == 5) {
    h = Round(fw * 1.5);
    g = Round(fw + (fw - 1) / 2);
  } else {
    h = Round(fw / 2);
    g = Round((fw - 1) / 2);
  }
  // A QRect built from two points includes both corners; normalized() below copes with a negative
  // width or height.
  QRect r(QPoint(Left - ((FrameTyp & rpftLeft) ? h : 0), Top - ((FrameTyp & rpftTop) ? h : 0)),
          QPoint(Left + Width + ((FrameTyp & rpftRight) ? g : 0), Top + Height + ((FrameTyp & rpftBottom) ? g : 0)));
  if (wide) r.adjust(-10, -10, 10, 10);
  return QRegion(r.normalized());
}

// Clamping keeps the string number in the table: a type below 0 gets the first name, one above
// NoBand gets NoBand's.
QString TrpBandView::TypeName() const { return LoadLangString(55077 + std::clamp(BandType(), 0, int(NoBand))); }

// Text of 110 pixels gives a tab of 118, text of 80 the minimum of 100. ClipRegion and
// DrawToCanvas both rely on this value, so hit area and drawn tab agree.
int TrpBandView::TitleWidth() const {
  return std::max(100, QFontMetrics(TitleFont()).horizontalAdvance(TypeName()) + 8);
}

QRegion TrpBandView::ClipRegion(bool wide) const {
  // One pixel more each way, because drawRect puts its right and bottom lines at Left + Width and
  // Top + Height.
  QRect band(Left, Top, Width + 1, Height + 1);
  if (wide) band.adjust(-10, -10, 10, 10);
  int w = TitleWidth();
  // The tab lies outside the band: to the left of a cross band, running down, and above other
  // bands.
  QRect tab = IsCrossBand() ? QRect(Left - 18, Top, 18, w) : QRect(Left, Top - 18, w, 18);
  return QRegion(band.normalized()).united(tab);
}

// Drawing also changes the object: the frame width becomes 1, and the band is stretched over the
// page's height if it is a cross band, else over its width. This comes first so that the outline,
// the columns and the tab use the new geometry.
void TrpBandView::DrawToCanvas(QPainter& canvas) {
  FrameWidth = 1;
  if (IsCrossBand()) {
    Top = 0;
    Height = PageHeight(*this);
  } else {
    Left = 0;
    Width = PageWidth(*this);
  }
  PrepareDraw(&canvas);
  BeginScaling();
  canvas.save();
  canvas.fillRect(QRect(DrawRect.topLeft(), QPoint(DrawRect.right() - 1, DrawRect.bottom() - 1)), BandPattern());
  canvas.setFont(TitleFont());
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(QPen(kBtnFace, 1));
  canvas.drawRect(Left, Top, Width, Height);
  if (Columns > 1 && ParentPage && !IsCrossBand()) {
    canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // As many as the build prints at most, and only those starting on the page: a damaged
    // template's millions of columns would keep the designer drawing.
    constexpr int kMostColumns = 100;
    const int columns = std::min(Columns, kMostColumns);
    for (int c = 0; c < columns; ++c) {
      // With a print area starting at 20, columns of 200 and a gap of 10, column 2 starts at 440.
      // The 64-bit arithmetic keeps huge widths from overflowing before the range check, after
      // which the cast to int fits.
      const qint64 x = ParentPage->PrintAreaLeft() + qint64(c) * (qint64(ColumnWidth) + ColumnGap);
      if (x < 0 || x > PageWidth(*this)) break;
      canvas.drawRect(static_cast<int>(x), Top, ColumnWidth, Height);
    }
  }
  if (!ShowBandTitles) {  // the designer's option hides the title tabs
    // Leaving early must undo the canvas state and the scaling just as the normal end does.
    canvas.restore();
    EndScaling();
    return;
  }
  int w = TitleWidth();
  QString name = TypeName();
  if (IsCrossBand()) {
    canvas.fillRect(QRect(Left - 18, Top, 18, w), kBtnFace);
    canvas.setPen(kBtnShadow);
    canvas.drawLine(Left - 18, Top + w - 2, Left - 1, Top + w - 2);
    canvas.setPen(Qt::black);
    canvas.drawLine(Left - 18, Top + w - 1, Left - 1, Top + w - 1);
    canvas.setPen(kBtnHighlight);
    canvas.drawLine(Left - 18, Top, Left - 18, Top + w - 1);
    canvas.setPen(Qt::black);
    // The anchor lies the length of the name plus 4 below the tab's top, since the text runs along
    // the tab; drawText then counts from that anchor.
    CreateRotatedFont(canvas, TitleFont(), QPointF(Left - 15, Top + QFontMetrics(TitleFont()).horizontalAdvance(name) + 4));
    canvas.drawText(0, QFontMetrics(TitleFont()).ascent(), name);
  } else {
    canvas.fillRect(QRect(Left, Top - 18, w, 18), kBtnFace);
    canvas.setPen(kBtnShadow);
    canvas.drawLine(Left + w - 2, Top - 18, Left + w - 2, Top - 1);
    canvas.setPen(Qt::black);
    canvas.drawLine(Left + w - 1, Top - 18, Left + w - 1, Top - 1);
    // drawText expects the baseline, hence the ascent added to the top of the text.
    canvas.drawText(Left + 4, Top - 17 + QFontMetrics(TitleFont()).ascent(), name);
  }
  canvas.restore();
  EndScaling();
}

void TrpSubReportView::DrawToCanvas(QPainter& canvas) {
  PrepareDraw(&canvas);
  BeginScaling();
  canvas.save();
  canvas.fillRect(QRect(Left, Top, Width, Height), Qt::white);
  canvas.setPen(QPen(Qt::gray, 1));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(Left, Top, Width, Height);
  canvas.setFont(TitleFont());
  canvas.setPen(Qt::black);
  QString text = Name;
  // SubPage counts from 0: a value of 0 is shown as ": Page1".
  if (ActiveReport) text += QStringLiteral(": Page") + QString::number(SubPage + 1);
  canvas.drawText(QRect(Left + 2, Top + 2, Width - 4, Height - 4), Qt::AlignLeft | Qt::AlignTop, text);
  canvas.restore();
  EndScaling();
}

}  // namespace report
