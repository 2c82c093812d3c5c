/*
 * Holds the fetched rows of a query or table, with a cursor, an edit buffer, sorting, filtering
 * and undo. A record is known by its store row, an index shared by rowIds_ and pages_; order_
 * lists store rows as fetched and rows_ lists those visible now, so sorting and filtering rebuild
 * only rows_. Open loads the rows, binds the fields to columns and builds the view. Edit or Insert
 * fills editValues_, WriteCell changes it, and Post hands it to WriteRow before the cache takes it
 * over. Inside a transaction each change leaves an Undo with the connection for a rollback.
 * Sources hear of changes through DataEvent.
 */
#include "platform/db/DataSet.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>

#include "platform/db/BulkRow.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Failure.h"
#include "platform/db/FilterExpr.h"

namespace platform::db {

// What RollBackCache needs to reverse one posted change in the cache. It names the row by store
// index, which stays valid because a deleted row leaves its slot in place.
struct DataSet::Undo {
  enum Kind { Inserted, Edited, Deleted } kind;
  int store = -1;                  // store row
  RowData data;    // stored row before the change (Edited, Deleted)
  int64_t rowId = 0;
  int rowsIndex = 0;               // place in the visible order (Deleted)
  int orderIndex = 0;              // place in the fetched order (Deleted)
};

// A copy of the record being edited, taken by SaveEditing and put back by RestoreEditing after a
// rollback.
struct DataSet::Editing {
  DataSetState state = DataSetState::Browse;
  int store = -1;       // store row edited, or the placeholder of the new record
  int rowsIndex = 0;    // its place in the visible order
  // Tells one open from the next: store rows of an earlier open mean nothing now, so such a copy
  // is ignored.
  uint32_t generation = 0;
  std::vector<QVariant> values;
  std::vector<bool> assigned;
  bool modified = false;
};

namespace {

// Shared by all data sets. A new page size reaches a data set at its next ClearRows, and a new
// page count when it next sets up reading on demand.
DataSet::RowWindow g_window;

bool SameName(const QString& a, const QString& b) {
  // Case folding keeps the length, and a name is mostly asked for as it was declared: both
  // settle most lookups (a field read per record) before the folding compare.
  if (a.size() != b.size()) return false;
  return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

// Blank parts are skipped, so "a; ;b" gives two names.
QStringList SplitNames(const QString& names) {
  QStringList out;
  for (const QString& n : names.split(';', Qt::SkipEmptyParts)) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

}  // namespace

DataSet::DataSet() { RegisterMoneyType(); }

DataSet::RowWindow DataSet::Window() { return g_window; }

void DataSet::SetWindow(RowWindow window) { g_window = window; }

// A data set that adds rows through AddUnreadRow needs its own version, as the page reader set up
// there calls this.
void DataSet::ReadRows(const std::vector<int64_t>&, std::vector<RowData>&) {
  throw DbError(QStringLiteral("Rows cannot be read again"));
}

// The loop runs over a copy of sources_, so the list may change while the links are cut.
DataSet::~DataSet() {
  // Links must not call back into a half-destroyed data set.
  for (DataSource* s : std::vector<DataSource*>(sources_)) s->SetDataSet(nullptr);
  // The connection holds plain pointers to data sets in its journal and user list, so it has to
  // drop them before this object is gone.
  if (owner_) owner_->ForgetDataSet(this);
  // fields_ points into ownedFields_, so it is emptied first here and wherever the fields are
  // replaced.
  fields_.clear();
  ownedFields_.clear();
}

void DataSet::CheckInactive() const {
  if (Active()) throw DbError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void DataSet::CheckActive() const {
  if (!Active()) throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// ---------------------------------------------------------------- open / close

void DataSet::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  ClearRows();
  // Makes bookmarks and saved edits of the previous open recognisable as stale.
  ++generation_;
  // While this is set, AddFetchedRow only stores rows; ApplyView builds the view once at the end
  // instead of row by row.
  opening_ = true;
  try {
    // The order matters: InternalOpen brings the columns, BindFields ties the fields to them, and
    // ApplyView looks up sort and filter names among the bound fields.
    InternalOpen();
    BindFields();
    ApplyView(false);
  } catch (...) {
    opening_ = false;
    ClearRows();
    if (defaultFields_) DestroyDefaultFields();
    // A second failure while cleaning up is swallowed so that the caller gets the error that
    // stopped the open.
    try { InternalClose(); } catch (...) {}
    throw;
  }
  opening_ = false;
  // Attached only after success, so a failed open leaves nothing behind in the connection.
  owner_ = TransactionOwner();
  if (owner_) owner_->AttachDataSet(this);
  SetState(DataSetState::Browse);
  if (AfterOpen) AfterOpen(*this);
  if (AfterScroll) AfterScroll(*this);
}

void DataSet::Close() {
  if (!Active()) return;
  // This stands before any teardown, so if it throws, the data set is still open with its rows.
  FlushWrites();  // a refused row is told before the data set goes
  if (BeforeClose) BeforeClose(*this);
  // A record still being edited is dropped, not posted; a caller who wants it saved has to post
  // before closing.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) DiscardEdit();
  try { InternalClose(); } catch (...) {}
  if (owner_) owner_->ForgetDataSet(this);
  owner_ = nullptr;
  SetState(DataSetState::Inactive);
  ClearRows();
  // The rows are gone by now, so Place sets the cursor to -1.
  Place(-1);
  if (defaultFields_) {
    DestroyDefaultFields();
    DataEvent(DataEventKind::FieldListChange);
  } else {
    // Declared fields outlive the close, but their column numbers belong to the old result and are
    // found again at the next open.
    for (Field* f : fields_) f->column_ = -1;
  }
  if (AfterClose) AfterClose(*this);
}

void DataSet::ClearRows() {
  pages_.Reset(g_window.pageRows);
  rowIds_.clear();
  order_.clear();
  rows_.clear();
  position_ = {};
  // position_ is emptied with the rows, so the next lookup has to rebuild it.
  positionsDirty_ = true;
  store_.Clear();
}

void DataSet::DestroyDefaultFields() {
  fields_.clear();
  ownedFields_.clear();
}

// Without declared fields, one field per result column is made anew at each open. With them, the
// data fields are matched to columns by name, ignoring case.
void DataSet::BindFields() {
  const auto& cols = store_.Columns();
  auto findColumn = [&](const QString& name) {
    for (int c = 0; c < static_cast<int>(cols.size()); ++c)
      if (SameName(cols[c].name, name)) return c;
    return -1;
  };
  // An empty field list always means default fields, even if they were switched off earlier.
  if (ownedFields_.empty()) defaultFields_ = true;
  if (defaultFields_) {
    fields_.clear();
    ownedFields_.clear();
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
      auto f = std::make_unique<Field>(this, cols[c].name, cols[c].type, cols[c].size);
      f->column_ = c;
      fields_.push_back(f.get());
      ownedFields_.push_back(std::move(f));
    }
    return;
  }
  for (Field* f : fields_) {
    // Fields of other kinds get no column here; ReadCell gives null for a field without one.
    if (f->kind_ != FieldKind::Data) continue;
    const int c = findColumn(f->name_);
    // A declared field that the result lacks makes the whole open fail, as Open passes this error
    // on.
    if (c < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(f->name_));
    f->column_ = c;
  }
}

Field* DataSet::AddField(const QString& name, FieldType type, int size, FieldKind kind) {
  CheckInactive();
  // The first declared field replaces the automatic ones; the two kinds are not mixed.
  if (defaultFields_) {
    fields_.clear();
    ownedFields_.clear();
    defaultFields_ = false;
  }
  auto f = std::make_unique<Field>(this, name, type, size, kind);
  Field* raw = f.get();
  fields_.push_back(raw);
  ownedFields_.push_back(std::move(f));
  // The data set owns the field; the pointer is good until ClearFields or the end of the data set.
  return raw;
}

void DataSet::ClearFields() {
  CheckInactive();
  fields_.clear();
  ownedFields_.clear();
  // The next open makes fields from the result columns again.
  defaultFields_ = true;
  DataEvent(DataEventKind::FieldListChange);
}

std::vector<Field*> DataSet::PersistentFieldsInOrder() const {
  std::vector<Field*> out;
  // ownedFields_ keeps the order of creation and is left alone when the display list fields_ is
  // arranged differently.
  for (const auto& f : ownedFields_) out.push_back(f.get());
  return out;
}

// Adds a row known only by its id; the cells are read when a page is needed. The first such row
// installs the reader, which turns a range of store rows into their ids and passes them to
// ReadRows.
void DataSet::AddUnreadRow(int64_t rowId) {
  if (!pages_.OnDemand()) {
    pages_.ReadOnDemand(
        [this](int first, int count, std::vector<RowData>& out) {
          ReadRows(rowIds_.Slice(first, count), out);
        },
        g_window.pages);
  }
  // rowIds_ and the pages grow in step, since one store index serves both.
  rowIds_.push_back(rowId);
  pages_.AppendUnread();
  order_.push_back(static_cast<int>(rowIds_.size()) - 1);
}

void DataSet::AddFetchedRow(int64_t rowId, RowData data) {
  rowIds_.push_back(rowId);
  pages_.Append(std::move(data));
  const int index = static_cast<int>(rowIds_.size()) - 1;
  order_.push_back(index);
  // During an open the row stays out of rows_ and no event is sent; ApplyView will place it.
  if (opening_ || !Active()) return;
  // A row added to an open data set (memory data sets): show it at the end.
  if (!filtered_ || PassesFilter(index)) {
    rows_.push_back(index);
    NoteLastRow();
    // The first row is reached as an open reaches it; a row added after the last one ends Eof.
    if (current_ < 0) Place(0, Edge::Bof);
    else Place(current_, edge_);
    DataEvent(DataEventKind::DataSetChange);
  }
}

// Passes the stored bytes of the first count rows through remake and keeps the result; slots that
// hold no bytes are skipped.
void DataSet::RemakeFetchedRows(int count, const std::function<RowData(const char*)>& remake) {
  for (int i = 0; i < count; ++i)
    if (const char* row = pages_.Row(i)) pages_.Set(i, remake(row));
}

// ---------------------------------------------------------------- view: sort and filter

void DataSet::ApplyView(bool keepCurrent) {
  // The current record is remembered by store row, because its visible index means something else
  // once the view is rebuilt.
  const int currentRow = keepCurrent && current_ >= 0 && current_ < RecordCount() ? rows_[current_] : -1;
  // Resolve the sort keys first so that a bad name changes nothing.
  struct Key { int column; bool desc; };
  std::vector<Key> keys;
  for (const QString& part : sort_.split(',', Qt::SkipEmptyParts)) {
    QStringList words = part.trimmed().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    bool desc = false;
    // A direction is looked for only after a name, so a field that is itself called "desc" can be
    // sorted by.
    if (words.size() > 1 && (SameName(words.last(), "DESC") || SameName(words.last(), "ASC"))) {
      desc = SameName(words.last(), "DESC");
      words.removeLast();
    }
    // "[Order Date] DESC" was split into three words; without DESC the rest joins to "[Order
    // Date]" and loses its brackets.
    QString name = words.join(' ');
    if (name.startsWith('[') && name.endsWith(']')) name = name.mid(1, name.size() - 2);
    Field* f = FieldByName(name);
    // Sorting compares stored bytes, so a field without a column has nothing to sort by.
    if (f->column_ < 0) throw DbError(QStringLiteral("Field '%1' cannot be sorted").arg(name));
    keys.push_back({f->column_, desc});
  }
  std::unique_ptr<FilterExpr> expr;
  // Parsed once for the whole pass. A bad expression throws here, while rows_ is still the old
  // view.
  if (filtered_ && !filter_.trimmed().isEmpty()) expr = std::make_unique<FilterExpr>(filter_, *this);

  if (!filtered_ && keys.empty()) {
    rows_ = order_;
  } else {
    // Built aside, so an error from the filter or its handler part way through leaves the old view
    // in place.
    std::vector<int> view;
    view.reserve(static_cast<size_t>(order_.size()));
    for (int k = 0; k < order_.size(); ++k) {
      const int i = order_[k];
      if (filtered_ && !PassesFilter(i, expr.get())) continue;
      view.push_back(i);
    }
    if (!keys.empty()) {
      // A sorted view reaches its rows in no order the pages could follow: every row stays.
      pages_.KeepAll();
      // Being stable, the sort leaves records with equal keys in their fetched order; full ties
      // return false, as the comparison has to be strict.
      std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
        for (const Key& k : keys) {
          const int r = store_.Compare(pages_.Row(a), pages_.Row(b), k.column);
          if (r != 0) return k.desc ? r > 0 : r < 0;
        }
        return false;
      });
    }
    rows_.assign(std::move(view));
  }
  // This has to come before VisibleIndexOf below, which would otherwise answer from the old view.
  positionsDirty_ = true;
  // The record kept is reached as a jump to it would; without it the view starts at its first.
  const int at = currentRow >= 0 ? VisibleIndexOf(currentRow) : -1;
  if (at >= 0) Place(at);
  else Place(0, Edge::Bof);
}

// Tests a row without moving the cursor: filterRow_ makes field reads take their values from that
// row. The old value is put back on each way out, so a nested test returns to the outer row.
bool DataSet::PassesFilter(int storeRow, const FilterExpr* expr) const {
  const int saved = filterRow_;
  filterRow_ = storeRow;
  bool ok = true;
  try {
    if (expr) ok = expr->Matches();
    // The handler is asked only about rows that the expression let through.
    if (ok && OnFilterRecord) ok = OnFilterRecord(const_cast<DataSet&>(*this));
  } catch (...) {
    filterRow_ = saved;
    throw;
  }
  filterRow_ = saved;
  return ok;
}

// Parses the filter text for a single row; loops should parse it once and use the other overload,
// as ApplyView does. Whether filtering is on is for the caller to check.
bool DataSet::PassesFilter(int storeRow) const {
  std::unique_ptr<FilterExpr> expr;
  if (!filter_.trimmed().isEmpty()) expr = std::make_unique<FilterExpr>(filter_, *this);
  return PassesFilter(storeRow, expr.get());
}

void DataSet::SetSort(const QString& sort) {
  if (!Active()) {
    // Field names cannot be resolved while closed; a bad sort then shows up as an error from Open.
    sort_ = sort;
    return;
  }
  // Posts or cancels a pending record first, since the new view is built from posted rows.
  CheckBrowseMode();
  const QString old = sort_;
  sort_ = sort;
  try {
    ApplyView(true);
  } catch (...) {
    // ApplyView throws before it replaces rows_, so putting the text back restores the earlier
    // state completely.
    sort_ = old;
    throw;
  }
  DataEvent(DataEventKind::DataSetChange);
}

void DataSet::SetFilter(const QString& filter) {
  if (filter_ == filter) return;
  if (Active() && filtered_) {
    CheckBrowseMode();
    FilterExpr check(filter, *this);  // reject a bad expression before changing anything
    filter_ = filter;
    ApplyView(true);
    DataEvent(DataEventKind::DataSetChange);
    return;
  }
  // With filtering off or the data set closed, the text is stored unparsed; an error in it appears
  // when the filter is first applied.
  filter_ = filter;
}

void DataSet::SetFiltered(bool filtered) {
  if (filtered_ == filtered) return;
  // Done before the flag changes: if the pending record cannot be posted, the setting stays as it
  // was.
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  if (Active()) {
    try {
      ApplyView(true);
    } catch (...) {
      filtered_ = !filtered;  // a bad filter text leaves the view as it was
      throw;
    }
    DataEvent(DataEventKind::DataSetChange);
  }
}

// ---------------------------------------------------------------- navigation

void DataSet::EnsurePositions() const {
  // Builds the reverse of rows_, from store row to visible index, when it is first needed after a
  // change.
  if (!positionsDirty_) return;
  positionsDirty_ = false;
  positionsOfRun_ = rows_.IsRun();
  if (positionsOfRun_) {
    // In a run the visible index equals the store row, so no table is needed; the swap also gives
    // its memory back.
    std::vector<int>().swap(position_);
    return;
  }
  // Rows outside the view keep -1. With five store rows and a view of 4, 0, 2 the table becomes 1,
  // -1, 2, -1, 0.
  position_.assign(rowIds_.size(), -1);
  for (int i = 0; i < rows_.size(); ++i) position_[static_cast<size_t>(rows_[i])] = i;
}

void DataSet::NoteLastRow() {
  // Rows appended one by one (imports) keep the positions up to date instead of rebuilding
  // them for every row.
  if (positionsDirty_ || rows_.IsRun()) return;
  if (positionsOfRun_) {
    // The row ended the run: the positions were never written.
    positionsDirty_ = true;
    return;
  }
  const size_t row = static_cast<size_t>(rows_.back());
  // Store rows between the old end of the table and the new row were not shown, so they are filled
  // with -1.
  if (position_.size() <= row) position_.resize(row + 1, -1);
  position_[row] = rows_.size() - 1;
}

// Gives -1 for a row that is filtered out, deleted or outside the store.
int DataSet::VisibleIndexOf(int storeRow) const {
  EnsurePositions();
  if (rows_.IsRun()) return storeRow >= 0 && storeRow < rows_.size() ? storeRow : -1;
  return storeRow >= 0 && static_cast<size_t>(storeRow) < position_.size() ? position_[static_cast<size_t>(storeRow)] : -1;
}

void DataSet::First() {
  CheckActive();
  // Settles a pending record before the move; if posting it fails, the error leaves the cursor on
  // that record.
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  Place(0, Edge::Bof);
  DataEvent(DataEventKind::DataSetChange);
  if (AfterScroll) AfterScroll(*this);
}

void DataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  // In an empty data set this passes -1, which Place accepts.
  Place(RecordCount() - 1, Edge::Eof);
  DataEvent(DataEventKind::DataSetChange);
  if (AfterScroll) AfterScroll(*this);
}

