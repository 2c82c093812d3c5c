/*
 * Turns typed text into a fixed-point amount or a refusal text, an empty result meaning accepted.
 * ReadMoneyAmount checks the form of the text, parses it, hands the value to MoneyAmountRefusal
 * and last looks for digits the parse may have rounded away. TakeMoneyAmounts hangs that reading
 * on a data set column, where a refusal is thrown as an exception.
 */
#include "shell/MoneyAmount.h"

#include <QRegularExpression>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Guard.h"

namespace shell {

using platform::db::Money;

namespace {

QString BelowFen(const QString& what) { return what + QStringLiteral("只能精确到分（最多两位小数），请重新输入！"); }

}  // namespace

QString MoneyAmountRefusal(const Money& amount, const QString& what) {
  if (amount < Money()) return what + QStringLiteral("不能小于0！");
  // kScale / 100 units make one fen, so a remainder is a fraction of a fen.
  if (amount.Units() % (Money::kScale / 100) != 0) return BelowFen(what);
  if (amount > kMaxMoneyAmount)
    return what + QStringLiteral("不能超过%1！").arg(platform::text::MoneyText(kMaxMoneyAmount.ToDouble()));
  return {};
}

QString ReadMoneyAmount(const QString& text, const QString& what, Money* amount, const QString& notANumber) {
  // Only a plain decimal: no blanks inside, thousands marks or exponents.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  const QString typed = text.trimmed();
  Money read;
  if (!number.match(typed).hasMatch())
    return notANumber.isEmpty() ? what + QStringLiteral("输入错误！") : notANumber;
  // A plain decimal the fixed point cannot hold is past any maximum.
  if (!Money::Parse(typed, &read)) {
    // One fen over the maximum is still a whole fen, so MoneyAmountRefusal answers with the
    // maximum, or with the below-zero text once negated.
    const Money past = kMaxMoneyAmount + Money::FromUnits(Money::kScale / 100);
    read = typed.startsWith(u'-') ? -past : past;
  }
  if (QString refusal = MoneyAmountRefusal(read, what); !refusal.isEmpty()) return refusal;
  // Judged as typed: the four places kept would round "0.00001" to a whole fen.
  static const QRegularExpression pastFen(QStringLiteral("\\.\\d\\d\\d*[1-9]"));
  // "12.3400" passes, as only zeros follow the fen; "12.3401" does not.
  if (pastFen.match(typed).hasMatch()) return BelowFen(what);
  *amount = read;
  return {};
}

void TakeMoneyAmounts(platform::db::DataSet& set, const QString& column, const QString& what) {
  // Captured by value, because the handler runs at opens long after this call has returned.
  auto guard = [column, what](platform::db::DataSet& opened) {
    platform::db::Field* field = opened.FindField(column);
    if (!field) return;
    field->OnSetText = [what](platform::db::Field& f, const QString& text) {
      if (text.trimmed().isEmpty()) return f.SetValue(QVariant());
      Money amount;
      if (QString refusal = ReadMoneyAmount(text, what, &amount); !refusal.isEmpty())
        throw platform::ui::Exception(refusal);
      f.SetAsMoney(amount);
    };
  };
  set.AfterOpen.Add(guard, platform::db::DataSetEvent::Order::BeforeAssigned);
  // AfterOpen comes too late for a set that is already open, so its field is set up here.
  if (set.Active()) guard(set);
}

QString FenText(const Money& amount) { return platform::text::FormatFloat(QStringLiteral("0.00"), amount.ToDouble()); }

}  // namespace shell
