/*
 * Lays out, measures, hit-tests and paints the small HTML-like markup of grid cells, and edits
 * such markup as text. RenderHtmlText prepares the string, walks its tags with a running font,
 * colour and position to build lines of items, places the lines in the rectangle, then goes over
 * the placed ones to paint or to find what lies under a point. Around it stand helpers that strip
 * or escape markup, mark search matches, read and rewrite CONTROL tags, and fetch shell icons. The
 * marking and control functions work on the source string, so what they write is laid out anew at
 * the next rendering.
 */
#include "stringgrid/html/PsgHTMLE.h"
#include "stringgrid/ProUtil.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

#include "stringgrid/paint/ProXPVS.h"

namespace stringgrid {

namespace {

constexpr char16_t kNbsp = 0x00A0;

// The entities the markup shows as characters: the painter, the editor and the plain hints read
// them all from here. The first are read before the tags (attribute values too), those read in
// pieces once the tags are apart, so that "&lt;B&gt;" shows "<B>" and starts no bold.
struct Entity {
  // The full spelling with "&" and ";", so its length is also how far a reader has to skip.
  const char* name;
  char16_t shown;
  bool inPieces;
};
constexpr Entity kEntities[] = {
    {"&amp;", u'&', false},      {"&quot;", u'"', false},     {"&sect;", 0x00A7, false},
    {"&permil;", 0x2030, false}, {"&reg;", 0x00AE, false},    {"&copy;", 0x00A9, false},
    {"&para;", 0x00B6, false},   {"&trade;", 0x2122, false},  {"&euro;", 0x20AC, false},
    {"&nbsp;", kNbsp, true},     {"&lt;", u'<', true},        {"&gt;", u'>', true}};

bool ReadFirst(const Entity& e) { return !e.inPieces; }
// "&amp;" is read in both passes, because the first one may leave it for this one.
bool ReadInPieces(const Entity& e) { return e.inPieces || e.shown == u'&'; }

// The entity `rest` starts with among those `pass` reads (`bare`: written without its "&");
// null when none.
const Entity* EntityAt(QStringView rest, bool (*pass)(const Entity&), bool bare = false) {
  if (!bare && !rest.startsWith(u'&')) return nullptr;
  // The names are matched with their case. In the bare form the pointer is moved past the "&", so
  // "lt;" matches "&lt;".
  for (const Entity& e : kEntities)
    if (pass(e) && rest.startsWith(QLatin1String(e.name + (bare ? 1 : 0)))) return &e;
  return nullptr;
}

// Each entity is read once: "&amp;lt;" shows "&lt;", never "<". An "&amp;" before a name the
// pieces read later is left for them, which read it in the same single pass.
QString ReplaceEntitiesFirstGroup(const QString& t) {
  QString out;
  out.reserve(t.size());
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QStringView rest = QStringView(t).mid(i);
    const Entity* e = EntityAt(rest, ReadFirst);
    if (!e) {
      out += t[i];
      continue;
    }
    const qsizetype len = static_cast<qsizetype>(qstrlen(e->name));
    // In "&amp;lt;" the text after "&amp;" is "lt;", so "&amp;" stays as written and PieceEntities
    // later gives "&lt;". Writing "&" now would form a new "&lt;", which the second pass would
    // show as "<". In "&amp;copy;" nothing later reads "copy;", so "&" can be written at once.
    const bool later = e->shown == u'&' && EntityAt(rest.mid(len), ReadInPieces, true);
    out += later ? QString(QLatin1String(e->name)) : QString(QChar(e->shown));
    // The loop's own step covers the last character of the entity.
    i += len - 1;
  }
  return out;
}

QString PieceEntities(const QString& t) {
  QString out;
  out.reserve(t.size());
  for (qsizetype i = 0; i < t.size(); ++i) {
    const Entity* e = EntityAt(QStringView(t).mid(i), ReadInPieces);
    if (!e) {
      out += t[i];
      continue;
    }
    out += QChar(e->shown);
    i += static_cast<qsizetype>(qstrlen(e->name)) - 1;
  }
  return out;
}

// The value of attribute `name` in the tag text (double-quoted or bare); empty when absent.
QString Attr(const QString& tag, const QString& name) {
  // Group 2 is a quoted value, group 3 a bare one. The word boundary keeps COLOR from matching
  // inside BGCOLOR.
  const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|([^\\s>]+))").arg(name),
                              QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(tag);
  if (!m.hasMatch()) return {};
  // Tested by position rather than by text, so that an empty quoted value is taken as empty and
  // not looked for in group 3.
  return m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
}

// Tells an attribute with an empty value from an absent one, which Attr cannot.
bool HasAttr(const QString& tag, const QString& name) {
  return tag.contains(QRegularExpression(QStringLiteral("\\b%1\\s*=").arg(name),
                                         QRegularExpression::CaseInsensitiveOption));
}

TColor ParseColor(const QString& value) {
  // HexByteValue knows capital letters only, hence the upper case.
  if (value.startsWith('#')) return HtmlColorFromHex(value.toUpper());
  return HtmlColorByName(value);
}

// One box on a line: a piece of text in a single style, an image, a form control or a list bullet.
// The style is copied in when the item is made, so later tags do not alter it.
struct Item {
  enum Kind { Text, Image, Control, Bullet } kind = Text;
  QString text;
  QFont font;
  QColor color;
  QColor background;
  // The link's number counted from 1, which is also its index among the link targets; 0 means no
  // link.
  int anchor = 0;
  // x counts from the start of the line; alignment and indent are added when the line is placed.
  int x = 0, width = 0, height = 0;
  int shift = 0;  // positive: lowered (subscript); negative: raised
  // blinkHidden text keeps its room on the line and is just not painted, so nothing moves as it
  // blinks.
  bool shadow = false, error = false, blinkHidden = false;
  int angle = 0;  // rotated text, degrees counter-clockwise
  QImage image;
  ControlAttributes control;
};

// Items are added while the tags are read; width and height are filled in when the line is placed,
// once its items are known.
struct Line {
  std::vector<Item> items;
  int width = 0;
  int height = 0;
  int align = 0;  // 0 left, 1 right, 2 centre
  int indent = 0;
  QColor paraBackground;
  // Tells whether a break before the next piece would fall between words.
  bool lastEndsWithSpace = false;
  bool ruleBelow = false;  // ended by <HR>: a line is drawn under it
};

}  // namespace

