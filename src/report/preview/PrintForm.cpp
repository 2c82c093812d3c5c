/*
 * Shows the print dialog and the printer settings dialog, and runs the print command around them.
 * Both dialogs work on the one engine printer: picking an entry switches it at once, and OldIndex
 * remembers the one to return to. The print command fills the dialog from the report's defaults,
 * reads the answers from its widgets even when it was not shown, and builds the pages again if the
 * printer change calls for it. Only then does it open the output and print, so the output receives
 * the pages that belong to the chosen printer.
 */
#include "report/preview/PrintForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/print/PrintOutput.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/ui/Dialogs.h"
#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/ProgressForm.h"

namespace report {
namespace {

QString Lang(int id) { return LoadLangString(id); }

// Only a caption: the code recognises this entry by its place as the last row of CB1, so nothing
// may be added after it.
const QString kPdfChoice = QStringLiteral("PDF文件");

// Stacks of numbered sheets: 1 2 3, 1 2 3 when collated, else 1 1, 2 2, 3 3.
class CollatePicture : public QWidget {
 public:
  // Reads the check box at each paint and keeps no state of its own, so the box must outlive it
  // and a toggle has to trigger a repaint.
  CollatePicture(QCheckBox* box, QWidget* parent) : QWidget(parent), box_(box) { setFixedSize(92, 53); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Two stacks of three sheets, fanned so every number shows: 1 2 3 twice when collated,
    // else 1 1, 2 2, 3 3 (drawn as three stacks of two).
    const bool collated = box_->isChecked();
    const int stacks = collated ? 2 : 3, sheets = collated ? 3 : 2;
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    for (int s = 0; s < stacks; ++s)
      for (int k = sheets - 1; k >= 0; --k) {
        // Stacks start 44 pixels apart when collated, else 30. The rightmost sheet then ends at 4
        // + 44 + 12 + 18 = 78 or 4 + 60 + 6 + 18 = 88, both inside the fixed width of 92.
        const QRect sheet(4 + s * (collated ? 44 : 30) + k * 6, 4 + k * 6, 18, 24);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        // Collated, the number follows the sheet's place in its stack, so each stack holds 1 to 3;
        // otherwise it follows the stack, so both sheets of the second one carry 2.
        const int number = collated ? k + 1 : s + 1;
        p.drawText(sheet.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(number));
      }
  }

