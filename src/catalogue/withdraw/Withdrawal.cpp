/*
 * Moves catalogue items out to an archive table and back, through one dialog and one list that a
 * WithdrawKind adapts to books or periodicals. In the dialog a look-up must come first: it leaves
 * the item as the current row of ADOQuery1 and the loans the user agreed to end in agreed_, and
 * the confirm step checks both again before it writes. The list shows the archive through its own
 * query; a restore appends the row to the catalogue table, then deletes it from the archive. Both
 * directions write inside SavedInTransaction, so an item is not left half moved.
 */
#include "catalogue/withdraw/Withdrawal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "catalogue/ListParts.h"
#include "catalogue/Transaction.h"
#include "catalogue/withdraw/WithdrawParts.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/Find.h"
#include "shell/PickBelow.h"
#include "shell/ProgressRun.h"
#include "shell/ToolRow.h"
#include "shell/SelBook.h"
#include "shell/SkinEngine.h"
#include "shell/PickerFrame.h"
#include "shell/lists/ListServices.h"
#include "shell/lists/BookPicker.h"
#include "shell/lists/PeriodicalPicker.h"
#include "shell/LibraryRules.h"
#include "shell/ItemWithdrawal.h"
#include "shell/LoanRules.h"
#include "platform/text/NumberFormat.h"

