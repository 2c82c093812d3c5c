#pragma once
// One subfield of a MARC data field: a one-character code and its value.
#include <QChar>
#include <QString>

namespace exchange::marc {

class TSubField {
 public:
  QChar Code() const { return code_; }
  const QString& Value() const { return value_; }
  void SetCode(QChar code) { code_ = code; }
  void SetValue(const QString& value) { value_ = value; }

 private:
  QChar code_;  // null until set
  QString value_;
};

}  // namespace exchange::marc
