/*
 * Builds and runs the form that adds or changes one reader. Its controls are bound to the current
 * row of a data source handed to the constructor, and the button handlers write to that same row,
 * so what is entered stays in the row until Save posts it. The window caption decides between
 * adding and changing, so it has to be set before the form is shown. Save puts the number change,
 * the post and the deposit ledger entry into one transaction, and FormClose cancels a row that is
 * still being edited.
 */
#include "circulation/readers/AddReader.h"
#include "shell/LibraryRules.h"
#include "shell/MoneyAmount.h"

#include "circulation/camera/CameraWindow.h"

#include <QHash>

#include "circulation/readers/Deposits.h"
#include "circulation/readers/ReaderCommon.h"
#include "circulation/readers/ReaderType.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Types.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Keys.h"
#include "shell/DataModule.h"
#include "shell/NewRecords.h"
#include "shell/ReaderLock.h"
#include "shell/helpers/Pinyin.h"
#include "shell/settings/SettingsCommands.h"

namespace circulation::readers {

using namespace platform::ui;
using platform::db::DataSetState;

// Set by the constructor and reset by the destructor, so it is null while no form exists.
TfrmAddreader* frmAddreader = nullptr;

TfrmAddreader::TfrmAddreader(platform::db::Connection* connection, platform::db::DataSource* source)
    : connection_(connection), source_(source), numbering_(connection, catalogue::NumberKind::Reader) {
  frmAddreader = this;
  SetName(QStringLiteral("frmAddreader"));
  SetCaption(QStringLiteral("添加修改读者资料"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(440);
  SetKeyPreview(true);

  // The field sits 72 pixels right of its label: DBEdit1 with left 12 and width 150 covers 84 to
  // 234, just short of the button at 238. An empty label makes none, as for the two hidden fields.
  auto edit = [this](const char* name, const QString& label, const char* field, int left, int top,
                     int width) {
    if (!label.isEmpty()) MakeLabel(this, label, left, top + 4);
    auto* e = Make<TDBEdit>(this, name, left + 72, top, width, 22);
    e->SetDataSource(source_);
    e->SetDataField(QString::fromUtf8(field));
    return e;
  };
  auto combo = [this](const char* name, const QString& label, const char* field, int left, int top,
                      int width, const QStringList& items) {
    MakeLabel(this, label, left, top + 4);
    auto* c = Make<TDBComboBox>(this, name, left + 72, top, width, 22);
    c->SetItems(items);
    c->SetDataSource(source_);
    c->SetDataField(QString::fromUtf8(field));
    return c;
  };
  DBEdit1 = edit("DBEdit1", QStringLiteral("读者编号："), "读者编号", 12, 14, 150);
  DBEdit1->OnDblClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton5 = Make<TSpeedButton>(this, "SpeedButton5", 238, 14, 64, 22, QStringLiteral("自动编号"));
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton10 = Make<TSpeedButton>(this, "SpeedButton10", 304, 14, 64, 22, QStringLiteral("编号设置"));
  SpeedButton10->OnClick = [](TObject*) { shell::settings::ShowNumberFormats(); };
  DBEdit3 = edit("DBEdit3", QStringLiteral("身份证号："), "身份证号", 12, 46, 216);
  DBEdit2 = edit("DBEdit2", QStringLiteral("读者姓名："), "读者姓名", 12, 78, 150);
  // Hidden, but bound like the others: it carries the name's initials, which code fills in and
  // nobody types.
  DBEdit14 = edit("DBEdit14", QString(), "拼音", 240, 78, 60);
  DBEdit14->SetVisible(false);
  DBEdit2->OnChange = [this](TObject*) {
    // Only typing changes the row; showing a row fills the edit too.
    const DataSetState state = Row().State();
    if (state != DataSetState::Edit && state != DataSetState::Insert) return;
    // Taken from the text in the edit, so the initials follow each change of the name while it is
    // typed.
    Row().FieldByName(QStringLiteral("拼音"))->SetAsString(shell::helpers::PinyinInitials(DBEdit2->Text()));
  };
  DBEdit4 = edit("DBEdit4", QStringLiteral("读者类型："), "读者类型", 12, 110, 150);
  SpeedButton1 = Make<TSpeedButton>(this, "SpeedButton1", 238, 110, 64, 22, QStringLiteral("选择类型"));
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  DBComboBox4 = combo("DBComboBox4", QStringLiteral("读者性别："), "读者性别", 12, 142, 80,
                      {QStringLiteral("男"), QStringLiteral("女")});
  // Picking a sex moves on to the department, and picking a department to the deposit. FormKeyDown
  // leaves the arrow keys alone in these two boxes, so this is how the walk goes on past them.
  DBComboBox4->OnSelect = [this](TObject*) { DBComboBox3->SetFocus(); };
  // Made with an empty list; FormShow fills it from the department table at each showing.
  DBComboBox3 = combo("DBComboBox3", QStringLiteral("单位部门："), "单位部门", 12, 174, 150, {});
  DBComboBox3->OnSelect = [this](TObject*) { DBEdit6->SetFocus(); };
  DBEdit6 = edit("DBEdit6", QStringLiteral("押金金额："), "押金金额", 12, 206, 100);
  auto dateEdit = [this](const char* name, const QString& label, const char* field, int left, int top) {
    MakeLabel(this, label, left, top + 4);
    auto* e = Make<editors::TDBDateTimeEditGx>(this, name, left + 72, top, 110, 22);
    e->SetDataSource(source_);
    e->SetDataField(QString::fromUtf8(field));
    return e;
  };
  DBDateTimeEditGx1 = dateEdit("DBDateTimeEditGx1", QStringLiteral("出生日期："), "出生日期", 12, 238);
  DBDateTimeEditGx2 = dateEdit("DBDateTimeEditGx2", QStringLiteral("办证日期："), "办证日期", 12, 270);
  DBComboBox1 = combo("DBComboBox1", QStringLiteral("无限制："), "无限制", 12, 302, 80,
                      {QStringLiteral("否"), QStringLiteral("是")});
  DBComboBox1->SetStyle(csDropDownList);
  DBComboBox1->OnSelect = [this](TObject*) { DBComboBox1Click(); };
  DBDateTimeEditGx3 = dateEdit("DBDateTimeEditGx3", QStringLiteral("截止日期："), "截止日期", 180, 302);
  DBEdit10 = edit("DBEdit10", QStringLiteral("联系电话："), "联系电话", 12, 334, 150);
  DBEdit11 = edit("DBEdit11", QStringLiteral("电子邮件："), "电子邮件", 250, 334, 104);
  DBEdit12 = edit("DBEdit12", QStringLiteral("联系地址："), "联系地址", 12, 366, 338);
  DBComboBox2 = combo("DBComboBox2", QStringLiteral("读者状态："), "读者状态", 430, 302, 100,
                      {QStringLiteral("正常"), QStringLiteral("挂失"), QStringLiteral("注销")});
  MakeLabel(this, QStringLiteral("备注信息："), 430, 334);
  DBMemo1 = Make<TDBMemo>(this, "DBMemo1", 430, 352, 198, 40);
  DBMemo1->SetDataSource(source_);
  DBMemo1->SetDataField(QStringLiteral("备注信息"));
  // Hidden; the ID-card read puts the name of the card's photo file here, while the picture itself
  // goes into the Image field.
  DBEdit18 = edit("DBEdit18", QString(), "照片", 400, 14, 60);
  DBEdit18->SetVisible(false);

  const PhotoFrame photo = MakePhotoFrame(this, "Panel2", QStringLiteral("此处为照片"), 430, 14, 198, 236);
  Panel2 = photo.panel;
  Image1 = photo.image;
  SpeedButton2 = Make<TSpeedButton>(this, "SpeedButton2", 430, 256, 64, 24, QStringLiteral("选择照片"));
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton7 = Make<TSpeedButton>(this, "SpeedButton7", 497, 256, 64, 24, QStringLiteral("取消照片"));
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
  SpeedButton19 = Make<TSpeedButton>(this, "SpeedButton19", 564, 256, 64, 24, QStringLiteral("视频照相"));
  SpeedButton19->OnClick = [this](TObject*) { SpeedButton19Click(); };
  SpeedButton4 = Make<TSpeedButton>(this, "SpeedButton4", 304, 46, 64, 22, QStringLiteral("读身份证"));
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };

  // SpeedButton6 and SpeedButton8 are invisible and have no size; they run the same handlers as
  // BitBtn1 and BitBtn2.
  SpeedButton6 = Make<TSpeedButton>(this, "SpeedButton6", 12, 404, 0, 0);
  SpeedButton6->SetVisible(false);
  SpeedButton6->OnClick = [this](TObject*) { BitBtn1Click(); };
  SpeedButton8 = Make<TSpeedButton>(this, "SpeedButton8", 12, 404, 0, 0);
  SpeedButton8->SetVisible(false);
  SpeedButton8->OnClick = [this](TObject*) { BitBtn2Click(); };
  BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 412, 402, 104, 30, QStringLiteral("保存信息(&S)"));
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 524, 402, 104, 30, QStringLiteral("取消退出(&C)"));
  BitBtn2->SetCancel(true);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };

  // Entering these colours them aqua; leaving gives back the window colour.
  for (TControl* c : std::initializer_list<TControl*>{DBEdit6, DBDateTimeEditGx1, DBDateTimeEditGx2,
                                                      DBDateTimeEditGx3, DBComboBox1, DBEdit10,
                                                      DBEdit11, DBEdit12, DBComboBox2}) {
    // The control is captured by value, so each handler keeps its own after the loop has moved on.
    c->OnEnter = [c](TObject*) { c->SetColor(QColor(0x00, 0xFF, 0xFF)); };
    c->OnExit = [c](TObject*) { c->SetParentColor(true); };
  }
}