namespace catalogue::withdraw {

using namespace platform::ui;
using platform::db::Query;

namespace {

const QColor kRed(Qt::red);
const QColor kBlue(Qt::blue);
const QString kMoney = QStringLiteral("￥,0.00");

// Takes the shared pointer by reference, so the first call stores the form it creates and later
// calls get that same form back.
template <class Picker>
shell::lists::TNumberPicker* ProgramPicker(Picker*& shared, platform::db::Connection* connection) {
  if (!shared) shared = Application::Instance().CreateForm<Picker>(connection);
  return shared;
}

// The defaults give a read-only column with no footer and no colour, titled by its field name.
// Col("标准ISBN", 120, "ISBN") shows the field 标准ISBN 120 wide under the title ISBN.
ListColumn Col(const char* field, int width, const char* title = "", grid::TFooterValueType footer = grid::fvtNon,
               QColor colour = {}, bool editable = false, QString format = {}) {
  return {QString::fromUtf8(field), QString::fromUtf8(title), width, footer, format, colour, editable};
}

// The table name decides the kind; whatever is not 期刊资料 counts as a book.
shell::ItemKind ItemKindOf(const WithdrawKind& kind) {
  return kind.table == QStringLiteral("期刊资料") ? shell::ItemKind::Periodical : shell::ItemKind::Book;
}

}  // namespace

// The lists shown and labels run in parallel and must stay equal in length, since the dialog
// builds one edit per entry and indexes both with the same i. The static is built on the first
// call and lives to the end of the run, which the windows rely on: they keep a reference to it,
// not a copy.
const WithdrawKind& BookKind() {
  static const WithdrawKind kind{
      QStringLiteral("书籍资料"),
      QStringLiteral("书籍注销"),
      QStringLiteral("书籍"),
      QStringLiteral("书"),
      QStringLiteral("书籍编号"),
      QStringLiteral("书籍名称"),
      QStringLiteral("藏书总量"),
      {"书籍名称", "标准ISBN", "作者信息", "书籍价格", "出版社名", "中图分类", "分类名称", "存放位置", "书籍页码"},
      {"书籍名称:", "标准ISBN:", "作者信息：", "书籍价格：", "出版社名：", "分 类 号：", "分类名称：", "存放位置：",
       "书籍页码："},
      true,
      [](platform::db::Connection* c) { return ProgramPicker(shell::lists::frmSelBookLd, c); },
      {Col("书籍编号", 100, "", grid::fvtStaticText), Col("书籍名称", 200, "", grid::fvtCount),
       Col("标准ISBN", 120, "ISBN"), Col("作者信息", 100), Col("注销日期", 80, "", grid::fvtNon, {}, true),
       Col("注销原因", 200, "", grid::fvtNon, {}, true), Col("备注", 200, "注销备注", grid::fvtNon, {}, true),
       Col("中图分类", 60, "分类号"), Col("分类名称", 100), Col("种次号", 50), Col("索书号", 80),
       Col("书籍价格", 80, "", grid::fvtSum, kRed, false, kMoney), Col("藏书总量", 60, "", grid::fvtSum, kRed),
       Col("馆内剩余", 60, "", grid::fvtSum, kBlue), Col("出版社名", 120), Col("出版地点", 100), Col("出版日期", 150),
       Col("书籍页码", 60), Col("密级", 60), Col("存放位置", 60), Col("书籍开本", 60), Col("所属语种", 60),
       Col("配送物品", 100), Col("书籍版次", 150), Col("所属丛书", 100), Col("印刷版面", 100),
       Col("借出次数", 70, "", grid::fvtSum), Col("入库时间", 100)},
      {"书籍编号", "书籍名称", "标准ISBN", "作者信息", "注销原因", "备注", "中图分类", "分类名称", "出版社名", "出版地点",
       "出版日期", "存放位置", "书籍开本", "所属语种", "配送物品", "书籍版次", "所属丛书", "印刷版面", "内容简介",
       "备注信息"},
      true};
  return kind;
}

// Differs from books in more than names: a number found on several rows opens no picker, and batch
// is off, which hides restore-all and delete-all in the list.
const WithdrawKind& PeriodicalKind() {
  static const WithdrawKind kind{
      QStringLiteral("期刊资料"),
      QStringLiteral("期刊注销"),
      QStringLiteral("期刊"),
      QStringLiteral("期刊"),
      QStringLiteral("期刊编号"),
      QStringLiteral("期刊名称"),
      QStringLiteral("馆藏总量"),
      {"期刊名称", "标准ISSN", "主编信息", "期刊价格", "出版社名", "中图分类", "分类名称", "存放位置", "期刊刊次"},
      {"期刊名称:", "标准ISSN:", "主编信息：", "期刊价格：", "出版社名：", "分 类 号：", "分类名称：", "存放位置：",
       "期刊刊次："},
      false,
      [](platform::db::Connection* c) { return ProgramPicker(shell::lists::frmSelQikanLd, c); },
      {Col("期刊编号", 120, "", grid::fvtCount), Col("期刊名称", 200), Col("标准ISSN", 100), Col("主编信息", 100),
       Col("注销原因", 200, "", grid::fvtNon, {}, true), Col("备注", 200, "注销备注", grid::fvtNon, {}, true),
       Col("期刊价格", 100, "", grid::fvtSum, kRed, false, kMoney), Col("中图分类", 80), Col("分类名称", 80),
       Col("馆藏总量", 80, "", grid::fvtSum, kRed), Col("馆内剩余", 80, "", grid::fvtSum, kBlue), Col("期刊刊次", 100),
       Col("出版社名", 80), Col("出版地点", 80), Col("所属语种", 80), Col("配送物品", 80), Col("存放位置", 80),
       Col("期刊开本", 80), Col("期刊刊期", 80), Col("总刊次数", 80), Col("期刊页数", 80),
       Col("借出次数", 70, "", grid::fvtSum), Col("入库时间", 80), Col("备注信息", 64)},
      {"期刊编号", "期刊名称", "标准ISSN", "主编信息", "注销原因", "备注", "中图分类", "分类名称", "出版社名", "出版地点",
       "存放位置", "期刊刊次", "期刊开本", "所属语种", "配送物品", "期刊刊期", "总刊次数", "备注信息"},
      false};
  return kind;
}

// ---- the withdrawal dialog ----

TWithdrawDialog::TWithdrawDialog(const WithdrawKind& kind, platform::db::Connection* connection)
    : ADOQuery1(connection), kind_(kind) {
  SetCaption(kind.noun + QStringLiteral("注销"));
  SetBorderStyle(bsDialog);
  SetClientWidth(520);
  SetClientHeight(430);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  GroupBox1 = Make<TGroupBox>(this, "GroupBox1", 8, 6, 504, 262, kind.noun + QStringLiteral("信息"));
  (new TLabel(GroupBox1, kind.number + QStringLiteral("：")))->SetBounds(14, 26, 80, 20);
  Edit1 = Make<TEdit>(GroupBox1, "Edit1", 96, 22, 250, 24);
  MarkEntry(Edit1, Qt::blue, true, QColor(0xFF, 0xFF, 0xE0));
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton2Click(); });
  BitBtn5 = Make<TBitBtn>(GroupBox1, "BitBtn5", 354, 20, 96, 28, QStringLiteral("查找(&E)"));
  BitBtn5->OnClick = [this](TObject*) { BitBtn5Click(); };
  SpeedButton2 = Make<TSpeedButton>(GroupBox1, "SpeedButton2", 456, 20, 28, 28);
  // Stays hidden: the look-up runs from Enter in Edit1 or after a pick, both of which call
  // SpeedButton2Click directly.
  SpeedButton2->SetVisible(false);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  // Row i sits at y = 54 + 22 * i and is named Edit(i + 2). Nine entries give Edit2 at 54 to
  // Edit10 at 230, whose lower edge at 251 still fits the 262 high group box; a tenth would not.
  for (int i = 0; i < kind.shown.size(); ++i) {
    const int y = 54 + i * 22;
    (new TLabel(GroupBox1, kind.labels[i]))->SetBounds(14, y + 2, 80, 20);
    const QByteArray name = "Edit" + QByteArray::number(i + 2);
    TEdit* e = Make<TEdit>(GroupBox1, name.constData(), 96, y, 388, 21);
    e->SetReadOnly(true);
    Fields.push_back(e);
  }

  GroupBox2 = Make<TGroupBox>(this, "GroupBox2", 8, 272, 504, 112, QStringLiteral("注销信息"));
  (new TLabel(GroupBox2, QStringLiteral("注销日期：")))->SetBounds(14, 24, 80, 20);
  DateTimePicker1 = Make<TDateTimePicker>(GroupBox2, "DateTimePicker1", 96, 20, 130, 24);
  (new TLabel(GroupBox2, QStringLiteral("注销原因：")))->SetBounds(240, 24, 76, 20);
  Edit11 = Make<TEdit>(GroupBox2, "Edit11", 320, 20, 168, 24);
  (new TLabel(GroupBox2, QStringLiteral("备    注：")))->SetBounds(14, 54, 80, 20);
  Memo1 = Make<TMemo>(GroupBox2, "Memo1", 96, 50, 392, 52);

  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 300, 392, 100, 30, QStringLiteral("确定"));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn4 = Make<TBitBtn>(this, "BitBtn4", 410, 392, 100, 30, QStringLiteral("关闭ESC"));
  BitBtn4->SetCancel(true);
  BitBtn4->OnClick = [this](TObject*) { BitBtn4Click(); };
}

