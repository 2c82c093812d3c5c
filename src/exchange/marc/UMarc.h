#pragma once
// One bibliographic record in ISO 2709 form, CNMARC or USMARC: decoding the record text into
// fields and subfields, reading them, building a record field by field, and encoding it again.
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "exchange/marc/Fields.h"
#include "exchange/marc/MarcGrid.h"
#include "exchange/marc/UMarcConst.h"
#include "exchange/marc/Verifier.h"

namespace exchange::marc {

using TStrArr = QStringList;

// Damage found while decoding. The sound part of a damaged record is still decoded.
enum class MarcFault {
  EmptyRecord,            // no record text
  ShortLeader,            // fewer than 24 characters
  BadLeaderNumber,        // record length or base address is not five digits
  BadBaseAddress,         // base address inside the leader or not right after the directory
  DirectoryBeyondRecord,  // base address past the end of the record
  Truncated,              // record shorter than its leader says
  BadDirectoryEntry,      // entry whose length or start is not digits, or length 0
  FieldBeyondData,        // entry pointing outside the record's data
  SplitCharacter,         // entry boundary inside a double-byte character
  BadCharacter,           // bytes the character set cannot decode; only their fields are hurt
};

// A short message for the operator.
QString MarcFaultText(MarcFault fault);

// True when the bytes are well-formed UTF-8; *wide when any is not ASCII. GBK text fails at
// its first Chinese character, so the walk is short for it.
bool IsUtf8(const QByteArray& bytes, bool* wide);

// True when a record is to be read as UTF-8: its leader says so, or it is well-formed UTF-8 with
// wide characters and its sound GBK reading, if any, gives no more common CJK ideographs. A short
// GBK title can be well-formed UTF-8 by chance (未说 is CE B4 CB B5, which UTF-8 reads as δ˵).
bool ReadsAsUtf8(const QByteArray& record);

class TMarc : public QObject {
  Q_OBJECT

 public:
  explicit TMarc(QObject* owner = nullptr);
  ~TMarc() override;

  const QString& LDR() const { return ldr_; }
  void SetLDR(const QString& leader) { ldr_ = leader; }

  const QString& Marc() const { return marc_; }
  // Stores and decodes the record text, then refreshes the attached grid.
  void SetMarc(const QString& record);
  // A record as it arrived from outside: decoded in the character set its leader declares
  // (position 10 "a": UTF-8), else UTF-8 when the bytes are UTF-8 and GBK otherwise; lengths
  // and positions count that encoding's bytes.
  void SetMarcBytes(const QByteArray& record);

  int RecordLength() const { return recordLength_; }
  int BaseAddress() const { return baseAddress_; }

  TMarcCode MarcCode() const { return marcCode_; }
  void SetMarcCode(TMarcCode code) { marcCode_ = code; }
  TMarcCategory MarcType() const { return marcType_; }
  // Selects the format's field table and re-reads the held record under the new format.
  void SetMarcType(TMarcCategory format);
  TNewWxlx wxlx() const { return TNewWxlx::NwCnBook; }
  void Setwxlx(TNewWxlx) {}
  const QString& MarcID() const { return marcId_; }
  void SetMarcID(const QString& id) { marcId_ = id; }

  MarcGrid* ProGrid() const { return grid_; }
  // Attaches, prepares and fills a grid; nullptr is ignored. The grid is not owned.
  void SetProGrid(MarcGrid* grid);

  TMarcFields& Fields() { return fields_; }
  const TMarcFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  void ClearFields();

  // Where one field of the decoded record lies in Decoded(): its tag (three characters) and its
  // data, the terminator dropped.
  struct FieldSpan {
    qsizetype tag = 0;
    qsizetype from = 0;
    qsizetype to = 0;
  };
  // Decodes like SetMarcBytes, with the same faults, but only finds the fields: Fields() and
  // MarcID() stay empty and no grid is filled. For readers that walk a whole file once.
  void ScanMarcBytes(const QByteArray& record);
  // The text of the last decoded record, and its fields in record order.
  const QString& Decoded() const { return decoded_; }
  const std::vector<FieldSpan>& Spans() const { return spans_; }

