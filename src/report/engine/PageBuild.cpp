// Building one template page: the data loop, pending bands, new pages and columns, page footers.
#include "report/engine/ReportBuild.h"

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

// ---- one template page ----

void TrpReportBuild::AddPreparedPage(TrpPageBuild& pb) {
  report_.PreparedPages().AddPage(*pb.Page, pageCounter_);
}

// Appending goes on at the Y and bottom that the previous call left in SavedPageY and
// SavedPageBottom, so the template pages must be built in order.
void TrpReportBuild::BuildPage(TrpPageBuild& pb) {
  TrpPage& page = *pb.Page;
  TrpBand* master = pb.First(MasterData);
  if (!report_.PrintIfEmpty) {
    // With no master band, no row source, or a source that throws, the page counts as empty and is
    // skipped.
    bool empty = true;
    try {
      if (master && master->RowSource) {
        master->RowSource->First();
        empty = master->RowSource->Eof();
      }
    } catch (const std::exception&) {
      empty = true;
    }
    if (empty) {
      // BuildPages stepped the counter back to let this page continue the last one; a skipped page
      // has to undo that.
      if (AppendToPrevious) ++pageCounter_;
      return;
    }
  }
  pb.NoRepeatHeaders = false;
  RunScript(pb.Script, nullptr);
  // Nothing fits below the last output, so the page is built as an ordinary one, on a prepared
  // page added at the end.
  if (AppendToPrevious && SavedPageY == SavedPageBottom) {
    AppendToPrevious = FooterOnLastPage = false;
    pageCounter_ = report_.PreparedPages().Count();
  }
  pb.PrintBottom = AppendToPrevious && FooterOnLastPage ? SavedPageBottom : AreaBottom(pb);
  pb.ColumnIndex = 0;
  pb.ColumnShift = page.PrintAreaLeft();
  if (AppendToPrevious) {
    pb.PrintY = SavedPageY;
  } else {
    AddPreparedPage(pb);
    pb.PrintY = page.PrintAreaTop();
    EmitBand(pb, pb.First(Overlay));
    EmitBand(pb, pb.First(NoBand));
  }
  const bool manual = static_cast<bool>(report_.OnManualBuild);
  int counter = pageCounter_;
  if (!manual) EmitBand(pb, pb.First(ReportTitle));
  // A title that ran over has moved pageCounter_, and StartNewPage has already printed the headers
  // on the new page.
  if (counter == pageCounter_) {
    TrpBand* header = pb.First(PageHeader);
    if (header && header->HasContent() && (header->BandFlags & bfOnFirstPage)) EmitBand(pb, header);
    ShowColumnHeader(pb);
  }
  if (manual) {
    report_.OnManualBuild(page);
  } else {
    PendingList.clear();
    RunDataLevel(pb, 1);
    // If the summary runs onto a new page, this keeps StartNewPage from printing the column footer
    // a second time and StartNewColumn from repeating group headers.
    pb.NoRepeatHeaders = true;
    EmitBand(pb, pb.First(ColumnFooter));
    EmitBand(pb, pb.First(ReportSummary));
    pb.NoRepeatHeaders = false;
  }
  // After a later column, PrintY says nothing about the fuller columns beside it, so the area's
  // bottom is saved instead.
  SavedPageY = pb.ColumnIndex > 0 ? AreaBottom(pb) : pb.PrintY;
  SavedPageBottom = pb.PrintBottom;
  pb.ColumnIndex = 0;
  pb.ColumnShift = page.PrintAreaLeft();
  int b = pageCounter_;
  FooterOnLastPage = false;
  TrpBand* footer = pb.First(PageFooter);
  if (!manual && footer && ((b == 0 && (footer->BandFlags & bfOnFirstPage)) || (footer->BandFlags & bfOnLastPage))) {
    int flags = footer->BandFlags;
    // PrintPageFooters leaves page 0 without a footer unless this flag is set; it is lent here for
    // a footer that has only bfOnLastPage.
    footer->BandFlags |= bfOnFirstPage;
    FooterOnLastPage = footer->HasContent();
    if (FooterOnLastPage) PrintPageFooters(pb);
    footer->BandFlags = flags;
  }
  if (report_.OnEndPage) report_.OnEndPage(b);
  // PrintPageFooters may have moved the counter to the page count, so it is set from b, the page
  // the build ended on.
  pageCounter_ = b + 1;
  pb.LastPrintedBand = nullptr;
}

