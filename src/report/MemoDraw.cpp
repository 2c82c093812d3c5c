// Text object: expansion, line layout, measuring, drawing and printing into prepared pages.
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/print/ChineseFont.h"
#include "report/EngineState.h"
#include "report/MemoView.h"
#include "report/RpPage.h"
#include "report/Stream.h"

namespace report {
namespace {

QFont MakeQtFont(const QString& name, int pixelSize, int style, bool chinese) {
  QFont font(name);
  if (chinese) font = platform::print::WithChineseFamily(font);
  font.setPixelSize(pixelSize);
  IntToFontStyles(style, font);
  // Widths must not depend on the device, or lines laid out once break differently elsewhere.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont QtFont(const TrpFont& f, int pixelHeight, const QStringList& lines) {
  // An empty family name crashes font matching in the picture and PDF devices.
  const QString& name = f.name.trimmed().isEmpty() ? TrpFont().name : f.name;
  const int pixelSize = std::max(1, pixelHeight);
  const bool chinese = platform::print::HasChinese(lines);
  // Text objects ask for the same few fonts over and over (every label of a sheet). A font
  // handed out before keeps the font engine its first measuring found; a new one looks it up
  // in the font data base again.
  struct Kept {
    QString name;
    int pixelSize, style;
    bool chinese;
    QFont font;
  };
  // Never destroyed: fonts must not outlive the application object at exit. Kept in the order
  // first asked for, the newest last (searched first); the oldest makes room. Nothing is moved
  // on a hit: a font cannot be moved, only copied.
  thread_local std::vector<Kept>& kept = *new std::vector<Kept>;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (it->pixelSize == pixelSize && it->style == f.style && it->chinese == chinese && it->name == name)
      return it->font;
  QFont font = MakeQtFont(name, pixelSize, f.style, chinese);
  if (kept.size() == 16) kept.erase(kept.begin());
  kept.push_back({name, pixelSize, f.style, chinese, font});
  return font;
}

bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// A text's laid-out height: thousands of lines at a damaged record's spacing would pass the
// integer range, and no page is a hundred million pixels tall.
int LayoutHeight(qint64 gaps, qint64 lines, qint64 step) {
  constexpr qint64 kTallest = 100000000;
  return static_cast<int>(std::clamp(gaps + lines * step, -kTallest, kTallest));
}

bool IsSeparator(QChar c) { return c == u' ' || c == u',' || c == u'-' || c == u'.'; }

// Breaks one text line at blanks (or inside a word that does not fit) to the available width;
// with `wordBreak` a word that does not fit is hyphenated where the hyphenation rules allow.
void WrapLine(const QString& s, double avail, const QFontMetricsF& fm, int charExtra, bool wordBreak, QStringList& out) {
  const QChar mark = TrpMemoView::kLineEnd;
  auto width = [&](int from, int to) {  // 0-based, inclusive
    QString part = s.mid(from, to - from + 1);
    return fm.horizontalAdvance(part) + charExtra * part.size();
  };
  bool hasBreak = s.contains(u'\r') || s.contains(u'\n');
  if (!hasBreak && (s.size() <= 1 || width(0, s.size() - 1) <= avail)) {
    out << s + mark;
    return;
  }
  const int n = s.size();
  const double hyphen = fm.horizontalAdvance(QStringLiteral("-")) + charExtra;
  int a = 0, from = 0, pos = 0, guard = -1;
  while (a < n) {
    if (IsBreak(s[a])) {
      out << s.mid(from, a - from) + mark;
      while (a < n - 1 && IsBreak(s[a])) ++a;
      if (IsBreak(s[a])) return;  // the text ends with the break: no empty last line
      pos = from = a;
      continue;
    }
    // A line keeps at least one character, so a glyph wider than the box cannot loop.
    if (s[a] != u' ' && a > from && width(from, a) > avail) {
      bool hyphenated = false;
      if (wordBreak) {
        // The word after the last blank: the last break position whose part still fits.
        int j = a;
        while (j < n && !IsSeparator(s[j])) ++j;
        const QList<int> breaks = HyphenPositions(s.mid(pos + 1, j - pos - 1));
        int best = -1;
        for (int k : breaks)
          if (pos + k > from && width(from, pos + k) + hyphen <= avail) best = k;
        if (best > 0) {
          a = pos + best;
          pos = a;
          hyphenated = true;
        }
      } else if (pos == from) {
        pos = a;
      }
      if (hyphenated) {
        out << s.mid(from, pos - from + 1) + u'-';
      } else if (s[pos] == u' ') {
        out << s.mid(from, pos - from);
      } else {
        if (pos == from) pos = a;
        out << s.mid(from, pos - from);
        --pos;
      }
      // A word that never fits and offers no break: it is cut where it stands, once.
      if (wordBreak && !hyphenated && a == pos + 1) {
        if (guard == a) {
          from = a + 1;
          a = n;
          break;
        }
        guard = a;
      }
      ++pos;
      from = pos;
      if (hyphenated) {
        a = from;
        continue;
      }
    }
    if (s[a] == u' ') pos = a;
    // A surrogate pair is one character and is never cut.
    a += (s[a].isHighSurrogate() && a + 1 < n) ? 2 : 1;
  }
  if (a != from) out << s.mid(from, a - from) + mark;
}

}  // namespace

QList<int> HyphenPositions(const QString& word) {
  // The rules know the Cyrillic alphabet: its vowels, and the hard and soft signs.
  static const QString vowels = QStringLiteral("\u0401\u0410\u0415\u0418\u041E\u0423\u042B\u042D\u042E\u042F");
  static const QString signs = QStringLiteral("\u042A\u042C");
  const QString w = word.toUpper();
  QList<int> out;
  const int len = w.size();
  if (len <= 3) return out;
  auto at = [&](int i) { return i >= 1 && i <= len ? w[i - 1] : QChar(u' '); };  // 1-based
  auto vowel = [&](QChar c) { return vowels.contains(c); };
  auto sign = [&](QChar c) { return signs.contains(c); };
  for (int i = 2; i <= len - 2; ++i) {
    const QChar c = at(i), c1 = at(i + 1), c2 = at(i + 2);
    bool allowed;
    if (vowel(c)) allowed = vowel(c1) || vowel(c2);
    else if (sign(c) && !IsSeparator(c2)) allowed = true;
    else allowed = !vowel(c1) && !sign(c1) && vowel(c2);
    if (allowed) out << i;
  }
  return out;
}

int TrpMemoView::FontPixelHeight() const { return Round(Font.size * 96.0 / 72.0); }

int TrpMemoView::MinimumHeight() const {
  return 2 * GapY + (LineStep > 0 ? LineStep : LineSpacing + FontPixelHeight());
}

int TrpMemoView::LinesFitting() const {
  int step = LineStep > 0 ? LineStep : LineSpacing + FontPixelHeight();
  return std::max(0, (Height - 2 * GapY) / std::max(1, step));
}

int TrpMemoView::RemainingHeight() const {
  int rest = static_cast<int>(PrintedLines.size()) - LinesFitting();
  return rest > 0 ? LayoutHeight(2 * qint64(GapY), rest, std::max(1, LineStep)) : 0;
}

int TrpMemoView::CalcWidth() const {
  QString text = PrintedLines.join(u'\n').remove(kLineEnd);
  if (text.endsWith(u'\n')) text.chop(1);
  QFont font = QtFont(Font, FontPixelHeight(), QStringList{text});
  QFontMetricsF fm(font);
  double widest = 0;
  for (const QString& line : text.split(u'\n'))
    widest = std::max(widest, fm.horizontalAdvance(line) + CharSpacing * line.size());
  return Round(std::ceil(widest) + FrameWidth + 2 * GapX + 1);
}

void TrpMemoView::LoadFromBlob(const QVariant& content) {
  static const QRegularExpression breaks("\r\n|\n|\r");
  QString text = content.toString();
  PrintedLines = text.isEmpty() ? QStringList() : text.split(breaks);
  if (PrintedLines.size() > 1 && PrintedLines.last().isEmpty()) PrintedLines.removeLast();
}

void TrpMemoView::ExpandMemo() {
  PrintedLines.clear();
  static const QRegularExpression breaks("\r\n|\n|\r");
  for (const QString& line : Memo) {
    QString text = line;
    if (!text.isEmpty() && !(Flags & mfTextOnly)) ExpandText(text);
    if (text.isEmpty()) {
      PrintedLines << QString();
      continue;
    }
    // Most expanded lines hold no break: no need to run the pattern over them.
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
      PrintedLines << text;
      continue;
    }
    QStringList parts = text.split(breaks);
    if (parts.size() > 1 && parts.last().isEmpty()) parts.removeLast();
    PrintedLines << parts;
  }
}

