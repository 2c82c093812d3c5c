#include "platform/print/PdfTextLayer.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cctype>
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

// The glyphs of one text object in the order they are shown. Glyphs inside marked content are
// left out: the writer marks its second pass of a synthesized bold so that it adds no text.
struct TextObject {
  QByteArray font;
  QList<int> glyphs;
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
      AddCodes(last.text, open->glyphs);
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

QByteArray WithEntries(const QByteArray& object, const QMap<int, char32_t>& added) {
  const qsizetype s = object.indexOf("stream");
  const qsizetype e = object.lastIndexOf("endstream");
  if (s < 0 || e < s) return {};
  qsizetype data = s + 6 + (object.mid(s + 6, 2) == "\r\n" ? 2 : 1);
  QByteArray cmap = object.mid(data, e - data);
  while (cmap.endsWith('\n') || cmap.endsWith('\r')) cmap.chop(1);
  const qsizetype end = cmap.lastIndexOf("endcmap");
  if (end < 0) return {};
  QByteArray entries;
  int inBlock = 0;
  QByteArray block;
  auto flush = [&] {
    if (inBlock) entries += QByteArray::number(inBlock) + " beginbfchar\n" + block + "endbfchar\n";
    inBlock = 0;
    block.clear();
  };
  for (auto it = added.cbegin(); it != added.cend(); ++it) {
    block += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0').toUpper() + "> <" + TextHex(QString::fromUcs4(&it.value(), 1)) + ">\n";
    if (++inBlock == 100) flush();
  }
  flush();
  cmap.insert(end, entries);
  const qsizetype headEnd = object.indexOf("<<");
  return object.left(headEnd) + "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap +
         "\nendstream\nendobj\n";
}

}  // namespace

QByteArray TextLayerUpdate(const QByteArray& file, const QList<QStringList>& pageRuns) {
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
  // A font whose every glyph has its character leaves nothing to add: the pages drawn only with
  // such fonts are not read. Found once per font.
  QHash<int, bool> whole;  // font object -> every glyph of its subset mapped
  auto isWhole = [&](const PageFont& f) {
    auto at = whole.find(f.font);
    if (at == whole.end()) {
      const QList<int> glyphs = SubsetGlyphs(pdf, f.font);
      const QHash<int, QString>& mapped = mapOf(f.map);
      at = whole.insert(f.font, !glyphs.isEmpty() && std::all_of(glyphs.begin(), glyphs.end(), [&](int g) {
                                  return g == 0 || mapped.contains(g);
                                }));
    }
    return *at;
  };
  QHash<int, int> fontMaps;  // font object -> its character map
  QHash<int, QMap<int, char32_t>> added;
  QHash<int, QSet<int>> doubtful;  // glyphs two runs gave different texts
  const QList<int> pages = Kids(pdf);
  for (int p = 0; p < pages.size() && p < pageRuns.size(); ++p) {
    const QStringList& runs = pageRuns[p];
    if (runs.isEmpty()) continue;
    const QHash<QByteArray, PageFont> fonts = PageFonts(pdf, pages[p], fontMaps);
    if (std::all_of(fonts.cbegin(), fonts.cend(), isWhole)) continue;
    const int content = pdf.Ref(pages[p], "Contents");
    const auto stream = content > 0 ? pdf.Stream(content) : std::nullopt;
    if (!stream) continue;
    const QList<TextObject> objects = TextObjects(*stream);
    if (objects.size() != runs.size()) continue;
    for (int i = 0; i < objects.size(); ++i) {
      const int map = fonts.value(objects[i].font).map;
      const QList<uint> chars = runs[i].toUcs4();
      const QList<int>& glyphs = objects[i].glyphs;
      if (map < 0 || chars.size() != glyphs.size()) continue;
      const QHash<int, QString>& mapped = mapOf(map);
      bool agrees = true;
      for (int j = 0; j < chars.size() && agrees; ++j) {
        const auto it = mapped.constFind(glyphs[j]);
        agrees = it == mapped.cend() || SameText(*it, chars[j]);
      }
      if (!agrees) continue;
      QMap<int, char32_t>* mine = nullptr;
      for (int j = 0; j < chars.size(); ++j) {
        const int g = glyphs[j];
        if (g == 0 || mapped.contains(g)) continue;
        if (!mine) mine = &added[map];
        const auto before = mine->constFind(g);
        if (before != mine->cend() && *before != chars[j]) doubtful[map].insert(g);
        mine->insert(g, chars[j]);
      }
    }
  }

  QMap<int, QByteArray> replaced;
  for (auto it = added.begin(); it != added.end(); ++it) {
    for (int g : doubtful.value(it.key())) it->remove(g);
    if (it->isEmpty()) continue;
    const QByteArray object = WithEntries(pdf.Text(it.key()), *it);
    if (object.isEmpty()) return {};
    replaced.insert(it.key(), object);
  }
  return replaced.isEmpty() ? QByteArray() : pdf.Update(replaced);
}

}  // namespace platform::print
