#pragma once
// Unit todayDlg: 今日数据: the day's intake, registrations, loans, returns and fines, printed from
// a report kept in the window.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/Report.h"

namespace queries::finds {

class TfrmToday : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmToday(platform::db::Connection* connection);

  void FormShow() override;
  void BitBtn1Click();  // 打印(&P)
  void rpReport1BeforePrint(QStringList& lines, report::TrpView& view);

  platform::ui::TLabel* Label17;
  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  platform::db::Query ADOQuery1;
  report::TrpReport rpReport1;

 private:
  void BuildReport();
  // Runs one figure's statement; false after showing its error.
  bool Open(const QString& sql);
  QString today_;
};

}  // namespace queries::finds
