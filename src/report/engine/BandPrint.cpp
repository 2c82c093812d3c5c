// Printing one band: script, breaks, stretching, its objects and aggregates.
#include "report/engine/ReportBuild.h"

#include <typeinfo>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Money.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Stream.h"
#include "report/script/Value.h"
#include "report/OpaqueView.h"
#include "report/engine/BuildRules.h"

namespace report::engine {

using namespace build;
using script::EDSError;
using script::EParserError;
using script::TrpDataset;

// ---- one band ----

bool TrpReportBuild::PrintBand(TrpPageBuild& pb, TrpBand& band) {
  // A band that shows itself (SHOWBAND in its own script) would nest without end.
  if (bandDepth_ >= kMaxBandDepth) {
    ComposeCalcError(QStringLiteral("带区嵌套打印过深，报表无法生成"), band.BandObject);
    return false;
  }
  Nesting depth(bandDepth_);
  TrpBand* savedBand = activeBand_;
  activeBand_ = &band;
  scope_.ActiveBand = &band.Agg;
  ActiveView = band.BandObject;
  band.NeededHeight = -1;
  band.NewPageCount = band.NewColumnCount = 0;
  if (report_.OnBeginBand) report_.OnBeginBand(band.BandObject);
  bool result = false;
  // A different band closes an unfinished row of band columns.
  TrpBand* last = pb.LastPrintedBand;
  if (last && last != &band && last->HasContent() && last->BandColumnCounter > 1) {
    pb.ColumnShift = last->RowStartShift;
    pb.PrintY += last->Height;
    last->BandColumnCounter = 1;
  }
  band.ScriptMovedY = false;
  if (band.BandObject && !band.SkipScript) {
    band.Visible = band.BandObject->Visible;
    RunScript(band.Script, band.BandObject);
    band.Visible = band.BandObject->Visible;
  }
  band.SkipScript = false;
  const int keptY = pb.PrintY;
  auto finish = [&] {
    if (report_.OnEndBand) report_.OnEndBand(band.BandObject);
    activeBand_ = savedBand;
    scope_.ActiveBand = savedBand ? &savedBand->Agg : nullptr;
    return result;
  };
  if (report_.TerminateRequested) return finish();
  for (int i = 0; i < band.NewPageCount; ++i) {
    pb.ColumnIndex = pb.PageColumns - 1;
    StartNewColumn(pb, &band);
  }
  for (int i = 0; i < band.NewColumnCount; ++i) StartNewColumn(pb, &band);
  // A script that set CURY and asked for a new page or column goes on at that place there.
  if (band.ScriptMovedY && (band.NewPageCount > 0 || band.NewColumnCount > 0)) pb.PrintY = keptY;
  if (!band.Visible) {
    if (band.ChildLink && band.ChildWhenHidden) PrintBand(pb, *band.ChildLink);
    if (band.IsDataBand()) Accumulate(band);
    return finish();
  }
  if (band.Type == ColumnHeader) pb.ColumnTopY = pb.PrintY;
  if (band.Type == PageFooter) band.Top = pb.PrintBottom;
  if (!band.HasContent()) return finish();
  band.NeededHeight = std::max(band.NeededHeight, band.Height);
  if (band.Type != PageFooter && band.Type != Overlay && band.Type != ColumnFooter && band.Type != NoBand) {
    int h = MeasureHeight(band);
    // On a subreport page a band that does not fit waits for the next page of the band that
    // shows it (unless it is already at the top there: it prints clipped rather than wait forever).
    if (pb.IsSubreportPage && pb.PrintY + h > pb.PrintBottom && pb.PrintY != pb.RoundTop) {
      result = true;
      return finish();
    }
    if (!pb.IsSubreportPage && pb.PrintY + h > pb.PrintBottom && !band.SplitMode) {
      // A band that would fit on an empty page goes to the next one; a taller band is divided
      // from here on, never preceded by a page of its own nor printed past the paper's edge.
      if (pb.PrintBottom - pb.Page->PrintAreaTop() >= h) {
        NeedsBreak(pb, band, 0, 10000);
        result = true;
      }
      if (pb.PrintY + h > pb.PrintBottom) band.SplitMode = true;
    }
  }
  PrintBody(pb, band);
  band.SplitMode = band.Splits;
  if (band.ChildLink) PrintBand(pb, *band.ChildLink);
  if (!band.IsDataBand() && band.Type != GroupHeader && band.BreakAfter && band.Visible) StartNewPage(pb);
  if (!band.NoInit) {
    if (band.Type != PageFooter || pageCounter_ + 1 == report_.PreparedPages().Count())
      ResetAggregates(pb, band);
  }
  return finish();
}

int TrpReportBuild::MeasureHeight(TrpBand& band) {
  int result = band.Grows ? MeasureCrossHeight(band) : band.Height;
  band.NeededHeight = std::max(band.NeededHeight, result);
  return result;
}

int TrpReportBuild::MeasureObjects(TrpBand& band, std::vector<std::pair<TrpView*, int>>* kept) {
  int result = band.Height;
  for (TrpView* v : band.BandObjects) {
    auto* s = dynamic_cast<TrpStretcheable*>(v);
    if (!s) continue;
    if (kept) kept->emplace_back(v, v->Height);
    try {
      result = std::max(result, v->Top + s->CalcHeight());
    } catch (const EParserError& e) {
      ComposeCalcError(e.Message(), v);
    }
  }
  // A cross cell's text is measured with the column it prints in.
  for (auto& [v, cross] : band.Cells) {
    auto* s = dynamic_cast<TrpStretcheable*>(v);
    if (!s) continue;
    try {
      result = std::max(result, v->Top + s->CalcHeight());
    } catch (const EParserError& e) {
      ComposeCalcError(e.Message(), v);
    }
    if (auto* memo = dynamic_cast<TrpMemoView*>(v)) memo->StretchPhase = 0;
  }
  return result;
}

int TrpReportBuild::MeasureCrossHeight(TrpBand& band) {
  TrpBand* data = activePage_ ? activePage_->First(CrossData) : nullptr;
  if (!band.HasCrossCells() || band.Type == PageFooter || !data) {
    int result = MeasureObjects(band, nullptr);
    band.NeededHeight = std::max(band.NeededHeight, result);
    return result;
  }
  // The columns are announced as they are measured (the width is not used here); the tallest wins.
  int result = band.Height;
  if (report_.OnBeginColumn) report_.OnBeginColumn(band.BandObject);
  script::TrpDataset* ds = data->RowSource ? data->RowSource : band.ColumnSource;
  if (!ds) {
    result = MeasureObjects(band, nullptr);
  } else {
    int column = 1;
    for (ds->First(); !ds->Eof() && !report_.TerminateRequested; ds->Next()) {
      int unused = 0;
      if (report_.OnPrintColumn) report_.OnPrintColumn(column, unused);
      ++column;
      result = std::max(result, MeasureObjects(band, nullptr));
    }
  }
  band.NeededHeight = std::max(band.NeededHeight, result);
  return result;
}

void TrpReportBuild::GrowObjects(TrpBand& band, int height, std::vector<std::pair<TrpView*, int>>* kept) {
  for (TrpView* v : band.BandObjects) {
    kept->emplace_back(v, v->Height);
    if (dynamic_cast<TrpStretcheable*>(v) && (v->Flags & 1) && v->Height > 0) v->Height = height - v->Top;
  }
}

void TrpReportBuild::RestoreHeights(std::vector<std::pair<TrpView*, int>>& kept) {
  for (auto& [v, h] : kept) v->Height = h;
  kept.clear();
}

bool TrpReportBuild::NeedsBreak(TrpPageBuild& pb, TrpBand& band, int top, int height) {
  if (band.Type == ColumnFooter) return false;
  TrpBand* columnFooter = pb.First(ColumnFooter);
  int footer = columnFooter && columnFooter->HasContent() ? columnFooter->Height : 0;
  if (pb.PrintBottom >= top + height + footer) return false;
  if (!pb.IsSubreportPage) StartNewColumn(pb, &band);
  return true;
}

void TrpReportBuild::PrintBody(TrpPageBuild& pb, TrpBand& band) {
  int keptTop = band.Top;
  bool fixed = FixedPosition(band.Type);
  if (!fixed) band.Top = pb.PrintY;
  std::vector<std::pair<TrpView*, int>> heights;
  int advance = band.Height;
  if (band.Grows) {
    int a = band.NeededHeight;
    GrowObjects(band, a, &heights);
    band.DrawnHeight = a;
    if (!fixed && !band.SplitMode) {
      NeedsBreak(pb, band, band.Top, a);
      band.Top = pb.PrintY;
    }
    advance = a;
  } else if (!fixed && !band.SplitMode) {
    NeedsBreak(pb, band, band.Top, band.Height);
    band.Top = pb.PrintY;
  }
  if (band.SplitMode && !fixed) {
    band.Top = pb.PrintY;
    advance = band.DrawnHeight = PrintSplit(pb, band);
  } else {
    PrintObjects(pb, band);
    if (band.HasCrossCells() && band.Type != PageFooter) PrintCross(pb, band);
  }
  if (band.HasSubreports && !fixed && !FirstPassOnly) {
    int page = pageCounter_;
    int bottom = PrintSubreports(pb, band);
    pb.PrintY = page == pageCounter_ ? std::max(band.Top + advance, bottom) : bottom;
    advance = 0;
  }
  RestoreHeights(heights);
  if (!fixed) pb.PrintY += advance;
  if (pb.LastPrintedBand != &band) band.BandColumnCounter = 1;
  pb.LastPrintedBand = &band;
  // Band columns: records side by side, then a new row under the first.
  TrpBandView* bv = band.BandObject;
  if (bv && bv->Columns > 1 && bv->NewColumnAfter == 1) {
    if (band.BandColumnCounter == 1) band.RowStartShift = pb.ColumnShift;
    int before = band.BandColumnCounter++;
    if (band.BandColumnCounter > bv->Columns) {
      pb.ColumnShift = band.RowStartShift;
      band.BandColumnCounter = 1;
    } else {
      pb.ColumnShift = (bv->ColumnWidth + bv->ColumnGap) * before + band.RowStartShift;
      pb.PrintY -= band.NeededHeight;
    }
  }
  band.Top = keptTop;
  if (band.IsDataBand()) Accumulate(band);
}

void TrpReportBuild::PrintObjects(TrpPageBuild& pb, TrpBand& band) {
  for (TrpView* v : band.BandObjects) {
    if (report_.TerminateRequested) return;
    if (v->ObjectType == 3) continue;  // subreports print after the band's own objects
    PrintObject(pb, band, *v);
  }
}

void TrpReportBuild::PrintObject(TrpPageBuild& pb, TrpBand& band, TrpView& view) {
  // A class this build does not know cannot be drawn, and its record would hide the objects
  // after it on the prepared page. The class has no subclasses: its exact type is asked, far
  // cheaper per printed object than a cast.
  if (typeid(view) == typeid(TrpOpaqueView)) return;
  ActivePage = pb.Page;
  try {
    if (!FirstPassOnly || band.SplitMode) {
      int left = view.Left, top = view.Top;
      printShift_ = pb.ColumnShift - pb.Page->PrintAreaLeft();
      view.Left = left + printShift_;
      view.Top = top + band.Top;
      if (report_.PreparedPages().Count() > 0) report_.PreparedPages().AppendObject(pageCounter_, view);
      // A neighbour-aligned object keeps the place it took, so the next one on its line packs
      // against it.
      const bool packed = view.BandAlign == 1 || view.BandAlign == 2 || view.BandAlign == 7;
      view.Left = packed ? view.Left - printShift_ : left;
      printShift_ = 0;
      view.Top = top;
      if (!ObserverList.empty())
        if (auto* memo = dynamic_cast<TrpMemoView*>(&view); memo && memo->StretchPhase < 2)
          for (TrpView* observer : ObserverList)
            if (observer != &view) observer->ObserveView(view);
    } else {
      auto* memo = dynamic_cast<TrpMemoView*>(&view);
      if (!memo || memo->StretchPhase == 0) {
        ActiveView = &view;
        RunViewScript(view);
      }
      if (memo) memo->StretchPhase = 0;
    }
  } catch (const EParserError& e) {
    ComposeCalcError(e.Message(), &view);
  } catch (const EDSError& e) {
    ComposeCalcError(e.Message(), &view);
  } catch (const std::exception& e) {
    ComposeCalcError(QString::fromUtf8(e.what()), &view);
  }
}

void TrpReportBuild::Accumulate(TrpBand& band) {
  if (band.Aggregates.Count() == 0) return;
  try {
    band.Aggregates.Accumulate([this](const QString& e) { return scope_.Evaluate(e); }, band.Visible);
  } catch (const EParserError& e) {
    ComposeCalcError(e.Message(), band.BandObject);
  }
}

void TrpReportBuild::ResetAggregates(TrpPageBuild& pb, TrpBand& band) {
  if (band.Type == GroupHeader) {
    bool from = false;
    for (TrpBand* g : pb.Chains[GroupHeader]) {
      from = from || g == &band;
      if (!from) continue;
      try {
        g->GroupValue = scope_.Evaluate(g->GroupExpr);
        g->HasGroupValue = true;
      } catch (const EParserError& e) {
        ComposeCalcError(e.Message(), g->BandObject);
      }
    }
    return;
  }
  for (script::TrpAggregates* owner : band.Agg.Owners) owner->Reset(band.Name);
}

}  // namespace report::engine
