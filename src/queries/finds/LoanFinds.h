#pragma once
// The loan and return find windows of books, periodicals and audio-visual items: one joined
// view of item, reader and loan (or return) rows, searched by item or reader number, by the
// query builder, or listed whole; printed and exported.
#include <QString>

#include "grid/DBGridGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries {
class TfrmFindTy;
}

namespace queries::finds {

// What tells the six windows apart.
struct LoanFindKind {
  QString caption;
  QString itemTable, eventTable, key;  // key: the event table's item column
  // The withdrawn items (书籍注销): a return history lists the rows of items that left the
  // collection too, with their data from there. Empty: the item table alone.
  QString archive;
  QString numberColumn, emptyMessage, numberLabel;
  QString showAllTail;  // after the view on 显示全部
  QString layout;       // layout file; empty: no column chooser, colours or record numbers
  QString printTitle;
  bool overdue = false;      // 显示超期
  bool loss = false;         // 丢失处理
  bool clearOnShow = false;  // both boxes cleared at each show
  // The history carries rent and fine: each row's amount also shows as 实收金额 (taken at the
  // desk, or owed and taken since) or 欠款金额 (owed still), summed apart.
  bool charges = false;
};

class TLoanFindForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TLoanFindForm(platform::db::Connection* connection, LoanFindKind kind);

  // The joined view every command starts from.
  QString ViewSql() const;
  // The item table of the view, with the withdrawn items when the kind keeps an archive.
  QString ItemSource() const;
  // Runs the view followed by tail (its "?" bound to params).
  bool RunTail(const QString& tail, const QVariantList& params = {});

  void FormShow() override;
  void SpeedButton1Click();   // search by item number
  void SpeedButton2Click();   // search by reader number
  void BitBtn6Click();        // 读卡
  void SpeedButton19Click();  // 高级查询
  void SpeedButton20Click();  // 显示全部
  void SpeedButton3Click();   // 显示超期
  void SpeedButton4Click();   // 丢失处理
  void SpeedButton13Click();  // 设置列选
  void SpeedButton23Click();  // 报表打印
  void SpeedButton24Click();  // 导出数据

  // The presets of the callers: search one number, or list today's loans or returns.
  void SearchItem(const QString& number);
  void SearchReader(const QString& number);
  void ShowToday(const QString& dateColumn);

  const LoanFindKind& Kind() const { return kind_; }

  platform::ui::TPanel *Panel1, *Panel6;
  platform::ui::TLabel *Label1, *Label2, *Label3;
  platform::ui::TEdit *Edit1, *Edit2;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2;
  platform::ui::TBitBtn* BitBtn6;
  platform::ui::TSpeedButton *SpeedButton13, *SpeedButton19, *SpeedButton20, *SpeedButton23,
      *SpeedButton24, *SpeedButton25, *SpeedButton3, *SpeedButton4;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};
  grid::TPrintDBGridGx PrintDBGridGx1;
  queries::TfrmFindTy* frmFindTy = nullptr;

 protected:
  void Search(platform::ui::TEdit* box, const QString& column, const QString& message);

 private:
  LoanFindKind kind_;
};

class TfrmbooklendFind : public TLoanFindForm {
  Q_OBJECT
 public:
  explicit TfrmbooklendFind(platform::db::Connection* connection);
};
class Tfrmbookreturnfind : public TLoanFindForm {
  Q_OBJECT
 public:
  explicit Tfrmbookreturnfind(platform::db::Connection* connection);
};
class Tfrmqikanlendfind : public TLoanFindForm {
  Q_OBJECT
 public:
  explicit Tfrmqikanlendfind(platform::db::Connection* connection);
};
class Tfrmqikanreturnfind : public TLoanFindForm {
  Q_OBJECT
 public:
  explicit Tfrmqikanreturnfind(platform::db::Connection* connection);
};
class TfrmYinxiangLendFind : public TLoanFindForm {
  Q_OBJECT
 public:
  explicit TfrmYinxiangLendFind(platform::db::Connection* connection);
};
class TfrmYinXiangReturnFind : public TLoanFindForm {
  Q_OBJECT
 public:
  explicit TfrmYinXiangReturnFind(platform::db::Connection* connection);
};

}  // namespace queries::finds
