/*
 * Runs the fuller query dialog, which reads the columns of the caller's tables from the database
 * and builds a where text with an optional sort order. The list rows generate the text in Memo1,
 * but the memo is what counts: it can also be filled from a saved condition, and OK and save both
 * check its content against the offered columns and tables. The position of a field in the combo
 * boxes is also its index in columns_, so both are rebuilt together on each show. AskWhere and
 * AskWhereAndOpen wrap the exchange for callers: set TableList, show, test Confirmed, take
 * WhereText.
 */
#include "queries/QueryBuilder.h"

#include <QHeaderView>

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/Condition.h"
#include "queries/ValuePicker.h"
#include "queries/SavedConditions.h"

namespace queries {

using namespace platform::ui;
using platform::db::Query;

namespace {

// Keys, passwords, marks and pictures are never offered.
bool Excluded(const QString& name) {
  // The lookup is case-sensitive, which is why ID and id are both listed; a new entry needs each
  // spelling that can occur. A name dropped here is also missing from OfferedColumns, so
  // CheckCondition refuses it in the memo too.
  static const QStringList excluded = {"ID", "id", "密码", "选中", "电子照片", "图片",
                                       "大图片", "照片", "image", "bookimage", "qkimage"};
  return excluded.contains(name);
}

TComboBox* MakeBuilderCombo(QWidget* parent, const char* name, int left, int top, int width,
                     const QStringList& items = {}) {
  auto* box = new TComboBox(parent);
  box->SetName(QString::fromLatin1(name));
  box->SetStyle(csDropDownList);
  box->SetBounds(left, top, width, 22);
  box->SetItems(items);
  return box;
}

TSpeedButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                         int top, int width) {
  auto* b = new TSpeedButton(parent, caption);
  b->SetName(QString::fromLatin1(name));
  b->SetBounds(left, top, width, 26);
  return b;
}

}  // namespace