// Runs the data bands of one level and calls itself for the next. Headers, group headers and
// master rows wait in PendingList until a record of the deepest level flushes them, so a master
// without details can still be withdrawn. A nested call rewinds its source for each master record.
void TrpReportBuild::RunDataLevel(TrpPageBuild& pb, int level) {
  int deepest = 1;
  for (int l = 1; l <= 3; ++l) {
    TrpBand* first = pb.First(DataBandOfLevel(l));
    if (first && first->HasContent()) deepest = l;
  }
  for (TrpBand* d = pb.First(DataBandOfLevel(level)); d; d = d->ChainNext) {
    if (report_.TerminateRequested) return;
    TrpDataset* ds = d->RowSource;
    if (!ds) continue;
    ds->First();
    RecordStep(pb, d, 1);
    ResetLines(d, 1);
    d->LineThrough = 1;
    for (TrpBand* g = d->GroupFirst; g; g = g->GroupNext) {
      ResetLines(g, 0);
      g->LineThrough = 0;
      g->HasGroupValue = false;
    }
    // Leaving before anything is queued means an empty source prints neither header nor footer.
    if (ds->Eof()) continue;
    AdvanceGroups(pb, d->GroupFirst);
    AddPending(d->HeaderLink);
    if (d->FooterLink) d->FooterLink->Aggregates.Reset(d->FooterLink->Name);
    while (!report_.TerminateRequested) {
      bool counted = true;
      AddPending(d);
      if (d->PrintWhenEmpty) FlushPending(pb);
      if (level < deepest) {
        RunDataLevel(pb, level + 1);
        // A list still filled means no detail printed. With header, group and master queued, only
        // the master goes; header and group wait for the next record.
        if (!PendingList.empty()) {
          if (d->PrintWhenEmpty) {
            FlushPending(pb);
          } else {
            PendingList.pop_back();
            counted = false;
          }
        }
      } else {
        FlushPending(pb);
      }
      ds->Next();
      TrpBand* savedBand = activeBand_;
      activeBand_ = d;  // group conditions read the data band's row
      struct Restore {
        TrpBand*& ref;
        TrpBand* value;
        ~Restore() { ref = value; }
      } restore{activeBand_, savedBand};
      // Group test: the first group whose condition changed breaks, with every group inside it.
      TrpBand* breakAt = nullptr;
      // Runs from the outermost group inwards; at the end of the data the first one breaks, which
      // closes them all.
      for (TrpBand* g = d->GroupFirst; g; g = g->GroupNext) {
        bool changed = ds->Eof() || !g->HasGroupValue;
        if (!changed) {
          QVariant now = scope_.Evaluate(g->GroupExpr);
          changed = script::VarCompare(now, g->GroupValue) != 0 || now.typeId() != g->GroupValue.typeId();
          // A change of type alone is no break between numbers: integer 5 followed by double 5.0
          // stays in one group.
          if (changed && script::IsNumberLike(now) && script::IsNumberLike(g->GroupValue))
            changed = script::VarCompare(now, g->GroupValue) != 0;
        }
        if (changed) {
          breakAt = g;
          break;
        }
      }
      if (breakAt) {
        bool steppedBack = false;
        // Footers must read the last record of the group they close, so the source goes back one.
        // If Prior fails, the matching Next is left out too.
        if (!ds->Eof()) {
          try {
            ds->Prior();
            steppedBack = true;
          } catch (const std::exception&) {
          }
        }
        // Footers queue from the innermost outwards. With groups A, B, C and a change in B, C's
        // footer prints, then B's, and A stays open; afterwards B's LineNo goes up by one while
        // C's restarts at 1.
        for (TrpBand* inner = d->GroupLast; inner != breakAt; inner = inner->GroupPrev) {
          AddPending(inner->FooterLink);
          ResetLines(inner, 0);
          ResetLines(inner->FooterLink, 0);
        }
        TrpBand* g = breakAt;
        AddPending(g->FooterLink);
        FlushPending(pb);
        bool atEnd = false;
        if (steppedBack) {
          ds->Next();
        }
        atEnd = ds->Eof();
        if (!atEnd) {
          if (g->BreakAfter && g->Visible) StartNewPage(pb);
          AdvanceGroups(pb, breakAt);
          // The counting step below raises this 0 to 1 for the new group's first record;
          // LineThrough runs on across groups.
          ResetLines(d, 0);
        }
      }
      if (pb.InRecordingMode()) {
        RecordStep(pb, d, 2);
      } else if (counted) {
        ++pb.Current;
        ++d->LineThrough;
        ++d->LineNo;
        if (!ds->Eof() && d->BreakAfter && d->Visible) StartNewPage(pb);
      }
      if (ds->Eof()) break;
    }
    // An entry left here means nothing was flushed after it was queued, so it is dropped and the
    // footer is not printed.
    if (!PendingList.empty()) PendingList.pop_back();
    else EmitBand(pb, d->FooterLink);
  }
}

void TrpReportBuild::AdvanceGroups(TrpPageBuild& pb, TrpBand* from) {
  for (TrpBand* g = from; g; g = g->GroupNext) {
    ++g->LineNo;
    ++g->LineThrough;
    AddPending(g);
  }
}

// A null band, such as a missing header or footer link, is ignored, and so is any band beyond
// kMaxPending.
void TrpReportBuild::AddPending(TrpBand* band) {
  if (!band || static_cast<int>(PendingList.size()) >= kMaxPending) return;
  PendingList.push_back(band);
}

