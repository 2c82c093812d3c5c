#pragma once
// Keeps the current cell and the selection's anchor on their row records and columns while an
// operation changes the rows or columns under them.
#include <QPoint>
#include <QRect>
#include <functional>
#include <utility>
#include <vector>

#include "stringgrid/ProGrid.h"

namespace stringgrid {

class TProStringGrid::CurrentCellKeeper {
 public:
  // How the current cell is put back at the end:
  //  Follow: onto its record's row and its column (a record hidden now: the nearest row shown
  //    above it, its group's header; one gone: the row now at its old place); while the current
  //    cell keeps its place a range stays, running from the anchor's record to it.
  //  Collapse: the same place, the selection always the current cell alone.
  //  FirstRow: the first data row, the column followed, the selection the current cell alone.
  //  Place: the row it stood on (within the rows left), the column followed, the selection the
  //    current cell alone.
  //  Carry: as Follow, and a selection of one row goes along with the current cell.
  //  StayPut: the current cell and the selection keep their places.
  enum Policy { Follow, Collapse, FirstRow, Place, Carry, StayPut };
  CurrentCellKeeper(TProStringGrid& grid, Policy policy);
  // The merged areas are checked as the outermost keeper ends, then the current cell is put back
  // if Restore has not done so.
  ~CurrentCellKeeper();
  CurrentCellKeeper(const CurrentCellKeeper&) = delete;
  CurrentCellKeeper& operator=(const CurrentCellKeeper&) = delete;

  void SetPolicy(Policy policy) { policy_ = policy; }
  // The current row goes no lower than this display row (the rows before the footers).
  void SetLastRow(int row) { lastRow_ = row; }
  // The current cell goes to this display row instead of its record's (a row inserted there).
  void PutCurrentOn(int row) { putOn_ = row; }
  // A current cell or anchor on a row the operation takes out (a header, sub-header or summary
  // for which `goes` holds) is noted on a book instead: under a header the first book of its
  // group, on a summary the book above it (its group's last), as a librarian reads the group.
  void NoteBooksForRowsGoing(const std::function<bool(const TCellGraphic&)>& goes);
  // Where the current cell's record stands now (shown, hidden or gone).
  RecordPlace CurrentRecord() const;
  // Two display rows exchanged: the records are looked for where they went before the rows are read.
  void RowsExchanged(int a, int b);
  // Puts the current cell and the anchor back now; the keeper is done.
  void Restore();

 private:
  struct Mark {
    quint64 row = 0;  // the row record's id; 0 when there was no record
    int colId = 0;    // the column's lasting id
    QPoint place;     // where it stood when noted
  };
  TProStringGrid& g_;
  Policy policy_;
  bool outer_ = false, done_ = false, noted_ = false;
  bool lastToEnd_ = false;  // no keeper was alive when this one began
  Mark current_, anchor_;
  QRect range_;
  int lastRow_ = -1, putOn_ = -1;
  std::vector<std::pair<int, int>> exchanged_;
  // The display row a mark's record went to by the rows exchanged since it was noted.
  int SeenAt(const Mark& m) const;
};

}  // namespace stringgrid
