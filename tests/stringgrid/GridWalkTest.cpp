// A seeded random walk over every operation the grid offers a program or a user, checked after
// every step against a plain model of the books: every row's cells belong to one book, no book is
// lost or doubled (hidden rows included), each book's modified mark and pick are on its own row,
// grouped each book stands under the header of its category (a row inserted or moved into a group
// joins it; a header is not a book), a closed group shows none of its books, a book the program hid
// stays hidden whatever opens, closes or moves, a sort leaves each group's shown books in order, the
// footer totals the prices shown, a control stays in its book's cell as rows and columns come, go and
// move, a column picked stays picked as columns come, go and move and, sub-grouped on price, a book
// has the price of the sub-group it stands in. The current cell stays on its book through every
// change of the rows or columns (a book hidden hands it to the nearest row shown above it, its
// group's header; Group and SubGroup put it on the first row; a removal leaves it at its place),
// and the selection never lies past the last row or column. A cell being typed in when the program
// exchanges rows or sorts a range keeps what was typed on its book; a shelf emptied and filled again
// shows its selection again; the program's hidden rows stay hidden through sub-grouping. A cell being
// typed in when the program walks the undo log, merges, clears, pastes or reads a block of cells
// over it has what was typed stored first, as an undo step of its own; one that marks or unmarks
// text, merges equal cells (by a call or through the list of merged columns), copies or cuts works
// from what was typed. The notes of books standing together are merged (equal ones by a call or
// through that list, any two by MergeCells) and, while merged, typed over and the log walked back
// and forth: each logged change goes back into its own book's cell, whichever merge covers it;
// then the merges are split again, or kept for the steps after: an area goes with its books while
// they stand together in their order (or are all hidden), and is split, each book showing its own
// note, once they part (a sort, a move, a row put or taken out among them, a book refiled).
// Grouped by a category column that holds a merged area (merged while the filter hid rows too,
// sorted for grouping or not), each book stands under the category it shows: the area's, while
// its books stand together in their order, else its own; categories that read as numbers or
// times among the words make one group each. The find's highlight is switched on and off from the
// search bar (typing into its box, its button, closing it) and by the program's calls (over the
// grid, a book's cell, a column), and stays on for the steps after, whatever they do (filter,
// close groups, group, ungroup, merge): after every step each cell shown is drawn with the marks
// the model's highlight puts on it (a book's cell by its book and field, wherever it went), the
// headings and the footer with none, and no value holds a mark. A note the program wrote with "<",
// "&", an entity's letters or a tag in it (the highlight's own too) is highlighted, opened in every
// editor kind (which shows it as the cell does, its entities read as the painter reads them) and
// left untouched, changing nothing, or typed over and the typing undone, the highlight on or off;
// a note being typed while the program switches the highlight stays open. A note written as a
// text a spin's kind reads (a time without seconds, a date of single digits) opens in that spin as
// it stands and steps from the value it reads, the field the caret is in, keeping the fields it
// shows.
// A column's heading typed over
// while the program moves, inserts or removes columns goes to that column's heading, which every
// column keeps through every step. After every step the undo
// log holds the model's steps, those undone after the rest, so that the cells and the log agree
// and every value logged stays reachable. Every step meets every state: grouped, sub-grouped,
// filtered, closed, hidden, with ExpandOne on or off.
// LIBRARY_WALK_SEEDS (default 6), LIBRARY_WALK_STEPS (default 120) and LIBRARY_WALK_SEED (the
// first seed, default 1) make the walk longer or replay one; a failing walk prints its seed and
// its steps. LIBRARY_WALK_TRACE prints each step with the group headers' spans, the
// rows' node levels and the numbers shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <memory>
#include <map>
#include <set>
#include <random>

#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

enum Field { kId, kCategory, kPrice, kNote, kBlank };

struct Book {
  int id = 0;
  QString fields[4];  // by Field
  bool modified = false, picked = false;
  // Sub-grouped on price, its price cell holds a price written since (the others are emptied): that
  // one stands when the sub-group goes, the others take their sub-group's.
  bool ownPrice = false;
  // Grouped while a merge covered its category, it is filed under the area's category (filedAs);
  // ungrouped under that title still, it gets its own category back.
  QString ownCategory, filedAs;
  bool filed = false;
};

struct UndoEntry {
  int book;
  Field field;
  QString before, after;
};

