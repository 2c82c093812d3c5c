/*
 * Builds the window the circulation desks share and runs their common steps, from reader look-up
 * to the transactional commit. A desk calls Frame and BuildReaderBox, adds its own rows and the
 * photo, and calls FinishDesk once those controls stand. The picker, the ID-card number and the
 * card reader all put a reader number into Edit1 and end in the desk's own SpeedButton1Click, for
 * which ShowReader does the checking and filling. AcceptedReader ties later actions to that
 * look-up: a refusal or a clear empties it, and SameReader compares it with Edit1. Database
 * changes go through Transact, which locks, retries and reports the outcome.
 */
#include "circulation/desks/DeskForm.h"

#include <QRandomGenerator>
#include <QStyle>
#include <QThread>
#include <algorithm>

#include "circulation/SelReader.h"
#include "circulation/readers/Deposits.h"
#include "platform/ui/Build.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "shell/SelBook.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Query;

// kind is kept by reference, so the DeskKind passed in must outlive the form. Key preview lets the
// form see the F-keys before the focused control does.
TDeskForm::TDeskForm(const DeskKind& kind) : kind_(kind) {
  SetBorderStyle(bsDialog);
  // The audio-visual desks do not stay on top of other windows.
  SetFormStyle(kind.AudioVisual() ? fsNormal : fsStayOnTop);
  SetKeyPreview(true);
  Timer1 = new TTimer(this);
  Timer1->SetName(QStringLiteral("Timer1"));
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
}

void TDeskForm::Frame(const QString& name, const QString& caption) {
  SetName(name);
  SetCaption(caption);
  SetClientWidth(792);
  SetClientHeight(504);
}

// The timer exists from the constructor on, but Label13 only from FinishDesk, so a tick in between
// has to find no label and do nothing.
void TDeskForm::Timer1Timer() {
  if (Label13)
    Label13->SetCaption(platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:mm:ss"),
                                                       platform::clock::Now()));
}

void TDeskForm::ShowOperatorAndClock() {
  Timer1Timer();
  if (Label12) Label12->SetCaption(OperatorName());
}

// Setting Key to 0 marks the key as used. A key the desk declines, or one pressed with Shift, Ctrl
// or Alt, keeps its value and goes on to the focused control.
void TDeskForm::FormKeyDown(int& Key, TShiftState Shift) {
  if (Shift == 0 && Key >= VK_F2 && Key <= VK_F7 && DeskKey(Key)) Key = 0;
}

// The value is in blue-green-red order, so 0xFFFFEE means red 0xEE with full green and blue, a
// pale cyan. Qt may leave a plain widget's background unpainted, hence the auto-fill.
void TDeskForm::Tint(TControl* control) {
  control->SetColor(Bgr(0xFFFFEE));
  control->Widget()->setAutoFillBackground(true);
}

void TDeskForm::Wire(TControl* button, std::function<void()> run) {
  if (button) button->OnClick = [run](TObject*) { run(); };
}

// Needs Frame first, because the status line is placed from the client size: at 792 by 504 the
// panel starts at 480 and the clock at 592. Needs BuildReaderBox too, since Edit1 and Edit11 are
// used without a null test.
void TDeskForm::FinishDesk() {
  const int width = ClientWidth(), height = ClientHeight();
  auto* panel = new TPanel(this);
  panel->SetName(QStringLiteral("Panel3"));
  panel->SetBevelOuter(bvLowered);
  panel->SetBounds(0, height - 24, width, 24);
  Tint(panel);
  auto* caption = new TLabel(panel, QStringLiteral("操作员："));
  caption->SetName(QStringLiteral("Label11"));
  caption->SetBounds(10, 4, 60, 16);
  Label12 = new TLabel(panel);
  Label12->SetName(QStringLiteral("Label12"));
  Label12->SetBounds(70, 4, 200, 16);
  Label13 = new TLabel(panel);
  Label13->SetName(QStringLiteral("Label13"));
  Label13->SetAlignment(taRightJustify);
  Label13->SetBounds(width - 200, 4, 190, 16);

  // The lambda calls the virtual look-up, so Enter in the number field runs the look-up of the
  // concrete desk.
  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit11->OnKeyPress = RunOnEnter([this] { Button1Click(); });
  Wire(ReaderPicker, [this] { PickReader(); });
  Wire(SpeedButton13, [this] { SpeedButton13Click(); });
}

