/*
 * Edits the table 书籍预编 in place through a grid bound to ADOQuery1. The class tree, quick search,
 * query builder and show-all command each end in a select handed to Run, which decides the rows
 * listed. A typed row stays pending in the query until it is posted or cancelled. The batch mark
 * and delete commands settle a pending edit first, then work on the table itself and reload the
 * list. Marks live in two places, the column 选中 and marks_, and the batch commands update both.
 */
#include "catalogue/precataloguing/PrecataloguedBooks.h"

#include "catalogue/ClassTree.h"
#include "catalogue/Transaction.h"
#include "shell/HelperSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "shell/MoneyAmount.h"
#include "shell/ProgressRun.h"
#include "shell/SearchBar.h"
#include "shell/ToolRow.h"
#include "shell/SkinEngine.h"
#include "shell/helpers/Isbn.h"
#include "shell/PickerFrame.h"
#include "shell/lists/ListServices.h"

namespace catalogue::precataloguing {

using namespace platform::ui;
using namespace shell::common;
using platform::db::DataSetState;
using platform::db::Query;

// Set by the constructor and cleared by the destructor, so it is null whenever there is no window;
// the menu command tests it before showing.
TfrmbookYb* frmbookYb = nullptr;

namespace {

// The trailing hex is the same colour in blue, green, red order; QColor takes red first.
const QColor kFixed(0xC3, 0xE5, 0xFD);  // $FDE5C3

// True for a changed existing row and for a new row not yet posted; SaveExistingRow needs the
// narrower test and checks for Edit alone.
bool Editing(const Query& q) { return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert; }

}  // namespace

TfrmbookYb::TfrmbookYb(platform::db::Connection* connection)
    : QueryListForm(connection, "frmbookYb", QStringLiteral("书籍预编管理"), 1000, 600) {
  frmbookYb = this;
  // Marks are followed from here on, before FormShow loads the first rows.
  marks_.Watch(ADOQuery1);
  // The default of a new row is not a typed value: a row left untouched is dropped, not saved.
  ADOQuery1.OnNewRecord = [](platform::db::DataSet& q) { q.FieldByName("选中")->SetAsBoolean(false); };

  shell::ToolRow tools(this, "Panel1", 1000);
  Panel1 = tools.Panel();
  tools.Add({{&SpeedButton14, "SpeedButton14", "添加预编"}, {&SpeedButton15, "SpeedButton15", "保存资料"},
             {&SpeedButton16, "SpeedButton16", "删除书籍"}, {&SpeedButton17, "SpeedButton17", "删除选中"},
             {&SpeedButton18, "SpeedButton18", "选中操作"}, {&SpeedButton19, "SpeedButton19", "高级查询"},
             {&SpeedButton20, "SpeedButton20", "显示全部"}, {&SpeedButton23, "SpeedButton23", "报表打印"},
             {&SpeedButton24, "SpeedButton24", "导出数据"}, {&SpeedButton25, "SpeedButton25", "退出操作"}});
  using F = TfrmbookYb;
  // Has to follow tools.Add, which fills the button pointers through their addresses.
  // SpeedButton18 gets a popup menu further down, and the print, export and exit buttons are wired
  // by WireListOutput.
  OnClicks(this, {{SpeedButton14, &F::SpeedButton14Click}, {SpeedButton15, &F::SpeedButton15Click},
                  {SpeedButton16, &F::SpeedButton16Click}, {SpeedButton17, &F::SpeedButton17Click},
                  {SpeedButton19, &F::SpeedButton19Click}, {SpeedButton20, &F::SpeedButton20Click}});
  shell::lists::WireListOutput(this, SpeedButton23, SpeedButton24, SpeedButton25, PrintDBGridGx1,
                               QStringLiteral("书籍预编报表"));

  PopupMenu3 = new TPopupMenu(this);
  N8 = AddItem(PopupMenu3, "N8", QStringLiteral("【只显示选中记录】"), [this] { N8Click(); });
  N10 = AddItem(PopupMenu3, "N10", QStringLiteral("【选中全部记录】"), [this] { N10Click(); });
  N12 = AddItem(PopupMenu3, "N12", QStringLiteral("【把选中记录变为不选中】"), [this] { N12Click(); });
  ISBN131 = AddItem(PopupMenu3, "ISBN131", QStringLiteral("【批量修改ISBN为标准13位】"), [this] { ISBN131Click(); });
  PopupBelow(SpeedButton18, PopupMenu3);

  Panel3 = Make<TPanel>(this, "Panel3", 0, 38, 200, 560);
  Panel3->SetAlign(alLeft);
  TreeView1 = Make<TTreeView>(Panel3, "TreeView1", 0, 0, 200, 560);
  TreeView1->SetAlign(alClient);
  TreeView1->SetReadOnly(true);
  TreeView1->setHeaderHidden(true);
  TreeView1->OnClick = [this](TObject*) { TreeView1Click(); };

  Panel2 = Make<TPanel>(this, "Panel2", 200, 38, 800, 34);
  Panel2->SetAlign(alTop);
  RadioButton1 = Make<TRadioButton>(Panel2, "RadioButton1", 8, 8, 100, 20, QStringLiteral("按ISBN查询"));
  RadioButton3 = Make<TRadioButton>(Panel2, "RadioButton3", 110, 8, 100, 20, QStringLiteral("按书籍名称"));
  RadioButton1->SetChecked(true);
  CheckBox1 = Make<TCheckBox>(Panel2, "CheckBox1", 214, 8, 90, 20, QStringLiteral("模糊查询"));
  CheckBox1->SetChecked(true);
  Edit1 = Make<TEdit>(Panel2, "Edit1", 306, 5, 200, 24);
  MarkEntry(Edit1, Qt::blue, true);
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  SpeedButton1 = Make<TSpeedButton>(Panel2, "SpeedButton1", 510, 4, 56, 26, QStringLiteral("查询"));
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };

