#pragma once
// Reservations and return requests that the web front end writes: staff see them, purge the
// expired ones and delete them. Removing a reservation puts its book back on the shelf.
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::reservations {

class TfrmShowYd : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmShowYd(platform::db::Connection* connection);
  ~TfrmShowYd() override;
  void FormShow() override;

  void BitBtn1Click();  // 删除当前预定
  void BitBtn2Click();  // 删除全部预定
  void BitBtn5Click();  // 删除当前申请
  void BitBtn6Click();  // 删除全部申请

  platform::ui::TGroupBox *GroupBox1, *GroupBox2;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8, *BitBtn9;
  grid::TDBGridGx *DBGridGx1, *DBGridGx2;
  platform::db::Query ADOQuery1, ADOQuery2;
  platform::db::DataSource DataSource1{&ADOQuery1}, DataSource2{&ADOQuery2};
  grid::TPrintDBGridGx PrintDBGridGx1, PrintDBGridGx2;

 private:
  void OpenReservations();
  void OpenRequests();
};

extern TfrmShowYd* frmShowYd;

// 查看读者预定 (N38).
void RegisterCommands();

}  // namespace circulation::reservations
