/*
 * Lists the contents entries kept in 期刊目录 and edits them in a second, modal dialog. The list
 * window runs the searches and owns the query; to add or edit, it puts a row in insert or edit
 * state, sets the dialog's caption and shows it. The dialog works on that same row, posts it on
 * save and cancels it on close if it is still unposted. The two find each other through global
 * pointers, and the list window must be built first because the dialog takes its data source from
 * it.
 */
#include "catalogue/periodicals/IssueContents.h"

#include "catalogue/ListParts.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "shell/SearchBar.h"
#include "shell/SkinEngine.h"
#include "shell/ToolRow.h"
#include "shell/lists/ListServices.h"

namespace catalogue::periodicals {

using namespace platform::ui;
using platform::db::Connection;
using platform::db::DataSetState;
using platform::db::Query;

TfrmqikanMulu* frmqikanMulu = nullptr;
// While this is null, the list's add and edit buttons do nothing.
TfrmAddQikanMulu* frmAddQikanMulu = nullptr;

TfrmqikanMulu::TfrmqikanMulu(Connection* connection) : ADOQuery1(connection) {
  frmqikanMulu = this;
  SetName(QStringLiteral("frmqikanMulu"));
  SetCaption(QStringLiteral("期刊目录管理"));
  SetPosition(poDesktopCenter);
  SetClientWidth(860);
  SetClientHeight(520);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  shell::ToolRow tools(this, "Panel6", 860, shell::ToolRow::Size::Compact);
  tools.Panel()->SetColor(kPanelColor);
  tools.Add({{&SpeedButton14, "SpeedButton14", "添加目录"}, {&SpeedButton15, "SpeedButton15", "修改资料"},
             {&SpeedButton16, "SpeedButton16", "删除目录"}, {&SpeedButton19, "SpeedButton19", "高级查询"},
             {&SpeedButton20, "SpeedButton20", "显示全部"}, {&SpeedButton23, "SpeedButton23", "报表打印"},
             {&SpeedButton24, "SpeedButton24", "导出数据"}, {&SpeedButton25, "SpeedButton25", "退出操作"}});
  using F = TfrmqikanMulu;
  // Has to follow tools.Add, which fills the button pointers used here.
  OnClicks(this, {{SpeedButton14, &F::SpeedButton14Click}, {SpeedButton15, &F::SpeedButton15Click},
                  {SpeedButton16, &F::SpeedButton16Click}, {SpeedButton19, &F::SpeedButton19Click},
                  {SpeedButton20, &F::SpeedButton20Click}});
  shell::lists::WireListOutput(this, SpeedButton23, SpeedButton24, SpeedButton25, PrintDBGridGx1,
                               QStringLiteral("期刊目录报表"));

  const shell::SearchBar search = shell::MakeSearchBar(
      this, "SpeedButton3", [this] { SpeedButton3Click(); },
      {QStringLiteral("按标题"), QStringLiteral("按关键词"), QStringLiteral("按作者"), QStringLiteral("按刊次")}, 80);
  Edit1 = search.edit;
  SpeedButton3 = search.button;
  // The radios come in the order of the labels above: title, keyword, author, issue.
  // SpeedButton3Click relies on this, so reorder both together.
  RadioButton1 = search.radios.at(0);
  RadioButton2 = search.radios.at(1);
  RadioButton3 = search.radios.at(2);
  RadioButton4 = search.radios.at(3);
  RadioButton1->SetChecked(true);
  CheckBox1 = search.fuzzy;

  DBGridGx1 = MakeGrid(this, "DBGridGx1", &DataSource1);
  DBGridGx1->SetAlign(alClient);
  // Adds to the grid's present options instead of replacing them.
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection);
  // The footer shows the word 合计 under the first column and a count under 期刊刊次.
  AddColumns(DBGridGx1, {{"期刊名称", "", 160, grid::fvtStaticText, "合计"}, {"期刊刊次", "", 80, grid::fvtCount, ""},
                         {"标题", "", 220, grid::fvtNon, ""}, {"关键词", "", 120, grid::fvtNon, ""},
                         {"作者", "", 100, grid::fvtNon, ""}, {"备注", "", 140, grid::fvtNon, ""}});
  DBGridGx1->OnDblClick = [this](TObject*) { SpeedButton15Click(); };
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

// Leaves the pointer alone if another instance has replaced this one.
TfrmqikanMulu::~TfrmqikanMulu() {
  if (frmqikanMulu == this) frmqikanMulu = nullptr;
}

void TfrmqikanMulu::FormShow() {
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddRows, false);
  Edit1->Clear();
}