// ADOQuery1 reads the table columns, while ADOQuery2 serves both the value picker and the name
// check on saving. The connection is kept as a plain pointer that the destructor does not free, so
// it must stay alive as long as the form.
TfrmFindTy::TfrmFindTy(platform::db::Connection* connection)
    : ADOQuery1(connection), ADOQuery2(connection), connection_(connection) {
  SetUpDialog(this, "frmFindTy", QStringLiteral("查询"), 640, 470);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery2.Name = QStringLiteral("ADOQuery2");

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(0, 0, 640, 40);
  MakeLabel(Panel1, QStringLiteral("查询字段"), 6, 12);
  ComboBox1 = MakeBuilderCombo(Panel1, "ComboBox1", 60, 9, 120);
  ComboBox1->OnSelect = [this](TObject*) { ComboBox1Click(); };
  MakeLabel(Panel1, QStringLiteral("比较符"), 186, 12);
  ComboBox2 = MakeBuilderCombo(Panel1, "ComboBox2", 228, 9, 78);
  ComboBox2->OnSelect = [this](TObject*) { ComboBox2Click(); };
  MakeLabel(Panel1, QStringLiteral("值"), 310, 12);
  xeEdit1 = new editors::TxeEdit(Panel1);
  xeEdit1->SetName(QStringLiteral("xeEdit1"));
  xeEdit1->SetBounds(326, 9, 100, 22);
  SpeedButton2 = MakeButton(Panel1, "SpeedButton2", QStringLiteral("…"), 426, 8, 22);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  // The three value editors share one place, and ComboBox1Click shows the one that fits the field.
  // The text editor is 100 wide plus 22 for its button, which equals the 122 of the other two.
  xeCalcEdit1 = new editors::TxeCalcEdit(Panel1);
  xeCalcEdit1->SetName(QStringLiteral("xeCalcEdit1"));
  xeCalcEdit1->SetBounds(326, 9, 122, 22);
  xeCalcEdit1->SetVisible(false);
  DateTimePicker1 = new TDateTimePicker(Panel1);
  DateTimePicker1->SetName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->SetBounds(326, 9, 122, 22);
  DateTimePicker1->SetVisible(false);
  MakeLabel(Panel1, QStringLiteral("关系"), 452, 12);
  // These words reach JoinConditions through the list rows, where anything other than 并且 becomes
  // or.
  ComboBox4 = MakeBuilderCombo(Panel1, "ComboBox4", 480, 9, 56,
                        {QStringLiteral("并且"), QStringLiteral("或者")});
  SpeedButton1 = MakeButton(Panel1, "SpeedButton1", QStringLiteral("＋添加条件(&A)"), 540, 7, 96);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetBounds(4, 44, 632, 150);
  ListView1->SetHint(QStringLiteral("双击删除选中的行"));
  ListView1->SetShowHint(true);
  ListView1->AddColumn(QStringLiteral("查询字段"), 140);
  ListView1->AddColumn(QStringLiteral("比较符"), 90);
  ListView1->AddColumn(QStringLiteral("值"), 215);
  ListView1->AddColumn(QStringLiteral("关系"), 70);
  // Holds the SQL of the row; showIf reads it back as cell 4.
  ListView1->AddColumn(QStringLiteral("sql"), 0);
  ListView1->setColumnHidden(4, true);
  ListView1->OnDblClick = [this](TObject*) { ListView1DblClick(); };

  Memo1 = new TMemo(this);
  Memo1->SetName(QStringLiteral("Memo1"));
  Memo1->SetBounds(4, 198, 632, 80);

  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetBounds(0, 282, 640, 40);
  MakeLabel(Panel2, QStringLiteral("排序字段"), 6, 12);
  ComboBox3 = MakeBuilderCombo(Panel2, "ComboBox3", 60, 9, 130);
  ComboBox3->OnSelect = [this](TObject*) { ComboBox3Click(); };
  MakeLabel(Panel2, QStringLiteral("排序方法"), 196, 12);
  ComboBox5 = MakeBuilderCombo(Panel2, "ComboBox5", 250, 9, 70,
                        {QStringLiteral("升序"), QStringLiteral("降序")});
  SpeedButton3 = MakeButton(Panel2, "SpeedButton3", QStringLiteral("添加排序(&P)"), 330, 7, 90);
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton4 = MakeButton(Panel2, "SpeedButton4", QStringLiteral("删除排序(&O)"), 426, 7, 90);
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };

  ListBox1 = new TListView(this);
  ListBox1->SetName(QStringLiteral("ListBox1"));
  ListBox1->SetBounds(4, 326, 632, 90);
  ListBox1->AddColumn(QString(), 600);
  ListBox1->setHeaderHidden(true);

  Panel3 = new TPanel(this);
  Panel3->SetName(QStringLiteral("Panel3"));
  Panel3->SetBounds(0, 420, 640, 50);
  Panel3->SetColor(QColor(0xC3, 0xE5, 0xFD));
  SpeedButton5 = MakeButton(Panel3, "SpeedButton5", QStringLiteral("确定"), 250, 12, 86);
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton6 = MakeButton(Panel3, "SpeedButton6", QStringLiteral("取消"), 344, 12, 86);
  SpeedButton6->OnClick = [this](TObject*) { SpeedButton6Click(); };
  SpeedButton7 = MakeButton(Panel3, "SpeedButton7", QStringLiteral("保存条件"), 438, 12, 86);
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
  SpeedButton8 = MakeButton(Panel3, "SpeedButton8", QStringLiteral("打开条件"), 532, 12, 86);
  SpeedButton8->OnClick = [this](TObject*) { SpeedButton8Click(); };
}

// Null until SpeedButton8Click has opened the saved conditions for the first time.
TfrmZhtj* TfrmFindTy::SavedConditions() const { return frmZhtj_; }

TfrmFindTy::~TfrmFindTy() {
  if (frmZhtj_) frmZhtj_->Free();
  // The picker may be the shared frmFindTySel, so it is freed only if this form created it.
  if (ownsPicker_ && ValuePicker) ValuePicker->Free();
}

