// The build as a whole: errors, passes and the walk over the template pages.
#include "report/engine/ReportBuild.h"

#include <QBuffer>
#include <QSet>
#include <functional>
#include <optional>
#include <set>
#include <QCoreApplication>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Money.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Stream.h"
#include "report/script/Value.h"
#include "report/engine/BuildRules.h"

namespace report::engine {

using namespace build;
using script::EDSError;
using script::EParserError;
using script::TrpDataset;

namespace {

// The identifiers of every page's objects, in list order.
std::vector<std::vector<quint32>> ObjectIdsOf(TrpPages& pages) {
  std::vector<std::vector<quint32>> ids(pages.Count());
  for (int i = 0; i < pages.Count(); ++i) {
    TrpPage* page = pages.PageAt(i);
    for (int k = 0; k < page->Count(); ++k) ids[i].push_back(page->At(k)->ObjectID);
  }
  return ids;
}

// The template read back after a build is the one its owner holds: its objects take their
// identifiers again (the designer's undo steps name objects by them).
void GiveObjectIdsBack(TrpPages& pages, const std::vector<std::vector<quint32>>& ids) {
  if (static_cast<int>(ids.size()) != pages.Count()) return;
  for (int i = 0; i < pages.Count(); ++i) {
    TrpPage* page = pages.PageAt(i);
    if (static_cast<int>(ids[i].size()) != page->Count()) continue;
    for (int k = 0; k < page->Count(); ++k) page->At(k)->ObjectID = ids[i][k];
  }
}

// The first loop of subreports that show each other's pages, as "第2页 Subreport1 → 第3页
// Subreport2 → 第2页"; empty when there is none. Such pages would only wait for each other.
QString SubreportLoop(TrpPages& pages) {
  const int count = pages.Count();
  std::vector<int> state(count, 0);  // 0 not seen, 1 on the path, 2 done
  std::vector<std::pair<int, const TrpSubReportView*>> path;
  std::function<QString(int)> visit = [&](int i) -> QString {
    state[i] = 1;
    TrpPage* page = pages.PageAt(i);
    for (int k = 0; k < page->Count(); ++k) {
      auto* s = dynamic_cast<const TrpSubReportView*>(page->At(k));
      if (!s || s->SubPage == i || s->SubPage < 0 || s->SubPage >= count) continue;
      path.emplace_back(i, s);
      if (state[s->SubPage] == 1) {
        QStringList steps;
        bool in = false;
        for (const auto& [from, view] : path) {
          in = in || from == s->SubPage;
          if (in) steps << QStringLiteral("第%1页 %2").arg(from + 1).arg(view->Name);
        }
        steps << QStringLiteral("第%1页").arg(s->SubPage + 1);
        return steps.join(QStringLiteral(" → "));
      }
      if (state[s->SubPage] == 0)
        if (QString loop = visit(s->SubPage); !loop.isEmpty()) return loop;
      path.pop_back();
    }
    state[i] = 2;
    return QString();
  };
  for (int i = 0; i < count; ++i)
    if (state[i] == 0)
      if (QString loop = visit(i); !loop.isEmpty()) return loop;
  return QString();
}

}  // namespace

TrpReportBuild::TrpReportBuild(TrpReport& report) : report_(report), scope_(this) {}

TrpReportBuild::~TrpReportBuild() {
  FreeBands();
  if (ActiveBuild == this) ActiveBuild = nullptr;
}

void TrpReportBuild::FreeDataSources(TrpBand& band, const TrpDataset* reportDataset) {
  // The report's own data set was not begun by the band; a band's scan ends once.
  for (TrpDataset* ds : {band.RowSource, band.ColumnSource}) {
    if (!ds || ds == reportDataset) continue;
    try {
      ds->EndScan();
    } catch (const std::exception&) {
    }
  }
  band.RowSource = band.ColumnSource = nullptr;
  if (band.OwnsRowSource()) band.OwnedSource.reset();
  if (band.OwnsColumnSource()) band.OwnedColumnSource.reset();
}

void TrpReportBuild::FreeBands() {
  std::set<TrpDataset*> ended;
  for (auto& pb : pages_) {
    for (int i = 0; i < pb->Page->Count(); ++i) pb->Page->At(i)->OwnerBand = nullptr;
    for (auto& band : pb->Bands) {
      // Several bands may name one data set: it is begun once per band but its place is kept once.
      if (band->RowSource && ended.insert(band->RowSource).second == false) band->RowSource = nullptr;
      if (band->ColumnSource && ended.insert(band->ColumnSource).second == false) band->ColumnSource = nullptr;
      FreeDataSources(*band, report_.Dataset);
    }
  }
  pages_.clear();
  ObserverList.clear();
}

// ---- errors ----

// The page as the designer's tab shows it, so that the operator finds it there.
QString TrpReportBuild::PageCaption(const TrpPage& page) const {
  const TrpPages& pages = page.Owner ? *page.Owner : report_.Pages();
  const int index = pages.IndexOf(&page);
  return index >= 0 ? pages.Caption(index) : page.Name;
}

void TrpReportBuild::ComposeCalcError(const QString& message, const TrpView* view, const TrpPage* page) {
  // The first error of a build is the one shown: what failed, where, and the object's text.
  if (!EngineErrorFlag) {
    QString text = LoadLangString(55200);
    if (view)
      for (const QString& line : view->Memo) text += "\r\n" + line;
    text += "\r\n\r\n" + LoadLangString(55201) + " " + report_.FileName + "\r\n";
    if (page) text += LoadLangString(55004) + ": " + PageCaption(*page) + "\r\n";
    if (view) text += LoadLangString(55202) + " " + view->Name + "\r\n";
    EngineErrorText = text + "\r\n" + message;
  }
  EngineErrorFlag = true;
  report_.TerminateRequested = true;
}

QStringList TrpReportBuild::CompiledScript(const QStringList& lines, const TrpPage& page, const TrpView* view) {
  QStringList compiled, errors;
  if (lines.isEmpty()) return compiled;
  scope_.Interpreter().CompileScript(lines, compiled, errors);
  if (errors.isEmpty()) return compiled;
  ComposeCalcError(errors.join("\r\n"), view, &page);
  return {};
}

void TrpReportBuild::RunScript(const QStringList& compiled, TrpView* view) {
  if (compiled.isEmpty() || report_.TerminateRequested) return;
  // A failure is said with its page as a script that cannot be compiled is: a page's own script
  // runs while its page is the active one.
  const TrpPage* page = view ? view->ParentPage : ActivePage;
  try {
    scope_.Interpreter().RunScript(compiled);
  } catch (const EParserError& e) {
    ComposeCalcError(e.Message(), view, page);
  } catch (const EDSError& e) {
    ComposeCalcError(e.Message(), view, page);
  } catch (const std::exception& e) {
    ComposeCalcError(QString::fromUtf8(e.what()), view, page);
  }
}

// ---- the whole build ----

bool TrpReportBuild::Run() {
  report_.SelectPrinterByName(report_.PrinterName);
  EngineMode = 1;
  ActivePage = nullptr;
  ActiveReport = &report_;
  ActiveBuild = this;
  EngineErrorFlag = false;
  EngineErrorText.clear();
  scope_.BeginBuild();
  QBuffer copy;
  copy.open(QIODevice::ReadWrite);
  const std::vector<std::vector<quint32>> ids = ObjectIdsOf(report_.Pages());
  report_.WriteTemplate(copy);

  report_.TwoPassAtStart = report_.TwoPassBuild;
  if (report_.OnBeginDoc) report_.OnBeginDoc();
  BuildWithProgress(copy);
  if (report_.OnEndDoc) report_.OnEndDoc();

  bool error = EngineErrorFlag;
  QString errorText = EngineErrorText;
  FreeBands();
  scripts_.clear();
  ActiveBuild = nullptr;
  copy.seek(0);
  report_.ReadTemplate(copy);
  GiveObjectIdsBack(report_.Pages(), ids);
  FirstPassOnly = false;
  if (error) {
    ShowErrorBox(errorText);
    report_.PreparedPages().Clear();
    return false;
  }
  report_.InFinalPass = false;
  if (DialogCancelled) {
    report_.PreparedPages().Clear();
    return false;
  }
  return !report_.TerminateRequested || report_.PreparedPages().Count() > 0;
}

void TrpReportBuild::BuildWithProgress(QBuffer& copy) {
  report_.TerminateRequested = false;
  DialogCancelled = false;
  FirstPassOnly = false;
  report_.PreparedPages().Clear();
  totalPages_ = 0;
  report_.InFinalPass = !report_.TwoPassBuild;
  FirstPassOnly = report_.TwoPassBuild;
  RunBuildPass(copy);
}

void TrpReportBuild::RunBuildPass(QBuffer& copy) {
  if (report_.InFinalPass) {
    BuildPages();
    return;
  }
  BuildPages();
  totalPages_ = report_.PreparedPages().Count();
  report_.PreparedPages().Clear();
  FirstPassOnly = false;
  FreeBands();
  scripts_.clear();
  // The first pass changed objects; the final pass starts from the template again, but
  // dialog pages keep what the librarian entered into them.
  std::vector<std::vector<std::unique_ptr<TrpView>>> dialogObjects(report_.Pages().Count());
  for (int i = 0; i < report_.Pages().Count(); ++i)
    if (TrpPage* page = report_.Pages().PageAt(i); page->PageType == 1)
      while (page->Count() > 0) dialogObjects[i].push_back(page->Take(0));
  // Reading the template back clears the engine's error: an error of the first pass must
  // still be reported, once, after the build.
  const bool firstPassError = EngineErrorFlag;
  const QString firstPassText = EngineErrorText;
  copy.seek(0);
  report_.ReadTemplate(copy);
  EngineErrorFlag = firstPassError;
  EngineErrorText = firstPassText;
  for (int i = 0; i < report_.Pages().Count() && i < static_cast<int>(dialogObjects.size()); ++i) {
    if (dialogObjects[i].empty()) continue;
    TrpPage* page = report_.Pages().PageAt(i);
    page->Clear();
    for (auto& view : dialogObjects[i]) page->Add(std::move(view));
  }
  report_.InFinalPass = true;
  if (!report_.TerminateRequested) RunBuildPass(copy);
}

void TrpReportBuild::RunDialogPages() {
  for (int i = 0; i < report_.Pages().Count() && !DialogCancelled; ++i) {
    TrpPage* page = report_.Pages().PageAt(i);
    if (page->PageType != 1) continue;
    ActivePage = page;
    const QStringList compiled = CompiledScript(page->Script, *page, nullptr);
    if (report_.TerminateRequested) return;
    // A page with nothing to show only runs its script. One that shows its window has the
    // progress window (modal too) out of the way from its script to its answer.
    const bool shows = page->Visible && page->Count() > 0;
    std::optional<ProgressAside> aside;
    if (shows) aside.emplace();
    // The page script runs first; a result it sets (MODALRESULT) answers for the window.
    dialogResult_ = 0;
    dialogPage_ = page;
    RunScript(compiled, nullptr);
    dialogPage_ = nullptr;
    if (report_.TerminateRequested) return;
    if (!shows) continue;
    int result = dialogResult_;
    if (result == 0) result = ShowDialogPage(*page);
    DialogCancelled = result == 2;
  }
}

namespace {

DialogPageHook& DialogHook() {
  static DialogPageHook hook;
  return hook;
}

}  // namespace

void SetDialogPageHook(DialogPageHook hook) { DialogHook() = std::move(hook); }

int ShowDialogPage(TrpPage& page) { return DialogHook() ? DialogHook()(page) : 1; }

void TrpReportBuild::BuildPages() {
  report_.PagesRebuildable = true;
  pageCounter_ = 0;
  AppendToPrevious = false;
  bool multiple = report_.Dataset && report_.ReportType == TrpReportType::rtMultiple;
  try {
    if (multiple) {
      report_.Dataset->BeginScan();
      report_.Dataset->First();
    }
    FreeBands();
    lookupCache_.clear();
    blobFields_.clear();
    // Dialog pages ask once per build: in the first pass of two.
    if (!report_.TwoPassBuild || !report_.InFinalPass) RunDialogPages();
    if (DialogCancelled) {
      report_.TerminateRequested = true;
      if (multiple) report_.Dataset->EndScan();
      activePage_ = nullptr;
      return;
    }
    if (QString loop = SubreportLoop(report_.Pages()); !loop.isEmpty()) {
      if (!EngineErrorFlag) EngineErrorText = QStringLiteral("子报表互相引用，报表无法生成：\r\n") + loop;
      EngineErrorFlag = true;
      report_.TerminateRequested = true;
      if (multiple) report_.Dataset->EndScan();
      activePage_ = nullptr;
      return;
    }
    QSet<int> shownBySubreport;
    for (int i = 0; i < report_.Pages().Count(); ++i) {
      TrpPage* page = report_.Pages().PageAt(i);
      for (int k = 0; k < page->Count(); ++k)
        if (auto* s = dynamic_cast<TrpSubReportView*>(page->At(k)); s && s->SubPage != i) shownBySubreport.insert(s->SubPage);
    }
    for (int i = 0; i < report_.Pages().Count(); ++i) {
      TrpPage* page = report_.Pages().PageAt(i);
      if (page->PageType != 0) continue;  // dialog pages are not shown here
      auto pb = std::make_unique<TrpPageBuild>();
      pb->Page = page;
      pb->IsSubreportPage = shownBySubreport.contains(i);
      PrepareBands(*pb);
      pages_.push_back(std::move(pb));
    }
    for (auto& pb : pages_) RegisterAggregates(*pb);
    hasWholeFields_ = false;
    for (auto& pb : pages_)
      for (int k = 0; k < pb->Page->Count(); ++k) hasWholeFields_ = hasWholeFields_ || WholeFieldName(*pb->Page->At(k));
    do {
      report_.ReportProgress(pageCounter_ + 1);
      for (size_t j = 0; j < pages_.size() && !report_.TerminateRequested; ++j) {
        TrpPageBuild& pb = *pages_[j];
        activePage_ = &pb;
        ActivePage = pb.Page;
        pb.Page->PageNumber = static_cast<int>(j) + 1;
        if (!pb.Page->Visible) RunScript(pb.Script, nullptr);
        if (!pb.Page->Visible || pb.IsSubreportPage) continue;
        BuildPage(pb);
        AppendToPrevious = false;
        if (j + 1 < pages_.size() && pages_[j + 1]->Page->PrintToPrevPage) {
          --pageCounter_;
          AppendToPrevious = true;
        } else {
          pageCounter_ = report_.PreparedPages().Count();
        }
      }
      if (multiple) report_.Dataset->Next();
    } while (multiple && !report_.TerminateRequested && !report_.Dataset->Eof());
    if (multiple) report_.Dataset->EndScan();
  } catch (const EDSError& e) {
    ComposeCalcError(e.Message(), nullptr);
  } catch (const EParserError& e) {
    ComposeCalcError(e.Message(), nullptr);
  } catch (const std::exception& e) {
    ComposeCalcError(QString::fromUtf8(e.what()), nullptr);
  }
  activePage_ = nullptr;
  activeBand_ = nullptr;
}

}  // namespace report::engine
