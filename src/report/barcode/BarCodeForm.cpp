/*
 * Builds and runs the modal dialog that edits a barcode object. OpenEditor creates the form, Load
 * copies the object into the controls, and the object stays untouched until the dialog closes with
 * mrOk; then Store copies the controls back. bOkClick guards that exit by trying the data on a
 * scratch generator and checking the stretch. The position in cbType serves as the type number
 * throughout, so its items must stay in type order.
 */
#include "report/barcode/BarCodeForm.h"

#include <QImage>
#include <QPainter>

#include "platform/ui/Application.h"
#include "report/DesignerSeam.h"
#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/Stream.h"
#include "report/barcode/BarCodeView.h"
#include "report/controls/RpCtrls.h"

namespace report {

using namespace platform::ui;

namespace {

// An id with no text in the language strings gives the built-in UTF-8 fallback, so a caption does
// not come out blank.
QString FormText(int id, const char* fallback) {
  QString s = LoadLangString(id);
  return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}

// The parent goes first to the constructor and the extra arguments follow it, which is how the
// radio buttons get their captions. Coordinates are relative to that parent, so controls in a
// group box count from the box's corner.
template <class T, class... Args>
T* Placed(const char* name, QWidget* parent, int l, int t, int w, int h, Args&&... args) {
  auto* c = new T(parent, std::forward<Args>(args)...);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(l, t, w, h);
  return c;
}

// A small black triangle on a see-through ground, for the stretch's spin buttons.
QImage SpinGlyph(bool up) {
  QImage image(7, 4, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Row 0 is the one-pixel tip at x = 3 and row 3 the full base, x = 0 to 6. For the down glyph y
  // runs backwards, which puts the tip at the bottom.
  for (int row = 0; row < 4; ++row) {
    const int y = up ? row : 3 - row;
    for (int x = 3 - row; x <= 3 + row; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
  }
  return image;
}

// The turns the radio buttons stand for, in their order.
constexpr double kTurns[4] = {0, 90, 180, 270};

}  // namespace

TrpBarCodeForm::TrpBarCodeForm() {
  setObjectName(QStringLiteral("TrpBarCodeForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(232);
  QWidget* c = Client();
  Label1 = Placed<TLabel>("Label1", c, 8, 10, 90, 18);
  M1 = Placed<TrpComboEdit>("M1", c, 100, 8, 222, 21);
  M1->Button()->SetCaption(QStringLiteral("..."));
  M1->OnButtonClick = [this](QObject*) { M1ButtonClick(); };
  Label2 = Placed<TLabel>("Label2", c, 8, 40, 90, 18);
  cbType = Placed<TComboBox>("cbType", c, 100, 38, 222, 22);
  cbType->SetStyle(csDropDownList);
  cbType->SetDropDownCount(12);
  GroupBox1 = Placed<TGroupBox>("GroupBox1", c, 8, 70, 150, 112);
  ckCheckSum = Placed<TCheckBox>("ckCheckSum", GroupBox1, 8, 20, 136, 20);
  ckViewText = Placed<TCheckBox>("ckViewText", GroupBox1, 8, 44, 136, 20);
  Label3 = Placed<TLabel>("Label3", GroupBox1, 8, 76, 50, 18);
  eZoom = Placed<TEdit>("eZoom", GroupBox1, 60, 74, 60, 22);
  rpSpeedButton1 = Placed<TrpSpeedButton>("rpSpeedButton1", GroupBox1, 121, 74, 16, 11);
  rpSpeedButton1->SetGlyph(SpinGlyph(true));
  // The two buttons stack to the height of eZoom: 74 + 11 = 85 is the top of this one, and 11 + 11
  // = 22.
  rpSpeedButton2 = Placed<TrpSpeedButton>("rpSpeedButton2", GroupBox1, 121, 85, 16, 11);
  rpSpeedButton2->SetGlyph(SpinGlyph(false));
  rpSpeedButton1->OnClick = [this](QObject*) { rpSpeedButton1Click(); };
  rpSpeedButton2->OnClick = [this](QObject*) { rpSpeedButton2Click(); };
  GroupBox2 = Placed<TGroupBox>("GroupBox2", c, 166, 70, 156, 112);
  RB1 = Placed<TRadioButton>("RB1", GroupBox2, 10, 20, 60, 20, QString::fromUtf8("0°"));
  RB2 = Placed<TRadioButton>("RB2", GroupBox2, 10, 44, 60, 20, QString::fromUtf8("90°"));
  RB3 = Placed<TRadioButton>("RB3", GroupBox2, 10, 68, 60, 20, QString::fromUtf8("180°"));
  RB4 = Placed<TRadioButton>("RB4", GroupBox2, 10, 92, 60, 20, QString::fromUtf8("270°"));
  RB1->SetChecked(true);
  bOk = Placed<TButton>("bOk", c, 164, 196, 75, 25);
  bOk->SetDefault(true);
  bOk->OnClick = [this](TObject*) { bOkClick(); };
  bCancel = Placed<TBitBtn>("bCancel", c, 247, 196, 75, 25);
  bCancel->SetKind(bkCancel);
  // The labels' accelerators reach the controls beside them (and show as underlines, not "&").
  Label1->SetFocusControl(M1);
  Label2->SetFocusControl(cbType);
  Label3->SetFocusControl(eZoom);
  // Runs after every control exists, since it sets captions through their pointers.
  Localize();
  for (int t = 0; t < kBarcodeTypeCount; ++t) cbType->AddItem(BarcodeTypeName(t));
  cbType->SetItemIndex(0);
}

void TrpBarCodeForm::Localize() {
  SetCaption(FormText(53650, "条码编辑器"));
  Label1->SetCaption(FormText(53651, "条码数据(&C)"));
  Label2->SetCaption(FormText(53652, "条码类型(&T)"));
  Label3->SetCaption(FormText(53659, "放缩(&Z)"));
  GroupBox1->SetCaption(FormText(53653, "选项"));
  ckCheckSum->SetCaption(FormText(53654, "校验和(&C)"));
  ckViewText->SetCaption(FormText(53655, "显示文本(&T)"));
  M1->SetButtonHint(FormText(53656, "插入表达式"));
  GroupBox2->SetCaption(FormText(53658, "旋转"));
  bOk->SetCaption(FormText(55000, "确认"));
  bCancel->SetCaption(FormText(55001, "取消"));
}

void TrpBarCodeForm::FormActivate() { M1->SetFocus(); }

void TrpBarCodeForm::Load(const TrpBarCodeView& view) {
  M1->SetText(view.Memo.isEmpty() ? QString() : view.Memo.first());
  // A type number outside the list is pulled to its nearest end, so that an entry is always
  // selected.
  cbType->SetItemIndex(std::clamp(view.BarType, 0, kBarcodeTypeCount - 1));
  ckCheckSum->SetChecked(view.CalcCheckSum);
  ckViewText->SetChecked(view.ShowText);
  eZoom->SetText(QString::number(view.Zoom));
  // RB4 takes 270 and whatever else is not exactly 0, 90 or 180.
  TRadioButton* turn = view.Rotation == 0 ? RB1 : view.Rotation == 90 ? RB2 : view.Rotation == 180 ? RB3 : RB4;
  turn->SetChecked(true);
}

// The data becomes a single line, replacing whatever lines Memo held.
void TrpBarCodeForm::Store(TrpBarCodeView& view) const {
  view.Memo = QStringList{M1->Text()};
  double zoom = view.Zoom;
  // Text that is no number, or not above zero, leaves the object's stretch as it was.
  if (StrToFloatAnySep(eZoom->Text(), &zoom) && zoom > 0) view.Zoom = zoom;
  view.CalcCheckSum = ckCheckSum->Checked();
  view.ShowText = ckViewText->Checked();
  view.BarType = std::max(0, cbType->ItemIndex());
  // Must keep the order of kTurns, as the index of the checked button picks the turn.
  const TRadioButton* turns[4] = {RB1, RB2, RB3, RB4};
  for (int i = 0; i < 4; ++i)
    if (turns[i]->Checked()) view.Rotation = kTurns[i];
}

void TrpBarCodeForm::M1ButtonClick() {
  if (!DesignerInstance) return;
  const QString expression = DesignerInstance->PickExpression();
  // The expression replaces the whole data text; an empty answer leaves it alone.
  if (!expression.isEmpty()) M1->SetText(expression);
}

void TrpBarCodeForm::rpSpeedButton1Click() {
  double zoom = 0;
  if (!StrToFloatAnySep(eZoom->Text(), &zoom)) zoom = 0;
  eZoom->SetText(QString::number(zoom + 1));
}

// Steps down by 1 but not to zero or below: 2.5 gives 1.5, while 1 or 0.5 gives 1. Unreadable text
// counts as 2 and so also becomes 1.
void TrpBarCodeForm::rpSpeedButton2Click() {
  double zoom = 0;
  if (!StrToFloatAnySep(eZoom->Text(), &zoom)) zoom = 2;
  zoom -= 1;
  eZoom->SetText(QString::number(zoom > 0 ? zoom : 1));
}

void TrpBarCodeForm::bOkClick() {
  const QString data = M1->Text();
  // Data starting with "[" is an expression whose value is not known until printing, so it skips
  // the trial.
  if (!data.startsWith('[')) {
    // A scratch generator paints the data as the object would print it.
    TrpBarcode scratch;
    scratch.SetText(data);
    scratch.SetChecksum(ckCheckSum->Checked());
    scratch.SetTyp(std::max(0, cbType->ItemIndex()));
    QImage bitmap(16, 16, QImage::Format_RGB32);
    QPainter p(&bitmap);
    try {
      // Printed, such data gives no bars (the generator would leave characters out).
      if (!BarcodeDigitsOnly(scratch.Typ()) && !BarcodeCharsOutside(scratch.Typ(), data).isEmpty())
        throw BarcodeError("Barcode data outside the symbology");
      scratch.PaintBarcode(p);
    } catch (const BarcodeError&) {
      // Painting on the bitmap ends before the message box opens.
      p.end();
      ShowErrorBox(FormText(55339, "条码数据无效"));
      M1->SetFocus();
      return;
    }
  }
  double zoom = 0;
  if (!StrToFloatAnySep(eZoom->Text(), &zoom) || zoom <= 0) {
    ShowErrorBox("'" + eZoom->Text() + QStringLiteral("' 不是有效的放缩比例"));
    eZoom->SetFocus();
    eZoom->selectAll();
    return;
  }
  SetModalResult(mrOk);
}

int TrpBarCodeView::OpenEditor() {
  auto* form = platform::ui::Application::Instance().CreateForm<TrpBarCodeForm>();
  form->Load(*this);
  const int result = form->ShowModal();
  if (result == mrOk) {
    // Comes before Store, while the object still holds its old values.
    if (DesignerInstance) DesignerInstance->NotifyBeforeEdit();
    form->Store(*this);
  }
  form->Free();
  return result == mrOk ? mrOk : mrCancel;
}

}  // namespace report
