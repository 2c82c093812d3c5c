/*
 * Runs the reader register: a main list over 读者资料, a tree and search row that narrow it, and a
 * lower panel with the photo and four loan pages of the current reader. Each filter ends in Run,
 * which reopens ADOQuery1; the resulting data change reaches RowChanged through DataSource1, and
 * that refills the detail queries. FormShow must have set ListMode first, since RowChanged does
 * nothing in other modes. Marks live in the 选中 column of the table itself, so commands that work
 * on marked readers first store a pending edit and then act by SQL.
 */
#include "circulation/readers/Reader.h"

#include "circulation/readers/AddReader.h"
#include "circulation/readers/ReaderCommon.h"
#include "circulation/readers/ReaderStatus.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/devices/IcCardReader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "queries/labels/LabelCommands.h"
#include "queries/labels/LabelReport.h"
#include "shell/HookSlot.h"
#include "shell/LibraryRules.h"
#include "shell/ProgressRun.h"
#include "shell/DataModule.h"
#include "shell/ShowPic.h"
#include "shell/SkinEngine.h"
#include "shell/helpers/Pinyin.h"
#include "shell/lists/ListServices.h"
#include "shell/report/ReportHooks.h"

namespace circulation::readers {

using namespace platform::ui;
using platform::db::DataSetState;

Tfrmreader* frmreader = nullptr;

namespace {

// One shared slot for the loan look-up; the ReaderLoans tag struct is never defined and serves to
// keep this slot apart from others with the same function signature.
constexpr auto& LoansHook = shell::HookSlot<std::function<void(const QString&, bool)>, struct ReaderLoans>;

// Selects every column because the code reads fields the grid does not show, such as Image in
// RowChanged.
const char* const kAll = "select * from [读者资料] order by [读者编号]";
// Used here solely as a ListMode value: FormShow shows Panel4 for it, and RowChanged fills the
// photo and the loan pages in no other mode.
const QString kDefaultPassword = QStringLiteral("53719");

// What one page of the lower panel needs: its tab caption, its query and the fields it shows, in
// column order.
struct Detail {
  const char* caption;
  // Must end inside its where clause, because RowChanged appends " and [读者资料].[读者编号]=?" to it.
  const char* sql;
  QStringList columns;
};

// Builds the four pages in tab order. The constructor takes captions and columns from it and
// RowChanged the SQL, both by index 0 to 3, so adding or removing a page also means changing those
// loops and the query, source and grid arrays.
QList<Detail> Details() {
  const QStringList book{"书籍编号", "书籍名称", "当前本数", "中图分类", "借阅日期", "应还日期", "书籍价格",
                         "作者信息", "分类名称", "出版社名", "出版日期", "书籍页码", "操作员"};
  const QStringList periodical{"期刊编号", "期刊名称", "借阅日期", "应还日期", "期刊价格", "主编信息",
                               "分类名称", "出版社名", "期刊刊次", "期刊页数", "操作员"};
  // Turns a current-loan column list into its history form: the due date gives its place to the
  // return date, and days overdue and fine go at the end. The 13 book columns become 15, with 归还日期
  // at index 5. The list passed in must contain 应还日期, since indexOf would otherwise give -1 as the
  // index.
  auto history = [](QStringList c) {
    c[c.indexOf("应还日期")] = "归还日期";
    c << "超期天数" << "罚款金额";
    return c;
  };
  return {
      {"正在借阅的图书",
       "select * from [书籍资料],[读者资料],[书籍借阅清单] where [书籍资料].[ID]=[书籍借阅清单].[书籍索引] and "
       "[读者资料].[读者编号]=[书籍借阅清单].[读者索引]",
       book},
      {"正在借阅的期刊",
       "select * from [期刊资料],[读者资料],[期刊借阅清单] where [期刊资料].[ID]=[期刊借阅清单].[期刊索引] and "
       "[读者资料].[读者编号]=[期刊借阅清单].[读者索引]",
       periodical},
      {"借阅图书历史",
       "select * from [书籍资料],[读者资料],[书籍归还清单] where [书籍资料].[ID]=[书籍归还清单].[书籍索引] and "
       "[读者资料].[读者编号]=[书籍归还清单].[读者索引]",
       history(book)},
      {"借阅期刊历史",
       "select * from [期刊资料],[读者资料],[期刊归还清单] where [期刊资料].[ID]=[期刊归还清单].[期刊索引] and "
       "[读者资料].[读者编号]=[期刊归还清单].[读者索引]",
       history(periodical)},
  };
}

}  // namespace

// Stores the callback that ShowLoans runs. An empty function is allowed: PopupMenu5 then greys out
// its two loan entries and ShowLoans returns at once.
void SetReaderLoansHook(std::function<void(const QString& readerNumber, bool history)> hook) {
  LoansHook() = std::move(hook);
}

// Builds all controls in code and wires their events; no rows are read until FormShow. Panels with
// the same alignment stack in creation order, so moving a block changes the layout.
Tfrmreader::Tfrmreader(platform::db::Connection* connection)
    : ADOQuery1(connection), connection_(connection) {
  frmreader = this;
  SetName(QStringLiteral("frmreader"));
  SetCaption(QStringLiteral("读者资料管理"));
  SetClientWidth(1000);
  SetClientHeight(640);
  SetWindowState(wsMaximized);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(40);
  // Running x position of the toolbar: each button is 66 wide and moves it by 68, so the buttons
  // start at 4, 72, 140 and so on. The order of the calls below is therefore the order on screen.
  int left = 4;
  auto button = [this, &left](const char* name, const QString& caption, std::function<void()> run) {
    auto* b = Make<TSpeedButton>(Panel1, name, left, 4, 66, 32, caption);
    // The action is copied into the handler, because the parameter is gone by the time of a click.
    b->OnClick = [run](TObject*) { run(); };
    left += 68;
    return b;
  };
  SpeedButton14 = button("SpeedButton14", QStringLiteral("添加读者"), [this] { SpeedButton14Click(); });
  SpeedButton15 = button("SpeedButton15", QStringLiteral("修改资料"), [this] { SpeedButton15Click(); });
  SpeedButton16 = button("SpeedButton16", QStringLiteral("删除读者"), [this] { SpeedButton16Click(); });
  SpeedButton17 = button("SpeedButton17", QStringLiteral("删除选中"), [this] { SpeedButton17Click(); });
  SpeedButton18 = button("SpeedButton18", QStringLiteral("选中操作"), [this] { DropDown(SpeedButton18, PopupMenu1); });
  SpeedButton19 = button("SpeedButton19", QStringLiteral("高级查询"), [this] { SpeedButton19Click(); });
  SpeedButton20 = button("SpeedButton20", QStringLiteral("显示全部"), [this] { SpeedButton20Click(); });
  SpeedButton2 = button("SpeedButton2", QStringLiteral("到期查询"), [this] { SpeedButton2Click(); });
  SpeedButton21 = button("SpeedButton21", QStringLiteral("打印条码"), [this] { DropDown(SpeedButton21, PopupMenu2); });
  SpeedButton22 = button("SpeedButton22", QStringLiteral("条码设计"), [this] { DropDown(SpeedButton22, PopupMenu3); });
  SpeedButton23 = button("SpeedButton23", QStringLiteral("报表打印"),
                         [this] { shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("读者资料报表")); });
  SpeedButton24 = button("SpeedButton24", QStringLiteral("导出数据"), [this] { DropDown(SpeedButton24, PopupMenu4); });
  SpeedButton13 = button("SpeedButton13", QStringLiteral("设置列选"),
                         [this] { shell::lists::ChooseColumns(DBGridGx1, QStringLiteral("reader")); });
  SpeedButton25 = button("SpeedButton25", QStringLiteral("退出操作"), [this] { Close(); });
  // The program has no template designer yet; the design entries wait for it.
  SpeedButton22->SetEnabled(shell::report::DesignerAvailable());

  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alTop);
  Panel2->SetHeight(34);
  Edit1 = Make<TEdit>(Panel2, "Edit1", 8, 6, 160, 22);
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton3Click(); });
  SpeedButton3 = Make<TSpeedButton>(Panel2, "SpeedButton3", 170, 6, 44, 22, QStringLiteral("查询"));
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton1 = Make<TSpeedButton>(Panel2, "SpeedButton1", 216, 6, 44, 22, QStringLiteral("读卡"));
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  RadioButton1 = Make<TRadioButton>(Panel2, "RadioButton1", 270, 6, 90, 22, QStringLiteral("按读者编号"));
  RadioButton1->SetChecked(true);
  RadioButton2 = Make<TRadioButton>(Panel2, "RadioButton2", 364, 6, 90, 22, QStringLiteral("按姓名拼音"));
  RadioButton3 = Make<TRadioButton>(Panel2, "RadioButton3", 458, 6, 90, 22, QStringLiteral("按读者姓名"));
  CheckBox1 = Make<TCheckBox>(Panel2, "CheckBox1", 556, 6, 90, 22, QStringLiteral("模糊查询"));
  CheckBox1->SetChecked(true);

  TreeView1 = new TTreeView(this);
  TreeView1->SetName(QStringLiteral("TreeView1"));
  TreeView1->SetAlign(alLeft);
  TreeView1->SetWidth(150);
  TreeView1->setHeaderHidden(true);
  TreeView1->SetReadOnly(true);
  TreeView1->OnClick = [this](TObject*) { TreeView1Click(); };

  Panel4 = new TPanel(this);
  Panel4->SetName(QStringLiteral("Panel4"));
  Panel4->SetAlign(alBottom);
  Panel4->SetHeight(200);
  Image1 = new TImage(Panel4);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alLeft);
  Image1->SetWidth(150);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  Image1->SetCenter(true);
  PageControl1 = new TPageControl(Panel4);
  PageControl1->SetName(QStringLiteral("PageControl1"));
  PageControl1->SetAlign(alClient);
  const QList<Detail> details = Details();
  // Sets up page i with its own query, data source and grid. The queries get their connection here
  // but no SQL; RowChanged supplies that for each reader.
  for (int i = 0; i < 4; ++i) {
    auto* sheet = new TTabSheet(PageControl1, QString::fromUtf8(details[i].caption));
    sheet->SetName(QStringLiteral("TabSheet%1").arg(i + 1));
    DetailQueries[i].SetConnection(connection);
    DetailQueries[i].SetReadOnly(true);
    DetailSources[i].SetDataSet(&DetailQueries[i]);
    grid::TDBGridGx* g = MakeListGrid(sheet);
    // Numbered from 2 because DBGridGx1 is the main list, so the pages hold DBGridGx2 to
    // DBGridGx5.
    g->SetName(QStringLiteral("DBGridGx%1").arg(i + 2));
    const QStringList& columns = details[i].columns;
    for (const QString& field : columns) {
      const bool price = field.endsWith(QStringLiteral("价格"));
      grid::TFooterValueType footer = grid::fvtNon;
      if (field == columns.front()) footer = grid::fvtCount;
      // Sums the price columns of books and periodicals by their shared ending 价格, and the fine
      // column, which only the two history pages have.
      if (price || field == QStringLiteral("罚款金额")) footer = grid::fvtSum;
      AddListColumn(g, field, field == QStringLiteral("当前本数") ? QStringLiteral("卷册号") : QString(), 80, footer);
    }
    // "合计" under the first column, the count under the item number.
    g->Columns()->ColumnAt(0)->Footer()->SetValueType(grid::fvtStaticText);
    g->Columns()->ColumnAt(0)->Footer()->SetValue(QStringLiteral("合计"));
    g->Columns()->ColumnAt(1)->Footer()->SetValueType(grid::fvtCount);
    g->SetDataSource(&DetailSources[i]);
    shell::lists::AttachListServices(g, &DetailQueries[i], shell::lists::RowColours::OddRows, false);
    DetailGrids[i] = g;
  }

  DBGridGx1 = MakeListGrid(this);
  // The grid as a whole must accept edits for the 选中 box to be ticked; the other columns are then
  // locked one by one. A column inserted before 选中 would shift the index the locking loop starts
  // from.
  DBGridGx1->SetReadOnly(false);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgEditing);
  shell::lists::KeepRowsToWindow(DBGridGx1, ADOQuery1);
  AddListColumn(DBGridGx1, QString(), QStringLiteral("序号"), 40)->SetReadOnly(true);
  AddListColumn(DBGridGx1, QStringLiteral("选中"), {}, 36)->SetCheckboxes(true);
  AddListColumn(DBGridGx1, QStringLiteral("读者状态"), {}, 60, grid::fvtStaticText);
  AddListColumn(DBGridGx1, QStringLiteral("读者编号"), {}, 90, grid::fvtCount);
  for (const char* f : {"读者姓名", "读者性别", "读者类型", "单位部门"})
    AddListColumn(DBGridGx1, QString::fromUtf8(f), {}, 70);
  AddListColumn(DBGridGx1, QStringLiteral("押金金额"), {}, 80, grid::fvtSum, QStringLiteral("￥,0.00"));
  for (const char* f : {"身份证号", "出生日期", "办证日期", "截止日期", "联系电话", "电子邮件", "联系地址"})
    AddListColumn(DBGridGx1, QString::fromUtf8(f), {}, 90);
  AddListColumn(DBGridGx1, QStringLiteral("借阅次数"), {}, 60, grid::fvtSum);
  AddListColumn(DBGridGx1, QStringLiteral("无限制"), {}, 50);
  // Only the mark is changed in the grid; the reader form edits the rest.
  for (int i = 2; i < DBGridGx1->Columns()->Count(); ++i) DBGridGx1->ColumnAt(i)->SetReadOnly(true);
  DBGridGx1->SetDataSource(&DataSource1);
  DBGridGx1->OnDblClick = [this](TObject*) { SpeedButton15Click(); };
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddAndFirst, true);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
  // Connects the list to the lower panel: RowChanged runs on data changes of ADOQuery1, which
  // include moving to another row and reopening the list.
  DataSource1.OnDataChange = [this](platform::db::DataSource&, platform::db::Field*) { RowChanged(); };

  // Builds a popup menu from pairs of caption and action, in the order given.
  auto menu = [this](const char* name, const QList<std::pair<QString, std::function<void()>>>& items) {
    auto* m = new TPopupMenu(this);
    m->SetName(QString::fromUtf8(name));
    for (const auto& entry : items) {
      auto* item = new TMenuItem(this, entry.first);
      item->OnClick = [run = entry.second](TObject*) { run(); };
      m->Items()->Add(item);
    }
    return m;
  };
  PopupMenu1 = menu("PopupMenu1", {{QStringLiteral("【只显示选中记录】"), [this] { ShowMarked(); }},
                                   {QStringLiteral("【选中全部记录】"), [this] { MarkAll(); }},
                                   {QStringLiteral("【把选中记录变为不选中】"), [this] { UnmarkAll(); }},
                                   {QStringLiteral("【批量获取读者姓名拼音简码】"), [this] { FillPinyin(); }}});
  PopupMenu2 = menu("PopupMenu2", {{QStringLiteral("打印读者条形码"), [this] { PrintLabels(false); }},
                                   {QStringLiteral("打印读者借阅证"), [this] { PrintLabels(true); }}});
  PopupMenu3 = menu("PopupMenu3", {{QStringLiteral("设计读者条形码"), [this] { DesignLabels(false); }},
                                   {QStringLiteral("设计读者借阅证"), [this] { DesignLabels(true); }}});
  // The export menu gets a function that returns the grid, so the grid is looked up when the
  // function is called.
  PopupMenu4 = shell::lists::MakeExportMenu(this, [this] { return DBGridGx1; });
  PopupMenu4->SetName(QStringLiteral("PopupMenu4"));
  PopupMenu5 = menu("PopupMenu5", {{QStringLiteral("查看照片"), [this] { ShowPhoto(); }},
                                   {QStringLiteral("查询正在借阅的书籍"), [this] { ShowLoans(false); }},
                                   {QStringLiteral("查询历史借阅记录"), [this] { ShowLoans(true); }}});
  // The loan look-ups need the find windows, which the program block hands over.
  PopupMenu5->OnPopup = [this](TObject*) {
    // Checked at each popup and not once here, because the hook may be set after this form is
    // created. Entries 1 and 2 are the loan look-ups; entry 0, the photo, stays enabled, so a new
    // entry placed above them would shift these indexes.
    const bool available = bool(LoansHook());
    PopupMenu5->Items()->Items(1)->SetEnabled(available);
    PopupMenu5->Items()->Items(2)->SetEnabled(available);
  };
  DBGridGx1->SetPopupMenu(PopupMenu5);
}