 private:
  QCheckBox* box_;
};

}  // namespace

// Creates the widgets, then fills the printer list and settles the starting printer, and connects
// the signals last. Constructing the form can already switch the engine printer, even if it is
// never shown.
TrpPrintForm::TrpPrintForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Lang(53040));
  auto* root = new QVBoxLayout(this);

  auto* group1 = new QGroupBox(Lang(53041), this);
  auto* printerRow = new QHBoxLayout(group1);
  auto* label4 = new QLabel(Lang(53049), group1);
  CB1 = new QComboBox(group1);
  CB1->setObjectName("CB1");
  CB1->setMinimumWidth(240);
  label4->setBuddy(CB1);
  PropButton = new QPushButton(Lang(53042), group1);
  PropButton->setObjectName("PropButton");
  printerRow->addWidget(label4);
  printerRow->addWidget(CB1, 1);
  printerRow->addWidget(PropButton);
  root->addWidget(group1);

  auto* middle = new QHBoxLayout;
  auto* group2 = new QGroupBox(Lang(53044), this);
  auto* pages = new QGridLayout(group2);
  // The three buttons exclude each other because they share group2 as parent; PageList relies on
  // exactly one being checked.
  RB1 = new QRadioButton(Lang(53045), group2);
  RB2 = new QRadioButton(Lang(53046), group2);
  RB3 = new QRadioButton(Lang(53047), group2);
  RB1->setObjectName("RB1");
  RB2->setObjectName("RB2");
  RB3->setObjectName("RB3");
  RB1->setChecked(true);
  E2 = new QLineEdit(group2);
  E2->setObjectName("E2");
  auto* label2 = new QLabel(Lang(53048), group2);
  label2->setWordWrap(true);
  pages->addWidget(RB1, 0, 0, 1, 2);
  pages->addWidget(RB2, 1, 0, 1, 2);
  pages->addWidget(RB3, 2, 0);
  pages->addWidget(E2, 2, 1);
  pages->addWidget(label2, 3, 0, 1, 2);
  middle->addWidget(group2, 1);

  auto* group3 = new QGroupBox(Lang(53043), this);
  auto* copies = new QGridLayout(group3);
  auto* label1 = new QLabel(Lang(53050), group3);
  E1 = new QLineEdit(QStringLiteral("1"), group3);
  E1->setObjectName("E1");
  E1->setMaximumWidth(60);
  label1->setBuddy(E1);
  rpSpeedButton1 = new QToolButton(group3);
  rpSpeedButton1->setArrowType(Qt::UpArrow);
  rpSpeedButton1->setObjectName("rpSpeedButton1");
  rpSpeedButton2 = new QToolButton(group3);
  rpSpeedButton2->setArrowType(Qt::DownArrow);
  rpSpeedButton2->setObjectName("rpSpeedButton2");
  CollateCB = new QCheckBox(Lang(53051), group3);
  CollateCB->setObjectName("CollateCB");
  CollateCB->setChecked(true);
  auto* picture = new CollatePicture(CollateCB, group3);
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  spin->addWidget(rpSpeedButton1);
  spin->addWidget(rpSpeedButton2);
  copies->addWidget(label1, 0, 0);
  copies->addWidget(E1, 0, 1);
  copies->addLayout(spin, 0, 2);
  copies->addWidget(picture, 1, 0, 1, 2);
  copies->addWidget(CollateCB, 1, 2);
  middle->addWidget(group3);
  root->addLayout(middle);

  auto* choiceRow = new QHBoxLayout;
  auto* label5 = new QLabel(Lang(53052), this);
  CB2 = new QComboBox(this);
  CB2->setObjectName("CB2");
  // The row order is the value Choice() hands to the print step, so these entries cannot be
  // rearranged without changing which pages are printed.
  CB2->addItems({Lang(53053), Lang(53054), Lang(53055)});
  label5->setBuddy(CB2);
  choiceRow->addWidget(label5);
  choiceRow->addWidget(CB2);
  choiceRow->addStretch(1);
  Button1 = new QPushButton(Lang(55000), this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton(Lang(55001), this);
  Button2->setObjectName("Button2");
  choiceRow->addWidget(Button1);
  choiceRow->addWidget(Button2);
  root->addLayout(choiceRow);

  // System printers (the engine lists them first, the default one at the top), then the PDF
  // file. The PDF file is never preselected: with printers installed the engine's printer or,
  // where it is the virtual one, the system's default printer is.
  TrpPrinter& printer = EnginePrinter();
  // PrinterChosen uses the row as the engine's index, which holds only while the virtual printer
  // comes after the real ones: with real printers 0 and 1 and the virtual one at 2, rows 0 and 1
  // match and row 2 is the PDF entry.
  for (int i = 0; i < printer.PrinterNames.size(); ++i)
    if (i != printer.VirtualIndex) CB1->addItem(printer.PrinterNames[i]);
  CB1->addItem(kPdfChoice);
  // Must be read before PrinterChosen runs below, or Cancel would return to the preselected
  // printer instead of the earlier one.
  OldIndex = printer.SelectedIndex;
  const int start = printer.IsVirtual() ? CB1->findText(platform::print::PrinterToUse({})) : printer.SelectedIndex;
  // findText gives -1 for a name that is not listed; the last row then steps in. The PDF entry is
  // already added, so that row exists even without printers.
  CB1->setCurrentIndex(start >= 0 ? start : CB1->count() - 1);
  // Setting the index from code does not emit activated, so the engine printer is brought in line
  // with the shown row by hand.
  PrinterChosen(CB1->currentIndex());
  connect(CB1, &QComboBox::activated, this, [this](int i) { PrinterChosen(i); });
  connect(PropButton, &QPushButton::clicked, this, [this] { PrinterSettingsDialog(this); });
  connect(RB3, &QRadioButton::clicked, this, [this] { E2->setFocus(); });
  // textEdited fires for typing only, not for setText, so the page list option is chosen just when
  // the user edits the list.
  connect(E2, &QLineEdit::textEdited, this, [this] { RB3->setChecked(true); });
  E2->installEventFilter(this);
  // Counts up from the cleaned value: text that is no number, or one below 1, counts as 1 and
  // becomes 2.
  connect(rpSpeedButton1, &QToolButton::clicked, this, [this] { E1->setText(QString::number(Copies() + 1)); });
  connect(rpSpeedButton2, &QToolButton::clicked, this, [this] {
    bool ok = false;
    int n = E1->text().trimmed().toInt(&ok);
    // 5 becomes 4, while 1, 0, negative numbers and unreadable text all end at 1.
    E1->setText(QString::number(ok && n >= 2 ? n - 1 : 1));
  });
  connect(CollateCB, &QCheckBox::toggled, picture, qOverload<>(&QWidget::update));
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  E1->setFocus();
}