TfrmAddreader::~TfrmAddreader() {
  // If a later form has taken over the pointer, destroying this one must leave it alone.
  if (frmAddreader == this) frmAddreader = nullptr;
}

// Needs a data source with a data set attached, since the result is dereferenced straight away.
// The set is fetched anew on each call.
platform::db::DataSet& TfrmAddreader::Row() const { return *source_->GetDataSet(); }

// The exact caption 添加新读者 means adding; any other, the constructor's own 添加修改读者资料 included, means
// changing. Rewording the caption in one place alone would send new readers down the path for
// changes.
bool TfrmAddreader::Adding() const { return Caption() == QStringLiteral("添加新读者"); }

void TfrmAddreader::SetNewReaderDefaults(platform::db::DataSet& set) {
  shell::SetNewRecordDefaults(set, shell::NewRecordKind::Reader);
}

int TfrmAddreader::getNumLength() { return numbering_.getNumLength(); }

// Numbers typed by hand or imported ahead of the counter are stepped over, as book numbers are.
QString TfrmAddreader::getNum() { return numbering_.getNum(); }

// Save calls this inside its transaction, whereas SpeedButton5Click uses getNum merely to propose
// a number.
QString TfrmAddreader::takeNum() { return numbering_.takeNum(); }

void TfrmAddreader::incNum() { numbering_.incNum(); }

