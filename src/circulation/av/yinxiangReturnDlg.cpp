/*
 * Takes back audio-visual items: a reader look-up fills the reader fields, loans go into a check
 * list, and the commit moves the ticked ones from 音像借阅清单 to 音像归还清单 and puts the items back in
 * stock. ReturnMode() picks the path: at 1 an item number finds its borrower and the look-up lists
 * that reader's loans together; otherwise the reader comes first and each item number adds its own
 * loan. A row carries its loan's 序号 from listing to deletion. AcceptedReader ties the list to the
 * number in Edit1, and the commit refuses to run when the two differ.
 */
#include "circulation/av/yinxiangReturnDlg.h"

#include <QStyle>

#include "circulation/SelReader.h"
#include "circulation/desks/Charges.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

namespace circulation::av {

using namespace platform::ui;
using namespace circulation::desks;
using platform::db::Field;
using platform::db::Query;

// Set by the constructor and reset by the destructor, so it is null while no desk exists.
TfrmYinXiangReturn* frmYinXiangReturn = nullptr;

namespace {

// Turns the date text of a list row back into a date; text in another form gives an invalid QDate,
// not an error.
QDate DateOf(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }

// Sub-item positions of a list row (the caption is 编号).
enum { kTitle, kKind, kPrice, kPublisher, kLent, kDue, kDays, kRent, kOverdue, kFine, kId };

// One reader's loans joined to their items. The look-ups append conditions and an order to this
// text, so the reader number is the first parameter and an item number the second.
const char* const kLoansJoin =
    "select * from [音像制品],[音像借阅清单] where [音像制品].[ID]=[音像借阅清单].[音像索引] "
    "and [读者索引]=?";

}  // namespace

// Builds the controls, then wires their events, and publishes the global pointer last, when the
// members reached through it are set.
TfrmYinXiangReturn::TfrmYinXiangReturn() : ADOQuery1(&Library()) {
  SetName(QStringLiteral("frmYinXiangReturn"));
  SetCaption(QStringLiteral("音像、资料、物品归还"));
  // Unlike the book desks this one does not stay on top.
  SetFormStyle(fsNormal);
  SetClientWidth(792);
  SetClientHeight(504);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  Panel1 = AddTopPanel();
  SpeedButton6 = TopButton(Panel1, QStringLiteral("SpeedButton6"), QStringLiteral("归还【F5】"),
                           QStyle::SP_DialogApplyButton, 8);
  SpeedButton4 = TopButton(Panel1, QStringLiteral("SpeedButton4"), QStringLiteral("选中全部"),
                           QStyle::SP_DialogYesButton, 98);
  SpeedButton7 = TopButton(Panel1, QStringLiteral("SpeedButton7"), QStringLiteral("取消选中"),
                           QStyle::SP_DialogNoButton, 188);
  SpeedButton10 = TopButton(Panel1, QStringLiteral("SpeedButton10"), QStringLiteral("清空【F7】"),
                            QStyle::SP_DialogResetButton, 278);
  SpeedButton11 = TopButton(Panel1, QStringLiteral("SpeedButton11"), QStringLiteral("关闭ESC"),
                            QStyle::SP_DialogCloseButton, 368);

  GroupBox1 = AddGroup(QStringLiteral("GroupBox1"), QStringLiteral("读者信息"), 58, 148);
  Edit1 = AddReaderNumber(GroupBox1, QStringLiteral("SpeedButton5"), SpeedButton5);
  Edit2 = AddEdit(GroupBox1, QStringLiteral("Edit2"), QStringLiteral("读者姓名"), 272, 22, 130, 60);
  AddReaderDetails(GroupBox1, Edit3, Edit4, Edit11, SpeedButton13);
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("借阅数量"), 10, 90, 60, 96);
  Edit7 = AddEdit(GroupBox1, QStringLiteral("Edit7"), QStringLiteral("资料编号【F3】"), 272, 90, 160, 96);
  SpeedButton3 = SideButton(GroupBox1, QStringLiteral("SpeedButton3"),
                            QStyle::SP_FileDialogContentsView, 530, 90);
  Image1 = AddPhoto(GroupBox1, Panel2);

