/*
 * Looks readers up in the library database, turns field values into display text and builds the
 * window frame that the desks derive from. A reader can be chosen in the picker, typed as an
 * ID-card number or read from a card; each road ends in a reader number passed to
 * SetReaderFromNumber, which the derived desk implements. The database helpers open their own
 * query on Library() in each call and keep no state between calls. BuildStatusLine has to run
 * before the clock and the operator's name can appear.
 */
#include "circulation/desks/DeskSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QStyle>
#include <cmath>
#include <cstdio>

#include "circulation/SelReader.h"
#include "platform/clock/Clock.h"
#include "platform/devices/IdCardReader.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "shell/Dm.h"
#include "shell/Login.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Query;

// Both settings read as 0 while the object holding them does not exist, so a test for 1 fails
// then.
int ReturnMode() { return shell::frmlogin ? shell::frmlogin->ReturnMode : 0; }
int RemindRelend() { return shell::dm ? shell::dm->RemindRelend : 0; }

// Red is the lowest byte, the reverse of the usual RGB notation: 0xFDE5C3 gives red 195, green
// 229, blue 253, a light blue.
QColor Bgr(unsigned value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

// A missing column and a null both give an empty string, so LoadReader takes a reader without a
// status as neither lost nor cancelled.
QString TextOf(const Query& q, const char* field) {
  const platform::db::Field* f = q.FindField(QString::fromUtf8(field));
  return f && !f->IsNull() ? f->AsString() : QString();
}

// The column name is pasted into the SQL text, so it must be a fixed name from the code; the value
// is bound as a parameter. No order is requested, so among several matches the database decides
// which comes first.
QString FirstReaderWhere(const QString& column, const QString& value) {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select [读者编号] from [读者资料] where [%1]=?").arg(column));
  q.SetParams({value});
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields().front()->AsString();
}

}  // namespace

// The checks run in the order missing, lost, cancelled, expired, and the first that fails supplies
// the text. On a refusal `reader` is left as it was. `found` is set before the status checks, so a
// lost card gives a refusal with `found` true.
QString LoadReader(const QString& number, bool testExpiry, ReaderInfo& reader, bool* found) {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select * from [读者资料] where [读者编号]=?"));
  q.SetParams({number});
  q.Open();
  if (found) *found = !q.IsEmpty();
  if (q.IsEmpty()) return QStringLiteral("没有找到该读者编号！");
  const QString status = TextOf(q, "读者状态");
  if (status == QStringLiteral("挂失")) return QStringLiteral("该读者已经挂失！");
  if (status == QStringLiteral("注销")) return QStringLiteral("该读者已经注销！");
  // The date counts only when 无限制 is exactly 否; an empty value or another word skips the expiry
  // test.
  if (testExpiry && TextOf(q, "无限制") == QStringLiteral("否")) {
    const platform::db::Field* until = q.FindField(QStringLiteral("截止日期"));
    // The last day of the card still counts.
    if (until && !until->IsNull() && until->AsDate() < platform::clock::Today())
      return QStringLiteral("该读者已经过期！");
  }
  reader.number = TextOf(q, "读者编号");
  reader.name = TextOf(q, "读者姓名");
  reader.sex = TextOf(q, "读者性别");
  reader.type = TextOf(q, "读者类型");
  reader.idNumber = TextOf(q, "身份证号");
  const platform::db::Field* image = q.FindField(QStringLiteral("Image"));
  // The photo is assigned even when there is none, so a reused ReaderInfo does not keep the
  // previous reader's picture.
  reader.photo = image && !image->IsNull() ? DecodePhoto(image->AsBytes()) : QImage();
  return {};
}

QString ReaderByIdNumber(const QString& idNumber) {
  return FirstReaderWhere(QStringLiteral("身份证号"), idNumber);
}
QString ReaderByName(const QString& name) { return FirstReaderWhere(QStringLiteral("读者姓名"), name); }

QString ReadIdCardNumber() {
  const platform::devices::IdCardRead read = platform::devices::ReadIdCard(
      platform::devices::IdCard(), [] { Beep(4000, 200); });
  // The message and the outcome are tested separately; callers see just an empty string when no
  // number was read and need not warn again about a device error.
  if (!read.error.isEmpty()) Warn(read.error);
  return read.outcome == platform::devices::IdCardRead::Read ? read.message.idNumber : QString();
}

