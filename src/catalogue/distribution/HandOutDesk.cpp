/*
 * Hands books out to a recipient and keeps a ledger of what was given. At the desk a reader number
 * fills in the recipient, and each book is checked against the stock and put in a list; nothing is
 * written until BitBtn1Click commits that list, lowering the stock and adding the ledger rows. The
 * second window lists, searches, corrects and deletes those rows. The desk's ADOQuery1 serves both
 * the reader and the book lookups, so each handler copies what it needs into the edits or the list
 * before the next lookup replaces it.
 */
#include "catalogue/distribution/HandOutDesk.h"

#include "catalogue/Transaction.h"
#include "shell/HelperSet.h"
#include "circulation/SelReader.h"
#include "platform/clock/Clock.h"
#include "platform/db/Money.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "queries/Find.h"
#include "shell/PickBelow.h"
#include "shell/ProgressRun.h"
#include "shell/ToolRow.h"
#include "shell/SelBook.h"
#include "shell/SkinEngine.h"
#include "shell/PickerFrame.h"
#include "shell/MoneyAmount.h"
#include "shell/WholeNumber.h"
#include "shell/lists/ListServices.h"
#include "shell/lists/BookPicker.h"

namespace catalogue::distribution {

using namespace platform::ui;
using namespace shell::common;
using platform::db::Money;
using platform::db::Query;

TfrmBookFF* frmBookFF = nullptr;
TfrmBookFFman* frmBookFFman = nullptr;

namespace {

// List sub-items after the caption (书籍编号).
enum Sub { kTitle, kQuantity, kClass, kPrice, kPublisher, kId };

// A commit line the database refused; the transaction is rolled back and the list kept.
struct RefusedLine {
  QString message;
};

QString FieldText(const Query& q, const char* name) {
  // A column missing from the result reads as empty text instead of failing. Where the difference
  // matters, as in SpeedButton1Click, the caller asks FindField itself.
  const platform::db::Field* f = q.FindField(QString::fromUtf8(name));
  return f ? f->AsString() : QString();
}

// A whole positive number of copies; the column and the stock hold whole copies only.
bool ParseQuantity(const QString& text, int* out) {
  bool ok = false;
  // toInt takes the whole text or nothing: "12" gives 12, while "1.5", "3a" and a number too large
  // for int clear ok. With "0" and "-2" also refused below, *out is written only for a usable
  // quantity.
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n <= 0) return false;
  *out = n;
  return true;
}

}  // namespace

// ---- the desk ----