TSpeedButton* TDeskForm::TopButton(const QString& name, const QString& caption, int standardIcon,
                                   std::function<void()> run) {
  auto* button = new TSpeedButton(Panel1, caption);
  button->SetName(name);
  button->SetFlat(true);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(QSize(24, 24));
  button->SetGlyph(style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)));
  // Places follow the order of the calls: the lefts are 8, 98, 188 and so on, with a gap of 4
  // between buttons 86 wide. The counter only grows, so a place is not given out twice.
  button->SetBounds(8 + 90 * topButtons_++, 2, 86, 50);
  Wire(button, std::move(run));
  return button;
}

// The button comes back without a handler; the caller wires it, as FinishDesk does for
// ReaderPicker.
TSpeedButton* TDeskForm::SideButton(QWidget* parent, const QString& name, int standardIcon,
                                    int left, int top) {
  auto* button = new TSpeedButton(parent);
  button->SetName(name);
  button->SetFlat(true);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->SetGlyph(style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)));
  button->SetBounds(left, top, 24, 24);
  return button;
}

TEdit* TDeskForm::AddEdit(QWidget* parent, const QString& name, const QString& label, int left,
                          int top, int width, int labelWidth) {
  if (!label.isEmpty()) {
    auto* caption = new TLabel(parent, label);
    // A labelWidth of 0 measures the text and adds 4 pixels; a fixed width lets edits in different
    // rows line up. Edit1 and Edit4 both start at 10 with a label of 96, so both fields begin at
    // 106.
    const int w = labelWidth ? labelWidth : caption->fontMetrics().horizontalAdvance(label) + 4;
    caption->SetBounds(left, top + 4, w, 18);
    left += w;
  }
  auto* edit = new TEdit(parent);
  edit->SetName(name);
  edit->SetBounds(left, top, width, 24);
  return edit;
}

void TDeskForm::AddButtonRow(int left, int top, int width,
                             std::initializer_list<RowButton> buttons) {
  TBitBtn* last = nullptr;
  for (const RowButton& b : buttons) {
    // RowButton holds a reference to the desk's pointer, so this assignment fills the desk's own
    // member although b is const.
    b.button = new TBitBtn(this, QString::fromUtf8(b.caption));
    b.button->SetName(QStringLiteral("BitBtn%1").arg(b.number));
    b.button->SetBounds(left, top, width, 30);
    // Copies the handler the twin has now. The top button must therefore be made and wired before
    // this row, and a handler given to it later does not reach the copy.
    b.button->OnClick = b.twin->OnClick;
    left += width + 8;
    last = b.button;
  }
  if (last) last->SetCancel(true);
}

TGroupBox* TDeskForm::AddGroup(const QString& name, const QString& caption, int top, int height) {
  auto* box = new TGroupBox(this, caption);
  box->SetName(name);
  box->SetBounds(4, top, 784, height);
  Tint(box);
  return box;
}

// Makes either ComboBox1 or Edit2 for the name and leaves the other null, which is why ShowReader
// and ClearDesk test both before use. Panel1 is made here, so TopButton can be called only
// afterwards.
void TDeskForm::BuildReaderBox(const QString& pickerName, bool nameList) {
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(0, 0, 792, 56);
  Tint(Panel1);
  GroupBox1 = AddGroup(QStringLiteral("GroupBox1"), QStringLiteral("读者信息"), 58, 148);
  Edit1 = AddEdit(GroupBox1, QStringLiteral("Edit1"), QStringLiteral("读者编号【F2】"), 10, 22, 130, 96);
  ReaderPicker = SideButton(GroupBox1, pickerName, QStyle::SP_FileDialogContentsView, 238, 22);
  if (nameList) {
    auto* nameLabel = new TLabel(GroupBox1, QStringLiteral("读者姓名"));
    nameLabel->SetBounds(272, 26, 60, 18);
    ComboBox1 = new TComboBox(GroupBox1);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetBounds(332, 22, 130, 24);
  } else {
    Edit2 = AddEdit(GroupBox1, QStringLiteral("Edit2"), QStringLiteral("读者姓名"), 272, 22, 130, 60);
    Edit2->SetReadOnly(true);
  }
  Edit3 = AddEdit(GroupBox1, QStringLiteral("Edit3"), QStringLiteral("读者性别"), 474, 22, 60, 60);
  Edit4 = AddEdit(GroupBox1, QStringLiteral("Edit4"), QStringLiteral("读者类型"), 10, 56, 130, 96);
  Edit11 = AddEdit(GroupBox1, QStringLiteral("Edit11"), QStringLiteral("身份证号"), 272, 56, 136, 60);
  SpeedButton13 = new TSpeedButton(GroupBox1, QStringLiteral("读身份证"));
  SpeedButton13->SetName(QStringLiteral("SpeedButton13"));
  SpeedButton13->SetBounds(474, 56, 100, 24);
  // Sex and type are only shown from the reader's row. Edit1 and Edit11 stay editable because
  // look-ups start from them.
  for (TEdit* e : {Edit3, Edit4}) e->SetReadOnly(true);
  Edit1->SetColor(Bgr(0xC6FBFB));
  MarkEntry(Edit1, Qt::blue, false);
}

