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

// The species number of a class code: kinds of books already in exactly that class, plus one.
// `kindFields` is the comma-separated column list that defines one title; a name that is not a
// column of 书籍资料 is refused with an error instead of reaching the SQL text.
QString getSsh(platform::db::Connection& connection, const QString& classCode,
               const QString& kindFields);
// The kind columns as checked, bracketed names ("[书籍名称],[出版社名]"); throws on a bad name.
QString KindGroupBy(platform::db::Connection& connection, const QString& kindFields);

// Species numbers for many books saved one after another (an import): the kinds of a class are
// read once, then each saved book is counted in memory. Next() gives what getSsh() would give
// at that moment, as long as only the books passed to Add() are saved meanwhile.
class SpeciesCounter {
 public:
  // Throws like getSsh() on a bad kind column.
  SpeciesCounter(platform::db::Connection& connection, const QString& kindFields);
  // Reads the kinds of these classes in a few statements instead of one per class.
  void Load(const QStringList& classCodes);
  QString Next(const QString& classCode);
  // The kind columns, in the order Add takes their values.
  const QStringList& KindColumns() const { return columns_; }
  // Counts a 书籍资料 row as stored, or as it is about to be: its values of 中图分类 and of the
  // kind columns as their fields read them (none for NULL, or for a column the row lacks).
  void Add(const QVariant& classCode, std::span<const std::optional<QString>> kinds);

 private:
  // The kind key of the fields at these places (a place of -1: no such column).
  QString KindOf(const std::vector<platform::db::Field*>& fields, std::span<const int> at) const;
  // Adds one column's part of a kind key: NULL and empty text are different kinds to the
  // database's grouping, and so they are here.
  static void AddKindPart(QString& key, const QString& text, bool null);

  platform::db::Connection& connection_;
  QStringList columns_;
  QHash<QString, QSet<QString>> kinds_;  // class code -> kinds present
};

// The digits and points of a catalogued price, up to the first "," or ";".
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
