#pragma once
// What the paged stock lists (books, periodicals) have in common: the tool bar, search bar,
// class tree, page bar, totals and detail panels, the paging over one table, the quick search,
// the query builder, marking and batch runs.
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "catalogue/ListParts.h"
#include "shell/NewRecords.h"
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "shell/ToolRow.h"

namespace queries {
class TfrmFindTy;
}

namespace catalogue {

class ListWindow : public platform::ui::TForm {
  Q_OBJECT
 public:
  // The window `name` captioned `caption`, listing `table`.
  ListWindow(platform::db::Connection* connection, const QString& table, const QString& name,
             const QString& caption);

  // Counts and totals for `filter`, then opens the first ("f") or last page.
  virtual void elseFind(const QString& filter, const QString& start) = 0;
  virtual void DataSource1DataChange() = 0;
  virtual void TreeView1Click() = 0;
  virtual void SpeedButton1Click() = 0;  // search
  virtual void N8Click() = 0;   // only the marked rows
  virtual void N14Click() = 0;  // pinyin of every title
  virtual void SpeedButton13Click() = 0;  // column chooser
  virtual void SpeedButton14Click() = 0;  // add
  virtual void SpeedButton15Click() = 0;  // edit
  virtual void SpeedButton16Click() = 0;  // delete one
  virtual void SpeedButton17Click() = 0;  // delete marked
  virtual void SpeedButton23Click() = 0;  // grid print
  virtual void SpeedButton2Click() = 0;   // the list's own command
  void execSql();
  void Button2Click();  // first page
  void Button3Click();  // previous page
  void Button4Click();  // next page
  void Button5Click();  // last page
  void SpeedButton18Click();  // the selection menu below its button
  void SpeedButton19Click();  // query builder
  void SpeedButton20Click();  // show all
  void SpeedButton25Click();  // close
  void N10Click();  // mark all
  void N12Click();  // unmark all

  int ListPageSize = 1;
  int ListRowCount = 0;
  int ListPageCount = 0;
  int ListPage = 1;
  QString ListFilter;
  QString ListColumns = QStringLiteral("*");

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
  platform::ui::TMenuItem *N8, *N10, *N12, *N14;
  platform::db::Query ADOQuery1, ADOQuery4, ADOQuery5, ADOQuery6;
  platform::db::Query ADOQuery10;  // the batch runs
  platform::db::DataSource DataSource1{&ADOQuery1};
  platform::db::DataSource DataSource4{&ADOQuery4};
  platform::db::DataSource DataSource5{&ADOQuery5};
  grid::TPrintDBGridGx PrintDBGridGx1;
  queries::TfrmFindTy* frmFindTy = nullptr;

 protected:
  // The layout pieces, called in this order so the aligned panels stack alike.
  void BuildToolBar();
  platform::ui::TSpeedButton* ToolButton(const char* name, const QString& caption);
  // The tool bar's buttons SpeedButton13..25 and SpeedButton2 with the captions that differ
  // between the lists; the list's own command (SpeedButton2) stands before 退出操作, or after it.
  struct ToolCaptions {
    const char *add, *remove, *printLabels, *designLabels, *own;
    bool ownLast;
  };
  void BuildToolButtons(const ToolCaptions& captions);
  // The selection menu under 选中操作; `pinyinCaption` names the title pinyin command.
  void BuildMarkMenu(const QString& pinyinCaption);
  void BuildExportMenu();
  // Radio buttons RadioButton1.. for the captions, then 模糊查询.
  std::vector<platform::ui::TRadioButton*> BuildSearchBar(std::initializer_list<QString> radios);
  void BuildPageBar(const QString& valueCaption);
  void BuildTotals();
  void BuildTree();
  void BuildDetail(platform::ui::TAlign imageAlign);
  // The item columns of the borrowers (DBGridGx2) and history (DBGridGx3) grids.
  struct LoanColumnNames {
    const char *number, *title, *price, *author, *issue, *pages;
  };
  void AddLoanColumns(const LoanColumnNames& names);
  void BuildList();
  static platform::ui::TLabel* Caption(QWidget* parent, const QString& text, int left, int width);

  void OpenList(const QString& sql);
  // Reads the page size of 参数设置.
  void ReadPageSize();
  // The 剩余/借出/总行数/馆藏总量 labels and the row count; returns the total value.
  double StockTotals(const QString& filter, const QString& copiesColumn, const QString& priceColumn);
  // Page count and page buttons from ListRowCount, then the first ("f") or last page.
  void OpenFirstOrLast(const QString& start);
  // Runs `totals` (which sets ListRowCount) and opens the `start` page. On a table longer than
  // a few thousand rows the first page opens at once and `totals` runs from the event loop, so
  // the rows are on screen before the whole table has been counted; a later search drops
  // totals still pending.
  void CountAndOpen(const QString& start, const std::function<void()>& totals);
  void QuickSearch(const QString& column, const QString& value);
  // 添加 and 修改 through the item's add form: the form, captioned, over a new row of the list
  // (with the defaults of a new record of `kind`) or over the current row.
  void ShowAddForm(platform::ui::TForm* form, const QString& caption, shell::NewRecordKind kind);
  void ShowEditForm(platform::ui::TForm* form, const QString& caption);
  // The borrowers (ADOQuery4) and history (ADOQuery5) of the current row from the `kind`
  // ("书籍", "期刊") loan tables; with no row, or one being edited, both close, the cover hides
  // and the answer is false.
  bool OpenLoanDetail(const QString& kind);
  // True when a copy of the current row is out as the row is stored now: not 在馆 (one row per
  // copy) or fewer 馆内剩余 than `totalColumn`.
  bool CurrentLent(const QString& totalColumn) const;
  // Posts a pending tick, then says why the current row may not be withdrawn now (empty: it may).
  QString CurrentWithdrawalRefusal(shell::ItemKind kind);
  QString Mark(bool on) const;
  platform::db::Connection& Db() const { return *ADOQuery1.GetConnection(); }
  static int OneToOne();
  MarkedRows marks_;  // what this window marked, for its batch delete

 private:
  // Page count, page buttons and page label from ListRowCount.
  void SetPaging();

  QString table_;
  std::unique_ptr<shell::ToolRow> tools_;
  int countRun_ = 0;  // the search whose totals may still run
};

}  // namespace catalogue
