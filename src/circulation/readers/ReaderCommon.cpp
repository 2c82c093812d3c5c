/*
 * Shared steps of the reader windows: finding a reader by picker, ID card or typed number,
 * converting photos, and building the common rows of controls. The picker and card paths both end
 * by writing a reader number into the edit and calling the window's own look-up, so every route
 * loads the reader through the same callback. An empty number means that no reader was obtained
 * and stops the chain.
 */
#include "circulation/readers/ReaderCommon.h"

#include <QBuffer>

#include "platform/clock/Clock.h"
#include "platform/ui/Dialogs.h"
#include "circulation/SelReader.h"
#include "platform/ui/Application.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/SkinEngine.h"

namespace circulation::readers {

using namespace platform::ui;

void PickReaderInto(TEdit* edit, const std::function<void()>& lookUp) {
  const QString number = PickReader(edit);
  if (number.isEmpty()) return;
  edit->SetText(number);
  lookUp();
}

void ReadCardReaderInto(platform::db::Connection& connection, TEdit* idEdit, TEdit* edit,
                        const std::function<void()>& lookUp) {
  // The ID edit is filled as soon as a card is read, even if no reader has that ID. In that case
  // the reader number stays as it was and lookUp is not called.
  const QString number = ReaderOfIdCardInto(connection, idEdit);
  if (number.isEmpty()) return;
  edit->SetText(number);
  lookUp();
}

int ValidYears() { return shell::frmlogin ? shell::frmlogin->ValidYears : 0; }

bool OpenReader(platform::db::Query& query, const QString& number) {
  // The query is left open on the result, so the caller can read the reader's fields from it
  // directly after a true return.
  platform::db::OpenSql(query, QStringLiteral("select * from [读者资料] where [读者编号]=?"), {number});
  return !query.IsEmpty();
}

QImage DecodePhoto(const platform::db::Field* field) {
  if (!field || field->IsNull()) return {};
  // Qt detects the image format from the bytes themselves, so pictures other than JPEG also load
  // if Qt supports them.
  return QImage::fromData(field->AsBytes());
}

QByteArray EncodePhoto(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG is lossy, so decoding and encoding a photo again can change its bytes. A null picture
  // cannot be saved and gives an empty array.
  picture.save(&buffer, "JPG", 75);
  return bytes;
}

std::optional<platform::devices::IdCardMessage> ReadIdCardWithMessages() {
  using platform::devices::IdCardRead;
  const IdCardRead read =
      platform::devices::ReadIdCard(platform::devices::IdCard(), [] { Beep(4000, 200); });
  // The error text and the outcome are tested separately: a message is shown whenever there is
  // one, while only the Read outcome returns card data.
  if (!read.error.isEmpty()) Warn(read.error);
  if (read.outcome != IdCardRead::Read) return std::nullopt;
  return read.message;
}

QString ReaderNumberOfIdCard(platform::db::Connection& connection, const QString& idNumber) {
  platform::db::Query q(&connection);
  q.SetSQL(QStringLiteral("select [读者编号] from [读者资料] where [身份证号]=?"));
  q.SetParams({idNumber});
  q.Open();
  // If several readers share the ID number, the first row returned is used.
  return q.IsEmpty() ? QString() : q.Fields().front()->AsString();
}

bool StillShown(platform::ui::TEdit* edit, const QString& shownNumber) {
  // Only the edit's text is trimmed: " 1001 " matches a shown "1001". An empty shownNumber fails
  // even when the edit is empty too, so nothing passes before a reader has been looked up.
  if (!shownNumber.isEmpty() && edit->Text().trimmed() == shownNumber) return true;
  Warn(QStringLiteral("读者编号已改变，请先按回车键查询该读者！"));
  edit->SelectAll();
  edit->SetFocus();
  return false;
}

QString ReaderOfIdCardInto(platform::db::Connection& connection, platform::ui::TEdit* idEdit) {
  const auto card = ReadIdCardWithMessages();
  if (!card) return QString();
  idEdit->SetText(card->idNumber);
  return ReaderNumberOfIdCard(connection, card->idNumber);
}

ReaderNumberRow MakeReaderNumberRow(QWidget* box, std::function<void()> lookUp,
                                    std::function<void()> pick, std::function<void()> readCard) {
  using namespace platform::ui;
  MakeLabel(box, QStringLiteral("读者编号："), 12, 28);
  ReaderNumberRow row{};
  row.edit = Make<TEdit>(box, "Edit1", 84, 24, 150, 22);
  row.edit->OnKeyPress = RunOnEnter(lookUp);
  row.picker = Make<TSpeedButton>(box, "SpeedButton5", 236, 24, 24, 22, QStringLiteral("…"));
  // The handlers keep their own copies of the callbacks, because they run long after this function
  // has returned. Whatever those callbacks capture must live as long as the row.
  row.picker->OnClick = [pick](TObject*) { pick(); };
  row.readCard = Make<TSpeedButton>(box, "SpeedButton13", 264, 24, 70, 22, QStringLiteral("读身份证"));
  row.readCard->OnClick = [readCard](TObject*) { readCard(); };
  row.lookUp = Make<TSpeedButton>(box, "SpeedButton1", 338, 24, 50, 22, QStringLiteral("查询"));
  row.lookUp->SetVisible(false);
  row.lookUp->OnClick = [lookUp](TObject*) { lookUp(); };
  return row;
}

platform::ui::TEdit* MakeShownField(QWidget* box, const char* name, const QString& label, int left, int top,
                                    int width) {
  using namespace platform::ui;
  MakeLabel(box, label, left, top + 4);
  // With left 12 and top 50 the label sits at (12, 54) and the edit at (84, 50).
  auto* e = Make<TEdit>(box, name, left + 72, top, width, 22);
  e->SetReadOnly(true);
  return e;
}

PhotoFrame MakePhotoFrame(QWidget* parent, const char* panelName, const QString& caption, int left, int top,
                          int width, int height) {
  using namespace platform::ui;
  PhotoFrame frame{};
  frame.panel = Make<TPanel>(parent, panelName, left, top, width, height, caption);
  frame.panel->SetBevelOuter(bvLowered);
  // The margin is taken off both sides, so a panel 136 wide holds an image 132 wide.
  frame.image = Make<TImage>(frame.panel, "Image1", 2, 2, width - 4, height - 4);
  frame.image->SetStretch(true);
  frame.image->SetProportional(true);
  frame.image->SetCenter(true);
  return frame;
}

}  // namespace circulation::readers
