#pragma once
// Unit NameDlg: the library name; with the reservation days (ReservationDaysDialog.h) one
// design for one field each of 系统信息.
#include <QString>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

// One design for both windows: a group, a label, the field and 保存/关闭.
class TSysInfoFieldForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TSysInfoFieldForm(const QString& caption, const QString& group, const QString& label,
                    const QString& column, const QString& emptyMessage);
  void FormShow() override;
  void BitBtn1Click();

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TLabel* Label1;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  platform::db::Query ADOQuery1;

 private:
  QString column_;
  QString emptyMessage_;
};

class TfrmName : public TSysInfoFieldForm {
  Q_OBJECT
 public:
  TfrmName();
  ~TfrmName() override;
};

extern TfrmName* frmName;

}  // namespace shell
