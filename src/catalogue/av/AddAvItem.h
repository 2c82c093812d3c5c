#pragma once
// The audio-visual item add/edit dialog. It owns no data: its controls edit the current row of
// the items list query, which the opener has put in insert or edit state; the caption ("添加" or
// "修改") is the mode.
#include "catalogue/AddForm.h"
#include "editors/DBDateTimeEditGx.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/db/DBControls.h"

namespace catalogue::av {

class TfrmAddYx : public catalogue::TAddForm {
  Q_OBJECT
 public:
  explicit TfrmAddYx(platform::db::Connection* connection);
  ~TfrmAddYx() override;
  void FormShow() override;

  void BitBtn1Click();       // save
  void BitBtn2Click();       // cancel
  void SpeedButton1Click();  // type picker
  void SpeedButton4Click();  // publisher picker
  void SpeedButton3Click();  // attached file
  void SpeedButton2Click();  // choose a picture
  void SpeedButton7Click();  // remove the picture

  platform::ui::TPageControl* PageControl1;
  platform::ui::TTabSheet *TabSheet1, *TabSheet2;
  platform::ui::TDBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit6, *DBEdit7, *DBEdit4, *DBEdit5,
      *DBEdit11, *DBEdit8, *DBEdit9, *DBEdit10, *DBEdit15, *DBEdit12,
      *DBEdit13, *DBEdit14, *DBEdit18;
  editors::TDBDateTimeEditGx* DBDateTimeEditGx1;  // 入库时间
  platform::ui::TDBComboBox *DBComboBox1, *DBComboBox4, *DBComboBox6, *DBComboBox5, *DBComboBox2,
      *DBComboBox3;
  platform::ui::TDBMemo* DBMemo1;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton4, *SpeedButton3, *SpeedButton2,
      *SpeedButton7;
  platform::ui::TPanel* Panel1;  // 此处为图片
  platform::ui::TImage* Image1;
  platform::ui::TCheckBox* CheckBox2;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  platform::db::Query ADOQuery2;

 private:
  // The list query, or null when the list window is absent.
  platform::db::Query* List() const;
  platform::db::Query* Record() const override { return List(); }
  void BindToList();
  bool AddMode() const { return Caption() == QStringLiteral("添加"); }
  // Only while the opener has put the list query in insert or edit state.
  void SetField(const QString& name, const QVariant& value) {
    if (Editing()) TAddForm::SetField(name, value);
  }
  void ShowPicture();
};

extern TfrmAddYx* frmAddYx;

}  // namespace catalogue::av
