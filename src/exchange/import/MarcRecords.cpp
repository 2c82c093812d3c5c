#include "exchange/import/MarcRecords.h"

#include "exchange/marc/UMarc.h"

#include <algorithm>

namespace exchange_import {

namespace {

using namespace exchange::marc;

constexpr char kRecordEnd = 0x1D;
constexpr char kFieldEnd = 0x1E;
constexpr char kSubfield = 0x1F;

// A piece's key, tag + one character, made in one allocation (a file has millions of them).
QString PieceKey(const QString& tag, QChar code) {
  QString key(tag.size() + 1, Qt::Uninitialized);
  QChar* out = key.data();
  std::copy(tag.cbegin(), tag.cend(), out);
  out[tag.size()] = code;
  return key;
}

// The pieces' cell under the key tag + code, compared in place.
QString CellOf(const Pieces& pieces, QStringView tag, QStringView code) {
  QString cell;
  bool first = true;
  const qsizetype size = tag.size() + code.size();
  for (const auto& [pieceKey, value] : pieces) {
    const QStringView key(pieceKey);
    if (key.size() != size || key.left(tag.size()) != tag || key.mid(tag.size()) != code) continue;
    if (first) {
      cell = value;
      first = false;
    } else if (value != cell) {
      cell += u',' + value;
    }
  }
  return cell;
}

}  // namespace

QString MarcMapping::Key() const {
  if (tag.isEmpty() || code.isEmpty()) return {};
  return tag + code;
}

QList<QByteArray> CutAtTerminators(const QByteArray& line, const std::function<void(int)>& progress) {
  QList<QByteArray> records;
  const qsizetype size = line.size();
  qsizetype from = 0;
  while (from < size) {
    const qsizetype end = line.indexOf(kRecordEnd, from);
    if (end < 0) {
      records << line.mid(from);
      break;
    }
    records << line.mid(from, end - from);
    if (progress) progress(int(records.size()));
    from = end + 1;
    // Blanks and control bytes between records; trailing ones of the last record stay.
    while (from < size && uchar(line[from]) <= ' ') ++from;
  }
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

RecordReader::RecordReader() : marc_(std::make_unique<TMarc>()) {}
RecordReader::~RecordReader() = default;

TMarcCategory RecordReader::Format() const { return marc_->MarcType(); }

std::optional<Pieces> RecordReader::Read(const QByteArray& record, const QSet<QString>& tags, QString* why) {
  auto refuse = [why](const QString& reason) -> std::optional<Pieces> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // The cutter drops the record terminator; the record's length counts it.
  marc_->SetMarcBytes(record.endsWith(kRecordEnd) ? record : record + kRecordEnd);
  if (!marc_->Faults().empty()) return refuse(MarcFaultText(marc_->Faults().front()));
  if (marc_->RecordLength() <= 0) return refuse(MarcFaultText(MarcFault::BadLeaderNumber));
  if (marc_->MarcType() == TMarcCategory::mcUSMarc) return refuse(QStringLiteral("USMARC（MARC 21）格式的记录"));
  Pieces pieces;
  for (const TField& f : marc_->Fields()) {
    if (!tags.contains(f.Tag())) continue;
    if (marc_->IsControlField(f.Tag())) {
      pieces.append({PieceKey(f.Tag(), u'@'), f.Text()});
      continue;
    }
    const QChar indicators[2] = {f.Ind1(), f.Ind2()};
    pieces.append({PieceKey(f.Tag(), u'@'), QString(indicators, 2)});
    for (const TSubField& sub : f.Subfields()) pieces.append({PieceKey(f.Tag(), sub.Code()), sub.Value()});
  }
  return pieces;
}

std::optional<Pieces> ParseRecord(const QByteArray& record, const QSet<QString>& tags) {
  return RecordReader().Read(record, tags);
}

QString CellText(const Pieces& pieces, const QString& key) {
  if (key.isEmpty()) return {};
  return CellOf(pieces, key, {});
}

QStringList PreviewRow(const Pieces& pieces, const QList<MarcMapping>& mapping) {
  // One walk over the pieces; a key of four characters (a tag and a code, as nearly all are)
  // is compared as one number.
  auto pack = [](QStringView a, QStringView b) -> quint64 {
    if (a.size() + b.size() != 4) return 0;
    quint64 v = 0;
    for (QChar c : a) v = v << 16 | c.unicode();
    for (QChar c : b) v = v << 16 | c.unicode();
    return v;
  };
  const qsizetype n = mapping.size();
  std::vector<quint64> packed(static_cast<size_t>(n));
  std::vector<bool> used(static_cast<size_t>(n)), started(static_cast<size_t>(n));
  for (qsizetype j = 0; j < n; ++j) {
    const MarcMapping& m = mapping[j];
    used[j] = !m.tag.isEmpty() && !m.code.isEmpty();
    if (used[j]) packed[j] = pack(m.tag, m.code);
  }
  QStringList row(n);
  for (const auto& [key, value] : pieces) {
    const quint64 k = pack(key, {});
    for (qsizetype j = 0; j < n; ++j) {
      if (!used[j]) continue;
      const MarcMapping& m = mapping[j];
      const bool same = k ? k == packed[j]
                          : packed[j] == 0 && key.size() == m.tag.size() + m.code.size() &&
                                QStringView(key).left(m.tag.size()) == m.tag && QStringView(key).mid(m.tag.size()) == m.code;
      if (!same) continue;
      if (!started[j]) {
        row[j] = value;
        started[j] = true;
      } else if (value != row[j]) {
        row[j] += u',' + value;
      }
    }
  }
  return row;
}

QByteArray changechr(QByteArray text) {
  text.replace(kSubfield, ';');
  text.replace(kFieldEnd, '@');
  return text;
}

}  // namespace exchange_import