// Leaves date, reason and remark alone, so they carry over to the next item withdrawn in the same
// showing.
void TWithdrawDialog::ClearItem() {
  Edit1->Clear();
  for (TEdit* e : Fields) e->Clear();
}

// The dialog is kept between showings, so each one has to start empty. Closing the query matters
// as much as clearing the edits, because BitBtn1Click takes an inactive query to mean that nothing
// was looked up.
void TWithdrawDialog::FormShow() {
  ClearItem();
  Edit11->Clear();
  Memo1->Clear();
  DateTimePicker1->SetDate(platform::clock::Today());
  ADOQuery1.Close();
  Edit1->SetFocus();
}

void TWithdrawDialog::BitBtn5Click() {
  shell::lists::TNumberPicker* picker = kind_.picker(ADOQuery1.GetConnection());
  // The look-up reads Edit1, so it runs only after PickNumberBelow reports a pick.
  if (shell::PickNumberBelow(picker, Edit1, Edit1)) SpeedButton2Click();
}

// Loads the item numbered in Edit1, fills the read-only edits from it and, when a copy is out,
// asks whether its loans may be ended. An unknown number, a refusal or a 否 all end in notFound.
void TWithdrawDialog::SpeedButton2Click() {
  OpenSql(ADOQuery1, "select * from [" + kind_.table + "] where [" + kind_.number + "]=?", {Edit1->Text().trimmed()});
  // Clearing Edit1 is enough to block 确定 even while the query is still open, since BitBtn1Click
  // stops on an empty number.
  auto notFound = [this] {
    ClearItem();
    Edit1->SelectAll();
    Edit1->SetFocus();
  };
  if (ADOQuery1.IsEmpty()) {
    Warn("没有找到该" + kind_.noun + "编号！");
    notFound();
    return;
  }
  // From here on ADOQuery1 must stand on the chosen row: the shown columns, the ID and the loans
  // are all taken from it.
  if (kind_.pickOnDuplicates && !shell::ChooseBookRow(ADOQuery1, Edit1)) return;
  for (int i = 0; i < kind_.shown.size(); ++i)
    if (const platform::db::Field* f = ADOQuery1.FindField(kind_.shown[i])) Fields[i]->SetText(f->AsString());
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  // Loans and refusals go by ID, which singles out one row where several may share a number.
  const qint64 itemId = ADOQuery1.FieldByName(QStringLiteral("ID"))->AsLargeInt();
  // Only a 是 agrees to end loans: with no question asked (the row read before a picker may be
  // older than a loan made meanwhile) none is agreed, and 确定 asks about any there is.
  agreed_.clear();
  if (!Out(ADOQuery1)) return;
  // Read before the question: its 是 covers these loans and no later one.
  const shell::LoansSeen there = shell::LoansOfItem(db, ItemKindOf(kind_), itemId);
  // A refusal comes before the question it would make pointless.
  const QString refusal = shell::WithdrawalRefusal(db, ItemKindOf(kind_), itemId);
  if (!refusal.isEmpty()) Warn(refusal);
  if (!refusal.isEmpty() || !AskMoneyYesNo(LentQuestion(), MB_ICONEXCLAMATION)) {
    notFound();
    return;
  }
  agreed_ = there;
}