int EnvNumber(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

class GridWalk {
 public:
  GridWalk(unsigned seed, int steps) : seed_(seed), steps_(steps), random_(seed), e_(5, 13) {
    g().SetUndoRedo(&log_);
    block_.SetColCount(2);  // larger than the blocks taken, which are then no whole grid
    block_.SetRowCount(3);
    g().ShowModified.Enabled = true;
    g().MouseActions.DisjunctRowSelect = true;
    g().MouseActions.RowSelectPersistent = seed % 2 == 0;
    g().Navigation.MoveRowOnSort = true;  // picks travel with sorted rows
    g().Navigation.AppendOnArrowDown = true;
    g().Navigation.AllowInsertRow = true;
    g().Navigation.AllowDeleteRow = true;
    g().SortSettings.Show = true;
    g().SetGridOptions(g().GridOptions() | grid::goColMoving | goRowMoving | grid::goRangeSelect);
    cols_ = {kBlank, kId, kCategory, kPrice, kNote};
    headings_ = {{kId, "编号"}, {kCategory, "类别"}, {kPrice, "价格"}, {kNote, "备注"}};
    for (int c = 1; c < 5; ++c) g().WriteCellText(c, 0, headings_[cols_[static_cast<size_t>(c)]]);
    g().MouseActions.FixedRowsEdit = fceRightClick;
    ResetFirstOrder();
    for (int r = 1; r < g().RowCount(); ++r) {
      const Book b = NewBook();
      WriteBook(b, r);
      order_.push_back(b.id);
      books_.push_back(b);
    }
    // Every third seed totals the shown prices in a footer row; every fourth groups with summaries.
    if (seed % 3 == 0) {
      g().FloatingFooter.CalculateHiddenRows = false;
      g().SetRowCount(g().RowCount() + 1);  // the footer takes the last row
      g().FloatingFooter.SetVisible(true);
      g().GetCellProperties(ColOf(kPrice), g().RowCount() - 1)->CalcKind = 1;
      g().RecalcFooter();
    }
    g().Grouping.Summary = seed % 4 == 1;
    // Every fifth seed a click on a node's glyph makes its header current.
    g().MouseActions.MoveRowOnNodeClick = seed % 5 == 2;
  }

  // False when a check failed (the failure is reported).
  bool Run() {
    if (!Check("start")) return false;
    for (int step = 0; step < steps_; ++step) {
      NoteCurrent();
      const QString done = Step();
      if (done.isEmpty()) continue;
      log_steps_ << done;
      if (qEnvironmentVariableIsSet("LIBRARY_WALK_TRACE")) {
        QStringList spans;
        for (int d = g().FixedRows(); d < g().RowCount(); ++d)
          if (g().IsNodeRow(d)) spans << QStringLiteral("%1@%2/r%3:%4%5").arg(Title(d)).arg(d).arg(g().RealRowIndex(d)).arg(g().NodeSpan(d)).arg(g().IsContractedNode(d) ? "c" : "");
        QStringList levels;
        for (int real = 0; real < g().RowCount() + g().HiddenRowCount(); ++real) {
          const TCellProperties* p = g().RealRowCellObject(0, real);
          levels << QString::number(p ? p->NodeLevel : 0);
        }
        QStringList merges;
        for (int d = g().FixedRows(); ColOf(kNote) >= 0 && d < g().DataRowEnd(); ++d) {
          const QPoint base = g().BaseCell(ColOf(kNote), d);
          if (base.y() != d || g().CellSpan(ColOf(kNote), d).y() > 0) merges << QStringLiteral("%1>%2/%3").arg(d).arg(base.y()).arg(g().CellSpan(ColOf(kNote), d).y());
        }
        qInfo().noquote() << done << "|" << spans.join(' ') << "| levels" << levels.join("") << "| merged" << merges.join(' ') << Column(ColOf(kId));
      }
      if (!Check(done)) return false;
    }
    return Tidy();
  }

 private:
  TProStringGrid& g() { return e_.grid; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  template <class T>
  T Any(const std::vector<T>& v) { return v[static_cast<size_t>(Pick(0, static_cast<int>(v.size()) - 1))]; }
  bool Grouped() { return g().GroupedColumn() >= 0; }
  bool Footer() { return g().FloatingFooter.Visible; }
  int ColOf(Field f) const {
    for (size_t c = 1; c < cols_.size(); ++c) {
      if (cols_[c] == f) return static_cast<int>(c);
    }
    return -1;
  }
  Book* Find(int id) {
    for (Book& b : books_) {
      if (b.id == id) return &b;
    }
    return nullptr;
  }
  int IdAt(int displayRow) {
    const QString t = g().ReadCellText(ColOf(kId), displayRow);
    return t.startsWith('#') ? t.mid(1).toInt() : -1;
  }
  std::vector<int> ShownBookRows() {
    std::vector<int> rows;
    for (int r = g().FixedRows(); r < g().RowCount(); ++r) {
      if (IdAt(r) >= 0) rows.push_back(r);
    }
    return rows;
  }
  // The cell lies wholly in view, where the pointer can reach it.
  bool Visible(int col, int row) {
    // A column or row scrolled out lies under the fixed ones.
    if ((col >= g().FixedCols() && col < g().LeftCol()) || (row >= g().FixedRows() && row < g().TopRow())) return false;
    const QRect r = g().UnclippedCellRect(col, row);
    // The search bar lies over the bottom of the cells while it shows.
    QRect area = g().viewport()->rect();
    if (g().SearchPanel()->isVisible()) area.setBottom(area.bottom() - g().SearchPanel()->height());
    return !r.isEmpty() && area.contains(r);
  }
  // Shown book rows whose cell in `col` the pointer can reach (scrolled into view first).
  int ReachableBookRow(int col) {
    const std::vector<int> rows = ShownBookRows();
    if (rows.empty() || col < 0) return -1;
    const int d = Any(rows);
    g().MakeCellVisible(col, d);
    return Visible(col, d) ? d : -1;
  }
  int RowSelectIndex(int displayRow) {
    return g().MouseActions.RowSelectPersistent ? g().RealRowIndex(displayRow) : displayRow;
  }
  // The title of a group header: the one text its row holds.
  QString Title(int nodeRow) {
    for (int c = 1; c < g().ColCount(); ++c) {
      const QString t = g().ReadCellText(c, nodeRow);
      if (!t.isEmpty()) return t;
    }
    return {};
  }
  // The category of the group a shown row stands in ("" ungrouped or above every header).
  QString GroupAt(int displayRow) {
    for (int r = displayRow; r >= g().FixedRows(); --r) {
      if (g().IsNodeRow(r) && g().RowNodeLevel(r) <= 1) return Title(r);
    }
    return {};
  }
  // What a Shift+click's range is known by at a row: a book by its number, a header by its level,
  // its group and its title, a summary by the header above it and its place among the summaries
  // under that header ("" for any other row).
  QString EndAt(int displayRow) {
    if (IdAt(displayRow) >= 0) return QStringLiteral("#%1").arg(IdAt(displayRow));
    if (g().IsNodeRow(displayRow))
      return QStringLiteral("%1/%2/%3").arg(g().RowNodeLevel(displayRow)).arg(GroupAt(displayRow), Title(displayRow));
    if (!g().IsSummaryRow(displayRow)) return {};
    int r = displayRow, below = 0;
    for (; r >= g().FixedRows() && !g().IsNodeRow(r); --r) below += g().IsSummaryRow(r) ? 1 : 0;
    return QStringLiteral("sum %1 under %2").arg(below).arg(r >= g().FixedRows() ? EndAt(r) : QString());
  }
  // Sub-grouped, the title of the sub-group a shown row stands in ("" outside one): a book in a
  // sub-group has its price, which ungrouping gives back to it.
  QString SubGroupAt(int displayRow) {
    for (int r = displayRow; r >= g().FixedRows(); --r) {
      if (g().IsNodeRow(r)) return g().RowNodeLevel(r) >= 2 ? Title(r) : QString();
    }
    return {};
  }
  // A book moved while grouped takes the category of the group it landed in (none above every
  // header, which the check then finds), and sub-grouped the price of its sub-group.
  // The filter may hide it where it lands: the groups are read along the real rows.
  void TakeGroupOf(int id) {
    if (!Grouped()) return;
    const auto [group, sub] = GroupsOf(id);
    Find(id)->fields[kCategory] = group;
    if (subGrouped_ && !Find(id)->ownPrice) Find(id)->fields[kPrice] = sub;
  }
  void SetSubGrouped(bool on) {
    subGrouped_ = on;
    for (Book& b : books_) b.ownPrice = false;
  }
  // The titles of the group and the sub-group a book stands in, read along the real rows.
  std::pair<QString, QString> GroupsOf(int id) {
    const std::vector<int> ids = RealIds();
    QString group, sub;
    for (int real = g().FixedRows(); real < static_cast<int>(ids.size()); ++real) {
      // A header may be hidden too (a sub-header in a closed group): it is read from its record.
      const TCellProperties* p = g().RealRowCellObject(0, real);
      const TCellGraphic* node = p ? p->Graphic() : nullptr;
      if (node && node->CellType == ctNode) {
        QString title;
        for (int c = 1; c < g().ColCount() && title.isEmpty(); ++c) title = g().RealRowCellText(c, real);
        if (p->NodeLevel <= 1) group = title, sub.clear();
        else sub = title;
        continue;
      }
      if (ids[static_cast<size_t>(real)] == id) return {group, sub};
    }
    return {};
  }
  Book NewBook() {
    Book b;
    b.id = nextId_++;
    b.fields[kId] = QStringLiteral("#%1").arg(b.id);
    // Now and then a category that reads as a number or a time among the words.
    b.fields[kCategory] = Chance(25) ? QStringList{"12", "5", "9:30"}[Pick(0, 2)] : QStringList{"甲", "乙", "丙"}[Pick(0, 2)];
    b.fields[kPrice] = QString::number(Pick(10, 90));
    b.fields[kNote] = QStringLiteral("注%1").arg(b.id);
    return b;
  }
  void WriteBook(const Book& b, int row) {
    for (size_t c = 1; c < cols_.size(); ++c) {
      if (cols_[c] != kBlank) g().WriteCellText(static_cast<int>(c), row, b.fields[cols_[c]]);
    }
  }
  // A new book on the row just added at display `row`, at real position `real` of the order;
  // grouped, it joins the group it was added in.
  void PlaceNewBook(int row, int real, const QString& group = {}) {
    Book b = NewBook();
    if (Grouped()) b.fields[kCategory] = group;
    // Sub-grouped, the price written into the emptied column stands when the sub-group goes.
    WriteBook(b, row);
    b.ownPrice = subGrouped_;
    const size_t at = static_cast<size_t>(std::clamp(real - g().FixedRows(), 0, static_cast<int>(order_.size())));
    order_.insert(order_.begin() + static_cast<long>(at), b.id);
    books_.push_back(b);
  }
  void Forget(int id) {
    books_.erase(std::remove_if(books_.begin(), books_.end(), [&](const Book& b) { return b.id == id; }), books_.end());
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    hiddenByCall_.erase(std::remove(hiddenByCall_.begin(), hiddenByCall_.end(), id), hiddenByCall_.end());
  }
  // A change the grid logs as a step: it leaves nothing to redo.
  void Logged(const UndoEntry& u) {
    undo_.push_back(u);
    redo_.clear();
  }
  // A logged value written back by Undo or Redo. Sub-grouped, a price written into its cell stands
  // (it is what the user did last); an empty one yields to the sub-group's, which ungrouping gives back.
  void WriteBack(const UndoEntry& u, const QString& value) {
    Book* b = Find(u.book);
    if (!b) return;
    const bool sub = subGrouped_ && u.field == kPrice;
    b->fields[u.field] = sub && value.isEmpty() ? GroupsOf(u.book).second : value;
    if (sub) b->ownPrice = !value.isEmpty();
  }
  void PickAlone(int id) {
    for (Book& b : books_) b.picked = b.id == id;
  }
  // The books in the grid's real order (hidden rows too); -1 for rows of no book.
  std::vector<int> RealIds() {
    std::map<int, const TGridItem*> hidden;
    for (const TGridItem& item : g().HiddenRowItems()) hidden[item.Idx] = &item;
    std::vector<int> ids;
    const int idCol = ColOf(kId);
    for (int real = 0; real < g().RowCount() + g().HiddenRowCount(); ++real) {
      QString t;
      if (auto it = hidden.find(real); it != hidden.end()) {
        const auto& cells = it->second->Items;
        if (idCol < static_cast<int>(cells.size())) t = cells[static_cast<size_t>(idCol)].text;
      } else {
        t = g().ReadCellText(idCol, g().DisplRowIndex(real));
      }
      ids.push_back(real < g().FixedRows() || !t.startsWith('#') ? -1 : t.mid(1).toInt());
    }
    return ids;
  }
  // Inserted or removed columns start the record of the first order afresh.
  void ResetFirstOrder() {
    firstOrder_.clear();
    for (size_t c = 0; c < cols_.size(); ++c) firstOrder_.push_back(static_cast<int>(c));
  }
  void AdoptOrder() {
    order_.clear();
    for (int id : RealIds()) {
      if (id >= 0) order_.push_back(id);
    }
  }
  // Rows shown again by grouping, ungrouping or the filter going off: those hidden by a call too.
  void AllShownAgain() { hiddenByCall_.clear(); }
  // A press and release of the left button on a cell.
  void Click(int col, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(g().viewport(), Qt::LeftButton, mods, g().UnclippedCellRect(col, row).center());
  }

  // The book the current cell stands on before a step (-1 on a header, a summary or the footer),
  // and where it stood.
  void NoteCurrent() {
    current_ = Kept{};
    const int row = g().Row();
    currentId_ = Footer() && row == g().RowCount() - 1 ? -1 : IdAt(row);
    currentRow_ = row;
    currentField_ = g().Col() < static_cast<int>(cols_.size()) ? cols_[static_cast<size_t>(g().Col())] : kBlank;
  }
  // Where a book stands now: its display row, or, hidden, the nearest row shown above it.
  int RowOfBook(int id) {
    const std::vector<int> ids = RealIds();
    const auto it = std::find(ids.begin(), ids.end(), id);
    int real = static_cast<int>(it - ids.begin());
    while (real > 0 && g().IsHiddenRow(real)) --real;
    return std::clamp(g().DisplRowIndex(real), std::min(g().FixedRows(), g().RowCount() - 1), g().RowCount() - 1);
  }

  QString Step() {
    const bool grouped = Grouped();
    const std::vector<int> rows = ShownBookRows();
    const int dataEnd = g().DataRowEnd();  // one past the last data row: the footer stays out
    const int kind = Pick(0, 40);
    // A step that writes notes starts from a note column with no merge shown: typed, pasted or
    // cleared on a covered cell, a note goes to its area's base.
    if (kind == 13 || kind == 14 || kind == 23 || (kind >= 32 && kind <= 35) || kind == 38 || kind == 39) {
      const QString split = SplitShownAreas();
      if (!split.isEmpty()) log_steps_ << split;
    }
    switch (kind) {
      case 0: {  // a row inserted by a call with a new book
        int d = Pick(g().FixedRows(), dataEnd);
        if (grouped) {
          if (rows.empty()) return {};
          d = Any(rows);  // inside a group: on one of its books
        }
        const int real = d < g().RowCount() ? g().RealRowIndex(d) : g().RowCount() + g().HiddenRowCount();
        const QString group = GroupAt(d);
        // Grouped, a program inserts through the node-aware call; InsertRows leaves the spans alone.
        if (grouped) g().InsertRowKeepingNodes(d);
        else g().InsertRows(d, 1);
        PlaceNewBook(d, real, group);
        // Inserted at the current row, the new book takes the current cell.
        if (d == currentRow_) currentId_ = books_.back().id;
        return QStringLiteral("%1(%2)").arg(grouped ? "InsertRowKeepingNodes" : "InsertRows").arg(d);
      }
      case 1: {  // a row removed by a call
        if (rows.size() < 3) return {};
        const int d = Any(rows);
        const int id = IdAt(d);
        if (grouped) {
          g().DeleteRowKeepingNodes(d);
          current_ = Kept::Free;  // a node opened first moves the rows
        } else {
          g().RemoveRows(d, 1);
          current_ = Kept::Place;
        }
        Forget(id);
        return QStringLiteral("%1(%2) #%3").arg(grouped ? "DeleteRowKeepingNodes" : "RemoveRows").arg(d).arg(id);
      }
      case 2:
      case 26: {  // a row moved by a call or by dragging its row header
        if (rows.size() < 2) return {};
        int a = Pick(g().FixedRows(), dataEnd - 1);
        const int b = Pick(g().FixedRows(), dataEnd - 1);
        // Grouped, a book goes anywhere (onto a header or a summary too): it joins the group it lands in.
        if (grouped) a = Any(rows);
        if (a == b) return {};
        const bool drag = Pick(0, 1) == 1;
        if (drag) {
          g().MakeCellVisible(1, b);
          g().MakeCellVisible(1, a);
          if (!Visible(0, a) || !Visible(0, b)) return {};
        }
        std::vector<int> places, ids;
        for (int r = g().FixedRows(); r < dataEnd; ++r) {
          places.push_back(static_cast<int>(std::find(order_.begin(), order_.end(), IdAt(r)) - order_.begin()));
          ids.push_back(IdAt(r));
        }
        const size_t from = static_cast<size_t>(a - g().FixedRows()), to = static_cast<size_t>(b - g().FixedRows());
        const int moved = ids[from];
        ids.erase(ids.begin() + static_cast<long>(from));
        ids.insert(ids.begin() + static_cast<long>(to), moved);
        if (!grouped) {
          for (size_t i = 0; i < places.size(); ++i) order_[static_cast<size_t>(places[i])] = ids[i];
        }
        if (!drag) {
          g().MoveRow(a, b);
          TakeGroupOf(moved);
          return QStringLiteral("MoveRow(%1, %2)").arg(a).arg(b);
        }
        QWidget* vp = g().viewport();
        const QPoint start = g().UnclippedCellRect(0, a).center(), end = g().UnclippedCellRect(0, b).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        QTest::mouseMove(vp, start + QPoint(0, a < b ? 6 : -6));
        QTest::mouseMove(vp, end);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
        TakeGroupOf(moved);
        return QStringLiteral("row header %1 dragged to %2").arg(a).arg(b);
      }
      case 3: {  // a column moved
        const int a = Pick(1, g().ColCount() - 1), b = Pick(1, g().ColCount() - 1);
        if (a == b) return {};
        const bool drag = Visible(a, 0) && Visible(b, 0) && Chance(50);
        if (!drag) return MoveColumnByCall(a, b);
        const int current = g().Col();
        const int follows = NoteColumnMoved(a, b);
        QWidget* vp = g().viewport();
        const QPoint start = g().UnclippedCellRect(a, 0).center(), end = g().UnclippedCellRect(b, 0).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, start);
        QTest::mouseMove(vp, start + QPoint(a < b ? 20 : -20, 0));
        QTest::mouseMove(vp, end);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
        if (g().Col() != follows)
          stepFault_ = QStringLiteral("the current column %1 went to %2, not %3").arg(current).arg(g().Col()).arg(follows);
        return QStringLiteral("header of column %1 dragged to %2").arg(a).arg(b);
      }
      case 4: {  // an empty column inserted, or one taken out again
        const int blank = ColOf(kBlank);
        if (blank > 0 && Chance(60)) {
          cols_.erase(cols_.begin() + blank);
          g().RemoveCols(blank, 1);
          ResetFirstOrder();
          return QStringLiteral("RemoveCols(%1)").arg(blank);
        }
        const int c = Pick(1, g().ColCount());
        cols_.insert(cols_.begin() + c, kBlank);
        g().InsertCols(c, 1);
        ResetFirstOrder();
        return QStringLiteral("InsertCols(%1)").arg(c);
      }
      case 5: {  // a price filter on, or off
        if (ColOf(kPrice) < 0) return {};
        if (g().FilterActive()) {
          g().SetFilterActive(false);
          filteredOut_.clear();
          AllShownAgain();
          footerDue_ = true;
          return QStringLiteral("filter off");
        }
        const int limit = 20 * Pick(1, 4);
        const bool below = Chance(50);
        TFilterData f;
        f.Column = ColOf(kPrice);
        f.Condition = QStringLiteral("%1%2").arg(below ? "<" : ">=").arg(limit);
        g().Filter = {f};
        filterLimit_ = limit;
        filterBelow_ = below;
        Refilter();
        g().SetFilterActive(true);
        footerDue_ = true;
        return QStringLiteral("filter %1 on column %2").arg(f.Condition).arg(f.Column);
      }
      case 6: {  // grouped by category, or ungrouped
        // Both filter the rows again, as they stand now.
        if (g().FilterActive()) Refilter();
        AllShownAgain();
        if (grouped) {
          g().UnGroup();
          Ungrouped();
          return QStringLiteral("UnGroup");
        }
        groupedAt_ = ColOf(kCategory);
        if (groupedAt_ <= 0) return {};
        // Grouped now and then by a column that holds a merged area (merged while the filter hid
        // rows too), sorted for grouping or not: an area whose books stand together, in their
        // order, once every row shows and the sort is done has them filed under its category;
        // one the rows shown again or the sort parted is split, each book filed under its own.
        const QString merged = Chance(40) ? MergeCategories(rows) : QString();
        const bool sortFirst = merged.isEmpty() || Chance(50);
        g().SortSettings.AutoSortForGrouping = sortFirst;
        g().Group(groupedAt_);
        g().SortSettings.AutoSortForGrouping = true;
        if (!Grouped()) {
          categoryAreas_.clear();
          return QStringLiteral("Group(%1): no rows to group").arg(groupedAt_);
        }
        current_ = Kept::FirstRow;
        // Books of one category make one group, whatever their categories mix.
        QStringList titles;
        for (int r = g().FixedRows(); r < g().DataRowEnd(); ++r)
          if (g().IsNodeRow(r)) titles << Title(r);
        if (titles.removeDuplicates() > 0) stepFault_ = QStringLiteral("a category titles two groups");
        cols_.erase(cols_.begin() + groupedAt_);
        pickedCols_.erase(kCategory);  // its column went; UnGroup gives back a new one
        ResetFirstOrder();
        SettleCategoryAreas();
        return merged + QStringLiteral("Group(%1)%2").arg(groupedAt_).arg(sortFirst ? "" : " unsorted");
      }
      case 7:
      case 8: {  // a group contracted or expanded, or all of them
        if (!grouped) return {};
        footerDue_ = true;
        if (Chance(20)) {
          if (Chance(50)) g().ContractAll();
          else g().ExpandAll();
          return QStringLiteral("contract or expand all");
        }
        std::vector<int> nodes;
        for (int r = g().FixedRows(); r < g().RowCount(); ++r) {
          if (g().IsNodeRow(r)) nodes.push_back(r);
        }
        if (nodes.empty()) return {};
        const int n = Any(nodes);
        if (Chance(50)) {
          // The user's road: a click on the node's glyph, which picks nothing.
          g().MakeCellVisible(1, n);
          if (!Visible(0, n)) return {};
          const QRect cell = g().UnclippedCellRect(0, n);
          const int indent = g().CellNode.NodeIndent();
          const QPoint glyph(cell.left() + (g().RowNodeLevel(n) - 1) * indent + indent / 2 + 2, cell.center().y());
          if (!g().IsInNodeGlyph(n, glyph.x() - cell.left())) return {};
          const TCellGraphic* node = g().GetGraphicOfCell(0, n);
          QTest::mouseClick(g().viewport(), Qt::LeftButton, {}, glyph);
          if (g().MouseActions.MoveRowOnNodeClick) {
            // The clicked header is current, wherever ExpandOne's closing moved it.
            current_ = Kept::Free;
            if (!g().IsNodeRow(g().Row()) || g().GetGraphicOfCell(0, g().Row()) != node)
              stepFault_ = QStringLiteral("the current row %1 is not the clicked node's header").arg(g().Row());
          }
          return QStringLiteral("glyph of node %1 clicked").arg(n);
        }
        if (g().IsContractedNode(n)) g().ExpandNode(n);
        else g().ContractNode(n);
        return QStringLiteral("node %1 turned").arg(n);
      }
      case 9:
      case 27: {  // sorted on price or number, by a call or a click on its header
        const Field f = Chance(50) && !subGrouped_ ? kPrice : kId;
        const int col = ColOf(f);
        if (col < 0) return {};
        if (Chance(50) && Visible(col, 0)) {
          Click(col, 0);  // the release on the header picks nothing; the picks travel with their books
          sortedBy_ = f;
          sortedAscending_ = g().SortSettings.Direction == sdAscending;
          if (!grouped) AdoptOrder();
          return QStringLiteral("click on the header of column %1").arg(col);
        }
        const bool ascending = Chance(50);
        g().SortByColumn(col, ascending);
        sortedBy_ = f;
        sortedAscending_ = ascending;
        if (!grouped) AdoptOrder();
        return QStringLiteral("SortByColumn(%1, %2)").arg(col).arg(ascending);
      }
      case 10:
      case 11: {  // a book picked or let go by a call
        if (rows.empty()) return {};
        const int d = Any(rows);
        Book* b = Find(IdAt(d));
        b->picked = !b->picked;
        g().SetRowDisjunctSelected(RowSelectIndex(d), b->picked);
        return QStringLiteral("pick %1 #%2 %3").arg(d).arg(b->id).arg(b->picked);
      }
      case 12: {  // the picked rows removed: those shown go
        std::vector<int> gone;
        for (int d : rows) {
          if (Find(IdAt(d))->picked) gone.push_back(IdAt(d));
        }
        if (static_cast<int>(rows.size() - gone.size()) < 2) return {};
        g().RemoveSelectedRows();
        current_ = Kept::Free;  // each removal leaves it at its place
        for (int id : gone) Forget(id);
        return QStringLiteral("RemoveSelectedRows (%1 rows)").arg(gone.size());
      }
      case 13:
      case 14: {  // a price or a note typed over
        if (rows.empty()) return {};
        const int d = Any(rows);
        const Field f = Chance(50) ? kPrice : kNote;
        if (ColOf(f) < 0 || (f == kPrice && subGrouped_)) return {};
        Book* b = Find(IdAt(d));
        const QString text = f == kPrice ? QString::number(Pick(10, 90)) : QStringLiteral("n%1").arg(Pick(1, 999));
        if (text == b->fields[f]) return {};
        g().FocusCell(ColOf(f), d);
        e_.Type(text);
        e_.Key(Qt::Key_Return);
        current_ = Kept::Free;
        Logged({b->id, f, b->fields[f], text});
        b->fields[f] = text;
        b->modified = true;
        return QStringLiteral("typed %1 in column %2 row %3 #%4").arg(text).arg(ColOf(f)).arg(d).arg(b->id);
      }
      case 15: {  // the last edit undone, or the last undone redone, where its cell still is
        if (Chance(30) && log_.CanRedo() && !redo_.empty()) {
          log_.Redo();
          const UndoEntry u = redo_.back();
          redo_.pop_back();
          undo_.push_back(u);
          WriteBack(u, u.after);
          footerDue_ = true;
          return QStringLiteral("Redo #%1").arg(u.book);
        }
        if (!log_.CanUndo() || undo_.empty()) return {};
        log_.Undo();
        const UndoEntry u = undo_.back();
        undo_.pop_back();
        redo_.push_back(u);
        WriteBack(u, u.before);
        footerDue_ = true;
        return QStringLiteral("Undo #%1").arg(u.book);
      }
      case 16: {  // Down on the last data row appends one
        const int last = dataEnd - 1;
        if (grouped && IdAt(last) < 0) {
          // Down on a contracted last group opens it; nothing is appended.
          const bool was = g().Navigation.AppendOnArrowDown;
          g().Navigation.AppendOnArrowDown = false;
          g().FocusCell(1, last);
          e_.Key(Qt::Key_Down);
          g().Navigation.AppendOnArrowDown = was;
          current_ = Kept::Free;
          // A key that moves picks the current row alone; above the footer row it goes nowhere.
          if (!Footer()) PickAlone(IdAt(g().Row()));
          return QStringLiteral("Down on row %1 (grouped)").arg(last);
        }
        if (rows.empty()) return {};
        const int real = last + 1 < g().RowCount() ? g().RealRowIndex(last + 1) : g().RowCount() + g().HiddenRowCount();
        const QString group = GroupAt(last);
        const int count = g().RowCount();
        g().FocusCell(1, last);
        e_.Key(Qt::Key_Down);
        current_ = Kept::Free;
        if (g().RowCount() != count + 1) {
          stepFault_ = "no row appended";
          return QStringLiteral("Down on the last row %1").arg(last);
        }
        // The appended row is current; the picks stay as they were.
        PlaceNewBook(last + 1, real, group);
        return QStringLiteral("Down on the last row %1").arg(last);
      }
      case 17: {  // Insert on a row adds one before it
        if (rows.empty()) return {};
        const int d = Any(rows);
        const int real = g().RealRowIndex(d);
        const QString group = GroupAt(d);
        g().FocusCell(1, d);
        currentField_ = cols_[1];
        e_.Key(Qt::Key_Insert);
        PlaceNewBook(d, real, group);
        // The new book stands where the current cell was: it is current.
        currentId_ = books_.back().id;
        return QStringLiteral("Insert on row %1").arg(d);
      }
      case 18: {  // Delete on a row takes it out
        if (rows.size() < 3) return {};
        const int d = Any(rows);
        const int id = IdAt(d);
        g().FocusCell(1, d);
        e_.Key(Qt::Key_Delete);
        current_ = Kept::Free;
        Forget(id);
        return QStringLiteral("Delete on row %1 #%2").arg(d).arg(id);
      }
      case 19:
      case 20: {  // a click, a Ctrl+click or a Shift+click on a book
        const int col = Pick(1, g().ColCount() - 1);
        // Shift+click picks from the selection's anchor: the current row when it stands outside the
        // selection, the anchor of the Shift+click that left this selection, else its top (a click,
        // a key or a move leaves the current row alone, Ctrl+A the whole grid from its top). That
        // selection is known by the two rows it runs between (books, headers or summaries), not by
        // their places: a row hidden or moved inside it changes its rows, and the anchor stays on
        // its row.
        const QRect sel = g().Selection();
        const std::pair<QString, QString> ends{EndAt(sel.top()), EndAt(sel.bottom())};
        const bool shiftLeft = shiftAnchorEnd_.isEmpty() ? sel == shiftSelection_
                                                         : ends == std::pair{shiftAnchorEnd_, shiftEnd_} || ends == std::pair{shiftEnd_, shiftAnchorEnd_};
        const int shiftAnchor = shiftAnchorEnd_.isEmpty() ? shiftAnchor_ : ends.first == shiftAnchorEnd_ ? sel.top() : sel.bottom();
        const int anchor = g().Row() < sel.top() || g().Row() > sel.bottom() ? g().Row() : shiftLeft ? shiftAnchor : sel.top();
        const int d = ReachableBookRow(col);
        if (d < 0) return {};
        const int kind = Pick(0, 2);
        Book* b = Find(IdAt(d));
        current_ = Kept::Free;
        if (kind == 0) {
          Click(col, d);
          PickAlone(b->id);
          return QStringLiteral("click on row %1 #%2").arg(d).arg(b->id);
        }
        if (kind == 1) {
          Click(col, d, Qt::ControlModifier);
          b->picked = !b->picked;
          return QStringLiteral("Ctrl+click on row %1 #%2").arg(d).arg(b->id);
        }
        if (anchor < g().FixedRows() || anchor >= dataEnd) return {};
        Click(col, d, Qt::ShiftModifier);
        shiftSelection_ = g().Selection();
        shiftAnchor_ = anchor;
        shiftAnchorEnd_ = EndAt(anchor);
        shiftEnd_ = EndAt(d);
        for (Book& k : books_) k.picked = false;
        for (int r = std::min(anchor, d); r <= std::max(anchor, d); ++r) {
          if (Book* k = Find(IdAt(r))) k->picked = true;
        }
        return QStringLiteral("Shift+click on row %1 from row %2").arg(d).arg(anchor);
      }
      case 21: {  // Ctrl+A picks every shown row
        if (rows.empty()) return {};
        g().setFocus();
        e_.Key(Qt::Key_A, Qt::ControlModifier);
        current_ = Kept::Free;  // the whole grid is selected from its top
        // A selection made anew, anchored at the top: a Shift+click's range it may run between is
        // not the one left.
        shiftSelection_ = QRect();
        shiftAnchor_ = -1;
        shiftAnchorEnd_.clear();
        shiftEnd_.clear();
        for (int d : rows) Find(IdAt(d))->picked = true;
        return QStringLiteral("Ctrl+A");
      }
      case 22: {  // Up or Down between books, or Space on one
        if (rows.size() < 2) return {};
        const int d = Any(rows);
        g().FocusCell(1, d);
        current_ = Kept::Free;
        if (Chance(30)) {
          e_.Key(Qt::Key_Space);
          Book* b = Find(IdAt(d));
          if (!b) return {};
          b->picked = !b->picked;
          return QStringLiteral("Space on row %1 #%2").arg(d).arg(b->id);
        }
        const bool down = Chance(50);
        if ((down && d + 1 >= dataEnd) || (!down && d - 1 < g().FixedRows())) return {};
        e_.Key(down ? Qt::Key_Down : Qt::Key_Up);
        // A key that moves picks the current row alone (a header is no book).
        PickAlone(IdAt(g().Row()));
        return QStringLiteral("%1 from row %2").arg(down ? "Down" : "Up").arg(d);
      }
      case 23: {  // the picked rows' cells cleared; the number is written back to follow the book
        std::vector<std::pair<int, int>> cleared;
        for (int d : rows) {
          if (Find(IdAt(d))->picked) cleared.push_back({d, IdAt(d)});
        }
        if (cleared.empty()) return {};
        g().ClearSelection();
        for (const auto& [d, id] : cleared) {
          for (int c = 1; c < g().ColCount(); ++c) {
            if (!g().ReadCellText(c, d).isEmpty())
              stepFault_ = QStringLiteral("row %1 #%2 kept \"%3\" in column %4").arg(d).arg(id).arg(g().ReadCellText(c, d)).arg(c);
          }
          g().WriteCellText(ColOf(kId), d, QStringLiteral("#%1").arg(id));
          Book* b = Find(id);
          // Grouped, the category is the group's title, not a cell of the row: it stays; sub-grouped,
          // the price blanked is its sub-group's title, which ungrouping gives back.
          for (Field f : {kCategory, kPrice, kNote}) {
            if ((f != kCategory || !Grouped()) && (f != kPrice || !subGrouped_)) b->fields[f].clear();
          }
          if (subGrouped_) b->fields[kPrice] = GroupsOf(id).second, b->ownPrice = false;
        }
        return QStringLiteral("ClearSelection (%1 rows)").arg(cleared.size());
      }
      case 24: {  // a book's row hidden by a call, or one shown again (in a closed group it stays hidden)
        if (!hiddenByCall_.empty() && Chance(50)) {
          footerDue_ = true;
          const int id = Any(hiddenByCall_);
          const std::vector<int> ids = RealIds();
          const int real = static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
          hiddenByCall_.erase(std::remove(hiddenByCall_.begin(), hiddenByCall_.end(), id), hiddenByCall_.end());
          // The call shows the row, even one the filter had left out.
          filteredOut_.erase(std::remove(filteredOut_.begin(), filteredOut_.end(), id), filteredOut_.end());
          g().UnHideRow(real);
          return QStringLiteral("UnHideRow(%1) #%2").arg(real).arg(id);
        }
        if (rows.size() < 2) return {};
        const int d = Any(rows);
        const int id = IdAt(d);
        hiddenByCall_.push_back(id);
        footerDue_ = true;
        g().HideRow(g().RealRowIndex(d));
        return QStringLiteral("HideRow(%1) #%2").arg(g().RealRowIndex(d)).arg(id);
      }
      case 25: {  // a label placed on a book's row
        if (rows.empty()) return {};
        const int d = Any(rows);
        auto label = std::make_unique<QLabel>(QStringLiteral("#%1").arg(IdAt(d)), g().viewport());
        g().CellControls.push_back({ColOf(kNote) > 0 ? ColOf(kNote) : 1, g().RealRowIndex(d), label.get()});
        labels_.push_back({IdAt(d), std::move(label)});
        g().UpdateCellControls();
        return QStringLiteral("label on row %1 #%2").arg(d).arg(IdAt(d));
      }
      case 29: {  // one group open at a time (ExpandOne), or as many as the user opens
        g().CellNode.ExpandOne = !g().CellNode.ExpandOne;
        return QStringLiteral("ExpandOne %1").arg(g().CellNode.ExpandOne);
      }
      case 30: {  // a press and release on a book's row header: it moves nothing and picks nothing
        const int d = ReachableBookRow(1);
        if (d < 0 || !Visible(0, d)) return {};
        Click(0, d);
        current_ = Kept::Free;
        return QStringLiteral("click on the row header of row %1").arg(d);
      }
      case 28: {  // sub-grouped on price, or the sub-group taken off
        const int col = ColOf(kPrice);
        if (!grouped || (!subGrouped_ && (col <= 0 || col >= g().ColCount() - 1))) return {};
        // The rows the program hid stay hidden.
        if (g().FilterActive()) Refilter();
        footerDue_ = true;
        if (subGrouped_) {
          // The prices come back into their rows.
          g().RemoveSubGroup(col);
          SetSubGrouped(false);
          return QStringLiteral("RemoveSubGroup(%1)").arg(col);
        }
        // Sub-headers carry the prices; the column stays, its cells are not checked meanwhile.
        g().SubGroup(col);
        SetSubGrouped(true);
        current_ = Kept::FirstRow;
        return QStringLiteral("SubGroup(%1)").arg(col);
      }
      case 31: {  // a column picked or let go by a call: the pick stays with its column
        const int c = Pick(1, g().ColCount() - 1);
        const Field f = cols_[static_cast<size_t>(c)];
        if (f == kBlank) return {};
        const bool on = !pickedCols_.count(f);
        if (on) pickedCols_.insert(f);
        else pickedCols_.erase(f);
        g().SetColDisjunctSelected(c, on);
        return QStringLiteral("column %1 picked %2").arg(c).arg(on);
      }
      case 32: {  // a price or a note being typed while the program exchanges two rows or sorts a range
        if (rows.size() < 2) return {};
        const int d = Any(rows);
        const Field f = Chance(50) ? kPrice : kNote;
        if (ColOf(f) < 0 || (f == kPrice && subGrouped_)) return {};
        // The rows the call may reorder: every data row, or, grouped, the books between the headers
        // around d (the program keeps its groups whole).
        int from = g().FixedRows(), to = dataEnd - 1;
        if (grouped) {
          for (from = d; from - 1 >= g().FixedRows() && IdAt(from - 1) >= 0;) --from;
          for (to = d; to + 1 < dataEnd && IdAt(to + 1) >= 0;) ++to;
        }
        if (to <= from) return {};
        const int kind = Pick(0, 3);
        int a = Chance(50) ? d : Pick(from, to), c = Pick(from, to);
        if (a == c) return {};
        if (a > c) std::swap(a, c);
        Book* b = Find(IdAt(d));
        const QString text = f == kPrice ? QString::number(Pick(10, 90)) : QStringLiteral("n%1").arg(Pick(1, 999));
        if (text == b->fields[f]) return {};
        g().FocusCell(ColOf(f), d);
        e_.Type(text);
        // The edit is stored on its book before the rows move; the current cell stays on that book.
        currentId_ = b->id;
        currentField_ = f;
        QString call;
        const int sortCol = ColOf(Chance(50) && !subGrouped_ ? kPrice : kId);
        if (kind == 0) {
          const int idA = IdAt(a), idC = IdAt(c);
          g().ExchangeRows(a, c);
          if (!grouped) std::iter_swap(std::find(order_.begin(), order_.end(), idA), std::find(order_.begin(), order_.end(), idC));
          call = QStringLiteral("ExchangeRows(%1, %2)").arg(a).arg(c);
        } else if (kind == 1) {
          g().QuickSortRows(sortCol, a, c);
          call = QStringLiteral("QuickSortRows(%1, %2, %3)").arg(sortCol).arg(a).arg(c);
        } else if (kind == 2) {
          const bool down = Chance(50);
          g().SortIndexes.SetValues({static_cast<int>(static_cast<unsigned>(sortCol) | (down ? TSortIndexList::kDescending : 0u))});
          g().SortRangeIndexed(a, c);
          call = QStringLiteral("SortRangeIndexed(%1, %2) on %3%4").arg(a).arg(c).arg(sortCol).arg(down ? " descending" : "");
        } else {
          g().QuickSortByUnsortedOrder(a, c);
          call = QStringLiteral("QuickSortByUnsortedOrder(%1, %2)").arg(a).arg(c);
        }
        if (kind != 0 && !grouped) AdoptOrder();
        const bool enter = Chance(50);
        if (g().EditMode()) e_.Key(enter ? Qt::Key_Return : Qt::Key_Escape);
        Logged({b->id, f, b->fields[f], text});
        b->fields[f] = text;
        b->modified = true;
        return QStringLiteral("typing %1 in column %2 row %3 #%4, %5, %6").arg(text).arg(ColOf(f)).arg(d).arg(b->id).arg(call, enter ? "Enter" : "Escape");
      }
      case 33: {  // the shelf emptied by the program and filled again, or its row or column count cut
        if (grouped || g().HiddenRowCount() > 0) return {};
        const int footer = Footer() ? 1 : 0;
        if (Chance(30)) {
          if (Chance(50)) {
            // A blank last column counted off.
            if (cols_.back() != kBlank) return {};
            cols_.pop_back();
            g().SetColCount(g().ColCount() - 1);
            ResetFirstOrder();
            return QStringLiteral("SetColCount(%1)").arg(g().ColCount());
          }
          const int k = Pick(1, 3);
          if (static_cast<int>(rows.size()) - k < 2) return {};
          std::vector<int> gone;
          for (int i = 1; i <= k; ++i) gone.push_back(IdAt(dataEnd - i));
          g().SetRowCount(g().RowCount() - k);
          for (int id : gone) Forget(id);
          // The current row stays unless it went; then it is the last data row.
          current_ = Kept::Place;
          footerDue_ = true;
          return QStringLiteral("SetRowCount(%1)").arg(g().RowCount());
        }
        const int way = Pick(0, 2);
        if (way == 1 && Footer()) return {};
        std::vector<int> gone;
        for (int d : rows) gone.push_back(IdAt(d));
        QString done;
        if (way == 0) {
          g().RemoveRows(g().FixedRows(), dataEnd - g().FixedRows());
          done = "RemoveRows of every row";
        } else if (way == 1) {
          g().setFocus();
          e_.Key(Qt::Key_A, Qt::ControlModifier);
          g().RemoveSelectedRows();
          done = "Ctrl+A, RemoveSelectedRows";
        } else {
          g().SetRowCount(g().FixedRows() + footer);
          done = QStringLiteral("SetRowCount(%1)").arg(g().RowCount());
        }
        for (int id : gone) Forget(id);
        if (g().DataRowEnd() != g().FixedRows()) {
          stepFault_ = QStringLiteral("%1 rows left").arg(g().DataRowEnd() - g().FixedRows());
          return done;
        }
        const int n = Pick(1, 8), fill = Pick(0, 2);
        if (fill == 0) g().InsertRows(g().FixedRows(), n);
        else if (fill == 1)
          for (int i = 0; i < n; ++i) g().AddRow();
        else g().SetRowCount(g().FixedRows() + n + footer);
        for (int i = 0; i < n; ++i) PlaceNewBook(g().FixedRows() + i, g().FixedRows() + i);
        current_ = Kept::Free;
        // The selection hidden while nothing could be selected shows again, on a data row.
        const QRect sel = g().Selection();
        if (g().SelectionHidden() || sel.top() < g().FixedRows() || sel.bottom() >= g().DataRowEnd())
          stepFault_ = QStringLiteral("the selection rows %1-%2 (%3) after the rows came back").arg(sel.top()).arg(sel.bottom()).arg(g().SelectionHidden() ? "hidden" : "shown");
        const char* fills[] = {"InsertRows", "AddRow", "SetRowCount"};
        return QStringLiteral("%1, %2 books by %3").arg(done).arg(n).arg(fills[fill]);
      }
      case 34:
        return WriteOverEdit(rows);
      case 35:
        return ReadOverEdit(rows);
      case 36:
        return HeadingOverCalls();
      case 37:
        return MergedNotes(rows);
      case 38:
        return HighlightedInEditor(rows);
      case 39:
        return SpinOverNote(rows);
      case 40:
        return Chance(60) ? HighlightBySearchBar() : HighlightByCall(rows);
      default:
        return {};
    }
  }

  // A price or a note being typed when the program walks the undo log or writes over the cell:
  // what was typed is stored first, as a step of its own, then the call acts; Enter or Escape
  // after it (when an editor is still open) changes nothing.
  QString WriteOverEdit(const std::vector<int>& rows) {
    if (rows.empty()) return {};
    const int d = Any(rows);
    const Field f = Chance(50) ? kPrice : kNote;
    const int col = ColOf(f);
    if (col < 0 || (f == kPrice && subGrouped_)) return {};
    Book* b = Find(IdAt(d));
    const auto value = [&] { return f == kPrice ? QString::number(Pick(10, 90)) : QStringLiteral("n%1").arg(Pick(1, 999)); };
    const QString text = value();
    if (text == b->fields[f]) return {};
    g().FocusCell(col, d);
    e_.Type(text);
    if (!g().EditMode()) {
      stepFault_ = QStringLiteral("no editor opened on column %1 row %2").arg(col).arg(d);
      return QStringLiteral("typing %1 in column %2 row %3").arg(text).arg(col).arg(d);
    }
    Logged({b->id, f, b->fields[f], text});
    b->fields[f] = text;
    b->modified = true;
    current_ = Kept::Free;
    footerDue_ = true;
    QString call;
    switch (Pick(0, 6)) {
      case 0: {
        log_.Undo();
        const UndoEntry u = undo_.back();
        undo_.pop_back();
        redo_.push_back(u);
        WriteBack(u, u.before);
        call = "Undo";
        break;
      }
      case 1:
        log_.Redo();  // the stored edit is a new change: nothing is left to redo
        call = "Redo";
        break;
      case 2: {  // merged with the book above or below, then split again
        const int other = Chance(50) ? d - 1 : d + 1;
        if (other < g().FixedRows() || other >= g().DataRowEnd() || IdAt(other) < 0) {
          g().ClearRect(col, d, col, d);
          call = QStringLiteral("ClearRect(%1, %2, %1, %2)").arg(col).arg(d);
          b->fields[f] = {};
          break;
        }
        const int top = std::min(d, other);
        g().MergeCells(col, top, 1, 2);
        if (g().EditMode()) e_.Key(Chance(50) ? Qt::Key_Return : Qt::Key_Escape);
        g().SplitCells(col, top);
        return QStringLiteral("typing %1 in column %2 row %3 #%4, MergeCells(%2, %5, 1, 2), SplitCells").arg(text).arg(col).arg(d).arg(b->id).arg(top);
      }
      case 3:
      case 4: {  // the row cleared, or a part of it; the number is written back to follow the book
        // Grouped, the first column holds the row's place in its group: the data columns alone.
        const bool whole = Chance(50) && !Grouped();
        const int c1 = whole ? 0 : Pick(1, col), c2 = whole ? g().ColCount() - 1 : Pick(col, g().ColCount() - 1);
        if (whole) g().ClearRows(d, 1);
        else g().ClearRect(c1, d, c2, d);
        call = whole ? QStringLiteral("ClearRows(%1, 1)").arg(d) : QStringLiteral("ClearRect(%1, %2, %3, %2)").arg(c1).arg(d).arg(c2);
        if (c1 <= ColOf(kId) && ColOf(kId) <= c2) g().WriteCellText(ColOf(kId), d, QStringLiteral("#%1").arg(b->id));
        for (int c = std::max(c1, 1); c <= c2; ++c) {
          const Field cleared = cols_[static_cast<size_t>(c)];
          if (cleared == kBlank || cleared == kId) continue;
          // Sub-grouped, a price blanked is its sub-group's title, which ungrouping gives back.
          if (cleared == kPrice && subGrouped_) b->fields[kPrice] = GroupsOf(b->id).second, b->ownPrice = false;
          else b->fields[cleared].clear();
        }
        break;
      }
      case 5: {
        const QString pasted = value();
        g().PasteTextAt(col, d, pasted);
        Logged({b->id, f, text, pasted});
        b->fields[f] = pasted;
        call = QStringLiteral("PasteTextAt(%1, %2, %3)").arg(col).arg(d).arg(pasted);
        break;
      }
      default: {  // a block of another grid's cells read in at the cell
        const QString first = value(), second = value();
        block_.WriteCellText(0, 0, first);
        block_.WriteCellText(0, 1, second);
        // Two rows when the row below is a book's too.
        const bool two = d + 1 < g().DataRowEnd() && IdAt(d + 1) >= 0;
        Book* below = two ? Find(IdAt(d + 1)) : nullptr;
        g().ReadCellStream(QPoint(col, d), block_.WriteCellStream(QRect(0, 0, 1, two ? 2 : 1)));
        b->fields[f] = first;
        if (below) below->fields[f] = second;
        call = QStringLiteral("ReadCellStream at (%1, %2) of %3 rows").arg(col).arg(d).arg(two ? 2 : 1);
        break;
      }
    }
    const bool enter = Chance(50);
    if (g().EditMode()) e_.Key(enter ? Qt::Key_Return : Qt::Key_Escape);
    return QStringLiteral("typing %1 in column %2 row %3 #%4, %5, %6").arg(text).arg(col).arg(d).arg(b->id).arg(call, enter ? "Enter" : "Escape");
  }

  // The notes of two or three books standing together merged: equal notes written by the program
  // and merged by a call or through the list of merged columns, or any notes merged by MergeCells.
  // While merged, a note of the area is typed over (it goes to the area's first book, its base) and
  // the log is walked back and forth, each change going back into its own book's cell, covered or
  // not, and the highlight is switched; the area shows its base's note throughout, until a step of the log refiles a book of it
  // (sub-grouped) and so splits it. Then the merges are split again, or kept for the steps after.
  QString MergedNotes(const std::vector<int>& rows) {
    const int col = ColOf(kNote);
    if (col < 0) return {};
    const QString splitFirst = SplitShownAreas();
    std::vector<int> tops;
    for (int d : rows)
      if (d + 1 < g().DataRowEnd() && IdAt(d + 1) >= 0) tops.push_back(d);
    if (tops.empty()) return splitFirst;
    const int top = Any(tops);
    const int n = Chance(40) && top + 2 < g().DataRowEnd() && IdAt(top + 2) >= 0 ? 3 : 2;
    std::vector<int> area;  // the books, the base first
    for (int i = 0; i < n; ++i) area.push_back(IdAt(top + i));
    current_ = Kept::Free;
    const int way = Pick(0, 3);
    if (way < 3) {
      const QString note = QStringLiteral("m%1").arg(++mergedNotes_);
      for (int i = 0; i < n; ++i) {
        g().WriteCellText(col, top + i, note);
        Find(area[static_cast<size_t>(i)])->fields[kNote] = note;
      }
    }
    QString done;
    switch (way) {
      case 0:
        g().MergeEqualCells(col, top);
        done = QStringLiteral("MergeEqualCells(%1, %2)").arg(col).arg(top);
        break;
      case 1:
        g().MergeColumns.Add(col);
        done = QStringLiteral("MergeColumns.Add(%1)").arg(col);
        break;
      case 2:
        g().MergeColumns.SetValues({col});
        g().RemergeColumns();
        done = QStringLiteral("RemergeColumns of %1").arg(col);
        break;
      default:
        g().MergeCells(col, top, 1, n);
        done = QStringLiteral("MergeCells(%1, %2, 1, %3)").arg(col).arg(top).arg(n);
        break;
    }
    done = splitFirst + done + QStringLiteral(" of #%1..#%2").arg(area.front()).arg(area.back());
    const auto merged = [&] {
      for (int i = 1; i < n; ++i)
        if (g().BaseCell(col, top + i) != QPoint(col, top) || g().ReadCellText(col, top + i) != g().ReadCellText(col, top)) return false;
      return true;
    };
    if (!merged()) {
      stepFault_ = QStringLiteral("rows %1..%2 are not merged in column %3:").arg(top).arg(top + n - 1).arg(col);
      for (int r = std::max(0, top - 1); r <= top + n && r < g().RowCount(); ++r)
        stepFault_ += QStringLiteral(" row %1 base %2 span %3 \"%4\";").arg(r).arg(g().BaseCell(col, r).y()).arg(g().CellSpan(col, r).y()).arg(g().ReadRawCellText(col, r));
      return done;
    }
    // Equal notes elsewhere were merged too.
    AdoptShownAreas();
    for (int k = Pick(1, 4); k > 0; --k) {
      // The area stands as it was made, its base's note shown over it, whatever the log writes;
      // once a refiled book split it, it is done with.
      if (std::find(areas_.begin(), areas_.end(), area) == areas_.end()) break;
      const int act = Pick(0, 3);
      if (act == 3) {
        // The highlight switched over the area.
        done += ", " + (Chance(60) ? HighlightBySearchBar() : HighlightByCall(ShownBookRows()));
      } else if (act == 0) {
        const auto shown = ShownRowOfBooks();
        const auto at = shown.find(area[static_cast<size_t>(Pick(0, n - 1))]);
        if (at == shown.end()) continue;  // in a closed group
        const int d = at->second;
        Book* base = Find(area.front());
        const QString text = QStringLiteral("n%1").arg(Pick(1, 999));
        if (text == base->fields[kNote]) continue;
        g().FocusCell(col, d);
        e_.Type(text);
        e_.Key(Qt::Key_Return);
        Logged({base->id, kNote, base->fields[kNote], text});
        base->fields[kNote] = text;
        base->modified = true;
        done += QStringLiteral(", typed %1 on row %2").arg(text).arg(d);
      } else if (act == 1) {
        if (!log_.CanUndo() || undo_.empty()) continue;
        log_.Undo();
        const UndoEntry u = undo_.back();
        undo_.pop_back();
        redo_.push_back(u);
        WriteBack(u, u.before);
        done += QStringLiteral(", Undo #%1").arg(u.book);
      } else {
        if (!log_.CanRedo() || redo_.empty()) continue;
        log_.Redo();
        const UndoEntry u = redo_.back();
        redo_.pop_back();
        undo_.push_back(u);
        WriteBack(u, u.after);
        done += QStringLiteral(", Redo #%1").arg(u.book);
      }
      footerDue_ = act != 3;  // a typed note and a step of the log total the footer again
      if (!Check(done + " (merged)")) {
        stepFault_ = "(reported above)";
        return done;
      }
    }
    // Kept for the steps after, unless the list of merged columns, which merges what it lists again
    // when changed, merged them.
    if (Chance(60) && g().MergeColumns.Count() == 0) return done + ", kept merged";
    // Split by a call, or by a change of the list of merged columns, which merges what it lists again.
    const int split = Pick(0, 2);
    if (split == 0) g().SplitColumnMerges(col);
    else if (split == 1) g().SplitAllMergedColumns();
    else {
      if (g().MergeColumns.Count() == 0) g().MergeColumns.SetValues({col});
      g().MergeColumns.Clear();
    }
    g().MergeColumns.SetValues({});
    ForgetShownAreas();  // the calls split what shows; an area in a closed group stays merged
    return done + (split == 0 ? ", SplitColumnMerges" : split == 1 ? ", SplitAllMergedColumns" : ", MergeColumns.Clear");
  }

  // The model after UnGroup: the category column back, and the books filed under a merged area's
  // category that still stand under it have their own category again.
  void Ungrouped() {
    SetSubGrouped(false);
    cols_.insert(cols_.begin() + std::min<size_t>(groupedAt_, cols_.size()), kCategory);
    ResetFirstOrder();
    AdoptOrder();
    for (Book& b : books_) {
      if (b.filed && b.fields[kCategory] == b.filedAs) b.fields[kCategory] = b.ownCategory;
      b.filed = false;
    }
  }

  // The categories of two or three books standing together merged by MergeCells (rows the filter or
  // a call hid may stand between them): the covered books show their base's category.
  QString MergeCategories(const std::vector<int>& rows) {
    const int col = ColOf(kCategory);
    if (col < 0) return {};
    std::vector<int> tops;
    for (int d : rows)
      if (d + 1 < g().DataRowEnd() && IdAt(d + 1) >= 0) tops.push_back(d);
    if (tops.empty()) return {};
    const int top = Any(tops);
    const int n = Chance(40) && top + 2 < g().DataRowEnd() && IdAt(top + 2) >= 0 ? 3 : 2;
    g().MergeCells(col, top, 1, n);
    std::vector<int> area;
    for (int i = 0; i < n; ++i) area.push_back(IdAt(top + i));
    const std::vector<int> ids = RealIds();
    const long first = std::find(ids.begin(), ids.end(), area.front()) - ids.begin();
    bool together = true;  // no row the filter or a call hid stands among them
    for (int i = 1; i < n; ++i) together = together && first + i < static_cast<long>(ids.size()) && ids[static_cast<size_t>(first + i)] == area[static_cast<size_t>(i)];
    categoryAreas_.push_back({area, together});
    const QString shown = Find(IdAt(top))->fields[kCategory];
    for (int i = 1; i < n; ++i) {
      Book* b = Find(IdAt(top + i));
      b->ownCategory = b->fields[kCategory];
      b->filedAs = shown;
      b->filed = true;
      b->fields[kCategory] = shown;
      if (g().ReadCellText(col, top + i) != shown)
        stepFault_ = QStringLiteral("row %1 shows \"%2\" under the merge, not \"%3\"").arg(top + i).arg(g().ReadCellText(col, top + i), shown);
    }
    return QStringLiteral("MergeCells(%1, %2, 1, %3) of #%4..#%5, ").arg(col).arg(top).arg(n).arg(IdAt(top)).arg(IdAt(top + n - 1));
  }

  // After Group: an area of categories stays merged while its books stand on consecutive real rows
  // in their order (none hidden between them when merged); its covered books are filed under its
  // category.
  // One parted is split: those books show, and are filed under, their own.
  void SettleCategoryAreas() {
    const std::vector<int> ids = RealIds();
    for (const auto& [area, together] : categoryAreas_) {
      const auto at = std::find(ids.begin(), ids.end(), area.front());
      bool whole = together && at != ids.end();
      for (size_t i = 1; whole && i < area.size(); ++i) whole = at + static_cast<long>(i) < ids.end() && at[static_cast<long>(i)] == area[i];
      if (whole) continue;
      for (size_t i = 1; i < area.size(); ++i) {
        Book* b = Find(area[i]);
        if (!b || !b->filed) continue;
        b->fields[kCategory] = b->ownCategory;
        b->filed = false;
      }
    }
    categoryAreas_.clear();
  }

  // What an open editor shows, read from its control as the grid reads it back.
  static QString ShownText(QWidget* w) {
    if (auto* u = qobject_cast<TPsgUnitEditBtn*>(w)) return u->JoinedText();
    if (auto* p = qobject_cast<TProDateTimePicker*>(w)) return p->CellText();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return {};
  }

  // A book's note highlighted by the program and opened by F2 in an editor of any kind that opens
  // one: the editor shows the note as the cell shows it (the text kinds as it reads), and left by
  // Enter or Escape untouched, the note keeps its value and nothing is logged. Now and then the
  // note is first written by the program with "<", "&", an entity's letters or a tag in it (the
  // highlight's own among them) and the highlight of its "q" goes over the whole grid; or the
  // default editor types a new note over the highlighted one, and the log walks that back while
  // the highlight is on or once it is off: the value comes back. The highlight is then taken off
  // the grid or the note column, or left on for the steps after.
  QString HighlightedInEditor(const std::vector<int>& rows) {
    const int col = ColOf(kNote);
    if (rows.empty() || col < 0) return {};
    const int d = Any(rows);
    Book* b = Find(IdAt(d));
    QString& note = b->fields[kNote];
    QString done = QStringLiteral("note of row %1 #%2").arg(d).arg(b->id);
    if (Chance(30)) {
      static const char* const kTexts[] = {"价<%1 & q", "a<b>q%1", "q &lt;x&gt;%1", "x&amp;q%1", "<B>粗</B>q%1&amp;",
                                           "q>0&%1<2", "<i>q</i> %1 &lt;", "q<HI %1", "<b>5&euro;q%1</b>",
                                           "<i>a&nbsp;q</i>%1 &copy;&amp;euro;", "<HI>q</HI>%1"};
      note = QString::fromUtf8(kTexts[Pick(0, static_cast<int>(std::size(kTexts)) - 1)]).arg(b->id);
      g().WriteCellText(col, d, note);
      done += QStringLiteral(" written \"%1\"").arg(note);
    }
    if (note.isEmpty() || (note.contains('<') && !note.contains('q'))) return {};
    const QString mark = note.contains('q') ? QStringLiteral("q") : note.left(1);
    if (mark == "q" && Chance(50)) {
      // Over every cell, as the search bar's highlight: the other notes showing a "q" are marked too.
      g().MarkTextInGrid(false, false, mark);
      MarkGrid(mark);
      done += QStringLiteral(", MarkTextInGrid(%1)").arg(mark);
    } else {
      g().MarkTextInRange(mark, "HI", d, col, d, col, false);
      MarkRange(mark, col, d, d);
      done += QStringLiteral(", highlighted at \"%1\"").arg(mark);
    }
    if (!CheckHighlight(done)) {
      stepFault_ = "(reported above)";
      return done;
    }
    // Every kind that opens an editor: not the data check box and edNone, which open none, nor the
    // program's editor, which needs a link.
    static const std::vector<TEditorType> kinds = {
        edNormal, edSpinEdit, edComboEdit, edComboList, edEditBtn, edCheckBox, edDateEdit, edDateEditUpDown, edTimeEdit,
        edButton, edNumeric, edPositiveNumeric, edFloat, edCapital, edMixedCase, edPassword, edUnitEditBtn, edLowerCase,
        edUpperCase, edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit, edNumericEditBtn, edFloatEditBtn, edRichEdit,
        edUniEdit, edUniComboEdit, edUniComboList, edUniEditBtn, edUniMemo, edDateTimeEdit};
    // The kinds that show a note as it reads (the others show the value of their kind it reads as).
    static const std::set<TEditorType> asItReads = {edNormal, edSpinEdit, edComboEdit, edEditBtn, edCheckBox, edButton,
                                                     edCapital, edMixedCase, edLowerCase, edUpperCase, edPassword,
                                                     edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit, edNumericEditBtn,
                                                     edFloatEditBtn, edRichEdit, edUniEdit, edUniComboEdit, edUniEditBtn,
                                                     edUniMemo};
    const bool typeOver = Chance(30);
    const TEditorType kind = typeOver ? edNormal : Any(kinds);
    const bool enter = Chance(50);
    done += QStringLiteral(", opened with editor kind %1").arg(static_cast<int>(kind));
    current_ = Kept::Free;
    g().DefaultEditor = kind;
    g().FocusCell(col, d);
    e_.Key(Qt::Key_F2);
    g().DefaultEditor = edNormal;
    if (!g().EditMode()) {
      stepFault_ = "no editor opened";
      return done;
    }
    QWidget* editor = g().ActiveControl() ? g().ActiveControl() : QApplication::focusWidget();
    const QString shown = ShownText(editor);
    if (asItReads.count(kind) > 0 && shown != ShownNote(note))
      stepFault_ = QStringLiteral("the editor shows \"%1\" for the note \"%2\"").arg(shown, note);
    bool undoLater = false;
    if (typeOver) {
      const QString text = QStringLiteral("n%1").arg(Pick(1, 999));
      e_.Key(Qt::Key_A, Qt::ControlModifier);
      e_.Type(text);
      e_.Key(Qt::Key_Return);
      Logged({b->id, kNote, note, text});
      note = text;
      b->modified = true;
      footerDue_ = true;
      done += QStringLiteral(", typed %1, Enter").arg(text);
      undoLater = Chance(50);
      if (!undoLater && Chance(60)) done += ", " + UndoStep();
    } else {
      // Left as it opened, every editor stores nothing: a note of markup keeps its markup.
      e_.Key(enter ? Qt::Key_Return : Qt::Key_Escape);
      if (g().EditMode()) e_.Key(Qt::Key_Escape);  // a check box or a button keeps Enter; a number kind refuses the text
      done += enter ? ", Enter" : ", Escape";
    }
    if (stepFault_.isEmpty() && g().ReadRawCellText(col, RowOfBook(b->id)) != note)
      stepFault_ = QStringLiteral("the note reads \"%1\" after the editor, not \"%2\"").arg(g().ReadRawCellText(col, RowOfBook(b->id)), note);
    const int off = Pick(0, 2);
    if (off == 0) {
      g().UnmarkTextInGrid(false);
      highlight_.Clear();
      done += ", UnmarkTextInGrid";
    } else if (off == 1) {
      g().UnmarkTextInRange("HI", g().DataRowEnd() - 1, col, g().FixedRows(), col);
      UnmarkRange(col, g().FixedRows(), g().DataRowEnd() - 1);
      done += ", UnmarkTextInRange of the note column";
    }
    if (undoLater) done += ", " + UndoStep();
    return done;
  }

  // The find's highlight switched from the search bar: a mark typed into its box (the box finds
  // it as it is typed, and with the highlight button down highlights it where found, else takes
  // the highlight off), the button pressed (down: the box's text highlighted over every data
  // cell; up: the highlight off), or the bar closed, which takes it off. The highlight stays on
  // for the steps after, whatever they do.
  QString HighlightBySearchBar() {
    TSearchPanel* bar = g().SearchPanel();
    QString done;
    if (g().SearchFooter.Visible() && Chance(15)) {
      if (bar->HighlightButton()->Down()) highlight_.Clear();
      QTest::mouseClick(bar->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
      g().setFocus();
      return QStringLiteral("search bar closed");
    }
    if (!g().SearchFooter.Visible()) {
      g().SearchFooter.SetVisible(true);
      done = "search bar shown, ";
    }
    const bool down = bar->HighlightButton()->Down();
    if (bar->Edit()->text().isEmpty() || Chance(50)) {
      const QString mark = AnyMark();
      if (!bar->Edit()->text().isEmpty()) {
        bar->Edit()->clear();
        highlight_.Clear();  // an empty box takes the highlight off
      }
      // What the box finds as the mark is typed: a data cell shown that shows it.
      bool found = false;
      for (int r = g().FixedRows(); r < g().DataRowEnd() && !found; ++r)
        for (int c = g().FixedCols(); c < g().ColCount() - g().FixedRightCols() && !found; ++c)
          found = g().ReadCellText(c, r).contains(mark, Qt::CaseInsensitive);
      TypeInto(bar->Edit(), mark);
      current_ = Kept::Free;  // the box makes the cell found current
      if (found && down) MarkGrid(mark);
      else highlight_.Clear();
      done += QStringLiteral("\"%1\" typed in the search box (%2, button %3)").arg(mark, found ? "found" : "not found", down ? "down" : "up");
      if (Chance(50)) {
        g().setFocus();
        return done;
      }
      done += ", ";
    }
    QTest::mouseClick(bar->HighlightButton(), Qt::LeftButton, {}, QPoint(10, 10));
    if (bar->HighlightButton()->Down() == down) stepFault_ = "the highlight button did not turn";
    if (!down) MarkGrid(bar->Edit()->text());
    else highlight_.Clear();
    g().setFocus();
    return done + QStringLiteral("highlight button pressed %1 with \"%2\"").arg(down ? "up" : "down", bar->Edit()->text());
  }

  // The highlight put on or taken off by the program: over the grid, a book's cell or a column.
  QString HighlightByCall(const std::vector<int>& rows) {
    const int way = Pick(0, 3);
    if (way == 0) {
      const QString mark = AnyMark();
      g().MarkTextInGrid(false, false, mark);
      MarkGrid(mark);
      return QStringLiteral("MarkTextInGrid(%1)").arg(mark);
    }
    if (way == 1) {
      g().UnmarkTextInGrid(false);
      highlight_.Clear();
      return "UnmarkTextInGrid";
    }
    const int col = Pick(1, g().ColCount() - 1);
    int top = g().FixedRows(), bottom = g().DataRowEnd() - 1;
    if (Chance(60)) {
      if (rows.empty()) return {};
      top = bottom = Any(rows);
    }
    if (way == 2) {
      const QString mark = AnyMark();
      g().MarkTextInRange(mark, "HI", bottom, col, top, col, false);
      MarkRange(mark, col, top, bottom);
      return QStringLiteral("MarkTextInRange(%1) of column %2 rows %3-%4").arg(mark).arg(col).arg(top).arg(bottom);
    }
    g().UnmarkTextInRange("HI", bottom, col, top, col);
    UnmarkRange(col, top, bottom);
    return QStringLiteral("UnmarkTextInRange of column %1 rows %2-%3").arg(col).arg(top).arg(bottom);
  }

  // One character a category, a price, a number or a note may show.
  QString AnyMark() { return Any(std::vector<QString>{"甲", "乙", "丙", "注", "n", "q", "m", "1", "#"}); }
  // Characters beyond ASCII arrive as key events that carry only their text.
  static void TypeInto(QWidget* w, const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 128) {
        QTest::keyClicks(w, QString(c));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &release);
    }
  }

  // The model's highlight: over every data cell, or over cells marked one by one by the book and
  // the field they belong to, which they follow wherever they go.
  void MarkGrid(const QString& mark) {
    if (mark.isEmpty()) return;
    Highlight::Layer& h = highlight_.Begin(mark);
    h.grid = true;
    h.taken.clear();
    h.others = false;
  }
  // A range's cells are known by their books: a cell a merge covers by its area's base.
  void MarkRange(const QString& mark, int col, int top, int bottom) {
    Highlight::Layer& h = highlight_.Begin(mark);
    for (int d = top; d <= bottom; ++d) {
      const int id = IdAt(g().BaseCell(col, d).y());
      const Field f = cols_[static_cast<size_t>(col)];
      if (id < 0 || f == kBlank) {
        h.others = true;
        continue;
      }
      h.cells.insert({id, f});
      h.taken.erase({id, f});
    }
  }
  // Every highlight's marks come off the range.
  void UnmarkRange(int col, int top, int bottom) {
    for (Highlight::Layer& h : highlight_.layers) {
      for (int d = top; d <= bottom; ++d) {
        const int id = IdAt(g().BaseCell(col, d).y());
        const Field f = cols_[static_cast<size_t>(col)];
        if (id < 0 || f == kBlank) {
          h.others = true;
          continue;
        }
        h.cells.erase({id, f});
        if (h.grid) h.taken.insert({id, f});
      }
    }
    std::erase_if(highlight_.layers, [](const Highlight::Layer& h) { return !h.grid && h.cells.empty() && !h.others; });
  }

  // Every cell shown is drawn as it shows, with the highlight's marks where the model's highlight
  // covers it: a book's cell by its book and field, a header's, a summary's by the grid's
  // highlight (while no cell of theirs was marked or unmarked one by one), the headings and the
  // footer never. No value holds a mark: the books' fields are checked against the cells apart.
  bool CheckHighlight(const QString& after) {
    for (int d = 0; d < g().RowCount(); ++d) {
      const int id = d >= g().FixedRows() && d < g().DataRowEnd() ? IdAt(d) : -1;
      const bool data = d >= g().FixedRows() && d < g().DataRowEnd();
      if (id < 0 && data && highlight_.Others()) continue;
      for (int c = 1; c < g().ColCount(); ++c) {
        if (g().IsCoveredCell(c, d)) continue;
        const Field f = cols_[static_cast<size_t>(c)];
        if (id >= 0 && subGrouped_ && f == kPrice) continue;  // the prices stand in the sub-headers
        // Each highlight covering the cell marks it over the marks of those before it.
        const QString shown = g().ReadCellText(c, d);
        QString want = shown, texts;
        for (const Highlight::Layer& h : highlight_.layers) {
          const bool covered = id >= 0 ? f != kBlank && h.Covers(id, f) : data && h.grid;
          if (covered) want = Marked(want, h.text);
          texts += QStringLiteral(" \"%1\"%2").arg(h.text, covered ? " covers it" : " does not cover it");
        }
        if (g().DrawnCellText(c, d) != want)
          return Fail(after, QStringLiteral("cell (%1, %2)%3 is drawn \"%4\", not \"%5\" (the highlights:%6)")
                                 .arg(c).arg(d).arg(id >= 0 ? QStringLiteral(" of #%1").arg(id) : QString())
                                 .arg(g().DrawnCellText(c, d), want, texts));
      }
    }
    return true;
  }

  // The last step of the log undone, where its cell still is: the value logged comes back.
  QString UndoStep() {
    if (!log_.CanUndo() || undo_.empty()) return QStringLiteral("nothing to undo");
    log_.Undo();
    const UndoEntry u = undo_.back();
    undo_.pop_back();
    redo_.push_back(u);
    WriteBack(u, u.before);
    footerDue_ = true;
    return QStringLiteral("Undo #%1").arg(u.book);
  }

  // A book's note opened by F2 in a spin of any kind: letters pasted by the keys go nowhere, and a
  // text that is no value of the kind is refused on Enter, the edit left open and the note as it
  // was. Then Escape gives it up, or a value of the kind is typed and stored.
  QString SpinOverNote(const std::vector<int>& rows) {
    const int col = ColOf(kNote);
    if (rows.empty() || col < 0) return {};
    const int d = Any(rows);
    Book* b = Find(IdAt(d));
    const int which = Pick(0, 3);
    const TEditorType kinds[] = {edSpinEdit, edFloatSpinEdit, edTimeSpinEdit, edDateSpinEdit};
    if (Chance(40)) return SpinOnReadable(d, kinds[which]);
    // Texts no reader of the kind reads, and texts it reads with what the cell then stores.
    static const std::vector<const char*> kBad[] = {{"-"}, {"-"}, {"25:61:00", "10:60", "9:"}, {"2026-02-30", "-2026-01-01", "2026-1-"}};
    static const std::vector<std::pair<const char*, const char*>> kGood[] = {
        {{"37", "37"}, {"0", "0"}},
        {{"37.5", "37.50"}},
        {{"11:20:00", "11:20:00"}, {"10:00", "10:00"}, {"9:30", "9:30"}},
        {{"2026-02-28", "2026-02-28"}, {"2026-1-5", "2026-01-05"}}};
    const char* const bad = Any(kBad[which]);
    const auto [good, stored] = Any(kGood[which]);
    // Typed as the cell holds it (a note an undo gave back as the program wrote it), the text
    // changes nothing: the cell keeps it as it stands, the kind's form not put on it.
    const bool store = Chance(50) && b->fields[kNote] != stored && b->fields[kNote] != good;
    const QString pasted = Chance(50) ? QStringLiteral("x") : QStringLiteral("3x");
    const QString done = QStringLiteral("note of row %1 #%2 in spin kind %3: %4 pasted, %5 typed, Enter, %6")
                             .arg(d).arg(b->id).arg(static_cast<int>(kinds[which])).arg(pasted, bad,
                                                                                          store ? QStringLiteral("%1 typed, Enter").arg(good) : "Escape");
    current_ = Kept::Free;
    g().DefaultEditor = kinds[which];
    g().FocusCell(col, d);
    e_.Key(Qt::Key_F2);
    g().DefaultEditor = edNormal;
    TPsgSpinEdit* spin = g().SpinEditor();
    if (!g().EditMode() || g().ActiveControl() != spin) {
      stepFault_ = "no spin opened";
      return done;
    }
    const QString opened = spin->text();
    QApplication::clipboard()->setText(pasted);
    spin->end(false);
    e_.Key(Qt::Key_V, Qt::ControlModifier);
    if (spin->text() != opened) stepFault_ = QStringLiteral("the spin took \"%1\": \"%2\"").arg(pasted, spin->text());
    e_.Key(Qt::Key_A, Qt::ControlModifier);
    e_.Type(bad);
    e_.Key(Qt::Key_Return);
    if (!g().EditMode() && stepFault_.isEmpty()) stepFault_ = QStringLiteral("the spin's \"%1\" was taken").arg(bad);
    if (!store) {
      if (g().EditMode()) e_.Key(Qt::Key_Escape);
      return done;
    }
    e_.Key(Qt::Key_A, Qt::ControlModifier);
    e_.Type(good);
    e_.Key(Qt::Key_Return);
    if (g().EditMode()) {
      if (stepFault_.isEmpty()) stepFault_ = QStringLiteral("the spin's \"%1\" was refused").arg(good);
      e_.Key(Qt::Key_Escape);
      return done;
    }
    Logged({b->id, kNote, b->fields[kNote], stored});
    b->fields[kNote] = stored;
    b->modified = true;
    return done;
  }

  // A note the program wrote as a text the spin's kind reads (a time without seconds, a date of
  // single digits, a negative number) opened in the spin: it shows that text, and one Up steps the
  // value it reads.
  QString SpinOnReadable(int d, TEditorType kind) {
    const int col = ColOf(kNote);
    Book* b = Find(IdAt(d));
    // Each text with what Up makes of it on the first field (the text opens selected) and on the
    // last one (after End; a number spin's End goes to its limit): a time keeps the fields it shows.
    struct StepCase {
      const char* text;
      const char* up;
      const char* upAtEnd;
    };
    static const std::map<TEditorType, std::vector<StepCase>> kSteps = {
        {edSpinEdit, {{"37", "38", nullptr}, {"0", "1", nullptr}}},
        {edFloatSpinEdit, {{"37.5", "37.60", nullptr}}},
        {edTimeSpinEdit, {{"10:00", "11:00", "10:01"}, {"9:30", "10:30", "9:31"}, {"9:30:15", "10:30:15", "9:30:16"}}},
        {edDateSpinEdit, {{"2026-1-5", "2027-01-05", "2026-01-06"}, {"2026-01-15", "2027-01-15", "2026-01-16"}}}};
    const StepCase step = Any(kSteps.at(kind));
    const bool atEnd = step.upAtEnd && Chance(50);
    const QString text = step.text, up = atEnd ? step.upAtEnd : step.up;
    b->fields[kNote] = text;
    g().WriteCellText(col, d, text);
    const QString done = QStringLiteral("note of row %1 #%2 written %3, opened in spin kind %4,%5 Up, Enter")
                             .arg(d).arg(b->id).arg(text).arg(static_cast<int>(kind)).arg(atEnd ? " End," : "");
    current_ = Kept::Free;
    g().DefaultEditor = kind;
    g().FocusCell(col, d);
    e_.Key(Qt::Key_F2);
    g().DefaultEditor = edNormal;
    TPsgSpinEdit* spin = g().SpinEditor();
    if (!g().EditMode() || g().ActiveControl() != spin) {
      stepFault_ = "no spin opened";
      return done;
    }
    if (spin->text() != text) stepFault_ = QStringLiteral("the spin opened on \"%1\"").arg(spin->text());
    if (atEnd) e_.Key(Qt::Key_End);
    e_.Key(Qt::Key_Up);
    e_.Key(Qt::Key_Return);
    if (g().EditMode()) {
      if (stepFault_.isEmpty()) stepFault_ = QStringLiteral("the spin's \"%1\" was refused").arg(spin->text());
      e_.Key(Qt::Key_Escape);
      return done;
    }
    Logged({b->id, kNote, text, up});
    b->fields[kNote] = up;
    b->modified = true;
    return done;
  }

  // Each entity the painter draws as its character (a non-breaking space as a space), read once.
  static inline const std::pair<QString, QChar> kShownEntities[] = {
      {"&amp;", '&'},         {"&lt;", '<'},          {"&gt;", '>'},          {"&quot;", '"'},
      {"&nbsp;", ' '},        {"&euro;", QChar(0x20AC)}, {"&copy;", QChar(0xA9)}, {"&reg;", QChar(0xAE)},
      {"&trade;", QChar(0x2122)}, {"&sect;", QChar(0xA7)}, {"&para;", QChar(0xB6)}, {"&permil;", QChar(0x2030)}};
  // Whether the painter draws a note as markup: a closing tag, or B, I or C opening one.
  static bool DrawnAsMarkup(const QString& t) {
    return t.contains(QStringLiteral("</")) || t.contains(QStringLiteral("<B")) || t.contains(QStringLiteral("<I")) || t.contains(QStringLiteral("<C"));
  }
  // A plain text with "&", "<" and ">" written as entities, or such a text read back (each once).
  static QString Entities(const QString& t, bool write) {
    static const std::pair<QString, QChar> kNames[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
      bool done = false;
      for (const auto& [name, ch] : kNames) {
        if (write && t[i] == ch) out += name, done = true;
        else if (!write && QStringView(t).mid(i).startsWith(name)) out += ch, i += name.size() - 1, done = true;
        if (done) break;
      }
      if (!done) out += t[i];
    }
    return out;
  }
  // A text as the painter draws it with the find's highlight on each `mark` (one character, either
  // case) it shows: a plain text is written with entities first, and tags and entities are no
  // characters of what it shows.
  static QString Marked(const QString& note, const QString& mark) {
    const QString markup = DrawnAsMarkup(note) ? note : Entities(note, true);
    QString out;
    bool any = false;
    for (qsizetype i = 0; i < markup.size();) {
      qsizetype len = 1;
      QChar shown = markup[i];
      if (markup[i] == '<' && markup.indexOf('>', i) > 0) {
        len = markup.indexOf('>', i) - i + 1;
        shown = QChar();
      } else if (markup[i] == '&') {
        for (const auto& [name, ch] : kShownEntities) {
          if (!QStringView(markup).mid(i).startsWith(name)) continue;
          len = name.size();
          shown = ch;
          break;
        }
      }
      const QString piece = markup.mid(i, len);
      const bool hit = !shown.isNull() && QString(shown).compare(mark, Qt::CaseInsensitive) == 0;
      out += hit ? "<HI>" + piece + "</HI>" : piece;
      any = any || hit;
      i += len;
    }
    return any ? out : note;
  }
  // What a note shows, markup drawn: the text every editor of a kind that shows it opens on.
  static QString ShownNote(const QString& note) {
    if (!DrawnAsMarkup(note)) return note;
    QString plain;
    for (qsizetype i = 0; i < note.size(); ++i) {
      const qsizetype gt = note[i] == '<' ? note.indexOf('>', i) : -1;
      if (gt > 0) i = gt;
      else plain += note[i];
    }
    QString out;
    for (qsizetype i = 0; i < plain.size(); ++i) {
      bool done = false;
      for (const auto& [name, ch] : kShownEntities)
        if (!done && QStringView(plain).mid(i).startsWith(name)) out += ch, i += name.size() - 1, done = true;
      if (!done) out += plain[i];
    }
    return out;
  }
  // Each shown book's display row.
  std::map<int, int> ShownRowOfBooks() {
    std::map<int, int> shown;
    for (int d : ShownBookRows()) shown[IdAt(d)] = d;
    return shown;
  }
  // Whether any book of the area is shown.
  bool AreaShown(const std::vector<int>& area, const std::map<int, int>& shown) {
    return std::any_of(area.begin(), area.end(), [&](int id) { return shown.count(id) > 0; });
  }
  // The merged areas follow their books: one whose books stand together, in their order, or are
  // all hidden, stays; one whose books parted (a row moved, put, taken out or hidden among them, a
  // book gone) is split by the grid.
  void FollowAreas() {
    const auto shown = ShownRowOfBooks();
    std::erase_if(areas_, [&](const std::vector<int>& area) {
      if (!AreaShown(area, shown)) return !std::all_of(area.begin(), area.end(), [&](int id) { return Find(id) != nullptr; });
      for (size_t i = 0; i < area.size(); ++i) {
        const auto at = shown.find(area[i]);
        if (at == shown.end() || at->second != shown.at(area.front()) + static_cast<int>(i)) return true;
      }
      return false;
    });
  }
  void ForgetShownAreas() {
    const auto shown = ShownRowOfBooks();
    std::erase_if(areas_, [&](const std::vector<int>& area) { return AreaShown(area, shown); });
  }
  // The areas shown split by SplitCells on their bases.
  QString SplitShownAreas() {
    const int col = ColOf(kNote);
    const auto shown = ShownRowOfBooks();
    QStringList split;
    std::erase_if(areas_, [&](const std::vector<int>& area) {
      if (!AreaShown(area, shown) || col < 0) return false;
      g().SplitCells(col, shown.at(area.front()));
      split << QString::number(shown.at(area.front()));
      return true;
    });
    return split.isEmpty() ? QString() : QStringLiteral("SplitCells(%1, row %2), ").arg(col).arg(split.join('/'));
  }
  // The areas the grid shows in the note column taken into the model, those just merged; one
  // over a header's or a summary's empty note too is split again: the walk merges books' notes.
  void AdoptShownAreas() {
    const int col = ColOf(kNote);
    for (int d = g().FixedRows(); d < g().DataRowEnd(); ++d) {
      if (!g().IsBaseCell(col, d) || g().CellSpan(col, d).y() <= 0) continue;
      std::vector<int> area;
      for (int k = d; k <= d + g().CellSpan(col, d).y(); ++k) area.push_back(IdAt(k));
      if (std::find(area.begin(), area.end(), -1) != area.end()) g().SplitCells(col, d);
      else if (std::find(areas_.begin(), areas_.end(), area) == areas_.end()) areas_.push_back(area);
    }
  }
  // Every shown book's note cell is merged as the model's areas say: the first book of an area its
  // base, spanning the area, the others covered by it; any other stands alone.
  bool CheckAreas(const QString& after) {
    const int col = ColOf(kNote);
    if (col < 0) return true;
    std::map<int, std::pair<int, int>> member;  // a book's place in its area, and the area's size
    for (const std::vector<int>& area : areas_)
      for (size_t i = 0; i < area.size(); ++i) member[area[i]] = {static_cast<int>(i), static_cast<int>(area.size())};
    for (int d : ShownBookRows()) {
      const auto m = member.find(IdAt(d));
      const QPoint base = g().BaseCell(col, d), span = g().CellSpan(col, d);
      const QPoint wantBase(col, m == member.end() ? d : d - m->second.first);
      const bool baseOk = base == wantBase;
      const bool spanOk = base != QPoint(col, d) || span == QPoint(0, m == member.end() ? 0 : m->second.second - 1);
      if (!baseOk || !spanOk)
        return Fail(after, QStringLiteral("row %1 (#%2, note \"%3\") has its base on row %4 (\"%5\"), spanning %6 rows; the model's %7")
                               .arg(d).arg(IdAt(d)).arg(g().ReadRawCellText(col, d)).arg(base.y()).arg(g().ReadRawCellText(base.x(), base.y()))
                               .arg(span.y() + 1).arg(m == member.end() ? QStringLiteral("stands alone") : QStringLiteral("is row %1 of an area of %2").arg(m->second.first).arg(m->second.second)));
    }
    return true;
  }

  // Column a moves to b in the model; the current column goes with its column: where it goes.
  int NoteColumnMoved(int a, int b) {
    const Field f = cols_[static_cast<size_t>(a)];
    cols_.erase(cols_.begin() + a);
    cols_.insert(cols_.begin() + b, f);
    const int first = firstOrder_[static_cast<size_t>(a)];
    firstOrder_.erase(firstOrder_.begin() + a);
    firstOrder_.insert(firstOrder_.begin() + b, first);
    const int current = g().Col();
    return current == a ? b : a < current && current <= b ? current - 1 : b <= current && current < a ? current + 1 : current;
  }
  QString MoveColumnByCall(int a, int b) {
    const int current = g().Col();
    const int follows = NoteColumnMoved(a, b);
    g().MoveColumn(a, b);
    if (g().Col() != follows)
      stepFault_ = QStringLiteral("the current column %1 went to %2, not %3").arg(current).arg(g().Col()).arg(follows);
    return QStringLiteral("MoveColumn(%1, %2)").arg(a).arg(b);
  }

  // A note being typed when the program calls a member that works out what it writes or copies
  // from the cells: equal cells merged, the cell copied or cut. The member reads what was typed
  // (stored first, as a step of its own); Enter or Escape after it changes nothing. Or the
  // program puts the highlight on or takes it off meanwhile: that reads and writes no cell, and
  // the edit goes on, Enter storing what was typed, Escape giving it up.
  QString ReadOverEdit(const std::vector<int>& rows) {
    const int col = ColOf(kNote);
    if (rows.empty() || col < 0) return {};
    const int d = Any(rows);
    Book* b = Find(IdAt(d));
    const int kind = Pick(2, 5);
    // Merging equal cells: the book below (or above) takes the same note by the program first.
    int other = -1;
    if (kind == 3) {
      other = d + 1 < g().DataRowEnd() && IdAt(d + 1) >= 0 ? d + 1 : d - 1 >= g().FixedRows() && IdAt(d - 1) >= 0 ? d - 1 : -1;
      if (other < 0) return {};
      g().WriteCellText(col, other, b->fields[kNote]);
      Find(IdAt(other))->fields[kNote] = b->fields[kNote];
    }
    const QString text = QStringLiteral("n%1").arg(Pick(1, 999));
    if (text == b->fields[kNote]) return {};
    g().FocusCell(col, d);
    e_.Type(text);
    if (!g().EditMode()) {
      stepFault_ = QStringLiteral("no editor opened on column %1 row %2").arg(col).arg(d);
      return QStringLiteral("typing %1 in column %2 row %3").arg(text).arg(col).arg(d);
    }
    current_ = Kept::Free;
    if (kind == 2) {
      const QString call = HighlightByCall(rows);
      const bool enter = Chance(50);
      if (!g().EditMode()) stepFault_ = QStringLiteral("the edit ended at %1").arg(call);
      e_.Key(enter ? Qt::Key_Return : Qt::Key_Escape);
      if (enter) {
        Logged({b->id, kNote, b->fields[kNote], text});
        b->fields[kNote] = text;
        b->modified = true;
      }
      return QStringLiteral("typing %1 in column %2 row %3 #%4, %5, %6").arg(text).arg(col).arg(d).arg(b->id).arg(call, enter ? "Enter" : "Escape");
    }
    Logged({b->id, kNote, b->fields[kNote], text});
    b->fields[kNote] = text;
    b->modified = true;
    QString call, want = text;  // what the edited cell holds after the call
    QApplication::clipboard()->setText("-");
    const int top = g().FixedRows(), bottom = g().DataRowEnd() - 1;
    switch (kind) {
      case 3:
        // Merged by a call, or through the list of merged columns (each merges every run of equal
        // notes in the column).
        switch (Pick(0, 3)) {
          case 0:
            g().MergeEqualCells(col, std::min(d, other));
            call = QStringLiteral("MergeEqualCells(%1, %2)").arg(col).arg(std::min(d, other));
            break;
          case 1:
            g().MergeColumns.Add(col);
            call = QStringLiteral("MergeColumns.Add(%1)").arg(col);
            break;
          case 2:
            g().MergeColumns.SetValues({col});
            g().MergeListedColumns();
            call = QStringLiteral("MergeListedColumns of %1").arg(col);
            break;
          default:
            g().MergeColumns.SetValues({col});
            g().RemergeColumns();
            call = QStringLiteral("RemergeColumns of %1").arg(col);
            break;
        }
        break;
      case 4:
        if (Chance(50)) {
          g().CopyRectToClipboard(QRect(col, d, 1, 1), false);
          call = "CopyRectToClipboard";
        } else {
          // The cell alone, not the picked rows.
          g().MouseActions.DisjunctRowSelect = false;
          g().CopySelectionToClipboard();
          g().MouseActions.DisjunctRowSelect = true;
          call = "CopySelectionToClipboard";
        }
        break;
      default:
        g().MouseActions.DisjunctRowSelect = false;
        g().CutSelectionToClipboard();
        g().MouseActions.DisjunctRowSelect = true;
        call = "CutSelectionToClipboard";
        Logged({b->id, kNote, text, QString()});
        b->fields[kNote].clear();
        want.clear();
        break;
    }
    const bool enter = Chance(50);
    if (g().EditMode()) e_.Key(enter ? Qt::Key_Return : Qt::Key_Escape);
    const QString done = QStringLiteral("typing %1 in column %2 row %3 #%4, %5, %6").arg(text).arg(col).arg(d).arg(b->id).arg(call, enter ? "Enter" : "Escape");
    if (g().EditMode()) e_.Key(Qt::Key_Escape);
    const int at = RowOfBook(b->id);
    if (g().ReadCellText(col, at) != want)
      stepFault_ = QStringLiteral("the note reads \"%1\" after the call, not \"%2\"").arg(g().ReadCellText(col, at), want);
    if ((kind == 4 || kind == 5) && QApplication::clipboard()->text() != text)
      stepFault_ = QStringLiteral("the clipboard holds \"%1\", not \"%2\"").arg(QApplication::clipboard()->text(), text);
    if (kind == 3) {
      // Merged, the cells of an area hold one text.
      for (int r = top; r <= bottom && stepFault_.isEmpty(); ++r) {
        const int span = g().CellSpan(col, r).y();
        if (!g().IsBaseCell(col, r) || span <= 0) continue;
        for (int k = 1; k <= span; ++k)
          if (g().ReadRawCellText(col, r + k) != g().ReadRawCellText(col, r))
            stepFault_ = QStringLiteral("rows %1 and %2 merged with \"%3\" and \"%4\"").arg(r).arg(r + k).arg(g().ReadRawCellText(col, r), g().ReadRawCellText(col, r + k));
      }
      g().SplitColumnMerges(col);
      g().MergeColumns.SetValues({});
    }
    return done;
  }

  // A column's heading typed over (a right click on it opens its editor) while the program moves,
  // inserts or removes columns: Enter gives the text to that heading wherever its column went.
  QString HeadingOverCalls() {
    const int c = Pick(1, g().ColCount() - 1);
    const Field f = cols_[static_cast<size_t>(c)];
    if (f == kBlank || !Visible(c, 0)) return {};
    QTest::mouseClick(g().viewport(), Qt::RightButton, {}, g().UnclippedCellRect(c, 0).center());
    QLineEdit* edit = g().FixedCellEditor();
    const QString typed = QStringLiteral("题%1").arg(Pick(1, 999));
    QString done = QStringLiteral("heading of column %1 typed %2").arg(c).arg(typed);
    if (!edit || !edit->isVisible() || QApplication::focusWidget() != edit) {
      stepFault_ = "no heading editor opened";
      return done;
    }
    e_.Key(Qt::Key_A, Qt::ControlModifier);
    e_.Type(typed);
    const int way = Pick(0, 2), blank = ColOf(kBlank);
    if (way == 0) {
      const int a = Pick(1, g().ColCount() - 1), b = Pick(1, g().ColCount() - 1);
      if (a != b) done += ", " + MoveColumnByCall(a, b);
    } else if (way == 1 || blank < 0) {
      const int at = Pick(1, g().ColCount());
      cols_.insert(cols_.begin() + at, kBlank);
      g().InsertCols(at, 1);
      ResetFirstOrder();
      done += QStringLiteral(", InsertCols(%1)").arg(at);
    } else {
      cols_.erase(cols_.begin() + blank);
      g().RemoveCols(blank, 1);
      ResetFirstOrder();
      done += QStringLiteral(", RemoveCols(%1)").arg(blank);
    }
    if (QApplication::focusWidget() != edit) {
      stepFault_ = "the heading editor lost the keys";
      return done;
    }
    const bool enter = Chance(50);
    e_.Key(enter ? Qt::Key_Return : Qt::Key_Escape);
    if (enter) headings_[f] = typed;
    return done + (enter ? ", Enter" : ", Escape");
  }

  // The log's steps, those undone after the rest, are the model's.
  bool CheckLog(const QString& after) {
    QStringList done, undone;
    int depth = 0;
    QStringList step;
    for (size_t i = 0; i < log_.Items().size(); ++i) {
      const TUndoRedoItem& item = log_.Items()[i];
      if (item.SequenceStart) ++depth;
      else if (item.SequenceStop) --depth;
      else step << QStringLiteral("%1>%2").arg(item.OrigValue, item.Value);
      if (depth > 0) continue;
      (static_cast<int>(i) < log_.Level() ? done : undone) << step.join(" + ");
      step.clear();
    }
    QStringList model;
    const auto text = [](const UndoEntry& u) { return QStringLiteral("%1>%2").arg(u.before, u.after); };
    for (const UndoEntry& u : undo_) model << text(u);
    model << "|";
    for (auto u = redo_.rbegin(); u != redo_.rend(); ++u) model << text(*u);
    QStringList logged = done;
    logged << "|" << undone;
    if (logged != model)
      return Fail(after, QStringLiteral("the log holds %1, the model %2").arg(logged.join(", "), model.join(", ")));
    return true;
  }

  bool Fail(const QString& after, const QString& what) {
    ADD_FAILURE() << "walk seed " << seed_ << " (" << (g().MouseActions.RowSelectPersistent ? "persistent" : "display")
                  << " selection" << (Footer() ? ", footer" : "") << (g().Grouping.Summary ? ", summaries" : "")
                  << "), after step " << log_steps_.size() << " \"" << after.toStdString() << "\": " << what.toStdString()
                  << "\nsteps:\n  " << log_steps_.join("\n  ").toStdString()
                  << "\nreplay: LIBRARY_WALK_SEED=" << seed_ << " LIBRARY_WALK_SEEDS=1 LIBRARY_WALK_STEPS=" << steps_;
    return false;
  }

  // The current cell on the book it stood on (or where the step's own rule puts it), and the
  // selection within the grid.
  bool CheckCurrent(const QString& after) {
    // With every data row hidden (the filter), no cell can be current: the grid's row stays past them.
    if (g().RowCount() <= g().FixedRows()) return true;
    const QRect sel = g().Selection();
    if (g().Row() >= g().RowCount() || std::max(sel.top(), sel.bottom()) >= g().RowCount() ||
        std::max(sel.left(), sel.right()) >= g().ColCount())
      return Fail(after, QStringLiteral("the selection rows %1-%2 columns %3-%4 lie past the grid's %5 rows, %6 columns")
                             .arg(sel.top()).arg(sel.bottom()).arg(sel.left()).arg(sel.right()).arg(g().RowCount()).arg(g().ColCount()));
    const int first = std::min(g().FixedRows(), g().RowCount() - 1);
    int want = -1;
    QString what;
    switch (current_) {
      case Kept::Free:
        return true;
      case Kept::FirstRow:
        want = first, what = "the first row";
        break;
      case Kept::Place: {
        const int lastData = Footer() ? g().RowCount() - 2 : g().RowCount() - 1;
        want = std::clamp(currentRow_, first, std::max(first, lastData)), what = "its place";
        break;
      }
      case Kept::Book:
        // A header, a summary or the footer is no book of the model's; a book gone leaves no trace.
        if (currentId_ < 0 || !Find(currentId_)) return true;
        want = RowOfBook(currentId_), what = QStringLiteral("book #%1's row").arg(currentId_);
        break;
    }
    if (g().Row() != want)
      return Fail(after, QStringLiteral("the current row is %1 (#%2), not %3 (%4)").arg(g().Row()).arg(IdAt(g().Row())).arg(want).arg(what) +
                             Column(ColOf(kId)));
    // The current column goes with its column, while it is in the grid (a blank one is no field).
    if (currentField_ != kBlank && ColOf(currentField_) >= 0 && g().Col() != ColOf(currentField_))
      return Fail(after, QStringLiteral("the current column is %1, its column stands at %2").arg(g().Col()).arg(ColOf(currentField_)));
    return true;
  }

  bool Check(const QString& after) {
    if (!stepFault_.isEmpty()) return Fail(after, stepFault_);
    FollowAreas();
    if (!CheckCurrent(after)) return false;
    if (g().ColCount() != static_cast<int>(cols_.size()))
      return Fail(after, QStringLiteral("%1 columns, the model has %2").arg(g().ColCount()).arg(cols_.size()));
    if (g().ColumnOrder() != firstOrder_) return Fail(after, "the column order is not the columns' first order");
    for (size_t c = 1; c < cols_.size(); ++c) {
      const QString heading = cols_[c] == kBlank ? QString() : headings_[cols_[c]];
      if (g().ReadCellText(static_cast<int>(c), 0) != heading)
        return Fail(after, QStringLiteral("column %1's heading reads \"%2\", not \"%3\"").arg(c).arg(g().ReadCellText(static_cast<int>(c), 0), heading));
      const bool want = cols_[c] != kBlank && pickedCols_.count(cols_[c]) > 0;
      if (g().ColDisjunctSelected(static_cast<int>(c)) != want)
        return Fail(after, QStringLiteral("column %1 picked %2").arg(c).arg(!want));
    }
    std::map<int, const TGridItem*> hidden;
    for (const TGridItem& item : g().HiddenRowItems()) hidden[item.Idx] = &item;
    const int idCol = ColOf(kId);
    std::map<int, int> seen;
    const bool persistent = g().MouseActions.RowSelectPersistent;
    const bool grouped = Grouped();
    QString group;
    bool underHeader = false, closed = false;
    for (int real = g().FixedRows(); real < g().RowCount() + g().HiddenRowCount(); ++real) {
      const auto h = hidden.find(real);
      const TGridItem* item = h == hidden.end() ? nullptr : h->second;
      const int d = item ? -1 : g().DisplRowIndex(real);
      auto text = [&](int col) {
        // A cell a merge covers shows its area's text; its own is the book's.
        if (!item) return g().IsCoveredCell(col, d) ? g().ReadRawCellText(col, d) : g().ReadCellText(col, d);
        const auto& cells = item->Items;
        return col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)].text : QString();
      };
      if (!item && Footer() && d == g().RowCount() - 1) continue;  // the footer row
      if (!item && grouped && g().IsNodeRow(d)) {
        if (g().RowNodeLevel(d) <= 1) {
          group = Title(d);
          underHeader = true;
          closed = g().IsContractedNode(d);
        }
        continue;
      }
      const QString idText = text(idCol);
      if (!idText.startsWith('#')) {
        bool structural = grouped && (item || g().IsSummaryRow(d));
        if (structural) continue;
        return Fail(after, QStringLiteral("real row %1 holds no book: \"%2\"").arg(real).arg(idText));
      }
      const int id = idText.mid(1).toInt();
      const QString where = QStringLiteral("book #%1 on real row %2%3").arg(id).arg(real).arg(item ? " (hidden)" : "");
      const Book* b = Find(id);
      if (!b) return Fail(after, where + ": no such book");
      if (++seen[id] > 1) return Fail(after, where + ": shown twice");
      for (size_t c = 1; c < cols_.size(); ++c) {
        if (subGrouped_ && cols_[c] == kPrice) continue;  // the prices stand in the sub-headers
        const QString want = cols_[c] == kBlank ? QString() : b->fields[cols_[c]];
        const QString got = text(static_cast<int>(c));
        if (got != want)
          return Fail(after, where + QStringLiteral(": column %1 reads \"%2\", the book has \"%3\"").arg(c).arg(got, want));
      }
      const bool modified = item ? item->Items.modified : g().IsRowModified(d);
      if (modified != b->modified) return Fail(after, where + QStringLiteral(": modified mark %1").arg(modified));
      const bool picked = persistent ? g().RowDisjunctSelected(real) : item ? item->Items.picked : g().RowDisjunctSelected(d);
      if (picked != b->picked) return Fail(after, where + QStringLiteral(": picked %1").arg(picked));
      if (grouped) {
        // Grouped, a book stands under the header of its category, hidden while it is closed.
        if (!underHeader) return Fail(after, where + ": stands under no header");
        if (group != b->fields[kCategory])
          return Fail(after, where + QStringLiteral(": stands under %1, its category is %2").arg(group, b->fields[kCategory]));
        if (closed && !item) return Fail(after, where + QStringLiteral(": shown under the closed header %1").arg(group));
        // ... and inside its span, so that closing the group hides it and ungrouping gives its category.
        const TCellProperties* p = g().RealRowCellObject(0, real);
        if (!p || p->NodeLevel < 1) return Fail(after, where + QStringLiteral(": stands in no group's span (below %1)").arg(group));
      }
      // Ungrouped, a filter hides exactly the books it left out when it ran, and the calls theirs.
      const bool out = std::find(filteredOut_.begin(), filteredOut_.end(), id) != filteredOut_.end();
      const bool byCall = std::find(hiddenByCall_.begin(), hiddenByCall_.end(), id) != hiddenByCall_.end();
      if (!grouped && (item != nullptr) != ((g().FilterActive() && out) || byCall))
        return Fail(after, where + (item ? ": hidden though not filtered out" : ": shown though filtered out"));
      // Grouped, whatever opens or closes and moves, a book the program hid stays hidden.
      if (byCall && !item) return Fail(after, where + ": shown though hidden by a call");
    }
    if (seen.size() != books_.size())
      return Fail(after, QStringLiteral("%1 books in the grid, the model has %2").arg(seen.size()).arg(books_.size()));
    if (!grouped) {
      std::vector<int> ids;
      for (int id : RealIds()) {
        if (id >= 0) ids.push_back(id);
      }
      if (ids != order_) {
        auto text = [](const std::vector<int>& v) {
          QStringList parts;
          for (int id : v) parts << QString::number(id);
          return parts.join(',');
        };
        return Fail(after, QStringLiteral("the rows stand as %1, the model's as %2").arg(text(ids), text(order_)));
      }
    }
    if (!CheckSorted(after) || !CheckFooter(after) || !CheckLabels(after) || !CheckLog(after) || !CheckAreas(after) ||
        !CheckHighlight(after))
      return false;
    return true;
  }

  // A column's shown texts, row by row (nodes and summaries marked), for a failure's message.
  QString Column(int col) {
    QStringList texts;
    for (int d = g().FixedRows(); d < g().RowCount(); ++d)
      texts << (g().IsNodeRow(d) ? "[" + Title(d) + "]" : g().IsSummaryRow(d) ? "(sum)" : g().ReadCellText(col, d));
    return "\nthe column reads: " + texts.join(" | ");
  }

  // Right after a sort, each group's shown books (all shown books, ungrouped) are in its order.
  bool CheckSorted(const QString& after) {
    if (sortedBy_ == kBlank) return true;
    const Field f = sortedBy_;
    sortedBy_ = kBlank;
    const int col = ColOf(f);
    // Prices sort as numbers, the numbers ("#12") as texts.
    auto order = [&](int a, int b) {
      const QString x = g().ReadCellText(col, a), y = g().ReadCellText(col, b);
      return f == kPrice ? (x.toInt() > y.toInt()) - (x.toInt() < y.toInt()) : x.compare(y);
    };
    int before = -1;
    for (int d = g().FixedRows(); d < g().DataRowEnd(); ++d) {
      if (g().IsNodeRow(d) || g().IsSummaryRow(d)) {
        before = -1;
        continue;
      }
      if (IdAt(d) < 0) continue;
      if (before >= 0 && (sortedAscending_ ? order(before, d) > 0 : order(before, d) < 0))
        return Fail(after, QStringLiteral("rows %1 and %2 out of order on column %3: \"%4\", \"%5\"")
                               .arg(before).arg(d).arg(col).arg(g().ReadCellText(col, before), g().ReadCellText(col, d)) + Column(col));
      before = d;
    }
    return true;
  }

  // After the filter or a node turns, the footer totals the prices shown.
  bool CheckFooter(const QString& after) {
    if (!footerDue_) return true;
    footerDue_ = false;
    if (!Footer() || ColOf(kPrice) < 0 || subGrouped_) return true;
    double sum = 0;
    const std::vector<int> rows = ShownBookRows();
    for (int d : rows) sum += g().ReadCellText(ColOf(kPrice), d).toDouble();
    const QString got = g().ReadCellText(ColOf(kPrice), g().RowCount() - 1), want = g().FormatFloat(sum);
    if (got != want) return Fail(after, QStringLiteral("the footer reads %1, the prices shown total %2").arg(got, want));
    return true;
  }

  // A label placed on a book's row stays on it, and is hidden while the book is.
  bool CheckLabels(const QString& after) {
    QApplication::processEvents();
    for (const auto& [id, label] : labels_) {
      if (!label) continue;
      int shown = -1;
      for (int d : ShownBookRows()) {
        if (IdAt(d) == id) shown = d;
      }
      if (!Find(id)) continue;  // its book went: where the label goes is the grid's affair
      if (shown < 0) {
        if (label->isVisible()) return Fail(after, QStringLiteral("the label of the hidden book #%1 shows").arg(id));
        continue;
      }
      if (!label->isVisible()) continue;  // scrolled out of view
      // It stands in its book's note cell (in the area of a merge that covers the cell), wherever
      // columns come, go or move.
      const QRect cell = g().MergedCellRect(ColOf(kNote), shown);
      const QPoint at = label->geometry().center();
      if (!cell.contains(at))
        return Fail(after, QStringLiteral("the label of #%1 sits at (%2, %3), its book's note cell (%4, %5) spans %6")
                               .arg(id).arg(at.x()).arg(at.y()).arg(ColOf(kNote)).arg(shown)
                               .arg(QStringLiteral("%1..%2 x %3..%4").arg(cell.left()).arg(cell.right()).arg(cell.top()).arg(cell.bottom())));
    }
    return true;
  }

  // Every row back and ungrouped: the whole shelf is checked once more. Each is a step of its own,
  // checked as it comes: books the filter hid may show apart (sub-grouped under other headers),
  // which parts their area before ungrouping brings them together again.
  bool Tidy() {
    if (g().FilterActive()) {
      NoteCurrent();
      g().SetFilterActive(false);
      filteredOut_.clear();
      AllShownAgain();
      footerDue_ = true;
      log_steps_ << "filter off (at the end)";
      if (!Check("filter off (at the end)")) return false;
    }
    NoteCurrent();
    if (Grouped()) {
      g().UnGroup();
      AllShownAgain();
      Ungrouped();
    }
    log_steps_ << "ungrouped (at the end)";
    return Check("the end");
  }

  // The books the price filter leaves out, as their prices read now.
  void Refilter() {
    filteredOut_.clear();
    for (const Book& b : books_) {
      const int price = b.fields[kPrice].toInt();
      if ((filterBelow_ && price >= filterLimit_) || (!filterBelow_ && price < filterLimit_)) filteredOut_.push_back(b.id);
    }
  }

  unsigned seed_;
  int steps_;
  std::mt19937 random_;
  EditingGrid e_;
  TProGridUndoRedo log_;
  std::vector<Field> cols_;  // what each column holds
  std::map<Field, QString> headings_;  // each field's column heading
  std::set<Field> pickedCols_;  // the columns picked by a call (each a field, never a blank one)
  std::vector<int> firstOrder_;  // the index each column had before it was moved
  std::vector<Book> books_;
  std::vector<int> order_;  // book ids in the grid's real row order, while ungrouped
  std::vector<int> filteredOut_;
  std::vector<int> hiddenByCall_;  // books hidden by HideRow
  int filterLimit_ = 0;
  bool filterBelow_ = false;
  std::vector<UndoEntry> undo_, redo_;  // the steps to undo, the last done last; those to redo, the next last
  TProStringGrid block_;  // the cells a block stream brings in
  int groupedAt_ = -1;
  bool subGrouped_ = false;  // grouped on price inside the groups
  int nextId_ = 1;
  int mergedNotes_ = 0;  // the equal notes written for merging, each new
  std::vector<std::vector<int>> areas_;  // the merged notes: each area's books top down, its base first
  // The categories merged for the Group about to run, likewise, and whether their books stood on
  // consecutive real rows when merged.
  std::vector<std::pair<std::vector<int>, bool>> categoryAreas_;
  // The find's highlights, one a text: each over every data cell (shown, added or typed later too) or not,
  // the books' cells marked one by one and those unmarked one by one from the grid's highlight;
  // `others`: a cell of a row of no book (a header, a summary) marked or unmarked one by one.
  struct Highlight {
    struct Layer {
      QString text;
      bool grid = false, others = false;
      std::set<std::pair<int, Field>> cells, taken;
      bool Covers(int id, Field f) const { return cells.count({id, f}) > 0 || (grid && !taken.count({id, f})); }
    };
    std::vector<Layer> layers;  // in the order they were put on: another text is a layer of its own
    void Clear() { layers.clear(); }
    Layer& Begin(const QString& t) {
      for (Layer& l : layers)
        if (l.text == t) return l;
      layers.push_back({t});
      return layers.back();
    }
    bool Others() const {
      return std::any_of(layers.begin(), layers.end(), [](const Layer& l) { return l.others; });
    }
  } highlight_;
  Field sortedBy_ = kBlank;  // the column of the sort just done, checked once
  bool sortedAscending_ = true;
  bool footerDue_ = false;
  std::vector<std::pair<int, std::unique_ptr<QLabel>>> labels_;  // each label with its book
  QStringList log_steps_;
  QString stepFault_;  // what a step itself saw go wrong
  // Where a step leaves the current cell: on its book, free (the step moves it itself), on the
  // first row, or at its place.
  enum class Kept { Book, Free, FirstRow, Place };
  Kept current_ = Kept::Book;
  int currentId_ = -1, currentRow_ = -1;
  Field currentField_ = kBlank;
  QRect shiftSelection_;  // the selection the last Shift+click left, its anchor row, and the rows it runs between
  int shiftAnchor_ = -1;
  QString shiftAnchorEnd_, shiftEnd_;
};

}  // namespace

TEST(GridWalk, EveryStepKeepsEachBookWholeWithItsMarks) {
  const int seeds = EnvNumber("LIBRARY_WALK_SEEDS", 6);
  const int steps = EnvNumber("LIBRARY_WALK_STEPS", 120);
  const int first = EnvNumber("LIBRARY_WALK_SEED", 1);
  for (int seed = first; seed < first + seeds; ++seed) {
    GridWalk walk(static_cast<unsigned>(seed), steps);
    if (!walk.Run()) break;
  }
}
