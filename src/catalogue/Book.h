#pragma once
// The books list "书籍资料管理": pages of 书籍资料 filtered by the class tree, a quick search or
// the query builder, with totals, the current book's cover, borrowers and history, and the
// add, edit, delete, withdrawal, marking, label, print and export commands.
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

namespace catalogue {

class TfrmEditPiliang;

// What other subsystems supply to the books list once they exist. A command without its hook
// stays disabled.
struct BookListHooks {
  // Prints (design = false) or designs a label template of report/ over the list query.
  std::function<void(const QString& templateFile, bool design)> labels;
  // Opens the loan (history = false) or return find window on a book number.
  std::function<void(const QString& bookNumber, bool history)> loans;
  // Opens the statistics dialog on the list's filter and kind fields.
  std::function<void(const QString& condition, const QString& kindFields)> statistics;
};
void SetBookListHooks(BookListHooks hooks);
const BookListHooks& GetBookListHooks();

class Tfrmbook : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit Tfrmbook(platform::db::Connection* connection);
  ~Tfrmbook() override;

  void FormShow() override;
  void elseFind(const QString& filter, const QString& start);
  void execSql();
  void Button2Click();  // first page
  void Button3Click();  // previous page
  void Button4Click();  // next page
  void Button5Click();  // last page
  void TreeView1Click();
  void SpeedButton1Click();  // search
  void SpeedButton19Click();  // query builder
  void SpeedButton20Click();  // show all
  void SpeedButton14Click();  // add
  void SpeedButton15Click();  // edit
  void SpeedButton16Click();  // delete one
  void SpeedButton17Click();  // delete marked
  void SpeedButton2Click();   // batch edit
  void SpeedButton13Click();  // column chooser
  void SpeedButton23Click();  // grid print
  void N8Click();       // only the marked rows
  void N10Click();      // mark all
  void N12Click();      // unmark all
  void N14Click();      // pinyin of every title
  void ISBN131Click();  // every hyphenated ISBN to 13 digits
  void LabelClick(const QString& templateFile, bool design);
  void N2Click();   // cover
  void N18Click();  // borrowers
  void N20Click();  // history
  void N22Click();  // statistics
  void DataSource1DataChange();

  // Full mode ("53719") shows the cover, details and totals; light mode ("0") does not.
  bool FullMode() const { return fullMode_; }

  int ListPageSize = 1;
  int ListRowCount = 0;
  int ListPageCount = 0;
  int ListPage = 1;
  QString ListFilter;
  QString ListColumns;

  platform::ui::TTreeView* TreeView1;
  platform::ui::TPanel *Panel6, *Panel2, *Panel4, *Panel7, *Panel5;
  platform::ui::TSpeedButton *SpeedButton13, *SpeedButton14, *SpeedButton15, *SpeedButton16,
      *SpeedButton17, *SpeedButton18, *SpeedButton19, *SpeedButton20, *SpeedButton21,
      *SpeedButton22, *SpeedButton23, *SpeedButton24, *SpeedButton25, *SpeedButton2, *SpeedButton1;
  platform::ui::TEdit* Edit1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
  platform::ui::TCheckBox* CheckBox1;
  grid::TDBGridGx* DBGridGx1;
  grid::TDBGridGx* DBGridGx2;
  grid::TDBGridGx* DBGridGx3;
  platform::ui::TLabel *Label4, *Label17, *Label9, *Label12, *Label14;  // totals
  platform::ui::TLabel *Label15, *Label7, *Label2;                       // page, value, rows
  platform::ui::TButton *Button2, *Button3, *Button4, *Button5;
  platform::ui::TImage* Image1;
  platform::ui::TPageControl* PageControl1;
  platform::ui::TPopupMenu *PopupMenu1, *PopupMenu2, *PopupMenu3, *PopupMenu4, *PopupMenu5;
  platform::ui::TMenuItem *N8, *N10, *N12, *N14, *ISBN131;
  platform::ui::TMenuItem *N2, *N18, *N20, *N22;
  platform::db::Query ADOQuery1, ADOQuery4, ADOQuery5, ADOQuery6;
  platform::db::DataSource DataSource1{&ADOQuery1};
  platform::db::DataSource DataSource4{&ADOQuery4};
  platform::db::DataSource DataSource5{&ADOQuery5};
  grid::TPrintDBGridGx PrintDBGridGx1;
  queries::TfrmFindTy* frmFindTy = nullptr;
  TfrmEditPiliang* frmEditPiliang = nullptr;

 private:
  void BuildLayout();
  void OpenList(const QString& sql);
  void CopyToWithdrawal(platform::db::Query& withdrawal, const QString& reason);
  void RunBatch(const QString& sql, const std::function<void(platform::db::Query&)>& eachRow);
  QString Mark(bool on) const;
  platform::db::Connection& Db() const { return *ADOQuery1.GetConnection(); }
  bool fullMode_ = true;
};

extern Tfrmbook* frmbook;

// The new-record set-up of the main menu's 新增书籍: the list query holds one appended row with
// the defaults of a new book.
void PrepareNewBook(Tfrmbook& list);
// The defaults of a new book on the appended row.
void SetNewBookDefaults(platform::db::Query& query, bool withCopies = true);

}  // namespace catalogue
