/*
 * Holds a record's fields in order and guards access by index: a bad index makes Delete and
 * Exchange do nothing and FieldAt return nullptr.
 */
#include "exchange/marc/Fields.h"

#include <utility>

namespace exchange::marc {

int TMarcFields::Add(TField field) {
  fields_.push_back(std::move(field));
  return Count() - 1;
}

void TMarcFields::Delete(int index) {
  if (index >= 0 && index < Count()) fields_.erase(fields_.begin() + index);
}

TField* TMarcFields::FieldAt(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &fields_[static_cast<size_t>(index)];
}

const TField* TMarcFields::FieldAt(int index) const {
  return const_cast<TMarcFields*>(this)->FieldAt(index);
}

void TMarcFields::Exchange(int a, int b) {
  // Swaps whole fields in place, so a pointer from FieldAt then sees the other field.
  if (a >= 0 && a < Count() && b >= 0 && b < Count()) std::swap(fields_[a], fields_[b]);
}

}  // namespace exchange::marc