QString FieldText(const Query& q, const char* name) {
  const platform::db::Field* f = q.FindField(QString::fromUtf8(name));
  return f && !f->IsNull() ? f->AsString() : QString();
}

QString FieldDateText(const Query& q, const char* name) {
  const platform::db::Field* f = q.FindField(QString::fromUtf8(name));
  return f && !f->IsNull()
             ? platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd"), f->AsDate())
             : QString();
}

// The whole trimmed text must be an integer that fits an int: " 5 " gives 5, while "5.0", "5a" and
// "" give 0. Used as a lend limit, 0 lets nothing be lent.
int IntOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString FloatText(double value) {
  // Negative zero compares equal to 0 as well, and would otherwise be printed as "-0".
  if (value == 0) return QStringLiteral("0");
  char buffer[64];
  // Fifteen digits hide binary rounding noise: 0.1 + 0.2 comes out as "0.3", and 12.50 as "12.5".
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return QString::fromLatin1(buffer);
}

QImage DecodePhoto(const QByteArray& blob) {
  QImage image;
  // The picture format is detected from the data; if loading fails the image stays null.
  if (!blob.isEmpty()) image.loadFromData(blob);
  return image;
}

// ---- the desk window ----

TDeskForm::TDeskForm() {
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  // Key preview lets the form see a key before the focused edit does, which FormKeyDown relies on.
  SetKeyPreview(true);
  Timer1 = new TTimer(this);
  Timer1->SetName(QStringLiteral("Timer1"));
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
}

void TDeskForm::Timer1Timer() {
  // The timer is created before the status line, so a tick may find no label yet.
  if (Label13)
    Label13->SetCaption(platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:mm:ss"),
                                                       platform::clock::Now()));
}

void TDeskForm::ShowOperatorAndClock() {
  // Fills the clock at once; the timer's first tick comes only after a second.
  Timer1Timer();
  if (Label12) Label12->SetCaption(OperatorName());
}

void TDeskForm::FormKeyDown(int& Key, TShiftState Shift) {
  // The virtual-key codes F2 to F7 are consecutive, so a range test covers them. The key is
  // cleared only when DeskKey reports it used; others, and combinations such as Alt+F4, go on to
  // their normal handling.
  if (Shift == 0 && Key >= VK_F2 && Key <= VK_F7 && DeskKey(Key)) Key = 0;
}

void TDeskForm::Tint(TControl* control) {
  control->SetColor(Bgr(0xFFFFEE));
  // Qt child widgets do not paint their own background by default, so the colour needs this to
  // show.
  control->Widget()->setAutoFillBackground(true);
}

// Creates the two labels that the clock and the operator's name write to. The strip is 24 pixels
// high and flush with the bottom; on a client 792 wide the clock spans 592 to 782, leaving a
// 10-pixel margin.
void TDeskForm::BuildStatusLine(int clientWidth, int clientHeight) {
  auto* panel = new TPanel(this);
  panel->SetName(QStringLiteral("Panel3"));
  panel->SetBevelOuter(bvLowered);
  panel->SetBounds(0, clientHeight - 24, clientWidth, 24);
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
  Label13->SetBounds(clientWidth - 200, 4, 190, 16);
}

// `standardIcon` carries a QStyle::StandardPixmap value as an int, and the current style supplies
// the picture. The height of 50 from top 2 fits the 56-pixel panel of AddTopPanel.
TSpeedButton* TDeskForm::TopButton(QWidget* parent, const QString& name, const QString& caption,
                                   int standardIcon, int left) {
  auto* button = new TSpeedButton(parent, caption);
  button->SetName(name);
  button->SetFlat(true);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(QSize(24, 24));
  button->SetGlyph(style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)));
  button->SetBounds(left, 2, 86, 50);
  return button;
}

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

// `left` is where the label starts, and the edit follows directly after it; with an empty label
// the edit itself starts there. A labelWidth of 0 means the text is measured and 4 pixels added.
TEdit* TDeskForm::AddEdit(QWidget* parent, const QString& name, const QString& label, int left,
                          int top, int width, int labelWidth) {
  if (!label.isEmpty()) {
    auto* caption = new TLabel(parent, label);
    const int w = labelWidth ? labelWidth : caption->fontMetrics().horizontalAdvance(label) + 4;
    caption->SetBounds(left, top + 4, w, 18);
    left += w;
  }
  auto* edit = new TEdit(parent);
  edit->SetName(name);
  edit->SetBounds(left, top, width, 24);
  return edit;
}