// Show all, quick search and advanced search all end here, each result taking the place of the
// last in the same query.
void TfrmqikanMulu::Load(const QString& sql, const QVariantList& params) {
  platform::db::OpenSql(ADOQuery1, sql, params);
}

void TfrmqikanMulu::SpeedButton20Click() {
  // This order keeps the entries of one periodical together, and within it those of one issue.
  Load(QStringLiteral("select * from [期刊目录] order by [期刊名称],[期刊刊次]"));
}

void TfrmqikanMulu::SpeedButton3Click() {
  // Title is the default when none of the other three is checked. The column name is one of four
  // fixed texts, so it can be joined into the SQL; the typed text goes separately to QuickSearch,
  // which completes the condition.
  QString column = QStringLiteral("标题");
  if (RadioButton2->Checked()) column = QStringLiteral("关键词");
  else if (RadioButton3->Checked()) column = QStringLiteral("作者");
  else if (RadioButton4->Checked()) column = QStringLiteral("期刊刊次");
  shell::QuickSearch(Edit1, Edit1->Text(), CheckBox1->Checked(), "select * from [期刊目录]  where [" + column + "]",
                     [this](const QString& sql, const QVariantList& params) { Load(sql, params); });
}

void TfrmqikanMulu::SpeedButton19Click() {
  // The callback gets a complete statement, so Load runs it without parameters.
  queries::AskWhereAndOpen(frmFindTy, ADOQuery1.GetConnection(), QStringLiteral("期刊目录"), shell::SkinForm,
                           [this](const QString& sql) { Load(sql); });
}

void TfrmqikanMulu::SpeedButton14Click() {
  // A new row is appended to the open result, so some list must have been loaded first.
  if (!frmAddQikanMulu || !ADOQuery1.Active()) return;
  ADOQuery1.Append();
  // The dialog compares its caption with this exact text to know that it is adding; change both
  // together.
  frmAddQikanMulu->SetCaption(QStringLiteral("添加期刊目录"));
  frmAddQikanMulu->ShowModal();
}

void TfrmqikanMulu::SpeedButton15Click() {
  // Editing also needs a current row. A double-click in the grid comes here too and does nothing
  // on an empty list.
  if (!frmAddQikanMulu || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  ADOQuery1.Edit();
  frmAddQikanMulu->SetCaption(QStringLiteral("修改期刊目录"));
  frmAddQikanMulu->ShowModal();
}

void TfrmqikanMulu::SpeedButton16Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // Only an explicit yes deletes; any other answer leaves the row.
  if (MessageBox(QStringLiteral("是否确定删除当前目录？"), QStringLiteral("提示"), MB_YESNO | MB_ICONEXCLAMATION) ==
      idYes)
    ADOQuery1.Delete();
}