// Clears the global pointer only while it still names this form, so destroying an older instance
// does not lose a newer one.
Tfrmreader::~Tfrmreader() {
  if (frmreader == this) frmreader = nullptr;
}

void Tfrmreader::DropDown(TSpeedButton* button, TPopupMenu* menu) {
  // The lower left corner of the button in screen coordinates, so the menu opens directly beneath
  // it.
  const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
  menu->Popup(at.x(), at.y());
}

// The one way the list gets new rows. Values the user types or picks go in as parameters, not as
// part of the SQL text.
void Tfrmreader::Run(const QString& sql, const QVariantList& params) {
  platform::db::OpenSql(ADOQuery1, sql, params);
}

// Prepares the form each time it is shown: the mode first, because opening the list already
// triggers RowChanged, which reads it; then the columns, the type tree and the full list.
void Tfrmreader::FormShow() {
  ListMode = shell::dm ? shell::dm->ListMode : QString();
  // Any other mode value leaves the panel as visible as it was before.
  if (ListMode == kDefaultPassword) Panel4->SetVisible(true);
  else if (ListMode == QStringLiteral("0")) Panel4->SetVisible(false);
  // The layout name is the one 设置列选 passes to ChooseColumns; the two must stay the same.
  shell::lists::LoadLayout(*DBGridGx1->Columns(), QStringLiteral("reader"));
  // The tree is rebuilt on each show, so a reader type added meanwhile appears and no entry is
  // doubled.
  TreeView1->Clear();
  TreeView1->AddChild(nullptr, QStringLiteral("全部读者"));
  platform::db::Query types(connection_);
  types.SetSQL(QStringLiteral("select * from [读者类型] order by [类型名称]"));
  types.Open();
  for (types.First(); !types.Eof(); types.Next())
    TreeView1->AddChild(nullptr, types.FieldByName(QStringLiteral("类型名称"))->AsString());
  SpeedButton20Click();
  Edit1->Clear();
  Edit1->SetFocus();
}