TfrmBookFF::TfrmBookFF(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmBookFF = this;
  SetName(QStringLiteral("frmBookFF"));
  SetCaption(QStringLiteral("书籍发放"));
  SetBorderStyle(bsDialog);
  // Lets the form see F5, F6 and F7 before the focused edit does; FormKeyDown depends on it.
  SetKeyPreview(true);
  SetClientWidth(640);
  SetClientHeight(470);

  GroupBox1 = Make<TGroupBox>(this, "GroupBox1", 8, 6, 624, 56, QStringLiteral("发放人信息"));
  (new TLabel(GroupBox1, QStringLiteral("读者编号")))->SetBounds(10, 24, 56, 20);
  Edit1 = Make<TEdit>(GroupBox1, "Edit1", 68, 20, 120, 24);
  MarkEntry(Edit1, Qt::blue, true);
  SpeedButton1 = Make<TSpeedButton>(GroupBox1, "SpeedButton1", 190, 20, 24, 24);
  // Shares its place with SpeedButton2 and stays hidden; its handler still runs on Enter in Edit1
  // and after a reader was picked.
  SpeedButton1->SetVisible(false);
  SpeedButton2 = Make<TSpeedButton>(GroupBox1, "SpeedButton2", 190, 20, 28, 24, QStringLiteral("..."));
  (new TLabel(GroupBox1, QStringLiteral("读者名称")))->SetBounds(230, 24, 56, 20);
  Edit2 = Make<TEdit>(GroupBox1, "Edit2", 288, 20, 120, 24);
  (new TLabel(GroupBox1, QStringLiteral("读者类型")))->SetBounds(420, 24, 56, 20);
  Edit4 = Make<TEdit>(GroupBox1, "Edit4", 478, 20, 134, 24);

  GroupBox2 = Make<TGroupBox>(this, "GroupBox2", 8, 66, 624, 56, QStringLiteral("书籍信息"));
  (new TLabel(GroupBox2, QStringLiteral("书籍编号")))->SetBounds(10, 24, 56, 20);
  Edit7 = Make<TEdit>(GroupBox2, "Edit7", 68, 20, 150, 24);
  MarkEntry(Edit7, Qt::blue, true, QColor(0xFF, 0xFF, 0xE0));
  SpeedButton3 = Make<TSpeedButton>(GroupBox2, "SpeedButton3", 220, 20, 40, 24, QStringLiteral("添加"));
  BitBtn5 = Make<TBitBtn>(GroupBox2, "BitBtn5", 270, 18, 110, 28, QStringLiteral("高级查询(&E)"));
  (new TLabel(GroupBox2, QStringLiteral("发放数量：")))->SetBounds(400, 24, 70, 20);
  Edit3 = Make<TEdit>(GroupBox2, "Edit3", 472, 20, 140, 24);
  MarkEntry(Edit3, Qt::blue, true);

  ListView1 = Make<TListView>(this, "ListView1", 8, 128, 624, 230);
  // The first column is the item's caption and the others are its sub-items, so their order must
  // match Sub: 书籍名称 is kTitle, 发放数量 is kQuantity, and so on to ID as kId. Moving a column means
  // changing Sub and the AddItem call in SpeedButton3Click with it.
  for (const auto& [caption, width] : std::initializer_list<std::pair<const char*, int>>{
           {"书籍编号", 100}, {"书籍名称", 180}, {"发放数量", 70}, {"书籍类型", 80}, {"书籍价格", 70}, {"出版社", 100},
           {"ID", 40}})
    ListView1->AddColumn(QString::fromUtf8(caption), width);

  ControlRow<TBitBtn> button{this, 160, 366, 110, 30, 118};
  BitBtn1 = button("BitBtn1", QStringLiteral("发放【F5】"));
  BitBtn2 = button("BitBtn2", QStringLiteral("删除【F6】"));
  BitBtn3 = button("BitBtn3", QStringLiteral("清空【F7】"));
  BitBtn4 = button("BitBtn4", QStringLiteral("关闭ESC"));
  BitBtn4->SetCancel(true);

  GroupBox3 = Make<TGroupBox>(this, "GroupBox3", 8, 404, 624, 56, QString());
  (new TLabel(GroupBox3, QStringLiteral("操作员：")))->SetBounds(12, 22, 56, 20);
  Label12 = Make<TLabel>(GroupBox3, "Label12", 70, 22, 160, 20);
  Label13 = Make<TLabel>(GroupBox3, "Label13", 400, 22, 200, 20);
  Timer1 = new TTimer(this);
  Timer1->SetName(QStringLiteral("Timer1"));
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject*) { Tick(); };

  // Enter leads through the desk: recipient, quantity, then book number, where it adds the line.
  // Adding returns to the quantity, so a whole list can be entered from the keyboard.
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit2->OnKeyPress = RunOnEnter([this] { Edit4->SetFocus(); });
  Edit4->OnKeyPress = RunOnEnter([this] { Edit3->SetFocus(); });
  Edit3->OnKeyPress = RunOnEnter([this] { Edit7->SetFocus(); });
  Edit7->OnKeyPress = RunOnEnter([this] { SpeedButton3Click(); });
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  BitBtn5->OnClick = [this](TObject*) { BitBtn5Click(); };
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  BitBtn3->OnClick = [this](TObject*) { BitBtn3Click(); };
  BitBtn4->OnClick = [this](TObject*) { Close(); };
}

TfrmBookFF::~TfrmBookFF() {
  if (frmBookFF == this) frmBookFF = nullptr;
}

