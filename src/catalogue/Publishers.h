#pragma once
// Publishers and their ISBN keys: the list window (maintenance from the main menu, a picker from
// the item forms) and its add/edit dialog on the list's current row.
#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/db/DBControls.h"

namespace catalogue {

class Tfrmchubanshe : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit Tfrmchubanshe(platform::db::Connection* connection);
  ~Tfrmchubanshe() override;
  void FormShow() override;
  void Edit1Change();
  void Edit2Change();
  void Button2Click();  // add
  void Button4Click();  // edit
  void Button5Click();  // delete
  void Button1Click();  // choose
  void Button6Click();  // close
  void DBGridGx1DblClick();

  bool Confirmed = false;
  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TEdit* Edit1;  // ISBN
  platform::ui::TEdit* Edit2;  // 出版社名称
  platform::ui::TButton *Button1, *Button2, *Button4, *Button5, *Button6;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};

 private:
  void Reopen(const QString& where, const QVariantList& params);
};

class TfrmAddCbs : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmAddCbs();
  ~TfrmAddCbs() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void BitBtn1Click();
  void BitBtn2Click();

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TDBEdit *DBEdit1, *DBEdit2, *DBEdit3;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
};

extern Tfrmchubanshe* frmchubanshe;
extern TfrmAddCbs* frmAddCbs;

}  // namespace catalogue