// Splits TableList at commas into bare names and drops empty entries: "[订单], 客户," gives 订单 and 客户.
// Brackets have to go, because showField and SqlName add their own and the checker compares bare
// names.
QStringList TfrmFindTy::Tables() const {
  QStringList tables;
  // Callers write names plain or in brackets; the SQL here adds its own brackets.
  for (const QString& entry : TableList.split(',')) {
    QString t = entry.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) t = t.mid(1, t.size() - 2).trimmed();
    if (!t.isEmpty()) tables << t;
  }
  return tables;
}

// Bare names without their tables; a name that occurs in two tables appears twice, which does no
// harm to a lookup.
QStringList TfrmFindTy::OfferedColumns() const {
  QStringList names;
  for (const Column& c : columns_) names << c.name;
  return names;
}

void TfrmFindTy::FormShow() {
  Confirmed = false;
  ListView1->Clear();
  ListBox1->Clear();
  ComboBox1->ClearItems();
  ComboBox3->ClearItems();
  ComboBox2->ClearItems();
  columns_.clear();
  // An index from the last show could point at a different field once columns_ is rebuilt, so the
  // selection is forgotten together with the list.
  queryColumn_ = -1;
  sortColumn_.clear();
  xeEdit1->SetText(QString());
  xeCalcEdit1->SetText(QString());
  DateTimePicker1->SetDate(platform::clock::Today());
  ComboBox4->SetItemIndex(0);
  ComboBox5->SetItemIndex(0);
  Memo1->Clear();
  // Must come after the clearing above, because it appends to columns_ and to both field boxes.
  showField();
  ComboBox1->SetFocus();
}

void TfrmFindTy::showField() {
  // Each table on its own: the types come from its own result, never from a join of all.
  const QStringList tables = Tables();
  // Walks backwards, so for the table list A,B the fields of B are listed before those of A.
  for (int i = tables.size() - 1; i >= 0; --i) {
    ADOQuery1.Close();
    // One row at most is enough, since only the names and types of the result's fields are used.
    ADOQuery1.SetSQL("select top 1 * from [" + tables[i] + "]");
    ADOQuery1.Open();
    for (platform::db::Field* field : ADOQuery1.Fields()) {
      if (Excluded(field->FieldName())) continue;
      columns_.push_back({field->FieldName(), tables[i], field->DataType()});
    }
  }
  ADOQuery1.Close();
  // A second pass is needed because ShownName asks whether a name occurs in several tables, which
  // is known only when columns_ is complete. Adding in the same order keeps combo index and
  // columns_ index equal.
  for (const Column& column : columns_) {
    ComboBox1->AddItem(ShownName(column));
    ComboBox3->AddItem(ShownName(column));
  }
}

bool TfrmFindTy::Shared(const Column& column) const {
  int count = 0;
  for (const Column& c : columns_) count += c.name.compare(column.name, Qt::CaseInsensitive) == 0 ? 1 : 0;
  // The column itself is counted too, so a name found once gives 1 and is not shared.
  return count > 1;
}

// With 编号 in both 订单 and 客户, the user sees 订单.编号 and SqlName writes [订单].[编号]; a name held by one
// table stays bare in both.
QString TfrmFindTy::ShownName(const Column& column) const {
  return Shared(column) ? column.table + "." + column.name : column.name;
}

QString TfrmFindTy::SqlName(const Column& column) const {
  return Shared(column) ? "[" + column.table + "].[" + column.name + "]" : column.name.trimmed();
}

// Rebuilds the whole memo from the rows, so text typed there or loaded from a saved condition is
// replaced whenever a row is added or a double-click runs.
void TfrmFindTy::showIf() {
  QList<ConditionRow> rows;
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* item = ListView1->Items(i);
    rows.push_back({item->text(4), item->text(3)});
  }
  Memo1->SetText(JoinConditions(rows));
}