bool TWithdrawDialog::Out(const Query& item) const {
  return CopiesOut(item, kind_.total, OneToOneMode() != 0);
}

QString TWithdrawDialog::LentQuestion() const { return "此" + kind_.shortNoun + "已经被借出！是否继续注销？"; }

// Works in a fixed order: match the look-up, test for a refusal, compare the loans, confirm,
// write. The refusal is tested again because the state may have changed since the look-up, and
// agreed_ goes to WithdrawItem to tell it which loans the user accepted ending.
void TWithdrawDialog::BitBtn1Click() {
  // The number edit must still name the looked-up item: a number typed after the look-up
  // would otherwise withdraw a different item than the one shown.
  const QString number = Edit1->Text().trimmed();
  const bool looked = ADOQuery1.Active() && !ADOQuery1.IsEmpty() &&
                      ADOQuery1.FieldByName(kind_.number)->AsString().trimmed() == number;
  // Needs a number, a shown name (Fields[0]) and a current row with that same number. With A100
  // looked up and A101 typed over it, looked is false and the user is sent back to search.
  if (number.isEmpty() || Fields[0]->Text().trimmed().isEmpty() || !looked) {
    Warn("请查找要注销的" + kind_.noun + "！", Edit1);
    return;
  }
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  const qint64 itemId = ADOQuery1.FieldByName(QStringLiteral("ID"))->AsLargeInt();
  if (const QString refusal = shell::WithdrawalRefusal(db, ItemKindOf(kind_), itemId); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  // Another desk may have lent or returned it since the look-up's question: loans other than
  // those it agreed to end are asked about again, as they are stored now. One made at another
  // desk while the questions below are open refuses the withdrawal where it writes.
  if (const shell::LoansSeen now = shell::LoansOfItem(db, ItemKindOf(kind_), itemId); now != agreed_) {
    // If the loans were all returned meanwhile, now is empty: nothing is asked and agreed_ is
    // emptied to match.
    if (!now.empty() && !AskMoneyYesNo(LentQuestion(), MB_ICONEXCLAMATION)) return;
    // Stored before the final question, so answering 否 there and pressing 确定 again does not repeat
    // the loan question for the same loans.
    agreed_ = now;
  }
  // The question names what the loans it ends will leave owed.
  if (!AskMoneyYesNo("是否确定注销当前" + kind_.noun + "？" + shell::OwingNotes(db, ItemKindOf(kind_), agreed_),
                MB_ICONEXCLAMATION))
    return;
  const shell::WithdrawalNote note{Edit11->Text(), DateTimePicker1->Date(), Memo1->Text()};
  // Declared outside the lambda because the success message reports what is owed once the
  // transaction is over.
  std::vector<shell::ClosedLoan> closed;
  // The copy and the delete go together or not at all.
  const bool saved = SavedInTransaction(db, [&] {
    // Comes first in the transaction: if the row is gone, the throw ends it before anything is
    // archived or any loan closed.
    if (!shell::HoldItemRow(db, ItemKindOf(kind_), itemId)) throw platform::db::DbError(QStringLiteral("此记录已被删除！"));
    // A copy that is out leaves the library with its loan closed as withdrawn, its overdue
    // fine owed, so no loan names a missing item and no fine is forgiven unseen.
    closed = shell::WithdrawItem(db, ItemKindOf(kind_), itemId, note, agreed_);
  });
  // After a failure the looked-up item and the typed note stay in place, so 确定 can be tried again.
  if (!saved) return;
  // With the query closed, the item just withdrawn no longer counts as looked up and cannot be
  // confirmed twice.
  ADOQuery1.Close();
  Inform(kind_.noun + "注销成功！" + shell::OwedNotes(closed));
  ClearItem();
  Edit1->SetFocus();
}

void TWithdrawDialog::BitBtn4Click() { Close(); }

// ---- the list of withdrawn items ----

TWithdrawnList::TWithdrawnList(const WithdrawKind& kind, platform::db::Connection* connection)
    : QueryListForm(connection, "", kind.noun + QStringLiteral("注销管理"), 980, 560), kind_(kind) {

  shell::ToolRow tools(this, "Panel1", 980);
  Panel1 = tools.Panel();
  // With batch on, two restore buttons stand side by side and the first must say it takes a single
  // item; otherwise it carries the noun, as in 期刊上架.
  const QString restore = kind.batch ? QStringLiteral("单个上架") : kind.noun + QStringLiteral("上架");
  // The entries without a caption are the TBevel separators between the groups of buttons.
  tools.Add({{&ToolButton2, "ToolButton2", kind.noun + QStringLiteral("注销")}, {&ToolButton14, "ToolButton14", restore},
             {&ToolButton15, "ToolButton15", "批量上架"}, {&ToolButton4, "ToolButton4"},
             {&ToolButton3, "ToolButton3", "删除记录"}, {&ToolButton12, "ToolButton12", "删除全部"},
             {&ToolButton13, "ToolButton13"}, {&ToolButton5, "ToolButton5", "高级查询"},
             {&ToolButton6, "ToolButton6", "显示全部"}, {&ToolButton7, "ToolButton7"},
             {&ToolButton1, "ToolButton1", "选择输出列"}, {&ToolButton8, "ToolButton8", "导出数据"},
             {&ToolButton9, "ToolButton9", "报表打印"}, {&ToolButton10, "ToolButton10"},
             {&ToolButton11, "ToolButton11", "退出操作"}});
  if (!kind.batch) {
    ToolButton15->SetVisible(false);
    ToolButton12->SetVisible(false);
  }
  using F = TWithdrawnList;
  OnClicks(this, {{ToolButton2, &F::ToolButton2Click}, {ToolButton14, &F::ToolButton14Click},
                  {ToolButton15, &F::ToolButton15Click}, {ToolButton3, &F::ToolButton3Click},
                  {ToolButton12, &F::ToolButton12Click}, {ToolButton5, &F::ToolButton5Click},
                  {ToolButton6, &F::ToolButton6Click}});
  ToolButton1->OnClick = [this](TObject*) { shell::lists::ChooseColumns(DBGridGx1, QString()); };
  // Print, export and exit are handed over here, which is why OnClicks above has no entries for
  // them.
  shell::lists::WireListOutput(this, ToolButton9, ToolButton8, ToolButton11, PrintDBGridGx1,
                               kind.noun + QStringLiteral("注销报表"));

  Panel2 = Make<TPanel>(this, "Panel2", 0, 38, 980, 34);
  Panel2->SetAlign(alTop);
  (new TLabel(Panel2, QStringLiteral("快速查询=> ") + kind.noun + QStringLiteral("编号或名称：")))
      ->SetBounds(8, 9, 200, 18);
  Edit1 = Make<TEdit>(Panel2, "Edit1", 210, 5, 200, 24);
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  SpeedButton1 = Make<TSpeedButton>(Panel2, "SpeedButton1", 414, 4, 56, 26, QStringLiteral("查询"));
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };

  DBGridGx1 = MakeListGrid(this, &DataSource1, false);
  // Several rows can be marked, yet 上架 and 删除记录 still act on the current row alone.
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgMultiSelect);
  for (const ListColumn& c : kind.columns) {
    grid::TColumnGx* column = AddListColumn(DBGridGx1, c.field, c.title, c.width, c.footer, c.format);
    if (c.colour.isValid()) {
      shell::MarkColumn(column, c.colour);
    }
    // Reason and remark can be typed into, for books the withdrawal date too; the other columns
    // stay read-only even in management.
    column->SetReadOnly(!c.editable);
  }
  shell::lists::AttachListServices(
      DBGridGx1, &ADOQuery1, kind.batch ? shell::lists::RowColours::OddRows : shell::lists::RowColours::None, false);
  // The grid takes typed reasons only: rows leave and come back through 上架 and 删除记录.
  shell::lists::KeepRowsToWindow(DBGridGx1, ADOQuery1);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

