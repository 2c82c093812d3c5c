#pragma once
// Unit setNumLengthDlg: formats and next values of the generated book, periodical and reader
// numbers (系统信息).
#include <QString>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell::settings {

class TfrmSetNumLength : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmSetNumLength();
  ~TfrmSetNumLength() override;

  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  // The prefix and suffix fields take letters; width and counter fields beep at other keys than
  // digits and leave them for the save to refuse.
  static bool AcceptsLetter(char16_t key);

  platform::ui::TGroupBox* GroupBox1;  // 书籍编号设置
  platform::ui::TGroupBox* GroupBox2;  // 期刊编号设置
  platform::ui::TGroupBox* GroupBox3;  // 读者编号设置
  // Edit1..Edit12, in the order width, prefix, suffix, counter of each group.
  platform::ui::TEdit* Edits[12];
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  platform::ui::TBitBtn* BitBtn3;
  platform::db::Query ADOQuery1;

  platform::ui::TEdit* Edit(int number) const { return Edits[number - 1]; }
};

extern TfrmSetNumLength* frmSetNumLength;

}  // namespace shell::settings