TfrmAddQikanMulu::TfrmAddQikanMulu() {
  frmAddQikanMulu = this;
  SetName(QStringLiteral("frmAddQikanMulu"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(420);
  SetClientHeight(300);
  // Read once, here; without a list window the fields stay unbound.
  platform::db::DataSource* source = frmqikanMulu ? &frmqikanMulu->DataSource1 : nullptr;
  struct FieldEdit {
    // Points at the member pointer, so the loop below can store each new edit in its own field.
    TDBEdit** edit;
    const char* name;
    const char* label;
    const char* column;
  };
  const FieldEdit fields[] = {{&DBEdit2, "DBEdit2", "期刊名称：", "期刊名称"}, {&DBEdit10, "DBEdit10", "期刊刊次：", "期刊刊次"},
                         {&DBEdit1, "DBEdit1", "标    题：", "标题"},     {&DBEdit3, "DBEdit3", "关 键 词：", "关键词"},
                         {&DBEdit4, "DBEdit4", "作    者：", "作者"}};
  // Top of the next row. Five fields at 30 pixels each start at 12, 42, 72, 102 and 132, which
  // leaves 162 for the memo; another entry in the table moves the memo down by itself.
  int y = 12;
  for (const FieldEdit& s : fields) {
    (new TLabel(this, QString::fromUtf8(s.label)))->SetBounds(12, y + 4, 70, 18);
    auto* e = new TDBEdit(this);
    e->SetName(QString::fromLatin1(s.name));
    e->SetBounds(84, y, 320, 24);
    e->SetDataField(QString::fromUtf8(s.column));
    e->SetDataSource(source);
    *s.edit = e;
    y += 30;
  }
  // Marks the three fields the save requires; keep it in step with the list in SpeedButton6Click.
  for (TDBEdit* e : {DBEdit2, DBEdit10, DBEdit1}) e->SetColor(kPaleYellow);
  (new TLabel(this, QStringLiteral("备    注：")))->SetBounds(12, y + 4, 70, 18);
  DBMemo1 = new TDBMemo(this);
  DBMemo1->SetName(QStringLiteral("DBMemo1"));
  DBMemo1->SetDataField(QStringLiteral("备注"));
  DBMemo1->SetDataSource(source);
  DBMemo1->SetBounds(84, y, 320, 70);
  // Enter walks the fields; in 作者 it saves.
  const std::pair<TDBEdit*, QWidget*> walk[] = {
      {DBEdit2, DBEdit10}, {DBEdit10, DBEdit1}, {DBEdit1, DBEdit3}, {DBEdit3, DBEdit4}};
  for (const auto& [from, to] : walk) {
    // A plain copy for the lambda, since capturing a structured binding is not allowed before
    // C++20.
    QWidget* next = to;
    from->OnKeyPress = RunOnEnter([next] { next->setFocus(Qt::OtherFocusReason); });
  }
  DBEdit4->OnKeyPress = RunOnEnter([this] { SpeedButton6Click(); });
  SpeedButton6 = new TSpeedButton(this, QStringLiteral("保存"));
  SpeedButton6->SetName(QStringLiteral("SpeedButton6"));
  SpeedButton6->SetBounds(234, 262, 80, 30);
  SpeedButton6->OnClick = [this](TObject*) { SpeedButton6Click(); };
  SpeedButton8 = new TSpeedButton(this, QStringLiteral("取消"));
  SpeedButton8->SetName(QStringLiteral("SpeedButton8"));
  SpeedButton8->SetBounds(324, 262, 80, 30);
  SpeedButton8->OnClick = [this](TObject*) { SpeedButton8Click(); };
}

TfrmAddQikanMulu::~TfrmAddQikanMulu() {
  if (frmAddQikanMulu == this) frmAddQikanMulu = nullptr;
}

// Does not check the pointer: the list window must exist whenever the dialog is shown or closed.
Query& TfrmAddQikanMulu::Rows() const { return frmqikanMulu->ADOQuery1; }

QString TfrmAddQikanMulu::FieldText(const QString& name) const {
  const platform::db::Field* f = Rows().FindField(name);
  // A column absent from the result reads as empty, so a required one would be reported as not
  // filled in.
  return f ? f->AsString() : QString();
}

void TfrmAddQikanMulu::FormShow() { DBEdit2->SetFocus(); }

void TfrmAddQikanMulu::FormClose(TCloseAction&) {
  // After a successful post the row is in neither state, so only unsaved input is thrown away.
  if (Rows().State() == DataSetState::Insert || Rows().State() == DataSetState::Edit) Rows().Cancel();
}

void TfrmAddQikanMulu::SpeedButton6Click() {
  Query& q = Rows();
  // Moves what is typed in the controls into the row before its fields are checked.
  q.UpdateRecord();
  const std::tuple<const char*, const char*, TDBEdit*> required[] = {
      {"期刊名称", "请输入期刊名称！", DBEdit2}, {"期刊刊次", "请输入期刊刊次！", DBEdit10}, {"标题", "请输入期刊标题！", DBEdit1}};
  for (const auto& [column, message, edit] : required) {
    // The first empty field stops the save with its own message; the order of the table is the
    // order of the messages.
    if (!FieldText(QString::fromUtf8(column)).isEmpty()) continue;
    Warn(QString::fromUtf8(message), edit);
    return;
  }
  // Kept now because after Append the current row is the new one and these values are out of
  // reach.
  const QString title = FieldText(QStringLiteral("期刊名称"));
  const QString issue = FieldText(QStringLiteral("期刊刊次"));
  q.Post();  // a refused post shows the database's error; the row stays unsaved, the dialog open
  // Any caption but the adding one counts as an edit, which closes after saving.
  if (Caption() != QStringLiteral("添加期刊目录")) {
    Inform(QStringLiteral("期刊目录修改成功！"));
    Close();
    return;
  }
  if (MessageBox(QStringLiteral("期刊目录添加成功！是否继续添加？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONEXCLAMATION) != idYes) {
    Close();
    return;
  }
  // Entries of one issue are often entered in a row, so the new one starts with the same
  // periodical and issue. Closing now cancels this row; the saved one stays.
  q.Append();
  q.FieldByName("期刊名称")->SetAsString(title);
  q.FieldByName("期刊刊次")->SetAsString(issue);
  DBEdit2->SetFocus();
}

// FormClose does the cancelling of the row.
void TfrmAddQikanMulu::SpeedButton8Click() { Close(); }

}  // namespace catalogue::periodicals
