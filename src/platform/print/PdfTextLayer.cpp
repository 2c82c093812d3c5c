#include "platform/print/PdfTextLayer.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <memory>
#include <optional>

namespace platform::print {
namespace {

// What a byte is to the tokens: white space, a delimiter, or what may start the words the walk
// outside text objects looks for (BT, BDC, BMC, EMC) or something whose bytes are no words
// (a string, a hex string, a comment).
enum ByteClass : unsigned char { kSpace = 1, kDelimiter = 2, kMark = 4 };

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (char c : {' ', '\n', '\r', '\t', '\f', '\0'}) classes[uchar(c)] |= kSpace;
  for (char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) classes[uchar(c)] |= kDelimiter;
  for (char c : {'B', 'E', '(', '<', '%'}) classes[uchar(c)] |= kMark;
  return classes;
}();

// The tokens of a content stream or a character map, as far as text needs them.
// A token's text is a view into the data being read.
struct Token {
  enum Kind { Hex, Name, Other, End } kind = End;
  QByteArrayView text;
};

class Tokens {
 public:
  explicit Tokens(QByteArrayView data) : data_(data) {}

  Token Next() {
    SkipSpace();
    if (at_ >= data_.size()) return {};
    const char c = data_[at_];
    if (c == '<' && Peek(1) != '<') {
      const qsizetype end = data_.indexOf('>', at_);
      if (end < 0) return Finish();
      const Token t{Token::Hex, data_.sliced(at_ + 1, end - at_ - 1)};
      at_ = end + 1;
      return t;
    }
    if (c == '(') return SkipString();
    if (c == '<' || c == '>') {
      const int size = Peek(1) == c ? 2 : 1;
      at_ += size;
      return {Token::Other, data_.sliced(at_ - size, size)};
    }
    if (c == '[' || c == ']' || c == '{' || c == '}') {
      ++at_;
      return {Token::Other, data_.sliced(at_ - 1, 1)};
    }
    const qsizetype start = at_;
    ++at_;
    while (at_ < data_.size() && !IsSpace(data_[at_]) && !IsDelimiter(data_[at_])) ++at_;
    const QByteArrayView word = data_.sliced(start, at_ - start);
    return {c == '/' ? Token::Name : Token::Other, c == '/' ? word.sliced(1) : word};
  }

  // Moves to the next word that may be a text object's start or marked content, past strings,
  // hex strings and comments; false at the end. Most of a page is paths, which this passes over
  // byte by byte without cutting them into tokens.
  bool SkipToMark() {
    while (at_ < data_.size()) {
      const char c = data_[at_];
      if (!(kByteClasses[uchar(c)] & kMark)) {
        ++at_;
      } else if (c == '(') {
        SkipString();
      } else if (c == '<') {
        const qsizetype end = data_.indexOf('>', at_ + 1);
        at_ = end < 0 ? data_.size() : end + 1;
      } else if (c == '%') {
        SkipSpace();
      } else if (at_ == 0 || (kByteClasses[uchar(data_[at_ - 1])] & (kSpace | kDelimiter))) {
        return true;
      } else {
        ++at_;
      }
    }
    return false;
  }

 private:
  static bool IsSpace(char c) { return kByteClasses[uchar(c)] & kSpace; }
  static bool IsDelimiter(char c) { return kByteClasses[uchar(c)] & kDelimiter; }
  char Peek(int ahead) const { return at_ + ahead < data_.size() ? data_[at_ + ahead] : '\0'; }
  void SkipSpace() {
    while (at_ < data_.size()) {
      if (IsSpace(data_[at_])) {
        ++at_;
      } else if (data_[at_] == '%') {
        while (at_ < data_.size() && data_[at_] != '\n' && data_[at_] != '\r') ++at_;
      } else {
        break;
      }
    }
  }
  Token SkipString() {
    int depth = 0;
    for (; at_ < data_.size(); ++at_) {
      const char c = data_[at_];
      if (c == '\\') ++at_;
      else if (c == '(') ++depth;
      else if (c == ')' && --depth == 0) break;
    }
    ++at_;
    return {Token::Other, QByteArrayView("()")};
  }
  Token Finish() {
    at_ = data_.size();
    return {};
  }

