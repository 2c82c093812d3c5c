/*
 * Parses a GBK file into a list of lines, each holding its raw bytes beside its decoded name and
 * value, looks names up in that list and writes the raw bytes back. A Document lives for one call:
 * the reading methods build one, copy their answer out and drop it. The changing methods edit its
 * list and then call Save, without which nothing reaches the disk. Lookups take the first section
 * with a name and the first key in it, and the indexes they return hold only until the list
 * changes.
 */
#include "platform/text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <optional>

#include "platform/base/ProgramDir.h"
#include "platform/text/Gbk.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

namespace platform::text {
namespace {

// Folds only A to Z, by adding 32; other letters must match exactly.
bool SameName(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

struct Line {
  enum Kind { Other, Section, Key };
  QByteArray raw;  // as on disk, without the line end; rewritten only when the line changes
  Kind kind = Other;
  QString name;    // section or key name, trimmed
  QString value;   // key value, trimmed and unquoted
};

// Decodes before searching, because the second byte of a GBK character can equal "[" or "]". A
// line that is neither header nor key keeps the kind Other and survives through raw alone.
Line ParseLine(const QByteArray& raw) {
  Line line;
  line.raw = raw;
  const QString text = Trim(FromGbk(raw));
  if (text.startsWith(u'[')) {
    line.kind = Line::Section;
    const qsizetype close = text.indexOf(u']');
    // "[ab]" has its closing bracket at 3, so mid(1, 2) gives "ab"; without one the length -1
    // takes the rest of the line.
    line.name = Trim(text.mid(1, close < 0 ? -1 : close - 1));
  } else if (!text.startsWith(u';')) {
    // The first "=" splits, so "a=b=c" has the name "a" and the value "b=c".
    const qsizetype eq = text.indexOf(u'=');
    if (eq >= 0) {
      line.kind = Line::Key;
      line.name = Trim(text.left(eq));
      QString v = Trim(text.mid(eq + 1));
      // The length check keeps a lone quote, which is both front and back of its text, from
      // counting as a pair.
      if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
      line.value = v;
    }
  }
  return line;
}

QString OneLine(QString s) {
  s.replace(u'\r', u' ');
  s.replace(u'\n', u' ');
  return s;
}

class Document {
 public:
  explicit Document(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    exists_ = true;
    const QByteArray data = f.readAll();
    qsizetype start = 0;
    while (start < data.size()) {
      // The bytes can be split at LF before decoding, since second bytes of GBK characters start
      // at 0x40. A last line without LF runs to the end of the data.
      qsizetype nl = data.indexOf('\n', start);
      if (nl < 0) nl = data.size();
      QByteArray raw = data.mid(start, nl - start);
      if (raw.endsWith('\r')) raw.chop(1);
      lines_ << ParseLine(raw);
      start = nl + 1;
    }
  }

  bool Exists() const { return exists_; }
  QList<Line>& Lines() { return lines_; }

  // Index of the first header of the section, or -1.
  qsizetype FindSection(const QString& section) const {
    const QString name = Trim(section);
    for (qsizetype i = 0; i < lines_.size(); ++i)
      if (lines_[i].kind == Line::Section && SameName(lines_[i].name, name)) return i;
    return -1;
  }

  // One past the last line of the section that starts at header.
  qsizetype SectionEnd(qsizetype header) const {
    // With no header after this one the result is the size of the list, which is still a valid
    // insert position.
    qsizetype i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return i;
  }

  qsizetype FindKey(qsizetype header, const QString& key) const {
    const QString name = Trim(key);
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
      if (lines_[i].kind == Line::Key && SameName(lines_[i].name, name)) return i;
    return -1;
  }

  // The result points into lines_, so it is good only while the Document lives and its list is
  // unchanged.
  const Line* Find(const QString& section, const QString& key) const {
    const qsizetype header = FindSection(section);
    if (header < 0) return nullptr;
    const qsizetype at = FindKey(header, key);
    return at < 0 ? nullptr : &lines_[at];
  }

  QStringList Keys(const QString& section) const {
    QStringList keys;
    const qsizetype header = FindSection(section);
    if (header < 0) return keys;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
      if (lines_[i].kind != Line::Key) continue;
      bool seen = false;
      // A key repeated in another case is listed once, in the spelling met first.
      for (const QString& k : keys) seen = seen || SameName(k, lines_[i].name);
      if (!seen) keys << lines_[i].name;
    }
    return keys;
  }

  // Rebuilds the file from raw, so untouched lines keep their bytes, though each line end becomes
  // CR LF.
  void Save(const QString& path) const {
    QByteArray data;
    for (const Line& line : lines_) {
      data += line.raw;
      data += "\r\n";
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside the file and renamed over it, so a failed write never leaves half a file.
    QSaveFile f(path);
    // The tests run left to right, so a short write throws before commit has renamed anything.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
      throw IniFileError(QStringLiteral("无法写入配置文件：%1").arg(path).toStdString());
  }

 private:
  QList<Line> lines_;
  bool exists_ = false;
};

// Parsing the encoded line again gives a Line whose value is what a later read returns: trimmed,
// unquoted and with "?" for characters GBK lacks.
Line KeyLine(const QString& key, const QString& value) {
  return ParseLine(ToGbk(OneLine(key) + u'=' + OneLine(value)));
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) {
  QString name = fileName;
  // Must come before the path is tested and joined, so that "cfg\app.ini" reaches ProgramPath as
  // "cfg/app.ini".
  name.replace(u'\\', u'/');
  fileName_ = QFileInfo(name).isRelative() ? platform::ProgramPath(name) : name;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const Document doc(fileName_);
  const Line* line = doc.Find(section, key);
  return line ? line->value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  // The empty default stands for a missing key: it fails to parse, so missing and malformed values
  // both end in def.
  return StrToIntDef(ReadString(section, key, QString()), def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  return StrToFloatDef(ReadString(section, key, QString()), def);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Document doc(fileName_);
  QList<Line>& lines = doc.Lines();
  const qsizetype header = doc.FindSection(section);
  if (header < 0) {
    Line head = ParseLine(ToGbk(u'[' + OneLine(Trim(section)) + u']'));
    lines << head << KeyLine(Trim(key), value);
  } else if (const qsizetype at = doc.FindKey(header, key); at >= 0) {
    // Keeps the key as the file spells it, whatever case the caller used.
    lines[at] = KeyLine(lines[at].name, value);
  } else {
    // After the section's last non-blank line, so blank lines between sections stay put.
    qsizetype end = doc.SectionEnd(header);
    while (end > header + 1 && Trim(FromGbk(lines[end - 1].raw)).isEmpty()) --end;
    lines.insert(end, KeyLine(Trim(key), value));
  }
  doc.Save(fileName_);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, FloatToStr(value));
}

QStringList TIniFile::ReadSection(const QString& section) const {
  return Document(fileName_).Keys(section);
}

QStringList TIniFile::ReadSections() const {
  // The loop below walks a reference into doc, so doc has to be a named object that outlives it.
  Document doc(fileName_);
  QStringList names;
  for (const Line& line : doc.Lines()) {
    if (line.kind != Line::Section) continue;
    bool seen = false;
    for (const QString& n : names) seen = seen || SameName(n, line.name);
    if (!seen) names << line.name;
  }
  return names;
}

bool TIniFile::SectionExists(const QString& section) const {
  return !ReadSection(section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  // The Document is gone after this expression, so the pointer is compared here and not kept.
  return Document(fileName_).Find(section, key) != nullptr;
}

void TIniFile::EraseSection(const QString& section) {
  Document doc(fileName_);
  bool changed = false;
  // A name may head several sections, so the search starts afresh after each removal, which has
  // shifted the indexes. Each pass removes at least a header, so the loop ends.
  for (qsizetype header = doc.FindSection(section); header >= 0; header = doc.FindSection(section)) {
    // The range runs to the next header and takes the section's comments and blank lines with it.
    doc.Lines().remove(header, doc.SectionEnd(header) - header);
    changed = true;
  }
  if (changed) doc.Save(fileName_);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  Document doc(fileName_);
  const qsizetype header = doc.FindSection(section);
  // Returning here leaves the disk alone: deleting a missing key neither creates nor rewrites the
  // file.
  if (header < 0) return;
  const qsizetype at = doc.FindKey(header, key);
  if (at < 0) return;
  doc.Lines().removeAt(at);
  doc.Save(fileName_);
}

}  // namespace platform::text