// Returns how far the cursor really went. With 10 records and the cursor at index 7, a distance of
// 5 asks for 12, stops at 9 and returns 2.
int DataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  if (distance == 0) return 0;
  if ((distance > 0 && Eof()) || (distance < 0 && Bof())) return 0;  // also when empty
  if (BeforeScroll) BeforeScroll(*this);
  const int last = RecordCount() - 1;
  const int wanted = current_ + distance;
  const int target = std::clamp(wanted, 0, last);
  const int moved = target - current_;
  // The end is flagged only when the move goes past it. Stepping exactly onto the last record
  // leaves Eof off, so a loop that runs until Eof still handles that record.
  Place(target, wanted > last ? Edge::Eof : wanted < 0 ? Edge::Bof : Edge::None);
  DataEvent(DataEventKind::DataSetScroll, moved);
  if (AfterScroll) AfterScroll(*this);
  return moved;
}

int DataSet::RecNo() const {
  if (!Active() || active_ < 0) return 0;
  // Record numbers start at 1; 0 means there is no record.
  return active_ + 1;
}

void DataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  if (rows_.empty()) return;
  // Numbers outside the range go to the nearest end instead of failing.
  GoTo(std::clamp(recNo, 1, RecordCount()) - 1);
}

// Sets the cursor after any change of the view. The index is clamped, so callers may pass the old
// position after removing a row.
void DataSet::Place(int index, Edge edge) {
  const int count = RecordCount();
  current_ = active_ = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  // An end holds only where the move ran into it.
  edge_ = (edge == Edge::Bof && current_ == 0) || (edge == Edge::Eof && current_ == count - 1) ? edge : Edge::None;
}

