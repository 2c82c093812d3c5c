/*
 * Keeps a MARC field in two forms, the raw text and a list of subfields, and converts between
 * them. Neither form follows the other by itself: after editing subfields call RebuildText or
 * SortSubfields, and after setting the text call ParseSubfields.
 */
#include "exchange/marc/Field.h"

#include <algorithm>

namespace exchange::marc {
namespace {

// Position of a code in the canonical subfield order; unknown codes go last.
int CodeRank(QChar code) {
  const char16_t c = code.unicode();
  if (c == u'a') return 0;
  if (c == u'A') return 1;
  if (c == u'9') return 2;
  // The ranks leave no overlap: b to z take 3 to 27, 0 to 8 take 28 to 36, and 100 puts the rest
  // last.
  if (c >= u'b' && c <= u'z') return 3 + (c - u'b');
  if (c >= u'0' && c <= u'8') return 28 + (c - u'0');
  return 100;
}

void AppendSubfield(QString& text, const TSubField& sub) {
  text += kSubfieldMark;
  // A subfield whose code was not set yet writes only the mark and its value.
  if (!sub.Code().isNull()) text += sub.Code();
  text += sub.Value();
}

}  // namespace

TSubField& TField::NewSubfield() { return subfields_.emplace_back(); }

bool TField::RemoveSubfields(QChar code) {
  if (subfields_.empty()) return false;
  const auto removed = std::erase_if(subfields_, [code](const TSubField& s) {
    return s.Code() == code;
  });
  return removed > 0;
}

TSubField* TField::SubfieldAt(int index) {
  if (index < 0 || index >= SubfieldCount()) return nullptr;
  return &subfields_[static_cast<size_t>(index)];
}

const TSubField* TField::SubfieldAt(int index) const {
  return const_cast<TField*>(this)->SubfieldAt(index);
}

TSubData TField::SubfieldValues(QChar code) const {
  TSubData values;
  for (const TSubField& s : subfields_) {
    if (s.Code() == code) values.append(s.Value());
  }
  return values;
}

void TField::RebuildText() {
  QString text;
  for (const TSubField& s : subfields_) AppendSubfield(text, s);
  text_ = text;
}

void TField::SortSubfields() {
  // Sorts pointers, so only the text gets the canonical order; the list keeps its own until
  // ParseSubfields is called.
  std::vector<const TSubField*> order;
  order.reserve(subfields_.size());
  for (const TSubField& s : subfields_) order.push_back(&s);
  std::stable_sort(order.begin(), order.end(), [](const TSubField* a, const TSubField* b) {
    return CodeRank(a->Code()) < CodeRank(b->Code());
  });
  QString text;
  for (const TSubField* s : order) AppendSubfield(text, *s);
  text_ = text;
}

// Each piece gives its first character as code and the rest as value. With | for the mark,
// "|aX|bY" yields a = X and b = Y: the empty piece before the first mark is dropped. Text ahead of
// the first mark is cut the same way.
void TField::ParseSubfields() {
  subfields_.clear();
  const QStringView text(text_);
  qsizetype pos = 0;
  while (pos <= text.size()) {
    qsizetype mark = text.indexOf(kSubfieldMark, pos);
    if (mark < 0) mark = text.size();
    if (mark > pos) {
      TSubField& sub = subfields_.emplace_back();
      sub.SetCode(text[pos]);
      sub.SetValue(text.mid(pos + 1, mark - pos - 1).toString());
    }
    pos = mark + 1;
  }
}

}  // namespace exchange::marc