QStringList& LayoutBuffer() {
  static QStringList buffer;
  return buffer;
}

void CreateRotatedFont(QPainter& canvas, const QFont& font, const QPointF& origin) {
  canvas.setFont(font);
  canvas.translate(origin);
  canvas.rotate(-90);
}

void TrpMemoView::LayOutLines(const QFontMetricsF* fm) {
  QStringList& out = LayoutBuffer();
  const double avail = Width - 2 * GapX;
  if (PreWrapped) out = PrintedLines;
  else if (Flags & mfWordWrap)
    for (const QString& line : PrintedLines) WrapLine(line, avail, *fm, CharSpacing, Flags & mfWordBreak, out);
  else
    for (const QString& line : PrintedLines) out << line + kLineEnd;
  LaidOutHeight = LayoutHeight(2 * qint64(GapY), out.size(), LineStep);
}

void TrpMemoView::LayOutRotatedLines(const QFontMetricsF* fm) {
  QStringList& out = LayoutBuffer();
  // Turned text runs upward: its lines are as long as the object is high.
  const double avail = Height - 2 * GapY;
  if (PreWrapped || !(Flags & mfWordWrap)) out = PrintedLines;
  else
    for (const QString& line : PrintedLines) WrapLine(line, avail, *fm, CharSpacing, Flags & mfWordBreak, out);
  LaidOutHeight = LayoutHeight(2 * qint64(GapX), out.size(), LineStep);
}