// Prepares the form for the current row, so the caption and the row must be in place first. A
// number proposed in an earlier showing is forgotten; otherwise Save could take an equal number
// typed now for an automatic one.
void TfrmAddreader::FormShow() {
  autoNumber_.clear();
  if (shell::dm) shell::dm->FillComboFromTable(DBComboBox3, QStringLiteral("单位部门"));
  if (Adding())
    Image1->Clear();
  else
    Image1->SetPicture(DecodePhoto(Row().FindField(QStringLiteral("Image"))));
  // An unlimited reader (是) has no use for an end date; DBComboBox1Click keeps the same rule when
  // the choice changes.
  DBDateTimeEditGx3->SetEnabled(DBComboBox1->Text() != QStringLiteral("是"));
  DBEdit1->SetFocus();
}

// However the form is closed, an edit or insert still open is dropped. After a successful Save the
// row has been posted, so there is nothing to cancel.
void TfrmAddreader::FormClose(TCloseAction&) {
  circulation::camera::CloseCamera();
  const DataSetState state = Row().State();
  if (state == DataSetState::Edit || state == DataSetState::Insert) Row().Cancel();
}

// Plain Up and Down walk through the fields; with Shift, Ctrl or Alt held the key is left alone. A
// control without an entry below, such as DBComboBox4, DBComboBox3 or the memo, keeps the arrows
// for itself.
void TfrmAddreader::FormKeyDown(int& Key, TShiftState Shift) {
  if (Shift != 0 || (Key != VK_UP && Key != VK_DOWN)) return;
  struct Step {
    QWidget* up;
    QWidget* down;
  };
  // A null neighbour ends the walk. Up from DBEdit10 goes to DBComboBox1 and passes over
  // DBDateTimeEditGx3, which is disabled while 无限制 is 是.
  const QHash<QWidget*, Step> chain = {
      {DBEdit1, {nullptr, DBEdit3}},
      {DBEdit3, {DBEdit1, DBEdit2}},
      {DBEdit2, {DBEdit3, DBEdit4}},
      {DBEdit4, {DBEdit2, DBComboBox4}},
      {DBEdit6, {DBComboBox3, DBDateTimeEditGx1}},
      {DBDateTimeEditGx1, {DBEdit6, DBDateTimeEditGx2}},
      {DBDateTimeEditGx2, {DBDateTimeEditGx1, DBComboBox1}},
      {DBComboBox1, {DBDateTimeEditGx2, DBEdit10}},
      {DBDateTimeEditGx3, {DBComboBox1, DBEdit10}},
      {DBEdit10, {DBComboBox1, DBEdit11}},
      {DBEdit11, {DBEdit10, DBEdit12}},
      {DBEdit12, {DBEdit11, DBComboBox2}},
      {DBComboBox2, {DBEdit12, nullptr}},
  };
  QWidget* focused = ActiveControl();
  if (!chain.contains(focused)) return;
  QWidget* next = Key == VK_UP ? chain[focused].up : chain[focused].down;
  if (!next) return;
  if (TControl* c = AsControl(next)) c->SetFocus();
  // Cleared once the focus has moved, so the key counts as handled.
  Key = 0;
}