// Turns the same window into the management or the query list. The two batch buttons are kept out
// of the loop because they also depend on the kind: a plain SetVisible(on) would bring them back
// for periodicals.
void TWithdrawnList::SetManagement(bool on) {
  for (TControl* c : std::initializer_list<TControl*>{ToolButton2, ToolButton14, ToolButton4, ToolButton3, ToolButton13})
    c->SetVisible(on);
  ToolButton15->SetVisible(on && kind_.batch);
  ToolButton12->SetVisible(on && kind_.batch);
  DBGridGx1->SetReadOnly(!on);
}


// Reads the archive anew on each showing, so rows added or removed since the last one are seen and
// an old search is dropped.
void TWithdrawnList::FormShow() {
  Edit1->Clear();
  ToolButton6Click();
}

void TWithdrawnList::ToolButton6Click() {
  Run("select * from [" + kind_.archive + "] order by [" + kind_.number + "]");
}

// Tries the exact number first and falls back to part of the title only when no row matches.
// Typing 105 lists the item numbered 105 if there is one, else the titles containing 105.
void TWithdrawnList::SpeedButton1Click() {
  const QString text = Edit1->Text();
  if (text.trimmed().isEmpty()) {
    Warn("请输入" + kind_.noun + "编号或" + kind_.noun + "名称！", Edit1);
    return;
  }
  Run("select * from [" + kind_.archive + "] where [" + kind_.number + "]=?", {text});
  if (ADOQuery1.IsEmpty()) Run("select * from [" + kind_.archive + "] where [" + kind_.title + "] like ?", {"%" + text + "%"});
}

