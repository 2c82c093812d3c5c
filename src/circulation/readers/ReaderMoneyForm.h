#pragma once
// What the two money dialogs of a reader (deposit, loss fine) share: the reader group with the
// reader-number row, the photo beside it, and the picker and ID-card buttons that fill the number
// and look the reader up.
#include <QString>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::readers {

class TReaderMoneyForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  virtual void SpeedButton1Click() = 0;  // look-up of Edit1
  void SpeedButton5Click();              // reader picker
  void SpeedButton13Click();             // 读身份证

  platform::ui::TEdit* Edit1 = nullptr;   // 读者编号
  platform::ui::TEdit* Edit11 = nullptr;  // 身份证号, made by each dialog in its place
  platform::ui::TPanel* Panel1 = nullptr;  // 读者照片
  platform::ui::TImage* Image1 = nullptr;
  platform::ui::TSpeedButton *SpeedButton5 = nullptr, *SpeedButton13 = nullptr, *SpeedButton1 = nullptr;
  platform::db::Query ADOQuery1;  // the looked-up reader

 protected:
  // A centred dialog 560 wide and `height` high.
  TReaderMoneyForm(platform::db::Connection* connection, int height);
  // The group 读者信息 (`height` high) with the reader-number row at its top.
  platform::ui::TGroupBox* BuildReaderGroup(int height);
  // The photo beside the group, `height` high.
  void BuildPhoto(int height);

  platform::db::Connection* connection_;
  // The number of the reader on display; money goes to this reader only, and a number typed
  // since must be looked up first.
  QString shownReader_;
};

}  // namespace circulation::readers