void TfrmBookFF::Tick() {
  Label13->SetCaption(platform::clock::Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Each showing starts with an empty desk, so a list left uncommitted at the last closing is
// dropped.
void TfrmBookFF::FormShow() { BitBtn3Click(); }

void TfrmBookFF::FormKeyDown(int& Key, TShiftState Shift) {
  // With Shift, Ctrl or Alt held the key is left alone, so such combinations start nothing here.
  if (Shift != 0) return;
  if (Key == VK_F5) BitBtn1Click();
  else if (Key == VK_F6) BitBtn2Click();
  else if (Key == VK_F7) BitBtn3Click();
  else return;
  // Zero marks the key as used up. Other keys have returned above and go on to the focused
  // control.
  Key = 0;
}

// Readies the desk for the next recipient; it runs on showing, on F7 and after a successful
// commit. Edit3 is not touched, so the last quantity carries over.
void TfrmBookFF::BitBtn3Click() {
  // Shows the time at once instead of waiting up to a second for the timer.
  Tick();
  Label12->SetCaption(OperatorName());
  Edit1->Clear();
  Edit2->Clear();
  Edit4->Clear();
  Edit7->Clear();
  ListView1->Clear();
  Edit1->SetFocus();
}

// Looks the recipient up by number. An empty or unknown number is no error: the focus goes to
// Edit2 so that the name can be typed. A known reader is either refused with a reason or fills in
// name and type and leads on to the quantity.
void TfrmBookFF::SpeedButton1Click() {
  const QString number = Edit1->Text().trimmed();
  if (number.isEmpty()) {
    Edit2->SetFocus();
    return;
  }
  OpenSql(ADOQuery1, QStringLiteral("select * from [读者资料] where [读者编号]=?"), {number});
  if (ADOQuery1.IsEmpty()) {
    Edit2->SetFocus();  // an unregistered recipient is typed by hand
    return;
  }
  const QString status = FieldText(ADOQuery1, "读者状态");
  QString refusal;
  // The first match gives the message, so a card reported lost is named as such even if it has
  // also expired. Expiry counts only where 无限制 is 否 and 截止日期 is not null. The end date itself is
  // still valid: a date of today passes, yesterday's is refused.
  if (status == QStringLiteral("挂失")) refusal = QStringLiteral("该读者已经挂失！");
  else if (status == QStringLiteral("注销")) refusal = QStringLiteral("该读者已经注销！");
  else if (FieldText(ADOQuery1, "无限制") == QStringLiteral("否")) {
    const platform::db::Field* end = ADOQuery1.FindField(QStringLiteral("截止日期"));
    if (end && !end->IsNull() && end->AsDate() < platform::clock::Today())
      refusal = QStringLiteral("该读者已经过期！");
  }
  if (!refusal.isEmpty()) {
    Warn(refusal, Edit1);
    return;
  }
  // FindField is asked first, so a table without the column leaves the typed text standing instead
  // of blanking it.
  if (ADOQuery1.FindField(QStringLiteral("读者姓名"))) Edit2->SetText(FieldText(ADOQuery1, "读者姓名"));
  if (ADOQuery1.FindField(QStringLiteral("读者类型"))) Edit4->SetText(FieldText(ADOQuery1, "读者类型"));
  Edit3->SetFocus();
}

void TfrmBookFF::SpeedButton2Click() {
  circulation::TfrmSelReader* picker = circulation::frmSelReader;
  if (!picker) picker = Application::Instance().CreateForm<circulation::TfrmSelReader>(ADOQuery1.GetConnection());
  // A picked number goes through the same lookup as a typed one, so the refusals for lost,
  // cancelled and expired readers hold here too.
  if (shell::PickNumberBelow(picker, Edit1, Edit1)) SpeedButton1Click();
}

void TfrmBookFF::BitBtn5Click() {
  shell::lists::TfrmSelBookLd* picker = shell::lists::frmSelBookLd;
  if (!picker) picker = Application::Instance().CreateForm<shell::lists::TfrmSelBookLd>(ADOQuery1.GetConnection());
  // A pick runs straight on into adding the line, so the quantity must already be in Edit3;
  // without it SpeedButton3Click asks for it and adds nothing.
  if (shell::PickNumberBelow(picker, Edit3, Edit7)) SpeedButton3Click();
}

// Checks the quantity, then the number, then the stock, and stops at the first failure with the
// focus on the edit concerned. The stock is only read here; BitBtn1Click takes it.
void TfrmBookFF::SpeedButton3Click() {
  int quantity = 0;
  if (Edit3->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请输入发放数量！"), Edit3);
    return;
  }
  if (!ParseQuantity(Edit3->Text(), &quantity)) {
    Warn(QStringLiteral("发放数量输入错误！"));
    Edit3->Clear();
    Edit3->SetFocus();
    return;
  }
  const QString number = Edit7->Text().trimmed();
  if (number.isEmpty()) {
    Warn(QStringLiteral("请输入书籍编号！"), Edit7);
    return;
  }
  OpenSql(ADOQuery1, QStringLiteral("select * from [书籍资料] where [书籍编号]=?"), {number});
  if (ADOQuery1.IsEmpty()) {
    Warn(QStringLiteral("没有找到该书籍编号！"));
    Edit7->SelectAll();
    Edit7->SetFocus();
    return;
  }
  // Settles which row is meant before any field is read: the lines below use the query's current
  // row, and false ends without adding a line.
  if (!shell::ChooseBookRow(ADOQuery1, Edit7)) return;
  // An early answer for this line alone; copies already in the list are not counted. With 5 in
  // stock, two lines of 3 both pass here, and the commit decides: the first leaves 2, the second
  // is refused and the whole list is undone.
  if (ADOQuery1.FieldByName("馆内剩余")->AsInteger() < quantity) {
    Warn(QStringLiteral("此书馆内剩余数量小于发放数量！"), Edit7);
    return;
  }
  // The values follow the order of Sub. The ID goes along so that the commit finds this very row
  // instead of searching by number again.
  ListView1->AddItem(FieldText(ADOQuery1, "书籍编号"),
                     {FieldText(ADOQuery1, "书籍名称"), QString::number(quantity), FieldText(ADOQuery1, "分类名称"),
                      FieldText(ADOQuery1, "书籍价格"), FieldText(ADOQuery1, "出版社名"), FieldText(ADOQuery1, "ID")});
  Edit7->Clear();
  // The quantity stays but is selected: Enter keeps it for the next book, and typing replaces it.
  Edit3->SelectAll();
  Edit3->SetFocus();
}

void TfrmBookFF::BitBtn2Click() {
  // Without a selected line the index is below 0 and F6 does nothing.
  if (ListView1->Count() == 0 || ListView1->ItemIndex() < 0) return;
  ListView1->DeleteItem(ListView1->ItemIndex());
}

void TfrmBookFF::BitBtn1Click() {
  if (ListView1->Count() == 0) {
    Warn(QStringLiteral("请输入书籍信息！"), Edit7);
    return;
  }
  if (!AskYesNo(QStringLiteral("是否确定书籍发放？"), MB_ICONEXCLAMATION)) return;
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  Query ledger(&db);
  Query book(&db);
  shell::ProgressRun progress(ListView1->Count(), QStringLiteral("系统正在进行书籍发放,请稍后......"));
  try {
    // The whole list or nothing: a refused line leaves no line of it recorded.
    RunInTransaction(db, [&] {
      // Opened for its columns, not for its rows: it stays open over the whole list and takes one
      // Append and Post per line, while book is opened anew for each.
      OpenSql(ledger, QStringLiteral("select * from [书籍发放] where ID=0"));
      for (int i = 0; i < ListView1->Count(); ++i) {
        progress.Step(i + 1);
        const TListItem* line = ListView1->Items(i);
        const QStringList sub = line->SubItems();
        const int quantity = sub[kQuantity].toInt();
        // Read again by ID, so the ledger gets the book's data as they are at the commit, and a
        // book deleted since it was listed is noticed.
        OpenSql(book, QStringLiteral("select * from [书籍资料] where id=?"), {sub[kId].toLongLong()});
        if (book.IsEmpty()) throw RefusedLine{QStringLiteral("没有找到该书籍编号！") + line->Caption()};
        // The stock is taken only while it lasts: the changed-row count says whether it did.
        const int64_t changed = db.Execute(
            QStringLiteral("update [书籍资料] set [馆内剩余]=[馆内剩余]-? where [ID]=? and [馆内剩余]>=?"),
            {quantity, sub[kId].toLongLong(), quantity});
        // Lines for the same book see each other's deductions, because they run one after the
        // other in the same transaction. A stock equal to the quantity still passes and goes down
        // to 0.
        if (changed != 1) throw RefusedLine{QStringLiteral("此书馆内剩余数量小于发放数量！") + line->Caption()};
        ledger.Append();
        // These columns have the same name in both tables. The ledger row gets its own copy of the
        // values, so later changes to the book's row do not alter it.
        for (const char* column : {"书籍编号", "书籍名称", "标准ISBN", "作者信息", "书籍价格", "中图分类", "分类名称",
                                   "出版社名", "出版地点", "出版日期", "书籍页码"})
          ledger.FieldByName(QString::fromUtf8(column))->SetValue(book.FieldByName(QString::fromUtf8(column))->Value());
        // The recipient is stored as the texts in the edits, not as a reference to a reader row,
        // which is what lets an unregistered recipient be recorded.
        ledger.FieldByName("读者编号")->SetAsString(Edit1->Text());
        ledger.FieldByName("读者姓名")->SetAsString(Edit2->Text());
        ledger.FieldByName("读者类型")->SetAsString(Edit4->Text());
        ledger.FieldByName("发放数量")->SetAsInteger(quantity);
        Money price;
        // The value is the price shown in the list times the copies: 12.50 for 3 copies gives
        // 37.50. A price that does not parse leaves 价值金额 unset and does not stop the line.
        if (Money::Parse(sub[kPrice].trimmed(), &price)) ledger.FieldByName("价值金额")->SetAsMoney(price * quantity);
        ledger.FieldByName("发放日期")->SetAsString(TodayText());
        ledger.FieldByName("操作员")->SetAsString(OperatorName());
        ledger.Post();
      }
    });
  } catch (const RefusedLine& refused) {
    // The transaction is over by now, so nothing stays locked while the message waits for an
    // answer. Other exceptions are not caught here and pass on to the caller.
    progress.Close();
    Warn(refused.message);
    return;
  }
  progress.Close();
  Inform(QStringLiteral("书籍发放成功！"));
  BitBtn3Click();
}

// ---- the ledger ----

TfrmBookFFman::TfrmBookFFman(platform::db::Connection* connection)
    : QueryListForm(connection, "frmBookFFman", QStringLiteral("书籍发放管理"), 980, 560) {
  frmBookFFman = this;

  shell::ToolRow tools(this, "Panel1", 980);
  Panel1 = tools.Panel();
  // Each entry hands over the address of a member pointer, which Add fills as it creates the
  // button; visibility and handlers can therefore be set only after this call.
  tools.Add({{&ToolButton2, "ToolButton2", "书籍发放"}, {&ToolButton4, "ToolButton4"},
             {&ToolButton3, "ToolButton3", "删除记录"}, {&ToolButton12, "ToolButton12", "批量删除"},
             {&ToolButton13, "ToolButton13"}, {&ToolButton5, "ToolButton5", "高级查询"},
             {&ToolButton6, "ToolButton6", "显示全部"}, {&ToolButton1, "ToolButton1", "选择输出列"},
             {&ToolButton8, "ToolButton8", "导出数据"}, {&ToolButton9, "ToolButton9", "报表打印"},
             {&ToolButton11, "ToolButton11", "退出操作"}});
  ToolButton12->SetVisible(false);
  using F = TfrmBookFFman;
  OnClicks(this, {{ToolButton2, &F::ToolButton2Click}, {ToolButton3, &F::ToolButton3Click},
                  {ToolButton5, &F::ToolButton5Click}, {ToolButton6, &F::ToolButton6Click}});
  ToolButton1->OnClick = [this](TObject*) { shell::lists::ChooseColumns(DBGridGx1, QString()); };
  shell::lists::WireListOutput(this, ToolButton9, ToolButton8, ToolButton11, PrintDBGridGx1,
                               QStringLiteral("书籍发放报表"));

  Panel2 = Make<TPanel>(this, "Panel2", 0, 38, 980, 34);
  Panel2->SetAlign(alTop);
  (new TLabel(Panel2, QStringLiteral("快速查询=>")))->SetBounds(8, 9, 80, 18);
  (new TLabel(Panel2, QStringLiteral("书籍编号或名称")))->SetBounds(90, 9, 100, 18);
  Edit1 = Make<TEdit>(Panel2, "Edit1", 192, 5, 150, 24);
  SpeedButton1 = Make<TSpeedButton>(Panel2, "SpeedButton1", 344, 4, 50, 26, QStringLiteral("查询"));
  (new TLabel(Panel2, QStringLiteral("读者编号或名称：")))->SetBounds(410, 9, 110, 18);
  Edit2 = Make<TEdit>(Panel2, "Edit2", 522, 5, 150, 24);
  SpeedButton2 = Make<TSpeedButton>(Panel2, "SpeedButton2", 674, 4, 50, 26, QStringLiteral("查询"));
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit2->OnKeyPress = RunOnEnter([this] { SpeedButton2Click(); });
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };

  DBGridGx1 = MakeListGrid(this, &DataSource1, false);
  AddListColumn(DBGridGx1, QStringLiteral("读者编号"), {}, 80, grid::fvtStaticText);
  AddListColumn(DBGridGx1, QStringLiteral("读者姓名"), {}, 80, grid::fvtCount);
  AddListColumn(DBGridGx1, QStringLiteral("书籍编号"), {}, 100);
  AddListColumn(DBGridGx1, QStringLiteral("书籍名称"), {}, 200);
  AddListColumn(DBGridGx1, QStringLiteral("发放数量"), {}, 70, grid::fvtSum);
  AddListColumn(DBGridGx1, QStringLiteral("价值金额"), {}, 80, grid::fvtSum);
  AddListColumn(DBGridGx1, QStringLiteral("发放日期"), {}, 90);
  AddListColumn(DBGridGx1, QStringLiteral("标准ISBN"), {}, 120);
  AddListColumn(DBGridGx1, QStringLiteral("作者信息"), {}, 100);
  grid::TColumnGx* price = AddListColumn(DBGridGx1, QStringLiteral("书籍价格"), {}, 80, grid::fvtSum);
  shell::MarkColumn(price, Qt::red);
  for (const char* field : {"中图分类", "分类名称", "出版社名", "出版地点", "出版日期", "书籍页码", "读者类型"})
    AddListColumn(DBGridGx1, QString::fromUtf8(field), {}, 90);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::OddRows, false);
  // Management corrects records in the grid; they are added by 书籍发放 (which takes the stock)
  // and deleted by 删除记录 with its question, never by the grid's own keys.
  shell::lists::KeepRowsToWindow(DBGridGx1, ADOQuery1);
  // A corrected quantity is a count of copies handed out, as the desk takes it; value and
  // price are money typed.
  shell::TakeWholeNumbers(ADOQuery1, QStringLiteral("发放数量"), QStringLiteral("发放数量"));
  for (const QString money : {QStringLiteral("价值金额"), QStringLiteral("书籍价格")})
    shell::TakeMoneyAmounts(ADOQuery1, money, money);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

TfrmBookFFman::~TfrmBookFFman() {
  if (frmBookFFman == this) frmBookFFman = nullptr;
}

// Switches the one window between managing and querying. Query mode hides the buttons for handing
// out and deleting and makes the grid read-only, so records can be neither corrected nor removed
// there.
void TfrmBookFFman::SetManagement(bool on) {
  for (TControl* c : std::initializer_list<TControl*>{ToolButton2, ToolButton4, ToolButton3, ToolButton13})
    c->SetVisible(on);
  ToolButton12->SetVisible(false);
  DBGridGx1->SetReadOnly(!on);
}


void TfrmBookFFman::FormShow() {
  Edit1->Clear();
  Edit2->Clear();
  // Each showing starts over from the whole ledger, so a search from the last time does not
  // linger.
  ToolButton6Click();
}

void TfrmBookFFman::ToolButton6Click() { Run(QStringLiteral("select * from [书籍发放] order by [书籍编号]")); }

void TfrmBookFFman::SpeedButton1Click() {
  const QString text = Edit1->Text();
  if (text.trimmed().isEmpty()) {
    Warn(QStringLiteral("请输入书籍编号或书籍名称！"), Edit1);
    return;
  }
  // An exact number wins: titles are searched, by any part, only when no row has the text as its
  // number. A title that happens to contain the number is therefore not mixed into the result.
  Run(QStringLiteral("select * from [书籍发放] where [书籍编号]=?"), {text});
  if (ADOQuery1.IsEmpty()) Run(QStringLiteral("select * from [书籍发放] where [书籍名称] like ?"), {"%" + text + "%"});
}

void TfrmBookFFman::SpeedButton2Click() {
  const QString text = Edit2->Text();
  if (text.trimmed().isEmpty()) {
    Warn(QStringLiteral("请输入读者编号或读者名称！"), Edit2);
    return;
  }
  // Unlike the book search, the number matches in part as well: "12" finds a reader 0123. Names
  // are tried only when no number contains the text.
  Run(QStringLiteral("select * from [书籍发放] where [读者编号] like ?"), {"%" + text + "%"});
  if (ADOQuery1.IsEmpty()) Run(QStringLiteral("select * from [书籍发放] where [读者姓名] like ?"), {"%" + text + "%"});
}

void TfrmBookFFman::ToolButton5Click() {
  // Built on first use and kept for this window; the field lists and the caption are filled in
  // again before each showing.
  if (!frmFind_) {
    frmFind_ = Application::Instance().CreateForm<queries::TfrmFind>(ADOQuery1.GetConnection()->DateDelimiter());
    shell::SkinForm(frmFind_);
  }
  QStringList text;
  for (const char* c : {"书籍编号", "书籍名称", "读者编号", "读者姓名", "读者类型", "标准ISBN", "作者信息", "中图分类",
                        "分类名称", "出版社名", "出版地点", "出版日期"})
    text << QString::fromUtf8(c);
  // Text, number and date fields go into separate lists. The names offered must be columns of
  // 书籍发放, since the chosen condition runs against that table.
  frmFind_->ComboBox1->SetItems(text);
  frmFind_->ComboBox3->SetItems({QStringLiteral("发放数量"), QStringLiteral("价值金额")});
  frmFind_->ComboBox7->SetItems({QStringLiteral("发放日期")});
  frmFind_->SetCaption(QStringLiteral("书籍发放查询"));
  frmFind_->ShowModal();
  // WhereText follows "where" as it stands, so it has to be a complete condition; a cancelled
  // dialog leaves the shown rows unchanged.
  if (frmFind_->Confirmed) Run(QStringLiteral("select * from [书籍发放] where ") + frmFind_->WhereText);
}

void TfrmBookFFman::ToolButton3Click() {
  // Delete needs an open query with a current row, so without one not even the question is asked.
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (AskYesNo(QStringLiteral("是否确定删除当前记录？"), MB_ICONEXCLAMATION)) ADOQuery1.Delete();
}

void TfrmBookFFman::ToolButton2Click() {
  if (!frmBookFF) {
    // The returned pointer is not needed, because the TfrmBookFF constructor sets frmBookFF
    // itself; the lines below rely on that.
    Application::Instance().CreateForm<TfrmBookFF>(ADOQuery1.GetConnection());
    shell::SkinForm(frmBookFF);
  }
  frmBookFF->Show();
  ToolButton6Click();
}

}  // namespace catalogue::distribution
