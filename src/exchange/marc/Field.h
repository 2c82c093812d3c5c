#pragma once
// One MARC field: tag, names from the field table, indicators and subfields. `Text` holds a
// control field's data, or a data field's subfield text (marks, codes and values).
#include <QChar>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "exchange/marc/SubField.h"

namespace exchange::marc {

using TSubData = QStringList;

inline constexpr QChar kSubfieldMark = QChar(0x1F);
inline constexpr QChar kFieldTerminator = QChar(0x1E);
inline constexpr QChar kRecordTerminator = QChar(0x1D);

class TField {
 public:
  const QString& Tag() const { return tag_; }
  const QString& FullName() const { return fullName_; }
  const QString& ShortName() const { return shortName_; }
  const QString& Text() const { return text_; }
  QChar Ind1() const { return ind1_; }
  QChar Ind2() const { return ind2_; }
  void SetTag(QString tag) { tag_ = std::move(tag); }
  void SetFullName(const QString& name) { fullName_ = name; }
  void SetShortName(const QString& name) { shortName_ = name; }
  void SetText(QString text) { text_ = std::move(text); }
  void SetInd1(QChar c) { ind1_ = c; }
  void SetInd2(QChar c) { ind2_ = c; }

  // Appends an empty subfield. The reference stays valid until the next subfield is added.
  TSubField& NewSubfield();
  void ClearSubfields() { subfields_.clear(); }
  // Removes every subfield with the code; true when any was removed.
  bool RemoveSubfields(QChar code);
  // Subfield `index`, or nullptr when there is no such subfield.
  TSubField* SubfieldAt(int index);
  const TSubField* SubfieldAt(int index) const;
  int SubfieldCount() const { return static_cast<int>(subfields_.size()); }
  const std::vector<TSubField>& Subfields() const { return subfields_; }
  // Values of all subfields with the code, in list order.
  TSubData SubfieldValues(QChar code) const;

  // Text := mark + code + value for each subfield in list order.
  void RebuildText();
  // Rebuilds the text in canonical code order: a, A, 9, b..z, 0..8, then any other code in
  // its original order. Subfields of one code keep their order.
  void SortSubfields();
  // Replaces the subfields by the text cut at every subfield mark (empty pieces dropped).
  void ParseSubfields();

 private:
  QString tag_;
  QString fullName_;
  QString text_;
  QString shortName_;
  QChar ind1_ = QLatin1Char(' ');
  QChar ind2_ = QLatin1Char(' ');
  std::vector<TSubField> subfields_;
};

}  // namespace exchange::marc
