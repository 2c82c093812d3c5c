#pragma once
// The catalogue and reader find windows: one table narrowed by a tree (classes or reader
// types), searched by number, pinyin initials or name, exactly or in part, or by the query
// builder; printed and exported.
#include <QString>

#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "shell/lists/ListServices.h"

namespace queries {
class TfrmFindTy;
}

namespace queries::finds {

struct CatalogueFindKind {
  QString caption, table;
  QString radioCaptions[3];
  QString columns[3];  // searched by the radio buttons
  QString allNode;     // the tree's all-rows node
  QString orderColumn;
  QString layout;
  shell::lists::RowColours colours;
  QString printTitle;
  bool readers = false;  // tree of reader types; card read and card expiry
};

class TCatalogueFindForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TCatalogueFindForm(platform::db::Connection* connection, CatalogueFindKind kind);

  void FormShow() override;
  void SpeedButton1Click();   // search
  void TreeView1Click();
  void SpeedButton19Click();  // 高级查询
  void SpeedButton20Click();  // 显示全部
  void SpeedButton13Click();  // 设置列选
  void SpeedButton23Click();  // 报表打印
  void SpeedButton24Click();  // 导出数据
  void BitBtn6Click();        // 读卡 (readers)
  void SpeedButton2Click();   // 到期查询 (readers)

  // Runs a statement on the list; its "?" bound to params.
  bool Run(const QString& sql, const QVariantList& params = {});
  // The presets of the main menu's today lists: rows whose date column is today.
  void ShowToday(const QString& dateColumn);

  platform::ui::TTreeView* TreeView1;
  platform::ui::TPanel *Panel2, *Panel6;
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* SpeedButton1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
  platform::ui::TCheckBox* CheckBox1;
  platform::ui::TBitBtn* BitBtn6 = nullptr;
  platform::ui::TSpeedButton* SpeedButton2 = nullptr;
  platform::ui::TSpeedButton *SpeedButton13, *SpeedButton19, *SpeedButton20, *SpeedButton23,
      *SpeedButton24, *SpeedButton25;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1, ADOQuery2;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TPrintDBGridGx PrintDBGridGx1;
  queries::TfrmFindTy* frmFindTy = nullptr;

 protected:
  const CatalogueFindKind& Kind() const { return kind_; }

 private:
  void BuildReaderTypes();
  CatalogueFindKind kind_;
};

class Tfrmbookfind : public TCatalogueFindForm {
  Q_OBJECT
 public:
  explicit Tfrmbookfind(platform::db::Connection* connection);
};
class Tfrmqikanfind : public TCatalogueFindForm {
  Q_OBJECT
 public:
  explicit Tfrmqikanfind(platform::db::Connection* connection);
};
class Tfrmreaderfind : public TCatalogueFindForm {
  Q_OBJECT
 public:
  explicit Tfrmreaderfind(platform::db::Connection* connection);
};

// The statement of 到期查询 and of the main menu's card-expiry list.
QString CardExpirySql();

}  // namespace queries::finds
