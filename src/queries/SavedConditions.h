#pragma once
// The saved conditions of one table list: open one or delete it.
#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries {

class TfrmZhtj : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmZhtj(platform::db::Connection* connection);

  QString TableList;
  bool Confirmed = false;

  void FormShow() override;
  void SpeedButton7Click();  // 打开 (also a double click)
  void SpeedButton5Click();  // 删除
  void SpeedButton4Click();  // 关闭

  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TDBGridGx* DBGrid1;
  platform::ui::TPanel* Panel1;
  platform::ui::TSpeedButton *SpeedButton7, *SpeedButton5, *SpeedButton4;
};

}  // namespace queries