// The values have blue in the high byte and red in the low one, so red is 0x0000FF. Names are
// compared without case, and an unknown name gives 0, which is black.
TColor HtmlColorByName(const QString& name) {
  static const std::pair<const char*, TColor> kNames[] = {
      {"clred", 0x0000FF},   {"clblack", 0x000000}, {"clblue", 0xFF0000},   {"clgreen", 0x008000},
      {"claqua", 0xFFFF00},  {"clyellow", 0x00FFFF}, {"clfuchsia", 0xFF00FF}, {"clwhite", 0xFFFFFF},
      {"cllime", 0x00FF00},  {"clsilver", 0xC0C0C0}, {"clgray", 0x808080},   {"clolive", 0x008080},
      {"clnavy", 0x800000},  {"clpurple", 0x800080}, {"clteal", 0x808000},   {"clmaroon", 0x000080},
      {"red", 0x0000FF},     {"black", 0x000000},   {"blue", 0xFF0000},     {"green", 0x008000},
      {"yellow", 0x00FFFF},  {"white", 0xFFFFFF},   {"gray", 0x808080},     {"silver", 0xC0C0C0},
      {"navy", 0x800000},    {"purple", 0x800080},  {"maroon", 0x000080},   {"lime", 0x00FF00}};
  static const char* const kSystem[] = {
      "clbackground", "clactivecaption", "clinactivecaption", "clmenu", "clwindow",
      "clwindowframe", "clmenutext", "clwindowtext", "clcaptiontext", "clactiveborder",
      "clinactiveborder", "clappworkspace", "clhighlight", "clhighlighttext", "clbtnface",
      "clbtnshadow", "clgraytext", "clbtntext", "clinactivecaptiontext", "clbtnhighlight",
      "cl3ddkshadow", "cl3dlight", "clinfotext", "clinfobk"};
  const QString n = name.toLower();
  for (const auto& [key, value] : kNames) {
    if (n == QLatin1String(key)) return value;
  }
  for (int i = 0; i < 24; ++i) {
    // A system colour is coded by its place in the list: "clwindow", at index 4, gives 0xFF000005.
    // The list must therefore keep its order, and the loop bound its length.
    if (n == QLatin1String(kSystem[i])) return 0xFF000000u + static_cast<TColor>(i + 1);
  }
  return 0;
}

// Reads capital hex digits: "1F" gives 1 * 16 + 15 = 31. Other characters count as 0, and an empty
// string gives 0.
int HexByteValue(const QString& two) {
  int v = 0;
  for (QChar c : two) {
    int d = 0;
    if (c >= '0' && c <= '9') d = c.unicode() - '0';
    else if (c >= 'A' && c <= 'F') d = c.unicode() - 'A' + 10;
    v = v * 16 + d;
  }
  return v;
}

// Skips the "#" and reads three pairs: "#FF8000" gives 255, 128, 0. A missing pair counts as 0.
TColor HtmlColorFromHex(const QString& text) {
  const QString t = text.mid(1);
  return RGBColor(HexByteValue(t.mid(0, 2)), HexByteValue(t.mid(2, 2)), HexByteValue(t.mid(4, 2)));
}

// Reads the number a text begins with and ignores the rest: "12px" gives 12, "-5" gives -5, "$1F"
// gives 31 and "0x10" gives 16. Text without a leading number gives 0, and a minus sign is taken
// in decimal alone.
int LeadingIntValue(const QString& text) {
  const QString t = text.trimmed();
  int base = 10;
  qsizetype i = 0;
  if (t.startsWith('$')) {
    base = 16;
    i = 1;
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    i = 2;
  }
  bool neg = false;
  if (base == 10 && i < t.size() && t[i] == '-') {
    neg = true;
    ++i;
  }
  long long v = 0;
  for (; i < t.size(); ++i) {
    const int d = base == 16 ? HexByteValue(QString(t[i].toUpper())) : t[i].digitValue();
    const bool ok = base == 16 ? t[i].isDigit() || (t[i].toUpper() >= 'A' && t[i].toUpper() <= 'F')
                               : t[i].isDigit();
    if (!ok) break;
    v = v * base + d;
    // Ends the loop long before a row of digits could overflow the 64-bit value.
    if (v > 0x7FFFFFFF) break;
  }
  return static_cast<int>(neg ? -v : v);
}

// The result tells whether there was a match; without one the text is untouched.
bool ReplaceFirstNoCase(const QString& oldText, const QString& newText, QString& text) {
  const qsizetype p = text.indexOf(oldText, 0, Qt::CaseInsensitive);
  if (p < 0) return false;
  text.replace(p, oldText.size(), newText);
  return true;
}

// The carriage return carries the break and the line feed is dropped, so "\r\n" makes one break
// and a lone "\n" none. Without useTags the breaks simply vanish.
QString LineBreaksToBreakTags(const QString& text, bool useTags) {
  QString out;
  for (QChar c : text) {
    if (c == '\n') continue;
    if (c == '\r') {
      if (useTags) out += QLatin1String("<BR>");
      continue;
    }
    out += c;
  }
  return out;
}

QString UnbracketHashTags(const QString& text) {
  QString t = text;
  // "<#red>" becomes "#red", which the tag reader then shows as text. The search goes on from the
  // same place, as the "#" has moved there.
  for (qsizetype p = t.indexOf(QLatin1String("<#")); p >= 0; p = t.indexOf(QLatin1String("<#"), p)) {
    t.remove(p, 1);
    const qsizetype e = t.indexOf('>', p);
    if (e >= 0) t.remove(e, 1);
  }
  return t;
}

QString StarMask(const QString& text) { return QString(text.size(), QChar('*')); }

// Moves the origin to the given point and turns the canvas about it, so the caller then draws near
// 0,0. The state saved here has to be given back by RestoreRotatedFont. Qt turns clockwise for
// positive angles, hence the minus for a counter-clockwise one.
void SelectRotatedFont(QPainter* canvas, int angle, const QPoint& origin) {
  canvas->save();
  canvas->translate(origin);
  canvas->rotate(-angle);
}

void RestoreRotatedFont(QPainter* canvas) { canvas->restore(); }