QStringList TrpMemoView::WrapMemo() {
  int px = FontPixelHeight();
  LineStep = LineSpacing + px;
  LayoutBuffer().clear();
  // Only wrapping measures: lines laid out when the page was built (every line a prepared page
  // draws) or never wrapped need no font.
  std::optional<QFontMetricsF> fm;
  if (!PreWrapped && (Flags & mfWordWrap)) fm.emplace(QtFont(Font, px, PrintedLines));
  if (Alignment & rptaVertical) LayOutRotatedLines(fm ? &*fm : nullptr);
  else LayOutLines(fm ? &*fm : nullptr);
  return LayoutBuffer();
}

QPainter& MeasureCanvas() {
  static QImage bitmap(8, 8, QImage::Format_RGB32);
  static QPainter canvas(&bitmap);
  return canvas;
}

QFont TrpMemoView::ZoomedFont() const {
  const double exact = Font.size * 96.0 / 72.0 * ZoomY;
  const int px = ZoomY == 1 ? Round(exact) : static_cast<int>(exact);
  QFont font = QtFont(Font, px, PrintedLines);
  const int extra = Round(CharSpacing * ZoomX);
  if (extra) font.setLetterSpacing(QFont::AbsoluteSpacing, extra);
  return font;
}

void TrpMemoView::ShowMemo() {
  if (!DrawCanvas) return;
  // Lines without a character (a frame's empty text) draw nothing: they are neither measured nor
  // placed. The export still places them.
  const auto blank = [](const QString& line) {
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == kLineEnd; });
  };
  if (!ExportingText && std::all_of(PrintedLines.cbegin(), PrintedLines.cend(), blank)) return;
  QPainter& p = *DrawCanvas;
  // Upright text changes the pen and the direction, put back by hand (a clip is saved and
  // restored where it is set): on a vector device a saved state writes out the whole graphics
  // state. Its lines are drawn from their shaped layouts, which carry their font: the canvas's
  // font changes only for the export's lines. Turned text saves the state for its clip and
  // transform.
  const bool turned = Alignment & rptaVertical;
  const QFont keptFont = p.font();
  const QPen keptPen = p.pen();
  const Qt::LayoutDirection keptDirection = p.layoutDirection();
  if (turned) p.save();
  const QFont font = ZoomedFont();
  const int px = font.pixelSize();
  QRect clip(QPoint(DrawRect.left() + 1, DrawRect.top()), QPoint(DrawRect.right() - 2, DrawRect.bottom() - 1));
  p.setPen(KeptPen(ColorFromValue(Font.color)));
  p.setLayoutDirection(Flags & mfRTLReading ? Qt::RightToLeft : Qt::LeftToRight);
  if (turned) {
    p.setClipRect(clip, Qt::IntersectClip);
    DrawRotatedLines(p, font, px);
    p.restore();
  } else {
    DrawMemoLines(p, font, px, clip);
    if (ExportingText) p.setFont(keptFont);
    p.setPen(keptPen);
    p.setLayoutDirection(keptDirection);
  }
}

