#include "exchange/import/MarcRecords.h"

#include "exchange/marc/UMarc.h"

namespace exchange_import {

namespace {

using namespace exchange::marc;

constexpr char kRecordEnd = 0x1D;
constexpr char kFieldEnd = 0x1E;
constexpr char kSubfield = 0x1F;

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
      pieces.append({f.Tag() + u'@', f.Text()});
      continue;
    }
    pieces.append({f.Tag() + u'@', QString(f.Ind1()) + f.Ind2()});
    for (const TSubField& sub : f.Subfields()) pieces.append({f.Tag() + sub.Code(), sub.Value()});
  }
  return pieces;
}

std::optional<Pieces> ParseRecord(const QByteArray& record, const QSet<QString>& tags) {
  return RecordReader().Read(record, tags);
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
