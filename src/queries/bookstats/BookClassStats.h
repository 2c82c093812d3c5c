#pragma once
// Unit bookZLDlg: "书籍分类统计": titles, copies, value, lent and shelved copies and the share of
// the collection per top-level class of the book classification, optionally for an accession
// period. Each run refills the scratch table 书籍分类统计, which the grid shows.
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries::bookstats {

class TfrmBookZL : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmBookZL(platform::db::Connection* connection);

  void BitBtn1Click();  // 开始统计
  void Button1Click();  // 报表打印
  void Button3Click();  // 导出Excel
  void BitBtn3Click();  // 关闭返回

  platform::ui::TPanel* Panel1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;
  platform::ui::TDateTimePicker *DateTimePicker1, *DateTimePicker2;
  platform::ui::TButton *Button1, *Button3;
  platform::ui::TBitBtn *BitBtn1, *BitBtn3;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TPrintDBGridGx PrintDBGridGx1;

 private:
  void ShowSharesAsPercent();
  platform::db::Connection* connection_;
};

}  // namespace queries::bookstats