void Tfrmreader::SpeedButton20Click() { Run(QString::fromUtf8(kAll)); }

void Tfrmreader::TreeView1Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  // The root entry is recognised by its caption, which must match the text FormShow gives it; the
  // text of any other node is used as the type to filter by.
  if (node->Text() == QStringLiteral("全部读者")) {
    SpeedButton20Click();
    return;
  }
  try {
    Run(QStringLiteral("select * from [读者资料] where [读者类型]=?"), {node->Text()});
  } catch (const platform::db::DbError&) {
  }
}

// Searches one column for the typed text. With 模糊查询 ticked the text may stand anywhere in the
// value, so 12 finds 0123; without it the value must equal the text.
void Tfrmreader::SpeedButton3Click() {
  const QString text = Edit1->Text();
  if (text.trimmed().isEmpty()) {
    Warn(QStringLiteral("请输入查询内容！"));
    Edit1->SetFocus();
    return;
  }
  // The column name is put into the SQL as text, since a name cannot be a parameter; it comes from
  // the three fixed names here, never from the input.
  QString column = QStringLiteral("读者编号");
  if (RadioButton2->Checked()) column = QStringLiteral("拼音");
  if (RadioButton3->Checked()) column = QStringLiteral("读者姓名");
  // The text goes in as typed (blanks kept), bound.
  if (CheckBox1->Checked())
    Run(QStringLiteral("select * from [读者资料]  where [%1] like ?").arg(column), {"%" + text + "%"});
  else
    Run(QStringLiteral("select * from [读者资料]  where [%1]=?").arg(column), {text});
}