void StretchBitmapBits(QPainter* canvas, const QRect& rect, const QImage& bitmap) {
  // Scaled beforehand so that the smooth filter applies whatever the painter's render hints are.
  canvas->drawImage(rect, bitmap.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace {

// A CONTROL tag's control in its place on the line (left, bottom and height of the line). The
// platform style draws the check box, radio button, push button and combo when styled drawing is
// active, as it does the grid's own check boxes; else the classic frames are drawn.
void DrawFormControl(QPainter& painter, const ControlAttributes& control, const QFont& font, const QColor& color,
                     const QRect& place, bool hot, const HtmlRenderParams& params) {
  // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge that the
  // boxes are measured from.
  const int ix = place.left(), bottom = place.bottom() + 1, width = place.width();
  const QString& type = control.type;
  const bool checked = control.value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
  const bool themed = IsThemeActive();
  QStyle* style = params.window ? params.window->style() : QApplication::style();
  auto styleOption = [&](QStyleOption& opt, const QRect& r) {
    if (params.window) opt.initFrom(params.window);
    // initFrom fills in the window's own rectangle and state, so these two are set after it.
    opt.rect = r;
    opt.state = QStyle::State_Enabled | (hot ? QStyle::State_MouseOver : QStyle::State_None);
  };
  painter.setPen(themed ? ToQColor(0xB99D7F) : QColor(0x80, 0x80, 0x80));
  painter.setBrush(Qt::NoBrush);
  painter.setFont(font);
  if (type == QLatin1String("CHECK") || type == QLatin1String("RADIO")) {
    const bool radio = type == QLatin1String("RADIO");
    // The boxes have fixed sizes and stand on the bottom of the line, so they stay beside the text
    // when something taller shares the line.
    const QRect box = radio ? QRect(ix + 2, bottom - 14, 12, 12) : QRect(ix + 2, bottom - 15, 13, 13);
    if (themed) {
      QStyleOptionButton opt;
      styleOption(opt, box);
      opt.state |= checked ? QStyle::State_On : QStyle::State_Off;
      style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &opt, &painter,
                           params.window);
    } else if (radio) {
      painter.drawEllipse(box);
      if (checked) {
        painter.setBrush(Qt::black);
        painter.drawEllipse(box.adjusted(3, 3, -3, -3));
      }
    } else {
      painter.drawRect(box);
      if (checked) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(box.left() + 3, box.center().y(), box.center().x(), box.bottom() - 3);
        painter.drawLine(box.center().x(), box.bottom() - 3, box.right() - 2, box.top() + 3);
      }
    }
    return;
  }
  if (type == QLatin1String("BUTTON")) {
    const QRect box(ix + 2, bottom - 20, width - 4, 20);
    if (themed) {
      QStyleOptionButton opt;
      styleOption(opt, box);
      // The button looks pressed only while the pointer is on it as well.
      opt.state |= hot && params.buttonPressed ? QStyle::State_Sunken : QStyle::State_Raised;
      opt.text = control.value;
      opt.fontMetrics = QFontMetrics(font);
      style->drawControl(QStyle::CE_PushButton, &opt, &painter, params.window);
      return;
    }
    painter.fillRect(box, QColor(0xD4, 0xD0, 0xC8));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, control.value);
    return;
  }
  // What remains is a combo or a field with a frame. A type not named in this function is drawn as
  // a plain edit field.
  const bool combo = type == QLatin1String("COMBO");
  const QRect frame(ix, bottom - place.height() + 3, width, place.height() - 3);
  if (combo && themed) {
    QStyleOptionComboBox opt;
    styleOption(opt, frame);
    opt.currentText = control.value;
    opt.fontMetrics = QFontMetrics(font);
    style->drawComplexControl(QStyle::CC_ComboBox, &opt, &painter, params.window);
    style->drawControl(QStyle::CE_ComboBoxLabel, &opt, &painter, params.window);
    return;
  }
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.setPen(color);
  const QString shown = type == QLatin1String("PASSWORD") ? StarMask(control.value) : control.value;
  // A combo's text ends 17 pixels before the right edge, where the drop-down button painted below
  // begins.
  painter.drawText(frame.adjusted(2, 1, combo ? -17 : -1, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
  if (combo) {
    const QRect btn(ix + width - 17, frame.top() + 2, 15, frame.height() - 4);
    painter.fillRect(btn, QColor(0xD4, 0xD0, 0xC8));
    const QPoint c = btn.center();
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(
        QPolygon({QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)}));
    painter.setBrush(Qt::NoBrush);
  }
}

}  // namespace

