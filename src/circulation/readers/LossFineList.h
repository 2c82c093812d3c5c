#pragma once
// The loss-fine list: shows, searches, edits in place and deletes the fines. Only the amount and
// the note take typing; a changed amount is asked for and traced in 罚款修改记录 (who, when, old
// and new amount) with its post; rows leave only through 删除(F6), its question and its trace,
// never through the grid's keys.
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::readers {

class Tfrmfk : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit Tfrmfk(platform::db::Connection* connection);
  ~Tfrmfk() override;

  void FormShow() override;
  void ToolButton1Click();   // 添加(F3)
  void ToolButton2Click();   // 删除(F6)
  void ToolButton3Click();   // 显示全部
  void ToolButton4Click();   // 报表打印
  void ToolButton5Click();   // 导出数据
  void ToolButton6Click();   // 退出操作
  void SpeedButton1Click();  // by number
  void SpeedButton2Click();  // by name
  void SpeedButton3Click();  // by date range

  platform::ui::TPanel *Panel1, *Panel2;
  platform::ui::TSpeedButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton4, *ToolButton5,
      *ToolButton6;
  platform::ui::TEdit *Edit1, *Edit2;
  platform::ui::TDateTimePicker *DateTimePicker1, *DateTimePicker2;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
  grid::TDBGridGx* DBGridGx1;
  grid::TPrintDBGridGx PrintDBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};

 private:
  void Run(const QString& sql, const QVariantList& params = {});
  // Reads the list's rows again, the cursor kept at its place: after a refusal that found the
  // fine changed by another desk.
  void Reload();
  // Before a row is posted: a changed amount is asked for; yes opens the transaction that
  // holds the fine's row, its trace and the post together, no keeps the stored amount. An
  // amount another desk changed since the list read it is refused, not corrected from.
  void AmountChanging();
  // An open trace whose post did not follow is taken back.
  void DropOpenTrace();
  // Writes the current row's trace in 罚款修改记录: the amount before and after (null: deleted).
  void TraceFineChange(platform::db::Connection& db, const QVariant& before, const QVariant& after);
  bool traceOpen_ = false;
};

extern Tfrmfk* frmfk;

}  // namespace circulation::readers
