#include "circulation/readers/Deposits.h"

#include "circulation/readers/ReaderCommon.h"
#include "platform/clock/Clock.h"
#include "platform/db/Query.h"

namespace circulation::readers {

void RecordDepositMovement(platform::db::Connection& db, const DepositMovement& m) {
  platform::db::Query row(&db);
  row.SetSQL(QStringLiteral("select * from [读者充押金] where [序号]=0"));
  row.Open();
  row.Append();
  row.FieldByName(QStringLiteral("读者编号"))->SetAsString(m.readerNumber);
  row.FieldByName(QStringLiteral("读者姓名"))->SetAsString(m.readerName);
  row.FieldByName(QStringLiteral("读者类型"))->SetAsString(m.readerType);
  row.FieldByName(QStringLiteral("充押金额"))->SetAsMoney(m.amount);
  row.FieldByName(QStringLiteral("充值日期"))->SetValue(m.date.isValid() ? m.date : platform::clock::Today());
  row.FieldByName(QStringLiteral("操作员"))->SetAsString(m.operatorName.isEmpty() ? OperatorName() : m.operatorName);
  row.FieldByName(QStringLiteral("备注"))->SetAsString(m.memo);
  row.Post();
}

}  // namespace circulation::readers