// Turns a row of CB1 into an engine printer index: the last row stands for the virtual printer,
// the others are passed on unchanged.
void TrpPrintForm::PrinterChosen(int index) {
  TrpPrinter& printer = EnginePrinter();
  printer.SelectPrinter(index == CB1->count() - 1 ? printer.VirtualIndex : index);
}

// The typed list is returned as it stands, without a check here. An empty E2 gives the same empty
// string as the choice of all pages.
QString TrpPrintForm::PageList(int currentPage) const {
  if (RB2->isChecked()) return QString::number(currentPage);
  if (RB3->isChecked()) return E2->text();
  return QString();
}

// Never fails: " 3 " gives 3, while 0, -2 and text that is no number give 1.
int TrpPrintForm::Copies() const {
  bool ok = false;
  int n = E1->text().trimmed().toInt(&ok);
  return ok ? std::max(1, n) : 1;
}

// Accept, reject and Escape all come through here, so this is the one place that checks the input
// and restores the printer.
void TrpPrintForm::done(int result) {
  if (result == QDialog::Accepted) {
    bool ok = false;
    E1->text().trimmed().toInt(&ok);
    // Only text that does not parse as an int is refused; 0 or -2 passes and is raised to 1 by
    // Copies(). Returning before QDialog::done keeps the dialog open for a correction.
    if (!ok) {
      ShowErrorBox("'" + E1->text() + QStringLiteral("' 不是有效的整数"));
      E1->setFocus();
      return;
    }
  } else {
    // A cancelled dialog leaves the printer as it was.
    EnginePrinter().SelectPrinter(OldIndex);
  }
  QDialog::done(result);
}

// The widgets start from the engine printer's present state, and nothing is written back until the
// dialog is accepted, so Cancel needs no undoing.
bool PrinterSettingsDialog(QWidget* parent) {
  TrpPrinter& printer = EnginePrinter();
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("打印机设置 - ") + printer.SelectedName());
  auto* form = new QFormLayout(&dialog);
  auto* paper = new QComboBox(&dialog);
  paper->setObjectName("Paper");
  // titles and codes run in parallel: the row chosen in the box is later used as the index into
  // codes.
  const TPaperChoices papers = PaperChoices(printer, printer.PaperCode);
  paper->addItems(papers.titles);
  paper->setCurrentIndex(papers.index);
  auto* portrait = new QRadioButton(QStringLiteral("纵向"), &dialog);
  portrait->setObjectName("Portrait");
  auto* landscape = new QRadioButton(QStringLiteral("横向"), &dialog);
  landscape->setObjectName("Landscape");
  (printer.SheetOrientation == 1 ? landscape : portrait)->setChecked(true);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(portrait);
  orientation->addWidget(landscape);
  auto* bin = new QComboBox(&dialog);
  bin->setObjectName("Bin");
  bin->addItems(printer.BinTitles);
  bin->setCurrentIndex(printer.BinIndex(printer.SourceBin));
  // With one bin or none there is nothing to choose.
  bin->setEnabled(printer.BinTitles.size() > 1);
  form->addRow(QStringLiteral("纸张(&S):"), paper);
  form->addRow(QStringLiteral("方向:"), orientation);
  form->addRow(QStringLiteral("纸盒(&B):"), bin);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(Lang(55000), QDialogButtonBox::AcceptRole)->setObjectName("OK");
  buttons->addButton(Lang(55001), QDialogButtonBox::RejectRole)->setObjectName("Cancel");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  // value() covers a box without a selected row, whose index is -1: the paper code then stays as
  // it is, and the bin code becomes -1.
  const int code = papers.codes.value(paper->currentIndex(), printer.PaperCode);
  const int binCode = printer.BinCodes.value(bin->currentIndex(), -1);
  // Width and height are handed back unchanged; the orientation uses the same coding as the test
  // above, 1 for landscape.
  printer.SetPaper(code, printer.SheetWidth, true, landscape->isChecked() ? 1 : 0, binCode, printer.SheetHeight);
  return true;
}