// One routine serves painting, measuring and hit-testing, so the three agree on the layout.
// Painting needs a painter and neither measureOnly nor noPaint; the painter may be null otherwise.
// With measureOnly the lines are placed without regard to the rectangle's height, so the result
// gives the full height. With noPaint the same placing as for painting is done and the point or
// control id in params is looked up.
HtmlRenderResult RenderHtmlText(QPainter* painter, const QString& text, const QRect& rect,
                                const QFont& baseFont, const QColor& textColor,
                                const HtmlRenderParams& params) {
  HtmlRenderResult res;
  const bool draw = painter && !params.measureOnly && !params.noPaint;
  // The order matters. Entities are read first so that attribute values get theirs, with "&lt;"
  // left alone so that it opens no tag; the "<#" forms are undone before the tags are looked for;
  // line breaks become tags last, so the loop below has one kind of break to handle.
  QString t = ReplaceEntitiesFirstGroup(text);
  t = UnbracketHashTags(t);
  t.replace(QLatin1String("\r\n"), QStringLiteral("\r"));
  t = LineBreaksToBreakTags(t, true);

  QFont font = baseFont;
  QColor color = textColor;
  QColor background;  // transparent
  // The background in force before a FONT tag set its own, for the closing tag to bring back.
  QColor savedBackground;
  QColor bodyBackground;
  bool hidden = false, shadow = false, error = false, blink = false, sub = false, sup = false;
  bool highlight = false;
  int angle = 0;
  int anchor = 0;
  QString href;
  // Slot 0 is a filler, so link numbers counted from 1 index the list directly.
  std::vector<QString> anchorHrefs{QString()};
  int listLevel = 0;
  bool listItemOnLine = false;
  int align = 0, indent = 0;
  QColor paraBackground;
  // Lines start one pixel inside the rectangle. At least 1 is kept so that a very narrow cell
  // still has a width to work with.
  const int lineRoom = std::max(1, rect.width() - 1);
  bool truncated = false;

  std::vector<Line> lines(1);
  int x = 0;
  // The new line takes over the paragraph's alignment, indent and background, which last until
  // another P tag or its end changes them.
  auto newLine = [&] {
    Line l;
    l.align = align;
    l.indent = indent;
    l.paraBackground = paraBackground;
    lines.push_back(l);
    x = 0;
    listItemOnLine = false;
  };
  auto addItem = [&](Item item) {
    item.x = x;
    x += item.width;
    lines.back().items.push_back(std::move(item));
  };
  // Adds one piece of text in the current style. With word wrap a piece is a word and the space
  // after it; otherwise it is the whole stretch between two tags.
  auto addText = [&](const QString& raw) {
    // Done after the split at spaces, so a non-breaking space has not ended a piece and the words
    // it joins stay on one line.
    const QString piece = PieceEntities(raw);
    if (piece.isEmpty()) return;
    // Collected before the test for hidden text, so plainText also holds what a Z tag hides.
    res.plainText += QString(piece).replace(QChar(kNbsp), QChar(' '));
    if (hidden || truncated) return;
    QString shown = QString(piece).replace(QChar(kNbsp), QChar(' '));
    const QFontMetrics fm(font);
    int w = fm.horizontalAdvance(shown);
    Line& line = lines.back();
    const int room = lineRoom - line.indent;
    if (x + w > room) {
      if (params.wordWrap) {
        // A tag can split a word, as in "ab<B>cd</B>". The "cd" is moved down only if the piece
        // before it ended in a space, so the word stays whole. A piece too wide for an empty line
        // is left to run over.
        if (x > 0 && line.lastEndsWithSpace) newLine();
      } else {
        // One line ending in an ellipsis; the rest of the text is dropped.
        shown = fm.elidedText(shown, Qt::ElideRight, std::max(0, room - x));
        w = fm.horizontalAdvance(shown);
        truncated = true;
      }
    }
    Item item;
    item.text = shown;
    item.font = font;
    item.color = highlight ? QColor(ToQColor(clHighlightText)) : color;
    item.background = highlight ? QColor(ToQColor(clHighlight)) : background;
    item.anchor = anchor;
    item.width = w;
    item.height = fm.height();
    // A quarter of the font's height: 16 pixels give a shift of 4 down or up.
    item.shift = sub ? fm.height() / 4 : (sup ? -fm.height() / 4 : 0);
    item.shadow = shadow;
    item.error = error;
    item.blinkHidden = blink && !params.blinkOn;
    item.angle = angle;
    // Asked from lines again, since newLine above may have moved the vector's storage and left the
    // reference dangling.
    lines.back().lastEndsWithSpace = shown.endsWith(' ');
    addItem(std::move(item));
  };

  qsizetype i = 0;
  // Alternates between the text before the next tag and the tag itself. Once a line has been cut
  // with an ellipsis, the rest is not read.
  while (i < t.size() && !truncated) {
    const qsizetype lt = t.indexOf('<', i);
    const QString chunk = t.mid(i, lt < 0 ? -1 : lt - i);
    if (!chunk.isEmpty()) {
      if (params.wordWrap) {
        // A space ends a piece, so lines break only between words.
        qsizetype s = 0;
        while (s < chunk.size()) {
          qsizetype e = chunk.indexOf(' ', s);
          // The space stays with the word before it, so the next word starts a line without a gap.
          e = e < 0 ? chunk.size() : e + 1;
          addText(chunk.mid(s, e - s));
          s = e;
        }
      } else {
        addText(chunk);
      }
    }
    if (lt < 0) break;
    // The shortest tag has three characters, as in "<B>". A shorter rest, or a "<" that is never
    // closed, ends the reading and is not shown.
    if (t.size() - lt < 3) break;
    const qsizetype gt = t.indexOf('>', lt);
    if (gt < 0) break;
    const QString tag = t.mid(lt + 1, gt - lt - 1);
    // Moved on before the tag is handled, so a tag can be given up with continue.
    i = gt + 1;
    const bool closing = tag.startsWith('/');
    const QString body = closing ? tag.mid(1) : tag;
    qsizetype n = 0;
    while (n < body.size() && (body[n].isLetter() || body[n].isDigit())) ++n;
    // The name is the leading run of letters and digits. Several tags are then known by their
    // first letters alone, so exact names such as B and BR have to be tested before prefixes such
    // as BL and BO.
    const QString name = body.left(n).toUpper();
    if (!closing) {
      if (name == QLatin1String("B")) font.setBold(true);
      else if (name == QLatin1String("BR")) {
        res.plainText += '\r';
        newLine();
      } else if (name.startsWith(QLatin1String("BL"))) blink = true;
      else if (name.startsWith(QLatin1String("BO"))) {
        const QString bg = Attr(tag, QStringLiteral("BGCOLOR"));
        if (!bg.isEmpty()) bodyBackground = ToQColor(ParseColor(bg));
      } else if (name == QLatin1String("I")) font.setItalic(true);
      else if (name == QLatin1String("IND")) {
        const int at = LeadingIntValue(Attr(tag, QStringLiteral("x")));
        // Moves forward only, so text already on the line is not overlapped.
        if (at > x) x = at;
      } else if (name == QLatin1String("IMG")) {
        Item item;
        item.kind = Item::Image;
        const QString src = Attr(tag, QStringLiteral("SRC"));
        // Without a picture callback the image stays null and, if the tag gives no size, takes no
        // room.
        if (params.picture) item.image = params.picture(src);
        int w = Attr(tag, QStringLiteral("WIDTH")).toInt(), h = Attr(tag, QStringLiteral("HEIGHT")).toInt();
        // Both sizes must be given to count; if either is missing the image's own size is used,
        // scaled by imageScale.
        if (w < 1 || h < 1) {
          w = int(item.image.width() * params.imageScale);
          h = int(item.image.height() * params.imageScale);
        }
        item.width = w;
        item.height = h;
        item.anchor = anchor;
        if (!hidden) {
          // An image as wide as the line or wider is not moved down, since a new line would give
          // it no more room.
          if (x > 0 && x + w > lineRoom && w < lineRoom && params.wordWrap) newLine();
          addItem(std::move(item));
        }
      } else if (name == QLatin1String("R")) {
        // The angle is the quoted value after the first "a" of the attributes.
        const QString attrs = body.mid(n);
        const qsizetype a = attrs.indexOf('a', 0, Qt::CaseInsensitive);
        const qsizetype q1 = a < 0 ? -1 : attrs.indexOf('"', a);
        const qsizetype q2 = q1 < 0 ? -1 : attrs.indexOf('"', q1 + 1);
        if (q2 > q1) angle = LeadingIntValue(attrs.mid(q1 + 1, q2 - q1 - 1));
      } else if (name == QLatin1String("U")) font.setUnderline(true);
      else if (name == QLatin1String("UL")) {
        ++listLevel;
        newLine();
      } else if (name == QLatin1String("S")) font.setStrikeOut(true);
      else if (name.startsWith(QLatin1String("SH"))) shadow = true;
      else if (name == QLatin1String("SUB")) sub = true;
      else if (name == QLatin1String("SUP")) sup = true;
      else if (name == QLatin1String("HI")) highlight = true;
      else if (name == QLatin1String("HR")) {
        // The rule belongs to the line it ends, not to a line of its own.
        lines.back().ruleBelow = true;
        newLine();
      } else if (name == QLatin1String("FONT")) {
        const QString face = Attr(tag, QStringLiteral("FACE"));
        if (!face.isEmpty()) font.setFamily(face);
        const QString c = Attr(tag, QStringLiteral("COLOR"));
        // keepColors lets the caller's colour win over those in the markup, as for the links
        // below.
        if (!c.isEmpty() && !params.keepColors) color = ToQColor(ParseColor(c));
        const QString bg = Attr(tag, QStringLiteral("BGCOLOR"));
        if (!bg.isEmpty() && !params.keepColors) {
          savedBackground = background;
          background = ToQColor(ParseColor(bg));
        }
        if (HasAttr(tag, QStringLiteral("SIZE"))) {
          const int s = LeadingIntValue(Attr(tag, QStringLiteral("SIZE")));
          static const int kSizes[] = {8, 10, 12, 14, 16};
          // Sizes 1 to 5 are steps, so 3 gives 12 points. Other values are taken as points, 20
          // giving 20, with at least 1 because Qt refuses a font size of zero or less.
          font.setPointSize(s >= 1 && s <= 5 ? kSizes[s - 1] : std::max(1, s));
        }
      } else if (name == QLatin1String("A")) {
        ++res.anchorCount;
        anchor = res.anchorCount;
        href = Attr(tag, QStringLiteral("HREF"));
        // Stored even when empty, so that the list stays in step with the link numbers.
        anchorHrefs.push_back(href);
        const QString title = Attr(tag, QStringLiteral("TITLE"));
        if (!title.isEmpty()) res.anchorTitle = title;
        // In hover-only mode a link is underlined just while the pointer is on it; otherwise it is
        // underlined all the time.
        const bool styled = !params.hoverOnlyMode || anchor == params.hoverAnchor;
        if (styled) {
          font.setUnderline(true);
          if (params.hoverBackColor != clNone) background = ToQColor(params.hoverBackColor);
        }
        if (!params.keepColors) {
          const bool hoverText =
              params.hoverOnlyMode && anchor == params.hoverAnchor && params.hoverTextColor != clNone;
          color = ToQColor(hoverText ? params.hoverTextColor : params.linkColor);
        }
        // A link without a target is styled and counted but cannot be hit. Cleared last, because
        // the hover tests above still need its number.
        if (href.isEmpty()) anchor = 0;
      } else if (name == QLatin1String("P")) {
        const QString a = Attr(tag, QStringLiteral("ALIGN")).toUpper();
        if (a.contains(QLatin1String("RIGHT"))) align = 1;
        else if (a.contains(QLatin1String("CENTER"))) align = 2;
        else if (a.contains(QLatin1String("LEFT"))) align = 0;
        if (HasAttr(tag, QStringLiteral("INDENT"))) indent = LeadingIntValue(Attr(tag, QStringLiteral("INDENT")));
        const QString bg = Attr(tag, QStringLiteral("BGCOLOR"));
        if (!bg.isEmpty()) paraBackground = ToQColor(ParseColor(bg));
        // A P tag starts no line of its own; it restyles the current one. The break comes with the
        // closing tag.
        lines.back().align = align;
        lines.back().indent = indent;
        lines.back().paraBackground = paraBackground;
      } else if (name == QLatin1String("LI")) {
        // UL has already begun a line, so its first item goes there and later items start their
        // own.
        if (listItemOnLine) newLine();
        listItemOnLine = true;
        // Twelve pixels for each level below the first, so an item at level 3 starts 24 further
        // in.
        x += 12 * std::max(0, listLevel - 1);
        Item bullet;
        bullet.kind = Item::Bullet;
        bullet.text = listLevel % 2 == 0 ? QStringLiteral("o") : QString(QChar(0x2022));
        bullet.font = font;
        bullet.color = color;
        bullet.width = 12;
        bullet.height = QFontMetrics(font).height();
        addItem(bullet);
      } else if (name == QLatin1String("Z")) hidden = true;
      else if (name == QLatin1String("E")) error = true;
      else if (name == QLatin1String("CONTROL")) {
        ControlAttributes c = ReadControlAttributes(tag);
        bool ok = false;
        const int w = c.width.toInt(&ok);
        // A control whose width is missing or not a number is left out, as is one inside hidden
        // text.
        if (!ok || hidden) continue;
        Item item;
        item.kind = Item::Control;
        item.control = c;
        const int gh = QFontMetrics(font).height();
        // Check boxes and radio buttons take 16 pixels whatever width the tag gives, but the tag
        // still has to give one.
        item.width = (c.type == QLatin1String("CHECK") || c.type == QLatin1String("RADIO")) ? 16 : w;
        item.height = c.type == QLatin1String("COMBO") ? 25
                      : (c.type == QLatin1String("CHECK") || c.type == QLatin1String("RADIO")) ? 16
                      : c.type == QLatin1String("BUTTON") ? 18 : gh + 6;
        item.font = font;
        item.color = color;
        if (x > 0 && x + item.width > lineRoom && item.width < lineRoom) newLine();
        addItem(std::move(item));
      }
    } else {
      if (name == QLatin1String("B")) font.setBold(false);
      else if (name == QLatin1String("R")) angle = 0;
      else if (name.startsWith('B')) {
        // The other closing tags in B, such as that of BLINK, end blinking and give back the base
        // colour.
        color = textColor;
        blink = false;
      } else if (name.startsWith('I')) font.setItalic(false);
      else if (name == QLatin1String("UL")) {
        // Without an open list, the closing tag ends underlining instead.
        if (listLevel > 0) --listLevel;
        else font.setUnderline(false);
        newLine();
      } else if (name == QLatin1String("U")) font.setUnderline(false);
      else if (name.startsWith(QLatin1String("SU"))) sub = sup = false;
      else if (name.startsWith(QLatin1String("SH"))) shadow = false;
      else if (name.startsWith('S')) font.setStrikeOut(false);
      else if (name == QLatin1String("FONT")) {
        font.setFamily(baseFont.family());
        // Taken as a fraction so that a base font of 8.5 points comes back exactly. Bold, italic
        // and underline have their own closing tags and stay.
        font.setPointSizeF(baseFont.pointSizeF());
        if (!params.keepColors) {
          color = textColor;
          background = savedBackground;
        }
      } else if (name == QLatin1String("A")) {
        font.setUnderline(false);
        if (!params.keepColors) color = textColor;
        background = QColor();
        anchor = 0;
      } else if (name == QLatin1String("P")) {
        paraBackground = QColor();
        newLine();
      } else if (name == QLatin1String("LI")) newLine();
      else if (name.startsWith('H')) highlight = false;
      else if (name == QLatin1String("Z")) hidden = false;
      else if (name == QLatin1String("E")) error = false;
    }
  }
  while (lines.size() > 1 && lines.back().items.empty() && !lines.back().ruleBelow) lines.pop_back();

  // Place the lines.
  const int gh = QFontMetrics(baseFont).height();
  int top = rect.top();
  int maxWidth = 0;
  std::vector<std::pair<int, int>> lineSpans;  // left, top of each placed line
  size_t placed = 0;
  for (Line& line : lines) {
    // A line without items is as high as the base font, so an empty line between two breaks keeps
    // its room.
    int width = 0, height = gh, subExtra = 0, supExtra = 0;
    for (const Item& it : line.items) {
      // A space at the end of the line is left out of its width, so right-aligned and centred
      // lines are placed by what can be seen.
      const int w = (&it == &line.items.back() && it.kind == Item::Text && it.text.endsWith(' '))
                        ? QFontMetrics(it.font).horizontalAdvance(it.text.trimmed())
                        : it.width;
      width = std::max(width, it.x + w);
      height = std::max(height, it.height);
      if (it.shift > 0) subExtra = std::max(subExtra, it.shift);
      if (it.shift < 0) supExtra = std::max(supExtra, -it.shift);
    }
    line.width = width;
    // The line grows by the shifts: a 16-pixel font with a subscript lowered by 4 makes a line of
    // 20.
    line.height = height + subExtra + supExtra;
    int left = rect.left() + 1;
    const int right = rect.left() + rect.width();
    // A line too wide for the rectangle keeps the left edge, so its beginning stays visible.
    if (line.align == 1 && right - width > left) left = right - width;
    if (line.align == 2 && (right - left - width) / 2 > 0) left += (right - left - width) / 2;
    left += line.indent;
    lineSpans.emplace_back(left, top);
    maxWidth = std::max(maxWidth, width);
    top += line.height;
    res.height += line.height;
    ++placed;
    // Stops when another line of the base font would not fit. With a height of 50 and a font
    // height of 16, the lines end at 16, 32 and 48; after the third, 50 < 64 ends the loop. At
    // least one line is always placed.
    if (!params.measureOnly && rect.top() + rect.height() < top + gh) break;
  }
  res.width = maxWidth;
  if (res.height == 0) res.height = gh;

  if (draw) {
    painter->save();
    if (bodyBackground.isValid()) painter->fillRect(rect, bodyBackground);
  }
  for (size_t li = 0; li < placed; ++li) {
    const Line& line = lines[li];
    const auto [left, ltop] = lineSpans[li];
    const int bottom = ltop + line.height;
    if (draw && line.paraBackground.isValid()) {
      painter->fillRect(QRect(rect.left(), ltop, rect.width(), line.height), line.paraBackground);
    }
    for (const Item& it : line.items) {
      const int ix = left + it.x;
      // As high as the whole line, so texts of different sizes share one bottom edge and a link
      // can be hit over the line's full height.
      QRect r(ix, ltop, it.width, line.height);
      const bool onItem = params.hit.x() >= ix && params.hit.x() < ix + it.width &&
                          params.hit.y() >= ltop && params.hit.y() < bottom;
      if (it.kind == Item::Text) {
        // Recorded whether or not anything is painted.
        HtmlRun run{it.text, it.font, it.color, it.background, r, it.anchor};
        res.runs.push_back(run);
        if (onItem && it.anchor > 0) {
          res.hitAnchor = anchorHrefs[static_cast<size_t>(it.anchor)];
          res.anchorIndex = it.anchor;
          QRect ar;
          // A link can consist of several pieces, split by words or styles, so its rectangle joins
          // those on this line.
          for (const Item& other : line.items) {
            if (other.anchor == it.anchor) ar |= QRect(left + other.x, ltop, other.width, line.height);
          }
          res.anchorRect = ar;
          if (!draw && !params.measureOnly) res.hit = true;
        }
        // focusAnchor counts links from 0, the items from 1.
        if (it.anchor > 0 && it.anchor - 1 == params.focusAnchor) {
          res.focusHref = anchorHrefs[static_cast<size_t>(it.anchor)];
        }
        if (draw && !it.blinkHidden) {
          painter->setFont(it.font);
          const QRect tr = r.translated(0, it.shift);
          // Filled without the shift, so a raised or lowered text keeps the background of the line
          // around it.
          if (it.background.isValid()) painter->fillRect(r, it.background);
          auto piece = [&](const QRect& at) {
            if (it.angle == 0) {
              painter->drawText(at, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, it.text);
              return;
            }
            // Turned about the start of its base line; the layout stays as it was.
            SelectRotatedFont(painter, it.angle, QPoint(at.left(), at.top() + at.height()));
            painter->drawText(QPoint(0, -QFontMetrics(it.font).descent()), it.text);
            RestoreRotatedFont(painter);
          };
          // Painted before the text so that the text covers it.
          if (it.shadow) {
            painter->setPen(ToQColor(params.shadowColor));
            piece(tr.translated(params.shadowOffset, params.shadowOffset));
          }
          painter->setPen(it.color);
          piece(tr);
          if (it.error) {
            painter->setPen(QColor(255, 0, 0));
            const int y = bottom - 1;
            // The wave starts at an even column and takes its phase from the column itself: at 7
            // it starts at 6, and 6 % 4 = 2 makes the first stroke an upper one. The waves of
            // neighbouring pieces therefore join without a jog.
            int px = ix & ~1;
            bool below = px % 4 == 0;
            for (; px < ix + it.width; px += 2, below = !below) {
              painter->drawLine(px, y + (below ? 1 : -1), px + 2, y + (below ? -1 : 1));
            }
          }
        }
      } else if (it.kind == Item::Bullet) {
        if (draw) {
          painter->setFont(it.font);
          painter->setPen(it.color);
          painter->drawText(r, Qt::AlignLeft | Qt::AlignBottom, it.text);
        }
      } else if (it.kind == Item::Image) {
        const QRect ir(ix, ltop, it.width, it.height);
        // An image hangs from the top of its line, so the room below a low one does not count as
        // the link.
        if (onItem && it.anchor > 0 && params.hit.y() < ltop + it.height) {
          res.hitAnchor = anchorHrefs[static_cast<size_t>(it.anchor)];
          res.anchorIndex = it.anchor;
          res.anchorRect = ir;
          if (!params.measureOnly) res.hit = true;
        }
        if (draw && !it.image.isNull()) {
          // At its own size the image is drawn pixel for pixel, without going through the scaling.
          if (ir.size() == it.image.size()) painter->drawImage(ir.topLeft(), it.image);
          else StretchBitmapBits(painter, ir, it.image);
        }
      } else if (it.kind == Item::Control) {
        const QRect cr(ix, bottom - it.height, it.width, it.height);
        // Lets a caller find a control's rectangle and value by its id, without a point.
        const bool byId = params.noPaint && !params.controlId.isEmpty() && params.controlId == it.control.id;
        if ((onItem || byId) && !params.measureOnly) {
          // A fixed word in place of a link target, so the caller can tell a control from a link.
          res.hitAnchor = QStringLiteral("ctrl");
          res.controlRect = cr;
          res.controlType = it.control.type;
          res.controlValue = it.control.value;
          res.controlId = it.control.id;
          res.hit = true;
        }
        // The drawing gets the full height of the line, while the hit rectangle above has the
        // control's own height.
        if (draw) DrawFormControl(*painter, it.control, it.font, it.color, QRect(ix, bottom - line.height, it.width, line.height),
                                  onItem, params);
      }
    }
    if (draw && line.ruleBelow) {
      painter->setPen(Qt::black);
      painter->drawLine(rect.left(), bottom, rect.left() + rect.width() - 1, bottom);
    }
  }
  if (draw) painter->restore();
  return res;
}

