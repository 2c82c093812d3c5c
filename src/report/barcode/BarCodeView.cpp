#include "report/barcode/BarCodeView.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "report/EngineState.h"
#include "report/Report.h"
#include "report/Stream.h"
#include "report/XmlTemplate.h"
#include "report/script/DataSets.h"

namespace report {
namespace {

const QString kSample = QStringLiteral("12345678");

bool IsQuarterTurn(double rotation) { return rotation == 90 || rotation == 270; }

// Text turned counter-clockwise by `degrees` about `origin`: here the painter turns, not the font.
void CreateAngledFont(QPainter& p, QPoint origin, double degrees) {
  p.translate(origin);
  p.rotate(-degrees);
}

// The number font's descent as the painter resolved it. Fresh metrics look the font engine up
// again for every barcode; kept here, once per resolved font.
double DescentOf(const QFont& font) {
  // Never destroyed: fonts must not outlive the application object at exit.
  thread_local std::optional<std::pair<QFont, double>>& kept = *new std::optional<std::pair<QFont, double>>;
  if (!kept || kept->first != font) kept.emplace(font, QFontMetricsF(font).descent());
  return kept->second;
}

}  // namespace

TrpBarCodeView::TrpBarCodeView() {
  ObjectType = 10;
  NamePrefix = QStringLiteral("Bar");
  // One list for every new barcode: one read back from a prepared page replaces it at once.
  static const QStringList sample{kSample};
  Memo = sample;
}

const PropDecls& TrpBarCodeView::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ViewDeclarations();
    PropBuilder<TrpBarCodeView> b{out};
    b.Add("Barcode", rppkEditor | rppkSingleObject, nullptr, nullptr).editor = EditorKind::Barcode;
    b.Add("DataField", rppkText | rppkEditor | rppkSingleObject, nullptr, nullptr).editor = EditorKind::DataField;
    return out;
  }();
  return decls;
}

void TrpBarCodeView::LoadFromStream(QIODevice& s) {
  TrpView::LoadFromStream(s);
  RecordReader r(s);
  CalcCheckSum = r.Byte() != 0;
  ShowText = r.Byte() != 0;
  ReservedFlag = r.Byte();
  BarType = r.Byte();
  ReservedInt = r.Int();
  Zoom = r.Double();
  Rotation = r.Double();
  // A damaged record's not-a-number or vast zoom and turn would size and place the bars
  // beyond any page.
  constexpr double kLargestZoom = 100;
  if (!std::isfinite(Zoom) || Zoom <= 0) Zoom = 1;
  Zoom = std::min(Zoom, kLargestZoom);
  Rotation = std::isfinite(Rotation) ? std::fmod(Rotation, 360.0) : 0;
}

void TrpBarCodeView::SaveToStream(QIODevice& s) {
  TrpView::SaveToStream(s);
  RecordWriter w(s);
  w.Byte(CalcCheckSum ? 1 : 0);
  w.Byte(ShowText ? 1 : 0);
  w.Byte(ReservedFlag);
  w.Byte(static_cast<quint8>(BarType));
  w.Int(ReservedInt);
  w.Double(Zoom);
  w.Double(Rotation);
  w.Flush();
}