void TrpMemoView::DrawMemoLine(QPainter& p, const QPointF& at, const QFontMetricsF& fm, const QString& line) {
  if (ExportingText) {
    if (ExportSink)
      ExportSink->ExportText(QRectF(at.x(), at.y(), fm.horizontalAdvance(line), fm.height()).toRect(), *this, line);
    return;
  }
  p.drawText(QPointF(at.x(), at.y() + fm.ascent()), line);
}

namespace {

// Text lines shaped once: the width that places a line and the glyphs that draw it come from
// one layout (measuring, then drawing the text, shaped it twice). A sheet of labels prints the
// same lines (a library's name, a heading) hundreds of times; the layouts of the last few are
// kept, so those are shaped once for the whole sheet.
class ShapedLine {
 public:
  ShapedLine(const QFont& f, const QString& text, Qt::LayoutDirection d)
      : font(f), line(text), direction(d), layout(text, f) {
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    // Drawn from its own start, as text drawn at a point is, whatever its direction.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);  // the shaped glyphs stay for drawing
    layout.beginLayout();
    const QTextLine shaped = layout.createLine();
    layout.endLayout();
    width = shaped.isValid() ? shaped.horizontalAdvance() : 0;
  }
  // Draws the line with its base line where drawing the text at `baseline` puts it.
  void Draw(QPainter& p, QPointF baseline) const {
    if (line.isEmpty()) return;
    const QTextLine shaped = layout.lineAt(0);
    shaped.draw(&p, QPointF(baseline.x(), baseline.y() - shaped.ascent()));
  }

