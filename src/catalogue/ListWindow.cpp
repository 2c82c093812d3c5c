/*
 * Runs a paged, filtered list over one table, with totals, marks and the loans of the current row.
 * A search stores its where clause in ListFilter and calls elseFind; CountAndOpen takes the totals
 * and works out the pages, and execSql turns ListFilter, ListPage and ListPageSize into the
 * statement that OpenList runs. The Build methods create controls which the other methods use
 * without a null test, so they must run before the first search, and ReadPageSize before the first
 * page.
 */
#include "catalogue/ListWindow.h"

#include <QCursor>
#include <QTimer>
#include <algorithm>

#include "catalogue/ListParts.h"
#include "catalogue/Transaction.h"
#include "platform/db/Where.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "shell/LibraryRules.h"
#include "shell/MoneyAmount.h"
#include "shell/ProgressRun.h"
#include "shell/SearchBar.h"
#include "shell/Login.h"
#include "shell/SkinEngine.h"
#include "shell/lists/ListServices.h"

namespace catalogue {

using namespace platform::ui;
using platform::db::Connection;
using platform::db::Query;

ListWindow::ListWindow(Connection* connection, const QString& table, const QString& name, const QString& caption)
    : ADOQuery1(connection), ADOQuery4(connection), ADOQuery5(connection), ADOQuery6(connection), ADOQuery10(connection),
      table_(table) {
  SetName(name);
  SetCaption(caption);
  SetPosition(poDesktopCenter);
  SetClientWidth(1000);
  SetClientHeight(640);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  // These two hold the joined loan rows of the detail grids, which are shown but not edited.
  ADOQuery4.SetReadOnly(true);
  ADOQuery5.SetReadOnly(true);
  // Hooked up before the list is first opened, so no posted tick escapes the batch delete.
  marks_.Watch(ADOQuery1);
  // The add forms and the grid write the price through the list's record.
  for (shell::ItemKind kind : {shell::ItemKind::Book, shell::ItemKind::Periodical, shell::ItemKind::AudioVisual}) {
    const shell::ItemTables& tables = shell::TablesOf(kind);
    if (tables.items == table) shell::TakeMoneyAmounts(ADOQuery1, tables.price, tables.price);
  }
  DataSource1.OnDataChange = [this](platform::db::DataSource&, platform::db::Field* field) {
    // A null field means that the row or the whole data set changed; a change to a single column
    // passes a field and is ignored here.
    if (!field) DataSource1DataChange();
  };
}

int ListWindow::OneToOne() { return shell::OneToOneMode(); }

// Must run before ToolButton, which uses tools_ without a test.
void ListWindow::BuildToolBar() {
  tools_ = std::make_unique<shell::ToolRow>(this, "Panel6", 1000, shell::ToolRow::Size::Compact);
  Panel6 = tools_->Panel();
  Panel6->SetColor(kPanelColor);
}

TSpeedButton* ListWindow::ToolButton(const char* name, const QString& caption) { return tools_->Button(name, caption); }

// SpeedButton18 and SpeedButton24 get their clicks in BuildMarkMenu and BuildExportMenu, which
// therefore have to run after this.
void ListWindow::BuildToolButtons(const ToolCaptions& captions) {
  auto text = [](const char* caption) { return QString::fromUtf8(caption); };
  SpeedButton13 = ToolButton("SpeedButton13", QStringLiteral("设置列选"));
  SpeedButton14 = ToolButton("SpeedButton14", text(captions.add));
  SpeedButton15 = ToolButton("SpeedButton15", QStringLiteral("修改资料"));
  SpeedButton16 = ToolButton("SpeedButton16", text(captions.remove));
  SpeedButton17 = ToolButton("SpeedButton17", QStringLiteral("删除选中"));
  SpeedButton18 = ToolButton("SpeedButton18", QStringLiteral("选中操作"));
  SpeedButton19 = ToolButton("SpeedButton19", QStringLiteral("高级查询"));
  SpeedButton20 = ToolButton("SpeedButton20", QStringLiteral("显示全部"));
  SpeedButton21 = ToolButton("SpeedButton21", text(captions.printLabels));
  SpeedButton22 = ToolButton("SpeedButton22", text(captions.designLabels));
  SpeedButton23 = ToolButton("SpeedButton23", QStringLiteral("报表打印"));
  SpeedButton24 = ToolButton("SpeedButton24", QStringLiteral("导出数据"));
  // ownLast decides whether the window's own button is created before or after 退出操作. Either way it
  // exists by the time its handler is attached below.
  if (!captions.ownLast) SpeedButton2 = ToolButton("SpeedButton2", text(captions.own));
  SpeedButton25 = ToolButton("SpeedButton25", QStringLiteral("退出操作"));
  if (captions.ownLast) SpeedButton2 = ToolButton("SpeedButton2", text(captions.own));
  SpeedButton13->OnClick = [this](TObject*) { SpeedButton13Click(); };
  SpeedButton14->OnClick = [this](TObject*) { SpeedButton14Click(); };
  SpeedButton15->OnClick = [this](TObject*) { SpeedButton15Click(); };
  SpeedButton16->OnClick = [this](TObject*) { SpeedButton16Click(); };
  SpeedButton17->OnClick = [this](TObject*) { SpeedButton17Click(); };
  SpeedButton19->OnClick = [this](TObject*) { SpeedButton19Click(); };
  SpeedButton20->OnClick = [this](TObject*) { SpeedButton20Click(); };
  SpeedButton23->OnClick = [this](TObject*) { SpeedButton23Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton25->OnClick = [this](TObject*) { SpeedButton25Click(); };
}

void ListWindow::BuildMarkMenu(const QString& pinyinCaption) {
  PopupMenu1 = new TPopupMenu(this);
  N8 = AddItem(PopupMenu1, "N8", QStringLiteral("【只显示选中记录】"), [this] { N8Click(); });
  N10 = AddItem(PopupMenu1, "N10", QStringLiteral("【选中全部记录】"), [this] { N10Click(); });
  N12 = AddItem(PopupMenu1, "N12", QStringLiteral("【把选中记录变为不选中】"), [this] { N12Click(); });
  N14 = AddItem(PopupMenu1, "N14", pinyinCaption, [this] { N14Click(); });
  SpeedButton18->OnClick = [this](TObject*) { SpeedButton18Click(); };
}

void ListWindow::BuildExportMenu() {
  // The grid is handed over as a function that reads DBGridGx1 when called, so the menu can be
  // built before BuildList has created the grid.
  PopupMenu4 = shell::lists::MakeExportMenu(this, [this] { return DBGridGx1; });
  PopupBelow(SpeedButton24, PopupMenu4);
}

std::vector<TRadioButton*> ListWindow::BuildSearchBar(std::initializer_list<QString> radios) {
  const shell::SearchBar bar =
      shell::MakeSearchBar(this, "SpeedButton1", [this] { SpeedButton1Click(); }, radios, 92);
  Panel2 = bar.panel;
  Edit1 = bar.edit;
  SpeedButton1 = bar.button;
  // at() throws if the bar comes back with fewer than three radio buttons, so pass at least three
  // captions.
  RadioButton1 = bar.radios.at(0);
  RadioButton2 = bar.radios.at(1);
  RadioButton3 = bar.radios.at(2);
  CheckBox1 = bar.fuzzy;
  return bar.radios;
}

TLabel* ListWindow::Caption(QWidget* parent, const QString& text, int left, int width) {
  auto* l = new TLabel(parent, text);
  l->SetBounds(left, 9, width, 18);
  return l;
}

void ListWindow::BuildPageBar(const QString& valueCaption) {
  Panel7 = new TPanel(this);
  Panel7->SetName(QStringLiteral("Panel7"));
  Panel7->SetAlign(alBottom);
  Panel7->SetHeight(34);
  Caption(Panel7, QStringLiteral("页数："), 8, 40);
  // Left empty here; OpenList and SetPaging write it as page/pages, for example 2/7.
  Label15 = Caption(Panel7, {}, 48, 70);
  Label15->SetName(QStringLiteral("Label15"));
  Caption(Panel7, valueCaption, 124, 70);
  Label7 = Caption(Panel7, {}, 194, 130);
  Label7->SetName(QStringLiteral("Label7"));
  ControlRow<TButton> page{Panel7, 560, 4, 80, 26, 84};
  Button2 = page("Button2", QStringLiteral("第一页"));
  Button3 = page("Button3", QStringLiteral("上一页"));
  Button4 = page("Button4", QStringLiteral("下一页"));
  Button5 = page("Button5", QStringLiteral("最后一页"));
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5->OnClick = [this](TObject*) { Button5Click(); };
}

void ListWindow::BuildTotals() {
  Panel4 = new TPanel(this);
  Panel4->SetName(QStringLiteral("Panel4"));
  Panel4->SetAlign(alBottom);
  Panel4->SetHeight(30);
  Panel4->SetColor(kPanelColor);
  // Each caption ends in a full-width colon, where CountAndOpen cuts off an old number. Keep the
  // colon when changing a text.
  Label4 = Caption(Panel4, QStringLiteral("总行数："), 8, 150);
  Label17 = Caption(Panel4, QStringLiteral("馆藏总量："), 170, 150);
  Label9 = Caption(Panel4, QStringLiteral("借出数量："), 330, 150);
  Label12 = Caption(Panel4, QStringLiteral("剩余数量："), 490, 150);
}

void ListWindow::BuildTree() {
  TreeView1 = new TTreeView(this);
  TreeView1->SetName(QStringLiteral("TreeView1"));
  TreeView1->SetReadOnly(true);
  TreeView1->setHeaderHidden(true);
  TreeView1->SetAlign(alLeft);
  TreeView1->SetWidth(180);
  TreeView1->OnClick = [this](TObject*) { TreeView1Click(); };
}

void ListWindow::BuildDetail(TAlign imageAlign) {
  Panel5 = new TPanel(this);
  Panel5->SetName(QStringLiteral("Panel5"));
  Panel5->SetAlign(alBottom);
  Panel5->SetHeight(170);
  Image1 = new TImage(Panel5);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(imageAlign);
  Image1->SetWidth(120);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  PageControl1 = new TPageControl(Panel5);
  PageControl1->SetAlign(alClient);
  auto* tab1 = new TTabSheet(PageControl1, QStringLiteral("借阅人信息"));
  auto* tab2 = new TTabSheet(PageControl1, QStringLiteral("借阅历史"));
  DBGridGx2 = MakeGrid(tab1, "DBGridGx2", &DataSource4);
  DBGridGx2->SetAlign(alClient);
  DBGridGx2->SetReadOnly(true);
  DBGridGx3 = MakeGrid(tab2, "DBGridGx3", &DataSource5);
  DBGridGx3->SetAlign(alClient);
  DBGridGx3->SetReadOnly(true);
}

// Needs the grids of BuildDetail. Both get the same columns from one list, apart from the date of
// return, which is 归还日期 in the history and 应还日期 for open loans.
void ListWindow::AddLoanColumns(const LoanColumnNames& n) {
  for (grid::TDBGridGx* g : {DBGridGx2, DBGridGx3}) {
    const bool history = g == DBGridGx3;
    AddColumns(g, {{"读者编号", "", 80, grid::fvtStaticText, "合计"}, {"读者姓名", "", 70, grid::fvtNon, ""},
                   {"读者类型", "", 70, grid::fvtNon, ""}, {n.number, "", 80, grid::fvtCount, ""},
                   {n.title, "", 120, grid::fvtNon, ""}, {"中图分类", "", 70, grid::fvtNon, ""},
                   {"借阅日期", "", 80, grid::fvtNon, ""}, {history ? "归还日期" : "应还日期", "", 80, grid::fvtNon, ""},
                   {n.price, "", 70, grid::fvtSum, ""}, {n.author, "", 90, grid::fvtNon, ""},
                   {"分类名称", "", 80, grid::fvtNon, ""}, {"出版社名", "", 100, grid::fvtNon, ""},
                   {n.issue, "", 70, grid::fvtNon, ""}, {n.pages, "", 70, grid::fvtNon, ""}});
    // The two history columns go in between, so 操作员 is added in a call of its own to stay last in
    // both grids.
    if (history)
      AddColumns(g, {{"超期天数", "", 60, grid::fvtNon, ""}, {"罚款金额", "", 70, grid::fvtSum, ""}});
    AddColumns(g, {{"操作员", "", 70, grid::fvtNon, ""}});
  }
}

void ListWindow::BuildList() {
  DBGridGx1 = MakeGrid(this, "DBGridGx1", &DataSource1);
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection);
  shell::lists::KeepRowsToWindow(DBGridGx1, ADOQuery1);
}

void ListWindow::OpenList(const QString& sql) {
  Screen::Instance().SetCursor(crSQLWait);
  ADOQuery1.Close();
  ADOQuery1.SetSQL(sql);
  // Filters are written into the SQL text, so no parameter of an earlier statement may remain to
  // be bound to this one.
  ADOQuery1.SetParams({});
  // The cursor is put back before the error goes on, or a failed search would leave the wait
  // cursor showing.
  try {
    ADOQuery1.Open();
  } catch (...) {
    Screen::Instance().SetCursor(crDefault);
    throw;
  }
  Screen::Instance().SetCursor(crDefault);
  Label15->SetCaption(QString::number(ListPage) + "/" + QString::number(ListPageCount));
}

void ListWindow::ReadPageSize() {
  OpenSql(ADOQuery6, QStringLiteral("select 分页记录 from [参数设置]"));
  // A page size below 1 would divide by zero and page nothing.
  ListPageSize = std::max(1, ADOQuery6.IsEmpty() ? 1 : ADOQuery6.Fields().front()->AsInteger());
}

// Fills the four total labels and ListRowCount, and returns the value of the stock, price times
// copies. SetPaging depends on ListRowCount, so this has to run first. All the statements share
// ADOQuery6, so each result is read before the next one opens.
double ListWindow::StockTotals(const QString& filter, const QString& copiesColumn, const QString& priceColumn) {
  const QString& F = filter;
  const QString from = " from [" + table_ + "]";
  const QString head = "select count(id) as 数量" + from;
  if (OneToOne() == 1) {
    // With one row per copy, the shelf and loan figures are row counts by status. The filter is
    // either empty or already carries its own where, so AndWhere joins the test to it.
    OpenSql(ADOQuery6, head + platform::db::AndWhere(F, "[在馆状态]='在馆'"));
    Label12->SetCaption(QStringLiteral("剩余数量：") + IntegerText(ADOQuery6, "数量"));
    OpenSql(ADOQuery6, head + platform::db::AndWhere(F, "[在馆状态]='借出'"));
    Label9->SetCaption(QStringLiteral("借出数量：") + IntegerText(ADOQuery6, "数量"));
  } else {
    // A row can stand for several copies here: 5 held with 3 on the shelf adds 2 to 借出 and 3 to
    // 剩余.
    OpenSql(ADOQuery6, "select sum(" + copiesColumn + "-馆内剩余) as 借出,sum(馆内剩余) as 剩余" + from + F);
    Label12->SetCaption(QStringLiteral("剩余数量：") + IntegerText(ADOQuery6, "剩余"));
    Label9->SetCaption(QStringLiteral("借出数量：") + IntegerText(ADOQuery6, "借出"));
  }
  OpenSql(ADOQuery6, "select count(id) as 人数,sum(" + copiesColumn + ") as 总数量,sum(" + priceColumn + "*" +
                         copiesColumn + ") as 总价格" + from + F);
  // An empty text converts to 0, so a count that cannot be read is taken as no rows.
  ListRowCount = IntegerText(ADOQuery6, "人数").toInt();
  Label4->SetCaption(QStringLiteral("总行数：") + QString::number(ListRowCount));
  Label17->SetCaption(QStringLiteral("馆藏总量：") + IntegerText(ADOQuery6, "总数量"));
  const platform::db::Field* value = ADOQuery6.IsEmpty() ? nullptr : ADOQuery6.FieldByName("总价格");
  // A sum over no rows is null in SQL and is returned as 0.
  return value && !value->IsNull() ? value->AsFloat() : 0.0;
}

void ListWindow::SetPaging() {
  const bool paged = ListRowCount > ListPageSize;
  // Rounds up: 101 rows at 50 a page give 150 / 50 = 3 pages, and 100 rows give 149 / 50 = 2.
  ListPageCount = paged ? (ListRowCount + ListPageSize - 1) / ListPageSize : 1;
  // With 0 pages Button5Click sets ListPage to 0, which execSql treats like the first page, and
  // the label reads 0/0.
  if (ListRowCount == 0) ListPageCount = 0;
  for (TButton* b : {Button2, Button3, Button4, Button5}) b->SetEnabled(paged);
  Label15->SetCaption(QString::number(ListPage) + "/" + QString::number(ListPageCount));
}

void ListWindow::OpenFirstOrLast(const QString& start) {
  SetPaging();
  // Any start other than "f" opens the last page, whose number is known only once SetPaging has
  // run.
  if (start == QStringLiteral("f")) Button2Click();
  else Button5Click();
}

// Either counts and then opens the page, or opens the first page at once and counts afterwards.
// Only a start of "f" can take the second way, since the last page cannot be found without the row
// count.
void ListWindow::CountAndOpen(const QString& start, const std::function<void()>& totals) {
  // Each call takes a new number, by which a delayed count can tell whether it is still wanted.
  const int run = ++countRun_;
  // Counting and summing a long table takes a full scan or more; the first page needs neither.
  constexpr qint64 kCountedFirst = 5000;
  bool later = false;
  if (start == QStringLiteral("f")) {
    // The highest ID serves as a quick estimate of the table's size. Gaps left by deletions make
    // it too high, which merely postpones a count that would have been short. The filter plays no
    // part in it.
    OpenSql(ADOQuery6, "select max(id) from [" + table_ + "]");
    later = !ADOQuery6.IsEmpty() && ADOQuery6.Fields().front()->AsInteger() > kCountedFirst;
  }
  if (!later) {
    totals();
    OpenFirstOrLast(start);
    return;
  }
  // Until the count is in, the list passes for a single page and the label reads 1/1.
  ListPage = 1;
  ListPageCount = 1;
  for (TButton* b : {Button2, Button3, Button4, Button5}) b->SetEnabled(false);  // until counted
  // Removes the figures of the previous search but keeps the wording: 总行数：812 becomes 总行数： until
  // the new total arrives.
  for (TLabel* l : {Label4, Label17, Label9, Label12}) l->SetCaption(l->Caption().section(u'：', 0, 0) + u'：');
  execSql();
  // A short delay lets the window paint its rows before the scan holds the event loop.
  QTimer::singleShot(20, this, [this, run, totals] {
    if (run != countRun_) return;  // a later search counts for itself
    // This runs from the event loop, where no caller could catch an exception. After a failure the
    // rows stay on show and the paging buttons stay off.
    try {
      totals();
    } catch (const std::exception& e) {
      Warn(QStringLiteral("统计失败：") + QString::fromUtf8(e.what()));
      return;
    }
    SetPaging();
  });
}

// Later pages are found by ID rather than by a row offset. With 50 rows a page, page 3 takes the
// highest of the first 100 matching IDs and reads the next 50 rows above it. The inner and outer
// select must share the filter and the order by id, or pages would repeat or lose rows.
void ListWindow::execSql() {
  const QString top = "select top " + QString::number(ListPageSize) + " " + ListColumns + " from [" + table_ + "]";
  // The first page has nothing before it to skip.
  if (ListPage <= 1) {
    OpenList(top + ListFilter + " order by id");
    return;
  }
  const QString skip = "(select max(id) from (select top " + QString::number((ListPage - 1) * ListPageSize) +
                       " id from [" + table_ + "]" + ListFilter + " order by id) A )";
  OpenList(top + platform::db::AndWhere(ListFilter, "id>" + skip) + " order by id");
}

void ListWindow::Button2Click() {
  ListPage = 1;
  execSql();
}

void ListWindow::Button3Click() {
  --ListPage;
  // From page 2 this falls to 1 and goes through Button2Click, which also brings any lower number
  // back to 1.
  if (ListPage > 1) execSql();
  else Button2Click();
}

void ListWindow::Button4Click() {
  ++ListPage;
  // Pressed on page 3 of 3, the number becomes 4 and Button5Click sets it back to 3, so the last
  // page is simply read again.
  if (ListPage < ListPageCount) execSql();
  else Button5Click();
}

void ListWindow::Button5Click() {
  ListPage = ListPageCount;
  execSql();
}

void ListWindow::ShowAddForm(TForm* form, const QString& caption, shell::NewRecordKind kind) {
  ADOQuery1.Append();
  // The defaults go into the appended record before the form is shown, so its fields open already
  // filled.
  shell::SetNewRecordDefaults(ADOQuery1, kind);
  form->SetCaption(caption);
  form->ShowModal();
}

void ListWindow::ShowEditForm(TForm* form, const QString& caption) {
  ADOQuery1.Edit();
  form->SetCaption(caption);
  form->ShowModal();
}

void ListWindow::QuickSearch(const QString& column, const QString& value) {
  // A refused text leaves the filter and the list as they were. The column name is put between
  // brackets as it stands, so it must come from the program and not from the user.
  if (!shell::SearchTextAccepted(Edit1, value)) return;
  // The typed text goes in quoted: the filter is reused in every page and total statement.
  ListFilter = CheckBox1->Checked() ? " where [" + column + "] like " + Connection::QuoteText("%" + value + "%")
                                    : " where [" + column + "]=" + Connection::QuoteText(value);
  elseFind(ListFilter, QStringLiteral("f"));
}

void ListWindow::SpeedButton19Click() {
  const std::optional<QString> where = queries::AskWhere(frmFindTy, &Db(), table_, shell::SkinForm);
  // Without an answer from the dialog the current search stays in force.
  if (!where) return;
  // The condition comes without its keyword. The leading space matters, because execSql appends
  // the filter straight after the table name.
  ListFilter = " where " + *where;
  elseFind(ListFilter, QStringLiteral("f"));
}

void ListWindow::SpeedButton18Click() { ShowMenuBelow(SpeedButton18, PopupMenu1); }

void ListWindow::SpeedButton25Click() { Close(); }

void ListWindow::SpeedButton20Click() {
  // The member has to be emptied as well as the argument, because execSql reads ListFilter for
  // every later page.
  ListFilter.clear();
  elseFind(QString(), QStringLiteral("f"));
}

QString ListWindow::Mark(bool on) const { return Db().BoolLiteral(on); }

void ListWindow::N10Click() {
  // A tick still pending would be written over the statement's marks when the list reopens.
  if (ADOQuery1.Active()) ADOQuery1.CheckBrowseMode();
  // Takes in rows outside the current search too, just as the update below ignores ListFilter; the
  // list then reopens unfiltered.
  marks_.AddAll(Db(), table_);
  Db().Execute("update [" + table_ + "] set [选中]=" + Mark(true));
  SpeedButton20Click();
}

void ListWindow::N12Click() {
  if (ADOQuery1.Active()) ADOQuery1.CheckBrowseMode();
  // The remembered IDs go together with the table's marks, or rows marked again elsewhere could
  // still be deleted from this window.
  marks_.Clear();
  Db().Execute("update [" + table_ + "] set [选中]=" + Mark(false) + " where [选中]=" + Mark(true));
  SpeedButton20Click();
}

// Loads the open and the returned loans of the current row. With no row, or one being edited or
// added, it closes both queries, hides the picture and returns false. On true it leaves Image1
// alone, so showing the picture is up to the caller.
bool ListWindow::OpenLoanDetail(const QString& kind) {
  const platform::db::DataSetState state = ADOQuery1.State();
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || state == platform::db::DataSetState::Edit ||
      state == platform::db::DataSetState::Insert) {
    ADOQuery4.Close();
    ADOQuery5.Close();
    Image1->SetVisible(false);
    return false;
  }
  const QString id = QString::number(ADOQuery1.FieldByName("ID")->AsLargeInt());
  // The kind is a prefix for table and column names: 图书 gives [图书资料], 图书借阅清单 and 图书索引.
  const QString items = "[" + kind + "资料]";
  auto loans = [&](const QString& table) {
    // Joins item, loan and reader, so a loan whose reader is no longer in 读者资料 does not appear.
    // The ID is text made from an integer and needs no quoting.
    return "select * from " + items + ",[读者资料],[" + table + "] where " + items + ".[ID]=[" + table + "].[" + kind +
           "索引] and [读者资料].[读者编号]=[" + table + "].[读者索引] and " + items + ".[ID]=" + id;
  };
  OpenSql(ADOQuery4, loans(kind + "借阅清单"));
  OpenSql(ADOQuery5, loans(kind + "归还清单") + " order by [读者编号]");
  return true;
}

QString ListWindow::CurrentWithdrawalRefusal(shell::ItemKind kind) {
  ADOQuery1.CheckBrowseMode();  // a tick on the row goes in before the row goes out
  return shell::WithdrawalRefusal(Db(), kind, ADOQuery1.FieldByName("ID")->AsLargeInt());
}

bool ListWindow::CurrentLent(const QString& totalColumn) const {
  // The row as it is stored now, not as the list read it: another desk may have lent it since.
  Query row(&Db());
  OpenSql(row, "select [在馆状态],[馆内剩余],[" + totalColumn + "] from [" + table_ + "] where [ID]=?",
          {ADOQuery1.FieldByName("ID")->AsLargeInt()});
  // A row deleted in the meantime gives an empty result and counts as not lent.
  return !row.IsEmpty() && CopiesOut(row, totalColumn, OneToOne() == 1);
}

}  // namespace catalogue