bool TrpBarCodeView::LayOut(QSize* extent) {
  int dx = Width, dy = Height;
  if (dx < 0 || dy < 0) return false;
  if (Memo.size() == 1 && Memo.first().isEmpty()) return false;
  PrintedLines = Memo;
  // Only the designer shows a sample, for a template whose data is an expression or nothing; a
  // printed label shows its own value or no bars.
  const bool sample = EngineMode == 0 && (PrintedLines.isEmpty() || PrintedLines.first().startsWith('['));
  const QString data = sample ? kSample : PrintedLines.value(0);
  // A failed expression prints as "0": background and frame only.
  if (data.trimmed() == "0" || data.trimmed().isEmpty()) return false;

  TrpBarcode& b = Barcode;
  b.SetAngle(Rotation);
  b.SetRatio(2);
  b.SetModul(1);
  b.SetChecksum(CalcCheckSum);
  b.Color = FillColor == kNoColor ? QColor(Qt::white) : ColorFromValue(FillColor);
  b.SetTyp(BarType);
  if (BarcodeDigitsOnly(BarType)) {
    // The digits the bars carry, check digit included: the generator pads and checks no more,
    // so a value it cannot carry as itself (书12345, a wrong check digit) prints no bars.
    const QString digits = BarcodeLabelDigits(BarType, CalcCheckSum, data);
    if (digits.isEmpty() && !sample) throw BarcodeError("Barcode data outside the symbology");
    if (!digits.isEmpty()) {
      b.SetText(digits);
      if (BarType != bcCodeUPC_Supp5) b.SetChecksum(false);
    } else {
      b.SetText(data);
    }
  } else {
    b.SetText(data);
    // Bars that left out a character would carry another value than the one printed under them
    // (书12345 read as 12345): such data prints no bars at all.
    if (!BarcodeCharsOutside(BarType, b.Text()).isEmpty()) throw BarcodeError("Barcode data outside the symbology");
  }

  // The object follows the barcode's width along the bars, with a light margin of its own on
  // both ends: a scanner needs it, and a cell frame drawn flush with the object must not touch
  // the bars.
  const int barsOnly = b.PatternWidth(EncodeOnce());
  const int barWidth = barsOnly + 2 * kBarcodeQuietModules;
  if (IsQuarterTurn(Rotation)) {
    dy = barWidth;
    Height = Round(barWidth * Zoom);
  } else {
    dx = barWidth;
    Width = Round(barWidth * Zoom);
  }

  // The generator's bars cover Height + 1 pixels, so h pixels take a height of h - 1.
  int h = (IsQuarterTurn(Rotation) ? dx : dy) - (ShowText ? 14 : 0);
  if (h < 1) return false;
  // Along the bars they start after the margin (from the far end when turned by 90 or 180).
  const int q = kBarcodeQuietModules;
  const bool along = !IsQuarterTurn(Rotation);
  b.SetLeft(along ? q : 0);
  b.SetTop(along ? 0 : q);
  b.SetHeight(h - 1);
  if (BarType == bcCodePostNet && Rotation == 0) {
    // Short bars stand on the base line.
    b.SetTop(h - 1);
    b.SetHeight(-(h - 1));
  }
  if (Rotation == 180) b.SetTop(dy - h);
  if (Rotation == 270) b.SetLeft(dx - h);
  *extent = QSize(dx, dy);
  return true;
}

TrpBarCodeView::EncodedBars TrpBarCodeView::EncodedBars::Of(const TrpBarcode& b) {
  return {b.Typ(), b.Text(), b.Checksum(), b.CheckSumMethod(), b.Modul(), b.Ratio(), QString()};
}

bool TrpBarCodeView::EncodedBars::SameSettings(const EncodedBars& o) const {
  return typ == o.typ && text == o.text && checksum == o.checksum && checkSumMethod == o.checkSumMethod &&
         modul == o.modul && ratio == o.ratio;
}

QString TrpBarCodeView::EncodeOnce() {
  encoded_.reset();
  EncodedBars before = EncodedBars::Of(Barcode);
  QString pattern = Barcode.EncodeBarPattern();
  // Kept only when encoding left its own settings alone (some symbologies rewrite the text or
  // clamp the ratio): then encoding again would give this very pattern.
  if (before.SameSettings(EncodedBars::Of(Barcode))) {
    before.pattern = pattern;
    encoded_ = std::move(before);
  }
  return pattern;
}

