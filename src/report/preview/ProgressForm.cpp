#include "report/preview/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/Report.h"
#include "report/engine/ReportBuild.h"

namespace report {

TrpProgressForm::TrpProgressForm() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  for (QLabel* l : {Label1, Label2}) {
    l->setAlignment(Qt::AlignCenter);
    l->setFixedWidth(237);
    layout->addWidget(l, 0, Qt::AlignHCenter);
  }
  Button1 = new QPushButton(LoadLangString(55001), this);
  Button1->setObjectName("Button1");
  layout->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &TrpProgressForm::reject);
}

int TrpProgressForm::RunModal(TrpReport& report) {
  Button1->setText(LoadLangString(55001));
  ProgressReport = &report;
  Label2->clear();
  // The work starts once the modal window runs its loop.
  QTimer::singleShot(0, this, [this] {
    if (OnStart) OnStart(*this);
  });
  return exec();
}

void TrpProgressForm::ShowPage(int n) {
  QString text = FirstCaption + "  " + QString::number(n);
  if (TotalPages > 0) text += " " + LoadLangString(55199) + " " + QString::number(TotalPages);
  Label1->setText(text);
}

void TrpProgressForm::reject() {
  if (ProgressReport) ProgressReport->TerminateRequested = true;
  done(2);
}

void TrpProgressForm::closeEvent(QCloseEvent* event) {
  // No close box: only Cancel ends the work early.
  event->ignore();
}

TrpProgressForm& ProgressWindow() {
  static TrpProgressForm* form = new TrpProgressForm;  // lives for the process
  return *form;
}

namespace {

// The page total the counter can show: during an export, or in the final pass of a two-pass
// build (the first pass counted the pages); 0 otherwise.
int KnownTotal(TrpReport& report) {
  if (ExportTotalPages > 0) return ExportTotalPages;
  if (!report.TwoPassBuild || FirstPassOnly || !ActiveBuild) return 0;
  try {
    return ActiveBuild->Evaluate(QStringLiteral("TOTALPAGES")).toInt();
  } catch (const std::exception&) {
    return 0;
  }
}

bool inWindow = false;  // work runs inside the window now (it may be hidden meanwhile)

// While the work runs, a box that asks (a script's question, an error) is answered with the
// window out of its way: a desktop stacks this modal window, kept on top, over the box.
class AsideForBoxes : public QObject {
 public:
  explicit AsideForBoxes(QWidget& form) : form_(form) { qApp->installEventFilter(this); }
  ~AsideForBoxes() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    auto* box = qobject_cast<QDialog*>(o);
    if (!box || box == &form_ || !box->isWindow() || !box->testAttribute(Qt::WA_ShowModal)) return false;
    if (e->type() == QEvent::Show && !boxes_.contains(box)) {
      boxes_.append(box);
      if (boxes_.size() == 1) {
        wasShown_ = form_.isVisible();
        if (wasShown_) form_.hide();
      }
    } else if (e->type() == QEvent::Hide && boxes_.removeAll(box) > 0) {
      boxes_.removeAll(nullptr);
      if (boxes_.isEmpty() && wasShown_ && inWindow) form_.show();
    }
    return false;
  }

 private:
  QWidget& form_;
  QList<QPointer<QDialog>> boxes_;
  bool wasShown_ = false;
};

// Runs the work inside the window; page numbers come through the report's progress event.
bool RunInWindow(TrpReport& report, const QString& caption, const QString& firstCaption,
                 const std::function<void()>& work) {
  TrpProgressForm& form = ProgressWindow();
  if (inWindow) {  // already inside the window (the final pass of a two-pass build)
    work();
    return !report.TerminateRequested;
  }
  form.setWindowTitle(report.Title.isEmpty() ? caption : caption + " - " + report.Title);
  form.FirstCaption = firstCaption;
  form.TotalPages = 0;
  form.Label1->setText(firstCaption);
  auto saved = report.OnProgress;
  report.OnProgress = [&form, &report, firstCaption](int n) {
    form.FirstCaption = FirstPassOnly ? LoadLangString(55204) : firstCaption;
    form.TotalPages = KnownTotal(report);
    form.ShowPage(n);
    QApplication::processEvents();
  };
  bool cancelled = false;
  form.OnStart = [&](TrpProgressForm& f) {
    {
      inWindow = true;
      const auto outside = qScopeGuard([] { inWindow = false; });
      AsideForBoxes aside(f);
      work();
    }
    cancelled = report.TerminateRequested;
    if (f.isVisible()) f.done(cancelled ? 2 : 1);
  };
  const int result = form.RunModal(report);
  form.OnStart = nullptr;
  form.ProgressReport = nullptr;
  report.OnProgress = saved;
  return result != 2 && !cancelled;
}

// Shows or hides the window while work runs in it; whether it was shown.
bool SetShownInWindow(bool shown) {
  TrpProgressForm& form = ProgressWindow();
  const bool was = form.isVisible();
  if (!inWindow || was == shown) return was;
  // Hiding ends the window's loop once the work is back in it; the work ends it then anyway.
  form.setVisible(shown);
  return was;
}

}  // namespace

void InstallProgressWindow() {
  engine::SetProgressWindowHook(RunInWindow);
  engine::SetProgressShownHook(SetShownInWindow);
}

bool RunPrintWithProgress(TrpReport& report, platform::print::PrintSink& sink, const QString& pageList,
                          int copies, int choice, bool collate) {
  bool ok = false;
  const bool finished = engine::RunWithProgress(report, LoadLangString(55203), LoadLangString(55208), [&] {
    ok = engine::PrintPrepared(report, sink, pageList, copies, choice, collate);
  });
  return finished && ok;
}

}  // namespace report