namespace {

// A report that asks for it is laid out and built again on the printer the dialog switched to.
// False when that printer cannot be used (the message was shown).
bool RebuildForChangedPrinter(TrpReport& report, int oldIndex) {
  const int newIndex = EnginePrinter().SelectedIndex;
  // True here means that printing may go on with the present pages, since no rebuild was
  // requested, the printer is the same or the pages cannot be rebuilt.
  if (!report.RebuildPrinter || newIndex == oldIndex || !report.PagesRebuildable) return true;
  if (!report.ChangePrinter(oldIndex, newIndex)) return false;
  TrpPreviewTarget* preview = report.Preview;
  // The preview lets go of the report while its pages are being replaced, and is attached again
  // whether or not the rebuild succeeded.
  if (preview) preview->DetachReport();
  const bool built = engine::RebuildShownPages(report);
  // No page made: the pages shown stay, and so does the printer they were laid out on, as the
  // dialog's Cancel leaves it.
  if (!built) report.ChangePrinter(newIndex, oldIndex);
  if (preview) preview->AttachReport(report);
  return built;
}

}  // namespace

// Each early false means that nothing is sent on: no pages, a dialog or file choice cancelled, a
// failed rebuild, or printing that failed or was cancelled.
bool PrintPreparedWithDialog(TrpReport& report, int currentPage, QWidget* parent) {
  if (report.PreparedPages().Count() == 0) return false;
  const QString title = report.Title.isEmpty() ? QStringLiteral("报表") : report.Title;
  // Without any printer the librarian is asked straight for the PDF file (all pages).
  if (platform::print::Catalogue().PrinterNames().isEmpty()) {
    const auto output = platform::print::AskPdfFile(title, platform::print::NoPrinterCaption());
    if (!output) return false;
    const auto sink = platform::print::OpenPrintOutput(*output);
    // The empty page list and choice 0 select all pages; copies and collation come straight from
    // the report, as no form exists on this path.
    if (!RunPrintWithProgress(report, *sink, QString(), report.DefaultCopies, 0, report.DefaultCollate)) return false;
    platform::print::TellWhereSaved(*output);
    return true;
  }
  TrpPrintForm form(parent);
  form.E1->setText(QString::number(std::max(1, report.DefaultCopies)));
  form.CollateCB->setChecked(report.DefaultCollate);
  // The form starts with RB1 checked, so with this button disabled PageList does not return the
  // page number 0.
  form.RB2->setEnabled(currentPage > 0);
  // With ShowPrintDialog off, exec is skipped and the form serves just as a holder of the defaults
  // read below.
  if (report.ShowPrintDialog && form.exec() != QDialog::Accepted) return false;
  if (!RebuildForChangedPrinter(report, form.OldIndex)) return false;
  const QString pages = form.PageList(currentPage);
  platform::print::PrintOutput output;
  if (form.PdfChosen()) {
    const auto file = platform::print::AskPdfFile(title, QStringLiteral("打印到PDF文件"));
    if (!file) return false;
    output = *file;
  } else {
    // Read after the rebuild step, when the engine printer is the one the pages were laid out for.
    output.printer = EnginePrinter().SelectedName();
  }
  const auto sink = platform::print::OpenPrintOutput(output);
  if (!RunPrintWithProgress(report, *sink, pages, form.Copies(), form.Choice(), form.Collate())) return false;
  platform::print::TellWhereSaved(output);
  return true;
}

}  // namespace report