// The condition form is made on first use and kept in frmFind_, while its caption and choices are
// set on every opening. Unless it comes back Confirmed, the list keeps the rows it has.
void TWithdrawnList::ToolButton5Click() {
  if (!frmFind_) {
    frmFind_ = Application::Instance().CreateForm<queries::TfrmFind>(ADOQuery1.GetConnection()->DateDelimiter());
    shell::SkinForm(frmFind_);
  }
  frmFind_->SetCaption(kind_.noun + QStringLiteral("注销查询"));
  frmFind_->ComboBox1->SetItems(kind_.findText);
  frmFind_->ComboBox3->SetItems({});
  frmFind_->ComboBox7->SetItems({QStringLiteral("注销日期")});
  frmFind_->ShowModal();
  if (frmFind_->Confirmed) Run("select * from [" + kind_.archive + "] where " + frmFind_->WhereText);
}

// Does nothing when Dialog is unset or returns null. The flag keeps the kept dialog from being
// skinned again on later clicks. The reload afterwards brings in what was just withdrawn and
// replaces any search result with the full list.
void TWithdrawnList::ToolButton2Click() {
  TWithdrawDialog* dialog = Dialog ? Dialog() : nullptr;
  if (!dialog) return;
  if (!dialogSkinned_) shell::SkinForm(dialog);
  dialogSkinned_ = true;
  dialog->ShowModal();
  ToolButton6Click();
}