  // Damage found by the last decoding; empty when the record was sound.
  const std::vector<MarcFault>& Faults() const { return faults_; }
  // Tags of the fields whose bytes did not decode (BadCharacter), in record order; their
  // values show U+FFFD where the bad bytes were.
  const QStringList& DamagedTags() const { return damaged_; }

  bool IsControlField(const QString& tag) const { return IsControlTag(marcType_, tag); }
  // Index of the tag's entry in the current field table, or -1.
  int FindVerifier(const QString& tag) const;
  // Names from the current table, "非标准字段" for a tag it lacks.
  void SetFieldNames(TField& field) const;

  // Text of every field with the tag (data fields rebuilt from their subfields); one empty
  // string when there is none.
  TStrArr GetField(const QString& tag);
  // Trimmed values of every subfield with the code in every field with the tag; one empty
  // string when there is none.
  TStrArr GetSubfield(const QString& tag, QChar code) const;

  void AddField(const QString& tag, QChar ind1 = QLatin1Char(' '), QChar ind2 = QLatin1Char(' '));
  // Appends to the last field; throws std::out_of_range when there is no field.
  void AddSubfield(QChar code, const QString& value);
  void AddFieldText(const QString& tag, const QString& text, QChar ind1 = QLatin1Char(' '),
                    QChar ind2 = QLatin1Char(' '));
  // Removes the code's subfields from the tag's fields, and fields left without subfields.
  void DeleteSubfield(const QString& tag, QChar code);

  void SortFields(TMarcFields& list, bool byTag, bool subfieldOrder) const;
  void SortFieldsAndEncode(bool byTag, bool subfieldOrder);

  // The record text of the list, counted in MarcCode; empty when it cannot be written (a tag
  // that is not three ASCII characters, a leader that is not ASCII, or a field or record beyond
  // the leader's and directory's digits).
  QString EncodeRecord(TMarcFields& list) const;
  QString EncodeRecord() { return EncodeRecord(fields_); }
  void DecodeRecord();

  // Starts a record of the format with its default leader and control fields.
  void NewRecord(TMarcCategory format);

  void PrepareMarcGrid();
  void ShowRecordInGrid();
  void LockControlFieldRows();

 private:
  void AddFault(MarcFault fault);
  // The text of a record's bytes, in marcCode_'s character set, into `text`; see SetMarcBytes.
  void TextOfBytes(const QByteArray& record, QString& text);
  void ReadLeader();
  void DetectFormat();
  void FindFields();
  // The decoded record's length in GBK bytes, once FindFields has counted the data.
  qsizetype RecordBytes() const;
  void ParseFields();
  void AddDefaultFields();

  QString ldr_;
  QString decoded_;          // the last decoded record; its directory and data are read here
  qsizetype directoryEnd_ = 0;  // end of the whole directory entries in decoded_
  qsizetype dataStart_ = 0;
  int recordLength_ = 0;
  int baseAddress_ = 0;
  int entryCount_ = 0;
  QString marc_;
  MarcGrid* grid_ = nullptr;
  QMetaObject::Connection gridConnection_;
  TMarcFields fields_;
  const TVerifiers* table_;
  TMarcCode marcCode_ = TMarcCode::TcAnsi;
  TMarcCategory marcType_ = TMarcCategory::mcCNMarc;
  QString marcId_;
  std::vector<MarcFault> faults_;
  QStringList damaged_;
  QStringList pendingDamaged_;   // found by TextOfBytes, taken by the next decoding
  std::vector<FieldSpan> spans_;
  qsizetype dataBytes_ = 0;      // the data's length in the record's counting, by FindFields
  bool codeGiven_ = false;       // the next decoding keeps marcCode_
  bool spansOnly_ = false;       // the decoding stops at the spans
};

}  // namespace exchange::marc