void Tfrmreader::SpeedButton1Click() {
  QString number;
  if (!platform::devices::ReadReaderNumber(platform::devices::IcCard(), &number)) {
    MessageDlg(QStringLiteral("初始化失败！"), mtError, mbOK);
    return;
  }
  Edit1->SetText(number);
  SpeedButton3Click();
}

// Lists readers whose card has run out. The comparison is strict, so a card ending today is still
// left out and one that ended yesterday is listed; readers with 无限制 set to anything but 否 never
// appear.
void Tfrmreader::SpeedButton2Click() {
  Run(QStringLiteral("select *  from [读者资料] where [无限制]='否'  and [截止日期]<? order by [读者编号]"),
      {platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd"))});
}

void Tfrmreader::SpeedButton19Click() {
  // Yields a finished SQL condition, or nothing, in which case the list stays as it is. The
  // condition is appended directly after "where", so it must be complete and bring its own values.
  const std::optional<QString> where =
      queries::AskWhere(frmFindTy_, connection_, QStringLiteral("读者资料"), [](TForm* made) {
        // The builder's own pickers wear the skin too.
        static_cast<queries::TfrmFindTy*>(made)->OnNewForm = [](TForm* f) { shell::SkinForm(f); };
        shell::SkinForm(made);
      });
  if (where) Run(QStringLiteral("select * from [读者资料] where ") + *where);
}

void Tfrmreader::ShowMarked() {
  // Stores a tick still being edited in the grid, so that the query below finds that reader as
  // well.
  ADOQuery1.CheckBrowseMode();
  // The literal for true comes from the connection, because databases write boolean values
  // differently.
  Run(QStringLiteral("select * from [读者资料] where [选中]=%1 order by [读者编号]").arg(connection_->BoolLiteral(true)));
}

// Marks every reader in the table, not just those the current filter shows. The full list is then
// opened so that the user sees all that a following batch command would reach.
void Tfrmreader::MarkAll() {
  ADOQuery1.CheckBrowseMode();
  connection_->Execute(QStringLiteral("update [读者资料] set [选中]=%1").arg(connection_->BoolLiteral(true)));
  SpeedButton20Click();
}

void Tfrmreader::UnmarkAll() {
  ADOQuery1.CheckBrowseMode();
  // Limited to marked rows, so the others are not written needlessly.
  connection_->Execute(QStringLiteral("update [读者资料] set [选中]=%1 where [选中]=%2")
                           .arg(connection_->BoolLiteral(false), connection_->BoolLiteral(true)));
  SpeedButton20Click();
}

// Writes the pinyin initials of all readers, whatever the list currently shows, through a query of
// its own. Codes already present are replaced.
void Tfrmreader::FillPinyin() {
  if (MessageBox(QStringLiteral("是否确定执行【批量获取读者姓名拼音简码】？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONINFORMATION) != idYes)
    return;
  platform::db::Query q(connection_);
  q.SetSQL(QStringLiteral("select 读者编号,读者姓名,拼音 from [读者资料] order by [读者编号]"));
  q.Open();
  shell::ProgressRun progress(q.RecordCount());
  progress.EachRow(q, QStringLiteral("系统正在执行操作... "), [&] {
    const platform::db::Field* name = q.FieldByName(QStringLiteral("读者姓名"));
    // Leaves this row only and goes on with the next; a reader without a name keeps the code he
    // has.
    if (name->IsNull() || name->AsString().isEmpty()) return;
    q.Edit();
    q.FieldByName(QStringLiteral("拼音"))->SetAsString(shell::helpers::PinyinInitials(name->AsString().trimmed()));
    q.Post();
  });
}

// Opens the reader form on a freshly appended row of the list's own query. Nothing here posts or
// cancels that row. The form is checked for first, since otherwise a row would be begun with no
// form to finish it.
void Tfrmreader::AddReader() {
  if (!frmAddreader) return;
  ADOQuery1.Append();
  // Set after Append, as the defaults go into the new row.
  TfrmAddreader::SetNewReaderDefaults(ADOQuery1);
  frmAddreader->SetCaption(QStringLiteral("添加新读者"));
  frmAddreader->DBDateTimeEditGx3->SetEnabled(false);
  frmAddreader->ShowModal();
}

void Tfrmreader::SpeedButton14Click() { AddReader(); }

// Puts the current row into edit state and opens the same form on it; a double click on the list
// comes here too. While the row is edited RowChanged keeps the photo and loan pages empty.
void Tfrmreader::SpeedButton15Click() {
  if (!frmAddreader || ADOQuery1.IsEmpty()) return;
  ADOQuery1.Edit();
  frmAddreader->SetCaption(QStringLiteral("修改读者资料"));
  frmAddreader->ShowModal();
}

// Deletes the current reader after testing twice: before the question, so the user is not asked in
// vain, and again inside the transaction, where the answer holds until the commit.
void Tfrmreader::SpeedButton16Click() {
  if (ADOQuery1.IsEmpty()) return;
  const QString number = ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString();
  // Items still out or a deposit left: a deleted reader must leave no loan and no money behind.
  if (const QString refusal = shell::ReaderDeleteRefusal(*connection_, number); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  const QString name = ADOQuery1.FieldByName(QStringLiteral("读者姓名"))->AsString();
  if (MessageDlg(QStringLiteral("是否确定删除读者：《") + name + QStringLiteral("》？"), mtConfirmation,
                 mbYes | mbNo) != mrYes)
    return;
  // While the question was open another desk may have lent to him, moved his deposit or made a
  // charge of his owed again: asked again of the reader as stored, his row held until he goes.
  platform::db::Connection& db = *connection_;
  db.BeginTrans();
  try {
    // An empty result means the row is gone. A number differing from the one the user confirmed
    // means the row no longer stands for that reader, so the deletion is refused.
    const QVariantList stored = ADOQuery1.HoldCurrentRow({QStringLiteral("读者编号")});
    QString refusal = stored.isEmpty() || stored.front().toString() != number
                          ? QStringLiteral("此读者资料已被其他操作员修改，请刷新列表！")
                          : shell::ReaderDeleteRefusal(db, number);
    if (refusal.isEmpty()) {
      ADOQuery1.Delete();
      db.CommitTrans();
      return;
    }
    // Rolled back before the message, so the held row is not kept from other desks while the box
    // is open.
    db.RollbackTrans();
    Warn(refusal);
  } catch (const platform::db::DbError& e) {
    // A failed commit may already have ended the transaction, and then there is nothing left to
    // roll back.
    if (db.InTransaction()) db.RollbackTrans();
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
  }
}

// Deletes all marked readers who may go, after two confirmations. It covers marked rows the
// current filter hides.
void Tfrmreader::SpeedButton17Click() {
  if (ADOQuery1.IsEmpty()) return;
  // A tick not yet posted would be missed by the SQL below, which looks at the table and not at
  // the grid.
  ADOQuery1.CheckBrowseMode();
  if (MessageBox(QStringLiteral("是否确定批量删除所选中的记录？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONEXCLAMATION) != idYes)
    return;
  if (MessageBox(QStringLiteral("请再次确认是否批量删除所选中的记录？删除后将不能恢复！"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONINFORMATION) != idYes)
    return;
  // Marked readers who still hold items or a deposit stay, marked, so their loans keep their
  // reader and their money its ledger.
  const QString marked = QStringLiteral("[选中]=") + connection_->BoolLiteral(true);
  // The test is part of the delete statement itself, so each reader is judged by the database as
  // he is removed and not from an earlier reading.
  connection_->Execute(QStringLiteral("delete from [读者资料] where ") + marked + QStringLiteral(" and ") +
                       shell::ReaderRemovableCondition(*connection_));
  SpeedButton20Click();
  platform::db::Query left(connection_);
  // Whoever is still marked now was held back. With 5 marked and 2 of them having loans, 3 are
  // deleted, the count gives 2 and the warning follows.
  left.SetSQL(QStringLiteral("select count(*) from [读者资料] where ") + marked);
  left.Open();
  if (left.Fields().front()->AsInteger() > 0)
    Warn(QStringLiteral("选中的读者中有借阅未归还、押金未退还或欠款未交的，未删除！\n押金请在【读者退卡】中退还，欠款请在借还台收取。"));
}

// Reads the photo from the table by reader number instead of taking it from the list row. With no
// row, no picture or no viewer form it returns without a message.
void Tfrmreader::ShowPhoto() {
  if (ADOQuery1.IsEmpty()) return;
  platform::db::Query q(connection_);
  q.SetSQL(QStringLiteral("select Image from 读者资料 where 读者编号=?"));
  q.SetParams({ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString()});
  q.Open();
  const QImage photo = q.IsEmpty() ? QImage() : DecodePhoto(q.Fields().front());
  if (photo.isNull() || !shell::frmShowPic) return;
  shell::frmShowPic->Image1->SetPicture(photo);
  shell::frmShowPic->ShowModal();
}

// Refills the lower panel for the current reader. This costs four queries for each change of row,
// which is why it is skipped in modes other than the one that shows the panel.
void Tfrmreader::RowChanged() {
  if (ListMode != kDefaultPassword || filling_) return;
  // Keeps a data change that arrives during the fill from starting it again; each way out below
  // has to reset it.
  filling_ = true;
  const DataSetState state = ADOQuery1.State();
  // With no row, or one being added or edited, the pages are emptied, so they never show the loans
  // of a reader other than the one in the form.
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || state == DataSetState::Edit || state == DataSetState::Insert) {
    for (auto& q : DetailQueries) q.Close();
    Image1->SetVisible(false);
    filling_ = false;
    return;
  }
  const QImage photo = DecodePhoto(ADOQuery1.FieldByName(QStringLiteral("Image")));
  Image1->SetVisible(!photo.isNull());
  Image1->SetPicture(photo);
  const QString number = ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString();
  const QList<Detail> details = Details();
  for (int i = 0; i < 4; ++i) {
    // Closed before its SQL and parameter are replaced, then opened for the new reader number.
    DetailQueries[i].Close();
    DetailQueries[i].SetSQL(QString::fromUtf8(details[i].sql) + QStringLiteral(" and [读者资料].[读者编号]=?"));
    DetailQueries[i].SetParams({number});
    DetailQueries[i].Open();
  }
  filling_ = false;
}

// Prints barcodes, or library cards when card is true, for the rows now in the list, so the filter
// decides who is included.
void Tfrmreader::PrintLabels(bool card) {
  // A pending mark belongs in the rows the labels are printed from.
  try {
    ADOQuery1.CheckBrowseMode();
  } catch (const platform::db::DbError& e) {
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    return;
  }
  // The labels walk the whole list; the reader chosen before stays the current one.
  const bool any = !ADOQuery1.IsEmpty();
  // A bookmark is taken only when there is a row to return to.
  const platform::db::Bookmark current = any ? ADOQuery1.GetBookmark() : platform::db::Bookmark();
  queries::labels::PrintReaderLabels(ADOQuery1, card, this);
  // Checked again because printing works on this same query; the bookmark is used only while the
  // query is open and still holds that row.
  if (any && ADOQuery1.Active() && ADOQuery1.BookmarkValid(current)) ADOQuery1.GotoBookmark(current);
}

void Tfrmreader::DesignLabels(bool card) {
  if (!shell::report::DesignerAvailable()) return;
  // Lives only until this method returns, and the report handed to the designer is part of it.
  queries::labels::LabelReport labels(&ADOQuery1, card, this);
  const QString file = card ? QStringLiteral("report/reader.rpf") : QStringLiteral("report/readercode.rpf");
  if (labels.OpenTemplate(file)) shell::report::OpenDesigner(labels.rpReport1);
}

void Tfrmreader::ShowLoans(bool history) {
  // The hook is tested here as well as in the menu, because calling an empty std::function throws.
  if (ADOQuery1.IsEmpty() || !LoansHook()) return;
  // The flag is passed on as it stands: false asks for items still out, true for past loans.
  LoansHook()(ADOQuery1.FieldByName(QStringLiteral("读者编号"))->AsString(), history);
}

}  // namespace circulation::readers