  DBGridGx1 = MakeListGrid(this, &DataSource1, false);
  DBGridGx1->SetFixedColor(kFixed);
  DBGridGx1->SetFooterColor(kFixed);
  // Column order matters: 序号 is 0, 选中 is 1 and 标准ISBN is 2. The alignment calls below and
  // SpeedButton14Click address columns by these positions.
  AddListColumn(DBGridGx1, QString(), QStringLiteral("序号"), 40);
  AddListColumn(DBGridGx1, QStringLiteral("选中"), {}, 40);
  AddListColumn(DBGridGx1, QStringLiteral("标准ISBN"), QStringLiteral("ISBN"), 120, grid::fvtStaticText);
  AddListColumn(DBGridGx1, QStringLiteral("书籍名称"), {}, 200, grid::fvtCount);
  AddListColumn(DBGridGx1, QStringLiteral("当前本数"), QStringLiteral("卷册号"), 60);
  AddListColumn(DBGridGx1, QStringLiteral("作者信息"), {}, 100);
  AddListColumn(DBGridGx1, QStringLiteral("中图分类"), QStringLiteral("分类号"), 60);
  AddListColumn(DBGridGx1, QStringLiteral("分类名称"), {}, 100);
  grid::TColumnGx* price =
      AddListColumn(DBGridGx1, QStringLiteral("书籍价格"), {}, 80, grid::fvtSum, QStringLiteral("￥,0.00"));
  shell::MarkColumn(price, Qt::red);
  for (const auto& [field, width] : std::initializer_list<std::pair<const char*, int>>{
           {"出版社名", 120}, {"出版地点", 100}, {"出版日期", 150}, {"书籍页码", 60}, {"书籍开本", 60}, {"所属语种", 60},
           {"配送物品", 100}, {"书籍版次", 150}, {"所属丛书", 100}, {"印刷版面", 100}, {"内容简介", 500}})
    AddListColumn(DBGridGx1, QString::fromUtf8(field), {}, width);
  grid::TColumnGx* number = DBGridGx1->Columns()->ColumnAt(0);
  number->SetAlignment(grid::taCenter);
  shell::MarkColumn(number, Qt::blue);
  DBGridGx1->Columns()->ColumnAt(1)->SetAlignment(grid::taCenter);
  DBGridGx1->OnKeyPress = [this](TObject*, char16_t& key) { DBGridGx1KeyPress(key); };
  // Rows are added by 添加预编 (or Enter on the last column) and deleted by 删除书籍 with its
  // question; the grid's own keys would add blank records and delete without asking.
  shell::lists::KeepRowsToWindow(DBGridGx1, ADOQuery1);
  // A price typed in the grid is money typed: refused with its word as the cell is left.
  shell::TakeMoneyAmounts(ADOQuery1, QStringLiteral("书籍价格"), QStringLiteral("书籍价格"));
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddAndFirst, true);
  // The print component was given to the buttons before the grid existed, so it receives its grid
  // only here.
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

