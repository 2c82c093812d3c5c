/*
 * Keeps the list of reader types with their loan limits and edits one type at a time. Both windows
 * work on one data set: the list puts its query into insert or edit state and then shows the
 * dialog, which posts or cancels that same row. One table of limits drives the grid columns, the
 * zero defaults, the edits and the checks, so its order matters throughout. Deleting a type, and
 * saving one together with its renamed readers, each run in a transaction. The edit dialog must
 * exist before a type is added or changed.
 */
#include "circulation/readers/ReaderType.h"

#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

#include "circulation/readers/ReaderCommon.h"
#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/ui/Dialogs.h"
#include "shell/LibraryRules.h"
#include "shell/MoneyAmount.h"
#include "shell/lists/ListServices.h"

namespace circulation::readers {

using namespace platform::ui;

// Each constructor stores its window here and the destructor clears it; the list reaches the edit
// dialog only through frmAddRdType.
Tfrmreadertype* frmreadertype = nullptr;
TfrmAddRdType* frmAddRdType = nullptr;

namespace {

// One numeric limit of a type. The texts are UTF-8 and go through QString::fromUtf8 wherever they
// are used.
struct Limit {
  const char* column;
  const char* title;  // two-level grid title
  const char* label;
  const char* unit;
};
// The position of an entry is also the index of its edit in Numbers, and the first six entries
// fill the left half of the dialog. Two columns begin with 杂志 while their titles say 期刊: the
// column text must match the table, the title is only for display.
const Limit kLimits[] = {
    {"书籍借出册数", "书籍|借出册数", "书籍借出册数：", "(册)"},
    {"书籍借出天数", "书籍|借出天数", "书籍借出天数：", "(天)"},
    {"书籍续借次数", "书籍|续借次数", "书籍续借次数：", "(次)"},
    {"书籍续借天数", "书籍|续借天数", "书籍续借天数：", "(天)"},
    {"书籍每日租金", "书籍|每日租金", "书籍每日租金：", "(元/天)"},
    {"书籍超期罚款", "书籍|超期罚款", "书籍超期罚款：", "(元/天)"},
    {"杂志借出册数", "期刊|借出册数", "期刊借出册数：", "(册)"},
    {"杂志借出天数", "期刊|借出天数", "期刊借出天数：", "(天)"},
    {"期刊续借次数", "期刊|续借次数", "期刊续借次数：", "(次)"},
    {"期刊续借天数", "期刊|续借天数", "期刊续借天数：", "(天)"},
    {"期刊每日租金", "期刊|每日租金", "期刊每日租金：", "(元/天)"},
    {"期刊超期罚款", "期刊|超期罚款", "期刊超期罚款：", "(元/天)"},
};

}  // namespace

// Lays out the buttons and the grid over a query that is still closed; the rows come with
// FormShow.
Tfrmreadertype::Tfrmreadertype(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmreadertype = this;
  SetName(QStringLiteral("frmreadertype"));
  SetCaption(QStringLiteral("读者类型设置"));
  SetPosition(poScreenCenter);
  SetClientWidth(900);
  SetClientHeight(420);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(46);
  auto button = [this](const char* name, const QString& caption, int left) {
    return Make<TButton>(Panel1, name, left, 8, 130, 30, caption);
  };
  Button2 = button("Button2", QStringLiteral("增加读者类型(&A)"), 8);
  Button4 = button("Button4", QStringLiteral("修改读者类型(&E)"), 146);
  Button5 = button("Button5", QStringLiteral("删除读者类型(&D)"), 284);
  Button1 = button("Button1", QStringLiteral("选中读者类型(&S)"), 422);
  Button6 = button("Button6", QStringLiteral("退出类型操作(&Q)"), 560);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button6->OnClick = [this](TObject*) { Button6Click(); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetUseMultiTitle(true);
  // The grid only selects, a whole row at a time, and keeps the selection visible without the
  // focus; values change in the dialog alone.
  DBGridGx1->SetOptions((DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection) &
                        ~grid::dgEditing);
  const QFontMetrics metrics(DBGridGx1->TitleFont().font);
  auto add = [&](const QString& field, const QString& title, int width) {
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(field);
    column->Title()->SetCaption(title);
    column->SetWidth(width);
  };
  // Each limit column is as wide as its lower title, at least 60.
  const int limitWidth = std::max(60, metrics.horizontalAdvance(QStringLiteral("借出册数")) + 12);
  add(QStringLiteral("类型名称"), QStringLiteral("类型名称"), 110);
  // The part before the bar is the upper title, so the limits of one group must stay next to each
  // other in the table.
  for (const Limit& l : kLimits) add(QString::fromUtf8(l.column), QString::fromUtf8(l.title), limitWidth);
  add(QStringLiteral("无限制"), QStringLiteral("无限制"), limitWidth);
  DBGridGx1->SetDataSource(&DataSource1);
  // A double click picks the type only while the select button is visible, so hiding that button
  // turns off both ways of choosing.
  DBGridGx1->OnDblClick = [this](TObject*) {
    if (Button1->Visible()) Button1Click();
  };
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddRows, false);
  FitToColumns();
}

// Only widens the window, never narrows it. With every limit column at its minimum the columns
// take 110 + 13 * 60 = 890 of the 900 pixels, which leaves 10 for grid lines, frame and scroll
// bar.
void Tfrmreadertype::FitToColumns() {
  // The window takes the width of every column, so the last one (无限制) is never cut off.
  int needed = 2 * DBGridGx1->frameWidth() + DBGridGx1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (int i = 0; i < DBGridGx1->ColCount(); ++i) needed += DBGridGx1->ColWidths(i) + DBGridGx1->GridLineWidth();
  if (needed > ClientWidth()) SetClientWidth(needed);
}

Tfrmreadertype::~Tfrmreadertype() {
  if (frmreadertype == this) frmreadertype = nullptr;
}

void Tfrmreadertype::FormShow() {
  // Cleared at each showing, so a choice made last time is not taken for a new one when the window
  // is closed without a button.
  Confirmed = false;
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [读者类型]"));
  ADOQuery1.Open();
  FitToColumns();
}

void Tfrmreadertype::Button2Click() {
  // The new row exists only in the query until the dialog posts it. The defaults are set before
  // the dialog shows, so its bound edits start at 0 and the combo box at 否.
  ADOQuery1.Append();
  for (const Limit& l : kLimits) ADOQuery1.FieldByName(QString::fromUtf8(l.column))->SetAsInteger(0);
  ADOQuery1.FieldByName(QStringLiteral("无限制"))->SetAsString(QStringLiteral("否"));
  frmAddRdType->SetCaption(QStringLiteral("添加读者类型"));
  frmAddRdType->ShowModal();
}

void Tfrmreadertype::Button4Click() {
  if (ADOQuery1.IsEmpty()) return;
  // The edit state tells the dialog that this is a change: only then does it take the old name and
  // carry a rename to the readers.
  ADOQuery1.Edit();
  frmAddRdType->SetCaption(QStringLiteral("修改读者类型"));
  frmAddRdType->ShowModal();
}

void Tfrmreadertype::Button5Click() {
  if (ADOQuery1.IsEmpty()) return;
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  const QString type = ADOQuery1.FieldByName(QStringLiteral("类型名称"))->AsString();
  // The desks take a reader's limits from his type: a type in use is never deleted. Said
  // before the question, and looked at again with the delete.
  QString refusal = shell::ReaderTypeDeleteRefusal(db, type);
  if (refusal.isEmpty()) {
    if (MessageDlg(QStringLiteral("是否确定删除当前读者类型？"), mtConfirmation, mbYes | mbNo) != mrYes)
      return;
    // From here `refusal` collects every outcome: it stays empty after a delete, or holds the
    // rule's text or the database error, and is shown once at the end.
    try {
      db.BeginTrans();
      refusal = shell::ReaderTypeDeleteRefusal(db, type);
      // A reader may have been given the type while the question was open. If so nothing is
      // deleted, and the commit below merely ends the transaction.
      if (refusal.isEmpty()) ADOQuery1.Delete();
      db.CommitTrans();
    } catch (const platform::db::DbError& e) {
      // The transaction may not have begun, or may already be over after a failed commit, so it is
      // rolled back only while open.
      if (db.InTransaction()) db.RollbackTrans();
      refusal = platform::db::UnsavedText(e);
    }
  }
  if (!refusal.isEmpty()) Warn(refusal);
}

void Tfrmreadertype::Button1Click() {
  // Set before closing, so the opener can tell a choice from a plain exit, which leaves it false.
  Confirmed = true;
  Close();
}

void Tfrmreadertype::Button6Click() {
  Confirmed = false;
  Close();
}

// Binds every control to `source`, which is kept by pointer and must outlive the dialog.
TfrmAddRdType::TfrmAddRdType(platform::db::DataSource* source) : source_(source) {
  frmAddRdType = this;
  SetName(QStringLiteral("frmAddRdType"));
  SetCaption(QStringLiteral("添加修改读者类型"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(560);
  SetClientHeight(330);
  MakeLabel(this, QStringLiteral("读者类型名称："), 20, 20);
  DBEdit1 = Make<TDBEdit>(this, "DBEdit1", 120, 16, 160, 22);
  DBEdit1->SetDataSource(source);
  DBEdit1->SetDataField(QStringLiteral("类型名称"));
  int i = 0;
  for (const Limit& l : kLimits) {
    // Six rows in each half: entry 7 stands at left 290 and top 52 + 1 * 32 = 84.
    const int left = i < 6 ? 20 : 290;
    const int top = 52 + (i % 6) * 32;
    MakeLabel(this, QString::fromUtf8(l.label), left, top + 4);
    // DBEdit1 is the name, so the limits run from DBEdit2 (entry 0) to DBEdit13 (entry 11).
    auto* e = Make<TDBEdit>(this, QStringLiteral("DBEdit%1").arg(i + 2).toUtf8().constData(), left + 100,
                            top, 80, 22);
    e->SetDataSource(source);
    e->SetDataField(QString::fromUtf8(l.column));
    MakeLabel(this, QString::fromUtf8(l.unit), left + 184, top + 4);
    // Appended in table order; the checks on saving use the same index for the limit and for the
    // edit that gets the focus.
    Numbers << e;
    ++i;
  }
  MakeLabel(this, QStringLiteral("无借阅天数限制："), 20, 250);
  DBComboBox1 = Make<TDBComboBox>(this, "DBComboBox1", 130, 246, 80, 22);
  DBComboBox1->SetStyle(csDropDownList);
  // 否 must stay spelled as the default the list writes into a new row.
  DBComboBox1->SetItems({QStringLiteral("否"), QStringLiteral("是")});
  DBComboBox1->SetDataSource(source);
  DBComboBox1->SetDataField(QStringLiteral("无限制"));
  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 346, 288, 96, 30, QStringLiteral("保存(&S)"));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 452, 288, 96, 30, QStringLiteral("取消(&C)"));
  BitBtn2->SetCancel(true);
  // A click leaves the focus where it is: leaving a money edit would judge what it holds.
  BitBtn2->setFocusPolicy(Qt::TabFocus);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

TfrmAddRdType::~TfrmAddRdType() {
  if (frmAddRdType == this) frmAddRdType = nullptr;
}

void TfrmAddRdType::FormShow() { DBEdit1->SetFocus(); }

// Checks first the name, then the counts, then the money, and writes only when all pass. Each
// refusal returns without closing, with the focus on the edit concerned, so the input can be
// corrected.
void TfrmAddRdType::BitBtn1Click() {
  // The name is read from the field further down, so typing still pending in the edit is handed
  // over first.
  DBEdit1->CommitPending();
  if (DBEdit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请输入读者类型名称！"));
    DBEdit1->SetFocus();
    return;
  }
  // A renamed type takes its readers with it, in the same transaction as the type's row.
  platform::db::DataSet* row = source_->GetDataSet();
  auto* query = dynamic_cast<platform::db::Query*>(row);
  // The transaction must run on the connection that posts the row; Library() serves only when the
  // data set is no query or has no connection.
  platform::db::Connection& db = query && query->GetConnection() ? *query->GetConnection() : Library();
  platform::db::Field* name = row->FieldByName(QStringLiteral("类型名称"));
  // Empty for a new type, which has no readers to carry along.
  const QString oldName =
      row->State() == platform::db::DataSetState::Edit ? name->OldValue().toString() : QString();
  // Stored as the reader form looks types up, without blanks around the name.
  const QString newName = name->AsString().trimmed();
  // " 教师 " becomes "教师"; a name without outer blanks is left untouched.
  if (name->AsString() != newName) name->SetAsString(newName);
  // Asks the name rule, and on refusal warns, returns to the name and gives true. It is used
  // before the write and again after a failed one.
  auto refused = [&] {
    const QString refusal = shell::ReaderTypeNameRefusal(db, newName, oldName);
    if (refusal.isEmpty()) return false;
    Warn(refusal);
    DBEdit1->SetFocus();
    return true;
  };
  if (refused()) return;
  // Counts and days are read as typed, before the row takes them: "2.5" is no count, "-5" no
  // loan period. Rent and fines per day are money typed: never below zero, never below the fen.
  for (size_t i = 0; i < std::size(kLimits); ++i) {
    const QString column = QString::fromUtf8(kLimits[i].column);
    if (shell::ReaderTypeMoneyColumn(column)) continue;
    // Reads the text of the edit, not the field. chopped(1) drops the colon of the label, so the
    // message names 书籍借出册数.
    const QString refusal = shell::ReaderTypeCountRefusal(Numbers[qsizetype(i)]->Text(),
                                                          QString::fromUtf8(kLimits[i].label).chopped(1));
    if (refusal.isEmpty()) continue;
    Warn(refusal);
    Numbers[qsizetype(i)]->SetFocus();
    return;
  }
  // Moves what the edits hold into the row; the money check below reads the fields and would
  // otherwise judge old amounts.
  row->UpdateRecord();
  for (size_t i = 0; i < std::size(kLimits); ++i) {
    const QString column = QString::fromUtf8(kLimits[i].column);
    if (!shell::ReaderTypeMoneyColumn(column)) continue;
    const QString refusal = shell::MoneyAmountRefusal(row->FieldByName(column)->AsMoney(),
                                                      QString::fromUtf8(kLimits[i].label).chopped(1));
    if (refusal.isEmpty()) continue;
    Warn(refusal);
    Numbers[qsizetype(i)]->SetFocus();
    return;
  }
  db.BeginTrans();
  try {
    row->Post();
    // Runs after the post and before the commit, so type and readers change together or not at
    // all.
    if (!oldName.isEmpty()) shell::CarryReaderTypeRename(db, oldName, newName);
    db.CommitTrans();
  } catch (const platform::db::DbError& e) {
    // Rolled back before the name is looked up again, so that look-up does not run inside the
    // failed transaction.
    if (db.InTransaction()) db.RollbackTrans();
    // Another workstation may have taken the name since the look above.
    if (refused()) return;
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    return;
  }
  Close();
}

void TfrmAddRdType::BitBtn2Click() {
  // Drops the insert or the changes; FormClose then finds no open edit.
  source_->GetDataSet()->Cancel();
  Close();
}

// Covers the ways of closing that pass neither button. After a save the row is already posted, so
// nothing is cancelled.
void TfrmAddRdType::FormClose(TCloseAction&) {
  // The list is never left in insert or edit behind a closed dialog.
  platform::db::DataSet* set = source_->GetDataSet();
  if (set->State() == platform::db::DataSetState::Edit || set->State() == platform::db::DataSetState::Insert)
    set->Cancel();
}

}  // namespace circulation::readers
