#pragma once
// The Excel import window: the rows of a workbook's first sheet copied into one table, sheet
// columns matched to table columns by their names in row 1.
#include <QStringList>

#include "platform/db/Query.h"
#include "platform/office/Workbook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange_import {

class TfrmDr : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmDr(platform::db::Connection* library);
  ~TfrmDr() override;

  platform::ui::TPanel* Panel1;
  platform::ui::TEdit* Edit1;          // file name
  platform::ui::TButton* Button1;      // 打开Excel文件
  platform::ui::TComboBox* ComboBox1;  // target table
  platform::ui::TBitBtn* BitBtn4;      // 预览Excel数据
  platform::ui::TBitBtn* BitBtn1;      // 导入到数据库
  platform::ui::TBitBtn* BitBtn2;      // 关闭
  platform::ui::TMemo* Memo1;          // the sheet's column names
  platform::ui::TMemo* Memo2;          // the table's column names
  platform::ui::TListView* ListView1;  // preview
  platform::db::Query qry2;

  void FormShow() override;
  void Button1Click();
  void ComboBox1Click();
  void BitBtn4Click();
  void BitBtn1Click();
  void BitBtn2Click();

  const platform::office::Sheet& Workbook() const { return sheet_; }

 private:
  // The ledger row of an imported reader's deposit, in the import's transaction; empty when
  // booked, or why not (nothing booked): the operator may not move deposits, or it is below 0.
  QString BookImportedDeposit(const platform::db::DataSet& reader, bool mayMoveDeposits);
  // The sheet rows under the names row that hold data.
  std::vector<int> BodyRows() const;
  // A sheet cell that an import stopped at; column 0 means the row as a whole. `beside`, a second
  // cell of the row whose value cannot hold with the first.
  struct Place {
    int row = 0;
    int column = 0;
    int beside = 0;
  };
  // "出错位置：Excel表第5行第C列（书籍编号）", for the refusal message; with a cell beside it,
  // "出错位置：Excel表第5行第B列（藏书总量）、第C列（馆内剩余）".
  QString PlaceText(const Place& place) const;
  // Reads the workbook at `path` in place of the one shown, as 打开Excel文件 does after its dialog.
  void OpenSheet(const QString& path);
  // What was read is dropped once the file name box names another file.
  void FileNameChanged();
  platform::db::Connection* library_;
  platform::office::Sheet sheet_;
  QStringList names_;  // row 1 of the sheet, in sheet order
  QString opened_;     // the file names_ and sheet_ were read from
};

extern TfrmDr* frmDr;

}  // namespace exchange_import
