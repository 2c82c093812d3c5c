// Cross bands: per row band, the header column, one column per record of the cross data set and
// the footer column; columns past the right edge continue on further prepared pages.
#include "report/engine/BuildRules.h"
#include "report/engine/ReportBuild.h"

namespace report::engine {

void TrpReportBuild::PrintCrossCells(TrpPageBuild& pb, TrpBand& cross, TrpBand& row, int x) {
  TrpBand* savedBand = activeBand_;
  script::TrpAggregateBand* savedAgg = scope_.ActiveBand;
  activeBand_ = &cross;
  if (auto agg = row.CellAgg.find(&cross); agg != row.CellAgg.end()) {
    agg->second.Column = pb.Column;
    scope_.ActiveBand = &agg->second;
  }
  cross.LineNo = row.LineNo;
  cross.LineThrough = row.LineThrough;
  if (cross.Type == CrossData) cross.AggregateOwner = &row;
  for (auto& [view, owner] : row.Cells) {
    if (owner != &cross || report_.TerminateRequested) continue;
    if (FirstPassOnly) {
      RunViewScript(*view);
      continue;
    }
    int left = view->Left, top = view->Top;
    printShift_ = x + pb.ColumnShift - pb.Page->PrintAreaLeft();
    view->Left = left + printShift_;
    view->Top = top + row.Top;
    try {
      if (pageCounter_ < report_.PreparedPages().Count()) report_.PreparedPages().AppendObject(pageCounter_, *view);
    } catch (const std::exception& e) {
      ComposeCalcError(QString::fromUtf8(e.what()), view);
    }
    printShift_ = 0;
    view->Left = left;
    view->Top = top;
    view->OwnerBand = &cross;
  }
  activeBand_ = savedBand;
  scope_.ActiveBand = savedAgg;
}

void TrpReportBuild::AccumulateColumn(TrpPageBuild& pb, TrpBand& row) {
  auto evaluate = [this](const QString& e) { return scope_.Evaluate(e); };
  try {
    if (TrpBand* cross = pb.First(CrossData)) cross->Aggregates.Accumulate(evaluate, true);
    if (row.IsDataBand()) row.Aggregates.AccumulateColumn(evaluate, pb.Column);
  } catch (const script::EParserError& e) {
    ComposeCalcError(e.Message(), row.BandObject);
  }
}

void TrpReportBuild::CrossPageCheck(TrpPageBuild& pb, TrpBand& row, int width, int* x, int firstPage) {
  if (*x + width <= pb.Page->PrintAreaRight()) return;
  *x = pb.Page->PrintAreaLeft();
  ++pageCounter_;
  if (pageCounter_ >= report_.PreparedPages().Count()) {
    // A further page for the columns that do not fit across; the rows keep their height. A stop
    // (the progress window's 取消) before it begins leaves no page of a header alone.
    report_.ReportProgress(pageCounter_ + 1);
    if (report_.TerminateRequested) return;
    AddPreparedPage(pb);
    int y = pb.PrintY;
    TrpBand* header = pb.First(PageHeader);
    EmitBand(pb, pb.First(Overlay));
    if (header && (firstPage > 0 || (header->BandFlags & bfOnFirstPage))) {
      pb.PrintY = pb.Page->PrintAreaTop();
      EmitBand(pb, header);
    }
    pb.PrintY = y;
  }
  TrpBand* header = pb.First(CrossHeader);
  if (header && (header->BandFlags & bfRepeatHeader)) {
    PrintCrossCells(pb, *header, row, *x);
    *x += header->Width;
  }
}

void TrpReportBuild::PrintCross(TrpPageBuild& pb, TrpBand& row) {
  int kept = pageCounter_;
  int x = 0;
  pb.Column = 1;
  if (report_.OnBeginColumn) report_.OnBeginColumn(row.BandObject);
  // Sums across this row's columns start again.
  TrpBand* data = pb.First(CrossData);
  for (auto& [cross, agg] : row.CellAgg)
    if (data && cross->Type == CrossFooter) data->Aggregates.Reset(agg.Name);
  if (TrpBand* header = pb.First(CrossHeader)) {
    RunScript(header->Script, header->BandObject);
    PrintCrossCells(pb, *header, row, header->Left);
    x = header->Left + header->Width;
  }
  if (data) {
    if (x == 0) x = data->Left;
    // The cross-data band's own source, else the one it names for this row band.
    script::TrpDataset* ds = data->RowSource ? data->RowSource : row.ColumnSource;
    // A master footer comes after its data set has ended: it prints as many columns as the
    // rows above it had.
    std::unique_ptr<script::TrpUserDataset> counted;
    if (ds) {
      ds->First();
      if (row.Type == MasterFooter && ds->Eof() && data->MaxCrossColumns > 0) {
        counted = std::make_unique<script::TrpUserDataset>();
        counted->RangeEnd = script::reCount;
        counted->RangeEndCount = data->MaxCrossColumns;
        ds = counted.get();
        ds->First();
      }
    }
    if (ds) {
      int columns = 0;
      while (!ds->Eof() && !report_.TerminateRequested) {
        ActiveView = data->BandObject;
        // The handler may give this column another width.
        if (report_.OnPrintColumn) report_.OnPrintColumn(pb.Column, data->Width);
        RunScript(data->Script, data->BandObject);
        CrossPageCheck(pb, row, data->Width, &x, kept);
        PrintCrossCells(pb, *data, row, x);
        AccumulateColumn(pb, row);
        x += data->Width;
        ++pb.Column;
        ++columns;
        ds->Next();
      }
      data->MaxCrossColumns = std::max(data->MaxCrossColumns, columns);
    }
  }
  if (TrpBand* footer = pb.First(CrossFooter)) {
    if (x == 0) x = footer->Left;
    RunScript(footer->Script, footer->BandObject);
    CrossPageCheck(pb, row, footer->Width, &x, kept);
    PrintCrossCells(pb, *footer, row, x);
  }
  // What the cells showed starts again (per column sums after the footer row shows them).
  for (auto& [cross, agg] : row.CellAgg)
    for (script::TrpAggregates* owner : agg.Owners) owner->Reset(agg.Name);
  pageCounter_ = kept;
}

}  // namespace report::engine
