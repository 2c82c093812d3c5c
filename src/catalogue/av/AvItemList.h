#pragma once
// The audio-visual items list "音像制品管理": the whole of 音像制品 filtered by the type tree, a
// number or title search or the condition builder, with the current item's picture, and the
// add, edit, delete, marking, label, print and export commands.
#include <QString>
#include <functional>

#include "catalogue/ListParts.h"
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

namespace queries {
class TfrmFind;
}

namespace catalogue::av {

// Prints (design = false) or designs a label template of report/ over a list query; supplied by
// the label subsystem. Without it 打印条码 and 条码设计 stay disabled.
using LabelHook =
    std::function<void(platform::db::Query& list, const QString& templateFile, bool design)>;
void SetYinXiangLabelHook(LabelHook hook);

class TfrmYinXiang : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmYinXiang(platform::db::Connection* connection);
  ~TfrmYinXiang() override;

  void FormShow() override;
  void ToolButton6Click();   // show all
  void TreeView1Click();
  void SpeedButton1Click();  // number search
  void SpeedButton2Click();  // title search
  void ToolButton5Click();   // condition builder
  void ToolButton1Click();   // add
  void ToolButton3Click();   // edit
  void ToolButton12Click();  // delete one
  void ToolButton13Click();  // delete marked
  void N8Click();            // only the marked rows
  void N10Click();           // mark all
  void N12Click();           // unmark all
  void ToolButton14Click();  // hide or show the tree
  void ToolButton16Click();  // print labels
  void ToolButton17Click();  // design labels
  void ToolButton2Click();   // column chooser
  void ToolButton9Click();   // grid print
  void DataSource1DataChange();

  // Management mode shows the editing buttons; query mode hides them.
  void SetManagementMode(bool on);

  platform::ui::TPanel *Panel1, *Panel2, *Panel3;  // tool bar, search bar, tree panel
  platform::ui::TSpeedButton *ToolButton14, *ToolButton1, *ToolButton3, *ToolButton12,
      *ToolButton13, *ToolButton18, *ToolButton5, *ToolButton6, *ToolButton2, *ToolButton16,
      *ToolButton17, *ToolButton9, *ToolButton8, *ToolButton11;
  platform::ui::TBevel *ToolButton7, *ToolButton10;  // separators around 选中操作
  platform::ui::TEdit *Edit1, *Edit2;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2;
  platform::ui::TTreeView* TreeView1;
  platform::ui::TImage* Image1;
  grid::TDBGridGx* DBGridGx1;
  platform::ui::TPopupMenu *PopupMenu1, *PopupMenu2;
  platform::ui::TMenuItem *N8, *N10, *N12;
  platform::db::Query ADOQuery1, ADOQuery2;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TPrintDBGridGx PrintDBGridGx1;
  queries::TfrmFind* frmFind = nullptr;

 private:
  void OpenList(const QString& sql, const QVariantList& params = {});
  platform::db::Connection& Db() const { return *ADOQuery1.GetConnection(); }
  catalogue::MarkedRows marks_;  // what this window marked, for its batch delete
};

extern TfrmYinXiang* frmYinXiang;

}  // namespace catalogue::av
