#pragma once
// Unit bookybDlg: pre-cataloguing: book records prepared ahead of the books (书籍预编), typed
// straight into an editable grid; the add-book form takes a description over by its ISBN.
#include "catalogue/ListParts.h"
#include "catalogue/QueryListForm.h"
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

namespace queries {
class TfrmFindTy;
}

namespace catalogue::precataloguing {

class TfrmbookYb : public QueryListForm {
  Q_OBJECT
 public:
  explicit TfrmbookYb(platform::db::Connection* connection);
  ~TfrmbookYb() override;
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;

  void TreeView1Click();
  void SpeedButton1Click();   // search
  void SpeedButton14Click();  // 添加预编
  void SpeedButton15Click();  // 保存资料
  void SpeedButton16Click();  // 删除书籍
  void SpeedButton17Click();  // 删除选中
  void SpeedButton19Click();  // 高级查询
  void SpeedButton20Click();  // 显示全部
  void DBGridGx1KeyPress(char16_t& Key);
  void N8Click();       // only the marked rows
  void N10Click();      // mark all
  void N12Click();      // unmark all
  void ISBN131Click();  // hyphenated ISBNs to 13 digits

  platform::ui::TPanel *Panel1, *Panel2, *Panel3;
  platform::ui::TTreeView* TreeView1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton3;
  platform::ui::TCheckBox* CheckBox1;
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton14, *SpeedButton15, *SpeedButton16, *SpeedButton17,
      *SpeedButton18, *SpeedButton19, *SpeedButton20, *SpeedButton23, *SpeedButton24, *SpeedButton25;
  platform::ui::TPopupMenu* PopupMenu3;
  platform::ui::TMenuItem *N8, *N10, *N12, *ISBN131;

 private:
  QString Mark(bool on) const;
  // Posts an existing row with changes; a new row not yet posted is dropped.
  void SaveExistingRow();
  queries::TfrmFindTy* frmFindTy_ = nullptr;
  catalogue::MarkedRows marks_;  // what this window marked, for its batch delete
};

// Created at start and kept for the run.
extern TfrmbookYb* frmbookYb;

}  // namespace catalogue::precataloguing