// Jumps to a visible index. centreNext_ is set only while the event runs, so a listener can tell a
// jump from ordinary scrolling.
void DataSet::GoTo(int index) {
  if (BeforeScroll) BeforeScroll(*this);
  Place(index);
  centreNext_ = true;
  DataEvent(DataEventKind::DataSetChange);
  centreNext_ = false;
  if (AfterScroll) AfterScroll(*this);
}

// ---------------------------------------------------------------- bookmarks

Bookmark DataSet::GetBookmark() const {
  if (!Active() || active_ < 0) return Bookmark();
  // The store row is kept, not the visible index, so a bookmark survives a new sort or filter as
  // long as its row is shown.
  const uint32_t parts[2] = {generation_, static_cast<uint32_t>(rows_[active_])};
  return Bookmark(reinterpret_cast<const char*>(parts), sizeof parts);
}

// Gives the visible index, or -1 if the data set is closed, the bookmark has the wrong size or
// comes from another open, or the row is not in the view.
int DataSet::BookmarkIndex(const Bookmark& bookmark) const {
  if (!Active() || bookmark.size() != 8) return -1;
  uint32_t parts[2];
  // Copied out instead of read in place, since the bytes need not be aligned for a uint32_t.
  std::memcpy(parts, bookmark.constData(), sizeof parts);
  if (parts[0] != generation_) return -1;
  return parts[1] < static_cast<uint32_t>(rowIds_.size()) ? VisibleIndexOf(static_cast<int>(parts[1])) : -1;
}