// Cuts out the tags and turns bare BR and HR tags into line breaks: "a<BR>b<I>c</I>" gives
// "a\r\nbc". Entities stay as written, and a "<" that is never closed is kept with all that
// follows it.
QString HtmlToPlainText(const QString& text) {
  QString t = text;
  t.replace(QRegularExpression(QStringLiteral("<(BR|HR)>"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("\r\n"));
  QString out;
  qsizetype i = 0;
  while (i < t.size()) {
    const qsizetype lt = t.indexOf('<', i);
    if (lt < 0) {
      out += t.mid(i);
      break;
    }
    const qsizetype gt = t.indexOf('>', lt);
    if (gt < 0) {
      out += t.mid(i);
      break;
    }
    out += t.mid(i, lt - i);
    i = gt + 1;
  }
  return out;
}

QString HtmlShownText(const QString& text) {
  // Read as the painter reads it: the first entities, the "<#" tags, the tags, then the pieces'
  // entities; a non-breaking space is drawn as a space.
  return PieceEntities(HtmlToPlainText(UnbracketHashTags(ReplaceEntitiesFirstGroup(text)))).replace(QChar(kNbsp), QChar(' '));
}

// Removes tags as long as the first "<" comes before the first ">". A ">" ahead of the first tag
// therefore ends the work: "a > b <B>c</B>" comes back unchanged.
QString RemoveWellFormedTags(const QString& text) {
  QString t = text;
  for (;;) {
    const qsizetype lt = t.indexOf('<');
    const qsizetype gt = t.indexOf('>');
    if (lt < 0 || gt < 0 || lt > gt) break;
    t.remove(lt, gt - lt + 1);
  }
  return t;
}

QString DecodeHtmlEntities(const QString& text) {
  // Each entity read once: "&amp;lt;" is "&lt;".
  static const std::pair<const char*, QChar> kEntities[] = {
      {"&lt;", QChar('<')}, {"&gt;", QChar('>')}, {"&amp;", QChar('&')}, {"&quot;", QChar('"')}};
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QStringView rest = QStringView(text).mid(i);
    bool done = false;
    for (const auto& [name, ch] : kEntities) {
      // Unlike the painter's reading, this ignores case and knows just these four entities.
      if (!rest.startsWith(QLatin1String(name), Qt::CaseInsensitive)) continue;
      out += ch;
      i += static_cast<qsizetype>(qstrlen(name)) - 1;
      done = true;
      break;
    }
    if (!done) out += text[i];
  }
  return out;
}

// Goes character by character, so the "&" of an entity just written is not encoded again. The
// quote is included so that the result can stand inside a quoted attribute.
QString EncodeHtmlEntities(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c == '&') out += QLatin1String("&amp;");
    else if (c == '"') out += QLatin1String("&quot;");
    else if (c == '<') out += QLatin1String("&lt;");
    else if (c == '>') out += QLatin1String("&gt;");
    else out += c;
  }
  return out;
}

