#pragma once
// The periodicals list "期刊资料管理": pages of 期刊资料 filtered by the class tree, a quick search
// or the query builder, with totals, the current issue's cover, borrowers and history, and the
// add, edit, delete, marking, print and export commands.
#include <QString>
#include <functional>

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

namespace catalogue::periodicals {

// Prints (design = false) or designs the periodical label template report/qikanCode.rpf over
// the list's query; supplied by the label subsystem. Without it 打印条码 and 条码设计 stay disabled.
using PeriodicalLabelHook = std::function<void(platform::db::Query& list, bool design)>;
void SetPeriodicalLabelHook(PeriodicalLabelHook hook);

class TfrmqiKan : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmqiKan(platform::db::Connection* connection);
  ~TfrmqiKan() override;

  void FormShow() override;
  void elseFind(const QString& filter, const QString& start);
  void execSql();
  void Button2Click();  // first page
  void Button3Click();  // previous page
  void Button4Click();  // next page
  void Button5Click();  // last page
  void TreeView1Click();
  void SpeedButton1Click();   // search
  void SpeedButton19Click();  // query builder
  void SpeedButton20Click();  // show all
  void SpeedButton14Click();  // add
  void SpeedButton15Click();  // edit
  void SpeedButton16Click();  // delete one
  void SpeedButton17Click();  // delete marked
  void SpeedButton13Click();  // column chooser
  void SpeedButton23Click();  // grid print
  void SpeedButton21Click();  // labels of the rows shown
  void SpeedButton22Click();  // design the label template
  void N8Click();   // only the marked rows
  void N10Click();  // mark all
  void N12Click();  // unmark all
  void N14Click();  // pinyin of every title
  void SpeedButton2Click();  // contents of every issue
  void N3Click();  // add contents to the current issue
  void N4Click();  // contents of the current issue
  void DataSource1DataChange();

  int ListPageSize = 1;
  int ListRowCount = 0;
  int ListPageCount = 0;
  int ListPage = 1;
  QString ListFilter;

  platform::ui::TTreeView* TreeView1;
  platform::ui::TPanel *Panel6, *Panel2, *Panel4, *Panel7, *Panel5;
  platform::ui::TSpeedButton *SpeedButton13, *SpeedButton14, *SpeedButton15, *SpeedButton16,
      *SpeedButton17, *SpeedButton18, *SpeedButton19, *SpeedButton20, *SpeedButton21,
      *SpeedButton22, *SpeedButton23, *SpeedButton24, *SpeedButton25, *SpeedButton2, *SpeedButton1;
  platform::ui::TEdit* Edit1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
  platform::ui::TCheckBox* CheckBox1;
  grid::TDBGridGx* DBGridGx1;
  grid::TDBGridGx* DBGridGx2;
  grid::TDBGridGx* DBGridGx3;
  platform::ui::TLabel *Label4, *Label17, *Label9, *Label12;  // totals
  platform::ui::TLabel *Label15, *Label7;                     // page, value
  platform::ui::TButton *Button2, *Button3, *Button4, *Button5;
  platform::ui::TImage* Image1;
  platform::ui::TPageControl* PageControl1;
  platform::ui::TPopupMenu *PopupMenu1, *PopupMenu4, *PopupMenu5;
  platform::ui::TMenuItem *N8, *N10, *N12, *N14, *N3, *N4;
  platform::db::Query ADOQuery1, ADOQuery4, ADOQuery5, ADOQuery6;
  platform::db::DataSource DataSource1{&ADOQuery1};
  platform::db::DataSource DataSource4{&ADOQuery4};
  platform::db::DataSource DataSource5{&ADOQuery5};
  grid::TPrintDBGridGx PrintDBGridGx1;
  queries::TfrmFindTy* frmFindTy = nullptr;

 private:
  void BuildLayout();
  void OpenList(const QString& sql);
  platform::db::Connection& Db() const { return *ADOQuery1.GetConnection(); }
};

extern TfrmqiKan* frmqiKan;

// The defaults of a new periodical on the appended row.
void SetNewPeriodicalDefaults(platform::db::Query& query);
// The new-record set-up of the main menu's 新增期刊: the list query holds one appended row.
void PrepareNewPeriodical(TfrmqiKan& list);

}  // namespace catalogue::periodicals