void TfrmFindTy::ComboBox1Click() {
  const int index = ComboBox1->ItemIndex();
  if (index < 0 || index >= static_cast<int>(columns_.size())) return;
  queryColumn_ = index;
  ComboBox2->ClearItems();
  const ValueKind kind = KindOfType(columns_[index].type);
  // For Other the comparison list stays empty and the editors keep their state; SpeedButton1Click
  // then stops at its comparison check.
  if (kind != ValueKind::Other) {
    ComboBox2->SetItems(ComparisonsFor(kind));
    xeEdit1->SetVisible(kind == ValueKind::Text);
    SpeedButton2->SetVisible(kind == ValueKind::Text);
    xeCalcEdit1->SetVisible(kind == ValueKind::Number);
    DateTimePicker1->SetVisible(kind == ValueKind::Date);
  }
  // Text fields start with 模糊匹配, the first comparison offered; numbers and dates start with none,
  // so the user has to choose.
  ComboBox2->SetItemIndex(kind == ValueKind::Text ? 0 : -1);
  ComboBox2->SetFocus();
}

void TfrmFindTy::ComboBox2Click() {
  for (TControl* editor : std::initializer_list<TControl*>{xeEdit1, xeCalcEdit1, DateTimePicker1}) {
    // ComboBox1Click leaves one editor visible for the chosen kind, and that one gets the focus.
    if (editor->Visible()) {
      editor->SetFocus();
      return;
    }
  }
}

// Turns the current inputs into one list row. Each refusal returns before the list or the memo is
// touched, so a rejected value stays in its editor for correction.
void TfrmFindTy::SpeedButton1Click() {
  if (queryColumn_ < 0) {
    Warn(QStringLiteral("请选择查询字段！"), ComboBox1);
    return;
  }
  const QString op = ComboBox2->Text().trimmed();
  if (op.isEmpty()) {
    Warn(QStringLiteral("请选择比较符！"), ComboBox2);
    return;
  }
  // Only a visible editor is tested, because a hidden one may be empty or hold a value for another
  // kind.
  if ((xeEdit1->Visible() && xeEdit1->Text().trimmed().isEmpty()) ||
      (xeCalcEdit1->Visible() && xeCalcEdit1->Text().trimmed().isEmpty())) {
    Warn(QStringLiteral("请输入查询值！"), xeEdit1->Visible() ? static_cast<QWidget*>(xeEdit1)
                                                                 : xeCalcEdit1);
    return;
  }
  const Column& column = columns_[queryColumn_];
  const QString name = SqlName(column);
  QString shown, sql;
  switch (KindOfType(column.type)) {
    case ValueKind::Text:
      shown = xeEdit1->Text();
      // Tokenize refuses such characters inside a literal, so catching them here lets the warning
      // point at the editor instead of the finished text.
      if (platform::text::HasControlCharacter(shown)) {
        Warn(platform::text::ControlCharacterRefusal(), xeEdit1);
        return;
      }
      sql = TextConditionSql(name, op, shown);
      xeEdit1->SetText(QString());
      break;
    case ValueKind::Number:
      shown = xeCalcEdit1->Text().trimmed();
      // The text goes into the statement bare: only a plain number may.
      if (!IsNumberValue(shown)) {
        Warn(QStringLiteral("请输入正确的数值！"), xeCalcEdit1);
        return;
      }
      sql = NumberConditionSql(name, op, shown);
      xeCalcEdit1->SetText(QString());
      break;
    case ValueKind::Date:
      shown = DateTimePicker1->Date().toString(QStringLiteral("yyyy-MM-dd"));
      // Without a connection the single quote serves as delimiter.
      sql = DateConditionSql(name, op, DateTimePicker1->Date(),
                             connection_ ? connection_->DateDelimiter() : QStringLiteral("'"));
      break;
    case ValueKind::Other:
      return;
  }
  // The cell order matters: showIf expects the link in cell 3 and the SQL in cell 4.
  ListView1->AddItem(ShownName(column), {ComboBox2->Text(), shown, ComboBox4->Text(), sql});
  showIf();
  ComboBox1->SetFocus();
}

void TfrmFindTy::ListView1DblClick() {
  const int index = ListView1->ItemIndex();
  if (index >= 0) ListView1->DeleteItem(index);
  // Runs even when nothing was selected, so the memo then simply shows the rows again.
  showIf();
}

void TfrmFindTy::ComboBox3Click() {
  const int index = ComboBox3->ItemIndex();
  // Normally the SQL name of the chosen column; with no valid index the text of the box is taken
  // instead.
  sortColumn_ = index >= 0 && index < static_cast<int>(columns_.size()) ? SqlName(columns_[index])
                                                                        : ComboBox3->Text().trimmed();
}