// Turns the n-th visible character, counted from 1, into its position in the markup, also from 1.
// In "<B>ab</B>" the second is at 5. One past the last visible character gives the text's length
// plus 1, here 10, as a place to append; other numbers out of range give 0. An entity counts by
// its written characters.
int MarkupIndexOfVisible(const QString& text, int n) {
  int visible = 0;
  bool inTag = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '<') inTag = true;
    if (!inTag) {
      ++visible;
      if (visible == n) return static_cast<int>(i) + 1;
    }
    // Cleared after the count, so the closing ">" is not itself taken as visible.
    if (text[i] == '>') inTag = false;
  }
  return visible + 1 == n ? static_cast<int>(text.size()) + 1 : 0;
}

namespace {

// A text the painter draws as markup; any other is drawn as it stands.
bool DrawnAsMarkup(const QString& text) { return DetectCellTextKind(text, true) == ctkHtml; }

// Each character the markup shows, with where it stands in the markup: tags show nothing, an
// entity the painter reads shows one character (a non-breaking space a space).
struct ShownChars {
  QString text;
  std::vector<std::pair<int, int>> spans;  // start, end (exclusive) in the markup
};

// "a&lt;<B>b</B>" gives the text "a<b" with the spans 0-1, 1-5 and 8-9. There is one span per
// shown character, so a match found in the text can be looked up in the spans by index. A "<"
// without a ">" counts as a shown character.
ShownChars ShownCharsOf(const QString& markup) {
  ShownChars out;
  for (qsizetype i = 0; i < markup.size();) {
    if (markup[i] == '<') {
      const qsizetype gt = markup.indexOf('>', i);
      if (gt >= 0) {
        i = gt + 1;
        continue;
      }
    }
    qsizetype len = 1;
    QChar c = markup[i];
    if (const Entity* e = EntityAt(QStringView(markup).mid(i), [](const Entity&) { return true; })) {
      len = static_cast<qsizetype>(qstrlen(e->name));
      c = e->shown == kNbsp ? QChar(' ') : QChar(e->shown);
    }
    out.text += c;
    out.spans.emplace_back(static_cast<int>(i), static_cast<int>(i + len));
    i += len;
  }
  return out;
}

// The entities a plain text's characters become once it is drawn as markup, and back, each read once.
QString EscapeForMarkup(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c == '&') out += QLatin1String("&amp;");
    else if (c == '<') out += QLatin1String("&lt;");
    else if (c == '>') out += QLatin1String("&gt;");
    else out += c;
  }
  return out;
}

