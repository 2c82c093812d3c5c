/*
 * Shows loans or returns joined with their item and reader, in one form whose tables, labels and
 * extra commands come from a LoanFindKind. Each command only builds a tail for the statement;
 * RunTail puts it behind ViewSql and opens the result in the grid, replacing the rows shown
 * before. The kind's flags decide both which buttons are visible and what ViewSql selects. The six
 * windows at the end pass their kind to the base constructor, which builds the controls and the
 * grid, and then add their columns, so the columns are in place before FormShow loads a saved
 * layout.
 */
#include "queries/finds/LoanFinds.h"

#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "queries/finds/FindSupport.h"
#include "shell/LibraryRules.h"
#include "shell/SkinEngine.h"
#include "shell/lists/ListServices.h"

namespace queries::finds {

using namespace platform::ui;
using grid::fvtCount;
using grid::fvtStaticText;
using grid::fvtSum;

TLoanFindForm::TLoanFindForm(platform::db::Connection* connection, LoanFindKind kind)
    : ADOQuery1(connection), kind_(std::move(kind)) {
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery1.SetReadOnly(true);

  FindToolRow bar(this, kind_.caption);
  Panel6 = bar.Panel();
  AddListButtons(bar, this);
  SpeedButton3 = bar.Button("SpeedButton3", QStringLiteral("显示超期"), [this] { SpeedButton3Click(); });
  SpeedButton4 = bar.Button("SpeedButton4", QStringLiteral("丢失处理"), [this] { SpeedButton4Click(); });
  AddOutputButtons(bar, this);
  // The buttons are made for every kind and only hidden where the kind has no use for them. Their
  // handlers test the same fields again, so a direct call does nothing either.
  SpeedButton13->SetVisible(!kind_.layout.isEmpty());
  SpeedButton3->SetVisible(kind_.overdue);
  SpeedButton4->SetVisible(kind_.loss);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(36);
  Panel1->SetColor(FindPanelColour());
  Label1 = new TLabel(Panel1, QStringLiteral("快速查询=>"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setStyleSheet(QStringLiteral("color: red"));
  Label1->SetBounds(8, 10, 90, 18);
  Label2 = new TLabel(Panel1, kind_.numberLabel);
  Label2->SetBounds(104, 10, 76, 18);
  Edit1 = new TEdit(Panel1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(182, 6, 150, 24);
  SpeedButton1 = new TSpeedButton(Panel1, QStringLiteral("查询"));
  SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetBounds(336, 5, 50, 26);
  Label3 = new TLabel(Panel1, QStringLiteral("读者编号："));
  Label3->SetBounds(400, 10, 76, 18);
  Edit2 = new TEdit(Panel1);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetBounds(478, 6, 150, 24);
  SpeedButton2 = new TSpeedButton(Panel1, QStringLiteral("查询"));
  SpeedButton2->SetName(QStringLiteral("SpeedButton2"));
  SpeedButton2->SetBounds(632, 5, 50, 26);
  BitBtn6 = new TBitBtn(Panel1, QStringLiteral("读卡"));
  BitBtn6->SetName(QStringLiteral("BitBtn6"));
  BitBtn6->SetBounds(694, 5, 70, 26);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  BitBtn6->OnClick = [this](TObject*) { BitBtn6Click(); };
  // Enter in a box runs the search of that box alone; the two numbers are never combined into one
  // condition.
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit2->OnKeyPress = RunOnEnter([this] { SpeedButton2Click(); });

  DBGridGx1 = MakeFindGrid(this, &DataSource1);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgAlwaysShowSelection);
  // A layout name also means that the grid starts with a record-number column, which the colouring
  // and numbering services are told here. A window whose kind has a layout must therefore pass
  // true to AddReaderColumns, and one without must pass false.
  const bool numbered = !kind_.layout.isEmpty();
  shell::lists::AttachListServices(
      DBGridGx1, &ADOQuery1, numbered ? shell::lists::RowColours::OddAndFirst : shell::lists::RowColours::None,
      numbered);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

// Gives the item part of the from clause: the plain table, or, for a kind with an archive, a union
// that bears the table's name. With an archive 书籍注销 it reads (select [ID],... from [书籍资料] union
// all select [原ID],... from [书籍注销] where [原ID] is not null) [书籍资料].
QString TLoanFindForm::ItemSource() const {
  const QString& item = kind_.itemTable;
  if (kind_.archive.isEmpty()) return "[" + item + "]";
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  const auto namesOf = [&db](const QString& table) { return platform::db::ColumnNames(db, table); };
  const QStringList archived = namesOf(kind_.archive);
  // Without 原ID an archived row cannot be matched to its returns, so only the live table is read,
  // and the inner join then leaves out returns of withdrawn items.
  if (!archived.contains(QStringLiteral("原ID"))) return "[" + item + "]";
  // The withdrawn items under the ID they had, beside the items in the collection, under the
  // item table's name: every command and condition reads them alike.
  QStringList shared;
  // Both halves of a union need the same columns in the same order, so only names found in both
  // tables are taken, in the item table's order, and one list serves both selects. ID is left out
  // here because each half puts its own key first. A column that only the item table has is not in
  // the result.
  for (const QString& name : namesOf(item))
    if (name != QStringLiteral("ID") && archived.contains(name)) shared << "[" + name + "]";
  const QString columns = shared.join(u',');
  // The union all removes no duplicates: an item has to be in one half only, or its returns would
  // be listed twice.
  return "(select [ID]," + columns + " from [" + item + "] union all select [原ID]," + columns + " from [" +
         kind_.archive + "] where [原ID] is not null) [" + item + "]";
}

// Builds the statement up to the end of its join condition, so a tail can go on with " and ..." or
// " order by ...". The item source must stay first in the from clause: ProcessLoss takes the first
// ID of the joined row as the book's.
QString TLoanFindForm::ViewSql() const {
  const QString& item = kind_.itemTable;
  const QString& event = kind_.eventTable;
  QString amounts;
  if (kind_.charges) {
    // Null counts as 0 in each part, since a null fine would otherwise make the whole sum null.
    // With a fine of 5 and a rent of 2 the amount is 7: an owed row shows 0 received and 7 owed, a
    // settled one 7 and 0. Where the 收款日期 column does not exist the condition is 1=0, so every row
    // counts as received.
    const QString amount = QStringLiteral("coalesce([%1].[罚款金额],0)+coalesce([%1].[租金金额],0)").arg(event);
    // A database not yet upgraded keeps no charge owed.
    const QString owed = platform::db::HasColumn(*ADOQuery1.GetConnection(), event, QStringLiteral("收款日期"))
                             ? shell::OwedCondition()
                             : QStringLiteral("1=0");
    // As floats: a sum of money columns has no declared type of its own on the server.
    amounts = QStringLiteral(",cast(case when %1 then 0 else %2 end as float) as [实收金额],"
                             "cast(case when %1 then %2 else 0 end as float) as [欠款金额]")
                  .arg(owed, amount);
  }
  return "select *" + amounts + " from " + ItemSource() + ",[读者资料],[" + event + "] where [" + item + "].[ID]=[" + event + "].[" +
         kind_.key + "] and [读者资料].[读者编号]=[" + event + "].[读者索引]";
}

// The tail becomes part of the SQL text, so typed values belong in params, in the order of their
// "?". After a database error OpenList has told the user and the list stays closed, which is why
// the handlers here ignore the result.
bool TLoanFindForm::RunTail(const QString& tail, const QVariantList& params) {
  return OpenList(ADOQuery1, ViewSql() + tail, params);
}

void TLoanFindForm::FormShow() {
  // The layout is read again on each showing, as the window may be opened many times. It comes
  // before the early return because it applies to kinds that keep their boxes too.
  if (!kind_.layout.isEmpty()) shell::lists::LoadLayout(*DBGridGx1->Columns(), kind_.layout);
  if (!kind_.clearOnShow) return;
  // Only the boxes are emptied, not the rows, so a today list loaded before the window is shown is
  // still there when it appears.
  Edit1->Clear();
  Edit2->Clear();
  Edit1->SetFocus();
}

// Looks for an exact number in one column. A box with nothing but spaces gives the message and
// leaves the present rows alone; the trimming serves this test only. The column name goes into the
// statement unbound, so it must come from the kind or a literal, and must belong to just one of
// the joined tables, or the database cannot tell which is meant.
void TLoanFindForm::Search(TEdit* box, const QString& column, const QString& message) {
  if (box->Text().trimmed().isEmpty()) {
    Warn(message, box);
    return;
  }
  // The number as typed, bound: a quote in it is part of the number.
  RunTail(" and [" + column + "]=?", {box->Text()});
}

void TLoanFindForm::SpeedButton1Click() { Search(Edit1, kind_.numberColumn, kind_.emptyMessage); }

void TLoanFindForm::SpeedButton2Click() {
  Search(Edit2, QStringLiteral("读者编号"), QStringLiteral("请输入读者编号！"));
}

// Goes through the box and its button handler, so the number searched for stands in the box and a
// blank one gets the usual message.
void TLoanFindForm::SearchItem(const QString& number) {
  Edit1->SetText(number);
  SpeedButton1Click();
}

void TLoanFindForm::SearchReader(const QString& number) {
  Edit2->SetText(number);
  SpeedButton2Click();
}

// For 借阅日期 the tail is " and [借阅日期]=? order by [读者编号]", with today bound as yyyy-mm-dd text. The
// column name is put in as it is and must be one of the joined tables' columns.
void TLoanFindForm::ShowToday(const QString& dateColumn) {
  RunTail(" and [" + dateColumn + "]=? order by [读者编号]", {TodayText()});
}

void TLoanFindForm::BitBtn6Click() {
  QString number;
  // ReadCardNumber has already shown its message on failure; the box and the rows stay as they
  // were.
  if (!ReadCardNumber(&number)) return;
  SearchReader(number);
}

void TLoanFindForm::SpeedButton19Click() {
  // The builder is given the three joined tables, for book loans 书籍资料,读者资料,书籍借阅清单. When it returns
  // no condition nothing is run and the rows stay.
  const std::optional<QString> where = queries::AskWhere(
      frmFindTy, ADOQuery1.GetConnection(), kind_.itemTable + ",读者资料," + kind_.eventTable, shell::SkinForm);
  // One term, so an 或者 in the condition cannot loosen the join.
  if (where) RunTail(" and (" + *where + ")");
}

void TLoanFindForm::SpeedButton20Click() { RunTail(kind_.showAllTail); }

void TLoanFindForm::SpeedButton3Click() {
  // Strictly before today: an item due on 2024-05-10 is not listed on that day but is on
  // 2024-05-11.
  if (kind_.overdue) RunTail(QStringLiteral(" and [应还日期]<? order by [读者编号]"), {TodayText()});
}

void TLoanFindForm::SpeedButton4Click() {
  if (!kind_.loss) return;
  // True also covers a loan that had already gone when the dialog tried to close it, so the list
  // is read again in both cases. The reload shows all loans, and an earlier search is not
  // repeated. A refused or cancelled fine leaves the rows untouched.
  if (ProcessLoss(ADOQuery1, *ADOQuery1.GetConnection())) SpeedButton20Click();
}

void TLoanFindForm::SpeedButton13Click() {
  if (!kind_.layout.isEmpty()) shell::lists::ChooseColumns(DBGridGx1, kind_.layout);
}

void TLoanFindForm::SpeedButton23Click() { shell::lists::PrintGrid(PrintDBGridGx1, kind_.printTitle); }

void TLoanFindForm::SpeedButton24Click() { ExportFindGrid(DBGridGx1); }

// ---- The six windows ----

namespace {
// The book and periodical windows differ only in the noun and the layout names.
LoanFindKind ShelfKind(const QString& noun, const QString& layoutStem, bool loans) {
  // Table and column names are put together from the noun, so it has to match the database
  // exactly. 书籍 with loans gives the tables 书籍资料 and 书籍借阅清单, the key 书籍索引, the number column 书籍编号
  // and the layout bookLendfind; for returns the event table is 书籍归还清单 and the layout
  // bookReturnfind.
  const QString act = loans ? QStringLiteral("借阅") : QStringLiteral("归还");
  LoanFindKind k;
  k.caption = noun + act + QStringLiteral("查询");
  k.itemTable = noun + QStringLiteral("资料");
  k.eventTable = noun + act + QStringLiteral("清单");
  k.key = noun + QStringLiteral("索引");
  k.numberColumn = noun + QStringLiteral("编号");
  k.emptyMessage = QStringLiteral("请输入") + noun + QStringLiteral("编号！");
  k.numberLabel = noun + QStringLiteral("编号：");
  k.showAllTail = QStringLiteral(" order by [读者编号]");
  k.layout = layoutStem + (loans ? QStringLiteral("Lendfind") : QStringLiteral("Returnfind"));
  k.printTitle = noun + act + QStringLiteral("报表");
  k.overdue = loans;
  // Only returns take in withdrawn items and the computed charges. A loan view joins the live item
  // table alone and adds no amounts.
  if (!loans) k.archive = noun + QStringLiteral("注销");
  k.charges = !loans;
  return k;
}

LoanFindKind BookKind(bool loans) {
  LoanFindKind k = ShelfKind(QStringLiteral("书籍"), QStringLiteral("book"), loans);
  // Loss handling is for book loans only, as ProcessLoss reads the 书籍 columns of the row.
  k.loss = loans;
  return k;
}

LoanFindKind PeriodicalKind(bool loans) {
  LoanFindKind k = ShelfKind(QStringLiteral("期刊"), QStringLiteral("qk"), loans);
  // The window is kept between showings, so without this the number of the last search would still
  // be in its box.
  k.clearOnShow = true;
  return k;
}

LoanFindKind AudioVisualKind(bool loans) {
  // The names do not follow the noun pattern of ShelfKind (table 音像制品, number column plain 编号), so
  // they are set one by one. No layout is given, which hides the column chooser and turns off
  // record numbers; overdue, loss, archive and charges are not set either.
  LoanFindKind k;
  k.caption = loans ? QStringLiteral("音像、资料、物品借出查询") : QStringLiteral("音像、资料、物品归还查询");
  k.itemTable = QStringLiteral("音像制品");
  k.eventTable = loans ? QStringLiteral("音像借阅清单") : QStringLiteral("音像归还清单");
  k.key = QStringLiteral("音像索引");
  k.numberColumn = QStringLiteral("编号");
  k.emptyMessage = QStringLiteral("请输入编号！");
  k.numberLabel = QStringLiteral("资料编号：");
  k.printTitle = loans ? QStringLiteral("音像借阅报表") : QStringLiteral("音像归还报表");
  k.clearOnShow = true;
  return k;
}

// Shared by all six windows. The 合计 in the footer of the first column labels the counts and sums
// that stand in the footers further right. An empty title shows the field name.
const GridColumn kReaderColumns[] = {
    {"读者编号", "", 90, fvtStaticText, "合计", true}, {"读者姓名", "", 70}, {"读者类型", "", 70}};

// What was taken and what is owed are computed sums, not money columns: they and their footers
// are shown in the one money format, as the rent and fine beside them are.
void ShowChargesAsMoney(grid::TDBGridGx* g) {
  // Finds the columns by field name, so it must be called after they have been added; a grid
  // without them is left unchanged.
  for (int i = 0; i < g->Columns()->Count(); ++i) {
    grid::TColumnGx* c = g->Columns()->ColumnAt(i);
    if (c->FieldName() != QStringLiteral("实收金额") && c->FieldName() != QStringLiteral("欠款金额")) continue;
    c->SetDisplayFormat(platform::text::MoneyFormat());
    c->Footer()->SetDisplayFormat(platform::text::MoneyFormat());
  }
}

void AddReaderColumns(grid::TDBGridGx* g, bool recordNumbers) {
  // The record-number column has no field and must be added before the others, since the row
  // colouring chosen in the base constructor treats the first column specially.
  if (recordNumbers) AddColumns(g, {{"", "序号", 40}});
  for (const GridColumn& c : kReaderColumns) AddColumns(g, {c});
}
}  // namespace

TfrmbooklendFind::TfrmbooklendFind(platform::db::Connection* connection)
    : TLoanFindForm(connection, BookKind(true)) {
  SetName(QStringLiteral("frmbooklendFind"));
  // The base constructor has already made the grid, so columns can be added here. True matches the
  // layout name that BookKind sets.
  AddReaderColumns(DBGridGx1, true);
  AddColumns(DBGridGx1, {{"书籍编号", "", 100, fvtCount, "", true}, {"书籍名称", "", 180},
                         {"当前本数", "卷册号", 60}, {"中图分类", "", 80}, {"借阅日期", "", 80},
                         {"应还日期", "", 80}, {"书籍价格", "", 70, fvtSum}, {"作者信息", "", 100},
                         {"分类名称", "", 90}, {"出版社名", "", 120}, {"出版日期", "", 80},
                         {"书籍页码", "", 60}, {"操作员", "", 70}});
}

Tfrmbookreturnfind::Tfrmbookreturnfind(platform::db::Connection* connection)
    : TLoanFindForm(connection, BookKind(false)) {
  SetName(QStringLiteral("frmbookreturnfind"));
  AddReaderColumns(DBGridGx1, true);
  // 实收金额 and 欠款金额 are no table columns: ViewSql computes them because this kind has charges. They
  // alone of the charge columns have a sum in the footer.
  AddColumns(DBGridGx1, {{"书籍编号", "", 100, fvtCount, "", true}, {"书籍名称", "", 180},
                         {"当前本数", "卷册号", 60}, {"中图分类", "", 80}, {"借阅日期", "", 80},
                         {"归还日期", "", 80}, {"书籍价格", "", 70, fvtSum}, {"作者信息", "", 100},
                         {"分类名称", "", 90}, {"出版社名", "", 120}, {"出版日期", "", 80},
                         {"书籍页码", "", 60}, {"借出天数", "", 60}, {"租金金额", "", 70},
                         {"超期天数", "", 60}, {"罚款金额", "", 70}, {"归还方式", "", 60},
                         {"实收金额", "", 70, fvtSum}, {"欠款金额", "", 70, fvtSum}, {"收款日期", "", 80},
                         {"收款方式", "", 60}, {"收款操作员", "", 70}, {"操作员", "", 70}});  ShowChargesAsMoney(DBGridGx1);
}

Tfrmqikanlendfind::Tfrmqikanlendfind(platform::db::Connection* connection)
    : TLoanFindForm(connection, PeriodicalKind(true)) {
  SetName(QStringLiteral("frmqikanlendfind"));
  AddReaderColumns(DBGridGx1, true);
  AddColumns(DBGridGx1, {{"期刊编号", "", 100, fvtCount, "", true}, {"期刊名称", "", 180},
                         {"中图分类", "", 80}, {"借阅日期", "", 80}, {"应还日期", "", 80},
                         {"期刊价格", "", 70, fvtSum}, {"主编信息", "", 100}, {"分类名称", "", 90},
                         {"出版社名", "", 120}, {"期刊刊次", "", 60}, {"期刊页数", "", 60},
                         {"操作员", "", 70}});
}

Tfrmqikanreturnfind::Tfrmqikanreturnfind(platform::db::Connection* connection)
    : TLoanFindForm(connection, PeriodicalKind(false)) {
  SetName(QStringLiteral("frmqikanreturnfind"));
  AddReaderColumns(DBGridGx1, true);
  // As in the book returns, the two computed amounts depend on the kind's charges flag, and their
  // money format is set once the columns exist.
  AddColumns(DBGridGx1, {{"期刊编号", "", 100, fvtCount, "", true}, {"期刊名称", "", 180},
                         {"中图分类", "", 80}, {"借阅日期", "", 80}, {"归还日期", "", 80},
                         {"期刊价格", "", 70, fvtSum}, {"主编信息", "", 100}, {"分类名称", "", 90},
                         {"出版社名", "", 120}, {"期刊刊次", "", 60}, {"期刊页数", "", 60},
                         {"借出天数", "", 60}, {"租金金额", "", 70}, {"超期天数", "", 60},
                         {"罚款金额", "", 70}, {"归还方式", "", 60}, {"实收金额", "", 70, fvtSum},
                         {"欠款金额", "", 70, fvtSum}, {"收款日期", "", 80}, {"收款方式", "", 60},
                         {"收款操作员", "", 70}, {"操作员", "", 70}});  ShowChargesAsMoney(DBGridGx1);
}

TfrmYinxiangLendFind::TfrmYinxiangLendFind(platform::db::Connection* connection)
    : TLoanFindForm(connection, AudioVisualKind(true)) {
  SetName(QStringLiteral("frmYinxiangLendFind"));
  // False because AudioVisualKind has no layout, and with it no record numbers.
  AddReaderColumns(DBGridGx1, false);
  AddColumns(DBGridGx1, {{"编号", "", 100, fvtCount, "", true}, {"名称", "", 180}, {"分类名称", "", 90},
                         {"借阅日期", "", 80}, {"应还日期", "", 80}, {"价格", "", 70, fvtSum},
                         {"商品类型", "", 80}, {"出版社名", "", 120}, {"操作员", "", 70}});
}

TfrmYinXiangReturnFind::TfrmYinXiangReturnFind(platform::db::Connection* connection)
    : TLoanFindForm(connection, AudioVisualKind(false)) {
  SetName(QStringLiteral("frmYinXiangReturnFind"));
  AddReaderColumns(DBGridGx1, false);
  // No rent, fine, received or owed columns here: this kind does not ask ViewSql for the computed
  // amounts.
  AddColumns(DBGridGx1, {{"编号", "", 100, fvtCount, "", true}, {"名称", "", 180}, {"分类名称", "", 90},
                         {"借阅日期", "", 80}, {"归还日期", "", 80}, {"价格", "", 70, fvtSum},
                         {"商品类型", "", 80}, {"出版社名", "", 120}, {"借出天数", "", 60},
                         {"操作员", "", 70}});
}

}  // namespace queries::finds
