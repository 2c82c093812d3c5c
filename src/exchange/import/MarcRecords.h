#pragma once
// ISO 2709 files read byte-wise for the import windows: records cut from a file, fields cut
// into keyed pieces, and the preview cells a mapping table asks for.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include "exchange/marc/UMarcConst.h"
#include <QStringEncoder>
#include <QStringView>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace exchange::marc {
class TMarc;
}

namespace exchange_import {

// A whole file's bytes in memory of their own. The room is asked of the system in large pages
// where it gives them: reading a file of a million records into small pages took longer than
// cutting it into records.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  // Reads the open file from where it stands to its end, as QIODevice::readAll does.
  void Read(QIODevice& file);
  // The bytes, valid while this lives and reads nothing else.
  const QByteArray& Bytes() const { return bytes_; }

 private:
  void Free();
  QByteArray bytes_;
  void* room_ = nullptr;  // mapped memory bytes_ views, or nullptr when bytes_ holds its own
  size_t roomSize_ = 0;
};

// One row of the mapping table `marc` / `marcqk`, one preview column.
struct MarcMapping {
  QString caption;  // 图书字段 / 期刊字段
  int width = 0;    // 列宽
  QString tag;      // marc字段
  QString code;     // 标识: a subfield code, or "@" for the text before the first subfield
  QString target;   // 导入数据库字段; empty: preview only
  // tag + code, empty when either is missing.
  QString Key() const;
};

// A file's records. A file of one line holds its records one after another, each ended by
// 0x1D; a file whose every line is one record has a record a line; otherwise (a line break
// inside a record) the file is cut at its terminators.
QList<QByteArray> SplitRecords(const QByteArray& file);
// SplitRecords, telling `progress` the number of each record cut at a terminator. With `views`
// the records are views into `file`, which must outlive them unchanged.
QList<QByteArray> RecordsOf(const QByteArray& file, const std::function<void(int)>& progress = {},
                            bool views = false);
// The file's lines, without line breaks; a break at the very end makes no further line. With
// `views` the lines are views into `file`, which must outlive them unchanged.
QList<QByteArray> Lines(const QByteArray& file, bool views = false);
// Cuts one line of records at its terminators, walking through it once. `progress` is told the
// number of each record. With `views` the records are views into `line`, which must outlive
// them unchanged.
QList<QByteArray> CutAtTerminators(const QByteArray& line, const std::function<void(int)>& progress = {},
                                   bool views = false);

// One piece of a record: the indicators or a control field's text under code "@", or one
// subfield under its code. Tag and value view the text of the Pieces that hold the piece.
struct Piece {
  QStringView tag;
  QChar code;
  QStringView value;
};

// A piece of a record cut at the byte level: its tag and code as one key (each character a
// 16-bit part, the tag's first highest), its value the GBK bytes it holds in the record.
struct RawPiece {
  quint64 key;
  QByteArrayView value;
};

// The pieces of the fields whose tag is in `tags`, in record order, and the decoded record
// they view (shared, so the pieces stay valid with any copy of this). A record read by
// RecordReader::ReadForPreview may come in `raw` pieces instead, viewing its bytes.
struct Pieces {
  QString text;
  std::vector<Piece> items;
  bool isRaw = false;  // the pieces are in `raw`, `items` is empty
  std::vector<RawPiece> raw;
  // (tag + code, value) of each piece.
  QList<QPair<QString, QString>> List() const;
};

class TagSet;

// Reads records with the MARC record class the look-ups use, in the character set each record
// declares. One reader serves a whole file.
class RecordReader {
 public:
  RecordReader();
  ~RecordReader();
  // The record's pieces; nothing when the record's structure is damaged or it is not CNMARC,
  // with the reason in `why`. Undecodable bytes in a field damage only that field.
  std::optional<Pieces> Read(const QByteArray& record, const QSet<QString>& tags, QString* why = nullptr);
  // The same into `into`, whose buffers a run over a whole file reuses; false when refused.
  bool Read(const QByteArray& record, const QSet<QString>& tags, Pieces& into, QString* why = nullptr);
  // Read for the preview: a plain GBK CNMARC record (each byte ASCII or half of a double-byte
  // character, leader and directory sound and ASCII, subfield codes ASCII) is cut at the byte
  // level into `raw` pieces viewing its bytes (valid until the next read, with `record`
  // unchanged); any other is read as Read reads it, with the same pieces, refusals and damage.
  bool ReadForPreview(const QByteArray& record, const QSet<QString>& tags, Pieces& into, QString* why = nullptr);
  // The format of the last record read, damaged or not.
  exchange::marc::TMarcCategory Format() const;
  // Tags of the last record's fields that held bytes its character set cannot decode: the
  // record is read all the same, those values showing U+FFFD where the bad bytes were.
  const QStringList& DamagedTags() const;