// Needs GroupBox1 as its parent. ShowReader and ClearDesk use Image1 without a null test, so a
// desk must call this before either of them runs.
void TDeskForm::AddPhoto() {
  Panel2 = new TPanel(GroupBox1, QStringLiteral("读者照片"));
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetBevelOuter(bvLowered);
  Panel2->SetColor(Bgr(0xFDE5C3));
  Panel2->setAutoFillBackground(true);
  Panel2->SetBounds(666, 14, 110, 128);
  Image1 = new TImage(Panel2);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetStretch(true);
  Image1->SetBounds(2, 2, 106, 124);
}

void TDeskForm::PickReader() {
  // The namespace is spelled out because the member of the same name would otherwise hide the free
  // function.
  const QString number = circulation::PickReader(Edit1);
  if (!number.isEmpty()) SetReaderFromNumber(number);
}

// A number without a reader clears only the ID-card field; the reader number and AcceptedReader
// stay as they were.
void TDeskForm::Button1Click() {
  const QString number = ReaderByIdNumber(Edit11->Text().trimmed());
  if (number.isEmpty()) {
    Warn(QStringLiteral("号码错误！"));
    Edit11->Clear();
    return;
  }
  SetReaderFromNumber(number);
}

void TDeskForm::SpeedButton13Click() {
  const QString idNumber = ReadIdCardNumber();
  // No message is needed here, since ReadIdCardNumber has already shown the device's error if
  // there was one.
  if (idNumber.isEmpty()) return;
  Edit11->SetText(idNumber);
  const QString number = ReaderByIdNumber(idNumber);
  if (!number.isEmpty()) SetReaderFromNumber(number);
}

// The number goes into Edit1 first because the look-up reads it back from there, just as if it had
// been typed.
void TDeskForm::SetReaderFromNumber(const QString& number) {
  Edit1->SetText(number);
  SpeedButton1Click();
}

void TDeskForm::ReaderRefused(const QString& message, bool selectText) {
  // A refused reader is no longer the one the desk works for.
  AcceptedReader.clear();
  Warn(message);
  if (selectText) Edit1->SelectAll();
  Edit1->SetFocus();
}

// Fills the panel only after every check has passed, so a refused reader's data is not shown.
// AcceptedReader is not set on success; that is left to the calling look-up.
std::optional<ReaderInfo> TDeskForm::ShowReader(bool testExpiry, bool returning) {
  const QString number = Edit1->Text().trimmed();
  if (number.isEmpty()) {
    ReaderRefused(QStringLiteral("请输入读者编号！"), true);
    return std::nullopt;
  }
  ReaderInfo reader;
  bool found = false;
  const QString refusal = LoadReader(number, testExpiry, reader, &found, returning);
  if (!refusal.isEmpty()) {
    // An unknown number is selected so that the next input replaces it; the number of a reader who
    // exists but is refused is left unselected.
    ReaderRefused(refusal, !found);
    return std::nullopt;
  }
  if (ComboBox1) ComboBox1->SetText(reader.name);
  if (Edit2) Edit2->SetText(reader.name);
  Edit3->SetText(reader.sex);
  Edit4->SetText(reader.type);
  Edit11->SetText(reader.idNumber);
  Image1->SetPicture(reader.photo);
  // Comes last, so the reader's details are already filled in when the question about money
  // appears.
  OfferOwedCharges(reader);
  return reader;
}

