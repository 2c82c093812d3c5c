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

TfPrnDBGridGxSetupDialog::TfPrnDBGridGxSetupDialog(QWidget* owner) : TForm(owner) {
  SetName("fPrnDBGridGxSetupDialog");
  SetCaption("Printer setup");
  SetBorderStyle(bsDialog);
  SetClientWidth(368);
  SetClientHeight(185);
  auto* box = new TGroupBox(Client(), " &Margins ");
  box->SetName("gbPrintFields");
  box->SetBounds(8, 6, 149, 130);
  const char* labels[] = {"&Top", "&Bottom", "&Left", "&Right"};
  const char* names[] = {"seUpMargin", "seLowMargin", "seLeftMargin", "seRightMargin"};
  const int tops[] = {24, 49, 73, 98};
  TEdit* edits[4];
  for (int i = 0; i < 4; ++i) {
    auto* l = new TLabel(box, labels[i]);
    l->SetBounds(6, tops[i] + 2, 45, 13);
    edits[i] = new TEdit(box);
    edits[i]->SetName(names[i]);
    edits[i]->SetBounds(54, tops[i], 70, 21);
    edits[i]->SetText("0");
  }
  seUpMargin = edits[0];
  seLowMargin = edits[1];
  seLeftMargin = edits[2];
  seRightMargin = edits[3];
  cbFitWidthToPage = new TCheckBox(Client(), "&Fits the width on one page");
  cbFitWidthToPage->SetName("cbFitWidthToPage");
  cbFitWidthToPage->SetBounds(184, 4, 160, 17);
  rbScaleGrid = new TRadioButton(Client(), "Scale whole &grid");
  rbScaleGrid->SetBounds(180, 22, 170, 17);
  rbChangeWidths = new TRadioButton(Client(), "C&hange column widths");
  rbChangeWidths->SetBounds(180, 40, 170, 17);
  rbScaleGrid->SetChecked(true);
  cbOptimalColWidths = new TCheckBox(Client(), "Optimal column &widths");
  cbOptimalColWidths->SetName("cbOptimalColWidths");
  cbOptimalColWidths->SetBounds(200, 68, 157, 17);
  cbAutoStretch = new TCheckBox(Client(), "&Stretch long lines");
  cbAutoStretch->SetName("cbAutoStretch");
  cbAutoStretch->SetBounds(174, 92, 120, 17);
  cbColored = new TCheckBox(Client(), "&Colored");
  cbColored->SetName("cbColored");
  cbColored->SetBounds(296, 92, 70, 17);
  ePrintFont = new TEdit(Client());
  ePrintFont->SetName("ePrintFont");
  ePrintFont->SetBounds(174, 115, 185, 21);
  bPrinterSetupDialog = new TButton(Client(), "&Printer setup");
  bPrinterSetupDialog->SetName("bPrinterSetupDialog");
  bPrinterSetupDialog->SetBounds(9, 151, 80, 25);
  bOk = new TButton(Client(), "&Ok");
  bOk->SetName("bOk");
  bOk->SetBounds(191, 151, 80, 26);
  bOk->SetDefault(true);
  bCancel = new TButton(Client(), "&Cancel");
  bCancel->SetName("bCancel");
  bCancel->SetBounds(279, 151, 80, 26);
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  rbScaleGrid->setEnabled(false);
  rbChangeWidths->setEnabled(false);
  cbFitWidthToPage->OnClick = [this](QObject*) { cbFitWidthToPageClick(); };
  // The paper chosen here is kept for the printer, so the preview renders again on it.
  bPrinterSetupDialog->OnClick = [](QObject*) {
    QString printer;
    platform::print::SetUpPrinter(&printer);
  };
  bOk->OnClick = [this](QObject*) {
    // A margin that is not a number keeps the dialog open, as leaving its edit would.
    for (TEdit* e : {seUpMargin, seLowMargin, seLeftMargin, seRightMargin}) {
      bool ok = false;
      e->Text().trimmed().toDouble(&ok);
      if (!ok) {
        e->setFocus();
        throw std::runtime_error(QString("'%1' is not a valid floating point value").arg(e->Text()).toStdString());
      }
    }
    SetModalResult(mrOk);
  };
}

void TfPrnDBGridGxSetupDialog::FormShow() {
  bPrinterSetupDialog->setEnabled(!platform::print::Catalogue().PrinterNames().isEmpty());
}

void TfPrnDBGridGxSetupDialog::cbFitWidthToPageClick() {
  rbScaleGrid->setEnabled(cbFitWidthToPage->Checked());
  rbChangeWidths->setEnabled(cbFitWidthToPage->Checked());
}

void TfPrnDBGridGxSetupDialog::Fill(const TPrintDBGridGx& p) {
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
  cbFitWidthToPageClick();
}

void TfPrnDBGridGxSetupDialog::Apply(TPrintDBGridGx& p) const {
  double margins[4];
  const TEdit* edits[] = {seUpMargin, seLowMargin, seLeftMargin, seRightMargin};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const double v = edits[i]->Text().trimmed().toDouble(&ok);
    if (!ok) {
      throw std::runtime_error(
          QString("'%1' is not a valid floating point value").arg(edits[i]->Text()).toStdString());
    }
    margins[i] = std::round(v * 10000.0) / 10000.0;
  }
  p.Page.TopMargin = margins[0];
  p.Page.BottomMargin = margins[1];
  p.Page.LeftMargin = margins[2];
  p.Page.RightMargin = margins[3];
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