TfrmbookYb::~TfrmbookYb() {
  // The test keeps an older instance from clearing the pointer of a newer one.
  if (frmbookYb == this) frmbookYb = nullptr;
}

// The spelling of a boolean in SQL comes from the connection, so statements here never write true
// or false themselves.
QString TfrmbookYb::Mark(bool on) const { return ADOQuery1.GetConnection()->BoolLiteral(on); }


void TfrmbookYb::FormShow() {
  // The books list's pending layout file (database/book.txt) is left for the books list: this
  // grid's columns are not the books list's.
  LoadOrBuildTree(*ADOQuery1.GetConnection(), QString::fromUtf8(kBookTreeTable), QString::fromUtf8(kBookTreeCache),
                  TreeView1);
  TreeView1->AddChild(nullptr, QStringLiteral("全部图书"));
  SpeedButton20Click();
  Edit1->Clear();
}

// Closing discards a pending row, new or edited; only 保存资料 or another posting step keeps it.
void TfrmbookYb::FormClose(TCloseAction&) {
  if (Editing(ADOQuery1)) ADOQuery1.Cancel();
}

void TfrmbookYb::SpeedButton20Click() { Run(QStringLiteral("select * from [书籍预编] order by [标准ISBN]")); }

// The filter is appended directly after the table name, so ClickedClass has to deliver a whole
// where clause, not just a condition.
void TfrmbookYb::TreeView1Click() {
  QString filter;
  switch (ClickedClass(TreeView1->Selected(), QStringLiteral("中图分类"), &filter)) {
    case ClassClick::All: SpeedButton20Click(); break;
    case ClassClick::OneClass: Run("select * from [书籍预编]" + filter); break;
    case ClassClick::Nothing: break;
  }
}

// The select stops after the column name, one of two fixed names; QuickSearch completes the
// condition and hands back the SQL with its parameters.
void TfrmbookYb::SpeedButton1Click() {
  const QString column = RadioButton3->Checked() ? QStringLiteral("书籍名称") : QStringLiteral("标准ISBN");
  shell::QuickSearch(Edit1, Edit1->Text().trimmed(), CheckBox1->Checked(), "select * from [书籍预编] where [" + column + "]",
                     [this](const QString& sql, const QVariantList& params) { Run(sql, params); });
}

void TfrmbookYb::SpeedButton19Click() {
  queries::AskWhereAndOpen(frmFindTy_, ADOQuery1.GetConnection(), QStringLiteral("书籍预编"), shell::SkinForm,
                           [this](const QString& sql) { Run(sql); });
}

// The new row is only pending. Focus goes to column 2, 标准ISBN, past the row number and the tick.
void TfrmbookYb::SpeedButton14Click() {
  if (!ADOQuery1.Active()) return;
  ADOQuery1.Append();
  DBGridGx1->SetFocus();
  DBGridGx1->SetSelectedColumnIndex(2);
}