bool DataSet::BookmarkValid(const Bookmark& bookmark) const { return BookmarkIndex(bookmark) >= 0; }

void DataSet::GotoBookmark(const Bookmark& bookmark) {
  CheckActive();
  CheckBrowseMode();
  const int index = BookmarkIndex(bookmark);
  if (index < 0) throw DbError(QStringLiteral("Record not found"));
  GoTo(index);
}

// Orders by place in the current view, so the answer can change with the sort. An empty bookmark
// comes before others, and one whose row is not shown counts as index -1.
int DataSet::CompareBookmarks(const Bookmark& a, const Bookmark& b) const {
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
  const int x = BookmarkIndex(a), y = BookmarkIndex(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// ---------------------------------------------------------------- fields

Field* DataSet::FindField(const QString& name) const {
  // If two fields have the same name, the first in display order wins.
  for (Field* f : fields_)
    if (SameName(f->name_, name)) return f;
  return nullptr;
}

Field* DataSet::FieldByName(const QString& name) const {
  Field* f = FindField(name);
  if (!f) throw DbError(QStringLiteral("Field '%1' not found").arg(name));
  return f;
}

// One name gives its bare value, several separated by semicolons give a list; SetFieldValues
// expects the same two shapes.
QVariant DataSet::FieldValues(const QString& names) const {
  const QStringList list = SplitNames(names);
  if (list.size() == 1) return FieldByName(list[0])->Value();
  QVariantList out;
  for (const QString& n : list) out << FieldByName(n)->Value();
  return out;
}

void DataSet::SetFieldValues(const QString& names, const QVariant& values) {
  const QStringList list = SplitNames(names);
  if (list.size() == 1) {
    FieldByName(list[0])->SetValue(values);
    return;
  }
  const QVariantList v = values.toList();
  // Names beyond the end of the value list are set to null; surplus values are ignored.
  for (int i = 0; i < list.size(); ++i) FieldByName(list[i])->SetValue(i < v.size() ? v[i] : QVariant());
}

void DataSet::FieldReordered() { DataEvent(DataEventKind::LayoutChange); }

const char* DataSet::ActiveRowData() const {
  // The row under a filter test goes before the cursor's row.
  if (filterRow_ >= 0) return pages_.Row(filterRow_);
  if (active_ < 0 || active_ >= RecordCount()) return nullptr;
  return pages_.Row(rows_[active_]);
}

// The edit buffer belongs to the record at current_. When active_ points at another record, or a
// filter is testing a row, reads have to come from the stored bytes.
bool DataSet::EditingActive() const {
  return (state_ == DataSetState::Edit || state_ == DataSetState::Insert) && active_ == current_ &&
         filterRow_ < 0;
}

QVariant DataSet::ReadCell(const Field& field) const {
  // An open of a filtered data set reads the rows it tests before it is active.
  if (!Active() && filterRow_ < 0) throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  if (field.column_ < 0) return QVariant();
  if (EditingActive()) return editValues_[field.column_];
  const char* row = ActiveRowData();
  return row ? store_.Decode(row, field.column_) : QVariant();
}

// Skips the edit buffer, so during an edit this still gives the value from before it.
QVariant DataSet::ReadOldCell(const Field& field) const {
  if (!Active() || field.column_ < 0) return QVariant();
  const char* row = ActiveRowData();
  return row ? store_.Decode(row, field.column_) : QVariant();
}

bool DataSet::ColumnWritable(int column) const {
  return column >= 0 && store_.Columns()[column].writable;
}

void DataSet::WriteCell(Field& field, const QVariant& value) {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
  if (!field.CanModify()) throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(field.name_));
  // Converted before anything is stored: a value the field refuses throws and leaves the buffer
  // and modified_ alone.
  QVariant v = CellValue(field, value);
  // Brings the reading position back to the edited record, so that OnChange and the sources read
  // the new value from the buffer.
  active_ = current_;
  editValues_[field.column_] = std::move(v);
  // Passed on to WriteRow, so it can tell fields that were set from those that merely hold a
  // value.
  assigned_[field.column_] = true;
  modified_ = true;
  if (field.OnChange) field.OnChange(field);
  DataEvent(DataEventKind::FieldChange, reinterpret_cast<intptr_t>(&field));
}

QVariant DataSet::CellValue(const Field& field, QVariant value) const {
  QVariant v = store_.Coerce(field.column_, value);
  // A text longer than a VARCHAR(n) would be cut by one engine and refused by the other.
  auto length = [&v] {
    return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData())->size() : v.toString().size();
  };
  // The length is tested after coercion, because that is the text which would be stored. A size of
  // 0 means no limit.
  if (IsStringType(field.type_) && field.size_ > 0 && length() > field.size_)
    throw ValueTooLong(field.name_, field.size_);
  return v;
}

