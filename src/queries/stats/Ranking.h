#pragma once
// The lending rankings: the top N rows of one grouping query, all time (the lend counters) or
// over a period of returns, in a grid and a bar chart, with chart print, grid print and export.
// The five windows differ only in their statements, columns and caption.
#include <vector>

#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "queries/stats/Chart.h"
#include "report/Report.h"
#include "report/chart/ChartView.h"

namespace queries::stats {

struct RankingColumn {
  const char* field;
  const char* title;  // empty: the field name
  int width;
  grid::TFooterValueType footer = grid::fvtNon;
};

struct RankingDefinition {
  const char* name;
  const char* caption;
  // Both follow "select top N"; the period statement holds %1 for the date condition.
  const char* allTime;
  const char* period;
  const char* valueField;
  const char* labelField;
  std::vector<RankingColumn> columns;
};

class TRankingForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TRankingForm(platform::db::Connection* connection, RankingDefinition definition);

  void FormShow() override;
  void Button1Click();   // 开始统计
  void BitBtn2Click();   // 打印图形
  void BitBtn1Click();   // 打印表格
  void BitBtn4Click();   // 导出Excel
  void BitBtn3Click();   // 关闭
  void rpReport1BeforePrint(QStringList& lines, report::TrpView& view);

  platform::ui::TPanel* Panel1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;
  platform::ui::TDateTimePicker *DateTimePicker1, *DateTimePicker2;
  platform::ui::TEdit* Edit1;
  platform::ui::TButton* Button1;
  platform::ui::TBitBtn *BitBtn2, *BitBtn1, *BitBtn4, *BitBtn3;
  grid::TDBGridGx* DBGridGx1;
  grid::TPrintDBGridGx PrintDBGridGx1;
  TChart* Chart1;
  TChartSeries* Series1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  report::TrpChartObject rpChartObject1;  // before the report: its charts need the class
  report::TrpReport rpReport1;

 private:
  void BuildReport();
  RankingDefinition definition_;
};

}  // namespace queries::stats
