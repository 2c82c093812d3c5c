// Printing a band divided across page ends: objects that fit print on this page, text objects
// that do not print the lines that fit and continue at the top of the next page, other objects
// move whole to the next page; an object taller than a whole page prints clipped on its own.
#include "report/MemoView.h"
#include "report/engine/BuildRules.h"
#include "report/engine/ReportBuild.h"

namespace report::engine {

struct SplitPiece {
  TrpView* view;
  int top, height;
  TrpMemoView* text;  // a text laid out by the band's measuring: divisible line by line
  bool placed = false;
  bool continued = false;  // its first part printed on an earlier page
};

namespace {

TrpMemoView* Divisible(TrpView* v) {
  auto* memo = dynamic_cast<TrpMemoView*>(v);
  return memo && memo->StretchPhase != 0 && !memo->PrintedLines.isEmpty() ? memo : nullptr;
}

}  // namespace

int TrpReportBuild::PrintSplit(TrpPageBuild& pb, TrpBand& band) {
  TrpBand* columnFooter = pb.First(ColumnFooter);
  int footer = columnFooter && columnFooter->HasContent() ? columnFooter->Height : 0;
  int needed = std::max(band.NeededHeight, band.Height);
  if (pb.PrintBottom >= band.Top + needed + footer) {
    PrintObjects(pb, band);
    return needed;
  }
  std::vector<SplitPiece> pieces;
  for (TrpView* v : band.BandObjects)
    if (v->ObjectType != 3) pieces.push_back(SplitPiece{v, v->Top, v->Height, Divisible(v)});
  for (const SplitPiece& p : pieces) {
    p.view->RectBeforeStretch = p.view->Bounds();
    p.view->BandMark = false;
  }

  auto print = [&](SplitPiece& p, int top, int height, bool part) {
    p.view->Top = top;
    p.view->Height = height;
    if (p.text && (part || p.continued)) p.text->StretchPhase = 2;
    PrintObject(pb, band, *p.view);
  };
  int used = 0;
  const int pageRoom = pb.PrintBottom - footer - pb.Page->PrintAreaTop() - 2;
  // No page has room for any of it: further breaks would only add empty pages.
  if (pageRoom <= 0) return 0;
  while (!report_.TerminateRequested) {
    int room = pb.PrintBottom - footer - band.Top - 2;
    used = 0;
    bool unplaced = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      SplitPiece& p = pieces[i];
      if (p.placed || p.top < 0 || p.top >= room) {
        unplaced = unplaced || !p.placed;
        continue;
      }
      TrpMemoView* memo = p.text;
      if (p.top + p.height <= room) {
        // The end of a stretched text waits for the band's final height on this page, so that
        // it reaches down as far as its neighbours.
        if (p.continued && (p.view->Flags & 1)) p.view->BandMark = true;
        else print(p, p.top, p.height, false);
        p.placed = true;
        used = std::max(used, p.top + p.height);
      } else if (memo && room - p.top >= memo->MinimumHeight()) {
        int bottom = p.top + p.height;
        memo->Height = room - p.top;
        int rest = memo->RemainingHeight();
        print(p, p.top, room - p.top, true);
        // What did not fit continues at the top of the next page; objects below it move with it.
        ShiftObjectsBelow(pieces, i, bottom, room + rest - bottom);
        p.top = room;
        p.height = rest;
        p.continued = true;
        used = room;
        unplaced = unplaced || rest > 0;
        p.placed = rest == 0;
      } else if (p.top == 0 || (!memo && p.height > pageRoom)) {
        // Taller than a whole page: printed clipped rather than pushed on from page to page.
        print(p, p.top, room - p.top, memo != nullptr);
        p.placed = true;
        used = room;
      } else {
        p.top = room;  // moves whole to the next page
        unplaced = true;
      }
    }
    PrintMarked(pb, band, pieces, used);
    if (!unplaced) break;
    for (SplitPiece& p : pieces)
      if (!p.placed) p.top -= room;
    int page = pageCounter_, column = pb.ColumnIndex;
    NeedsBreak(pb, band, band.Top, 10000);
    band.Top = pb.PrintY;
    // A break that could not happen (refused while a page starts) ends the division here.
    if (page == pageCounter_ && column == pb.ColumnIndex) break;
  }
  for (SplitPiece& p : pieces) {
    p.view->Top = p.view->RectBeforeStretch.top();
    p.view->Height = p.view->RectBeforeStretch.height();
  }
  return used;
}

void TrpReportBuild::PrintMarked(TrpPageBuild& pb, TrpBand& band, std::vector<SplitPiece>& pieces, int height) {
  for (SplitPiece& p : pieces) {
    if (!p.view->BandMark) continue;
    p.view->BandMark = false;
    p.view->Top = p.top;
    p.view->Height = height - p.top;
    if (p.text) p.text->StretchPhase = 2;
    PrintObject(pb, band, *p.view);
  }
}

void TrpReportBuild::ShiftObjectsBelow(std::vector<SplitPiece>& pieces, size_t moved, int bottom, int amount) {
  const TrpView* p = pieces[moved].view;
  for (size_t j = 0; j < pieces.size(); ++j) {
    SplitPiece& q = pieces[j];
    if (j == moved || q.placed || q.top < bottom) continue;
    if (q.view->Left + q.view->Width < p->Left || q.view->Left > p->Left + p->Width) continue;
    q.top += amount;
  }
}

}  // namespace report::engine
