#pragma once
// Species numbers (种次号): how many kinds of books a class already holds, plus one. A kind is
// one set of values of the kind columns (the setting 种类条件); every road that numbers a book
// (the book form, the imports, the look-ups, a new record's completion) counts here.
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
class Field;
}

namespace shell {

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

}  // namespace shell
