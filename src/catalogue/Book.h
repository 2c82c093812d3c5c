#pragma once
// The books list "书籍资料管理": pages of 书籍资料 filtered by the class tree, a quick search or
// the query builder, with totals, the current book's cover, borrowers and history, and the
// add, edit, delete, withdrawal, marking, label, print and export commands.
#include <QString>
#include <functional>

#include "catalogue/ListWindow.h"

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

class Tfrmbook : public ListWindow {
  Q_OBJECT
 public:
  explicit Tfrmbook(platform::db::Connection* connection);
  ~Tfrmbook() override;

  void FormShow() override;
  void elseFind(const QString& filter, const QString& start) override;
  void TreeView1Click() override;
  void SpeedButton1Click() override;  // search
  void SpeedButton14Click() override;  // add
  void SpeedButton15Click() override;  // edit
  void SpeedButton16Click() override;  // delete one
  void SpeedButton17Click() override;  // delete marked
  void SpeedButton2Click() override;  // batch edit
  void SpeedButton13Click() override;  // column chooser
  void SpeedButton23Click() override;  // grid print
  void N8Click() override;   // only the marked rows
  void N14Click() override;  // pinyin of every title
  void ISBN131Click();  // every hyphenated ISBN to 13 digits
  // The label menus: print (N1, N6, N5, N2A1, N2C1, N3, N4) and design (MenuItem1, MenuItem3,
  // MenuItem7, N2B1, N2C2, MenuItem5, MenuItem6) of the same seven templates.
  void N1Click();
  void N6Click();
  void N5Click();
  void N2A1Click();
  void N2C1Click();
  void N3Click();
  void N4Click();
  void MenuItem1Click();
  void MenuItem3Click();
  void MenuItem7Click();
  void N2B1Click();
  void N2C2Click();
  void MenuItem5Click();
  void MenuItem6Click();
  void LabelClick(const QString& templateFile, bool design);
  void N2Click();   // cover
  void N18Click();  // borrowers
  void N20Click();  // history
  void N22Click();  // statistics
  void DataSource1DataChange() override;

  // Full mode ("53719") shows the cover, details and totals; light mode ("0") does not.
  bool FullMode() const { return fullMode_; }

  platform::ui::TRadioButton* RadioButton4;
  platform::ui::TLabel* Label14;  // kinds
  platform::ui::TLabel* Label2;   // rows in light mode
  platform::ui::TPopupMenu *PopupMenu2, *PopupMenu3;
  platform::ui::TMenuItem* ISBN131;
  platform::ui::TMenuItem *N2, *N18, *N20, *N22;
  TfrmEditPiliang* frmEditPiliang = nullptr;
  platform::db::Query ADOQuery7;  // kinds
  platform::db::Query ADOQuery8;  // marked count

 private:
  void BuildLayout();
  // The figures under the full list (totals, kinds, value) for the rows of `filter`.
  void ShowTotals(const QString& filter);
  static QString LabelTemplate(const char* menuItem);
  bool fullMode_ = true;
};

extern Tfrmbook* frmbook;

// The new-record set-up of the main menu's 新增书籍: the list query holds one appended row with
// the defaults of a new book.
void PrepareNewBook(Tfrmbook& list);

}  // namespace catalogue