void TDeskForm::OfferOwedCharges(const ReaderInfo& reader) {
  // Skips only a repeat for the same reader during a borrower look-up; a look-up by reader number
  // asks again. The reader is remembered before the charges are read, so one who owes nothing is
  // not queried again at each scanned item either.
  if (lookingUpBorrower_ && reader.number == owedOfferedTo_) return;
  owedOfferedTo_ = reader.number;
  platform::db::Connection& db = Library();
  const std::vector<shell::OwedCharge> owed = shell::OwedCharges(db, reader.number);
  if (owed.empty()) return;
  const double total = shell::OwedTotal(owed).ToDouble();
  QString lines;
  for (const shell::OwedCharge& c : owed)
    lines += QStringLiteral("\n《%1》%2：%3").arg(c.title, c.end, platform::text::MoneyText(c.amount.ToDouble()));
  // The deposit is offered only to an operator who may move it: no choice that is refused after.
  const bool mayDeduct = shell::OperatorMayMoveDeposits(db);
  // A scanner's Enter, the book scanned next, takes nothing: the default is 以后再收.
  const int answer = platform::ui::AskMoney(
      QStringLiteral("读者【%1】尚有欠款%2未交：").arg(reader.name, platform::text::MoneyText(total)) + lines +
          (mayDeduct ? QStringLiteral("\n\n是否现在收取？\n是：收取现金　否：从押金里扣　取消：以后再收")
                     : QStringLiteral("\n\n是否现在收取现金？\n是：收取现金　否：以后再收")),
      QStringLiteral("提示"), (mayDeduct ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONEXCLAMATION, mayDeduct ? idCancel : idNo);
  // The No button has two meanings: with three buttons it takes the deposit, with two it means
  // later. Past this test idNo can only mean the deposit, so it serves below as the deposit flag.
  if (answer != idYes && !(mayDeduct && answer == idNo)) return;
  readers::DepositMovement who;
  who.readerNumber = reader.number;
  who.readerName = reader.name;
  who.readerType = reader.type;
  const QString refusal = readers::TakeOwedCharges(db, who, owed, answer == idNo);
  if (refusal.isEmpty())
    Inform(QStringLiteral("欠款%1已收取！").arg(platform::text::MoneyText(total)));
  else
    Warn(refusal);
}

bool TDeskForm::ReaderGiven() {
  if (!Edit1->Text().trimmed().isEmpty()) return true;
  Warn(QStringLiteral("请先输入读者编号！"));
  Edit1->SetFocus();
  return false;
}

// An empty field equals a cleared AcceptedReader and passes, so ReaderGiven has to be asked as
// well where a reader is required.
bool TDeskForm::SameReader() {
  if (Edit1->Text().trimmed() == AcceptedReader) return true;
  Warn(QStringLiteral("读者编号已经改变，请重新查询读者！"));
  Edit1->SelectAll();
  Edit1->SetFocus();
  return false;
}

// Image1 must exist, while the name fields may be null. Forgetting owedOfferedTo_ makes the next
// look-up ask about owed charges again, even for the same reader.
void TDeskForm::ClearDesk(std::initializer_list<TEdit*> fields) {
  Image1->Clear();
  ShowOperatorAndClock();
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit11})
    if (e) e->Clear();
  for (TEdit* e : fields)
    if (e) e->Clear();
  if (ComboBox1) ComboBox1->SetText(QString());
  AcceptedReader.clear();
  owedOfferedTo_.clear();
  Edit1->SetFocus();
}

void TDeskForm::TickAll(bool on) {
  for (int i = 0; i < ListView1->Count(); ++i) ListView1->Items(i)->SetChecked(on);
}

// Table and column names come from kind_ and are put into the text, because SQL cannot bind
// identifiers; the reader number is bound. With three loans, one of a deleted item, the plain
// count is 3, and the joined count is 2 because the join drops a loan without an item row.
int TDeskForm::LoanCount(const QString& reader, bool existingOnly) const {
  Query q(&Library());
  q.SetSQL(existingOnly
               ? QStringLiteral("select count(*) from [%1],[%2] where [%1].[%3]=[%2].[ID] and "
                                "[读者索引]=?")
                     .arg(kind_.Loans(), kind_.Items(), kind_.Index())
               : QStringLiteral("select count(*) from [%1] where [读者索引]=?").arg(kind_.Loans()));
  q.SetParams({reader});
  q.Open();
  return q.IsEmpty() || q.Fields().front()->IsNull() ? 0 : q.Fields().front()->AsInteger();
}

