/*
 * Builds the page options dialog and keeps the controls that depend on a choice in step with it:
 * the orientation picture follows the radio buttons, and the size boxes follow the paper.
 * ShowPapers fills the paper list and a parallel list of codes, through which ChosenPaperCode
 * translates the selected entry back. FormShow runs both update handlers, so values put into the
 * controls before showing take effect. The dialog holds the choices only and changes no page
 * itself.
 */
#include "report/designer/PageOptionsForm.h"

#include <QPainter>

#include "report/Printer.h"
#include "report/designer/DialogKit.h"

namespace report::designer {

using namespace platform::ui;

namespace {

// A sheet of paper standing or lying, with lines of text and a folded corner.
QImage OrientationPicture(bool landscape) {
  QImage image(40, 34, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Both sheets are drawn on the same 40 by 34 canvas, because the two pictures take the same
  // place in the dialog.
  const QRect sheet = landscape ? QRect(2, 6, 35, 24) : QRect(10, 1, 22, 31);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(sheet);
  p.drawLine(sheet.right() - 5, sheet.top(), sheet.right(), sheet.top() + 5);
  // QRect::bottom() is top + height - 1, so the standing sheet ends at 31 and gets six lines, at 7
  // to 27, and the lying one ends at 29 and gets four, at 12 to 24.
  for (int y = sheet.top() + 6; y < sheet.bottom() - 3; y += 4)
    p.drawLine(sheet.left() + 4, y, sheet.right() - 6, y);
  return image;
}

}  // namespace

TrpPgoptForm::TrpPgoptForm() {
  setObjectName(QStringLiteral("TrpPgoptForm"));
  SetCaption(Lang(53390, "页面设置"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(381);
  SetClientHeight(220);
  PageControl1 = Named<TPageControl>("PageControl1", Client(), 4, 4, 373, 176);
  // The sheets are created as paper, source, margins, other, which is not the order of their
  // numbers: the second one is TabSheet4.
  auto* paper = TabSheet1 = new TTabSheet(PageControl1, Lang(53391, "纸张"));
  auto* source = TabSheet4 = new TTabSheet(PageControl1, Lang(53411, "纸张来源"));
  auto* margins = TabSheet2 = new TTabSheet(PageControl1, Lang(53398, "页边距"));
  auto* other = TabSheet3 = new TTabSheet(PageControl1, Lang(53405, "其它"));
  TabSheet1->SetName(QStringLiteral("TabSheet1"));
  TabSheet2->SetName(QStringLiteral("TabSheet2"));
  TabSheet3->SetName(QStringLiteral("TabSheet3"));
  TabSheet4->SetName(QStringLiteral("TabSheet4"));
  auto* g2 = Named<TGroupBox>("GroupBox2", paper, 4, 4, 110, 110, Lang(53392, "方向"));
  RB1 = Named<TRadioButton>("RB1", g2, 8, 22, 96, 20, Lang(53393, "纵向(&P)"));
  RB2 = Named<TRadioButton>("RB2", g2, 8, 46, 96, 20, Lang(53394, "横向(&L)"));
  imgPortrait = Named<TImage>("imgPortrait", g2, 38, 70, 40, 34);
  imgPortrait->SetPicture(OrientationPicture(false));
  // It lies exactly over imgPortrait; RB1Click shows one of the two at a time.
  imgLandScape = Named<TImage>("imgLandScape", g2, 38, 70, 40, 34);
  imgLandScape->SetPicture(OrientationPicture(true));
  RB1->OnClick = [this](TObject*) { RB1Click(); };
  RB2->OnClick = [this](TObject*) { RB1Click(); };
  auto* g3 = Named<TGroupBox>("GroupBox3", paper, 120, 4, 240, 110, Lang(53395, "纸张大小"));
  ComB1 = Named<TComboBox>("ComB1", g3, 8, 20, 224, 22);
  ComB1->SetStyle(csDropDownList);
  Label1 = Named<TLabel>("Label1", g3, 8, 52, 60, 18, Lang(53396, "宽(毫米)"));
  E1 = Named<TEdit>("E1", g3, 70, 50, 60, 22);
  Label2 = Named<TLabel>("Label2", g3, 8, 80, 60, 18, Lang(53397, "高(毫米)"));
  E2 = Named<TEdit>("E2", g3, 70, 78, 60, 22);
  CB2 = Named<TCheckBox>("CB2", paper, 4, 120, 350, 20, Lang(53413, "页面高度不限"));
  auto* g6 = Named<TGroupBox>("GroupBox6", source, 4, 4, 356, 60, Lang(53412, "纸张来源"));
  BinList = Named<TComboBox>("BinList", g6, 8, 22, 340, 22);
  BinList->SetStyle(csDropDownList);
  auto* g4 = Named<TGroupBox>("GroupBox4", margins, 4, 4, 356, 136, Lang(53399, "页边距 (毫米)"));
  CB5 = Named<TCheckBox>("CB5", g4, 8, 18, 330, 20, Lang(53404, "不用页边距"));
  const char* names[] = {"E3", "E4", "E5", "E6"};
  const char* texts[] = {"左(&L)", "上(&T)", "右(&R)", "下(&B)"};
  // Addresses of the member pointers, so that the loop can fill E3 to E6 themselves. The three
  // arrays and the text numbers from 53400 on must keep the same order.
  TEdit** boxes[] = {&E3, &E4, &E5, &E6};
  // i % 2 gives the column and i / 2 the row. For i = 3 the label stands at 178, 78, the box E6 at
  // 230, 76, and the caption is text 53403.
  for (int i = 0; i < 4; ++i) {
    Named<TLabel>(qPrintable(QString("LabelM%1").arg(i)), g4, 8 + (i % 2) * 170, 48 + (i / 2) * 30, 50, 18, Lang(53400 + i, texts[i]));
    *boxes[i] = Named<TEdit>(names[i], g4, 60 + (i % 2) * 170, 46 + (i / 2) * 30, 70, 22);
  }
  auto* g1 = Named<TGroupBox>("GroupBox1", other, 4, 4, 356, 50, Lang(53406, "选项"));
  CB1 = Named<TCheckBox>("CB1", g1, 8, 20, 330, 20, Lang(53407, "打印到前一页"));
  auto* g5 = Named<TGroupBox>("GroupBox5", other, 4, 60, 356, 80, Lang(53408, "分栏"));
  Named<TLabel>("Label7", g5, 8, 22, 80, 18, Lang(53409, "栏数"));
  Edit1 = Named<TEdit>("Edit1", g5, 90, 20, 50, 22);
  Edit1->SetText(QStringLiteral("1"));
  SB1 = Named<TSpeedButton>("SB1", g5, 142, 20, 18, 11, QStringLiteral("▲"));
  SB2 = Named<TSpeedButton>("SB2", g5, 142, 31, 18, 11, QStringLiteral("▼"));
  Named<TLabel>("Label8", g5, 8, 50, 80, 18, Lang(53410, "栏间距(毫米)"));
  E7 = Named<TEdit>("E7", g5, 90, 48, 50, 22);
  // Steps the column count from what is typed in the box. The result never falls below 0, so "0"
  // stepped down stays "0"; text that is no integer raises an error and leaves the box unchanged.
  auto step = [this](int d) {
    bool ok = false;
    int n = Edit1->Text().trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("“%1”不是有效的整数").arg(Edit1->Text()).toStdString());
    Edit1->SetText(QString::number(std::max(0, n + d)));
  };
  SB1->OnClick = [step](TObject*) { step(1); };
  SB2->OnClick = [step](TObject*) { step(-1); };
  ComB1->OnChange = [this](TObject*) { ComB1Click(); };
  ComB1->OnSelect = [this](TObject*) { ComB1Click(); };
  OkCancel(*this, 381, 188, &Button1, &Button2);
}

// The codes and the kept paper are stored before the combo box is touched, so a change event
// during the filling would already find the new codes.
void TrpPgoptForm::ShowPapers(int kept) {
  const TPaperChoices choices = PaperChoices(EnginePrinter(), kept);
  paperCodes_ = choices.codes;
  keptPaper_ = kept;
  ComB1->SetItems(choices.titles);
  ComB1->SetItemIndex(choices.index);
}

// QList::value gives the fallback for an index outside the list, so with nothing selected (index
// -1) the page's own paper is returned; before ShowPapers that is the initial 9.
int TrpPgoptForm::ChosenPaperCode() const { return paperCodes_.value(ComB1->ItemIndex(), keptPaper_); }

void TrpPgoptForm::FormShow() {
  ComB1Click();
  RB1Click();
}

// RB2 alone decides, so the upright picture also shows when neither button is checked.
void TrpPgoptForm::RB1Click() {
  imgPortrait->setVisible(!RB2->Checked());
  imgLandScape->setVisible(RB2->Checked());
}

void TrpPgoptForm::ComB1Click() {
  // Only code 256 opens the width and height boxes with their labels; for other papers they are
  // disabled but keep their texts.
  bool custom = ChosenPaperCode() == 256;
  for (QWidget* w : {static_cast<QWidget*>(E1), static_cast<QWidget*>(E2), static_cast<QWidget*>(Label1),
                     static_cast<QWidget*>(Label2)})
    w->setEnabled(custom);
}

}  // namespace report::designer