// Proposes a number and remembers it in autoNumber_. For a new reader Save compares the two: if
// the row still holds the proposal, the number taken at saving replaces it; if the operator has
// typed over it, the typed number stays.
void TfrmAddreader::SpeedButton5Click() {
  if (Row().State() == DataSetState::Browse) Row().Edit();
  autoNumber_ = getNum();
  Row().FieldByName(QStringLiteral("读者编号"))->SetAsString(autoNumber_);
}

// Lets the operator choose a type in the shared reader type form and copies the name from that
// form's current row. Closing it unconfirmed, or with an empty list, leaves the reader as he was.
void TfrmAddreader::SpeedButton1Click() {
  if (!frmreadertype) return;
  frmreadertype->Button1->SetVisible(true);
  frmreadertype->ShowModal();
  if (!frmreadertype->Confirmed || frmreadertype->ADOQuery1.IsEmpty()) return;
  if (Row().State() == DataSetState::Browse) Row().Edit();
  Row().FieldByName(QStringLiteral("读者类型"))
      ->SetAsString(frmreadertype->ADOQuery1.FieldByName(QStringLiteral("类型名称"))->AsString());
}

void TfrmAddreader::DBComboBox1Click() {
  // The new choice has to be committed before the text is read below.
  DBComboBox1->CommitPending();
  if (DBComboBox1->Text() != QStringLiteral("是")) {
    DBDateTimeEditGx3->SetEnabled(true);
    if (Row().State() == DataSetState::Browse) Row().Edit();
    // A year counts as 365 days and leap days are not added: 2 years give 730 days from today, 4
    // years give 1460. The cast comes before the multiplication, so the product is computed in 64
    // bits. Choosing 是 leaves the stored date as it is and just disables the field.
    Row().FieldByName(QStringLiteral("截止日期"))
        ->SetValue(platform::clock::Today().addDays(qint64(ValidYears()) * 365));
  } else {
    DBDateTimeEditGx3->SetEnabled(false);
  }
}

