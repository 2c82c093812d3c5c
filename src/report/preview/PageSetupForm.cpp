/*
 * Runs the preview's page setup: a dialog collects paper, orientation and margins, and PageSetup
 * writes them to the report's template pages and builds the prepared pages again. The dialog
 * starts from the first prepared page and changes no page itself; the values are read from it
 * after OK. Each template page is saved before it is changed, so that a build without result can
 * be undone. The preview lets go of the report before the build and takes it back afterwards in
 * either case.
 */
#include "report/preview/DialogButtons.h"
#include "report/preview/PageSetupForm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <vector>

#include "report/LangStrings.h"
#include "report/Printer.h"
#include "report/RpPage.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/Preview.h"

namespace report {
namespace {

// Margins are kept in design pixels: 18 of them are 5 mm.
int MillimetresOf(int designPixels) { return designPixels * 5 / 18; }
// Integer division drops the fraction: 10 mm gives exactly 36 pixels, 7 mm gives 25 (126 / 5).
int DesignPixelsOf(int millimetres) { return millimetres * 18 / 5; }

// A report page's paper and margins as they were before the dialog changed them. The page is
// kept by its place: a build reads the template back into new pages.
struct PageSettings {
  int index;
  int size, width, height, bin, orientation;
  // In the order of the page's own Margins: left, top, right, bottom.
  int margins[4];
  TrpPageGeometry geometry;
  // Has to be called before the page is changed, since it copies what the page holds at that
  // moment.
  static PageSettings Of(TrpReport& report, int index) {
    const TrpPage& p = *report.Pages().PageAt(index);
    PageSettings s{index, p.PaperSize, p.PaperWidth, p.PaperHeight, p.PaperBin, p.PaperOrientation, {}, p.Geometry};
    std::copy(std::begin(p.Margins), std::end(p.Margins), s.margins);
    return s;
  }
  // The printer is set back to the paper too; the page then holds exactly what it held.
  void PutBack(TrpReport& report) const {
    // The build may have left fewer pages than there were when the settings were taken.
    if (index >= report.Pages().Count()) return;
    TrpPage* page = report.Pages().PageAt(index);
    // ApplyPaper comes first: the assignments after it overwrite whatever it made of these fields
    // with the saved values.
    page->ApplyPaper(size, width, height, bin, orientation);
    std::copy(std::begin(margins), std::end(margins), page->Margins);
    page->PaperSize = size;
    page->PaperWidth = width;
    page->PaperHeight = height;
    page->PaperBin = bin;
    page->PaperOrientation = orientation;
    page->Geometry = geometry;
  }
};

}  // namespace

TrpPageSetupForm::TrpPageSetupForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("页面设置"));
  TrpPrinter& printer = EnginePrinter();
  auto* root = new QVBoxLayout(this);
  auto* paperBox = new QGroupBox(QStringLiteral("纸张"), this);
  auto* paperForm = new QFormLayout(paperBox);
  Paper = new QComboBox(paperBox);
  Paper->setObjectName("Paper");
  // Needs the Paper box to exist already, because it fills it. PageSetup calls it again with the
  // paper of the pages shown.
  ShowPapers(printer.PaperCode);
  paperForm->addRow(QStringLiteral("大小(&Z):"), Paper);
  root->addWidget(paperBox);

  auto* row = new QHBoxLayout;
  auto* orientationBox = new QGroupBox(QStringLiteral("方向"), this);
  auto* orientation = new QVBoxLayout(orientationBox);
  Portrait = new QRadioButton(QStringLiteral("纵向(&O)"), orientationBox);
  Portrait->setObjectName("Portrait");
  Landscape = new QRadioButton(QStringLiteral("横向(&A)"), orientationBox);
  Landscape->setObjectName("Landscape");
  (printer.SheetOrientation == 1 ? Landscape : Portrait)->setChecked(true);
  orientation->addWidget(Portrait);
  orientation->addWidget(Landscape);
  row->addWidget(orientationBox);

  auto* marginBox = new QGroupBox(QStringLiteral("页边距(毫米)"), this);
  auto* margins = new QGridLayout(marginBox);
  auto spin = [&](const char* name) {
    auto* s = new QSpinBox(marginBox);
    s->setObjectName(name);
    s->setRange(0, 200);
    return s;
  };
  MarginLeft = spin("MarginLeft");
  MarginTop = spin("MarginTop");
  MarginRight = spin("MarginRight");
  MarginBottom = spin("MarginBottom");
  // Each label and box takes two neighbouring grid columns, so left and right share row 0 and top
  // and bottom share row 1. The buddy makes the label's & shortcut move the focus to the box.
  auto labelled = [&](const QString& text, QSpinBox* box, int row, int column) {
    auto* label = new QLabel(text, marginBox);
    label->setBuddy(box);
    margins->addWidget(label, row, column);
    margins->addWidget(box, row, column + 1);
  };
  labelled(QStringLiteral("左(&L):"), MarginLeft, 0, 0);
  labelled(QStringLiteral("右(&R):"), MarginRight, 0, 2);
  labelled(QStringLiteral("上(&T):"), MarginTop, 1, 0);
  labelled(QStringLiteral("下(&B):"), MarginBottom, 1, 2);
  row->addWidget(marginBox);
  root->addLayout(row);

  AddOkCancelRow(this, root, "OK", "Cancel", &OK, &Cancel);
}

