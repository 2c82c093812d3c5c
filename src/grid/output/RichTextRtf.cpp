/*
 * Turns a QTextDocument into RTF and back. The writer collects fonts and colours while it builds
 * the body, then puts the tables in front of it. The reader walks the bytes once with a stack of
 * group states: raw bytes gather in bytes_, are decoded into text_, and Flush inserts that text
 * with the format in force. Flush must therefore run before a format or group changes. Data that
 * does not pass as RTF is loaded as plain text by LoadRichText.
 */
#include "grid/output/RichTextRtf.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/text/Gbk.h"

namespace grid {

namespace {

QByteArray RtfNum(long long n) { return QByteArray::number(n); }

// Control characters below 0x20 other than the tab are dropped. The blank after \tab and \line
// ends the word, and the reader takes it as part of the word.
QByteArray EscapeRtf(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator) {
      out += "\\line ";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u >= 0x80) {
      // A signed 16-bit code unit, followed by the one character a reader without Unicode shows.
      out += "\\u" + RtfNum(static_cast<int16_t>(u)) + '?';
    }
  }
  return out;
}

QByteArray AlignmentWord(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return "\\qc";
  if (a & Qt::AlignRight) return "\\qr";
  if (a & Qt::AlignJustify) return "\\qj";
  return "\\ql";
}

}  // namespace

// The font and colour tables must precede the text that refers to them but are known only after
// the whole document has been walked, so the body is built separately and appended last.
QByteArray WriteRichTextRtf(const QTextDocument& document) {
  QStringList fonts;
  std::vector<QColor> colours;
  const auto fontIndex = [&](const QString& family) {
    qsizetype i = fonts.indexOf(family);
    if (i < 0) {
      fonts << family;
      i = fonts.size() - 1;
    }
    return static_cast<long long>(i);
  };
  // Entry 0 of the colour table is the automatic colour.
  const auto colourIndex = [&](const QColor& colour) {
    const QRgb rgb = colour.rgb();
    for (std::size_t i = 0; i < colours.size(); ++i) {
      if (colours[i].rgb() == rgb) return static_cast<long long>(i + 1);
    }
    colours.push_back(colour);
    return static_cast<long long>(colours.size());
  };
  const QFont base = document.defaultFont();
  QByteArray body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    body += "\\pard" + AlignmentWord(block.blockFormat().alignment());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      const QFont font = f.font().resolve(base);
      // A font sized in pixels reports no point size and is written as 9 points. RTF counts in
      // half points, so 10.5 becomes \fs21.
      const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
      // Each run has a group of its own, so its settings end with the brace and need no switching
      // off.
      body += "{\\f" + RtfNum(fontIndex(font.family())) + "\\fs" + RtfNum(std::lround(points * 2));
      if (font.bold()) body += "\\b";
      if (font.italic()) body += "\\i";
      if (font.underline()) body += "\\ul";
      if (font.strikeOut()) body += "\\strike";
      if (f.hasProperty(QTextFormat::ForegroundBrush)) body += "\\cf" + RtfNum(colourIndex(f.foreground().color()));
      body += ' ' + EscapeRtf(fragment.text()) + '}';
    }
    // Written between paragraphs only; the reader opens a new block at each \par, so one after the
    // last would add an empty paragraph.
    if (block.next().isValid()) body += "\\par\r\n";
  }
  QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\r\n{\\fonttbl";
  for (qsizetype i = 0; i < fonts.size(); ++i) out += "{\\f" + RtfNum(i) + "\\fnil " + EscapeRtf(fonts[i]) + ";}";
  // The bare semicolon is entry 0, which has no components.
  out += "}\r\n{\\colortbl;";
  for (const QColor& c : colours) out += "\\red" + RtfNum(c.red()) + "\\green" + RtfNum(c.green()) + "\\blue" + RtfNum(c.blue()) + ';';
  out += "}\r\n" + body + "}";
  return out;
}

namespace {

enum class Destination { Text, FontTable, ColourTable, Skip };

// What a group inherits from the one around it and gives back at its closing brace. Fonts, colours
// and the paragraph format are kept in the reader instead and outlive the group.
struct GroupState {
  QTextCharFormat format;
  Destination destination = Destination::Text;
  int unicodeSkip = 1;
};

// Groups whose content is no text of the document.
bool SkippedDestination(const QByteArray& word) {
  static const QByteArray words[] = {"stylesheet", "info",     "pict",     "object",   "header",    "footer",
                                     "headerl",    "headerr",  "headerf",  "footerl",  "footerr",   "footerf",
                                     "footnote",   "fldinst",  "listtable", "listoverridetable", "rsidtbl",
                                     "generator",  "filetbl",  "revtbl",   "themedata", "latentstyles"};
  for (const QByteArray& w : words) {
    if (w == word) return true;
  }
  return false;
}

class RtfReader {
 public:
  RtfReader(const QByteArray& data, QTextDocument& document) : data_(data), cursor_(&document) {}

