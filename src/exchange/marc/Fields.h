#pragma once
// The ordered field list of a MARC record. Pointers from FieldAt stay valid until the list
// grows or shrinks.
#include <vector>

#include "exchange/marc/Field.h"

namespace exchange::marc {

class TMarcFields {
 public:
  // Appends the field; returns its index.
  int Add(TField field);
  void Delete(int index);
  int Count() const { return static_cast<int>(fields_.size()); }
  // Field `index`, or nullptr when out of range.
  TField* FieldAt(int index);
  const TField* FieldAt(int index) const;
  void Exchange(int a, int b);
  void Clear() { fields_.clear(); }

  std::vector<TField>::iterator begin() { return fields_.begin(); }
  std::vector<TField>::iterator end() { return fields_.end(); }
  std::vector<TField>::const_iterator begin() const { return fields_.begin(); }
  std::vector<TField>::const_iterator end() const { return fields_.end(); }
  TField& Last() { return fields_.back(); }
  std::vector<TField>& Items() { return fields_; }

 private:
  std::vector<TField> fields_;
};

}  // namespace exchange::marc