  const QFont font;
  const QString line;
  const Qt::LayoutDirection direction;
  QTextLayout layout;
  double width = 0;
  mutable std::optional<QRectF> ink;
};

class LineMeasures {
 public:
  LineMeasures(const QFont& font, const QFontMetricsF& fm, QStringView line, Qt::LayoutDirection direction)
      : fm_(&fm) {
    // Never destroyed: fonts must not outlive the application object at exit.
    thread_local std::vector<std::shared_ptr<ShapedLine>>& kept = *new std::vector<std::shared_ptr<ShapedLine>>;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      const ShapedLine& m = **it;
      if (m.line == line && m.direction == direction && m.font == font) {
        std::rotate(kept.begin(), it, it + 1);  // the most recent first
        measure_ = kept.front();
        return;
      }
    }
    if (kept.size() == 32) kept.pop_back();
    kept.insert(kept.begin(), std::make_shared<ShapedLine>(font, line.toString(), direction));
    measure_ = kept.front();
  }
  double Width() const { return measure_->width; }
  // The shaped line, to draw after later lines were measured.
  std::shared_ptr<const ShapedLine> Shaped() const { return measure_; }
  // The line's ink with its base line at 0 (the glyphs' own outlines, measured once).
  QRectF Ink() const {
    if (!measure_->ink) measure_->ink = fm_->tightBoundingRect(measure_->line);
    return *measure_->ink;
  }
  // How high and how low the line's characters reach with the base line at 0, from each
  // character's own ink, measured once per font: the line's ink lies within it. Only for lines
  // of ideographs and digits, which shaping draws glyph for character, never joined or moved
  // up or down; nullopt for any other line.
  std::optional<std::pair<double, double>> CharacterReach() const {
    const QString& line = measure_->line;
    if (line.isEmpty()) return std::nullopt;
    for (QChar c : line)
      if (!(c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) && !(c >= u'0' && c <= u'9')) return std::nullopt;
    struct FontReach {
      QFont font;
      QHash<char16_t, std::pair<double, double>> reach;
    };
    // Never destroyed: fonts must not outlive the application object at exit.
    thread_local std::vector<FontReach>& kept = *new std::vector<FontReach>;
    auto it = std::find_if(kept.begin(), kept.end(), [&](const FontReach& f) { return f.font == measure_->font; });
    if (it == kept.end()) {
      if (kept.size() == 8) kept.pop_back();
      it = kept.insert(kept.begin(), {measure_->font, {}});
    }
    double top = 0, bottom = 0;
    bool first = true;
    for (QChar c : line) {
      auto known = it->reach.constFind(c.unicode());
      if (known == it->reach.constEnd()) {
        const QRectF ink = fm_->tightBoundingRect(QString(c));
        known = it->reach.insert(c.unicode(), {ink.top(), ink.bottom()});
      }
      top = first ? known->first : std::min(top, known->first);
      bottom = first ? known->second : std::max(bottom, known->second);
      first = false;
    }
    return std::make_pair(top, bottom);
  }

 private:
  const QFontMetricsF* fm_;
  // Shared with the cache: a line placed stays drawable while later lines are measured.
  std::shared_ptr<ShapedLine> measure_;
};

// A font's line height and ascent. Asked of a font's metrics, they look its font engine up
// again for every text object; kept here, once per font.
std::pair<double, double> HeightAndAscent(const QFont& font, const QFontMetricsF& fm) {
  struct Kept {
    QFont font;
    double height, ascent;
  };
  // Never destroyed: fonts must not outlive the application object at exit. The newest last,
  // searched first; the oldest makes room (as the fonts QtFont keeps).
  thread_local std::vector<Kept>& kept = *new std::vector<Kept>;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (it->font == font) return {it->height, it->ascent};
  if (kept.size() == 16) kept.erase(kept.begin());
  kept.push_back({font, fm.height(), fm.ascent()});
  return {kept.back().height, kept.back().ascent};
}

// Whether a line drawn at `at` (its top-left) stays inside the box. The font's line height is
// a generous bound; only when it is exceeded are the glyphs' own outlines measured.
bool LineFits(double height, const QFontMetricsF& fm, const LineMeasures& line, QPointF at, double width,
              const QRect& box) {
  if (at.x() < box.left() || at.x() + width > box.right() + 1) return false;
  if (at.y() >= box.top() && at.y() + height <= box.bottom() + 1) return true;
  // Inside the characters' reach is inside the box: no need to measure the whole line's outlines.
  if (const auto reach = line.CharacterReach()) {
    const double base = at.y() + fm.ascent();
    if (reach->first + base >= box.top() && reach->second + base <= box.bottom() + 1) return true;
  }
  const QRectF ink = line.Ink().translated(at.x(), at.y() + fm.ascent());
  return ink.isEmpty() || (ink.top() >= box.top() && ink.bottom() <= box.bottom() + 1);
}

}  // namespace

