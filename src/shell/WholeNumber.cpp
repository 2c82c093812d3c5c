/*
 * Checks typed text as a whole number and delivers it to a variable or a data set's column.
 * ReadWholeNumber tests the form, converts, then leaves the range to WholeNumberRefusal; an empty
 * result means accepted, and *value is written only then. TakeWholeNumbers hangs the same check on
 * a field's OnSetText and throws the refusal, so SetValue is not reached with refused text.
 */
#include "shell/WholeNumber.h"

#include <QRegularExpression>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Guard.h"

namespace shell {

QString WholeNumberRefusal(qint64 value, const QString& what, WholeRange range) {
  if (value < range.least) return what + QStringLiteral("不能小于%1！").arg(range.least);
  if (value > range.most) return what + QStringLiteral("不能超过%1！").arg(range.most);
  return {};
}

QString ReadWholeNumber(const QString& text, const QString& what, qint64* value, WholeRange range,
                        const QString& notANumber) {
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString typed = text.trimmed();
  if (!whole.match(typed).hasMatch()) return notANumber.isEmpty() ? what + QStringLiteral("必须是整数！") : notANumber;
  bool ok = false;
  const qint64 read = typed.toLongLong(&ok);
  // More digits than 64 bits hold is past any most and below any least.
  if (!ok)
    return typed.startsWith(u'-') ? what + QStringLiteral("不能小于%1！").arg(range.least)
                                  : what + QStringLiteral("不能超过%1！").arg(range.most);
  if (QString refusal = WholeNumberRefusal(read, what, range); !refusal.isEmpty()) return refusal;
  *value = read;
  return {};
}

void TakeWholeNumbers(platform::db::DataSet& set, const QString& column, const QString& what, WholeRange range) {
  // Captures by value, because the handlers run long after this call has returned.
  auto guard = [column, what, range](platform::db::DataSet& opened) {
    platform::db::Field* field = opened.FindField(column);
    if (!field) return;
    field->OnSetText = [what, range](platform::db::Field& f, const QString& text) {
      qint64 value = 0;
      if (QString refusal = ReadWholeNumber(text, what, &value, range); !refusal.isEmpty())
        throw platform::ui::Exception(refusal);
      f.SetValue(value);
    };
  };
  set.AfterOpen.Add(guard, platform::db::DataSetEvent::Order::BeforeAssigned);
  // A set that is already open has had its AfterOpen, so its present fields get the rule here.
  if (set.Active()) guard(set);
}

}  // namespace shell
