#pragma once
// Unit showcqDlg: the overdue lists: loans past their due date, printed and exported; the book list
// also reminds the readers by SMS and processes a lost book.
#include <QString>
#include <functional>

#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries::finds {

// The SMS gateway's send: a result below 0 is a failure; a gateway that cannot be reached
// throws. Until one is set, 发送短信 stays disabled.
using SmsSend = std::function<int(const QString& account, const QString& password, const QString& phone,
                                  const QString& text)>;
void SetSmsGateway(SmsSend send);

// The tool bar, grid and print and export of both lists.
class TOverdueForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TOverdueForm(platform::db::Connection* connection, const QString& itemTable, const QString& eventTable,
               const QString& key, const QString& printTitle);

  void FormShow() override;
  // Reads the list again.
  void cq();
  void SpeedButton23Click();  // 报表打印
  void SpeedButton24Click();  // 导出数据

  platform::ui::TPanel* Panel1;
  platform::ui::TSpeedButton *SpeedButton23, *SpeedButton24, *SpeedButton25;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TPrintDBGridGx PrintDBGridGx1;

 protected:
  platform::ui::TSpeedButton* AddButton(const char* name, const QString& caption);

 private:
  QString itemTable_, eventTable_, key_, printTitle_;
  int buttonLeft_ = 4;
};

class TfrmShowCq : public TOverdueForm {
  Q_OBJECT
 public:
  explicit TfrmShowCq(platform::db::Connection* connection);
  ~TfrmShowCq() override;

  void FormShow() override;
  void SpeedButton15Click();  // 发送短信
  void SpeedButton1Click();   // 丢失处理

  platform::ui::TSpeedButton *SpeedButton15, *SpeedButton1;
  platform::db::Query ADOQuery2;  // the SMS account
};

extern TfrmShowCq* frmShowCq;

}  // namespace queries::finds