void TrpMemoView::DrawMemoLines(QPainter& p, const QFont& font, int px, const QRect& clip) {
  int laidOut = Round(LaidOutHeight * ZoomY);
  int top = Top;
  int vertical = Alignment & (rptaMiddle | rptaDown);
  if (!StopAtBottom && vertical == rptaMiddle) top += (DrawRect.height() - laidOut) / 2;
  else if (!StopAtBottom && vertical == rptaDown) top = DrawRect.bottom() + 1 - laidOut - 1;
  qint64 y = qint64(top) + GapY;
  const int step = Round(LineSpacing * ZoomY) + px;
  LineCursor = 0;
  struct Placed {
    QPointF at;
    double ascent;
    QFont font;
    QString line;
    std::shared_ptr<const ShapedLine> shaped;
  };
  std::vector<Placed> placed;
  placed.reserve(PrintedLines.size());
  bool spills = font.italic();  // slanted glyphs reach past their advance
  for (const QString& laidOut : std::as_const(PrintedLines)) {
    if (StopAtBottom && clip.bottom() + 1 < y + step) break;
    bool last = laidOut.isEmpty() || laidOut.endsWith(kLineEnd);
    // A laid-out line ends with its mark: viewed without it, copied only when one is inside.
    QStringView line = laidOut;
    if (line.endsWith(kLineEnd)) line.chop(1);
    QString stripped;
    if (line.contains(kLineEnd)) {
      stripped = line.toString();
      stripped.remove(kLineEnd);
      line = stripped;
    }
    QFont lineFont = font;
    QFontMetricsF fm(lineFont);
    LineMeasures measured(lineFont, fm, line, p.layoutDirection());
    double w = measured.Width();
    int boxWidth = DrawRect.width();
    double x = Left + GapX;
    switch (Alignment & 3) {
      case rptaRight: x = Left + boxWidth - GapX - w - 1; break;
      case rptaCenter: x = Left + GapX + std::floor((boxWidth - 2 * GapX - w) / 2); break;
      case 3: {
        int spaces = static_cast<int>(line.count(u' ') + line.count(QChar(0xA0)));
        if (!last && spaces > 0) {
          lineFont.setWordSpacing((boxWidth - 2 * GapX - w) / spaces);
          measured = LineMeasures(lineFont, fm, line, p.layoutDirection());  // shaped with its spacing
        }
        break;
      }
      default: break;
    }
    const QPointF at(x, static_cast<double>(y));
    const auto [height, ascent] = HeightAndAscent(lineFont, fm);
    if (!spills) spills = !LineFits(height, fm, measured, at, (Alignment & 3) == 3 && !last ? boxWidth - 2 * GapX : w, clip);
    placed.push_back({at, ascent, lineFont, ExportingText ? line.toString() : QString(), measured.Shaped()});
    y += step;
    ++LineCursor;
  }
  // A clip costs a whole graphics-state round on vector devices (PDF, print), once per object:
  // set it only when some text would reach past the box.
  if (spills) {
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
  }
  for (const Placed& one : placed) {
    if (ExportingText) {
      p.setFont(one.font);
      DrawMemoLine(p, one.at, QFontMetricsF(one.font), one.line);
    } else {
      one.shaped->Draw(p, QPointF(one.at.x(), one.at.y() + one.ascent));
    }
  }
  if (spills) p.restore();
}