void TrpBarCodeView::PaintUnscaled(QPainter& p, QSize extent) {
  const int dx = extent.width(), dy = extent.height();
  if (encoded_ && encoded_->SameSettings(EncodedBars::Of(Barcode))) {
    // As PaintBarcode, with the pattern LayOut encoded. What the bars change is put back by
    // hand: on a vector device a saved state writes out the whole graphics state at once.
    const QPen keptPen = p.pen();
    const QBrush keptBrush = p.brush();
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    // The bars are fills without outline: with the pen gone before they save the state, the new
    // transform is written out once, for the fills, not first for a pen they never stroke.
    if (keptPen.style() != Qt::NoPen) p.setPen(Qt::NoPen);
    Barcode.DrawPattern(p, encoded_->pattern);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    if (p.brush() != keptBrush) p.setBrush(keptBrush);
    if (p.pen() != keptPen) p.setPen(keptPen);
  } else {
    Barcode.PaintBarcode(p);
  }
  if (!ShowText) return;
  QString text = Barcode.Text();
  const QFont font = NumberFont();
  // Upright text changes only the font and the pen, put back by hand: a saved state costs a
  // whole graphics state on vector devices. Turned text saves the state for its transform.
  const bool turned = Rotation != 0;
  const QFont keptFont = p.font();
  const QPen keptPen = p.pen();
  if (turned) p.save();
  p.setFont(font);
  p.setPen(KeptPen(Qt::black));
  int tw = NumberWidth(text);
  QPoint at;
  if (Rotation == 0) at = QPoint((dx - tw) / 2, dy - 12);
  else if (Rotation == 90) at = QPoint(dx - 12, dy - (dy - tw) / 2);
  else if (Rotation == 180) at = QPoint(dx - (dx - tw) / 2, 12);
  else at = QPoint(12, (dy - tw) / 2);
  // The point is the text's top-left corner, turned with it; the line is 12 pixels high. Upright
  // text needs no turn: on a vector device every transform change is a graphics state of its own.
  if (turned) {
    CreateAngledFont(p, at, Rotation);
    at = QPoint();
  }
  // Standing on the foot of its 12-pixel line, as text aligned to the bottom of that line would:
  // drawn from its base line, the text is shaped once and never laid out in a box.
  p.drawText(QPointF(at.x(), at.y() + 12 - DescentOf(p.font())), text);
  if (turned) {
    p.restore();
  } else {
    p.setFont(keptFont);
    p.setPen(keptPen);
  }
}

QFont TrpBarCodeView::NumberFont() {
  // One font for every barcode: a copy keeps the font engine the first measuring found. Never
  // destroyed: fonts must not outlive the application object at exit.
  thread_local const QFont& font = *[] {
    auto* f = new QFont(QStringLiteral("Courier New"));
    f->setStyleHint(QFont::TypeWriter);
    f->setPixelSize(12);
    return f;
  }();
  return font;
}

bool TrpBarCodeView::NumberSpills(QSize extent) const {
  if (!ShowText) return false;
  const int room = IsQuarterTurn(Rotation) ? extent.height() : extent.width();
  return NumberWidth(Barcode.Text()) > room;
}

int TrpBarCodeView::NumberWidth(const QString& text) const {
  if (!numberWidth_ || numberWidth_->first != text) {
    // In a fixed-pitch font a line of printable ASCII is as wide as its count of the one
    // advance (such fonts neither kern nor join): no need to shape it. Anything else is measured.
    struct Pitch {
      bool fixed;
      double advance;
    };
    thread_local const Pitch pitch = [] {
      const QFont font = NumberFont();
      return Pitch{QFontInfo(font).fixedPitch(), QFontMetricsF(font).horizontalAdvance(QChar(u'0'))};
    }();
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
    numberWidth_.emplace(text, pitch.fixed && plain ? qRound(text.size() * pitch.advance)
                                                    : QFontMetrics(NumberFont()).horizontalAdvance(text));
  }
  return numberWidth_->second;
}