  void Run() {
    std::vector<GroupState> stack;
    GroupState state;
    while (i_ < data_.size()) {
      const char c = data_[i_];
      if (c == '{') {
        // Pending text is inserted before the state is saved or restored, so it keeps the format
        // it was read under.
        Flush(state);
        stack.push_back(state);
        ++i_;
      } else if (c == '}') {
        Flush(state);
        if (stack.empty()) return;
        state = stack.back();
        stack.pop_back();
        ++i_;
      } else if (c == '\\') {
        ControlWord(state);
      } else if (c == '\r' || c == '\n') {
        ++i_;
      } else {
        Byte(state, c);
        ++i_;
      }
    }
    Flush(state);
  }

 private:
  // A control word or symbol at i_: its name and numeric parameter.
  void ReadWord(QByteArray& word, bool& hasParam, long long& param) {
    ++i_;  // the backslash
    word.clear();
    hasParam = false;
    param = 0;
    if (i_ >= data_.size()) return;
    if (!std::isalpha(static_cast<unsigned char>(data_[i_]))) {
      word = QByteArray(1, data_[i_++]);
      return;
    }
    while (i_ < data_.size() && std::isalpha(static_cast<unsigned char>(data_[i_]))) word += data_[i_++];
    qsizetype start = i_;
    if (i_ < data_.size() && data_[i_] == '-') ++i_;
    while (i_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[i_]))) ++i_;
    if (i_ > start && !(i_ == start + 1 && data_[start] == '-')) {
      hasParam = true;
      param = data_.mid(start, i_ - start).toLongLong();
    } else {
      // A minus without digits is no parameter and goes back to the text.
      i_ = start;
    }
    if (i_ < data_.size() && data_[i_] == ' ') ++i_;  // the delimiter belongs to the word
  }

  void ControlWord(GroupState& s) {
    QByteArray word;
    bool hasParam = false;
    long long n = 0;
    // Handled before ReadWord, which would take the quote alone. The byte is only collected, since
    // a two-byte character such as \'d6\'d0 can be decoded only when both halves are there.
    if (i_ + 1 < data_.size() && data_[i_ + 1] == '\'') {
      i_ += 2;
      bool ok = false;
      const int byte = data_.mid(i_, 2).toInt(&ok, 16);
      i_ += 2;
      if (ok) Byte(s, char(byte));
      return;
    }
    ReadWord(word, hasParam, n);
    if (word == "\\" || word == "{" || word == "}") {
      Byte(s, word[0]);
      return;
    }
    if (word == "*") {
      // Holds until the group closes, when Run restores the outer state.
      s.destination = Destination::Skip;
      return;
    }
    // Words in a skipped group have no effect, though Run still follows its braces.
    if (s.destination == Destination::Skip) return;
    if (word == "u" && hasParam) {
      // The cast brings -244 and 65292 to the same code unit, 0xFF0C, so both spellings are read.
      AddText(s, QString(QChar(static_cast<char16_t>(static_cast<int16_t>(n)))));
      SkipFallback(s.unicodeSkip);
      return;
    }
    if (word == "uc") {
      s.unicodeSkip = static_cast<int>(n);
    } else if (word == "fonttbl") {
      s.destination = Destination::FontTable;
    } else if (word == "colortbl") {
      s.destination = Destination::ColourTable;
    } else if (SkippedDestination(word)) {
      s.destination = Destination::Skip;
    } else if (s.destination == Destination::FontTable) {
      // In the font table \f names the entry being defined, so it must not reach Format, where it
      // would switch the font.
      if (word == "f") fontNumber_ = static_cast<int>(n);
    } else if (s.destination == Destination::ColourTable) {
      const int v = static_cast<int>(n);
      if (word == "red") colour_.setRed(v);
      if (word == "green") colour_.setGreen(v);
      if (word == "blue") colour_.setBlue(v);
      // Tells an entry with components, even a black one, from the empty entry of the automatic
      // colour.
      colourSet_ = true;
    } else {
      Format(s, word, hasParam, n);
    }
  }

  // Reached only in text groups. Words it does not know change nothing.
  void Format(GroupState& s, const QByteArray& word, bool hasParam, long long n) {
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || n != 0;
    Flush(s);
    QTextCharFormat& f = s.format;
    if (word == "par") {
      // The new paragraph keeps the current alignment until \pard or another alignment word.
      cursor_.insertBlock(block_);
    } else if (word == "pard") {
      block_ = QTextBlockFormat();
      cursor_.setBlockFormat(block_);
    } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
      block_.setAlignment(word == "qc" ? Qt::AlignHCenter : word == "qr" ? Qt::AlignRight
                                                          : word == "qj" ? Qt::AlignJustify
                                                                         : Qt::AlignLeft);
      cursor_.setBlockFormat(block_);
    } else if (word == "line") {
      AddText(s, QString(QChar::LineSeparator));
    } else if (word == "tab") {
      AddText(s, QStringLiteral("\t"));
    } else if (word == "~") {
      AddText(s, QString(QChar::Nbsp));
    } else if (word == "_") {
      AddText(s, QStringLiteral("-"));
    } else if (word == "plain") {
      f = QTextCharFormat();
    } else if (word == "b") {
      f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (word == "i") {
      f.setFontItalic(on);
    } else if (word == "ul") {
      f.setFontUnderline(on);
    } else if (word == "ulnone") {
      f.setFontUnderline(false);
    } else if (word == "strike") {
      f.setFontStrikeOut(on);
    } else if (word == "fs" && n > 0) {
      f.setFontPointSize(n / 2.0);
    } else if (word == "f" && fonts_.contains(static_cast<int>(n))) {
      f.setFontFamilies({fonts_.value(static_cast<int>(n))});
    } else if (word == "cf") {
      // Index 0, an index past the table and an empty entry all fall back to the default colour.
      if (n > 0 && n < static_cast<long long>(colours_.size()) && colours_[n].isValid()) {
        f.setForeground(colours_[n]);
      } else {
        f.clearForeground();
      }
    }
  }

  // Skips the characters that stand in for a \u character.
  void SkipFallback(int count) {
    while (count > 0 && i_ < data_.size()) {
      const char c = data_[i_];
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        if (i_ + 1 < data_.size() && data_[i_ + 1] == '\'') {
          i_ += 4;
        } else {
          QByteArray word;
          bool hasParam = false;
          long long n = 0;
          ReadWord(word, hasParam, n);
        }
      } else {
        ++i_;
      }
      --count;
    }
  }

  void Byte(GroupState& s, char c) {
    if (s.destination == Destination::Skip) return;
    if (s.destination == Destination::ColourTable) {
      if (c == ';') {
        // Each semicolon closes one entry, so the position in colours_ is the number \cf uses.
        colours_.push_back(colourSet_ ? colour_ : QColor());
        colour_ = QColor(0, 0, 0);
        colourSet_ = false;
      }
      return;
    }
    bytes_ += c;
  }

  void AddText(GroupState& s, const QString& text) {
    // Bytes read earlier are decoded first, or the new text would land in front of them.
    DecodeBytes(s);
    if (s.destination == Destination::Text) {
      text_ += text;
    } else if (s.destination == Destination::FontTable) {
      fontName_ += text;
    }
  }

  void DecodeBytes(GroupState& s) {
    if (bytes_.isEmpty()) return;
    const QString decoded = platform::text::FromGbk(bytes_);
    bytes_.clear();
    if (s.destination == Destination::Text) {
      text_ += decoded;
      return;
    }
    if (s.destination != Destination::FontTable) return;
    for (const QChar c : decoded) {
      if (c == ';') {
        // A semicolon ends a font's name. A number defined twice keeps the later name.
        fonts_.insert(fontNumber_, fontName_.trimmed());
        fontName_.clear();
      } else {
        fontName_ += c;
      }
    }
  }

  void Flush(GroupState& s) {
    DecodeBytes(s);
    if (!text_.isEmpty()) cursor_.insertText(text_, s.format);
    text_.clear();
  }

  // Held by reference, so the bytes must outlive the reader.
  const QByteArray& data_;
  qsizetype i_ = 0;
  QTextCursor cursor_;
  QTextBlockFormat block_;
  QByteArray bytes_;
  QString text_;
  QHash<int, QString> fonts_;
  int fontNumber_ = 0;
  QString fontName_;
  std::vector<QColor> colours_;
  QColor colour_{0, 0, 0};
  bool colourSet_ = false;
};

// An RTF text: the header and balanced groups.
bool LooksLikeRtf(const QByteArray& data) {
  const QByteArray head = data.trimmed();
  if (!head.startsWith("{\\rtf")) return false;
  int depth = 0;
  for (qsizetype i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c == '\\') {
      ++i;  // an escaped brace or backslash
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

}  // namespace

bool ReadRichTextRtf(const QByteArray& data, QTextDocument& document) {
  if (!LooksLikeRtf(data)) return false;
  const QByteArray text = data.trimmed();
  // Cleared only after the check has passed, and before the reader sets its cursor in the
  // document.
  document.clear();
  RtfReader(text, document).Run();
  return true;
}

void LoadRichText(const QByteArray& data, QTextDocument& document) {
  if (ReadRichTextRtf(data, document)) return;
  QString text = platform::text::FromGbk(data);
  // Pairs go first; replacing lone \r before them would turn each \r\n into two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  document.setPlainText(text);
}

}  // namespace grid