// The list is emptied before printing, so bands queued during PrintBand start a list of their own.
// Bands without content are queued like others and dropped only here, which keeps the pop_back
// calls in RunDataLevel matched to their bands.
void TrpReportBuild::FlushPending(TrpPageBuild& pb) {
  std::vector<TrpBand*> bands;
  bands.swap(PendingList);
  for (TrpBand* b : bands)
    if (b->HasContent()) {
      if (pb.InRecordingMode()) RecordStep(pb, b, 0);
      else PrintBand(pb, *b);
    }
  // The list's room serves the next record, unless a band printed here queued others.
  if (PendingList.empty()) {
    bands.clear();
    PendingList.swap(bands);
  }
}

// Kind 0 is a band to print, 1 a data band's source set to its first record, 2 the move to its
// next record.
void TrpReportBuild::RecordStep(TrpPageBuild& pb, TrpBand* band, int kind) {
  if (pb.InRecordingMode() && band) pb.RecordedSteps.push_back({band, kind});
}

void TrpReportBuild::ResetLines(TrpBand* band, int n) {
  if (!band) return;
  band->LineNo = n;
  for (TrpView* v : band->BandObjects)
    if (auto* memo = dynamic_cast<TrpMemoView*>(v)) memo->LastPrintedText.clear();
}

void TrpReportBuild::EmitBand(TrpPageBuild& pb, TrpBand* band) {
  if (!band) return;
  if (pb.InRecordingMode()) RecordStep(pb, band, 0);
  else PrintBand(pb, *band);
}

void TrpReportBuild::StartNewPage(TrpPageBuild& pb) {
  // Headers and footers printed while a page starts never start another: a flag or script
  // asking for one there would recurse without end.
  if (startingPage_ > 0) return;
  Nesting guard(startingPage_);
  report_.ReportProgress(pageCounter_ + 1);
  // Stopped here (the progress window's 取消): no page is begun that nothing would print on.
  if (report_.TerminateRequested) return;
  if (!pb.NoRepeatHeaders) EmitBand(pb, pb.First(ColumnFooter));
  PrintPageFooters(pb);
  pb.PrintBottom = AreaBottom(pb);
  AddPreparedPage(pb);
  // Cleared only after the footers, because PrintPageFooters reads it to see whether the page
  // being closed was a continued one.
  AppendToPrevious = false;
  EmitBand(pb, pb.First(Overlay));
  pb.PrintY = pb.Page->PrintAreaTop();
  EmitBand(pb, pb.First(PageHeader));
  ShowColumnHeader(pb);
}

void TrpReportBuild::ShowColumnHeader(TrpPageBuild& pb) {
  // The page's columns start here, whether or not a column header band prints above them.
  pb.ColumnTopY = pb.PrintY;
  EmitBand(pb, pb.First(ColumnHeader));
}

// With PageColumns 3, ColumnIndex goes 0, 1, 2 and the next call starts a page. Either way the
// repeating headers above the band follow.
void TrpReportBuild::StartNewColumn(TrpPageBuild& pb, TrpBand* band) {
  if (startingPage_ > 0) return;
  if (pb.ColumnIndex < pb.PageColumns - 1) {
    EmitBand(pb, pb.First(ColumnFooter));
    ++pb.ColumnIndex;
    pb.ColumnShift += pb.ColumnWidth + pb.ColumnGap;
    pb.PrintY = pb.ColumnTopY;
    EmitBand(pb, pb.First(ColumnHeader));
  } else {
    StartNewPage(pb);
  }
  // Only the groups ahead of the given band in the chain repeat; for a data band that is the whole
  // chain.
  for (TrpBand* g : pb.Chains[GroupHeader]) {
    if (g == band) break;
    g->NoInit = true;
    if ((g->BandFlags & bfRepeatHeader) && !pb.NoRepeatHeaders) EmitBand(pb, g);
    g->NoInit = false;
  }
  if (band && band->IsDataBand() && band->HeaderLink && (band->HeaderLink->BandFlags & bfRepeatHeader)) {
    band->HeaderLink->NoInit = true;
    EmitBand(pb, band->HeaderLink);
    band->HeaderLink->NoInit = false;
  }
}

void TrpReportBuild::PrintPageFooters(TrpPageBuild& pb) {
  Nesting guard(startingPage_);
  // The footers close the page: what prints next starts the following page in its first column.
  pb.ColumnIndex = 0;
  pb.ColumnShift = pb.Page->PrintAreaLeft();
  TrpBand* footer = pb.First(PageFooter);
  if (pageCounter_ != 0 || (footer && (footer->BandFlags & bfOnFirstPage))) {
    // Cross bands may have added pages to the right and then put the counter back. With the
    // counter at 2 and five pages prepared, pages 2, 3 and 4 are closed in turn.
    while (pageCounter_ < report_.PreparedPages().Count()) {
      if (!(AppendToPrevious && FooterOnLastPage)) {
        if (report_.OnEndPage) report_.OnEndPage(pageCounter_);
        EmitBand(pb, footer);
      }
      ++pageCounter_;
    }
  }
  // Also needed when page 0 skipped the loop: AddPreparedPage puts the next page at this index.
  pageCounter_ = report_.PreparedPages().Count();
}

}  // namespace report::engine