void TrpBarCodeView::DrawToCanvas(QPainter& canvas) {
  PrepareDraw(&canvas);
  QSize extent;
  bool bars = false;
  try {
    bars = LayOut(&extent);
  } catch (const BarcodeError&) {
    // Data the symbology cannot encode: only background and frame.
  }
  BeginScaling();
  DrawBackground();
  if (bars && extent.width() > 0 && extent.height() > 0) {
    // DrawRect reaches one pixel past the object on the right and at the bottom. The bars are
    // painted straight through the scaling, not replayed from a recording, whose playback
    // would scale them again by the device's resolution.
    QRectF target(DrawRect.left(), DrawRect.top(), DrawRect.width() - 1, DrawRect.height() - 1);
    canvas.save();
    // The bars fill the extent by construction; only a number wider than them needs the clip,
    // which costs a graphics state of its own on vector devices.
    if (NumberSpills(extent)) canvas.setClipRect(target, Qt::IntersectClip);
    canvas.translate(target.topLeft());
    canvas.scale(target.width() / extent.width(), target.height() / extent.height());
    try {
      PaintUnscaled(canvas, extent);
    } catch (const BarcodeError&) {
    }
    canvas.restore();
  }
  DrawFrame();
  EndScaling();
}

void TrpBarCodeView::PrintToStream(QIODevice& s) {
  PrepareDraw(DrawCanvas);
  PrintedLines = Memo;
  if (ActiveBuild) {
    ActiveBuild->BeforePrintView(*this);
    ActiveBuild->RunViewScript(*this);
  }
  if (!Visible) return;
  QString savedTag = Tag;
  quint32 savedFormat = FormatCode;
  FormatCode = 0;  // the data is the expression's plain value
  if (Tag.contains('[')) ExpandText(Tag);
  if (!PrintedLines.isEmpty() && PrintedLines.first().startsWith('[')) {
    // An expression that cannot be evaluated (a field outside any data band) prints no bars;
    // it does not stop the build.
    QString value = PrintedLines.first();
    try {
      if (!ExpandTextQuietly(value)) value.clear();
    } catch (...) {
      value.clear();
    }
    // A failed or empty value prints no bars, only background and frame.
    PrintedLines.first() = value.isEmpty() ? QStringLiteral("0") : value;
  }
  FormatCode = savedFormat;
  WriteViewRecord(s, *this);
  Tag = savedTag;
}

QString TrpBarCodeView::XmlAttributes() const {
  auto attr = [](const QString& name, const QString& value) { return " " + name + "=\"" + value + "\""; };
  QString out;
  if (!Memo.isEmpty()) out += attr("Text", XMLEscape(Memo.first()));
  out += attr("BarType", QString::number(BarType));
  out += attr("CalcCheckSum", CalcCheckSum ? "1" : "0");
  out += attr("Rotation", QString::number(Rotation));
  out += attr("ShowText", ShowText ? "1" : "0");
  out += attr("Zoom", QString::number(Zoom));
  // Data that names a data set's field says which, as "Window.DataSet" and the field.
  // Only bracketed data is a field, as printing reads it; plain text is the code itself.
  QString data = Memo.isEmpty() ? QString() : Memo.first().trimmed();
  data = data.startsWith(u'[') && data.endsWith(u']') ? data.mid(1, data.size() - 2).trimmed() : QString();
  script::TrpDataset* ds = ActiveReport ? ActiveReport->Dataset : nullptr;
  QString field;
  bool found = false;
  try {
    found = !data.isEmpty() && script::ResolveDataField(data, &ds, &field);
  } catch (...) {
    // A data set that cannot be opened names no field.
  }
  if (found) {
    const QString owner = ds->parent() ? ds->parent()->objectName() : QString();
    out += attr("DataSet", XMLEscape(owner.isEmpty() ? ds->Name : owner + "." + ds->Name));
    out += attr("DataField", XMLEscape(field));
  }
  return out;
}

void RegisterBarCodeView() {
  RegisterAddInView(std::make_unique<TrpBarCodeView>(), QStringLiteral("55338"));
}

TrpBarCodeObject::TrpBarCodeObject() { RegisterBarCodeView(); }

}  // namespace report
