#pragma once
// The query builder: every column of the caller's tables, conditions stacked into the text of
// an SQL condition, saved conditions per table list, and a picker of a column's values.
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "editors/Editors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries {

class TfrmFindTySel;
class TfrmZhtj;

class TfrmFindTy : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmFindTy(platform::db::Connection* connection);
  ~TfrmFindTy() override;

  QString TableList;       // in: "书籍资料,读者资料,书籍借阅清单"
  QString WhereText;       // out: the condition, without "where"
  QString WhereOrderText;  // out: condition + " order by " + the sort list, when one is set
  bool Confirmed = false;

  // The value picker (the program's one unless set; made here only when there is none) and the
  // hook every window this dialog creates passes through (the skin).
  // Guarded: on closing the program the windows go newest first, so these may be gone already.
  QPointer<TfrmFindTySel> ValuePicker;
  std::function<void(platform::ui::TForm*)> OnNewForm;

  void FormShow() override;
  void showField();
  void showIf();
  void ComboBox1Click();
  void ComboBox2Click();
  void SpeedButton1Click();  // add condition
  void ListView1DblClick();  // remove condition
  void ComboBox3Click();
  void SpeedButton3Click();  // add sort
  void SpeedButton4Click();  // clear sort
  void SpeedButton2Click();  // value picker
  void SpeedButton5Click();  // OK
  void SpeedButton6Click();  // cancel
  void SpeedButton7Click();  // save the condition
  void SpeedButton8Click();  // open a saved condition

  // Column names offered, in list order (a name in two tables appears twice).
  QStringList OfferedColumns() const;
  TfrmZhtj* SavedConditions() const;

  platform::ui::TPanel* Panel1;
  platform::ui::TComboBox* ComboBox1;
  platform::ui::TComboBox* ComboBox2;
  editors::TxeEdit* xeEdit1;
  platform::ui::TSpeedButton* SpeedButton2;
  editors::TxeCalcEdit* xeCalcEdit1;
  platform::ui::TDateTimePicker* DateTimePicker1;
  platform::ui::TComboBox* ComboBox4;
  platform::ui::TSpeedButton* SpeedButton1;
  platform::ui::TListView* ListView1;
  platform::ui::TMemo* Memo1;
  platform::ui::TPanel* Panel2;
  platform::ui::TComboBox* ComboBox3;
  platform::ui::TComboBox* ComboBox5;
  platform::ui::TSpeedButton *SpeedButton3, *SpeedButton4;
  platform::ui::TListView* ListBox1;  // the sort list, one entry per row
  platform::ui::TPanel* Panel3;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton8;
  platform::db::Query ADOQuery1;  // column types
  platform::db::Query ADOQuery2;  // distinct values, saved-name check

 private:
  struct Column {
    QString name;
    QString table;
    platform::db::FieldType type;
  };
  QStringList Tables() const;
  bool CheckCondition(const QString& text);
  // A column that more than one of the tables has is named with its table, on screen
  // ("书籍资料.拼音") and in the statement ("[书籍资料].[拼音]"); any other by its name alone.
  bool Shared(const Column& column) const;
  QString ShownName(const Column& column) const;
  QString SqlName(const Column& column) const;

  platform::db::Connection* connection_;
  std::vector<Column> columns_;  // parallel to ComboBox1's items
  int queryColumn_ = -1;         // index into columns_
  QString sortColumn_;
  QPointer<TfrmZhtj> frmZhtj_;
  bool ownsPicker_ = false;
};

// The query builder over `tables`, made on first use on `connection` and kept in `finder` (`made`
// runs once on the new window); the condition built, or nothing when it was cancelled.
std::optional<QString> AskWhere(TfrmFindTy*& finder, platform::db::Connection* connection, const QString& tables,
                                const std::function<void(platform::ui::TForm*)>& made);
// The same over one table: a built condition goes to `open` as "select * from [table] where ...".
void AskWhereAndOpen(TfrmFindTy*& finder, platform::db::Connection* connection, const QString& table,
                     const std::function<void(platform::ui::TForm*)>& made,
                     const std::function<void(const QString& sql)>& open);

}  // namespace queries