  Edit1->SetColor(Bgr(0xC6FBFB));
  Edit7->SetColor(Bgr(0xC6FBFB));
  // The look-up fills these four. Edit11 stays writable because an ID number can also be typed
  // there to find the reader.
  for (TEdit* e : {Edit2, Edit3, Edit4, Edit10}) e->SetReadOnly(true);
  // The two input fields get blue text and the loan count red; Edit1 alone is not bold.
  for (TEdit* e : {Edit1, Edit7, Edit10}) {
    QPalette palette = e->palette();
    palette.setColor(QPalette::Text, e == Edit10 ? Qt::red : Qt::blue);
    e->setPalette(palette);
    QFont font = e->font();
    font.setBold(e != Edit1);
    e->SetFont(font);
  }

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetCheckboxes(true);
  ListView1->SetBounds(4, 210, 784, 264);
  // Rent, overdue days and fine ride along unseen: this desk shows no money.
  const struct {
    const char* caption;
    int width;
  } columns[] = {{"编号", 110}, {"名称", 200},     {"类型", 90},      {"价格", 70},
                 {"出版社", 120}, {"借阅日期", 86}, {"应还日期", 86}, {"借出天数", 64},
                 {"", 0},       {"", 0},           {"", 0},          {"ID", 1}};
  // The column order must match the sub-item enum, shifted by one for the caption: kId is 10, so
  // ID is the twelfth column. AddLoans fills the cells in this order, and the commit reads kLent,
  // kDays and kId back by position.
  for (const auto& c : columns) ListView1->AddColumn(QString::fromUtf8(c.caption), c.width);
  BuildStatusLine(792, 504);

  // The reader look-up has no button of its own here: it starts from Enter in this field or from
  // the other look-ups.
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit7->OnKeyPress = RunOnEnter([this] { SpeedButton3Click(); });
  Edit11->OnKeyPress = RunOnEnter([this] { Button1Click(); });
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton13->OnClick = [this](TObject*) { SpeedButton13Click(); };
  SpeedButton6->OnClick = [this](TObject*) { SpeedButton6Click(); };
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
  SpeedButton10->OnClick = [this](TObject*) { SpeedButton10Click(); };
  SpeedButton11->OnClick = [this](TObject*) { SpeedButton11Click(); };
  frmYinXiangReturn = this;
}

// The comparison keeps the pointer intact if a newer desk has already taken it over.
TfrmYinXiangReturn::~TfrmYinXiangReturn() {
  if (frmYinXiangReturn == this) frmYinXiangReturn = nullptr;
}

// Returns true just for the four keys it acts on; F5 and F7 run the same handlers as the buttons
// whose captions name them.
bool TfrmYinXiangReturn::DeskKey(int key) {
  switch (key) {
    case VK_F2: Edit1->SetFocus(); return true;
    case VK_F3: Edit7->SetFocus(); return true;
    case VK_F5: SpeedButton6Click(); return true;
    case VK_F7: SpeedButton10Click(); return true;
    default: return false;
  }
}

// Plain Esc is used up here by zeroing Key and never reaches the base class; with a modifier held
// it goes on like other keys.
void TfrmYinXiangReturn::FormKeyDown(int& Key, TShiftState Shift) {
  if (Shift == 0 && Key == VK_ESCAPE) {
    Key = 0;
    SpeedButton11Click();
    return;
  }
  TDeskForm::FormKeyDown(Key, Shift);
}

// Showing the desk clears it, so no reader or list is left over from the last use.
void TfrmYinXiangReturn::FormShow() { SpeedButton10Click(); }

void TfrmYinXiangReturn::SpeedButton10Click() {
  Image1->Clear();
  ShowOperatorAndClock();
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit7, Edit10, Edit11}) e->Clear();
  ListView1->Clear();
  // Has to go together with the list: the commit trusts that the rows belong to this reader.
  AcceptedReader.clear();
  Edit1->SetFocus();
}

void TfrmYinXiangReturn::SpeedButton11Click() { Close(); }

// Forgets the accepted reader but leaves the rows already listed. They cannot be returned in that
// state, because the commit compares the non-empty Edit1 with the now empty AcceptedReader.
void TfrmYinXiangReturn::ReaderRefused(const QString& message, bool selectText) {
  AcceptedReader.clear();
  Warn(message);
  if (selectText) Edit1->SelectAll();
  Edit1->SetFocus();
}