void DataSet::CheckRequired(const Field& field, const QVariant& value) {
  // Only null counts as missing; a text that is empty but not null passes.
  if (field.required_ && field.column_ >= 0 && value.isNull())
    throw DbError(QStringLiteral("Field '%1' must have a value").arg(field.DisplayName()));
}

// ---------------------------------------------------------------- editing

bool DataSet::CanModify() const { return Active() && CanWrite(); }

void DataSet::CheckCanModify() const {
  if (!CanModify()) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::Edit() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  // With no record to edit, a new one is started instead.
  if (rows_.empty()) return Insert();
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeEdit) BeforeEdit(*this);
  active_ = current_;
  // The stored bytes stay untouched until Post, so Cancel only has to throw the buffer away.
  editValues_ = store_.DecodeAll(ActiveRowData());
  assigned_.assign(editValues_.size(), false);
  modified_ = false;
  SetState(DataSetState::Edit);
  DataEvent(DataEventKind::RecordChange, 0);
  if (AfterEdit) AfterEdit(*this);
}

void DataSet::Insert() { BeginNewRecord(false); }
void DataSet::Append() { BeginNewRecord(true); }

void DataSet::BeginNewRecord(bool append) {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeInsert) BeforeInsert(*this);
  if (BeforeScroll) BeforeScroll(*this);
  // The new record gets a store slot with id 0 and no bytes. It is put in rows_ but not in order_,
  // which takes it only when it is posted.
  rowIds_.push_back(0);
  pages_.AppendEmpty();
  const int storeIndex = static_cast<int>(rowIds_.size()) - 1;
  const int at = append || rows_.empty() ? RecordCount() : current_;
  rows_.insert(at, storeIndex);
  // At the end the position table can be extended; an insert further up shifts the rows behind it
  // and forces a rebuild.
  if (at + 1 == RecordCount()) NoteLastRow();
  else positionsDirty_ = true;
  Place(at);
  insertedAt_ = storeIndex;
  editValues_.assign(static_cast<size_t>(store_.ColumnCount()), QVariant());
  assigned_.assign(editValues_.size(), false);
  SetState(DataSetState::Insert);
  if (OnNewRecord) {
    try {
      OnNewRecord(*this);
    } catch (...) {
      // A handler that throws leaves no half-made record: the slot goes and the data set is back
      // in Browse.
      RemovePlaceholder();
      SetState(DataSetState::Browse);
      DataEvent(DataEventKind::DataSetChange);
      throw;
    }
  }
  // Reset after the handler, so defaults set there do not count as a change. CheckBrowseMode then
  // cancels a new record nobody touched instead of posting it.
  modified_ = false;
  DataEvent(DataEventKind::DataSetChange);
  if (AfterInsert) AfterInsert(*this);
  if (AfterScroll) AfterScroll(*this);
}

