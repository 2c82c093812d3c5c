#pragma once
// One subfield of a MARC data field: a one-character code and its value.
#include <QChar>
#include <QString>
#include <utility>

namespace exchange::marc {

class TSubField {
 public:
  QChar Code() const { return code_; }
  const QString& Value() const { return value_; }
  void SetCode(QChar code) { code_ = code; }
  void SetValue(QString value) { value_ = std::move(value); }

 private:
  QChar code_;  // null until set
  QString value_;
};

}  // namespace exchange::marc