void TfrmAddreader::SpeedButton19Click() {
  if (DBEdit1->Text().isEmpty()) {
    MessageBox(QStringLiteral("请先输入读者编号！"), QStringLiteral("提示"), MB_ICONINFORMATION);
    DBEdit1->SetFocus();
    return;
  }
  // The picture arrives later through the callback, which uses this form; FormClose therefore
  // closes the camera.
  circulation::camera::ShowCameraFor(
      {circulation::camera::CaptureKind::Reader, DBEdit1, [this](const QString& jpeg) {
        // A picture saved after the form has closed has no row to go to.
        if (isVisible()) StorePhoto(jpeg);
      }});
}

// Common end of the file, camera and ID-card roads. The file is decoded before anything is
// touched, so an unreadable one leaves both the shown picture and the row unchanged. The bytes
// reach the database when Save posts the row.
void TfrmAddreader::StorePhoto(const QString& file) {
  const QImage picture(file);
  if (picture.isNull()) {
    Warn(QStringLiteral("照片格式不对！"));
    return;
  }
  Image1->SetPicture(picture);
  if (Row().State() == DataSetState::Browse) Row().Edit();
  Row().FieldByName(QStringLiteral("Image"))->SetAsBytes(EncodePhoto(picture));
}

void TfrmAddreader::SpeedButton2Click() {
  const QString file = OpenFileDialog(
      QString(),
      QStringLiteral("All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"),
      platform::ProgramPath(QStringLiteral("bookpic")));
  // An empty name means that no file was chosen, and the present photo stays.
  if (!file.isEmpty()) StorePhoto(file);
}

void TfrmAddreader::SpeedButton7Click() {
  if (Row().State() == DataSetState::Browse) Row().Edit();
  platform::db::Field* image = Row().FieldByName(QStringLiteral("Image"));
  if (image->IsNull()) return;
  image->Clear();
  Image1->Clear();
}

// Fills the row from an ID card. The row is opened for editing after the read has succeeded, so a
// failed read changes nothing. A card without a photo file leaves the present photo in place.
void TfrmAddreader::SpeedButton4Click() {
  const auto card = ReadIdCardWithMessages();
  if (!card) return;
  if (Row().State() == DataSetState::Browse) Row().Edit();
  auto set = [this](const char* field, const QString& text) {
    Row().FieldByName(QString::fromUtf8(field))->SetText(text.trimmed());
  };
  set("读者姓名", card->name);
  set("身份证号", card->idNumber);
  set("读者性别", card->sex);
  set("出生日期", card->birthDate);
  set("联系地址", card->address);
  set("照片", card->photoFile);
  Row().FieldByName(QStringLiteral("拼音"))->SetAsString(shell::helpers::PinyinInitials(card->name.trimmed()));
  if (!card->photoFile.isEmpty()) StorePhoto(card->photoFile);
}