void DataSet::RemovePlaceholder() {
  if (insertedAt_ < 0) return;
  const int at = VisibleIndexOf(insertedAt_);
  if (at >= 0) rows_.erase(at);
  positionsDirty_ = true;
  // Only the last slot can be taken off, as removing another would renumber the store rows after
  // it. A record brought back by RestoreEditing may sit further up; its slot then stays, empty and
  // unseen.
  if (insertedAt_ == static_cast<int>(rowIds_.size()) - 1) {
    rowIds_.pop_back();
    pages_.PopBack();
  }
  insertedAt_ = -1;
  Place(current_);
}

void DataSet::DiscardEdit() {
  // Has to come before the state changes, as the state tells whether there is a placeholder.
  if (state_ == DataSetState::Insert) RemovePlaceholder();
  editValues_.clear();
  assigned_.clear();
  modified_ = false;
  // Set directly, so no event is sent; the callers report the change once their own work is done.
  state_ = DataSetState::Browse;
}

void DataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (BeforeCancel) BeforeCancel(*this);
  DiscardEdit();
  state_ = DataSetState::Edit;  // let SetState report the change
  SetState(DataSetState::Browse);
  DataEvent(DataEventKind::DataSetChange);
  if (AfterCancel) AfterCancel(*this);
}

// Asks the sources to hand over what the controls hold. The fields may refuse such a text, so this
// can throw.
void DataSet::UpdateRecord() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
  DataEvent(DataEventKind::UpdateRecord);
}

void DataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  DataEvent(DataEventKind::CheckBrowseMode);
  // The typed text has to reach the fields before modified_ is read, or a record changed only in a
  // control would be cancelled.
  UpdateRecord();
  if (modified_) Post();
  else Cancel();
}

// Writes the record first and changes the cache only after WriteRow has succeeded.
void DataSet::Post() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  UpdateRecord();
  // Runs before the check for required fields, so the handler can still fill them in.
  if (BeforePost) BeforePost(*this);
  for (Field* f : fields_)
    if (f->column_ >= 0) CheckRequired(*f, editValues_[f->column_]);
  const bool inserting = state_ == DataSetState::Insert;
  const int storeIndex = inserting ? insertedAt_ : rows_[current_];
  PendingRow row;
  row.inserting = inserting;
  row.rowId = rowIds_[storeIndex];
  // Decoded from the stored bytes, which the edit has not touched, so the writer gets the row as
  // it was fetched.
  if (!inserting) row.oldValues = store_.DecodeAll(pages_.Row(storeIndex));
  // The values are lent to the writer, not copied: a bulk load posts millions of cells. Nothing
  // reads the record while it writes.
  row.values = std::move(editValues_);
  row.assigned = std::move(assigned_);
  try {
    WriteRow(row);
  } catch (...) {
    // The record stays in Edit/Insert with its values, and the refusal is said in the system's
    // words to a road that shows only what().
    editValues_ = std::move(row.values);
    assigned_ = std::move(row.assigned);
    // The exception is thrown once more to learn its type: a DbError goes to ThrowUnsaved, any
    // other leaves unchanged.
    try {
      throw;
    } catch (const DbError& e) {
      ThrowUnsaved(e);
    }
  }
  // A data set that does not keep its inserts has written the row by now and drops it from the
  // view.
  if (inserting && !KeepsInserts())
    RemovePlaceholder();
  else
    KeepPosted(row, storeIndex, inserting);
  // Their room serves the next record.
  editValues_ = std::move(row.values);
  assigned_ = std::move(row.assigned);
  editValues_.clear();
  assigned_.clear();
  modified_ = false;
  SetState(DataSetState::Browse);
  DataEvent(DataEventKind::DataSetChange);
  if (AfterPost) AfterPost(*this);
}

void DataSet::KeepPosted(PendingRow& row, int storeIndex, bool inserting) {
  // The old bytes are taken out before the new ones go in, as the undo below needs them.
  RowData old = pages_.Take(storeIndex);
  // If the writer supplied the encoded row it is used as it is; otherwise the posted values are
  // encoded here.
  pages_.Set(storeIndex, row.stored ? std::move(row.stored) : store_.Encode(row.values));
  rowIds_.Set(storeIndex, row.rowId);
  if (inserting) {
    // Place the new row in the fetched order next to its visible neighbour.
    const int at = VisibleIndexOf(storeIndex);
    int orderAt = order_.size();
    if (at >= 0 && at + 1 < RecordCount()) {
      const int next = order_.find(rows_[at + 1]);
      // With a fetched order of 0, 1, 2 and row 3 inserted before row 1, the next visible row is
      // 1, so the order becomes 0, 3, 1, 2. A row that is last in the view goes to the end.
      if (next >= 0) orderAt = next;
    }
    order_.insert(orderAt, storeIndex);
    // From here on the row is an ordinary one, and RemovePlaceholder must not take it away.
    insertedAt_ = -1;
  }
  // Outside a transaction nothing can be rolled back, so no undo is kept.
  if (owner_ && owner_->InTransaction()) {
    auto undo = std::make_shared<Undo>();
    undo->kind = inserting ? Undo::Inserted : Undo::Edited;
    undo->store = storeIndex;
    undo->data = std::move(old);
    undo->rowId = row.rowId;
    owner_->RecordUndo(this, undo);
  }
}

int64_t DataSet::CurrentRowId() const {
  // A record still being inserted has no id yet and gives 0, as does a data set without a current
  // record.
  if (!Active() || state_ == DataSetState::Insert || current_ < 0 || current_ >= RecordCount()) return 0;
  return rowIds_[rows_[current_]];
}

