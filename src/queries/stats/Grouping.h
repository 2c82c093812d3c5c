#pragma once
// The grouping statistics: sums of one table grouped by a column the user picks with a radio
// button, in a grid and a two-series bar chart (red and green), with grid print and export.
// The book, periodical, audio-visual and reader windows differ in statement, columns and choices.
#include <vector>

#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "queries/stats/Chart.h"

namespace queries::stats {

struct GroupingColumn {
  const char* field;
  int width;
  QColor colour;
  grid::TFooterValueType footer;
  bool money = false;  // shown as money ("￥1,235.50") on both engines
};

struct GroupingDefinition {
  const char* name;
  const char* caption;
  const char* printTitle;
  // Follows "select " + column + " as 统计名,"; holds %1 for the grouping column.
  const char* statement;
  std::vector<std::pair<const char*, const char*>> choices;  // caption, column
  std::vector<GroupingColumn> columns;
  const char* redField;
  const char* greenField;
  const char* redLegend;
  const char* greenLegend;
};

// The columns of the book and periodical windows: name, value, copies, on the shelf, lent, loans.
std::vector<GroupingColumn> StockGroupingColumns();

class TGroupingForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TGroupingForm(platform::db::Connection* connection, GroupingDefinition definition);

  // Runs the statistic for one of the window's grouping columns; another name is refused.
  void bt(const QString& column);
  // Checks the radio button of the column and runs it (the main menu's entries).
  void Choose(const QString& column);
  void Button1Click();  // 报表打印
  void Button2Click();  // 导出Excel
  void BitBtn1Click();  // 关闭返回

  platform::ui::TPanel* Panel1;  // the choices and buttons on the right
  std::vector<platform::ui::TRadioButton*> RadioButtons;
  platform::ui::TButton *Button1, *Button2;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TPanel* Panel2;  // the chart and its legend along the bottom
  TChart* Chart1;
  TChartSeries *Series1, *Series2;
  grid::TDBGridGx* DBGridGx1;
  grid::TPrintDBGridGx PrintDBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};

 private:
  GroupingDefinition definition_;
  bool choosing_ = false;
};

}  // namespace queries::stats
