#pragma once
// The running aggregates of one data band. Each key names where the aggregate is shown and what
// it sums: band name, function code, expression and the invisible-rows flag, each field ended by
// the character 1. MIN, MAX and AVG of no rows are empty.
// Keys of cross cells start with a column mark: CrossColumnMark(n) for the sums of column n, the
// mark of column 0 for the pattern every column copies, CrossAllMark() for sums over all columns.
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace report::script {

QString AggregateKey(const QString& bandName, int code, const QString& expression,
                     const QString& invisibleRows);
// Field n (0-based) of a key (after its column mark); empty when absent.
QString AggregateField(const QString& key, int n);
QString CrossColumnMark(int column);
QString CrossAllMark();

class TrpAggregates {
 public:
  // Adds a key once.
  void Register(const QString& key);
  bool Contains(const QString& key) const;
  // After each row of the data band: every key takes the row's value (COUNT counts it).
  void Accumulate(const std::function<QVariant(const QString& expression)>& evaluate, bool bandVisible);
  // After each cross column of a row: the keys of that column (copied from the pattern when new)
  // and those over all columns.
  void AccumulateColumn(const std::function<QVariant(const QString& expression)>& evaluate, int column);
  // After the band `bandName` printed: its keys start again and so does the row count.
  void Reset(const QString& bandName);
  // Empty for an unknown key and for MIN, MAX or AVG over no rows.
  QVariant Value(const QString& key) const;
  int RowCount() const { return rowCount_; }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  struct Item {
    QString key;
    int code = 0;
    QString expression, invisible, band;
    QString column;  // the key's column mark without its separators; empty for plain keys
    double value = 0;
    int values = 0;  // rows that reached this key
  };
  void Add(Item& item, double v);
  std::vector<Item> items_;
  int rowCount_ = 0;
};

}  // namespace report::script
