// A seeded random walk over the grid's row and column operations, checked after every step
// against a plain model of the books: every row's cells belong to one book, no book is lost or
// doubled (hidden rows included), and each book's modified mark and pick are on its own row.
// LIBRARY_WALK_SEEDS (default 6), LIBRARY_WALK_STEPS (default 120) and LIBRARY_WALK_SEED (the
// first seed, default 1) make the walk longer or replay one; a failing walk prints its seed and
// its steps.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <map>
#include <random>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

enum Field { kId, kCategory, kPrice, kNote, kBlank };

struct Book {
  int id = 0;
  QString fields[4];  // by Field
  bool modified = false, picked = false;
};

struct UndoEntry {
  int book;
  Field field;
  QString before;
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
    g().ShowModified.Enabled = true;
    g().MouseActions.DisjunctRowSelect = true;
    g().MouseActions.RowSelectPersistent = seed % 2 == 0;
    g().Navigation.MoveRowOnSort = true;  // picks travel with sorted rows
    g().Navigation.AppendOnArrowDown = true;
    g().Navigation.AllowInsertRow = true;
    g().Navigation.AllowDeleteRow = true;
    g().SetGridOptions(g().GridOptions() | grid::goColMoving);
    const char* headers[] = {"", "编号", "类别", "价格", "备注"};
    for (int c = 1; c < 5; ++c) g().WriteCellText(c, 0, headers[c]);
    cols_ = {kBlank, kId, kCategory, kPrice, kNote};
    ResetFirstOrder();
    for (int r = 1; r < g().RowCount(); ++r) {
      const Book b = NewBook();
      WriteBook(b, r);
      order_.push_back(b.id);
      books_.push_back(b);
    }
  }

  // False when a check failed (the failure is reported).
  bool Run() {
    if (!Check("start")) return false;
    for (int step = 0; step < steps_; ++step) {
      const QString done = Step();
      if (done.isEmpty()) continue;
      log_steps_ << done;
      if (!Check(done)) return false;
    }
    return Tidy();
  }

 private:
  TProStringGrid& g() { return e_.grid; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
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
    const QRect r = g().UnclippedCellRect(col, row);
    return !r.isEmpty() && g().viewport()->rect().contains(r);
  }
  int RowSelectIndex(int displayRow) {
    return g().MouseActions.RowSelectPersistent ? g().RealRowIndex(displayRow) : displayRow;
  }
  Book NewBook() {
    Book b;
    b.id = nextId_++;
    b.fields[kId] = QStringLiteral("#%1").arg(b.id);
    b.fields[kCategory] = QStringList{"甲", "乙", "丙"}[Pick(0, 2)];
    b.fields[kPrice] = QString::number(Pick(10, 90));
    b.fields[kNote] = QStringLiteral("注%1").arg(b.id);
    return b;
  }
  void WriteBook(const Book& b, int row) {
    for (size_t c = 1; c < cols_.size(); ++c) {
      if (cols_[c] != kBlank) g().WriteCellText(static_cast<int>(c), row, b.fields[cols_[c]]);
    }
  }
  // A new book on the row just added at display `row`, at real position `real` of the order.
  void PlaceNewBook(int row, int real) {
    Book b = NewBook();
    WriteBook(b, row);
    order_.insert(order_.begin() + (real - g().FixedRows()), b.id);
    books_.push_back(b);
  }
  void Forget(int id) {
    books_.erase(std::remove_if(books_.begin(), books_.end(), [&](const Book& b) { return b.id == id; }), books_.end());
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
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

  QString Step() {
    const bool grouped = g().GroupedColumn() >= 0;
    const std::vector<int> rows = ShownBookRows();
    const int last = g().RowCount() - 1;
    switch (Pick(0, 19)) {
      case 0: {  // a row inserted with a new book
        if (grouped) return {};
        const int d = Pick(g().FixedRows(), g().RowCount());
        const int real = d < g().RowCount() ? g().RealRowIndex(d) : g().RowCount() + g().HiddenRowCount();
        g().InsertRows(d, 1);
        PlaceNewBook(d, real);
        return QStringLiteral("InsertRows(%1)").arg(d);
      }
      case 1: {  // a row removed
        if (grouped || rows.size() < 3) return {};
        const int d = rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
        const int id = IdAt(d);
        g().RemoveRows(d, 1);
        Forget(id);
        return QStringLiteral("RemoveRows(%1) #%2").arg(d).arg(id);
      }
      case 2: {  // a row moved: the shown rows turn among their real places
        if (grouped || rows.size() < 2) return {};
        const int a = Pick(g().FixedRows(), last), b = Pick(g().FixedRows(), last);
        if (a == b) return {};
        std::vector<int> places, ids;
        for (int r = g().FixedRows(); r < g().RowCount(); ++r) {
          places.push_back(static_cast<int>(std::find(order_.begin(), order_.end(), IdAt(r)) - order_.begin()));
          ids.push_back(IdAt(r));
        }
        const size_t from = static_cast<size_t>(a - g().FixedRows()), to = static_cast<size_t>(b - g().FixedRows());
        const int moved = ids[from];
        ids.erase(ids.begin() + static_cast<long>(from));
        ids.insert(ids.begin() + static_cast<long>(to), moved);
        for (size_t i = 0; i < places.size(); ++i) order_[static_cast<size_t>(places[i])] = ids[i];
        g().MoveRow(a, b);
        return QStringLiteral("MoveRow(%1, %2)").arg(a).arg(b);
      }
      case 3: {  // a column moved
        const int a = Pick(1, g().ColCount() - 1), b = Pick(1, g().ColCount() - 1);
        if (a == b) return {};
        const Field f = cols_[static_cast<size_t>(a)];
        cols_.erase(cols_.begin() + a);
        cols_.insert(cols_.begin() + b, f);
        const int first = firstOrder_[static_cast<size_t>(a)];
        firstOrder_.erase(firstOrder_.begin() + a);
        firstOrder_.insert(firstOrder_.begin() + b, first);
        // The current column goes with its column.
        const int current = g().Col();
        const int follows = current == a ? b : a < current && current <= b ? current - 1 : b <= current && current < a ? current + 1 : current;
        if (Visible(a, 0) && Visible(b, 0) && Chance(50)) {
          QWidget* vp = g().viewport();
          const QPoint start = g().UnclippedCellRect(a, 0).center(), end = g().UnclippedCellRect(b, 0).center();
          QTest::mousePress(vp, Qt::LeftButton, {}, start);
          QTest::mouseMove(vp, start + QPoint(a < b ? 20 : -20, 0));
          QTest::mouseMove(vp, end);
          QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
          // A release that ends a press on the header picks nothing.
          if (g().Col() != follows)
            stepFault_ = QStringLiteral("the current column %1 went to %2, not %3").arg(current).arg(g().Col()).arg(follows);
          return QStringLiteral("header of column %1 dragged to %2").arg(a).arg(b);
        }
        g().MoveColumn(a, b);
        if (g().Col() != follows)
          stepFault_ = QStringLiteral("the current column %1 went to %2, not %3").arg(current).arg(g().Col()).arg(follows);
        return QStringLiteral("MoveColumn(%1, %2)").arg(a).arg(b);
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
        if (g().FilterActive()) {
          g().SetFilterActive(false);
          filteredOut_.clear();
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
        return QStringLiteral("filter %1 on column %2").arg(f.Condition).arg(f.Column);
      }
      case 6: {  // grouped by category, or ungrouped
        // Both filter the rows again, as they stand now.
        if (g().FilterActive()) Refilter();
        if (grouped) {
          g().UnGroup();
          cols_.insert(cols_.begin() + std::min<size_t>(groupedAt_, cols_.size()), kCategory);
          ResetFirstOrder();
          AdoptOrder();
          return QStringLiteral("UnGroup");
        }
        groupedAt_ = ColOf(kCategory);
        if (groupedAt_ <= 0) return {};
        g().Group(groupedAt_);
        if (g().GroupedColumn() < 0) return QStringLiteral("Group(%1): no rows to group").arg(groupedAt_);
        cols_.erase(cols_.begin() + groupedAt_);
        ResetFirstOrder();
        return QStringLiteral("Group(%1)").arg(groupedAt_);
      }
      case 7:
      case 8: {  // a group contracted or expanded, or all of them
        if (!grouped) return {};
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
        const int n = nodes[static_cast<size_t>(Pick(0, static_cast<int>(nodes.size()) - 1))];
        if (g().IsContractedNode(n)) g().ExpandNode(n);
        else g().ContractNode(n);
        return QStringLiteral("node %1 turned").arg(n);
      }
      case 9: {  // sorted on price or number
        if (grouped) return {};
        const int col = ColOf(Chance(50) ? kPrice : kId);
        const bool ascending = Chance(50);
        g().SortByColumn(col, ascending);
        AdoptOrder();
        return QStringLiteral("SortByColumn(%1, %2)").arg(col).arg(ascending);
      }
      case 10:
      case 11: {  // a book picked or let go
        if (rows.empty()) return {};
        const int d = rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
        Book* b = Find(IdAt(d));
        b->picked = !b->picked;
        g().SetRowDisjunctSelected(RowSelectIndex(d), b->picked);
        return QStringLiteral("pick %1 #%2 %3").arg(d).arg(b->id).arg(b->picked);
      }
      case 12: {  // the picked rows removed: those shown go
        if (grouped) return {};
        std::vector<int> gone;
        for (int d : rows) {
          if (Find(IdAt(d))->picked) gone.push_back(IdAt(d));
        }
        if (static_cast<int>(rows.size() - gone.size()) < 2) return {};
        g().RemoveSelectedRows();
        for (int id : gone) Forget(id);
        return QStringLiteral("RemoveSelectedRows (%1 rows)").arg(gone.size());
      }
      case 13:
      case 14: {  // a price or a note typed over
        if (rows.empty()) return {};
        const int d = rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
        const Field f = Chance(50) ? kPrice : kNote;
        if (ColOf(f) < 0) return {};
        Book* b = Find(IdAt(d));
        const QString text = f == kPrice ? QString::number(Pick(10, 90)) : QStringLiteral("n%1").arg(Pick(1, 999));
        if (text == b->fields[f]) return {};
        g().FocusCell(ColOf(f), d);
        e_.Type(text);
        e_.Key(Qt::Key_Return);
        undo_.push_back({b->id, f, b->fields[f]});
        b->fields[f] = text;
        b->modified = true;
        return QStringLiteral("typed %1 in column %2 row %3 #%4").arg(text).arg(ColOf(f)).arg(d).arg(b->id);
      }
      case 15: {  // the last edit undone, where its cell still is
        if (!log_.CanUndo() || undo_.empty()) return {};
        log_.Undo();
        const UndoEntry u = undo_.back();
        undo_.pop_back();
        if (Book* b = Find(u.book)) b->fields[u.field] = u.before;
        return QStringLiteral("Undo #%1").arg(u.book);
      }
      case 16: {  // Down on the last row appends one
        if (grouped) {
          // Down on a contracted last group opens it; nothing is appended.
          const bool append = g().Navigation.AppendOnArrowDown;
          g().Navigation.AppendOnArrowDown = false;
          g().FocusCell(1, last);
          e_.Key(Qt::Key_Down);
          g().Navigation.AppendOnArrowDown = append;
          // A key that moves picks the current row alone.
          for (Book& b : books_) b.picked = false;
          if (Book* b = Find(IdAt(g().Row()))) b->picked = true;
          return QStringLiteral("Down on row %1 (grouped)").arg(last);
        }
        if (rows.empty()) return {};
        const int real = g().RowCount() + g().HiddenRowCount();
        g().FocusCell(1, last);
        e_.Key(Qt::Key_Down);
        if (g().RowCount() != last + 2) {
          stepFault_ = "no row appended";
          return QStringLiteral("Down on the last row %1").arg(last);
        }
        PlaceNewBook(last + 1, real);
        return QStringLiteral("Down on the last row %1").arg(last);
      }
      case 17: {  // Insert on a row adds one before it
        if (grouped || rows.empty()) return {};
        const int d = rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
        const int real = g().RealRowIndex(d);
        g().FocusCell(1, d);
        e_.Key(Qt::Key_Insert);
        PlaceNewBook(d, real);
        return QStringLiteral("Insert on row %1").arg(d);
      }
      case 18: {  // Delete on a row takes it out
        if (grouped || rows.size() < 3) return {};
        const int d = rows[static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1))];
        const int id = IdAt(d);
        g().FocusCell(1, d);
        e_.Key(Qt::Key_Delete);
        Forget(id);
        return QStringLiteral("Delete on row %1 #%2").arg(d).arg(id);
      }
      default:
        return {};
    }
  }

  bool Fail(const QString& after, const QString& what) {
    ADD_FAILURE() << "walk seed " << seed_ << " (" << (g().MouseActions.RowSelectPersistent ? "persistent" : "display")
                  << " selection), after step " << log_steps_.size() << " \"" << after.toStdString()
                  << "\": " << what.toStdString() << "\nsteps:\n  " << log_steps_.join("\n  ").toStdString()
                  << "\nreplay: LIBRARY_WALK_SEED=" << seed_ << " LIBRARY_WALK_SEEDS=1";
    return false;
  }

  bool Check(const QString& after) {
    if (!stepFault_.isEmpty()) return Fail(after, stepFault_);
    if (g().ColCount() != static_cast<int>(cols_.size()))
      return Fail(after, QStringLiteral("%1 columns, the model has %2").arg(g().ColCount()).arg(cols_.size()));
    if (g().ColumnOrder() != firstOrder_) return Fail(after, "the column order is not the columns' first order");
    std::map<int, const TGridItem*> hidden;
    for (const TGridItem& item : g().HiddenRowItems()) hidden[item.Idx] = &item;
    const int idCol = ColOf(kId);
    std::map<int, int> seen;
    const bool persistent = g().MouseActions.RowSelectPersistent;
    for (int real = g().FixedRows(); real < g().RowCount() + g().HiddenRowCount(); ++real) {
      const auto h = hidden.find(real);
      const TGridItem* item = h == hidden.end() ? nullptr : h->second;
      const int d = item ? -1 : g().DisplRowIndex(real);
      auto text = [&](int col) {
        if (!item) return g().ReadCellText(col, d);
        const auto& cells = item->Items;
        return col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)].text : QString();
      };
      const QString idText = text(idCol);
      if (!idText.startsWith('#')) {
        bool structural = g().GroupedColumn() >= 0 && (item || g().IsNodeRow(d) || g().IsSummaryRow(d));
        if (structural) continue;
        return Fail(after, QStringLiteral("real row %1 holds no book: \"%2\"").arg(real).arg(idText));
      }
      const int id = idText.mid(1).toInt();
      const QString where = QStringLiteral("book #%1 on real row %2%3").arg(id).arg(real).arg(item ? " (hidden)" : "");
      const Book* b = Find(id);
      if (!b) return Fail(after, where + ": no such book");
      if (++seen[id] > 1) return Fail(after, where + ": shown twice");
      for (size_t c = 1; c < cols_.size(); ++c) {
        const QString want = cols_[c] == kBlank ? QString() : b->fields[cols_[c]];
        const QString got = text(static_cast<int>(c));
        if (got != want)
          return Fail(after, where + QStringLiteral(": column %1 reads \"%2\", the book has \"%3\"").arg(c).arg(got, want));
      }
      const bool modified = item ? item->Modified : g().IsRowModified(d);
      if (modified != b->modified) return Fail(after, where + QStringLiteral(": modified mark %1").arg(modified));
      const bool picked = persistent ? g().RowDisjunctSelected(real) : item ? item->Selected : g().RowDisjunctSelected(d);
      if (picked != b->picked) return Fail(after, where + QStringLiteral(": picked %1").arg(picked));
      // Ungrouped, a filter hides exactly the books it left out when it ran.
      const bool out = std::find(filteredOut_.begin(), filteredOut_.end(), id) != filteredOut_.end();
      if (g().GroupedColumn() < 0 && (item != nullptr) != (g().FilterActive() && out))
        return Fail(after, where + (item ? ": hidden though not filtered out" : ": shown though filtered out"));
    }
    if (seen.size() != books_.size())
      return Fail(after, QStringLiteral("%1 books in the grid, the model has %2").arg(seen.size()).arg(books_.size()));
    if (g().GroupedColumn() < 0) {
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
    return true;
  }

  // Every row back and ungrouped: the whole shelf is checked once more.
  bool Tidy() {
    if (g().FilterActive()) {
      g().SetFilterActive(false);
      filteredOut_.clear();
    }
    if (g().GroupedColumn() >= 0) {
      g().UnGroup();
      cols_.insert(cols_.begin() + std::min<size_t>(groupedAt_, cols_.size()), kCategory);
      ResetFirstOrder();
      AdoptOrder();
    }
    log_steps_ << "filter off, ungrouped";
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
  std::vector<int> firstOrder_;  // the index each column had before it was moved
  std::vector<Book> books_;
  std::vector<int> order_;  // book ids in the grid's real row order, while ungrouped
  std::vector<int> filteredOut_;
  int filterLimit_ = 0;
  bool filterBelow_ = false;
  std::vector<UndoEntry> undo_;
  int groupedAt_ = -1;
  int nextId_ = 1;
  QStringList log_steps_;
  QString stepFault_;  // what a step itself saw go wrong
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
