#pragma once
// Accession numbers, species numbers, call numbers and price texts. Every call reads the
// database anew: a change made in the number-formats dialog or at another workstation counts
// at the next call.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <span>
#include <vector>

#include "shell/ClassSerials.h"

namespace platform::db {
class Connection;
class DataSet;
class Field;
}

namespace catalogue {

// The three kinds of generated numbers, each with its own columns of 系统信息.
enum class NumberKind { Book, Periodical, Reader };

class Numbering {
 public:
  Numbering(platform::db::Connection* connection, NumberKind kind);

  // The configured total width of a generated number.
  int getNumLength() const;
  // prefix + counter padded with "0" up to the width (GBK bytes) + suffix, the counter stepped
  // past numbers already in use: the number takeNum() gives next. Reserves nothing.
  QString getNum() const;
  // Advances the counter by one, relative to the stored value.
  void incNum() const;
  // Advances the counter and returns the number it stood at. Called inside the transaction
  // that saves the new row: the advance holds the counter until that transaction ends, so two
  // workstations saving at once never take one number.
  QString takeNum() const;
  // `count` numbers at once, as that many takeNum() calls in a row give them: one advance of
  // the counter and one read of the settings.
  QStringList takeNums(int count) const;
  // The number getNum() gives while the counter stands at `counter`.
  QString Format(qint64 counter) const;

 private:
  // Those of `numbers` already carried by an item (or reader) of this kind, withdrawn items
  // included: a number is never handed out twice.
  QSet<QString> InUse(const QStringList& numbers) const;

  platform::db::Connection* connection_;
  NumberKind kind_;
};

// Species numbers are a rule of the library, kept below the windows.
using shell::getSsh;
using shell::KindGroupBy;
using shell::SpeciesCounter;

// The price of a catalogued price text in plain figures ("CNY1,280.00" gives "1280.00"), read as
// every road reads one (shell/PriceText.h); empty when the text gives none.
QString getJG(const QString& text);

// The 出版社 key of a plain-digit ISBN: "7-" + the publisher code; empty when the length is
// neither 13 nor 10 (no look-up then).
QString PublisherKey(const QString& isbn);

struct Publisher {
  bool found = false;
  QString name;   // 出版社名称
  QString place;  // 出版地
};
// The publisher row of an ISBN text (number or ISBN field); not found for other lengths.
Publisher LookUpPublisher(platform::db::Connection& connection, const QString& isbn);

}  // namespace catalogue
