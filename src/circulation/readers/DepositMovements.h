#pragma once
// The deposit movements list: all top-ups and deductions, newest first.
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries {
class TfrmFind;
}

namespace circulation::readers {

class TfrmReaderCzMan : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmReaderCzMan(platform::db::Connection* connection);
  ~TfrmReaderCzMan() override;

  void FormShow() override;
  // Management (充押金, 删除记录 and their separator shown) or query mode.
  void SetManagement(bool on);
  void ToolButton1Click();   // 显示全部
  void ToolButton2Click();   // 充押金
  void ToolButton3Click();   // 删除记录
  void ToolButton5Click();   // 高级查询
  void ToolButton6Click();   // 选择输出列
  void ToolButton7Click();   // 导出数据
  void ToolButton8Click();   // 报表打印
  void ToolButton9Click();   // 退出操作

  platform::ui::TPanel* Panel1;  // tool bar
  platform::ui::TSpeedButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton5, *ToolButton6,
      *ToolButton7, *ToolButton8, *ToolButton9;
  platform::ui::TBevel* ToolButton13;  // separator after 删除记录
  grid::TDBGridGx* DBGridGx1;
  grid::TPrintDBGridGx PrintDBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};

 private:
  void Run(const QString& sql);
  queries::TfrmFind* frmFind_ = nullptr;
};

extern TfrmReaderCzMan* frmReaderCzMan;

}  // namespace circulation::readers
