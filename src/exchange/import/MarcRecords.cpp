#include "exchange/import/MarcRecords.h"

#include "platform/text/Gbk.h"

namespace exchange_import {

namespace {

constexpr char kRecordEnd = 0x1D;
constexpr char kFieldEnd = 0x1E;
constexpr char kSubfield = 0x1F;

// Blanks and control bytes in front of a record. Trailing ones stay: they may be the last
// field's terminator.
QByteArray TrimFront(const QByteArray& text) {
  qsizetype from = 0;
  while (from < text.size() && uchar(text[from]) <= ' ') ++from;
  return text.mid(from);
}

// A leader or directory number: digits only (spaces around allowed), nothing else.
std::optional<int> Number(const QByteArray& digits) {
  const QByteArray t = digits.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const int value = t.toInt(&ok);
  if (!ok || value < 0) return std::nullopt;
  return value;
}

}  // namespace

QString MarcMapping::Key() const {
  if (tag.isEmpty() || code.isEmpty()) return {};
  return tag + code;
}

QList<QByteArray> CutAtTerminators(const QByteArray& line, const std::function<void(int)>& progress) {
  QList<QByteArray> records;
  QByteArray rest = line;
  qsizetype end;
  while ((end = rest.indexOf(kRecordEnd)) >= 0) {
    records << rest.left(end);
    if (progress) progress(int(records.size()));
    rest = TrimFront(rest.mid(end + 1));
  }
  if (!rest.isEmpty()) records << rest;
  return records;
}

QList<QByteArray> Lines(const QByteArray& file) {
  QList<QByteArray> lines = file.split('\n');
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

QList<QByteArray> SplitRecords(const QByteArray& file) {
  const QList<QByteArray> lines = Lines(file);
  if (lines.size() == 1) return CutAtTerminators(lines.front());
  return lines;
}

std::optional<Pieces> ParseRecord(const QByteArray& record, const QSet<QString>& tags) {
  if (record.size() < 24) return std::nullopt;
  const auto length = Number(record.mid(0, 5));
  const auto base = Number(record.mid(12, 5));
  if (!length || *length <= 0 || !base || *base < 25) return std::nullopt;
  Pieces pieces;
  const int entries = (*base - 25) / 12;
  for (int k = 0; k < entries; ++k) {
    const qsizetype at = 24 + 12 * qsizetype(k);
    if (at + 12 > record.size()) return std::nullopt;
    const QByteArray entry = record.mid(at, 12).trimmed();
    const QString tag = QString::fromLatin1(entry.left(3));
    const auto fieldLength = Number(entry.mid(3, 4));
    const auto start = Number(entry.mid(7, 5));
    if (!fieldLength || !start) return std::nullopt;
    if (!tags.contains(tag)) continue;
    const qsizetype from = qsizetype(*base) + *start - 1;
    if (from < 0 || from + *fieldLength > record.size()) return std::nullopt;
    QByteArray text = record.mid(from, *fieldLength);
    if (!text.isEmpty()) text[0] = '@';  // the terminator in front of the field
    const QList<QByteArray> parts = text.split(kSubfield);
    for (const QByteArray& part : parts) {
      if (part.isEmpty()) continue;
      QByteArray value = part.mid(1);
      if (value.endsWith(kFieldEnd)) value.chop(1);
      pieces.append({tag + QChar::fromLatin1(part[0]), platform::text::FromGbk(value)});
    }
  }
  return pieces;
}

QString CellText(const Pieces& pieces, const QString& key) {
  QString cell;
  if (key.isEmpty()) return cell;
  bool first = true;
  for (const auto& [pieceKey, value] : pieces) {
    if (pieceKey != key) continue;
    if (first) {
      cell = value;
      first = false;
    } else if (value != cell) {
      cell += u',' + value;
    }
  }
  return cell;
}

QStringList PreviewRow(const Pieces& pieces, const QList<MarcMapping>& mapping) {
  QStringList row;
  row.reserve(mapping.size());
  for (const MarcMapping& m : mapping) row << CellText(pieces, m.Key());
  return row;
}

QByteArray changechr(QByteArray text) {
  text.replace(kSubfield, ';');
  text.replace(kFieldEnd, '@');
  return text;
}

}  // namespace exchange_import
