#pragma once
// The readers list: a tree of reader types, a search bar, the reader grid and a detail panel
// with the reader's photo and loans. Its query is the record source of the reader form.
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

namespace circulation::readers {

// The loan find windows are built over this library, so the program block hands the list the
// way to open them: the loans (history = false) or the returns of one reader.
void SetReaderLoansHook(std::function<void(const QString& readerNumber, bool history)> hook);

class Tfrmreader : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit Tfrmreader(platform::db::Connection* connection);
  ~Tfrmreader() override;

  void FormShow() override;
  void SpeedButton14Click();  // 添加读者
  void SpeedButton15Click();  // 修改资料
  void SpeedButton16Click();  // 删除读者
  void SpeedButton17Click();  // 删除选中
  void SpeedButton19Click();  // 高级查询
  void SpeedButton20Click();  // 显示全部
  void SpeedButton2Click();   // 到期查询
  void SpeedButton3Click();   // search
  void SpeedButton1Click();   // IC card
  void TreeView1Click();
  void ShowMarked();          // 【只显示选中记录】
  void MarkAll();             // 【选中全部记录】
  void UnmarkAll();           // 【把选中记录变为不选中】
  void FillPinyin();          // 【批量获取读者姓名拼音简码】
  void ShowPhoto();           // 查看照片
  // Opens the reader form on the query's current row (new or edited).
  void AddReader();

  void PrintLabels(bool card);   // 打印读者条形码 / 打印读者借阅证
  void DesignLabels(bool card);  // 设计读者条形码 / 设计读者借阅证
  void ShowLoans(bool history);  // 查询正在借阅的书籍 / 查询历史借阅记录

  platform::ui::TPanel *Panel1, *Panel2, *Panel4;
  platform::ui::TSpeedButton *SpeedButton14, *SpeedButton15, *SpeedButton16, *SpeedButton17,
      *SpeedButton18, *SpeedButton19, *SpeedButton20, *SpeedButton2, *SpeedButton21, *SpeedButton22,
      *SpeedButton23, *SpeedButton24, *SpeedButton13, *SpeedButton25, *SpeedButton3, *SpeedButton1;
  platform::ui::TEdit* Edit1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2, *RadioButton3;  // 编号, 拼音, 姓名
  platform::ui::TCheckBox* CheckBox1;  // 模糊查询
  platform::ui::TTreeView* TreeView1;
  grid::TDBGridGx* DBGridGx1;
  grid::TPrintDBGridGx PrintDBGridGx1;
  platform::ui::TImage* Image1;
  platform::ui::TPageControl* PageControl1;
  grid::TDBGridGx* DetailGrids[4];
  platform::db::Query DetailQueries[4];
  platform::db::DataSource DetailSources[4];
  platform::ui::TPopupMenu *PopupMenu1, *PopupMenu2, *PopupMenu3, *PopupMenu4, *PopupMenu5;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  QString ListMode;

 private:
  void Run(const QString& sql, const QVariantList& params = {});
  void RowChanged();
  void DropDown(platform::ui::TSpeedButton* button, platform::ui::TPopupMenu* menu);
  platform::db::Connection* connection_;
  queries::TfrmFindTy* frmFindTy_ = nullptr;
  bool filling_ = false;
};

extern Tfrmreader* frmreader;

}  // namespace circulation::readers