// Undoes EscapeForMarkup exactly. The text is walked once, so "&amp;lt;" gives "&lt;" and not "<".
QString UnescapeFromMarkup(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QStringView rest = QStringView(text).mid(i);
    if (rest.startsWith(QLatin1String("&amp;"))) out += '&', i += 4;
    else if (rest.startsWith(QLatin1String("&lt;"))) out += '<', i += 3;
    else if (rest.startsWith(QLatin1String("&gt;"))) out += '>', i += 3;
    else out += text[i];
  }
  return out;
}

}  // namespace

// Decides by itself whether the text is markup; the other overload is for a caller that says so.
QString WrapMatchesInTag(const QString& text, const QString& find, const QString& tag,
                         bool caseSensitive) {
  return WrapMatchesInTag(text, DrawnAsMarkup(text), find, tag, caseSensitive);
}

QString WrapMatchesInTag(const QString& text, bool markup, const QString& find, const QString& tag,
                         bool caseSensitive) {
  // The matches are sought in what the cell shows. A text drawn as markup gets the tags among its
  // own; a plain one is drawn as markup once marked, its characters written as entities, so that
  // it shows as before and RemoveTagPair gives it back exactly.
  if (find.isEmpty()) return text;
  QString marked = markup ? text : EscapeForMarkup(text);
  const ShownChars shown = ShownCharsOf(marked);
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  std::vector<qsizetype> starts;
  // Going on behind each match keeps the matches apart: "aa" in "aaaa" is found at 0 and 2.
  for (qsizetype p = shown.text.indexOf(find, 0, cs); p >= 0; p = shown.text.indexOf(find, p + find.size(), cs))
    starts.push_back(p);
  // Gives back the caller's text, not the escaped copy, so a text without matches does not change.
  if (starts.empty()) return text;
  const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
  const QString close = QLatin1String("</") + tag + QLatin1Char('>');
  // From the last match to the first, and the closing tag before the opening one: an insertion
  // moves just what lies behind it, so the spans still to be used stay right.
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    // Placed right after the match's last character rather than before the next shown one, so tags
    // following the match stay outside the pair.
    marked.insert(shown.spans[static_cast<size_t>(*it + find.size() - 1)].second, close);
    marked.insert(shown.spans[static_cast<size_t>(*it)].first, open);
  }
  return marked;
}

QString RemoveTagPair(const QString& text, const QString& tag) {
  QString t = text;
  const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
  const QString close = QLatin1String("</") + tag + QLatin1Char('>');
  // Every text the marks went on is drawn as markup: a plain one holding the tag's letters (typed
  // so by the user) holds no marks.
  if (!t.contains(open, Qt::CaseInsensitive) || !DrawnAsMarkup(t)) return t;
  // The marks are removed everywhere in the text and in either case.
  t.remove(open, Qt::CaseInsensitive);
  t.remove(close, Qt::CaseInsensitive);
  // A plain text was written as entities to carry the tags: it reads as plain again.
  return DrawnAsMarkup(t) ? t : UnescapeFromMarkup(t);
}

bool ContainsControlTag(const QString& text) {
  return text.toUpper().contains(QLatin1String("<CONTROL"));
}

