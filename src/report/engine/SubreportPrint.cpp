// Subreports: the pages subreport objects show are built as recorded steps, then replayed side
// by side where the objects stand, continuing together on the following pages.
#include "report/BandView.h"
#include "report/engine/BuildRules.h"
#include "report/engine/ReportBuild.h"

namespace report::engine {

TrpPageBuild* TrpReportBuild::BuildOfPage(int index) const {
  if (index < 0 || index >= report_.Pages().Count()) return nullptr;
  TrpPage* page = report_.Pages().PageAt(index);
  for (const auto& pb : pages_)
    if (pb->Page == page && pb->IsSubreportPage) return pb.get();
  return nullptr;
}

void TrpReportBuild::FreeRecording(TrpPageBuild& sub) {
  sub.RecordedSteps.clear();
  sub.ReplayPosition = 0;
}

void TrpReportBuild::RecordSubreport(TrpPageBuild& sub) {
  FreeRecording(sub);
  std::vector<TrpBand*> pending;
  pending.swap(PendingList);
  TrpPageBuild* active = activePage_;
  activePage_ = &sub;
  sub.BuildMode = TrpPageBuild::RecordingMode;
  RunDataLevel(sub, 1);
  sub.BuildMode = TrpPageBuild::NormalMode;
  activePage_ = active;
  PendingList.swap(pending);
}

bool TrpReportBuild::ReplayRecording(TrpPageBuild& sub) {
  while (sub.ReplayPosition < sub.RecordedSteps.size() && !report_.TerminateRequested) {
    const TrpPageBuild::Step& step = sub.RecordedSteps[sub.ReplayPosition];
    TrpBand& band = *step.band;
    if (step.kind == 0) {
      if (sub.WaitingBand) {
        // The band printed on an earlier page; its own subreports go on here first.
        TrpBand& waiting = *sub.WaitingBand;
        std::vector<TrpPageBuild*> inner;
        inner.swap(sub.WaitingSubs);
        sub.WaitingBand = nullptr;
        for (TrpPageBuild* s : inner) {
          s->PrintY = sub.PrintY;
          s->PrintBottom = sub.PrintBottom;
        }
        PlaySubReports(sub, waiting, inner);
        sub.PrintY = std::max(sub.PrintY, waiting.SubreportBottom);
        if (sub.WaitingBand) return true;
      } else {
        if (PrintBand(sub, band)) return true;  // repeated at the top of the next page
        if (sub.WaitingBand) return true;       // its subreports wait for the next page
      }
    } else if (band.RowSource) {
      if (step.kind == 1) {
        band.RowSource->First();
        ResetLines(&band, 1);
      } else {
        band.RowSource->Next();
        ++sub.Current;
        ++band.LineThrough;
        ++band.LineNo;
      }
    }
    ++sub.ReplayPosition;
  }
  return false;
}

int TrpReportBuild::PrintSubreports(TrpPageBuild& pb, TrpBand& band) {
  std::vector<TrpPageBuild*> subs = PrepareSubReports(pb, band);
  PlaySubReports(pb, band, subs);
  return band.SubreportBottom;
}

std::vector<TrpPageBuild*> TrpReportBuild::PrepareSubReports(TrpPageBuild& pb, TrpBand& band) {
  std::vector<TrpPageBuild*> subs;
  const int first = std::max(band.SubreportStart, 0);
  for (size_t i = first; i < band.BandObjects.size(); ++i) {
    auto* object = dynamic_cast<TrpSubReportView*>(band.BandObjects[i]);
    if (!object || !object->Visible) continue;
    TrpPageBuild* sub = BuildOfPage(object->SubPage);
    if (!sub || sub == &pb || std::find(subs.begin(), subs.end(), sub) != subs.end()) continue;
    sub->PrintY = band.Top + object->Top;
    sub->PrintBottom = pb.PrintBottom;
    sub->ColumnShift = pb.ColumnShift + object->Left;
    sub->PageColumns = 1;
    sub->ColumnIndex = 0;
    sub->LastPrintedBand = nullptr;
    RecordSubreport(*sub);
    subs.push_back(sub);
  }
  band.SubreportFinished.assign(subs.size(), false);
  band.SubreportsDone = subs.empty();
  return subs;
}

void TrpReportBuild::PlaySubReports(TrpPageBuild& pb, TrpBand& band, std::vector<TrpPageBuild*>& subs) {
  TrpPageBuild* active = activePage_;
  TrpBand* activeBand = activeBand_;
  band.SubreportBottom = pb.PrintY;
  while (!report_.TerminateRequested) {
    band.SubreportBottom = pb.PrintY;
    bool unfinished = false;
    for (size_t i = 0; i < subs.size(); ++i) {
      if (band.SubreportFinished[i]) continue;
      TrpPageBuild& sub = *subs[i];
      sub.RoundTop = sub.PrintY;
      activePage_ = &sub;
      ActivePage = sub.Page;
      band.SubreportFinished[i] = !ReplayRecording(sub);
      unfinished = unfinished || !band.SubreportFinished[i];
      band.SubreportBottom = std::max(band.SubreportBottom, sub.PrintY);
    }
    activePage_ = active;
    ActivePage = pb.Page;
    activeBand_ = activeBand;
    band.SubreportsDone = !unfinished;
    if (!unfinished) break;
    if (pb.IsSubreportPage) {
      // On a subreport's own page the band waits: the replay of that page goes on with it on the
      // next page of the band that shows the page.
      pb.WaitingBand = &band;
      pb.WaitingSubs = subs;
      return;
    }
    int page = pageCounter_;
    // The band holding the subreports has run its script for this record already.
    if (activeBand) activeBand->SkipScript = true;
    StartNewPage(pb);
    if (activeBand) activeBand->SkipScript = false;
    if (page == pageCounter_) break;  // no new page here (a subreport in a page header)
    for (TrpPageBuild* sub : subs) {
      sub->PrintY = pb.PrintY;
      sub->PrintBottom = pb.PrintBottom;
    }
  }
  for (TrpPageBuild* sub : subs) FreeRecording(*sub);
}

}  // namespace report::engine