void DataSet::Delete() {
  CheckActive();
  // A new record was never written, so deleting it means cancelling it.
  if (state_ == DataSetState::Insert) return Cancel();
  if (rows_.empty()) throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  CheckCanModify();
  // Only the event is sent; a pending edit is not posted, since its row is about to go.
  DataEvent(DataEventKind::CheckBrowseMode);
  if (BeforeDelete) BeforeDelete(*this);
  if (BeforeScroll) BeforeScroll(*this);
  const int storeIndex = rows_[current_];
  try {
    WriteDelete(rowIds_[storeIndex]);
  } catch (const DbError& e) {
    ThrowUnsaved(e);
  }
  // The edit is dropped only after the delete succeeded; a refused delete leaves the user in the
  // record with the values intact.
  if (state_ == DataSetState::Edit) DiscardEdit();
  auto undo = std::make_shared<Undo>();
  undo->kind = Undo::Deleted;
  undo->store = storeIndex;
  undo->rowId = rowIds_[storeIndex];
  undo->rowsIndex = current_;
  // Both places are noted before the row is taken out, so an undo can put it back where it stood.
  const int inOrder = order_.find(storeIndex);
  undo->orderIndex = inOrder >= 0 ? inOrder : order_.size();
  if (inOrder >= 0) order_.erase(inOrder);
  rows_.erase(current_);
  positionsDirty_ = true;
  // The bytes move into the undo, while the slot itself remains and other rows keep their store
  // index.
  undo->data = pages_.Take(storeIndex);
  if (owner_ && owner_->InTransaction()) owner_->RecordUndo(this, undo);
  // The next record has moved up to this index; after deleting the last one, clamping selects the
  // new last.
  Place(current_);
  SetState(DataSetState::Browse);
  DataEvent(DataEventKind::DataSetChange);
  if (AfterDelete) AfterDelete(*this);
  if (AfterScroll) AfterScroll(*this);
}

// ---------------------------------------------------------------- transactions

void DataSet::RollBackCache(const Undo& undo) {
  // The data set may have been closed or opened again with fewer rows since the change, in which
  // case there is nothing to undo.
  if (!Active() || undo.store < 0 || undo.store >= static_cast<int>(rowIds_.size())) return;
  const int currentRow = current_ >= 0 && current_ < RecordCount() ? rows_[current_] : -1;
  switch (undo.kind) {
    case Undo::Inserted: {
      const int at = VisibleIndexOf(undo.store);
      if (at >= 0) rows_.erase(at);
      const int inOrder = order_.find(undo.store);
      if (inOrder >= 0) order_.erase(inOrder);
      // The slot stays, with no bytes and id 0. RestoreEditing checks for that id before it makes
      // the row a new record again.
      pages_.Set(undo.store, nullptr);
      rowIds_.Set(undo.store, 0);
      break;
    }
    case Undo::Edited:
      // Copied because the undo is read-only here and keeps its own bytes.
      pages_.Set(undo.store, store_.Copy(undo.data.get()));
      rowIds_.Set(undo.store, undo.rowId);
      break;
    case Undo::Deleted:
      pages_.Set(undo.store, store_.Copy(undo.data.get()));
      rowIds_.Set(undo.store, undo.rowId);
      // The saved places fit the lists as they were at the delete, so later changes have to be
      // undone first. The min keeps the index in range if a list has become shorter.
      order_.insert(std::min(undo.orderIndex, order_.size()), undo.store);
      rows_.insert(std::min(undo.rowsIndex, rows_.size()), undo.store);
      break;
  }
  positionsDirty_ = true;
  const int at = currentRow >= 0 ? VisibleIndexOf(currentRow) : -1;
  // Stays on the same record if it is still shown, else near the same position.
  Place(at >= 0 ? at : current_);
}

std::shared_ptr<void> DataSet::SaveEditing() {
  if (!Active() || (state_ != DataSetState::Edit && state_ != DataSetState::Insert)) return nullptr;
  // What the controls hold typed is part of the record the user left.
  try {
    UpdateRecord();
  } catch (...) {
    // A text the field refuses is refused again by the save's own UpdateRecord, which says why.
  }
  const int store = state_ == DataSetState::Insert ? insertedAt_
                    : current_ >= 0 && current_ < RecordCount() ? rows_[current_]
                                                                 : -1;
  // Nothing to save if the record has no store row; the null result tells the caller so.
  if (store < 0) return nullptr;
  auto editing = std::make_shared<Editing>();
  editing->state = state_;
  editing->store = store;
  const int at = VisibleIndexOf(store);
  editing->rowsIndex = at >= 0 ? at : current_;
  editing->generation = generation_;
  // Copied, not moved, because the user goes on editing the record after the transaction has
  // begun.
  editing->values = editValues_;
  editing->assigned = assigned_;
  editing->modified = modified_;
  return editing;
}