// Loads the reader, counts the loans and starts a fresh list. AcceptedReader is set only once
// LoadReader has raised no objection, and callers test it to learn whether the look-up succeeded.
void TfrmYinXiangReturn::SpeedButton1Click() {
  const QString number = Edit1->Text().trimmed();
  if (number.isEmpty()) {
    ReaderRefused(QStringLiteral("请输入读者编号！"), true);
    return;
  }
  ReaderInfo reader;
  bool found = false;
  const QString refusal = LoadReader(number, false, reader, &found);
  if (!refusal.isEmpty()) {
    // The number is selected for retyping only if LoadReader left found false.
    ReaderRefused(refusal, !found);
    return;
  }
  Edit2->SetText(reader.name);
  Edit3->SetText(reader.sex);
  Edit4->SetText(reader.type);
  Edit11->SetText(reader.idNumber);
  Image1->SetPicture(reader.photo);

  Query q(&Library());
  q.SetSQL(QStringLiteral("select count(*) from [音像借阅清单] where [读者索引]=?"));
  q.SetParams({number});
  q.Open();
  const int loans = q.Fields().front()->AsInteger();
  Edit10->SetText(QString::number(loans));
  // Emptied before the new reader is accepted, so rows of two readers never mix in one list.
  ListView1->Clear();
  AcceptedReader = number;
  if (loans == 0) {
    Inform(QStringLiteral("该读者还未借阅音像资料物品！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  // Outside mode 1 the list stays empty here, and focus moves to the item number so that items are
  // added one at a time.
  if (ReturnMode() != 1) {
    Edit7->SetFocus();
    return;
  }
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QString::fromUtf8(kLoansJoin) + QStringLiteral(" order by [序号]"));
  ADOQuery1.SetParams({number});
  ADOQuery1.Open();
  AddLoans(ADOQuery1);
}

// Appends the loans of an open query to the list, skipping those already there. Rows are added to
// what is listed, so a caller that wants a fresh list clears it first.
void TfrmYinXiangReturn::AddLoans(Query& loans) {
  const QDate today = platform::clock::Today();
  for (loans.First(); !loans.Eof(); loans.Next()) {
    const qint64 serial = loans.FieldByName(QStringLiteral("序号"))->AsLargeInt();
    // A loan is listed once, however often its item is scanned.
    bool listed = false;
    for (int i = 0; i < ListView1->Count() && !listed; ++i)
      listed = ListView1->Items(i)->Data().toLongLong() == serial;
    if (listed) continue;
    const QString lent = FieldDateText(loans, "借阅日期");
    const QString due = FieldDateText(loans, "应还日期");
    // Zero is passed for both amounts since this desk charges nothing; the dates still yield the
    // days on loan and overdue.
    const LoanCharge charge = ChargeOf(DateOf(lent), DateOf(due), today, 0.0f, 0.0f);
    TListItem* row = ListView1->AddItem(
        FieldText(loans, "编号"),
        {FieldText(loans, "名称"), FieldText(loans, "分类名称"), FieldText(loans, "价格"), FieldText(loans, "出版社名"),
         lent, due, charge.days, charge.rent, charge.overdue, charge.fine,
         loans.FieldByName(QStringLiteral("音像索引"))->AsString()});
    // The 序号 serves twice: the duplicate check above compares it, and the commit deletes the loan
    // by it.
    row->SetData(serial);
    // New rows start ticked, so looking up and pressing F5 is enough to return them.
    row->SetChecked(true);
  }
}

void TfrmYinXiangReturn::SpeedButton4Click() {
  for (int i = 0; i < ListView1->Count(); ++i) ListView1->Items(i)->SetChecked(true);
}

void TfrmYinXiangReturn::SpeedButton7Click() {
  for (int i = 0; i < ListView1->Count(); ++i) ListView1->Items(i)->SetChecked(false);
}

// Puts a number found by other means through the same look-up as a typed one, with the same
// refusals.
void TfrmYinXiangReturn::SetReaderFromNumber(const QString& number) {
  Edit1->SetText(number);
  SpeedButton1Click();
}

// Handles an item number in either mode. In mode 1 it needs no reader and replaces the list with
// the borrower's loans; otherwise it needs an accepted reader and adds that reader's loans of the
// item.
void TfrmYinXiangReturn::SpeedButton3Click() {
  const QString number = Edit7->Text().trimmed();
  if (ReturnMode() == 1) {
    // The item finds its borrower.
    Query q(&Library());
    q.SetSQL(QStringLiteral("select [读者索引] from [音像借阅清单] where [音像索引] in "
                            "(select [ID] from [音像制品] where [编号]=?) order by [序号]"));
    q.SetParams({number});
    q.Open();
    if (q.IsEmpty()) {
      Warn(QStringLiteral("还没有借出！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return;
    }
    // Only the first row is used: if several loans match the number, the one with the lowest 序号
    // decides the reader.
    SetReaderFromNumber(q.Fields().front()->AsString());
    return;
  }
  // Card first, then each item.
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  // A number typed without its look-up is looked up first, so the list is that reader's.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    SpeedButton1Click();
    // A refused reader leaves AcceptedReader empty, so the item query is not run for a number that
    // was turned down.
    if (AcceptedReader != Edit1->Text().trimmed()) return;
  }
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QString::fromUtf8(kLoansJoin) +
                   QStringLiteral(" and [音像索引] in (select [ID] from [音像制品] where [编号]=?) "
                                  "order by [序号]"));
  ADOQuery1.SetParams({AcceptedReader, number});
  ADOQuery1.Open();
  AddLoans(ADOQuery1);
  // Selecting the number lets the next one typed or scanned replace it.
  Edit7->SelectAll();
  Edit7->SetFocus();
}

void TfrmYinXiangReturn::SpeedButton5Click() { PickReader(Edit1); }

void TfrmYinXiangReturn::Button1Click() { ReaderFromIdEdit(Edit11); }

void TfrmYinXiangReturn::SpeedButton13Click() { ReaderFromIdCard(Edit11); }

// Returns the ticked loans in one transaction: either each ticked row is deleted, recorded and put
// back in stock, or none is. The checks come first, so no transaction is open while they warn.
void TfrmYinXiangReturn::SpeedButton6Click() {
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号或资料编号！"));
    Edit1->SetFocus();
    return;
  }
  if (ListView1->Count() == 0) {
    Warn(QStringLiteral("该读者没有借阅音像资料物品！"));
    Edit1->SetFocus();
    return;
  }
  bool ticked = false;
  for (int i = 0; i < ListView1->Count(); ++i) ticked = ticked || ListView1->Items(i)->Checked();
  if (!ticked) {
    Warn(QStringLiteral("请选中要归还的！"));
    return;
  }
  // The listed loans belong to the reader looked up last.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    Warn(QStringLiteral("读者编号已经改变，请重新查询读者！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  platform::db::Connection& db = Library();
  // Read once before the loop, so the whole batch follows one stock rule.
  const bool perCopy = OneToOneMode() == 1;
  const QDateTime today(platform::clock::Today(), QTime(0, 0));
  db.BeginTrans();
  try {
    Query returns(&db);
    // Opened only to append to; its rows are not read.
    returns.SetSQL(QStringLiteral("select * from [音像归还清单] where [序号]=0"));
    returns.Open();
    for (int i = 0; i < ListView1->Count(); ++i) {
      TListItem* row = ListView1->Items(i);
      if (!row->Checked()) continue;
      const QStringList sub = row->SubItems();
      const int id = sub.value(kId).toInt();
      // Exactly the listed loan; gone means it was returned elsewhere meanwhile.
      if (db.Execute(QStringLiteral("delete from [音像借阅清单] where [序号]=? and [音像索引]=? "
                                    "and [读者索引]=?"),
                     {row->Data(), id, AcceptedReader}) != 1) {
        // Undoes the rows already handled in this run too: if the third of three ticked loans is
        // gone, the first two stay on loan. The rollback precedes the warning so that no
        // transaction waits on the message.
        db.RollbackTrans();
        ListView1->SetItemIndex(i);
        Warn(row->Caption() + QStringLiteral("：还没有借出！"));
        return;
      }
      returns.Append();
      returns.FieldByName(QStringLiteral("读者索引"))->SetAsString(AcceptedReader);
      returns.FieldByName(QStringLiteral("音像索引"))->SetAsInteger(id);
      // Both dates are stored at midnight, as the list holds the day without a time.
      returns.FieldByName(QStringLiteral("借阅日期"))
          ->SetAsDateTime(QDateTime(DateOf(sub.value(kLent)), QTime(0, 0)));
      returns.FieldByName(QStringLiteral("归还日期"))->SetAsDateTime(today);
      returns.FieldByName(QStringLiteral("借出天数"))->SetAsString(sub.value(kDays));
      returns.FieldByName(QStringLiteral("操作员"))->SetAsString(OperatorName());
      returns.Post();
      // With one record per copy the item is marked 在馆; otherwise its remaining count goes up by
      // one, so 2 becomes 3.
      db.Execute(perCopy
                     ? QStringLiteral("update [音像制品] set [在馆状态]='在馆' where [ID]=?")
                     : QStringLiteral("update [音像制品] set [剩余数量]=[剩余数量]+1 where [ID]=?"),
                 {id});
    }
    db.CommitTrans();
  } catch (...) {
    // The transaction may already be over, as after the rollback in the loop, so it is rolled back
    // only if still open. The exception then goes on to the caller.
    if (db.InTransaction()) db.RollbackTrans();
    throw;
  }
  Inform(QStringLiteral("归还成功！"));
  // Clears the returned rows, so a second F5 cannot submit them again.
  SpeedButton10Click();
}

}  // namespace circulation::av
