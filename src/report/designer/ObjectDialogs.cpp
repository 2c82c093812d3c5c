/*
 * Builds the small dialogs for object tags, conditional highlighting, object restrictions,
 * passwords and report options, and the about box. They are laid out in code by shared helpers and
 * mostly hold values in public members or controls that the caller fills before showing and reads
 * after OK. The tag dialog instead writes to its object itself. The about box handles its links
 * and its own dragging in an event filter.
 */
#include "report/designer/ObjectDialogs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QUrl>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"
#include "report/DesignerSeam.h"
#include "report/Printer.h"
#include "report/RpView.h"
#include "report/designer/DialogKit.h"
#include "report/designer/FlatControls.h"

namespace report::designer {

using namespace platform::ui;

namespace {
// The set-up these dialogs share; the size is that of the client area, without the window frame.
void Dialog(TForm& f, const char* name, const QString& caption, int w, int h) {
  f.setObjectName(QString::fromLatin1(name));
  f.SetCaption(caption);
  f.SetBorderStyle(bsDialog);
  f.SetPosition(poScreenCenter);
  f.SetClientWidth(w);
  f.SetClientHeight(h);
}
}  // namespace

TrpAttrEditorForm::TrpAttrEditorForm() {
  Dialog(*this, "TrpAttrEditorForm", Lang(53740, "对象tag"), 320, 100);
  GB1 = Named<TGroupBox>("GB1", Client(), 8, 8, 304, 50);
  Edit1 = Named<TEdit>("Edit1", GB1, 8, 18, 260, 22);
  Edit1Button = Named<TSpeedButton>("Edit1Button", GB1, 272, 18, 24, 22, QStringLiteral("..."));
  Edit1Button->SetHint(Lang(53575, "插入表达式"));
  // The picked expression goes in at the cursor, replacing any selected text. With no
  // PickExpression set, or an empty result, the text stays as it is.
  Edit1Button->OnClick = [this](TObject*) {
    QString e = PickExpression ? PickExpression() : QString();
    if (!e.isEmpty()) Edit1->insert(e);
  };
  OkCancel(*this, 320, 66, &Button1, &Button2);
  Button1->SetDefault(true);
}

int TrpAttrEditorForm::EditTag(report::TrpView& view) {
  Edit1->SetText(view.Tag);
  const int result = ShowModal();
  if (result == mrOk) {
    // The open designer is told before the tag changes, while the object still has its old one.
    // Without a designer the tag is still written.
    if (report::DesignerInstance) report::DesignerInstance->NotifyBeforeEdit();
    view.Tag = Edit1->Text();
  }
  return result;
}

TrpHilightForm::TrpHilightForm() {
  Dialog(*this, "TrpHilightForm", Lang(53520, "条件高亮度"), 330, 220);
  GroupBox3 = Named<TGroupBox>("GroupBox3", Client(), 8, 8, 314, 50, Lang(53521, "条件(&C)"));
  Edit1 = Named<TEdit>("Edit1", GroupBox3, 8, 20, 270, 22);
  Edit1Button = Named<TSpeedButton>("Edit1Button", GroupBox3, 282, 20, 24, 22, QStringLiteral("..."));
  Edit1Button->SetHint(Lang(53575, "插入表达式"));
  // The builder gets the whole condition and its result replaces it, unlike the tag dialog, where
  // the expression is inserted.
  Edit1Button->OnClick = [this](TObject*) {
    if (BuildExpression) Edit1->SetText(BuildExpression(Edit1->Text()));
  };
  GroupBox1 = Named<TGroupBox>("GroupBox1", Client(), 8, 64, 152, 110, Lang(53522, "字体"));
  CB1 = Named<TCheckBox>("CB1", GroupBox1, 8, 18, 130, 20, Lang(53524, "粗体(&B)"));
  CB2 = Named<TCheckBox>("CB2", GroupBox1, 8, 38, 130, 20, Lang(53525, "斜体(&I)"));
  CB3 = Named<TCheckBox>("CB3", GroupBox1, 8, 58, 130, 20, Lang(53526, "下划线(&U)"));
  SpeedButton1 = Named<TSpeedButton>("SpeedButton1", GroupBox1, 8, 80, 100, 25, Lang(53523, "颜色(&o)..."));
  GroupBox2 = Named<TGroupBox>("GroupBox2", Client(), 170, 64, 152, 110, Lang(53527, "背景"));
  RB1 = Named<TRadioButton>("RB1", GroupBox2, 8, 18, 130, 20, Lang(53529, "透明(&T)"));
  RB2 = Named<TRadioButton>("RB2", GroupBox2, 8, 38, 130, 20, Lang(53530, "其它(&h)"));
  SpeedButton2 = Named<TSpeedButton>("SpeedButton2", GroupBox2, 8, 80, 100, 25, Lang(53528, "颜色(&l)..."));
  for (TSpeedButton* b : {SpeedButton1, SpeedButton2}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  RB1->OnClick = [this](TObject*) { RadioRule(); };
  RB2->OnClick = [this](TObject*) { RadioRule(); };
  // The colour dialog is held as a function member, so it can be replaced. It returns false when
  // the user cancels.
  ColorDialog1 = [](QColor& color) { return ColorDialog(color); };
  // Works on FontColor or FillColor through a pointer to the member. No colour opens the dialog on
  // white, and a cancel changes nothing. The result is packed with red in the low byte: red 255,
  // green 128, blue 0 becomes 0x0080FF.
  auto pick = [this](quint32* color, TSpeedButton* button) {
    QColor c = ColorFromValue(*color == kNoColor ? 0xFFFFFF : *color);
    if (!ColorDialog1(c)) return;
    *color = quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
    button->SetGlyph(ColorGlyph(*color));
  };
  SpeedButton1->OnClick = [this, pick](TObject*) { pick(&FontColor, SpeedButton1); };
  SpeedButton2->OnClick = [this, pick](TObject*) { pick(&FillColor, SpeedButton2); };
  OkCancel(*this, 330, 184, &Button3, &Button4, "Button3", "Button4");
}

// FontColor and FillColor must be set before the dialog is shown. The radio buttons have no stored
// state of their own: kNoColor as the fill means transparent.
void TrpHilightForm::FormShow() {
  SpeedButton1->SetGlyph(ColorGlyph(FontColor));
  SpeedButton2->SetGlyph(ColorGlyph(FillColor));
  (FillColor == kNoColor ? RB1 : RB2)->SetChecked(true);
  // Called outright, so the colour button is right even if SetChecked does not raise OnClick.
  RadioRule();
}

// Choosing transparent discards the fill colour at once. Going back to RB2 enables the colour
// button but does not bring the old colour back.
void TrpHilightForm::RadioRule() {
  SpeedButton2->setEnabled(RB2->Checked());
  if (RB1->Checked()) {
    FillColor = kNoColor;
    SpeedButton2->SetGlyph(ColorGlyph(FillColor));
  }
}

TrpRestrictionsForm::TrpRestrictionsForm() {
  Dialog(*this, "TrpRestrictionsForm", Lang(53260, "对象限定"), 240, 220);
  auto* box = Named<TGroupBox>("GroupBox1", Client(), 8, 8, 224, 166);
  const char* names[] = {"CB1", "CB2", "Cb3", "CB4", "CB5", "CB6", "CB7"};
  const char* texts[] = {"不能编辑 &memo", "不能编辑 &script", "不能编辑内容 &contents", "不能修改(&d)",
                         "不能改变大小(&z)", "不能移动(&v)", "不能删除(&l)"};
  // Box i stands for bit i of the restrictions and takes language string 53261 + i, so the order
  // of both arrays must match the stored bits.
  for (int i = 0; i < 7; ++i) Boxes << Named<TCheckBox>(names[i], box, 10, 16 + 21 * i, 200, 20, Lang(53261 + i, texts[i]));
  OkCancel(*this, 240, 184, &Button1, &Button2);
}

// A value of 5 (bits 0 and 2) checks the first and third boxes. Bits above 6 have no box and are
// not kept, so Restrictions returns 0 to 127.
void TrpRestrictionsForm::SetRestrictions(int bits) {
  for (int i = 0; i < 7; ++i) Boxes[i]->SetChecked(bits & (1 << i));
}

int TrpRestrictionsForm::Restrictions() const {
  int bits = 0;
  for (int i = 0; i < 7; ++i)
    if (Boxes[i]->Checked()) bits |= 1 << i;
  return bits;
}

TrpPasswForm::TrpPasswForm() {
  Dialog(*this, "TrpPasswForm", Lang(55653, "Password"), 280, 110);
  Label1 = Named<TLabel>("Label1", Client(), 8, 8, 264, 18, Lang(55654, "Enter password for opening report"));
  // Both labels lie in the same place, with the retype prompt hidden at first; a caller that asks
  // for the password twice swaps them.
  Label2 = Named<TLabel>("Label2", Client(), 8, 8, 264, 18, Lang(55655, "Retype password for validate"));
  Label2->hide();
  Edit1 = Named<TEdit>("Edit1", Client(), 8, 30, 264, 22);
  Edit1->SetPasswordChar(u'*');
  OkCancel(*this, 280, 76, &Button1, &Button2);
  Button1->SetDefault(true);
}

// Lays out the two pages, printer and general options on one and the document details on the
// other. Their values are not filled in here.
TrpDocOptForm::TrpDocOptForm() {
  Dialog(*this, "TrpDocOptForm", Lang(53370, "报表设置"), 380, 330);
  Prop = Named<TPageControl>("Prop", Client(), 8, 8, 364, 280);
  General = new TTabSheet(Prop, Lang(55656, "General"));
  General->setObjectName(QStringLiteral("General"));
  Documents = new TTabSheet(Prop, Lang(55658, "Document"));
  Documents->setObjectName(QStringLiteral("Documents"));
  auto* general = General;
  auto* documents = Documents;
  auto* printer = Named<TGroupBox>("GroupBox1", general, 6, 6, 344, 150, Lang(53371, "打印机"));
  LB1 = Named<QListWidget>("LB1", printer, 8, 18, 328, 100);
  CB1 = Named<TCheckBox>("CB1", printer, 8, 122, 320, 20, Lang(53372, "装入报表时选择(&S)"));
  auto* other = Named<TGroupBox>("GroupBox2", general, 6, 160, 344, 70, Lang(53373, "其它"));
  CB2 = Named<TCheckBox>("CB2", other, 8, 18, 320, 20, Lang(53374, "两遍报表(&T)"));
  CB3 = Named<TCheckBox>("CB3", other, 8, 40, 320, 20, Lang(55657, "Password protected"));
  Named<TLabel>("L1", documents, 8, 10, 60, 18, Lang(55660, "Name"));
  E1 = Named<TEdit>("E1", documents, 70, 8, 276, 22);
  Named<TLabel>("L2", documents, 8, 36, 60, 18, Lang(55661, "Author"));
  E2 = Named<TEdit>("E2", documents, 70, 34, 276, 22);
  Named<TLabel>("L3", documents, 8, 62, 60, 18, Lang(55662, "Version"));
  E3 = Named<TEdit>("E3", documents, 70, 60, 60, 22);
  E4 = Named<TEdit>("E4", documents, 142, 60, 60, 22);
  E5 = Named<TEdit>("E5", documents, 214, 60, 60, 22);
  E6 = Named<TEdit>("E6", documents, 286, 60, 60, 22);
  Named<TLabel>("L4", documents, 8, 88, 60, 18, Lang(55668, "Comment"));
  M1 = Named<TMemo>("M1", documents, 70, 88, 276, 80);
  Named<TLabel>("L5", documents, 8, 176, 60, 18, Lang(55670, "Created"));
  LM1 = Named<TLabel>("LM1", documents, 70, 176, 276, 18);
  Named<TLabel>("L6", documents, 8, 196, 60, 18, Lang(55669, "Modified"));
  LM2 = Named<TLabel>("LM2", documents, 70, 196, 276, 18);
  OkCancel(*this, 380, 296, &Button1, &Button2);
}

// The printer list is read again at each showing, so it follows the engine's current printers and
// selection. The other controls are left as the caller set them.
void TrpDocOptForm::FormShow() {
  LB1->clear();
  TrpPrinter& p = EnginePrinter();
  LB1->addItems(p.PrinterNames);
  LB1->setCurrentRow(p.SelectedIndex);
}

TrpAboutForm::TrpAboutForm() {
  Dialog(*this, "TrpAboutForm", Lang(53540, "关于报表设计器"), 320, 200);
  Panel1 = Named<TPanel>("Panel1", Client(), 8, 8, 304, 150);
  Panel1->SetBevelOuter(bvRaised);
  Panel1->SetBevelInner(bvLowered);
  Image1 = Named<TImage>("Image1", Panel1, 10, 10, 32, 32);
  Image1->SetPicture(QApplication::windowIcon().pixmap(32, 32).toImage());
  // The tag tells LinkTarget what a click opens: 1 a mail address, 2 the label's own text, 3 the
  // help document.
  Image1->SetTag(3);
  auto* text = Named<TLabel>("Label1", Panel1, 52, 10, 242, 44,
                             QStringLiteral("报表设计器\n图书馆管理系统的标签与报表模板设计工具"));
  text->SetWordWrap(true);
  // The program's own places: its help document and folder, the local administrators' mailboxes.
  const QString help = QUrl::fromLocalFile(platform::ProgramPath(QStringLiteral("help.doc"))).toString();
  const QString home = QUrl::fromLocalFile(platform::ProgramPath(QString())).toString();
  lbUrl = Named<TLabel>("lbUrl", Panel1, 10, 60, 284, 18, help);
  lbUrl2 = Named<TLabel>("lbUrl2", Panel1, 10, 80, 284, 18, home);
  lbEMail = Named<TLabel>("lbEMail", Panel1, 10, 104, 284, 18, QStringLiteral("admin@localhost"));
  lbEMail2 = Named<TLabel>("lbEMail2", Panel1, 10, 124, 284, 18, QStringLiteral("root@localhost"));
  for (TLabel* l : {lbUrl, lbUrl2}) l->SetTag(2);
  for (TLabel* l : {lbEMail, lbEMail2}) l->SetTag(1);
  // The filter sees the mouse events of the links before they do. WA_Hover makes Qt send the
  // HoverEnter events that underline a label.
  for (QWidget* w : std::initializer_list<QWidget*>{lbUrl, lbUrl2, lbEMail, lbEMail2, Image1}) {
    w->setCursor(Qt::PointingHandCursor);
    w->setAttribute(Qt::WA_Hover);
    w->installEventFilter(this);
  }
  for (TLabel* l : {lbUrl, lbUrl2, lbEMail, lbEMail2}) l->setStyleSheet(QStringLiteral("color: navy"));
  // Without tracking, mouse moves arrive just while a button is held, and the underline would not
  // go away when the pointer leaves a link for the panel.
  Panel1->setMouseTracking(true);
  Client()->setMouseTracking(true);
  Panel1->installEventFilter(this);
  Client()->installEventFilter(this);
  Button1 = Named<TBitBtn>("Button1", Client(), 122, 166, 75, 25);
  Button1->SetKind(bkOK);
  Button1->SetCaption(Lang(55000, "确认"));
}

// Tag 2 returns the text unchanged, because those labels already show a full file URL. Any tag
// other than 1 and 2 leads to the help document.
QString TrpAboutForm::LinkTarget(int tag, const QString& text) {
  if (tag == 1) return QStringLiteral("mailto:") + text;
  if (tag == 2) return text;
  return QUrl::fromLocalFile(platform::ProgramPath(QStringLiteral("help.doc"))).toString();
}

// Presses and releases of the left button are consumed here; events not handled go on to the base
// class.
bool TrpAboutForm::eventFilter(QObject* watched, QEvent* event) {
  auto* link = qobject_cast<QWidget*>(watched);
  // The filter is installed on the links, the panel and the client area, so a widget that is
  // neither of the last two counts as a link.
  const bool isLink = link && link != Panel1 && link != Client();
  auto underline = [](TLabel* l, bool on) {
    QFont f = l->font();
    f.setUnderline(on);
    l->setFont(f);
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      if (isLink) {
        // The link shifts by one pixel to look pressed; the release moves it back by the same
        // amount, so the two must stay equal.
        link->move(link->pos() + QPoint(1, 1));
        return true;
      }
      // The window drags by any point of its face.
      dragging_ = true;
      // Keeps the distance from the window's corner to the pointer. With the window at (100, 50)
      // and a press at (130, 70) it is (30, 20); moving the pointer to (150, 90) then puts the
      // window at (120, 70).
      dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - frameGeometry().topLeft();
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      if (isLink) {
        link->move(link->pos() - QPoint(1, 1));
        auto* label = qobject_cast<TLabel*>(link);
        // The image is the one link that is not a label, so its tag is read from Image1 and it
        // passes an empty text.
        const int tag = label ? label->Tag() : Image1->Tag();
        // Qt sends the release to the widget that was pressed even when the pointer has left it.
        // Letting go outside the link therefore cancels the click.
        if (link->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
          ShellOpen(LinkTarget(tag, label ? label->text() : QString()));
        return true;
      }
      dragging_ = false;
      return true;
    case QEvent::MouseMove:
      if (dragging_ && !isLink) {
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragFrom_);
        return true;
      }
      // Moving over the panel or the client area means no link is under the pointer, so all four
      // labels lose their underline.
      if (!isLink)
        for (TLabel* l : {lbUrl, lbUrl2, lbEMail, lbEMail2}) underline(l, false);
      break;
    case QEvent::HoverEnter:
    case QEvent::Enter:
      // The image is a link too, but has no text to underline.
      if (auto* label = qobject_cast<TLabel*>(link); isLink && label) underline(label, true);
      break;
    default: break;
  }
  return TForm::eventFilter(watched, event);
}

}  // namespace report::designer