void DataSet::RestoreEditing(const Editing& editing) {
  // The copy is used only in the same open, for a row that still has a slot and with as many
  // columns as now; otherwise the values could land in the wrong record or field.
  if (!Active() || editing.generation != generation_ || editing.store < 0 ||
      editing.store >= static_cast<int>(rowIds_.size()) ||
      editing.values.size() != static_cast<size_t>(store_.ColumnCount()))
    return;
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    // True if the record saved is still the one being edited, in the same mode.
    const bool same = state_ == editing.state &&
                      (state_ == DataSetState::Insert ? insertedAt_ == editing.store
                                                      : current_ >= 0 && rows_[current_] == editing.store);
    if (same) {
      // Never posted: only what the work set is put back, and only those fields' controls are
      // shown it again; the others keep their text as typed, the focused one its caret.
      std::vector<Field*> changed;
      for (Field* f : fields_) {
        const int c = f->column_;
        if (c < 0) continue;
        const QVariant& now = editValues_[static_cast<size_t>(c)];
        const QVariant& then = editing.values[static_cast<size_t>(c)];
        // Null is compared separately, since a null variant that has a type can equal that type's
        // default value.
        if (now != then || now.isNull() != then.isNull()) changed.push_back(f);
      }
      editValues_ = editing.values;
      assigned_ = editing.assigned;
      modified_ = editing.modified;
      for (Field* f : changed) DataEvent(DataEventKind::FieldChange, reinterpret_cast<intptr_t>(f));
      return;
    }
    // A record the rolled-back work began is part of that work.
    DiscardEdit();
    state_ = DataSetState::Edit;  // let SetState report the change
    SetState(DataSetState::Browse);
    DataEvent(DataEventKind::DataSetChange);
  }
  if (editing.state == DataSetState::Insert) {
    // The new record was posted and its row taken out again: it is new once more, where it was.
    if (VisibleIndexOf(editing.store) >= 0 || rowIds_[editing.store] != 0) return;
    const int at = std::clamp(editing.rowsIndex, 0, RecordCount());
    // Goes into rows_ only; the fetched order takes the row when it is posted, as with any new
    // record.
    rows_.insert(at, editing.store);
    positionsDirty_ = true;
    insertedAt_ = editing.store;
    Place(at);
  } else {
    const int at = VisibleIndexOf(editing.store);
    if (at < 0) return;  // the row is gone
    Place(at);
  }
  // The buffer is filled before SetState, whose event may make the sources read the fields.
  editValues_ = editing.values;
  assigned_ = editing.assigned;
  modified_ = editing.modified;
  SetState(editing.state);
  DataEvent(DataEventKind::DataSetChange);
}

// ---------------------------------------------------------------- controls and events

void DataSet::DisableControls() {
  // Calls nest, and only the outermost one notes the state and tells the sources.
  if (disableCount_ == 0) {
    disableState_ = state_;
    DataEvent(DataEventKind::DisabledStateChange, 0);
  }
  ++disableCount_;
}

void DataSet::EnableControls() {
  // A call without a matching DisableControls is ignored, so the count cannot go below zero.
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  DataEvent(DataEventKind::DisabledStateChange, 1);
  // Sources are brought up to date in one go: the state if it differs from the one noted, then the
  // data if the data set was open both before and now.
  if (disableState_ != state_) DataEvent(DataEventKind::UpdateState);
  if (disableState_ != DataSetState::Inactive && state_ != DataSetState::Inactive)
    DataEvent(DataEventKind::DataSetChange);
}

void DataSet::SetState(DataSetState state) {
  // Setting the same state sends no event, which is why Cancel and RestoreEditing step back to
  // Edit after DiscardEdit.
  if (state_ == state) return;
  state_ = state;
  DataEvent(DataEventKind::UpdateState);
}

void DataSet::DataEvent(DataEventKind kind, intptr_t info) {
  if (sources_.empty()) return;  // a data set no control shows: every cell of a bulk load passes here
  const bool disabled = disableCount_ > 0;
  // Runs over a copy, as a source may detach itself while it is being told. Events are passed on
  // even when controls are disabled, with the flag for the source to act on.
  for (DataSource* s : std::vector<DataSource*>(sources_)) s->Notify(kind, info, disabled);
}

void DataSet::AddSource(DataSource* source) {
  // A source is listed once, however often it is added, so it does not get an event twice.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void DataSet::RemoveSource(DataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// ---------------------------------------------------------------- locate

bool DataSet::Locate(const QString& fieldNames, const QVariant& values, LocateOptions options) {
  CheckActive();
  // A pending record is posted or cancelled even if the search then finds nothing.
  CheckBrowseMode();
  const QStringList names = SplitNames(fieldNames);
  std::vector<Field*> fields;
  for (const QString& n : names) fields.push_back(FieldByName(n));
  QVariantList wanted;
  // With one field the value is used as it is; with several it has to be a list with one value for
  // each.
  if (fields.size() == 1) wanted << values;
  else wanted = values.toList();
  if (wanted.size() != static_cast<int>(fields.size()))
    throw DbError(QStringLiteral("Locate needs one value per field"));
  // Convert once: a search value that does not fit the field's type matches nothing.
  std::vector<QVariant> keys(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    Field* f = fields[i];
    // A field without a column has no stored value to search, so nothing matches.
    if (f->column_ < 0) return false;
    if (IsTextType(f->type_) || wanted[static_cast<int>(i)].isNull()) {
      // Text keys stay plain strings and are not coerced to the column, since they may be only the
      // start of a value.
      keys[i] = wanted[static_cast<int>(i)].isNull() ? QVariant() : QVariant(wanted[static_cast<int>(i)].toString());
    } else {
      try {
        keys[i] = store_.Coerce(f->column_, wanted[static_cast<int>(i)]);
      } catch (const DbError&) {
        return false;
      }
    }
  }
  const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  auto matches = [&](const char* row) {
    for (size_t i = 0; i < fields.size(); ++i) {
      const QVariant v = store_.Decode(row, fields[i]->column_);
      if (keys[i].isNull() || v.isNull()) {
        // Null matches only null; an empty text does not find it.
        if (!(keys[i].isNull() && v.isNull())) return false;
      } else if (IsTextType(fields[i]->type_)) {
        const QString s = v.toString(), k = keys[i].toString();
        // With both options set, the key "ab" finds "ABC"; without them the texts have to be
        // equal, case included.
        if (!(options.partialKey ? s.startsWith(k, cs) : s.compare(k, cs) == 0)) return false;
      } else if (v != keys[i]) {
        return false;
      }
    }
    return true;
  };
  int found = -1;
  // Searches the visible rows from the top, not from the cursor, so the first match in the current
  // sort wins. Without a match the cursor is not moved.
  for (int r = 0; r < RecordCount() && found < 0; ++r)
    if (matches(pages_.Row(rows_[r]))) found = r;
  if (found >= 0) {
    GoTo(found);
    return true;
  }
  return false;
}

}  // namespace platform::db
