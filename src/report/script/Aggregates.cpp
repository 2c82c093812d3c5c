/*
 * Keeps running totals for a data band as a flat list of items, each described completely by its
 * text key. Registering a key splits it once into band, function code, expression, flag and column
 * mark. After that, rows feed the plain items and cross columns feed the marked ones, both through
 * Add, until Reset clears a band's items. Value finds an item by its exact key and works out
 * averages only at that point.
 */
#include "report/script/Aggregates.h"

#include "report/script/FunctionLibrary.h"
#include "report/script/Value.h"

namespace report::script {
namespace {
const QChar kSep(u'\001');
const QChar kMark(u'\002');

// Splits a column mark off a key.
QString StripMark(const QString& key, QString* column) {
  // With the mark, "12" and the separator in front, end is 3: the column is the two characters
  // from position 1, and the plain key starts at position 4. A marked key must contain the
  // separator.
  if (!key.startsWith(kMark)) return key;
  int end = key.indexOf(kSep);
  if (column) *column = key.mid(1, end - 1);
  return key.mid(end + 1);
}
}  // namespace

QString AggregateKey(const QString& bandName, int code, const QString& expression,
                     const QString& invisibleRows) {
  return bandName + kSep + QChar(static_cast<char16_t>(code)) + kSep + expression + kSep + invisibleRows + kSep;
}

QString AggregateField(const QString& key, int n) {
  QStringList parts = StripMark(key, nullptr).split(kSep);
  // Each field ends with the separator, so split yields an empty extra part: four fields give five
  // parts, and n may run from 0 to 3.
  return n >= 0 && n < parts.size() - 1 ? parts[n] : QString();
}

QString CrossColumnMark(int column) { return kMark + QString::number(column) + kSep; }
QString CrossAllMark() { return kMark + QStringLiteral("A") + kSep; }

void TrpAggregates::Register(const QString& key) {
  if (Contains(key)) return;
  Item item;
  item.key = key;
  StripMark(key, &item.column);
  item.band = AggregateField(key, 0);
  QString code = AggregateField(key, 1);
  item.code = code.isEmpty() ? 0 : code[0].unicode();
  item.expression = AggregateField(key, 2);
  item.invisible = AggregateField(key, 3);
  items_.push_back(item);
}

bool TrpAggregates::Contains(const QString& key) const {
  for (const Item& i : items_)
    if (i.key == key) return true;
  return false;
}

void TrpAggregates::Add(Item& item, double v) {
  switch (item.code) {
    case kAggSum: case kAggAvg: item.value += v; break;
    // The first value is taken whatever it is, because the initial 0 is no real minimum or
    // maximum; values must therefore be raised after the switch.
    case kAggMin: if (item.values == 0 || v < item.value) item.value = v; break;
    case kAggMax: if (item.values == 0 || v > item.value) item.value = v; break;
    case kAggCount: item.value += 1; break;
    default: break;
  }
  ++item.values;
}

void TrpAggregates::Accumulate(const std::function<QVariant(const QString&)>& evaluate, bool bandVisible) {
  QString lastExpression;
  double lastValue = 0;
  bool haveLast = false;
  for (Item& item : items_) {
    if (!item.column.isEmpty()) continue;
    double v = 0;
    if (item.code != kAggCount) {
      // Neighbouring items with the same expression share one evaluation, so SUM and AVG of one
      // field registered in a row evaluate it once.
      if (!haveLast || item.expression != lastExpression) {
        QVariant value = evaluate(item.expression);
        lastValue = IsEmptyOrNull(value) ? 0 : ValueToFloat(value);
        lastExpression = item.expression;
        haveLast = true;
      }
      v = lastValue;
    }
    if (!bandVisible && item.invisible.trimmed() != QLatin1String("1")) continue;
    Add(item, v);
  }
  ++rowCount_;
}

void TrpAggregates::AccumulateColumn(const std::function<QVariant(const QString&)>& evaluate, int column) {
  QString own = QString::number(column);
  // Register appends to items_ and may move its storage, hence indexes and a count fixed
  // beforehand. For column 3, each pattern key gets a copy marked 3; on later rows Register finds
  // it and does nothing.
  for (size_t i = 0, n = items_.size(); i < n; ++i)
    if (items_[i].column == QLatin1String("0"))
      Register(CrossColumnMark(column) + StripMark(items_[i].key, nullptr));
  for (Item& item : items_) {
    if (item.column != own && item.column != QLatin1String("A")) continue;
    double v = 0;
    if (item.code != kAggCount) {
      QVariant value = evaluate(item.expression);
      v = IsEmptyOrNull(value) ? 0 : ValueToFloat(value);
    }
    Add(item, v);
  }
}

void TrpAggregates::Reset(const QString& bandName) {
  for (Item& item : items_) {
    if (item.band.compare(bandName, Qt::CaseInsensitive) == 0) {
      item.value = 0;
      item.values = 0;
    }
  }
  rowCount_ = 0;
}

QVariant TrpAggregates::Value(const QString& key) const {
  for (const Item& item : items_) {
    if (item.key != key) continue;
    // Cross sums count their own cells; plain ones the band's rows since the last reset.
    int rows = item.column.isEmpty() ? rowCount_ : item.values;
    switch (item.code) {
      case kAggMin: case kAggMax: return item.values == 0 ? QVariant() : QVariant(item.value);
      case kAggAvg: return item.values == 0 || rows == 0 ? QVariant() : QVariant(item.value / rows);
      // Sums and counts without rows give 0, not an empty value.
      default: return item.value;
    }
  }
  return QVariant();
}

}  // namespace report::script