  QByteArrayView data_;
  qsizetype at_ = 0;
};

// Adds the numbers of four hex digits each that a hex string holds (glyphs, character codes).
void AddCodes(QByteArrayView hex, QList<int>& codes) {
  int code = 0, digits = 0;
  for (char c : hex) {
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    code = code * 16 + v;
    if (++digits == 4) {
      codes << code;
      code = digits = 0;
    }
  }
}

QList<int> Codes(QByteArrayView hex) {
  QList<int> codes;
  AddCodes(hex, codes);
  return codes;
}

int Code(QByteArrayView hex) { return Codes(hex).value(0, -1); }

// UTF-16BE hex as text.
QString HexText(QByteArrayView hex) {
  QString text;
  for (int unit : Codes(hex)) text += QChar(static_cast<char16_t>(unit));
  return text;
}

QByteArray TextHex(const QString& text) {
  QByteArray hex;
  for (QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return hex;
}

// One show of glyphs (`<...> Tj`): where it lies in the content, from its string to its operator,
// and which of the object's glyphs it shows.
struct Show {
  qsizetype from = 0, to = 0;
  int first = 0, count = 0;
};

// The glyphs of one text object in the order they are shown. Glyphs inside marked content are
// left out: the writer marks its second pass of a synthesized bold so that it adds no text.
struct TextObject {
  QByteArray font;
  QList<int> glyphs;
  QList<Show> shows;
};

QList<TextObject> TextObjects(const QByteArray& content) {
  QList<TextObject> objects;
  Tokens tokens(content);
  Token last, beforeLast;  // the operator's last two operands
  std::optional<TextObject> open;
  int marked = 0;
  for (Token t; open || tokens.SkipToMark();) {
    t = tokens.Next();
    if (t.kind == Token::End) break;
    if (t.kind != Token::Other || t.text.isEmpty() || !std::isalpha(uchar(t.text[0]))) {
      beforeLast = last;
      last = t;
      continue;
    }
    const QByteArrayView op = t.text;
    if (op == "BT") {
      open = TextObject{};
    } else if (op == "ET" && open) {
      objects << std::move(*open);
      open.reset();
    } else if (op == "Tf" && open && beforeLast.kind == Token::Name) {
      open->font = beforeLast.text.toByteArray();
    } else if (op == "Tj" && open && marked == 0 && last.kind == Token::Hex) {
      Show show;
      show.from = last.text.data() - content.constData() - 1;  // the string's "<"
      show.to = op.data() + op.size() - content.constData();
      show.first = open->glyphs.size();
      AddCodes(last.text, open->glyphs);
      show.count = open->glyphs.size() - show.first;
      open->shows << show;
    } else if (op == "BDC" || op == "BMC") {
      ++marked;
    } else if (op == "EMC" && marked > 0) {
      --marked;
    }
    last = beforeLast = Token{};
  }
  return objects;
}

// A glyph's text by the character map of a font.
QHash<int, QString> CharacterMap(const QByteArray& cmap) {
  QHash<int, QString> map;
  Tokens tokens(cmap);
  QList<Token> hexes;
  enum { None, Chars, Ranges } section = None;
  bool inArray = false;
  QList<QString> array;
  for (Token t = tokens.Next(); t.kind != Token::End; t = tokens.Next()) {
    if (t.text == "beginbfchar" || t.text == "beginbfrange") {
      section = t.text == "beginbfchar" ? Chars : Ranges;
      hexes.clear();
    } else if (t.text == "endbfchar" || t.text == "endbfrange") {
      section = None;
    } else if (section == None) {
      continue;
    } else if (t.text == "[") {
      inArray = true;
      array.clear();
    } else if (t.text == "]" && inArray && hexes.size() == 2) {
      inArray = false;
      const int lo = Code(hexes[0].text), hi = Code(hexes[1].text);
      for (int g = lo; g <= hi && g - lo < array.size(); ++g) map.insert(g, array[g - lo]);
      hexes.clear();
    } else if (t.kind == Token::Hex && inArray) {
      array << HexText(t.text);
    } else if (t.kind == Token::Hex) {
      hexes << t;
      if (section == Chars && hexes.size() == 2) {
        map.insert(Code(hexes[0].text), HexText(hexes[1].text));
        hexes.clear();
      } else if (section == Ranges && hexes.size() == 3) {
        const int lo = Code(hexes[0].text), hi = Code(hexes[1].text);
        QString text = HexText(hexes[2].text);
        for (int g = lo; g <= hi && !text.isEmpty(); ++g) {
          map.insert(g, text);
          text.back() = QChar(static_cast<char16_t>(text.back().unicode() + 1));
        }
        hexes.clear();
      }
    }
  }
  return map;
}

// A file as the writer lays it out: numbered objects at the offsets its one cross-reference
// section gives, then the trailer.
class PdfObjects {
 public:
  bool Read(QByteArray bytes) {
    bytes_ = std::move(bytes);
    static const QRegularExpression start(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const auto m = start.match(QString::fromLatin1(bytes_.right(64)));
    if (!m.hasMatch()) return false;
    xref_ = m.captured(1).toLongLong();
    if (xref_ <= 0 || xref_ >= bytes_.size() || !QByteArrayView(bytes_).sliced(xref_).startsWith("xref")) return false;
    const qsizetype trailer = bytes_.indexOf("trailer", xref_);
    if (trailer < 0) return false;
    const QList<QByteArray> lines = bytes_.mid(xref_, trailer - xref_).split('\n');
    const QList<QByteArray> head = lines.value(1).simplified().split(' ');
    if (head.size() != 2 || head[0] != "0") return false;
    const int count = head[1].toInt();
    if (lines.size() < count + 2) return false;
    for (int i = 0; i < count; ++i) {
      // "0000012345 00000 n": the offset of an object in use ("f" marks a free entry). Read in
      // place: a file has an entry per object, thousands for a long print.
      const QByteArrayView entry = QByteArrayView(lines[i + 2]).trimmed();
      const qsizetype blank = entry.indexOf(' ');
      if (blank > 0 && entry.endsWith(" n")) offsets_.insert(i, entry.first(blank).toLongLong());
    }
    for (auto it = offsets_.cbegin(); it != offsets_.cend(); ++it) {
      if (it.value() <= 0 || it.value() >= xref_) return false;
      byOffset_.insert(it.value(), it.key());
    }
    trailer_ = bytes_.mid(trailer, bytes_.lastIndexOf("startxref") - trailer);
    return !byOffset_.isEmpty();
  }

  QByteArray Text(int n) const {
    if (!offsets_.contains(n)) return {};
    const qint64 at = offsets_[n];
    const auto next = byOffset_.upperBound(at);
    return bytes_.mid(at, (next == byOffset_.cend() ? xref_ : next.key()) - at);
  }
  // The dictionary part of an object: everything before its stream.
  QByteArray Head(int n) const {
    const QByteArray text = Text(n);
    const qsizetype s = text.indexOf("stream");
    return s < 0 ? text : text.left(s);
  }
  int Ref(int n, const char* key) const { return RefIn(Head(n), key); }
  // The object `/key n 0 R` refers to, -1 without one.
  static int RefIn(const QByteArray& text, const char* key) {
    const QByteArray name = '/' + QByteArray(key);
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
      const QList<QByteArray> words = text.mid(at + name.size(), 32).simplified().split(' ');
      if (text.mid(at + name.size(), 1).trimmed().isEmpty() && words.size() >= 3 && words[1] == "0" &&
          words[2].startsWith('R')) {
        bool number = false;
        const int n = words[0].toInt(&number);
        if (number) return n;
      }
    }
    return -1;
  }
  std::optional<QByteArray> Stream(int n) const {
    const QByteArray text = Text(n);
    qsizetype s = text.indexOf("stream");
    if (s < 0) return std::nullopt;
    const QByteArray head = text.left(s);
    s += 6;
    if (text.mid(s, 2) == "\r\n") s += 2;
    else if (text.mid(s, 1) == "\n") s += 1;
    static const QRegularExpression length(QStringLiteral("/Length\\s+(\\d+)(\\s+0\\s+R)?"));
    const auto m = length.match(QString::fromLatin1(head));
    if (!m.hasMatch()) return std::nullopt;
    qint64 size = m.captured(1).toLongLong();
    if (!m.captured(2).isEmpty()) {
      const QByteArray value = Text(static_cast<int>(size));
      const QList<QByteArray> words = value.simplified().split(' ');
      if (words.size() < 4) return std::nullopt;
      size = words[3].toLongLong();
    }
    if (size < 0 || s + size > text.size()) return std::nullopt;
    QByteArray data = text.mid(s, size);
    if (!head.contains("/FlateDecode")) return data;
    // The writer compresses with zlib's own framing, which the toolkit inflates behind a size hint.
    QByteArray framed(4, '\0');
    qToBigEndian(static_cast<quint32>(qMin<qint64>(size * 8 + 64, 64 << 20)), framed.data());
    framed += data;
    data = qUncompress(framed);
    if (data.isEmpty()) return std::nullopt;
    return data;
  }
  int Root() const { return RefIn(trailer_, "Root"); }

  // What to append to the file so that the given objects take the place of theirs: the objects,
  // a cross-reference section of their own and a trailer pointing back to the file's section (an
  // update as readers know it). The bytes written stay as they are.
  QByteArray Update(const QMap<int, QByteArray>& replaced) const {
    QByteArray out = bytes_.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QList<qint64> at;
    for (const QByteArray& object : replaced) {
      at << bytes_.size() + out.size();
      out += object;
    }
    const qint64 xref = bytes_.size() + out.size();
    out += "xref\n";
    int i = 0;
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it, ++i)
      out += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(at[i]).rightJustified(10, '0') + " 00000 n \n";
    QByteArray trailer = trailer_;
    const qsizetype close = trailer.lastIndexOf(">>");
    if (close < 0) return {};
    trailer.insert(close, "/Prev " + QByteArray::number(xref_) + '\n');
    out += trailer + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
  }

 private:
  QByteArray bytes_;
  qint64 xref_ = 0;
  QMap<int, qint64> offsets_;
  QMap<qint64, int> byOffset_;
  QByteArray trailer_;
};

// The objects an array of the dictionary refers to (`/key [n 0 R ...]`).
QList<int> ArrayRefs(const QByteArray& head, const char* key) {
  const qsizetype open = head.indexOf('[', head.indexOf('/' + QByteArray(key)));
  const qsizetype close = head.indexOf(']', open);
  QList<int> refs;
  if (open < 0 || close < 0) return refs;
  static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
  for (const auto& m : ref.globalMatch(QString::fromLatin1(head.mid(open, close - open)))) refs << m.captured(1).toInt();
  return refs;
}

QList<int> Kids(const PdfObjects& pdf) { return ArrayRefs(pdf.Head(pdf.Ref(pdf.Root(), "Pages")), "Kids"); }

struct PageFont {
  int font = -1, map = -1;  // the font object and its character map
};

// The page's font names, their fonts and character maps. `maps` keeps each font's character map
// (-1 without one) for the next pages, which use the same few fonts.
QHash<QByteArray, PageFont> PageFonts(const PdfObjects& pdf, int page, QHash<int, int>& maps) {
  QHash<QByteArray, PageFont> fonts;
  const int resources = pdf.Ref(page, "Resources");
  const QByteArray head = resources > 0 ? pdf.Head(resources) : pdf.Head(page);
  const qsizetype at = head.indexOf("/Font");
  if (at < 0) return fonts;
  const qsizetype open = head.indexOf("<<", at), close = head.indexOf(">>", open);
  if (open < 0 || close < 0) return fonts;
  static const QRegularExpression entry(QStringLiteral("/([^\\s/<>\\[\\]()]+)\\s+(\\d+)\\s+0\\s+R"));
  for (const auto& m : entry.globalMatch(QString::fromLatin1(head.mid(open, close - open)))) {
    const int font = m.captured(2).toInt();
    auto known = maps.constFind(font);
    if (known == maps.cend()) known = maps.insert(font, pdf.Ref(font, "ToUnicode"));
    const int map = *known;
    if (map > 0) fonts.insert(m.captured(1).toLatin1(), {font, map});
  }
  return fonts;
}

// The glyphs of a font's subset, by the set the writer lists in its descriptor; empty without one.
QList<int> SubsetGlyphs(const PdfObjects& pdf, int font) {
  const int descendant = ArrayRefs(pdf.Head(font), "DescendantFonts").value(0, -1);
  const int descriptor = descendant > 0 ? pdf.Ref(descendant, "FontDescriptor") : -1;
  const int set = descriptor > 0 ? pdf.Ref(descriptor, "CIDSet") : -1;
  const auto bits = set > 0 ? pdf.Stream(set) : std::nullopt;
  QList<int> glyphs;
  if (!bits) return glyphs;
  for (qsizetype i = 0; i < bits->size(); ++i) {
    for (int b = 0; b < 8; ++b)
      if (uchar(bits->at(i)) & (0x80 >> b)) glyphs << static_cast<int>(i * 8 + b);
  }
  return glyphs;
}

bool SameText(const QString& mapped, char32_t drawn) {
  const char32_t one = mapped.size() == 1 ? mapped[0].unicode()
                       : mapped.size() == 2 && mapped[0].isHighSurrogate() && mapped[1].isLowSurrogate()
                           ? QChar::surrogateToUcs4(mapped[0], mapped[1])
                           : 0;
  if (one != 0 && one == drawn) return true;
  // The writer maps the space glyph to the first character its font draws with it (a tab).
  return mapped.size() == 1 && mapped[0].isSpace() && QChar::isSpace(drawn);
}

QList<char32_t> Characters(const QString& text) {
  QList<char32_t> chars;
  chars.reserve(text.size());
  for (char32_t c : QStringView(text).toUcs4()) chars << c;
  return chars;
}

// A character the writer draws no glyph for: a line break or another control character, a soft
// hyphen, a line or paragraph separator. A run of nothing else writes no text object.
bool Unprinted(char32_t c) {
  return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0x2028 || c == 0x2029;
}

QList<char32_t> Printed(const QList<char32_t>& chars) {
  QList<char32_t> printed;
  for (char32_t c : chars)
    if (!Unprinted(c)) printed << c;
  return printed;
}

// The page's runs that the writer put a text object on, when that leaves as many runs as objects;
// else the runs as they are.
QStringList RunsWithObjects(const QStringList& runs, qsizetype objects) {
  if (runs.size() == objects) return runs;
  QStringList drawing;
  for (const QString& run : runs)
    if (!Printed(Characters(run)).isEmpty()) drawing << run;
  return drawing.size() == objects ? drawing : runs;
}

// Characters of the basic plane, one bit each.
using CharacterSet = std::bitset<0x10000>;

// The spaces: the checks below take any of them for any other, as the writer's map does.
const CharacterSet& Spaces() {
  static const CharacterSet spaces = [] {
    CharacterSet set;
    for (char16_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000})
      set.set(c);
    for (char16_t c = 0x2000; c <= 0x200A; ++c) set.set(c);
    return set;
  }();
  return spaces;
}