TBitBtn* TDeskForm::AddBitBtn(const QString& name, const QString& caption, int left, int top,
                              int width) {
  auto* button = new TBitBtn(this, caption);
  button->SetName(name);
  button->SetBounds(left, top, width, 30);
  return button;
}

TPanel* TDeskForm::AddTopPanel() {
  auto* panel = new TPanel(this);
  panel->SetName(QStringLiteral("Panel1"));
  panel->SetBounds(0, 0, 792, 56);
  Tint(panel);
  return panel;
}

TGroupBox* TDeskForm::AddGroup(const QString& name, const QString& caption, int top, int height) {
  auto* box = new TGroupBox(this, caption);
  box->SetName(name);
  // Margins of 4 on both sides make up the 792 pixels of the top panel: 4 + 784 + 4.
  box->SetBounds(4, top, 784, height);
  Tint(box);
  return box;
}

TEdit* TDeskForm::AddReaderNumber(TGroupBox* box, const QString& pickerName, TSpeedButton*& picker) {
  TEdit* edit =
      AddEdit(box, QStringLiteral("Edit1"), QStringLiteral("读者编号【F2】"), 10, 22, 130, 96);
  // The edit starts at 10 + 96 = 106 and ends at 236, so the button at 238 stands just beside it.
  picker = SideButton(box, pickerName, QStyle::SP_FileDialogContentsView, 238, 22);
  return edit;
}

void TDeskForm::AddReaderDetails(TGroupBox* box, TEdit*& sex, TEdit*& type, TEdit*& idNumber,
                                 TSpeedButton*& readCard) {
  // Starting at 474 leaves the space after the picker button free for the desk's own name control.
  sex = AddEdit(box, QStringLiteral("Edit3"), QStringLiteral("读者性别"), 474, 22, 60, 60);
  type = AddEdit(box, QStringLiteral("Edit4"), QStringLiteral("读者类型"), 10, 56, 130, 96);
  idNumber = AddEdit(box, QStringLiteral("Edit11"), QStringLiteral("身份证号"), 272, 56, 136, 60);
  readCard = new TSpeedButton(box, QStringLiteral("读身份证"));
  readCard->SetName(QStringLiteral("SpeedButton13"));
  readCard->SetBounds(474, 56, 100, 24);
}

TImage* TDeskForm::AddPhoto(TGroupBox* box, TPanel*& frame) {
  frame = new TPanel(box, QStringLiteral("读者照片"));
  frame->SetName(QStringLiteral("Panel2"));
  frame->SetBevelOuter(bvLowered);
  frame->SetColor(Bgr(0xFDE5C3));
  frame->setAutoFillBackground(true);
  frame->SetBounds(666, 14, 110, 128);
  auto* image = new TImage(frame);
  image->SetName(QStringLiteral("Image1"));
  image->SetStretch(true);
  // Leaves 2 pixels of the frame visible on each side: 110 - 4 = 106 and 128 - 4 = 124.
  image->SetBounds(2, 2, 106, 124);
  return image;
}

// An existing picker is reused and one is created only when there is none. Closing it without
// confirming leaves the desk's reader unchanged.
void TDeskForm::PickReader(TEdit* anchor) {
  TfrmSelReader* picker = frmSelReader;
  if (!picker) picker = Application::Instance().CreateForm<TfrmSelReader>(&Library());
  PlaceBelow(picker, anchor);
  picker->ShowModal();
  if (picker->Confirmed) SetReaderFromNumber(picker->SelectedNumber);
}

void TDeskForm::ReaderFromIdEdit(TEdit* idEdit) {
  const QString number = ReaderByIdNumber(idEdit->Text().trimmed());
  if (number.isEmpty()) {
    Warn(QStringLiteral("号码错误！"));
    idEdit->Clear();
    return;
  }
  SetReaderFromNumber(number);
}

// Unlike ReaderFromIdEdit, a card that belongs to no reader brings no warning, and its number
// stays in the edit. An empty read returns before the edit is touched.
void TDeskForm::ReaderFromIdCard(TEdit* idEdit) {
  const QString idNumber = ReadIdCardNumber();
  if (idNumber.isEmpty()) return;
  idEdit->SetText(idNumber);
  const QString number = ReaderByIdNumber(idNumber);
  if (!number.isEmpty()) SetReaderFromNumber(number);
}

}  // namespace circulation::desks