 private:
  std::unique_ptr<exchange::marc::TMarc> marc_;
  QByteArray withEnd_;  // a record with its terminator put back
  // Cuts a plain record into raw pieces; false (nothing cut) for any other.
  bool CutPlain(const QByteArray& record, Pieces& into);
  void Want(const QSet<QString>& tags);
  std::unique_ptr<TagSet> wanted_;
  QSet<QString> wantedTags_;
  bool plain_ = false;                 // the last record was cut at the byte level
  std::vector<unsigned char> starts_;  // where the plain record's characters start
};

std::optional<Pieces> ParseRecord(const QByteArray& record, const QSet<QString>& tags);

// The cell of one mapping row: the values under its key joined by ",", a value equal to the
// whole text gathered so far left out.
QString CellText(const Pieces& pieces, const QString& key);
QStringList PreviewRow(const Pieces& pieces, const QList<MarcMapping>& mapping);

// Preview rows of a fixed number of cells, held as UTF-8 in large shared blocks of text with the
// cells' ends beside them: a million rows are not millions of strings, and an import binds the
// cells' bytes as they lie. A cell no value filled is null, as a cell of PreviewRow is.
class PreviewTable {
 public:
  explicit PreviewTable(int columns = 0) : columns_(columns) {}
  ~PreviewTable();
  PreviewTable(const PreviewTable&) = delete;
  PreviewTable& operator=(const PreviewTable&) = delete;
  // Drops every row and takes another number of columns.
  void Clear(int columns);
  void Reserve(qsizetype rows);
  int Columns() const { return columns_; }
  qsizetype size() const { return qsizetype(starts_.size()); }
  bool isEmpty() const { return starts_.empty(); }
  // The cell's UTF-8 bytes, valid until the table is cleared; a null view for a null cell.
  QByteArrayView Bytes(qsizetype row, int column) const {
    const quint32* ends = ends_.data() + row * columns_;
    if (ends[column] & kNull) return {};
    const quint32 from = column > 0 ? ends[column - 1] & ~kNull : 0;
    return QByteArrayView(starts_[size_t(row)] + from, qsizetype(ends[column] - from));
  }
  // The cell's text; null for a null cell, empty (not null) for an empty one.
  QString Cell(qsizetype row, int column) const;
  // The row's cells as strings.
  QStringList operator[](qsizetype row) const;

  // Appending a row: room for at most `bytes` bytes of text, which the caller fills; each of the
  // row's cells closed in turn at its end in that text; then the row, at the text's end.
  char* StartRow(qsizetype bytes);
  void EndCell(qsizetype end, bool null) { ends_.push_back(quint32(end) | (null ? kNull : 0)); }
  void EndRow(qsizetype used) { blockUsed_ += used; }

 private:
  static constexpr quint32 kNull = 0x80000000u;  // marks a null cell's end
  int columns_;
  struct Block {
    char* text;
    size_t bytes;
  };
  std::vector<Block> blocks_;  // mapped memory, in large pages where the system gives them
  qsizetype blockUsed_ = 0, blockSize_ = 0;
  std::vector<const char*> starts_;  // each row's text
  std::vector<quint32> ends_;        // each cell's end in its row's text, columns_ a row
};

// PreviewRow for many records under one mapping, its column look-up worked out once.
class PreviewRows {
 public:
  explicit PreviewRows(const QList<MarcMapping>& mapping);
  // The record's row appended to `table`, whose columns are the mapping's.
  void Append(const Pieces& pieces, PreviewTable& table) const;
  // The bytes of the first value in `column` of the row appended last: where the "," the cells
  // are gathered with first stands, which a "," inside a value ("CNY1,280.00") does not tell.
  qsizetype FirstValueBytes(qsizetype column) const { return firstBytes_[size_t(column)]; }

 private:
  QList<MarcMapping> mapping_;
  std::vector<std::pair<quint64, qsizetype>> byKey_;
  std::vector<qsizetype> others_;
  // The pieces of each column in record order, as chains through hits_.
  struct Hit {
    qsizetype piece;  // in the record's items or raw pieces
    qsizetype next;
  };
  mutable std::vector<Hit> hits_;
  mutable std::vector<qsizetype> first_, last_, firstBytes_;
  mutable QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

// For the hidden directory list: subfield marks shown as ";" and field terminators as "@".
QByteArray changechr(QByteArray text);

}  // namespace exchange_import