// work can run up to five times, each time after a rollback, so it must redo all its database
// steps and must not rely on changes it made in memory during a failed attempt. Passing itemId
// requires ListView1 to exist, and it takes in every row of the list, ticked or not.
TDeskForm::Outcome TDeskForm::Transact(const std::function<QString(platform::db::Connection&)>& work,
                                       const QString& done, const std::function<int(TListItem*)>& itemId) {
  platform::db::Connection& db = Library();
  // One order for every desk: rising IDs.
  QList<int> ids;
  // On Access ids stays empty, which also skips the locking select below.
  if (itemId && !db.IsAccess()) {
    for (int i = 0; i < ListView1->Count(); ++i) ids << itemId(ListView1->Items(i));
    std::sort(ids.begin(), ids.end());
    // unique drops only neighbouring equals, so the sort must come first: 7, 3, 7 becomes 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  constexpr int kAttempts = 5;
  QString refusal;
  for (int attempt = 1;; ++attempt) {
    db.BeginTrans();
    try {
      if (!ids.isEmpty()) {
        QStringList marks;
        QVariantList params;
        for (int id : ids) marks << QStringLiteral("?"), params << id;
        // The result is not used; the statement is run for its row locks, which last until the
        // commit or rollback and so cover all that work reads and writes on these items.
        db.Execute(QStringLiteral("select [ID] from [%1] where [ID] in (%2) order by [ID] for update")
                       .arg(kind_.Items(), marks.join(u',')),
                   params);
      }
      // A refusal leaves the loop with the transaction still open; it is rolled back below. The
      // commit stands inside the try so that its own failure is sorted and retried like one from
      // work.
      refusal = work(db);
      if (refusal.isEmpty()) db.CommitTrans();
      break;
    } catch (const platform::db::DbError& e) {
      if (db.InTransaction()) db.RollbackTrans();
      // A transaction the server lost with its connection is not sent again: the librarian
      // repeats the action, and the next statement connects afresh. A commit whose landing the
      // server could not confirm is neither saved nor unsaved: the librarian looks first.
      if (platform::db::IsOutcomeUnknown(e)) {
        Warn(e.Message());
        return Outcome::Unknown;
      }
      if (platform::db::IsConnectionLost(e)) {
        Warn(platform::db::FailureText(QStringLiteral("本次操作没有保存"), e));
        return Outcome::NotSaved;
      }
      // Refused for another reason (a key stored twice, a value too long): said in the system's
      // words, never in the engine's.
      if (!platform::db::IsRetryable(e)) {
        Warn(platform::db::UnsavedText(e));
        return Outcome::NotSaved;
      }
      // Five attempts mean at most four waits. Each is 20 to 79 ms times the attempt number, so 80
      // to 316 ms after the fourth and at most 790 ms together. The sleep blocks the window's
      // thread, so longer waits would show as a frozen desk.
      if (attempt == kAttempts) {
        Warn(QStringLiteral("其他服务台正在处理相同的记录，本次操作没有完成，请稍后再试。"));
        return Outcome::NotSaved;
      }
      // Apart at random, so the two desks do not meet again at once.
      QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(20, 80) * attempt));
    } catch (...) {
      // Reached by exceptions other than DbError. The transaction is closed before the exception
      // goes on to the caller, so the shared connection is not left inside it.
      if (db.InTransaction()) db.RollbackTrans();
      throw;
    }
  }
  if (refusal.isEmpty()) {
    Inform(done);
    return Outcome::Saved;
  }
  // Rolled back before the message is shown; otherwise the item rows would stay locked against
  // other desks until someone closes the dialog.
  if (db.InTransaction()) db.RollbackTrans();
  Warn(refusal);
  return Outcome::NotSaved;
}

// Closing first lets a desk refill a query it already has open. The inner join leaves out loans
// whose item row is gone, so the rows match LoanCount with existingOnly.
void TDeskForm::OpenLoans(Query& q, const QString& reader) const {
  q.Close();
  q.SetSQL(QStringLiteral("select * from [%1],[%2] where [%1].[ID]=[%2].[%3] and [读者索引]=? "
                          "order by [序号]")
               .arg(kind_.Items(), kind_.Loans(), kind_.Index()));
  q.SetParams({reader});
  q.Open();
}

bool TDeskForm::PickBook(Query& books, QWidget* anchor) {
  shell::TfrmSelBook* picker = shell::frmSelBook;
  if (!picker) picker = Application::Instance().CreateForm<shell::TfrmSelBook>();
  PlaceBelow(picker, anchor);
  picker->DataSource1.SetDataSet(&books);
  picker->ShowModal();
  // The picker outlives this call while the query belongs to the caller, so it is detached before
  // returning. The chosen row is the query's current row, which the caller reads from books.
  picker->DataSource1.SetDataSet(nullptr);
  return picker->Confirmed;
}

void TDeskForm::AddColumns(std::initializer_list<std::pair<QString, int>> columns) {
  for (const auto& [caption, width] : columns) ListView1->AddColumn(caption, width);
}

void TDeskForm::OpenReaderType(Query& q, const QString& type) {
  q.SetSQL(QStringLiteral("select * from [读者类型] where [类型名称]=?"));
  q.SetParams({type});
  q.Open();
}

}  // namespace circulation::desks