// Returns true after the commit and false on each refusal or error, with the form left open for
// another try. Once the transaction has begun, every way out rolls back before it shows its
// message; a message box waiting for the operator would otherwise keep the reader locked for the
// other desks.
bool TfrmAddreader::Save() {
  if (DBEdit1->Text().isEmpty()) {
    Warn(QStringLiteral("请输入读者编号！"));
    return false;
  }
  if (DBEdit2->Text().isEmpty()) {
    Warn(QStringLiteral("请输入读者名称！"));
    return false;
  }
  if (DBEdit4->Text().isEmpty()) {
    Warn(QStringLiteral("请选择读者类型！"));
    return false;
  }
  // The desks take a reader's limits from his type; an unknown type would lend without limits.
  if (!shell::ReaderTypeExists(*connection_, DBEdit4->Text().trimmed())) {
    Warn(QStringLiteral("读者类型“") + DBEdit4->Text().trimmed() + QStringLiteral("”不存在，请选择已有的读者类型！"));
    DBEdit4->SetFocus();
    return false;
  }
  const bool adding = Adding();
  // The number change, the post, the deposit ledger and the counter belong together.
  connection_->BeginTrans();
  try {
    if (!adding) {
      // The focus leaves the field being typed in before UpdateRecord gathers the controls'
      // contents into the row.
      DBMemo1->SetFocus();
      Row().UpdateRecord();
      const platform::db::Field* number = Row().FieldByName(QStringLiteral("读者编号"));
      // The old value is the number as the row was read, under which the loans are still filed;
      // the edit already holds the new one.
      const QString old = number->OldValue().toString();
      // The ledger books the change from the balance this form read: no desk moves it meanwhile.
      shell::LockReader(*connection_, old);
      const QString typed = DBEdit1->Text();
      // Compared without outer blanks: "R9" changed to "R9 " is no change, and the look-up below
      // would otherwise be able to find the reader himself and refuse the save.
      if (old.trimmed() != typed.trimmed()) {
        platform::db::Query q(connection_);
        if (OpenReader(q, typed)) {
          connection_->RollbackTrans();
          Warn(QStringLiteral("读者编号已经存在！请重新输入！"));
          return false;
        }
        // Loans, histories, the deposit ledger, fines and reservations go with the reader.
        shell::CarryReaderNumber(*connection_, old, typed.trimmed());
      }
    }
    // For a new reader this is the first transfer from the controls to the row; a change has
    // already made one above.
    Row().UpdateRecord();
    // The number, name and type stored without blanks around them, the number as the loans and
    // the desks carry it: "R9 " would leave the loans just moved to "R9" without their reader.
    shell::TrimNumbersAndNames(Row(), shell::NewRecordKind::Reader);
    // An automatic number is taken only now, so two desks saving at once never share one.
    if (adding) {
      // Runs for each new reader, also when the number was typed, so missing number settings stop
      // that save too. Example: the button proposed R10 and another desk has used it since; if
      // takeNum gives R11, R11 is stored. A typed A5 differs from the proposal and stays.
      const QString taken = takeNum();
      platform::db::Field* number = Row().FieldByName(QStringLiteral("读者编号"));
      if (!autoNumber_.isEmpty() && number->AsString() == autoNumber_) number->SetAsString(taken);
    }
    // A deposit typed here is a deposit like one taken at the deposit dialog; none is nothing, 0.
    platform::db::Field* deposit = Row().FieldByName(QStringLiteral("押金金额"));
    if (deposit->IsNull() || deposit->AsString().trimmed().isEmpty()) deposit->SetAsFloat(0);
    // A new reader and an empty old balance both start from zero. The change carries a sign: 100
    // typed over as 150 gives +50, 100 as 80 gives -20, and a new reader with 200 gives +200.
    const platform::db::Money before =
        adding || deposit->OldValue().isNull()
            ? platform::db::Money()
            : platform::db::Money::FromDouble(deposit->OldValue().toDouble());
    const platform::db::Money change = deposit->AsMoney() - before;
    // The checks run in this order: an unchanged deposit needs none, so an operator without the
    // deposit right can still correct a phone number. Otherwise the right comes first, then the
    // amount, where the new balance is tested and not the change.
    QString refusal = change == platform::db::Money()              ? QString()
                      : !shell::OperatorMayMoveDeposits(*connection_) ? shell::DepositRightRefusal()
                                                                      : shell::MoneyAmountRefusal(deposit->AsMoney(), QStringLiteral("押金金额"));
    // Typed over a balance another desk has moved since the form read it: the ledger would book
    // the wrong change.
    if (refusal.isEmpty() && change != platform::db::Money() && !adding) {
      platform::db::Query stored(connection_);
      // Searched by the old number, because the row with the new one is not posted yet.
      platform::db::OpenSql(stored, QStringLiteral("select [押金金额] from [读者资料] where [读者编号]=?"),
                            {Row().FieldByName(QStringLiteral("读者编号"))->OldValue()});
      const platform::db::Money now = stored.IsEmpty() || stored.Fields().front()->IsNull()
                                          ? platform::db::Money()
                                          : stored.Fields().front()->AsMoney();
      // Example: the form read 100 and the operator typed 150, while another desk brought the
      // balance down to 70. Booking +50 would not lead from 70 to 150, so the save is refused.
      if (now != before)
        refusal = QStringLiteral("此读者的押金已被其他操作改为%1，请关闭后重新打开读者资料再修改！")
                      .arg(platform::text::MoneyText(now.ToDouble()));
    }
    if (!refusal.isEmpty()) {
      connection_->RollbackTrans();
      Warn(refusal);
      DBEdit6->SetFocus();
      return false;
    }
    // Post has its own handler: a database error here is answered with the duplicate number
    // message and the focus on the number, while errors of the other steps reach the outer
    // handlers.
    try {
      Row().Post();
    } catch (const platform::db::DbError&) {
      connection_->RollbackTrans();
      MessageBox(QStringLiteral("读者编号已经存在！请重新输入！"), QStringLiteral("警告"), MB_ICONERROR);
      DBEdit1->SetFocus();
      return false;
    }
    // Booked after the post, so the movement carries the number, name and type as stored, already
    // trimmed. A failure here still undoes the post, as both are in the same transaction.
    if (change != platform::db::Money()) {
      DepositMovement movement;
      movement.readerNumber = Row().FieldByName(QStringLiteral("读者编号"))->AsString();
      movement.readerName = Row().FieldByName(QStringLiteral("读者姓名"))->AsString();
      movement.readerType = Row().FieldByName(QStringLiteral("读者类型"))->AsString();
      movement.amount = change;
      movement.memo = adding ? QStringLiteral("办证押金") : QStringLiteral("修改读者资料");
      RecordDepositMovement(*connection_, movement);
    }
    connection_->CommitTrans();
    // The form may stay open for the next reader without another FormShow, so the used proposal is
    // forgotten here.
    autoNumber_.clear();
  } catch (const platform::db::DbError& e) {
    // A failed commit may already have ended the transaction, so it is rolled back just when one
    // is still open.
    if (connection_->InTransaction()) connection_->RollbackTrans();
    MessageBox(platform::db::UnsavedText(e), QStringLiteral("提示"), MB_ICONERROR);
    return false;
  } catch (const platform::ui::Exception& e) {  // no number settings to count from
    connection_->RollbackTrans();
    MessageBox(e.Message(), QStringLiteral("提示"), MB_ICONERROR);
    return false;
  }
  return true;
}

// A failed save keeps the form open with the entries in place. After a change the form closes;
// after an addition the operator may go on with the next reader.
void TfrmAddreader::BitBtn1Click() {
  if (!Save()) return;
  if (!Adding()) {
    Inform(QStringLiteral("读者资料修改成功！"));
    Close();
    return;
  }
  if (!AskYesNo(QStringLiteral("读者保存成功！是否继续添加新读者"), MB_ICONINFORMATION)) {
    Close();
    return;
  }
  // The form is not shown again for the next reader, so the new row, its defaults, the empty photo
  // and the focus are set up here. The caption is unchanged, and Adding still holds.
  Row().Append();
  SetNewReaderDefaults(Row());
  DBDateTimeEditGx3->SetEnabled(false);
  Image1->Clear();
  DBEdit1->SetFocus();
}

void TfrmAddreader::BitBtn2Click() {
  // Cancelled before closing, so FormClose no longer finds an open edit.
  Row().Cancel();
  Close();
}

}  // namespace circulation::readers