void TfrmbookYb::SpeedButton15Click() {
  if (!Editing(ADOQuery1)) return;
  // Brings text still in the open cell into the record, so that the Modified test below counts it.
  ADOQuery1.UpdateRecord();
  if (!ADOQuery1.Modified()) {
    ADOQuery1.Cancel();  // nothing typed: no blank row
    return;
  }
  try {
    ADOQuery1.Post();
  } catch (const std::exception&) {
    ADOQuery1.Cancel();  // a row the table refuses is dropped without a word
  }
}

// Enter walks along the row. With the 20 columns set up here, Enter on index 18 moves to 19; on 19
// the test 20 < 20 fails and a new row is started.
void TfrmbookYb::DBGridGx1KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  // Zeroing the key marks it as used, so the grid does not act on Enter as well.
  Key = 0;
  const int index = DBGridGx1->SelectedColumnIndex();
  if (index + 1 < DBGridGx1->Columns()->Count()) DBGridGx1->SetSelectedColumnIndex(index + 1);
  else SpeedButton14Click();
}

void TfrmbookYb::SpeedButton16Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (MessageBox(QStringLiteral("是否确定删除？"), QStringLiteral("提示"), MB_OKCANCEL | MB_ICONEXCLAMATION) == idOK)
    ADOQuery1.Delete();
}

// A row in Insert state is not posted here. A refused Post throws on to the caller, which then
// stops before its batch statement.
void TfrmbookYb::SaveExistingRow() {
  if (ADOQuery1.State() == DataSetState::Edit) ADOQuery1.Post();
}

// The pending edit is posted before the questions, so a tick just made counts. Either question
// answered with no leaves the rows in place. The deletion goes by marks_, what this window marked,
// not by a plain where on 选中.
void TfrmbookYb::SpeedButton17Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  SaveExistingRow();
  if (!AskYesNo(QStringLiteral("是否确定批量删除所选中的记录？"), MB_ICONEXCLAMATION)) return;
  if (!AskYesNo(QStringLiteral("请再次确认是否批量删除所选中的记录？删除后将不能恢复！"), MB_ICONINFORMATION)) return;
  marks_.Delete(*ADOQuery1.GetConnection(), QStringLiteral("书籍预编"), ADOQuery1, {});
  SpeedButton20Click();
}

// Filters on the stored column, not on marks_, so rows marked outside this window are listed too.
void TfrmbookYb::N8Click() {
  Run("select * from [书籍预编] where [选中]=" + Mark(true));
}

void TfrmbookYb::N10Click() {
  // A tick still pending would be written over the statement's marks when the list reopens.
  if (ADOQuery1.Active()) SaveExistingRow();
  // Both this call and the update cover the whole table, not just the rows a search or class
  // currently lists.
  marks_.AddAll(*ADOQuery1.GetConnection(), QStringLiteral("书籍预编"));
  ADOQuery1.GetConnection()->Execute("update [书籍预编] set [选中]=" + Mark(true));
  SpeedButton20Click();
}

// Unmarks the whole table, whatever the list shows; the where clause limits the write to rows that
// carry a mark.
void TfrmbookYb::N12Click() {
  if (ADOQuery1.Active()) SaveExistingRow();
  marks_.Clear();
  ADOQuery1.GetConnection()->Execute("update [书籍预编] set [选中]=" + Mark(false) + " where [选中]=" + Mark(true));
  SpeedButton20Click();
}

// The conversion gets its own query on the same connection, so the list's query is not used for
// it.
void TfrmbookYb::ISBN131Click() {
  platform::db::Query rows(ADOQuery1.GetConnection());
  ConvertIsbnsTo13(rows, QStringLiteral("书籍预编"));
}

}  // namespace catalogue::precataloguing
