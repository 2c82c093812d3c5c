#pragma once
// Handing books out for good: the desk that commits a recipient's list (each line a 书籍发放 row
// and less 馆内剩余) and the ledger of what was handed out.
#include "catalogue/QueryListForm.h"
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries {
class TfrmFind;
}

namespace catalogue::distribution {

class TfrmBookFF : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmBookFF(platform::db::Connection* connection);
  ~TfrmBookFF() override;
  void FormShow() override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  void SpeedButton1Click();  // reader look-up
  void SpeedButton2Click();  // reader picker
  void SpeedButton3Click();  // add a line
  void BitBtn5Click();       // book picker
  void BitBtn1Click();       // commit
  void BitBtn2Click();       // remove the selected line
  void BitBtn3Click();       // clear

  platform::ui::TGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
  platform::ui::TEdit *Edit1, *Edit2, *Edit4, *Edit7, *Edit3;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
  platform::ui::TBitBtn *BitBtn5, *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
  platform::ui::TListView* ListView1;
  platform::ui::TLabel *Label12, *Label13;
  platform::ui::TTimer* Timer1;
  platform::db::Query ADOQuery1;  // look-ups

 private:
  void Tick();
};

class TfrmBookFFman : public QueryListForm {
  Q_OBJECT
 public:
  explicit TfrmBookFFman(platform::db::Connection* connection);
  ~TfrmBookFFman() override;
  void FormShow() override;
  // Management: the desk and delete buttons shown and the grid editable; query: neither.
  void SetManagement(bool on);

  void ToolButton2Click();   // the desk, modeless
  void ToolButton3Click();   // delete the current row
  void ToolButton5Click();   // condition dialog
  void ToolButton6Click();   // show all
  void SpeedButton1Click();  // book search
  void SpeedButton2Click();  // reader search

  platform::ui::TPanel *Panel1, *Panel2;
  platform::ui::TSpeedButton *ToolButton2, *ToolButton3, *ToolButton12, *ToolButton5, *ToolButton6, *ToolButton1,
      *ToolButton8, *ToolButton9, *ToolButton11;
  platform::ui::TBevel *ToolButton4, *ToolButton13;
  platform::ui::TEdit *Edit1, *Edit2;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2;

 private:
  queries::TfrmFind* frmFind_ = nullptr;
};

extern TfrmBookFF* frmBookFF;
extern TfrmBookFFman* frmBookFFman;

}  // namespace catalogue::distribution