void TfrmFindTy::SpeedButton3Click() {
  if (sortColumn_.isEmpty()) {
    Warn(QStringLiteral("请选择要排序的字段！"), ComboBox3);
    return;
  }
  // The comma is stored with each later entry, so SpeedButton5Click can join the captions as they
  // are: 编号 and ",名称 desc" become 编号,名称 desc.
  QString entry = ListBox1->Count() == 0 ? sortColumn_ : "," + sortColumn_;
  if (ComboBox5->Text() == QStringLiteral("降序")) entry += " desc";
  ListBox1->AddItem(entry);
}

// Clearing everything keeps the rule that just the first entry has no comma; removing that entry
// alone would leave a sort text starting with one.
void TfrmFindTy::SpeedButton4Click() { ListBox1->Clear(); }

void TfrmFindTy::SpeedButton2Click() {
  if (queryColumn_ < 0) {
    Warn(QStringLiteral("请选择查询字段！"), ComboBox1);
    return;
  }
  const Column& column = columns_[queryColumn_];
  if (KindOfType(column.type) != ValueKind::Text) return;
  // The distinct values of the one table that owns the column.
  ADOQuery2.Close();
  // ADOQuery2 is shared with the name check in SpeedButton7Click, whose statement takes two
  // parameters while this one takes none.
  ADOQuery2.SetParams({});
  ADOQuery2.SetSQL("select distinct [" + column.name + "] from [" + column.table + "]");
  ADOQuery2.Open();
  if (ADOQuery2.IsEmpty()) return;
  // Uses the existing shared picker if there is one. A picker created here is marked as owned, so
  // that the destructor frees it, and is reported once through OnNewForm.
  if (!ValuePicker) ValuePicker = frmFindTySel;
  if (!ValuePicker) {
    ValuePicker = Application::Instance().CreateForm<TfrmFindTySel>();
    ownsPicker_ = true;
    if (OnNewForm) OnNewForm(ValuePicker);
  }
  ValuePicker->DBGridGx1->ColumnAt(0)->SetFieldName(column.name);
  ValuePicker->DataSource1.SetDataSet(&ADOQuery2);
  // Opens the picker directly below the text editor, in screen coordinates.
  const QPoint corner = xeEdit1->mapToGlobal(QPoint(0, xeEdit1->height()));
  ValuePicker->SetBounds(corner.x(), corner.y(), ValuePicker->Width(), ValuePicker->Height());
  ValuePicker->ShowModal();
  if (ValuePicker->Confirmed) {
    try {
      // Reads the current row of ADOQuery2, which is the data set the picker was working on.
      xeEdit1->SetText(ADOQuery2.FieldByName(column.name)->AsString());
    } catch (const std::exception&) {
      // A value that cannot be read as text leaves the editor as it was.
    }
  }
  // ADOQuery2 belongs to this form and is reused for other statements, while the picker can be
  // shared, so the link between them lasts only for this call.
  ValuePicker->DataSource1.SetDataSet(nullptr);
}

// Judges the text against the tables and columns of the current show, so a condition saved earlier
// that names a field no longer offered is refused. The warning puts the checker's reason first and
// then what a condition may contain.
bool TfrmFindTy::CheckCondition(const QString& text) {
  QString error;
  if (IsValidCondition(text, OfferedColumns(), Tables(), &error)) return true;
  Warn(QStringLiteral("查询条件有误：") + error +
           QStringLiteral("。条件只能由列表中的字段、比较符、like、and、or、not、括号和值组成！"),
       Memo1);
  return false;
}

void TfrmFindTy::SpeedButton5Click() {
  const QString text = Memo1->Text();
  if (text.trimmed().isEmpty()) {
    Warn(QStringLiteral("查询条件不能为空！"), ComboBox1);
    return;
  }
  if (!CheckCondition(text)) return;
  // WhereText carries the condition alone. With a sort, WhereOrderText adds it after the
  // condition: 状态=1 order by 编号,名称 desc.
  WhereText = text;
  QString order;
  for (int i = 0; i < ListBox1->Count(); ++i) order += ListBox1->Items(i)->Caption();
  if (!order.isEmpty()) WhereOrderText = text + " order by " + order;
  Confirmed = true;
  if (Modal()) SetModalResult(mrOk);
  else Close();
}

