#pragma once
// Rent and fine income of a period: overdue fines and rent of book and periodical returns, and
// loss fines, as figures and two pie charts, printed through the window's kept report.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "queries/stats/Chart.h"
#include "report/Report.h"
#include "report/chart/ChartView.h"

namespace queries::stats {

class TfrmFaKuan : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmFaKuan(platform::db::Connection* connection);

  void FormShow() override;
  void Button1Click();  // 统计
  void Button2Click();  // 打印
  void Button3Click();  // 关闭
  void rpReport1BeforePrint(QStringList& lines, report::TrpView& view);

  platform::ui::TDateTimePicker *DateTimePicker1, *DateTimePicker2;
  platform::ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
  platform::ui::TButton *Button1, *Button2, *Button3;
  TChart *Chart1, *Chart2;
  TChartSeries *Series1, *BarSeries1;
  report::TrpChartObject rpChartObject1;  // before the report: its charts need the class
  report::TrpReport rpReport1;

 private:
  void BuildReport();
  platform::db::Connection* connection_;
};

}  // namespace queries::stats
