/*
 * Runs a dialog that collects text, number and date conditions as list rows and hands back one
 * where text. Each add button checks its inputs, has the matching function in Condition.cpp write
 * the SQL, and stores that SQL in a hidden list column beside the readable cells. OK joins the
 * hidden SQL by the row links into WhereText and sets Confirmed. FormShow resets the inputs and
 * Confirmed but not WhereText, so a caller must test Confirmed before using the text.
 */
#include "queries/Find.h"

#include "platform/clock/Clock.h"
#include "platform/text/Strings.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/Condition.h"

namespace queries {

using namespace platform::ui;

namespace {

// FormShow selects index 0 for numbers and dates, so = has to stay first.
const QStringList kCompare6 = {"=", "<>", ">", ">=", "<", "<="};

TComboBox* MakeCombo(TForm* form, const char* name, int left, int top, int width,
                     TComboBoxStyle style, const QStringList& items = {}) {
  auto* box = Make<TComboBox>(form, name, left, top, width, 22);
  box->SetStyle(style);
  box->SetItems(items);
  return box;
}

}  // namespace

TfrmFind::TfrmFind(const QString& dateDelimiter) : dateDelimiter_(dateDelimiter) {
  SetName(QStringLiteral("frmFind"));
  SetCaption(QStringLiteral("查询"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(640);
  SetClientHeight(400);

  // JoinConditions compares these words literally and turns anything other than 并且 into or, so the
  // wording must match there. Index 0, which FormShow selects, means and.
  const QStringList links = {QStringLiteral("并且"), QStringLiteral("或者")};
  const QStringList textOps = {"=", "<>", QStringLiteral("模糊匹配")};
  Label1 = new TLabel(this, QStringLiteral("文本字段："));
  Label1->SetBounds(10, 14, 70, 18);
  // The three field boxes use csDropDown, which also accepts typed text; CheckedColumn therefore
  // looks the text up in the list.
  ComboBox1 = MakeCombo(this, "ComboBox1", 80, 10, 150, csDropDown);
  ComboBox2 = MakeCombo(this, "ComboBox2", 236, 10, 90, csDropDownList, textOps);
  Edit1 = Make<TEdit>(this, "Edit1", 332, 10, 150, 22);
  ComboBox4 = MakeCombo(this, "ComboBox4", 488, 10, 60, csDropDownList, links);
  Button1 = new TButton(this, QStringLiteral("添加条件(&A)"));
  Button1->SetName("Button1");
  Button1->SetBounds(554, 8, 80, 26);
  Button1->OnClick = [this](TObject*) { Button1Click(); };

  Label2 = new TLabel(this, QStringLiteral("数值字段："));
  Label2->SetBounds(10, 46, 70, 18);
  ComboBox3 = MakeCombo(this, "ComboBox3", 80, 42, 150, csDropDown);
  ComboBox5 = MakeCombo(this, "ComboBox5", 236, 42, 90, csDropDownList, kCompare6);
  Edit2 = Make<TEdit>(this, "Edit2", 332, 42, 150, 22);
  ComboBox6 = MakeCombo(this, "ComboBox6", 488, 42, 60, csDropDownList, links);
  Button2 = new TButton(this, QStringLiteral("添加条件(&B)"));
  Button2->SetName("Button2");
  Button2->SetBounds(554, 40, 80, 26);
  Button2->OnClick = [this](TObject*) { Button2Click(); };

  Label3 = new TLabel(this, QStringLiteral("日期字段："));
  Label3->SetBounds(10, 78, 70, 18);
  ComboBox7 = MakeCombo(this, "ComboBox7", 80, 74, 150, csDropDown);
  ComboBox8 = MakeCombo(this, "ComboBox8", 236, 74, 90, csDropDownList, kCompare6);
  DateTimePicker1 = Make<TDateTimePicker>(this, "DateTimePicker1", 332, 74, 150, 22);
  ComboBox9 = MakeCombo(this, "ComboBox9", 488, 74, 60, csDropDownList, links);
  Button5 = new TButton(this, QStringLiteral("添加条件(&C)"));
  Button5->SetName("Button5");
  Button5->SetBounds(554, 72, 80, 26);
  Button5->OnClick = [this](TObject*) { Button5Click(); };

  ListView1 = Make<TListView>(this, "ListView1", 10, 108, 620, 240);
  ListView1->AddColumn(QStringLiteral("查询字段"), 140);
  ListView1->AddColumn(QStringLiteral("查询方法"), 90);
  ListView1->AddColumn(QStringLiteral("查询内容"), 215);
  ListView1->AddColumn(QStringLiteral("并且或者"), 70);
  // Column 4 holds the SQL that BitBtn1Click reads back. Its position is fixed by the order of
  // cells in AddRow.
  ListView1->AddColumn(QStringLiteral("sql"), 0);
  ListView1->setColumnHidden(4, true);

  Button3 = new TButton(this, QStringLiteral("删除条件(&D)"));
  Button3->SetName("Button3");
  Button3->SetBounds(10, 360, 90, 28);
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4 = new TButton(this, QStringLiteral("删除全部(&F)"));
  Button4->SetName("Button4");
  Button4->SetBounds(106, 360, 90, 28);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  BitBtn1 = new TBitBtn(this, QStringLiteral("确定查询"));
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetBounds(440, 360, 90, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消返回"));
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetBounds(540, 360, 90, 28);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

void TfrmFind::FormShow() {
  Confirmed = false;
  ListView1->Clear();
  // Only the chosen text is emptied; the items are the caller's column lists, which CheckedColumn
  // searches.
  for (TComboBox* box : {ComboBox1, ComboBox3, ComboBox7}) box->SetText(QString());
  for (TComboBox* link : {ComboBox4, ComboBox6, ComboBox9}) link->SetItemIndex(0);
  // Looked up by text, so reordering the text comparisons does not change the default.
  ComboBox2->SetItemIndex(ComboBox2->Items().indexOf("="));
  ComboBox5->SetItemIndex(0);
  ComboBox8->SetItemIndex(0);
  Edit1->Clear();
  Edit2->Clear();
  DateTimePicker1->SetDate(platform::clock::Today());
  ComboBox1->SetFocus();
}

// Checks the field first and then the comparison, and warns about the first problem found. Typed
// text is trimmed and must then equal a list entry, case included, so entries with outer spaces
// would not be found.
QString TfrmFind::CheckedColumn(TComboBox* columns, TComboBox* comparisons) {
  const QString column = columns->Text().trimmed();
  if (column.isEmpty()) {
    Warn(QStringLiteral("查询字段不能为空！"), columns);
    return {};
  }
  // Only the caller's own columns reach the statement.
  const int at = columns->Items().indexOf(column);
  if (at < 0) {
    Warn(QStringLiteral("查询字段不在列表中，请从列表中选择！"), columns);
    return {};
  }
  if (comparisons->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("查询方法不能为空！"), comparisons);
    return {};
  }
  return columns->Items().at(at);
}

void TfrmFind::AddRow(const QString& column, const QString& op, const QString& shown,
                      const QString& link, const QString& sql) {
  // The cells land in columns 1 to 4 after the field name in column 0; BitBtn1Click depends on
  // link being 3 and sql being 4.
  ListView1->AddItem(column, {op, shown, link, sql});
}

void TfrmFind::Button1Click() {
  const QString column = CheckedColumn(ComboBox1, ComboBox2);
  if (column.isEmpty()) return;
  // Kept untrimmed, because outer spaces may belong to the searched text; only the emptiness test
  // trims.
  const QString value = Edit1->Text();
  if (value.trimmed().isEmpty()) {
    Warn(QStringLiteral("查询内容不能为空！"), Edit1);
    return;
  }
  if (platform::text::HasControlCharacter(value)) {
    Warn(platform::text::ControlCharacterRefusal(), Edit1);
    return;
  }
  const QString op = ComboBox2->Text();
  AddRow(column, op, value, ComboBox4->Text(), TextConditionSql(column, op, value));
  // The comparison and the link keep their settings for the next condition; only the field and the
  // value are emptied.
  ComboBox1->SetText(QString());
  Edit1->Clear();
  ComboBox1->SetFocus();
}

void TfrmFind::Button2Click() {
  const QString column = CheckedColumn(ComboBox3, ComboBox5);
  if (column.isEmpty()) return;
  const QString value = Edit2->Text();
  if (value.trimmed().isEmpty()) {
    Warn(QStringLiteral("查询内容不能为空！"), Edit2);
    return;
  }
  // NumberConditionSql writes the value without quotes, so anything but a plain number has to stop
  // here.
  if (!IsNumberValue(value)) {
    Warn(QStringLiteral("查询内容必须是数值！"), Edit2);
    return;
  }
  const QString op = ComboBox5->Text();
  AddRow(column, op, value, ComboBox6->Text(), NumberConditionSql(column, op, value));
  ComboBox3->SetText(QString());
  Edit2->Clear();
  ComboBox3->SetFocus();
}

void TfrmFind::Button5Click() {
  const QString column = CheckedColumn(ComboBox7, ComboBox8);
  if (column.isEmpty()) return;
  const QString op = ComboBox8->Text();
  const QDate date = DateTimePicker1->Date();
  // The inputs stay as they are, so a range needs only a new comparison and date for its second
  // row: 日期>='2024-01-01', then 日期<='2024-01-31'.
  AddRow(column, op, date.toString(QStringLiteral("yyyy-MM-dd")), ComboBox9->Text(),
         DateConditionSql(column, op, date, dateDelimiter_));
}

void TfrmFind::Button3Click() {
  const int index = ListView1->ItemIndex();
  // No selection gives a negative index. Removing a middle row leaves its neighbours joined by the
  // earlier row's link: from a (并且), b (或者), c, deleting b gives a and c.
  if (index >= 0) ListView1->DeleteItem(index);
}

void TfrmFind::Button4Click() { ListView1->Clear(); }

void TfrmFind::BitBtn1Click() {
  if (ListView1->Count() == 0) {
    Warn(QStringLiteral("查询条件不能为空！"), ComboBox1);
    return;
  }
  QList<ConditionRow> rows;
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* item = ListView1->Items(i);
    // Fills ConditionRow in its field order: the SQL from column 4, then the link from column 3.
    rows.push_back({item->text(4), item->text(3)});
  }
  WhereText = JoinConditions(rows);
  Confirmed = true;
  // A modal form ends through its modal result, otherwise it is closed directly. Confirmed is set
  // before either, so it is already right when the caller resumes.
  if (Modal()) SetModalResult(mrOk);
  else Close();
}

void TfrmFind::BitBtn2Click() {
  // WhereText may still hold the text of an earlier confirmed run; Confirmed is what tells the
  // caller to ignore it.
  Confirmed = false;
  Close();
}

}  // namespace queries