ControlAttributes ReadControlAttributes(const QString& tagText) {
  const QString u = tagText.toUpper();
  // The name is sought in the upper-case copy and the value cut from the original, so values keep
  // their case. A name without a closed pair of quotes behind it gives an empty value.
  auto read = [&](const char* name) -> QString {
    const qsizetype p = u.indexOf(QLatin1String(name));
    if (p < 0) return {};
    const qsizetype q1 = tagText.indexOf('"', p);
    if (q1 < 0) return {};
    const qsizetype q2 = tagText.indexOf('"', q1 + 1);
    if (q2 < 0) return {};
    return tagText.mid(q1 + 1, q2 - q1 - 1);
  };
  ControlAttributes a;
  a.type = read("TYPE=").toUpper();
  // Tried with a leading space first, so that an attribute whose name merely ends in ID is not
  // taken for it.
  a.id = read(" ID=");
  if (a.id.isEmpty()) a.id = read("ID=");
  // The counterpart of the encoding in SetControlValue, so a value with quotes or angle brackets
  // survives being written and read.
  a.value = DecodeHtmlEntities(read("VALUE="));
  a.width = read("WIDTH=");
  a.prop = read("PROP=");
  a.maxLen = read("MAXLEN=");
  return a;
}

namespace {

// Start and end (exclusive) of each CONTROL tag.
std::vector<std::pair<qsizetype, qsizetype>> ControlTagSpans(const QString& text) {
  std::vector<std::pair<qsizetype, qsizetype>> spans;
  for (qsizetype p = text.indexOf(QLatin1String("<CONTROL"), 0, Qt::CaseInsensitive); p >= 0;
       p = text.indexOf(QLatin1String("<CONTROL"), p + 1, Qt::CaseInsensitive)) {
    const qsizetype e = text.indexOf('>', p);
    // An unclosed tag ends the search, as no later tag could be closed either.
    if (e < 0) break;
    spans.emplace_back(p, e + 1);
  }
  return spans;
}

}  // namespace

std::vector<ControlAttributes> ControlTags(const QString& text) {
  std::vector<ControlAttributes> out;
  // A span includes both angle brackets, which are cut off here.
  for (const auto& [s, e] : ControlTagSpans(text)) out.push_back(ReadControlAttributes(text.mid(s + 1, e - s - 2)));
  return out;
}

// Finds the first control after the given id that takes text, passing over buttons, check boxes
// and radio buttons. An empty id starts from the beginning. An id that is not in the text, or has
// no such control after it, gives an empty string.
QString NextEditableControlId(const QString& text, const QString& afterId) {
  bool passed = afterId.isEmpty();
  for (const ControlAttributes& a : ControlTags(text)) {
    if (!passed) {
      passed = a.id == afterId;
      continue;
    }
    if (a.type != QLatin1String("BUTTON") && a.type != QLatin1String("CHECK") &&
        a.type != QLatin1String("RADIO")) {
      return a.id;
    }
  }
  return {};
}

QString GetControlProp(const QString& text, const QString& id) {
  for (const ControlAttributes& a : ControlTags(text)) {
    if (a.id == id) return a.prop;
  }
  return {};
}

// A limit that is absent or not a number gives 0, as does an unknown id.
int GetControlMaxLen(const QString& text, const QString& id) {
  for (const ControlAttributes& a : ControlTags(text)) {
    if (a.id == id) return a.maxLen.toInt();
  }
  return 0;
}

// Writes the tag anew from the attributes that ReadControlAttributes knows, so others in the tag
// are not kept. The first control with the id is changed; false means there is none.
bool SetControlValue(QString& text, const QString& id, const QString& value) {
  for (const auto& [s, e] : ControlTagSpans(text)) {
    const ControlAttributes a = ReadControlAttributes(text.mid(s + 1, e - s - 2));
    if (a.id != id) continue;
    // The four values go into one arg call, which fills the places in a single pass. A value that
    // itself holds "%3" is therefore not taken for a place.
    QString tag = QStringLiteral("<CONTROL ID=\"%1\" VALUE=\"%2\" WIDTH=\"%3\" TYPE=\"%4\"")
                      .arg(a.id, EncodeHtmlEntities(value), a.width, a.type);
    if (!a.prop.isEmpty()) tag += QStringLiteral(" PROP=\"%1\"").arg(a.prop);
    if (!a.maxLen.isEmpty()) tag += QStringLiteral(" MAXLEN=\"%1\"").arg(a.maxLen);
    tag += QLatin1Char('>');
    text.replace(s, e - s, tag);
    // Returns at once, since the replacement may have moved the spans that follow.
    return true;
  }
  return false;
}

// A number picks a standard picture of the desktop style; other text is taken as a file name. An
// icon that cannot be found gives a null image.
QImage ShellIconImage(const QString& source, bool large) {
  const int side = large ? 32 : 16;
  bool number = false;
  const int index = source.toInt(&number);
  QIcon icon;
  if (number) {
    // The desktop's own list of standard pictures stands in for a numbered icon list.
    if (index >= 0 && index < QStyle::SP_CustomBase && qApp) icon = qApp->style()->standardIcon(QStyle::StandardPixmap(index));
  } else {
    const QFileInfo info(source);
    QFileIconProvider provider;
    if (info.exists()) {
      icon = provider.icon(info);
    } else {
      // A file that does not exist shows the icon of its type.
      const QMimeType type = QMimeDatabase().mimeTypeForFile(source, QMimeDatabase::MatchExtension);
      icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(),
                                                                provider.icon(QFileIconProvider::File)));
    }
  }
  if (icon.isNull()) return {};
  // Always the full square, as the desktop's icon lists hand them out; a narrower picture is
  // centred on it.
  const QImage drawn = icon.pixmap(side, side).toImage();
  // An icon may give a smaller picture than asked for. One of 16 by 12 is put on a 16 by 16
  // square, two rows from the top.
  if (drawn.size() == QSize(side, side)) return drawn;
  QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::transparent);
  QPainter p(&square);
  p.drawImage((side - drawn.width()) / 2, (side - drawn.height()) / 2, drawn);
  return square;
}

// Without a canvas it just measures. The size given back is that of the icon, even when it was
// stretched into the rectangle.
QSize DrawShellIcon(QPainter* canvas, const QRect& rect, const QString& source, bool large, bool stretch) {
  const QImage img = ShellIconImage(source, large);
  if (img.isNull()) return {};
  if (canvas) {
    if (stretch) canvas->drawImage(rect, img);
    else canvas->drawImage(rect.topLeft(), img);
  }
  return img.size();
}

// Positions count from 1, so 0 can mean that nothing was found.
int PosIgnoreCase(const QString& sub, const QString& text) {
  return static_cast<int>(text.toUpper().indexOf(sub.toUpper())) + 1;
}

// offset is the number of characters to skip, while pos counts from 1 in the whole text, 0 meaning
// not found. With "a" in "banana" and offset 2, the match is at 1 in "nana", so pos is 2 + 1 + 1 =
// 4. Given back as the next offset, 4 continues behind that character and finds 6.
int FindFromOffset(const QString& sub, const QString& text, int offset, int& pos, bool caseSensitive) {
  const QString s = caseSensitive ? sub : sub.toUpper();
  const QString t = (caseSensitive ? text : text.toUpper()).mid(offset);
  const qsizetype at = t.indexOf(s);
  pos = at < 0 ? 0 : offset + static_cast<int>(at) + 1;
  return pos;
}

}  // namespace stringgrid
