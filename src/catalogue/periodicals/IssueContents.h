#pragma once
// The contents lists of periodical issues: the list "期刊目录管理" over 期刊目录 and its add/edit
// dialog. Rows belong to an issue only by 期刊名称 and 期刊刊次; the opener loads the list.
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/db/DBControls.h"

namespace queries {
class TfrmFindTy;
}

namespace catalogue::periodicals {

class TfrmqikanMulu : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmqikanMulu(platform::db::Connection* connection);
  ~TfrmqikanMulu() override;
  void FormShow() override;

  // Reloads the list with a statement and its bound values.
  void Load(const QString& sql, const QVariantList& params = {});
  void SpeedButton3Click();   // search
  void SpeedButton14Click();  // add
  void SpeedButton15Click();  // edit
  void SpeedButton16Click();  // delete
  void SpeedButton19Click();  // query builder
  void SpeedButton20Click();  // show all

  platform::ui::TEdit* Edit1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
  platform::ui::TCheckBox* CheckBox1;
  platform::ui::TSpeedButton *SpeedButton3, *SpeedButton14, *SpeedButton15, *SpeedButton16, *SpeedButton19,
      *SpeedButton20, *SpeedButton23, *SpeedButton24, *SpeedButton25;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TPrintDBGridGx PrintDBGridGx1;
  queries::TfrmFindTy* frmFindTy = nullptr;
};

class TfrmAddQikanMulu : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmAddQikanMulu();
  ~TfrmAddQikanMulu() override;
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void SpeedButton6Click();  // save
  void SpeedButton8Click();  // cancel

  platform::ui::TDBEdit *DBEdit2, *DBEdit10, *DBEdit1, *DBEdit3, *DBEdit4;
  platform::ui::TDBMemo* DBMemo1;
  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton8;

 private:
  platform::db::Query& Rows() const;
  QString FieldText(const QString& name) const;
};

extern TfrmqikanMulu* frmqikanMulu;
extern TfrmAddQikanMulu* frmAddQikanMulu;

}  // namespace catalogue::periodicals
