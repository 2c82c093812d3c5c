#include "report/script/Aggregates.h"

#include "report/script/FunctionLibrary.h"
#include "report/script/Value.h"

namespace report::script {
namespace {
const QChar kSep(u'\001');
}

QString AggregateKey(const QString& bandName, int code, const QString& expression,
                     const QString& invisibleRows) {
  return bandName + kSep + QChar(static_cast<char16_t>(code)) + kSep + expression + kSep + invisibleRows + kSep;
}

QString AggregateField(const QString& key, int n) {
  QStringList parts = key.split(kSep);
  return n >= 0 && n < parts.size() - 1 ? parts[n] : QString();
}

void TrpAggregates::Register(const QString& key) {
  if (Contains(key)) return;
  Item item;
  item.key = key;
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

void TrpAggregates::Accumulate(const std::function<QVariant(const QString&)>& evaluate, bool bandVisible) {
  QString lastExpression;
  double lastValue = 0;
  bool haveLast = false;
  for (Item& item : items_) {
    double v = 0;
    if (item.code != kAggCount) {
      if (!haveLast || item.expression != lastExpression) {
        QVariant value = evaluate(item.expression);
        lastValue = IsEmptyOrNull(value) ? 0 : ValueToFloat(value);
        lastExpression = item.expression;
        haveLast = true;
      }
      v = lastValue;
    }
    if (!bandVisible && item.invisible.trimmed() != QLatin1String("1")) continue;
    switch (item.code) {
      case kAggSum: case kAggAvg: item.value += v; break;
      case kAggMin: if (item.values == 0 || v < item.value) item.value = v; break;
      case kAggMax: if (item.values == 0 || v > item.value) item.value = v; break;
      case kAggCount: item.value += 1; break;
      default: break;
    }
    ++item.values;
  }
  ++rowCount_;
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
    switch (item.code) {
      case kAggMin: case kAggMax: return item.values == 0 ? QVariant() : QVariant(item.value);
      case kAggAvg: return item.values == 0 || rowCount_ == 0 ? QVariant() : QVariant(item.value / rowCount_);
      default: return item.value;
    }
  }
  return QVariant();
}

}  // namespace report::script
