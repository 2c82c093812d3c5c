/*
 * Lets the user edit a grid printer's margins, fitting, colouring, stretching and print font in a
 * modal dialog. Fill copies the printer's settings into the controls, and Apply writes them back
 * only after the dialog has closed with mrOk. Margin texts go through MarginValue when an edit is
 * left, on Ok and again in Apply; a text that is no number throws. One dialog instance is reused,
 * so Fill must run before each showing to replace what the last use left.
 */
#include "grid/output/PrnDgDlg.h"

#include <QPointer>
#include <QPrinter>
#include <cmath>
#include <stdexcept>

#include "platform/print/PrinterCatalogue.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/Dialogs.h"

namespace grid {

using namespace platform::ui;

namespace {

// A captioned control at its place, at least as wide as its caption needs; a check box with
// its text on the left keeps its right edge (its box) where it is and grows to the left.
void Place(QWidget* w, int left, int top, int width, int height, bool keepRight = false) {
  // The given width is a minimum. With keepRight, a box placed at 300 with width 57 whose caption
  // needs 70 moves to 287, so its right edge stays at 357.
  const int wide = std::max(width, w->sizeHint().width());
  if (TControl* c = AsControl(w)) c->SetBounds(keepRight ? left + width - wide : left, top, wide, height);
}

TCheckBox* TextLeftCheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new TCheckBox(parent, caption);
  box->SetName(name);
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

double MarginValue(const TEdit* edit) {
  bool ok = false;
  const double v = edit->Text().trimmed().toDouble(&ok);
  if (!ok) throw std::runtime_error(QString("'%1' is not a valid floating point value").arg(edit->Text()).toStdString());
  return v;
}

}  // namespace

TfPrnDBGridGxSetupDialog::TfPrnDBGridGxSetupDialog(QWidget* owner) : TForm(owner) {
  SetName("fPrnDBGridGxSetupDialog");
  SetCaption("Printer setup");
  SetBorderStyle(bsDialog);
  SetClientWidth(368);
  SetClientHeight(185);
  // The dialog's own size of type (8 points at 96 pixels per inch), which its layout is made for.
  QFont type = font();
  type.setPixelSize(11);
  setFont(type);
  gbPrintFields = new TGroupBox(Client(), " &Margins ");
  gbPrintFields->SetName("gbPrintFields");
  gbPrintFields->SetBounds(8, 6, 149, 130);
  // These arrays run in parallel with tops, and their order (top, bottom, left, right) must match
  // the member assignments after the loop.
  const char* labels[] = {"&Top", "&Bottom", "&Left", "&Right"};
  const char* labelNames[] = {"Label5", "Label6", "Label7", "Label8"};
  const char* names[] = {"seUpMargin", "seLowMargin", "seLeftMargin", "seRightMargin"};
  const int tops[] = {24, 49, 73, 98};
  TEdit* edits[4];
  TLabel* captions[4];
  for (int i = 0; i < 4; ++i) {
    captions[i] = new TLabel(gbPrintFields, labels[i]);
    captions[i]->SetName(labelNames[i]);
    captions[i]->SetBounds(6, tops[i] + 2, 45, 13);
    edits[i] = new TEdit(gbPrintFields);
    edits[i]->SetName(names[i]);
    edits[i]->SetBounds(54, tops[i], 70, 21);
    edits[i]->SetText("0");
    // The label's marked letter is its edit's accelerator, not a character of its text.
    captions[i]->SetFocusControl(edits[i]);
    // The handlers outlive the constructor, so they capture this pointer by value and not the
    // local array or the loop index.
    TEdit* edit = edits[i];
    edit->OnExit = [this, edit](QObject*) { seMarginExit(edit); };
    // Once the text changes, the earlier refusal no longer counts, so a later Ok can complain
    // again.
    edit->OnChange = [this, edit](QObject*) {
      if (refusedExit_ == edit) refusedExit_ = nullptr;
    };
  }
  Label5 = captions[0];
  Label6 = captions[1];
  Label7 = captions[2];
  Label8 = captions[3];
  seUpMargin = edits[0];
  seLowMargin = edits[1];
  seLeftMargin = edits[2];
  seRightMargin = edits[3];

  rgFitingType = new TGroupBox(Client());
  rgFitingType->SetName("rgFitingType");
  rgFitingType->SetBounds(172, 6, 185, 55);
  rbScaleGrid = new TRadioButton(rgFitingType, "Scale whole &grid");
  Place(rbScaleGrid, 8, 16, 170, 17);
  rbChangeWidths = new TRadioButton(rgFitingType, "C&hange column widths");
  Place(rbChangeWidths, 8, 34, 170, 17);
  rbScaleGrid->SetChecked(true);
  rgFitingType->setEnabled(false);
  // The check box lies on the radio group's frame, where a caption would be.
  cbFitWidthToPage = TextLeftCheckBox(Client(), "cbFitWidthToPage", "&Fits the width on one page");
  Place(cbFitWidthToPage, 184, 4, 145, 17);
  // The filled background hides the group's frame line, which would otherwise run through the
  // caption.
  cbFitWidthToPage->setAutoFillBackground(true);
  cbFitWidthToPage->raise();
  cbOptimalColWidths = TextLeftCheckBox(Client(), "cbOptimalColWidths", "Optimal column &widths");
  Place(cbOptimalColWidths, 234, 68, 123, 17, true);
  cbColored = TextLeftCheckBox(Client(), "cbColored", "&Colored");
  Place(cbColored, 300, 92, 57, 17, true);
  // Its neighbour on the row: grown, it moves right towards "Colored" before it would reach
  // the margins' frame.
  cbAutoStretch = TextLeftCheckBox(Client(), "cbAutoStretch", "&Stretch long lines");
  const int stretch = std::max(101, cbAutoStretch->sizeHint().width());
  // With "Colored" at 300 and the frame's right edge at 156, a width of 101 keeps the right edge
  // at 275. A width of 120 moves it to 282, leaving the left edge at 162. Above 132 the limit of
  // 294 wins and the box grows to the left.
  const int stretchRight = std::min(cbColored->x() - 6, std::max(275, gbPrintFields->geometry().right() + 6 + stretch));
  cbAutoStretch->SetBounds(stretchRight - stretch, 92, stretch, 17);
  ePrintFont = new TEdit(Client());
  ePrintFont->SetName("ePrintFont");
  ePrintFont->SetBounds(174, 115, 161, 21);
  ePrintFont->SetText("ePrintFont");
  bPrintFont = new TButton(Client(), "...");
  bPrintFont->SetName("bPrintFont");
  bPrintFont->SetBounds(336, 115, 23, 21);
  QFont bold = bPrintFont->font();
  bold.setBold(true);
  bPrintFont->setFont(bold);
  bPrinterSetupDialog = new TButton(Client(), "&Printer setup");
  bPrinterSetupDialog->SetName("bPrinterSetupDialog");
  Place(bPrinterSetupDialog, 9, 151, 80, 25);
  bOk = new TButton(Client(), "&Ok");
  bOk->SetName("bOk");
  bOk->SetBounds(191, 151, 80, 26);
  bOk->SetDefault(true);
  bCancel = new TButton(Client(), "&Cancel");
  bCancel->SetName("bCancel");
  bCancel->SetBounds(279, 151, 80, 26);
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  FontDialog1 = QFont("MS Sans Serif");
  FontDialog1.setPixelSize(11);
  cbFitWidthToPage->OnClick = [this](QObject*) { cbFitWidthToPageClick(); };
  bPrintFont->OnClick = [this](QObject*) { bPrintFontClick(); };
  bPrinterSetupDialog->OnClick = [this](QObject*) { bPrinterSetupDialogClick(); };
  // Unlike Cancel, this button gets no modal result of its own, because the dialog may close only
  // after all four margins have passed.
  bOk->OnClick = [this](QObject*) {
    // A margin that is not a number keeps the dialog open, as leaving its edit would; the click
    // whose press the edit's exit already refused says nothing more.
    for (TEdit* e : {seUpMargin, seLowMargin, seLeftMargin, seRightMargin}) {
      try {
        MarginValue(e);
      } catch (...) {
        // Read before it is cleared, so the mark silences one click only; another Ok on the same
        // text reports the error.
        const bool told = refusedExit_ == e;
        refusedExit_ = nullptr;
        e->setFocus();
        if (told) return;
        throw;
      }
    }
    SetModalResult(mrOk);
  };
}

void TfPrnDBGridGxSetupDialog::fPrnDBGridGxSetupDialogShow() {
  // Checked at showing and not in the constructor, since the reused dialog can outlive a change in
  // the installed printers.
  bPrinterSetupDialog->setEnabled(!platform::print::Catalogue().PrinterNames().isEmpty());
}

void TfPrnDBGridGxSetupDialog::seMarginExit(TEdit* edit) {
  try {
    MarginValue(edit);
  } catch (...) {
    // Marked before the focus returns and the error is thrown, so an Ok click from the same press
    // finds the user already told.
    refusedExit_ = edit;
    edit->setFocus();
    throw;
  }
}

void TfPrnDBGridGxSetupDialog::bPrintFontClick() {
  FontDialog1.setFamily(ePrintFont->Text());
  // The dialog works on a copy, so cancelling keeps the size and style of the last confirmed
  // choice.
  QFont chosen = FontDialog1;
  if (!FontDialog(chosen)) return;
  FontDialog1 = chosen;
  ePrintFont->SetText(chosen.family());
}

void TfPrnDBGridGxSetupDialog::bPrinterSetupDialogClick() {
  // The paper chosen here is kept for the printer, so the preview renders again on it.
  QString printer;
  platform::print::SetUpPrinter(&printer);
}

void TfPrnDBGridGxSetupDialog::cbFitWidthToPageClick() {
  // Disabling the group leaves its radio choice as it is, so Apply stores the fitting type even
  // while fitting is off.
  rgFitingType->setEnabled(cbFitWidthToPage->Checked());
}

void TfPrnDBGridGxSetupDialog::Fill(const TPrintDBGridGx& p) {
  // A refusal left from an earlier showing would otherwise silence the first complaint of this
  // one.
  refusedExit_ = nullptr;
  seUpMargin->SetText(QString::number(p.Page.TopMargin));
  seLowMargin->SetText(QString::number(p.Page.BottomMargin));
  seLeftMargin->SetText(QString::number(p.Page.LeftMargin));
  seRightMargin->SetText(QString::number(p.Page.RightMargin));
  cbFitWidthToPage->SetChecked(p.Options & pghFitGridToPageWidth);
  ePrintFont->SetText(p.PrintFontName);
  cbAutoStretch->SetChecked(p.Options & pghRowAutoStretch);
  cbColored->SetChecked(p.Options & pghColored);
  (p.Options & pghFitingByColWidths ? rbChangeWidths : rbScaleGrid)->SetChecked(true);
  cbOptimalColWidths->SetChecked(p.Options & pghOptimalColWidths);
  // Called directly so that the group matches the box whether or not SetChecked raises OnClick.
  cbFitWidthToPageClick();
}

void TfPrnDBGridGxSetupDialog::Apply(TPrintDBGridGx& p) const {
  double margins[4];
  const TEdit* edits[] = {seUpMargin, seLowMargin, seLeftMargin, seRightMargin};
  // All four values are parsed before the first is stored, so a throw leaves the printer
  // unchanged. Rounding keeps four decimals: 1.23456 becomes 12346 and then 1.2346.
  for (int i = 0; i < 4; ++i) margins[i] = std::round(MarginValue(edits[i]) * 10000.0) / 10000.0;
  p.Page.TopMargin = margins[0];
  p.Page.BottomMargin = margins[1];
  p.Page.LeftMargin = margins[2];
  p.Page.RightMargin = margins[3];
  // Changes one bit and keeps the others: clearing pghRowAutoStretch (4) in Options 5 leaves 1.
  auto set = [&](unsigned flag, bool on) { p.Options = on ? (p.Options | flag) : (p.Options & ~flag); };
  set(pghFitGridToPageWidth, cbFitWidthToPage->Checked());
  p.PrintFontName = ePrintFont->Text();
  set(pghRowAutoStretch, cbAutoStretch->Checked());
  set(pghColored, cbColored->Checked());
  set(pghFitingByColWidths, rbChangeWidths->Checked());
  set(pghOptimalColWidths, cbOptimalColWidths->Checked());
}

TfPrnDBGridGxSetupDialog* SharedSetupDialog() {
  static QPointer<TfPrnDBGridGxSetupDialog> dialog;
  // The QPointer turns null when the dialog is destroyed, so the next call builds a new one
  // instead of returning a dangling pointer.
  if (!dialog) dialog = new TfPrnDBGridGxSetupDialog();
  return dialog;
}

bool TPrintDBGridGx::ExecuteSetupDialog() {
  TfPrnDBGridGxSetupDialog* d = SharedSetupDialog();
  d->Fill(*this);
  if (d->ShowModal() != mrOk) return false;
  d->Apply(*this);
  return true;
}

}  // namespace grid