// May be called repeatedly: the list is cleared and filled anew. The codes are stored in the order
// of the titles, so an item's index finds its code.
void TrpPageSetupForm::ShowPapers(int kept) {
  const TPaperChoices choices = PaperChoices(EnginePrinter(), kept);
  paperCodes_ = choices.codes;
  keptPaper_ = kept;
  Paper->clear();
  Paper->addItems(choices.titles);
  Paper->setCurrentIndex(choices.index);
}

// With nothing selected the index is -1, and value() then falls back to the kept paper.
int TrpPageSetupForm::ChosenPaperCode() const { return paperCodes_.value(Paper->currentIndex(), keptPaper_); }

void TrpPreview::PageSetup() {
  if (!report_ || PageCount() == 0) return;
  TrpPageSetupForm form(this);
  const PreparedPage& first = Pages()->PageAt(0);
  // Same order as the Margins arrays, so one index k serves both the dialog and the pages.
  QSpinBox* boxes[4] = {form.MarginLeft, form.MarginTop, form.MarginRight, form.MarginBottom};
  for (int k = 0; k < 4; ++k) boxes[k]->setValue(MillimetresOf(first.Margins[k]));
  // The dialog starts from the paper of the pages shown.
  form.ShowPapers(first.PaperSize);
  (first.Orientation == 1 ? form.Landscape : form.Portrait)->setChecked(true);
  // Up to here no template page has been touched, so Cancel leaves the report as it was.
  if (form.exec() != QDialog::Accepted) return;
  const int code = form.ChosenPaperCode();
  const int orientation = form.Landscape->isChecked() ? 1 : 0;
  TrpReport& report = *report_;
  std::vector<PageSettings> before;
  for (int i = 0; i < report.Pages().Count(); ++i) {
    TrpPage* page = report.Pages().PageAt(i);
    // Pages of another type keep their paper and margins, and get no entry to put back.
    if (page->PageType != 0) continue;
    before.push_back(PageSettings::Of(report, i));
    for (int k = 0; k < 4; ++k) page->Margins[k] = DesignPixelsOf(boxes[k]->value());
    // Code 256 passes on the page's own width and height; for any other code both are 0.
    page->ApplyPaper(code, code == 256 ? page->PaperWidth : 0, code == 256 ? page->PaperHeight : 0, page->PaperBin,
                     orientation);
  }
  if (!report.PagesRebuildable) return;
  // Drops the page objects and the preview's report pointer, so a paint during the build finds no
  // pages instead of ones being replaced.
  DetachReport();
  // A build that made no page leaves the pages shown, so the paper they were made on goes back
  // with them: the next print or rebuild uses what is shown.
  if (!engine::RebuildShownPages(report))
    for (const PageSettings& kept : before) kept.PutBack(report);
  // Reached whether or not the build gave pages; it lays the pages out again and returns to the
  // first one.
  AttachReport(report);
}

}  // namespace report