void TfrmFindTy::SpeedButton6Click() {
  Confirmed = false;
  Close();
}

// Saves the memo text under a name the user enters, after the same check as OK. Cancelling the
// input or leaving the name empty ends without a message.
void TfrmFindTy::SpeedButton7Click() {
  const QString text = Memo1->Text();
  if (text.trimmed().isEmpty()) {
    Warn(QStringLiteral("查询条件不能为空！"), ComboBox1);
    return;
  }
  if (!CheckCondition(text)) return;
  QString name;
  if (!InputQuery(QStringLiteral("输入"), QStringLiteral("输入要保存的条件名称：　　　　　"), name) ||
      name.isEmpty()) {
    return;
  }
  // A name has to be unique per table list, not overall. TableList is compared as the caller wrote
  // it, so A,B and B,A count as different lists.
  platform::db::OpenSql(ADOQuery2, QStringLiteral("select * from [查询条件] where [条件名称]=? and [表名称]=?"), {name, TableList});
  const bool exists = !ADOQuery2.IsEmpty();
  // Closes the query and drops its two parameters before either outcome, which leaves ADOQuery2
  // ready for the picker.
  ADOQuery2.Close();
  ADOQuery2.SetParams({});
  if (exists) {
    MessageBox(QStringLiteral("此名称已经存在！请保存为其他名称！"), QStringLiteral("提示"),
               MB_ICONEXCLAMATION);
    return;
  }
  // The condition contains quotes of its own, so it is passed as a parameter and not built into
  // the statement.
  connection_->Execute(
      QStringLiteral("insert into [查询条件] ([表名称],[条件名称],[条件内容]) values (?,?,?)"),
      {TableList, name, text});
  Inform(QStringLiteral("查询条件保存成功！"));
}

void TfrmFindTy::SpeedButton8Click() {
  if (!frmZhtj_) {
    frmZhtj_ = Application::Instance().CreateForm<TfrmZhtj>(connection_);
    if (OnNewForm) OnNewForm(frmZhtj_);
  }
  // The dialog is created once and reused, so the table list is set again before each show.
  frmZhtj_->TableList = TableList;
  frmZhtj_->ShowModal();
  if (frmZhtj_->Confirmed) {
    // Fills only the memo and leaves the rows alone; the loaded text is checked when the user
    // confirms or saves. It is read from the current row of the dialog's own query.
    Memo1->SetText(frmZhtj_->ADOQuery1.FieldByName(QStringLiteral("条件内容"))->AsString());
  }
}

// Creates the form on the first call and stores it in the caller's pointer, so later calls reuse
// it and made runs once per form. A cancelled dialog gives nullopt, which keeps it apart from a
// returned text.
std::optional<QString> AskWhere(TfrmFindTy*& finder, platform::db::Connection* connection, const QString& tables,
                                const std::function<void(platform::ui::TForm*)>& made) {
  if (!finder) {
    finder = platform::ui::Application::Instance().CreateForm<TfrmFindTy>(connection);
    if (made) made(finder);
  }
  // Has to precede the show, because FormShow reads the columns of the tables named here.
  finder->TableList = tables;
  finder->ShowModal();
  if (!finder->Confirmed) return std::nullopt;
  return finder->WhereText;
}

// The name is placed inside one pair of brackets, so unlike for AskWhere it must be a single table
// written without its own. On cancel, open is not called.
void AskWhereAndOpen(TfrmFindTy*& finder, platform::db::Connection* connection, const QString& table,
                     const std::function<void(platform::ui::TForm*)>& made,
                     const std::function<void(const QString& sql)>& open) {
  if (const std::optional<QString> where = AskWhere(finder, connection, table, made))
    open("select * from [" + table + "] where " + *where);
}

}  // namespace queries