// What a font's map says of its subset: whether every glyph has a character, and the characters
// it names (one of the basic plane each).
struct FontFacts {
  bool complete = false;
  QList<char16_t> named;
};

// The run's glyphs stand in the order of its characters, one each: where the run draws the
// character the map names for a glyph, it draws it with that glyph. A script whose shaping
// reorders its glyphs (a vowel sign before its consonant) pairs them with the wrong characters
// and is left out.
bool InCharacterOrder(const QList<int>& glyphs, const QList<char32_t>& chars, const QHash<int, QString>& mapped) {
  for (int j = 0; j < glyphs.size(); ++j) {
    const auto it = mapped.constFind(glyphs[j]);
    if (it == mapped.cend() || SameText(*it, chars[j])) continue;
    for (int k = 0; k < chars.size(); ++k)
      if (glyphs[k] != glyphs[j] && SameText(*it, chars[k])) return false;
  }
  return true;
}

// A glyph a run drew with a character its font's map does not name for it, and where: the show
// holding it, its place in the content and its characters in the run.
struct Drawn {
  int page = 0, run = 0;
  Show show;
  char32_t character = 0;
};

QByteArray HexOf(quint32 code) { return QByteArray::number(code, 16).rightJustified(4, '0').toUpper(); }

// The font's character map object with `map` as its entries, its header and end as written.
QByteArray WithMap(const QByteArray& object, const QHash<int, QString>& map) {
  const qsizetype s = object.indexOf("stream");
  const qsizetype e = object.lastIndexOf("endstream");
  if (s < 0 || e < s) return {};
  const qsizetype data = s + 6 + (object.mid(s + 6, 2) == "\r\n" ? 2 : 1);
  const QByteArray cmap = object.mid(data, e - data);
  const QByteArray spaceEnd = "endcodespacerange";
  const qsizetype head = cmap.indexOf(spaceEnd), end = cmap.lastIndexOf("endcmap");
  if (head < 0 || end < head) return {};
  QByteArray body = cmap.left(head + spaceEnd.size()) + '\n';
  QList<int> glyphs = map.keys();
  std::sort(glyphs.begin(), glyphs.end());
  for (qsizetype at = 0; at < glyphs.size(); at += 100) {
    const qsizetype n = std::min<qsizetype>(100, glyphs.size() - at);
    body += QByteArray::number(n) + " beginbfchar\n";
    for (qsizetype i = at; i < at + n; ++i) body += '<' + HexOf(glyphs[i]) + "> <" + TextHex(map[glyphs[i]]) + ">\n";
    body += "endbfchar\n";
  }
  body += cmap.mid(end);
  while (body.endsWith('\n') || body.endsWith('\r')) body.chop(1);
  return object.left(object.indexOf("<<")) + "<< /Length " + QByteArray::number(body.size()) + " >>\nstream\n" + body +
         "\nendstream\nendobj\n";
}