void TrpMemoView::DrawRotatedLines(QPainter& p, const QFont& font, int px) {
  int laidOut = Round(LaidOutHeight * ZoomX);
  int left = Left;
  int vertical = Alignment & (rptaMiddle | rptaDown);
  if (vertical == rptaMiddle) left += (DrawRect.width() - laidOut) / 2;
  else if (vertical == rptaDown) left = DrawRect.right() + 1 - laidOut;
  int gapX = Round(GapX * ZoomX), gapY = Round(GapY * ZoomY);
  int step = Round(LineSpacing * ZoomX) + px;
  int length = DrawRect.height() - 2 * gapY;
  p.setFont(font);
  QFontMetricsF fm(font);
  double x = left + gapX;
  for (QString line : PrintedLines) {
    line.remove(kLineEnd);
    double w = fm.horizontalAdvance(line);
    // Distance of the text's start above the bottom edge, by the horizontal alignment.
    double along = 0;
    switch (Alignment & 3) {
      case rptaRight: along = length - w; break;
      case rptaCenter: along = std::floor((length - w) / 2); break;
      default: break;
    }
    DrawRotatedLine(p, font, QPointF(x, DrawRect.bottom() - gapY - along), step, line);
    x += step;
  }
}

void TrpMemoView::DrawRotatedLine(QPainter& p, const QFont& font, const QPointF& base, int step, const QString& line) {
  QFontMetricsF fm(font);
  if (ExportingText) {
    const double w = fm.horizontalAdvance(line);
    if (ExportSink) ExportSink->ExportText(QRectF(base.x(), base.y() - w, step, w).toRect(), *this, line);
    return;
  }
  p.save();
  CreateRotatedFont(p, font, base);
  p.drawText(QPointF(0, fm.ascent()), line);
  p.restore();
}

void TrpMemoView::DrawUnderlines(QPainter& canvas) {
  if (!(Flags & mfUnderlines)) return;
  int px = static_cast<int>(Font.size * 96.0 / 72.0 * ZoomY);
  int step = Round(LineSpacing * ZoomY) + px;
  QPen pen(ColorFromValue(FrameColor));
  pen.setWidth(std::max(1, Round(FrameWidth)));
  canvas.save();
  canvas.setPen(pen);
  if (step > 0) {
    const qint64 base = qint64(Top) + GapY + Round(2 * ZoomY) + px;
    qint64 first = 0, last = Height / step;
    // Only the lines on the page: a damaged size or place would otherwise rule millions of them.
    if (ActivePage && ActivePage->Geometry.DesignPageHeight > 0) {
      const qint64 pageTop = ShiftY;
      const qint64 pageBottom = qint64(Round(ActivePage->Geometry.DesignPageHeight * ZoomY)) + ShiftY;
      first = std::max(first, (pageTop - base) / step);
      last = std::min(last, (pageBottom - base) / step + 1);
    }
    for (qint64 i = first; i < last; ++i) {
      const int y = static_cast<int>(base + step * i);
      canvas.drawLine(Left, y, Left + Width - 1, y);
    }
  }
  canvas.restore();
}

void TrpMemoView::ExportToFilter(TrpExportSink& filter) {
  TrpView::ExportToFilter(filter);
  ExportingText = true;
  ExportSink = &filter;
  DrawToCanvas(MeasureCanvas());
  ExportingText = false;
  ExportSink = nullptr;
}

void TrpMemoView::DrawToCanvas(QPainter& canvas) {
  bool autoWidth = (Flags & mfAutoWidth) && EngineMode == 1 && !Memo.isEmpty();
  if (autoWidth) {
    PrintedLines = Memo;
    int w = CalcWidth();
    if (Alignment & rptaVertical) {
      Height = w;
    } else {
      if (Alignment & rptaRight) Left += Width - w;
      Width = w;
    }
  }
  PrepareDraw(&canvas);
  StopAtBottom = false;
  PrintedLines = Memo;
  if (!PrintedLines.isEmpty()) {
    PreWrapped = std::any_of(PrintedLines.cbegin(), PrintedLines.cend(),
                             [](const QString& l) { return l.contains(kLineEnd); });
    if (const QString& end = PrintedLines.constLast(); end.size() == 1 && end.front() == kLineEnd)
      PrintedLines.removeLast();
    double zx = ZoomX, zy = ZoomY;
    int sx = ShiftX, sy = ShiftY;
    ZoomX = ZoomY = 1;
    BeginScaling();
    // The width was fitted to the text: nothing may wrap.
    if (autoWidth) Width += 100;
    QStringList laidOut = WrapMemo();
    EndScaling();
    ZoomX = zx;
    ZoomY = zy;
    ShiftX = sx;
    ShiftY = sy;
    PrintedLines = laidOut;
  }
  BeginScaling();
  if (!ExportingText) {
    DrawBackground();
    DrawFrame();
    DrawUnderlines(canvas);
  }
  if (!PrintedLines.isEmpty()) ShowMemo();
  EndScaling();
}