// Expects target to be open on the catalogue table and the caller to hold a transaction. It throws
// when the number is taken, and leaves deleting the archive row to the caller.
void TWithdrawnList::RestoreCurrent(Query& target) {
  // The number may have been given to another item since: it is never stored twice.
  const QString number = ADOQuery1.FieldByName(kind_.number)->AsString();
  if (!number.isEmpty() && shell::AccessionNumberTaken(*ADOQuery1.GetConnection(), ItemKindOf(kind_), number))
    throw platform::ui::Exception(kind_.number + QStringLiteral("【") + number + QStringLiteral("】已经存在，不能上架！"));
  target.Append();
  // ID is left for the database to assign on Post; the other skipped names describe the
  // withdrawal, not the item. Names must match in full, so skipping 备注 does not hold back 备注信息.
  CopyByName(ADOQuery1, target,
             {QStringLiteral("ID"), QStringLiteral("原ID"), QStringLiteral("注销日期"), QStringLiteral("注销原因"), QStringLiteral("备注"),
              QStringLiteral("操作员")});
  // These two must follow CopyByName, which could otherwise put archived values over them.
  target.FieldByName("入库时间")->SetAsString(TodayText());
  target.FieldByName("在馆状态")->SetAsString(QStringLiteral("在馆"));
  target.Post();
  // Back under the ID it had (autonumbers are never handed out twice), so its return history,
  // reservations and other rows keyed by it find it again.
  const platform::db::Field* was = ADOQuery1.FindField(QStringLiteral("原ID"));
  // Without an old ID, or a number to find the new row by, the item keeps the ID that Post gave
  // it. Otherwise an item once stored as 57 and appended as 903 goes back to 57, unless another
  // row already has 57.
  if (!was || was->IsNull() || number.isEmpty()) return;
  // The number is carried by this item alone (refused above otherwise): it finds the new row.
  ADOQuery1.GetConnection()->Execute("update [" + kind_.table + "] set [ID]=? where [" + kind_.number +
                                         "]=? and not exists (select 1 from [" + kind_.table + "] where [ID]=?)",
                                     {was->Value(), number, was->Value()});
}

