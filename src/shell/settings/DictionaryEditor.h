#pragma once
// Unit setzdDlg: the data dictionary: the value lists the catalogue and reader forms fill their
// combo boxes from, one single-column table each.
#include <QString>
#include <QStringList>

#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell::settings {

class TfrmSetZd : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmSetZd();
  ~TfrmSetZd() override;

  // The lists in the tree's order; each is a table with one column of the same name.
  static QStringList ListNames();

  void FormShow() override;
  void FormCloseQuery(bool& CanClose) override;
  void TreeView1Click();
  void SpeedButton1Click();  // 添加
  void SpeedButton2Click();  // 保存
  void SpeedButton3Click();  // 删除
  void SpeedButton4Click();  // 退出
  void DBGrid1KeyPress(char16_t& Key);

  platform::ui::TPanel* Panel1;  // toolbar
  platform::ui::TSpeedButton* SpeedButton2;
  platform::ui::TSpeedButton* SpeedButton1;
  platform::ui::TSpeedButton* SpeedButton3;
  platform::ui::TSpeedButton* SpeedButton4;
  platform::ui::TTreeView* TreeView1;
  grid::TDBGridGx* DBGrid1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1;

 private:
  // Posts a pending row; a refusal is shown and the row stays for correcting (false). A blank
  // new row holds nothing: with dropBlankNew it is dropped instead.
  bool PostPending(bool dropBlankNew);
  void SelectList(const QString& name);
  QString current_;  // the list the grid shows
  bool building_ = false;
};

extern TfrmSetZd* frmSetZd;

}  // namespace shell::settings