int TrpMemoView::CalcHeight() {
  StretchPhase = 1;
  PrepareDraw(nullptr);
  if (ActiveBuild) ActiveBuild->RunViewScript(*this);
  if (!Visible) return 0;
  PrintedLines = Memo;
  if (ActiveBuild) ActiveBuild->BeforePrintView(*this);
  if (PrintedLines == Memo) ExpandMemo();
  TrpFont font = Font;
  quint32 fill = FillColor;
  if (!HighlightCondition.isEmpty() && ActiveBuild && ActiveBuild->HighlightHolds(*this, HighlightCondition)) {
    Font.style = HighlightStyle;
    Font.color = HighlightFontColor;
    FillColor = HighlightFillColor;
  }
  int result = 0;
  PreWrapped = false;
  if (!PrintedLines.isEmpty()) {
    PrintedLines = WrapMemo();
    result = LaidOutHeight;
    if ((Flags & mfSuppress) && PrintedLines.join("\r\n") == LastPrintedText) result = 0;
  }
  Font = font;
  FillColor = fill;
  return result;
}

void TrpMemoView::PrintToStream(QIODevice& s) {
  PrepareDraw(DrawCanvas);
  StopAtBottom = true;
  bool handled = false;
  if (StretchPhase == 0) {
    if (ActiveBuild) ActiveBuild->RunViewScript(*this);
    if (ActiveBuild && ActiveBuild->HasBeforePrint()) {
      PrintedLines = Memo;
      ActiveBuild->BeforePrintView(*this);
      handled = PrintedLines != Memo;
    }
    if (!handled) ExpandMemo();
  }
  if (!Visible) {
    StretchPhase = 0;
    return;
  }
  TrpFont font = Font;
  quint32 fill = FillColor;
  if (!HighlightCondition.isEmpty() && ActiveBuild && ActiveBuild->HighlightHolds(*this, HighlightCondition)) {
    Font.style = HighlightStyle;
    Font.color = HighlightFontColor;
    FillColor = HighlightFillColor;
  }
  QString tag = Tag;
  if (Tag.contains(u'[')) {
    quint32 code = FormatCode;
    FormatCode = 0;
    ExpandText(Tag);
    FormatCode = code;
  }
  int bandAlign = BandAlign, top = Top;
  int bandTop = 0, bandHeight = 0, bandType = 0;
  if (ActiveBuild && ActiveBuild->PrintingBand(&bandTop, &bandHeight, &bandType)) {
    if (BandAlign == 6) Top = bandTop;
  }
  if (BandAlign == 5) BandAlign = 0;
  // The joined text is compared only for a text that prints no repeats.
  const bool suppress = Flags & mfSuppress;
  const QString text = suppress ? PrintedLines.join(QStringLiteral("\r\n")) : QString();
  if (StretchPhase == 2) {
    // One part of a text divided over pages: the lines that fit, the rest stays for the next.
    QStringList rest = PrintedLines.mid(LinesFitting());
    PrintedLines = PrintedLines.mid(0, LinesFitting());
    WriteViewRecord(s, *this);
    PrintedLines = rest;
  } else if (!(suppress && text == LastPrintedText)) {
    WriteViewRecord(s, *this);
    if (suppress) LastPrintedText = text;
  }
  Font = font;
  FillColor = fill;
  Tag = tag;
  BandAlign = bandAlign;
  Top = top;
  StretchPhase = 0;
}

}  // namespace report
