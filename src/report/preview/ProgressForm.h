#pragma once
// The progress window: builds, prints and exports run inside it, modally, with a page counter
// and a Cancel button (also Escape) that asks the report to stop.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace platform::print {
class PrintSink;
}

namespace report {

class TrpReport;

class TrpProgressForm : public QDialog {
 public:
  TrpProgressForm();

  // Runs OnStart once the window is up; the modal result (1 done, 2 cancelled).
  int RunModal(TrpReport& report);
  // The counter line: FirstCaption, two blanks, the page number, and " 从 total" while
  // TotalPages is known (the final pass of a two-pass build, an export).
  void ShowPage(int n);
  int TotalPages = 0;

  QLabel *Label1, *Label2;
  QPushButton* Button1;
  TrpReport* ProgressReport = nullptr;
  std::function<void(TrpProgressForm&)> OnStart;
  QString FirstCaption;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The one progress window of the process.
TrpProgressForm& ProgressWindow();
// Makes the engine run builds (and the print commands their printing) in the progress window.
void InstallProgressWindow();

// Prints prepared pages in the progress window (see engine::PrintPrepared); false when it failed
// or was cancelled.
bool RunPrintWithProgress(TrpReport& report, platform::print::PrintSink& sink, const QString& pageList,
                          int copies, int choice, bool collate);

}  // namespace report