void TWithdrawnList::ToolButton14Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (!AskYesNo("是否确定把当前" + kind_.noun + "上架？", MB_ICONEXCLAMATION)) return;
  Query target(ADOQuery1.GetConnection());
  if (!SavedInTransaction(*ADOQuery1.GetConnection(), [&] {
        // Opened for its columns, not its rows: the condition is meant to match nothing, and the
        // item is added with Append.
        OpenSql(target, "select * from [" + kind_.table + "] where ID=0");
        RestoreCurrent(target);
        // Runs only once the append has succeeded; a throw from RestoreCurrent leaves the archive
        // row where it was.
        ADOQuery1.Delete();
      }))
    return;
  Inform(kind_.noun + "上架成功！");
}

// Restores the rows now listed, so a search narrows what is moved. One failing row, such as a
// number already taken, ends the loop and undoes the whole batch.
void TWithdrawnList::ToolButton15Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (!AskYesNo("是否确定把当前显示的所有" + kind_.noun + "都上架吗？", MB_ICONEXCLAMATION)) return;
  Query target(ADOQuery1.GetConnection());
  // The total is taken before the loop, because each Delete lowers the record count.
  shell::ProgressRun progress(ADOQuery1.RecordCount());
  // Each restored row leaves the archive in the same transaction, so a book is never in both
  // tables and a second batch cannot restore it twice.
  const bool saved = SavedInTransaction(*ADOQuery1.GetConnection(), [&] {
    OpenSql(target, "select * from [" + kind_.table + "] where ID=0");
    int done = 0;
    // Holds back grid updates while rows vanish one by one. Both ways out must call
    // EnableControls, or the grid would stay frozen.
    ADOQuery1.DisableControls();
    try {
      ADOQuery1.First();
      // There is no Next, because Delete makes the following row current and an extra step would
      // skip one. Three rows give three rounds with done at 1, 2 and 3, and then the query is
      // empty.
      while (!ADOQuery1.IsEmpty()) {
        progress.Step(++done, QStringLiteral("系统正在执行上架操作... "));
        RestoreCurrent(target);
        ADOQuery1.Delete();
      }
    } catch (...) {
      ADOQuery1.EnableControls();
      // Passed on so that SavedInTransaction learns of the failure; swallowed here, the rows
      // restored so far would be kept.
      throw;
    }
    ADOQuery1.EnableControls();
  });
  if (!saved) return;
  progress.SetText(QStringLiteral("批量上架成功！ "));
  // The closing word stays readable for a second; user input waits.
  QDeadlineTimer shown(1000);
  while (!shown.hasExpired()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

// Final for the item: it left the catalogue when it was withdrawn, so without its archive row
// nothing remains to restore.
void TWithdrawnList::ToolButton3Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (AskYesNo(QStringLiteral("是否确定删除当前记录？"), MB_ICONEXCLAMATION))
    SavedInTransaction(*ADOQuery1.GetConnection(), [&] { ADOQuery1.Delete(); });
}

// Empties the whole archive table, whatever search is showing, whereas 批量上架 takes only the listed
// rows.
void TWithdrawnList::ToolButton12Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  ADOQuery1.CheckBrowseMode();  // a typed reason goes in before its row goes out
  if (!AskYesNo(QStringLiteral("是否确定删除全部记录？"), MB_ICONEXCLAMATION)) return;
  // A failure is shown, not followed by a success message.
  if (!SavedInTransaction(*ADOQuery1.GetConnection(),
                          [&] { ADOQuery1.GetConnection()->Execute("delete from [" + kind_.archive + "]"); }))
    return;
  Inform(QStringLiteral("删除全部记录成功！"));
  // The delete went through the connection, not through ADOQuery1, so the list must be read again
  // to lose its rows.
  ToolButton6Click();
}

}  // namespace catalogue::withdraw
