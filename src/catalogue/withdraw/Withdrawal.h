#pragma once
// Withdrawal and restore of catalogue items. A withdrawn item moves whole from its table into the
// archive table (书籍注销 / 期刊注销) and back; the book and periodical windows differ only in the
// names and texts their kind carries.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "catalogue/QueryListForm.h"
#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "shell/ItemWithdrawal.h"

namespace queries {
class TfrmFind;
}
namespace shell::lists {
class TNumberPicker;
}

namespace catalogue::withdraw {

struct ListColumn {
  QString field;
  QString title;  // empty: the field name
  int width;
  grid::TFooterValueType footer;
  QString format;
  QColor colour;  // bold in this colour when valid
  bool editable;
};

struct WithdrawKind {
  QString table;      // 书籍资料
  QString archive;    // 书籍注销
  QString noun;       // 书籍: in the messages and captions
  QString shortNoun;  // 书: in "此书已经被借出！"
  QString number;     // 书籍编号
  QString title;      // 书籍名称
  QString total;      // 藏书总量: with 馆内剩余, the count-mode stock
  QStringList shown;  // the nine columns the dialog shows
  QStringList labels;
  bool pickOnDuplicates;  // several rows of one number open the book picker
  std::function<shell::lists::TNumberPicker*(platform::db::Connection*)> picker;
  std::vector<ListColumn> columns;
  QStringList findText;  // text columns of the condition dialog
  bool batch;            // 批量上架 and 删除全部
};

const WithdrawKind& BookKind();
const WithdrawKind& PeriodicalKind();

// The withdrawal dialog.
class TWithdrawDialog : public platform::ui::TForm {
  Q_OBJECT
 public:
  TWithdrawDialog(const WithdrawKind& kind, platform::db::Connection* connection);
  void FormShow() override;
  void SpeedButton2Click();  // look-up
  void BitBtn5Click();       // picker
  void BitBtn1Click();       // withdraw
  void BitBtn4Click();

  platform::ui::TGroupBox *GroupBox1, *GroupBox2;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn* BitBtn5;
  platform::ui::TSpeedButton* SpeedButton2;
  std::vector<platform::ui::TEdit*> Fields;  // Edit2 ... Edit10
  platform::ui::TDateTimePicker* DateTimePicker1;
  platform::ui::TEdit* Edit11;
  platform::ui::TMemo* Memo1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn4;
  platform::db::Query ADOQuery1;  // the looked-up item is its current row

 private:
  void ClearItem();
  // True when a copy of `item` is out: not 在馆 (one row per copy) or fewer on the shelf than held.
  bool Out(const platform::db::Query& item) const;
  QString LentQuestion() const;
  const WithdrawKind& kind_;
  // The loans of the looked-up item its 是 agreed to end (read before the loan question, or
  // none asked): a loan made since is asked about again at 确定.
  shell::LoansSeen agreed_;
};

// The list of withdrawn items: search, restore, delete, export, print.
class TWithdrawnList : public QueryListForm {
  Q_OBJECT
 public:
  TWithdrawnList(const WithdrawKind& kind, platform::db::Connection* connection);
  void FormShow() override;
  // Management: the buttons that change data shown, the editable columns editable.
  void SetManagement(bool on);

  void ToolButton2Click();   // withdrawal dialog
  void ToolButton14Click();  // restore the current row
  void ToolButton15Click();  // restore every row shown
  void ToolButton3Click();   // delete the current row
  void ToolButton12Click();  // delete all
  void ToolButton5Click();   // condition dialog
  void ToolButton6Click();   // show all
  void SpeedButton1Click();  // quick search

  platform::ui::TPanel *Panel1, *Panel2;
  platform::ui::TSpeedButton *ToolButton2, *ToolButton14, *ToolButton15, *ToolButton3, *ToolButton12, *ToolButton5,
      *ToolButton6, *ToolButton1, *ToolButton8, *ToolButton9, *ToolButton11;
  platform::ui::TBevel *ToolButton4, *ToolButton13, *ToolButton7, *ToolButton10;
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* SpeedButton1;
  // The dialog 书籍注销 / 期刊注销 opens; made on first use when not set.
  std::function<TWithdrawDialog*()> Dialog;

 private:
  // Appends the current withdrawn row to the catalogue table as a new item.
  void RestoreCurrent(platform::db::Query& target);
  const WithdrawKind& kind_;
  queries::TfrmFind* frmFind_ = nullptr;
  bool dialogSkinned_ = false;
};

}  // namespace catalogue::withdraw
