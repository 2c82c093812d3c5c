#include "circulation/readers/ReaderCommon.h"

#include <QBuffer>
#include <QRegularExpression>

#include "platform/clock/Clock.h"
#include "platform/ui/Dialogs.h"
#include "circulation/SelReader.h"
#include "platform/ui/Application.h"
#include "shell/Dm.h"
#include "shell/Login.h"
#include "shell/SkinEngine.h"

namespace circulation::readers {

using namespace platform::ui;

namespace {
platform::db::Connection* library = nullptr;
}

platform::db::Connection* Library() {
  if (library) return library;
  return shell::dm ? &shell::dm->ADOConnection1 : nullptr;
}
void SetLibrary(platform::db::Connection* connection) { library = connection; }

QString PickReader(TEdit* edit) {
  if (!frmSelReader) Application::Instance().CreateForm<TfrmSelReader>(Library());
  TfrmSelReader* picker = frmSelReader;
  const QPoint at = edit->mapToGlobal(QPoint(0, edit->height()));
  picker->SetBounds(at.x(), at.y(), picker->Width(), picker->Height());
  picker->ShowModal();
  return picker->Confirmed ? picker->SelectedNumber : QString();
}

QString OperatorName() { return shell::frmlogin ? shell::frmlogin->OperatorName : QString(); }
int ValidYears() { return shell::frmlogin ? shell::frmlogin->ValidYears : 0; }
QString TodayText() { return platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd")); }

TLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top) {
  auto* label = new TLabel(parent, caption);
  label->move(left, top);
  return label;
}

grid::TColumnGx* AddColumn(grid::TDBGridGx* grid, const QString& field, const QString& title,
                           int width, grid::TFooterValueType footer, const QString& format) {
  grid::TColumnGx* column = grid->Columns()->Add();
  column->SetFieldName(field);
  column->Title()->SetCaption(title.isEmpty() ? field : title);
  column->SetWidth(width);
  if (!format.isEmpty()) column->SetDisplayFormat(format);
  if (footer != grid::fvtNon) {
    column->Footer()->SetValueType(footer);
    if (footer == grid::fvtStaticText) column->Footer()->SetValue(QStringLiteral("合计"));
    if (!format.isEmpty()) column->Footer()->SetDisplayFormat(format);
  }
  return column;
}

grid::TDBGridGx* MakeListGrid(QWidget* parent) {
  auto* g = new grid::TDBGridGx(parent);
  g->SetName(QStringLiteral("DBGridGx1"));
  g->SetAlign(alClient);
  g->SetReadOnly(true);
  g->SetUseMultiTitle(true);
  g->SetFooterRowCount(1);
  g->SumList()->SetActive(true);
  g->SetFooterColor(QColor(0xFF, 0xFF, 0x80));
  g->SetOptions((g->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection) & ~grid::dgEditing);
  return g;
}

bool OpenReader(platform::db::Query& query, const QString& number) {
  query.Close();
  query.SetSQL(QStringLiteral("select * from [读者资料] where [读者编号]=?"));
  query.SetParams({number});
  query.Open();
  return !query.IsEmpty();
}

QImage DecodePhoto(const platform::db::Field* field) {
  if (!field || field->IsNull()) return {};
  return QImage::fromData(field->AsBytes());
}

QByteArray EncodePhoto(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG", 75);
  return bytes;
}

std::optional<platform::devices::IdCardMessage> ReadIdCardWithMessages() {
  using platform::devices::IdCardRead;
  const IdCardRead read =
      platform::devices::ReadIdCard(platform::devices::IdCard(), [] { Beep(4000, 200); });
  if (!read.error.isEmpty()) Warn(read.error);
  if (read.outcome != IdCardRead::Read) return std::nullopt;
  return read.message;
}

QString ReaderNumberOfIdCard(platform::db::Connection& connection, const QString& idNumber) {
  platform::db::Query q(&connection);
  q.SetSQL(QStringLiteral("select [读者编号] from [读者资料] where [身份证号]=?"));
  q.SetParams({idNumber});
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields().front()->AsString();
}

bool StillShown(platform::ui::TEdit* edit, const QString& shownNumber) {
  if (!shownNumber.isEmpty() && edit->Text().trimmed() == shownNumber) return true;
  Warn(QStringLiteral("读者编号已改变，请先按回车键查询该读者！"));
  edit->SelectAll();
  edit->SetFocus();
  return false;
}

void Warn(const QString& text) { MessageBox(text, QStringLiteral("提示"), MB_ICONEXCLAMATION); }
void Inform(const QString& text) { MessageBox(text, QStringLiteral("提示"), MB_ICONINFORMATION); }
bool AskYesNo(const QString& text, unsigned icon) {
  return MessageBox(text, QStringLiteral("提示"), MB_YESNO | icon) == idYes;
}

bool ParseAmount(const QString& text, double* value) {
  // Only what the database takes as a number literal: no blanks, thousands marks or exponents.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  if (!number.match(text).hasMatch()) return false;
  *value = text.toDouble();
  return true;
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
  row.edit->OnKeyPress = [lookUp](TObject*, char16_t& Key) {
    if (Key == u'\r') {
      Key = 0;
      lookUp();
    }
  };
  row.picker = Make<TSpeedButton>(box, "SpeedButton5", 236, 24, 24, 22, QStringLiteral("…"));
  row.picker->OnClick = [pick](TObject*) { pick(); };
  row.readCard = Make<TSpeedButton>(box, "SpeedButton13", 264, 24, 70, 22, QStringLiteral("读身份证"));
  row.readCard->OnClick = [readCard](TObject*) { readCard(); };
  row.lookUp = Make<TSpeedButton>(box, "SpeedButton1", 338, 24, 50, 22, QStringLiteral("查询"));
  row.lookUp->SetVisible(false);
  row.lookUp->OnClick = [lookUp](TObject*) { lookUp(); };
  return row;
}

}  // namespace circulation::readers