// The page's content object with each show marked with the text it stands for, its characters
// in `runs`.
QByteArray WithActualText(const QByteArray& object, QByteArray content, const QMap<qsizetype, Drawn>& shows,
                          const QStringList& runs) {
  for (auto it = shows.cend(); it != shows.cbegin();) {
    --it;
    const QList<char32_t> chars = Characters(runs[it->run]);
    QByteArray hex = "FEFF";
    for (QChar c : QString::fromUcs4(chars.constData() + it->show.first, it->show.count)) hex += HexOf(c.unicode());
    content.insert(it->show.to, " EMC");
    content.insert(it->show.from, "/Span <</ActualText <" + hex + ">>> BDC ");
  }
  const QByteArray packed = qCompress(content).mid(4);  // zlib's framing, without the toolkit's size
  return object.left(object.indexOf("<<")) + "<< /Length " + QByteArray::number(packed.size()) +
         " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream\nendobj\n";
}

}  // namespace

QByteArray TextLayerUpdate(const QByteArray& file, const QList<QStringList>& drawnRuns) {
  // Each run as far as it is paired with a text object's glyphs, once its page is read.
  QList<QStringList> pageRuns = drawnRuns;
  PdfObjects pdf;
  if (!pdf.Read(file)) return {};

  QHash<int, QHash<int, QString>> known;  // character map object -> glyph -> text
  auto mapOf = [&](int map) -> const QHash<int, QString>& {
    auto at = known.find(map);
    if (at == known.end()) {
      const auto cmap = pdf.Stream(map);
      at = known.insert(map, cmap ? CharacterMap(*cmap) : QHash<int, QString>());
    }
    return *at;
  };
  QHash<int, FontFacts> facts;  // font object -> what its map says of its subset
  auto factsOf = [&](const PageFont& f) -> const FontFacts& {
    auto at = facts.find(f.font);
    if (at == facts.end()) {
      FontFacts font;
      const QList<int> glyphs = SubsetGlyphs(pdf, f.font);
      const QHash<int, QString>& mapped = mapOf(f.map);
      font.complete = !glyphs.isEmpty();
      for (int g : glyphs) {
        if (g == 0) continue;
        const auto it = mapped.constFind(g);
        if (it == mapped.cend()) font.complete = false;
        else if (it->size() == 1 && !it->front().isSurrogate()) font.named << it->front().unicode();
      }
      at = facts.insert(f.font, font);
    }
    return *at;
  };

  // Most pages need not be read. The map names the wrong character for a glyph the font draws for
  // several (a radical and its ideograph: the writer names the first), so a page is read when it
  // draws a character no font of its own names, or uses a font with a glyph that has no character
  // or one no run drew; every other glyph it shows carries the character drawn with it.
  QHash<int, int> fontMaps;  // font object -> its character map
  struct Page {
    int index;
    QHash<QByteArray, PageFont> fonts;
    bool read;
  };
  QList<Page> pages;
  const auto drawn = std::make_unique<CharacterSet>();
  QHash<QList<int>, std::shared_ptr<CharacterSet>> namedBy;  // a page's fonts -> what they name
  const QList<int> kids = Kids(pdf);
  for (int p = 0; p < kids.size() && p < pageRuns.size(); ++p) {
    if (pageRuns[p].isEmpty()) continue;
    Page page{p, PageFonts(pdf, kids[p], fontMaps), false};
    QList<int> fontList;
    for (const PageFont& f : page.fonts) fontList << f.font;
    std::sort(fontList.begin(), fontList.end());
    auto named = namedBy.value(fontList);
    if (!named) {
      named = std::make_shared<CharacterSet>();
      for (const PageFont& f : page.fonts)
        for (char16_t c : factsOf(f).named) named->set(c);
      if ((*named & Spaces()).any()) *named |= Spaces();
      namedBy.insert(fontList, named);
    }
    for (const QString& run : pageRuns[p]) {
      for (const QChar ch : run) {
        // A character beyond the basic plane has no character in the map: its page is read.
        const char16_t c = ch.unicode();
        drawn->set(c);
        if (!named->test(c)) page.read = true;
      }
    }
    pages << page;
  }
  const bool spaceDrawn = (*drawn & Spaces()).any();
  auto isDrawn = [&](char16_t c) { return drawn->test(c) || (spaceDrawn && Spaces().test(c)); };
  QHash<int, bool> sound;  // font object -> every glyph named, each with a character some run drew
  for (Page& page : pages) {
    for (const PageFont& f : page.fonts) {
      auto at = sound.find(f.font);
      if (at == sound.end()) {
        const FontFacts& font = factsOf(f);
        at = sound.insert(f.font, font.complete && std::all_of(font.named.begin(), font.named.end(),
                                                                isDrawn));
      }
      if (!*at) page.read = true;
    }
  }

  // The glyphs the runs drew with a character their map does not name, by map and glyph.
  QHash<int, QHash<int, QList<Drawn>>> unnamed;
  for (const Page& page : pages) {
    if (!page.read) continue;
    const int content = pdf.Ref(kids[page.index], "Contents");
    const auto stream = content > 0 ? pdf.Stream(content) : std::nullopt;
    if (!stream) continue;
    const QList<TextObject> objects = TextObjects(*stream);
    pageRuns[page.index] = RunsWithObjects(pageRuns[page.index], objects.size());
    const QStringList& runs = pageRuns[page.index];
    if (objects.size() != runs.size()) continue;
    for (int i = 0; i < objects.size(); ++i) {
      const int map = page.fonts.value(objects[i].font).map;
      QList<char32_t> chars = Characters(runs[i]);
      const QList<int>& glyphs = objects[i].glyphs;
      if (chars.size() != glyphs.size()) {
        chars = Printed(chars);
        pageRuns[page.index][i] = QString::fromUcs4(chars.constData(), chars.size());
      }
      if (map < 0 || chars.size() != glyphs.size()) continue;
      const QHash<int, QString>& mapped = mapOf(map);
      if (!InCharacterOrder(glyphs, chars, mapped)) continue;
      for (const Show& show : objects[i].shows) {
        for (int j = show.first; j < show.first + show.count; ++j) {
          const int g = glyphs[j];
          const auto it = mapped.constFind(g);
          if (g == 0 || (it != mapped.cend() && SameText(*it, chars[j]))) continue;
          unnamed[map][g] << Drawn{page.index, i, show, chars[j]};
        }
      }
    }
  }

  // Each glyph gets the character drawn with it most often, unless its map names one some run
  // drew (on a page left unread, perhaps). A show whose glyph stands for another character
  // carries that character as its actual text: one glyph drawn for two characters says each.
  QMap<int, QByteArray> replaced;
  QHash<int, QMap<qsizetype, Drawn>> marked;  // page -> its shows to mark, by where they start
  for (auto byMap = unnamed.cbegin(); byMap != unnamed.cend(); ++byMap) {
    QHash<int, QString> map = mapOf(byMap.key());
    bool changed = false;
    for (auto byGlyph = byMap->cbegin(); byGlyph != byMap->cend(); ++byGlyph) {
      const auto writers = map.constFind(byGlyph.key());
      const bool keep = writers != map.cend() && (writers->size() != 1 || writers->front().isSurrogate() ||
                                                  isDrawn(writers->front().unicode()));
      QString character = keep ? *writers : QString();
      if (!keep) {
        QMap<char32_t, int> times;
        for (const Drawn& d : *byGlyph) ++times[d.character];
        const auto most = std::max_element(times.cbegin(), times.cend());  // the first of equals
        character = QString::fromUcs4(&most.key(), 1);
        map.insert(byGlyph.key(), character);
        changed = true;
      }
      for (const Drawn& d : *byGlyph)
        if (!SameText(character, d.character)) marked[d.page].insert(d.show.from, d);
    }
    if (!changed) continue;
    const QByteArray object = WithMap(pdf.Text(byMap.key()), map);
    if (object.isEmpty()) return {};
    replaced.insert(byMap.key(), object);
  }
  for (auto page = marked.cbegin(); page != marked.cend(); ++page) {
    const int content = pdf.Ref(kids[page.key()], "Contents");
    const auto stream = pdf.Stream(content);
    if (!stream) return {};
    replaced.insert(content, WithActualText(pdf.Text(content), *stream, *page, pageRuns[page.key()]));
  }
  return replaced.isEmpty() ? QByteArray() : pdf.Update(replaced);
}

}  // namespace platform::print
