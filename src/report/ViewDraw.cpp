// Shared drawing and printing of report objects: band alignment, scaling to device pixels, fill,
// frame, [expression] expansion and the prepared-page record.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/Report.h"
#include "report/RpPage.h"
#include "report/RpView.h"
#include "report/Stream.h"

namespace report {
namespace {

struct Saved {
  int left, top, width, height, gapX, gapY;
  double frameWidth;
};

// One saved geometry per object being scaled; scaling never nests for one object.
thread_local std::vector<std::pair<const TrpView*, Saved>> savedStack;

Qt::PenStyle PenStyleOf(int frameStyle) {
  switch (frameStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

}  // namespace

const QPen& KeptPen(const QColor& color, int width, Qt::PenStyle style, Qt::PenJoinStyle join) {
  struct Kept {
    QColor color;
    int width;
    Qt::PenStyle style;
    Qt::PenJoinStyle join;
    QPen pen;
  };
  thread_local std::vector<Kept> kept;
  const QColor wanted = color.isValid() ? color : QColor(Qt::black);
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->width == width && it->style == style && it->join == join && it->color == wanted) {
      std::rotate(kept.begin(), it, it + 1);  // the most recent first
      return kept.front().pen;
    }
  }
  QPen pen(wanted);
  pen.setWidth(width);
  pen.setStyle(style);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(join);
  if (kept.size() == 8) kept.pop_back();
  kept.insert(kept.begin(), {wanted, width, style, join, pen});
  return kept.front().pen;
}

QColor ColorFromValue(quint32 value) {
  if ((value & 0xFF000000u) == 0xFF000000u) {
    // System colours: the few the templates use, in their usual values.
    switch (value & 0xFF) {
      case 5: return QColor(Qt::white);        // window
      case 8: case 7: case 18: return QColor(Qt::black);  // texts
      case 15: return QColor(0xF0, 0xF0, 0xF0);  // button face
      case 16: return QColor(0xA0, 0xA0, 0xA0);
      default: return QColor(Qt::white);
    }
  }
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void WriteViewRecord(QIODevice& s, TrpView& view) {
  {
    RecordWriter w(s);
    w.Byte(static_cast<quint8>(view.ObjectType));
    if (view.ObjectType == 10) w.String(view.ClassName());
    w.Flush();
  }
  view.InPreparedPage = true;
  view.SaveToStream(s);
  view.InPreparedPage = false;
}

void TrpView::PrepareDraw(QPainter* canvas) {
  DrawCanvas = canvas;
  ActiveView = this;
  if (EngineMode != 1 || !ActivePage || BandAlign == 0) return;
  int left = ActivePage->PrintAreaLeft(), right = ActivePage->PrintAreaRight();
  int bandTop = 0, bandHeight = 0, bandType = 0;
  bool inBand = ActiveBuild && ActiveBuild->PrintingBand(&bandTop, &bandHeight, &bandType);
  switch (BandAlign) {
    case 3: Left = left + (right - left - Width) / 2; break;
    case 4:
      if (!inBand) {
        Left = left;
        Width = right - left - 1;
      }
      break;
    case 1: case 2: case 7: {
      // Neighbours are compared on the design page: without the build's column shift and,
      // for objects of the band being printed, with band-relative tops.
      const int shift = ActiveBuild ? ActiveBuild->PrintShiftX() : 0;
      if (ActiveBuild) right = ActiveBuild->AlignRight(right);
      const int designLeft = Left - shift;
      const TrpView* leftOne = nullptr;
      const TrpView* rightOne = nullptr;
      const bool stretched = inBand && ActiveBuild->PrintingStretchedBand();
      for (int i = 0; i < ActivePage->Count(); ++i) {
        const TrpView* v = ActivePage->At(i);
        if (v == this || v->ObjectType == 2 || (v->BandAlign != 1 && v->BandAlign != 2)) continue;
        const bool relative = inBand && ActiveBuild->HeldByBand(*v);
        // In a stretched band a candidate at this object's own top counts as well.
        if (v->Top != (relative ? Top - bandTop : Top) && !(stretched && v->Top == Top)) continue;
        if (v->BandAlign == 1 && v->Left < designLeft && (!leftOne || v->Left >= leftOne->Left)) leftOne = v;
        if (v->BandAlign == 2 && v->Left > designLeft && (!rightOne || v->Left < rightOne->Left)) rightOne = v;
      }
      const int leftEdge = leftOne ? leftOne->Left + leftOne->Width : left;
      if (BandAlign == 1) {
        Left = leftEdge;
      } else if (BandAlign == 2) {
        Left = rightOne ? rightOne->Left - Width - 1 : right - Width;
      } else {
        Left = leftEdge;
        Width = (rightOne ? rightOne->Left : right) - Left;
      }
      Left += shift;
      break;
    }
    default: break;
  }
}

void TrpView::BeginScaling() {
  savedStack.push_back({this, Saved{Left, Top, Width, Height, GapX, GapY, FrameWidth}});
  if (EngineMode == 0) {
    ZoomX = ZoomY = 1;
    ShiftX = ShiftY = 0;
  }
  double fw = FrameWidth;
  int sl = Left, st = Top, sw = Width, sh = Height;
  Left = Round(sl * ZoomX) + ShiftX;
  Top = Round(st * ZoomY) + ShiftY;
  Width = Round(sw * ZoomX);
  Height = Round(sh * ZoomY);
  FrameWidth = fw * ZoomX;
  int a = Round(fw * ZoomX / 2), b = Round(fw * ZoomY / 2);
  int e = Round((fw * ZoomX - 1) / 2), f = Round((fw * ZoomY - 1) / 2);
  GapX = Round(GapX * ZoomX) + a;
  GapY = Round(GapY * ZoomY) + b / 2;
  int r = Round((sl + sw) * ZoomX + ShiftX), bottom = Round((st + sh) * ZoomY + ShiftY);
  DrawRect = QRect(QPoint((FrameTyp & rpftLeft) ? Left + e : Left, (FrameTyp & rpftTop) ? Top + f : Top),
                   QPoint(((FrameTyp & rpftRight) ? r - a : r), ((FrameTyp & rpftBottom) ? bottom - b : bottom)));
}

void TrpView::EndScaling() {
  for (auto it = savedStack.rbegin(); it != savedStack.rend(); ++it) {
    if (it->first != this) continue;
    const Saved& v = it->second;
    Left = v.left;
    Top = v.top;
    Width = v.width;
    Height = v.height;
    GapX = v.gapX;
    GapY = v.gapY;
    FrameWidth = v.frameWidth;
    savedStack.erase(std::next(it).base());
    return;
  }
}

void TrpView::DrawBackground() {
  if (FirstPassOnly || !DrawCanvas) return;
  if (FillColor == kNoColor && EngineMode == 1) return;
  QColor fill = FillColor == kNoColor ? QColor(Qt::white) : ColorFromValue(FillColor);
  // DrawRect's right and bottom lie one past the object, as the frame's far lines do.
  DrawCanvas->fillRect(QRect(DrawRect.topLeft(), QPoint(DrawRect.right() - 1, DrawRect.bottom() - 1)), fill);
}

void TrpView::DrawFrame() {
  if (FirstPassOnly || !DrawCanvas) return;
  if ((FrameTyp & 15) == 0) return;
  QPainter& p = *DrawCanvas;
  int r = Left + Width, b = Top + Height;
  const QColor color = ColorFromValue(FrameColor);
  const int width = std::max(1, Round(FrameWidth));
  const Qt::PenStyle style = PenStyleOf(FrameStyle);
  // Only the pen changes: putting it back costs far less than a saved state, which a vector
  // device restores as a whole graphics state.
  const QPen kept = p.pen();
  if ((FrameTyp & 15) == 15 && FrameStyle != 5 && style == Qt::SolidLine) {
    // All four sides in one solid pen: one rectangle, its mitred corners covering what the
    // square ends of four lines cover, at a fraction of the cost on vector devices.
    p.setPen(KeptPen(color, width, style, Qt::MiterJoin));
    const QBrush keptBrush = p.brush();
    if (keptBrush.style() != Qt::NoBrush) p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(Left, Top, Width, Height));
    if (keptBrush.style() != Qt::NoBrush) p.setBrush(keptBrush);
    p.setPen(kept);
    return;
  }
  p.setPen(KeptPen(color, width, style));
  auto line = [&](int x1, int y1, int x2, int y2, bool vertical) {
    if (FrameStyle == 5) {  // double: two lines with the fill between
      int d = std::max(1, Round(FrameWidth));
      p.drawLine(vertical ? QLine(x1 - d, y1, x2 - d, y2) : QLine(x1, y1 - d, x2, y2 - d));
      p.drawLine(vertical ? QLine(x1 + d, y1, x2 + d, y2) : QLine(x1, y1 + d, x2, y2 + d));
    } else {
      p.drawLine(x1, y1, x2, y2);
    }
  };
  if (FrameTyp & rpftRight) line(r, Top, r, b, true);
  if (FrameTyp & rpftLeft) line(Left, Top, Left, b, true);
  if (FrameTyp & rpftBottom) line(Left, b, r, b, false);
  if (FrameTyp & rpftTop) line(Left, Top, r, Top, false);
  p.setPen(kept);
}

void TrpView::DrawToCanvas(QPainter& canvas) {
  PrepareDraw(&canvas);
  BeginScaling();
  DrawBackground();
  DrawFrame();
  EndScaling();
}

void TrpView::ExpandText(QString& text) { ExpandTextWith(text, false); }

bool TrpView::ExpandTextQuietly(QString& text) { return ExpandTextWith(text, true); }

bool TrpView::ExpandTextWith(QString& text, bool quietly) {
  int i = 0;
  while (i < text.size()) {
    // Read through a const view: the text is usually shared with the template's line, and
    // indexing it as writable would copy it before anything is replaced.
    const QStringView t(text);
    while (i < t.size() - 1 && t[i] != u'[') ++i;
    if (i >= t.size() - 1 || t[i] != u'[') return true;  // a "[" as the last character stays
    // The span: nested brackets, brackets inside quotes do not count.
    int depth = 0, end = -1;
    bool single = false, dbl = false;
    for (int j = i; j < t.size(); ++j) {
      QChar c = t[j];
      if (c == u'\'' && !dbl) single = !single;
      else if (c == u'"' && !single) dbl = !dbl;
      else if (!single && !dbl) {
        if (c == u'[') ++depth;
        else if (c == u']' && --depth == 0) {
          end = j;
          break;
        }
      }
    }
    QString inner = end < 0 ? text.mid(i + 1, text.size() - i - 2) : text.mid(i + 1, end - i - 1);
    QString value;
    if (ActiveBuild) {
      if (!quietly) value = ActiveBuild->ExpandValue(inner, *this);
      else if (!ActiveBuild->TryExpandValue(inner, *this, &value)) return false;
    }
    const int spanEnd = end < 0 ? static_cast<int>(text.size()) : end + 1;
    // A text that is one field (most are) takes the value whole, shared, not copied into it.
    if (i == 0 && spanEnd == text.size()) text = value;
    else text.replace(i, spanEnd - i, value);
    i += value.size();
  }
  return true;
}

void TrpView::PrintToStream(QIODevice& s) {
  PrepareDraw(DrawCanvas);
  PrintedLines = Memo;
  if (ActiveBuild) {
    ActiveBuild->BeforePrintView(*this);
    ActiveBuild->RunViewScript(*this);
  }
  if (!Visible) return;
  QString savedTag = Tag;
  if (Tag.contains(u'[')) ExpandText(Tag);
  int savedTop = Top, savedWidth = Width;
  int bandTop = 0, bandHeight = 0, bandType = 0;
  if (ActiveBuild && ActiveBuild->PrintingBand(&bandTop, &bandHeight, &bandType)) {
    if (BandAlign == 5) Top = bandTop + bandHeight - Height;
    else if (BandAlign == 6) Top = bandTop;
  }
  WriteViewRecord(s, *this);
  Top = savedTop;
  Width = savedWidth;
  Tag = savedTag;
}

}  // namespace report
