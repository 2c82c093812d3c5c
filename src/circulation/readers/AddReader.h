#pragma once
// The reader form: registers a reader or edits one, on the current row of the readers list's
// query, which the caller has put into insert or edit. The caption is the mode: "添加新读者"
// adds, anything else edits.
#include "catalogue/Numbering.h"
#include "editors/DBDateTimeEditGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/db/DBControls.h"

namespace circulation::readers {

class TfrmAddreader : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmAddreader(platform::db::Connection* connection, platform::db::DataSource* source);
  ~TfrmAddreader() override;

  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  // Reader numbers from 系统信息.
  int getNumLength();
  QString getNum();
  void incNum();
  // Advances the counter and returns the number it stood at, inside the saving transaction.
  QString takeNum();

  // The new-reader defaults of an appended row (办证日期, 读者状态, 押金金额, 无限制).
  static void SetNewReaderDefaults(platform::db::DataSet& set);

  void SpeedButton5Click();   // 自动编号
  void SpeedButton1Click();   // reader type
  void SpeedButton2Click();   // 选择照片
  void SpeedButton7Click();   // 取消照片
  void SpeedButton4Click();   // 读身份证
  void SpeedButton19Click();  // 视频照相
  void DBComboBox1Click();    // 无限制 chosen
  void BitBtn1Click();        // 保存信息
  void BitBtn2Click();        // 取消退出

  bool Adding() const;

  platform::ui::TDBEdit *DBEdit1, *DBEdit3, *DBEdit2, *DBEdit14, *DBEdit4, *DBEdit6, *DBEdit10,
      *DBEdit11, *DBEdit12, *DBEdit18;
  // Date editors of 出生日期, 办证日期, 截止日期, with a drop-down calendar.
  editors::TDBDateTimeEditGx *DBDateTimeEditGx1, *DBDateTimeEditGx2, *DBDateTimeEditGx3;
  platform::ui::TDBComboBox *DBComboBox4, *DBComboBox3, *DBComboBox1, *DBComboBox2;
  platform::ui::TDBMemo* DBMemo1;
  platform::ui::TPanel* Panel2;  // 此处为照片
  platform::ui::TImage* Image1;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton1, *SpeedButton10, *SpeedButton2,
      *SpeedButton7, *SpeedButton19, *SpeedButton4, *SpeedButton6, *SpeedButton8;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;

 private:
  platform::db::DataSet& Row() const;
  void StorePhoto(const QString& file);
  bool Save();
  platform::db::Connection* connection_;
  platform::db::DataSource* source_;
  catalogue::Numbering numbering_;
  QString autoNumber_;  // the number 自动编号 last put into the row, until it is saved
};

extern TfrmAddreader* frmAddreader;

}  // namespace circulation::readers
