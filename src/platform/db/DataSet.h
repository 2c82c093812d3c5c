#pragma once
// A cursor data set over a client-side result. Query (SQL) and MemDataSet (in memory) supply
// the rows and write changes back; navigation, editing, sorting, bookmarks, fields, events and
// data-link notification live here. Every row is counted and numbered at open; a long result
// that can be read again by row identity keeps only a window of its rows' values (RowWindow).
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DataSetEvent.h"
#include "platform/db/Field.h"
#include "platform/db/RowIds.h"
#include "platform/db/RowOrder.h"
#include "platform/db/RowPages.h"
#include "platform/db/RowStore.h"
#include "platform/db/Types.h"

namespace platform::db {

class DataSource;
class DataLink;
class Connection;

class DataSet {
 public:
  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  // Open / close
  void Open();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  DataSetState State() const { return state_; }

  // Navigation. Moving while editing posts a modified record (cancels an untouched one).
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);  // returns the distance actually moved
  bool Bof() const { return rows_.empty() || edge_ == Edge::Bof; }
  bool Eof() const { return rows_.empty() || edge_ == Edge::Eof; }
  bool IsEmpty() const { return rows_.empty(); }
  // 1-based number of the active record (0 when empty); writing moves the cursor.
  int RecNo() const;
  void SetRecNo(int recNo);
  int RecordCount() const { return rows_.size(); }
  bool IsSequenced() const { return true; }

  // Editing
  void Edit();
  void Insert();  // new record before the current one
  void Append();  // new record at the end
  void Post();    // on failure the record stays in Edit/Insert and DbError is thrown
  void Cancel();
  void Delete();  // the cursor goes to the next record (the previous one at the end)
  virtual bool CanModify() const;
  bool Modified() const { return modified_; }
  // Asks every link to save its control's pending value (no post).
  void UpdateRecord();
  // Posts a modified record or cancels an untouched one.
  void CheckBrowseMode();

  // While disabled, links get no notifications; the last EnableControls sends one
  // data-set change. Calls nest.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // The database row identity of the record the cursor is on; 0 when it has none (an empty or
  // inserted record, a memory data set, a result of several tables).
  int64_t CurrentRowId() const;

  // Bookmarks; an unknown bookmark throws DbError.
  Bookmark GetBookmark() const;
  void GotoBookmark(const Bookmark& bookmark);
  bool BookmarkValid(const Bookmark& bookmark) const;
  // <0, 0, >0 by the records' current order.
  int CompareBookmarks(const Bookmark& a, const Bookmark& b) const;

  // Fields, in display order.
  const std::vector<Field*>& Fields() const { return fields_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // ASCII case-insensitive; the first field of that name. FieldByName throws
  // "Field '<name>' not found".
  Field* FindField(const QString& name) const;
  Field* FieldByName(const QString& name) const;
  // Defines a persistent field (before Open); it exists while the data set is closed.
  Field* AddField(const QString& name, FieldType type, int size = 0,
                  FieldKind kind = FieldKind::Data);
  void ClearFields();  // closed data sets only
  // True while the fields were made from the result by Open (no persistent fields).
  bool DefaultFields() const { return defaultFields_; }
  // "a;b" reads a QVariantList in name order, one name a single value.
  QVariant FieldValues(const QString& names) const;
  void SetFieldValues(const QString& names, const QVariant& values);

  // Searches from the first record in the current order; moves there when found.
  bool Locate(const QString& fieldNames, const QVariant& values, LocateOptions options = {});

  // Record filter. With Filtered on, only records passing OnFilterRecord and the Filter text
  // ("[name] op value" terms joined by and/or; op =, <>, <, >, <=, >=, like) are visible.
  QString Filter() const { return filter_; }
  void SetFilter(const QString& filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  std::function<bool(DataSet&)> OnFilterRecord;

  // Client-side order: "name", "name DESC", "a, b DESC"; empty restores the fetched order.
  QString Sort() const { return sort_; }
  void SetSort(const QString& sort);

  // The window assigns its handlers; a part watching the data set adds its own beside them.
  DataSetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  DataSetEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
  DataSetEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  DataSetEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;

  // The master's data source (detail data sets; components hook the master's AfterScroll).
  DataSource* MasterSource() const { return masterSource_; }
  void SetMasterSource(DataSource* source) { masterSource_ = source; }

  // Component state: while loading, components batch their work.
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

  QString Name;

  // Values of a long result kept in memory: `pages` pages of `pageRows` rows. A result of one
  // table with more rows than that reads the others again when they are reached (they show the
  // table's values at that time; a row deleted meanwhile reads as empty). A client-side sort
  // reads and keeps them all.
  struct RowWindow {
    int pageRows = 256;
    int pages = 8;
  };
  static RowWindow Window();
  static void SetWindow(RowWindow window);

 protected:
  // Fills Store() with columns and rows; throws DbError.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // A record to write: values per storage column, which columns the caller assigned, and the
  // stored values of an edited record. The writer may update values and rowId (autonumbers,
  // column defaults).
  struct PendingRow {
    bool inserting = false;
    int64_t rowId = 0;
    std::vector<QVariant> values;
    std::vector<bool> assigned;
    std::vector<QVariant> oldValues;
    // The row as the database now holds it, when the writer read it back whole; `values` are
    // then left as they were.
    RowData stored;
  };
  virtual void WriteRow(PendingRow& row) = 0;
  virtual void WriteDelete(int64_t rowId) = 0;
  // The data set accepts writes at all (single-table result, not read-only).
  virtual bool CanWrite() const = 0;
  // False when a posted insert is let go instead of kept as a row of the data set.
  virtual bool KeepsInserts() const { return true; }
  // Writes what the writer holds back (rows of a bulk load); throws DbError.
  virtual void FlushWrites() {}
  // Lets go of what the writer holds back: the transaction it belonged to was rolled back.
  virtual void DropWrites() {}
  // Connection whose transaction covers this data set's writes (none for memory data sets).
  virtual Connection* TransactionOwner() const { return nullptr; }

  RowStore& Store() { return store_; }
  // A value for a field's storage column as WriteCell stores it: converted to the column's type,
  // a text checked against its size (throws DbError, naming the field).
  QVariant CellValue(const Field& field, QVariant value) const;
  // Throws as Post does when a required field's value is NULL.
  static void CheckRequired(const Field& field, const QVariant& value);
  static int StoreColumn(const Field& field) { return field.column_; }
  // Appends a fetched row (InternalOpen), or a loaded row of an open memory data set.
  void AddFetchedRow(int64_t rowId, RowData data);
  // While opening: a fetched row whose values ReadRows gives when it is reached. The first
  // call makes every fetched row one that is read again (the window's pages stay as fetched).
  void AddUnreadRow(int64_t rowId);
  int FetchedRows() const { return pages_.Count(); }
  // While opening: the first `count` fetched rows made again by `remake` (a column that changed
  // its type under them).
  void RemakeFetchedRows(int count, const std::function<RowData(const char*)>& remake);
  // Reads rows again by row identity, one entry per identity in that order (an empty row for
  // one that is gone).
  virtual void ReadRows(const std::vector<int64_t>& rowIds, std::vector<RowData>& out);
  void CheckInactive() const;
  void CheckActive() const;
  // Defined fields in definition order (the storage order of memory data sets).
  std::vector<Field*> PersistentFieldsInOrder() const;

 private:
  friend class Field;
  friend class DataSource;
  friend class DataLink;
  friend class Connection;

  friend class FilterExpr;
  struct Undo;  // cached change to put back when a transaction rolls back
  void RollBackCache(const Undo& undo);
  // The record being edited or inserted when a transaction began, taken again when it rolls
  // back: a failed save leaves the window's record as the user left it, a new one still new, an
  // edit still in edit, with every value typed (not the values the save itself set).
  struct Editing;
  std::shared_ptr<void> SaveEditing();  // null when no record is being edited
  void RestoreEditing(const Editing& editing);

  // Notification
  void DataEvent(DataEventKind kind, intptr_t info = 0);
  void SetState(DataSetState state);
  void AddSource(DataSource* source);
  void RemoveSource(DataSource* source);

  // Cursor internals
  // The end the last move ran into; any other move and every change of view clears it.
  enum class Edge { None, Bof, Eof };
  // Every move and every change of view ends here: the cursor and the record fields read on
  // `index` (kept inside the rows; none when there are none), and the end a move to it ran into.
  void Place(int index, Edge edge = Edge::None);
  void GoTo(int index);  // a jump: link windows centre the record
  int VisibleIndexOf(int storeRow) const;
  int BookmarkIndex(const Bookmark& bookmark) const;
  const char* ActiveRowData() const;
  bool EditingActive() const;
  QVariant ReadCell(const Field& field) const;
  QVariant ReadOldCell(const Field& field) const;
  void WriteCell(Field& field, const QVariant& value);
  bool ColumnWritable(int column) const;
  void BindFields();
  void DestroyDefaultFields();
  void ApplyView(bool keepCurrent);  // sort + filter into rows_
  bool PassesFilter(int storeRow) const;
  bool PassesFilter(int storeRow, const class FilterExpr* expr) const;
  void EnsurePositions() const;
  void ClearRows();
  void CheckCanModify() const;
  void BeginNewRecord(bool append);
  void RemovePlaceholder();
  // A posted row joins the rows held (with its undo entry in a transaction).
  void KeepPosted(PendingRow& row, int storeIndex, bool inserting);
  void DiscardEdit();
  void FieldReordered();
  void NoteLastRow();  // rows_ gained one row at its end

  // Store rows: every fetched row in fetched order, then appended ones. A store row's number
  // is its bookmark for the whole open.
  RowStore store_;
  // Per store row: its identity in the database (0: none).
  RowIds rowIds_;
  mutable RowPages pages_;           // per store row: its values
  RowOrder order_;                   // store rows in fetched order (deleted ones left out)
  RowOrder rows_;                    // visible records: store rows, in current order
  mutable std::vector<int> position_;  // store row -> index in rows_ (rebuilt when dirty)
  mutable bool positionsDirty_ = true;
  mutable bool positionsOfRun_ = false;  // rows_ was a run when positions were last made (none kept)
  uint32_t generation_ = 0;  // bookmarks of an earlier open are invalid
  bool opening_ = false;
  mutable int filterRow_ = -1;  // row read by fields while the filter tests it
  bool centreNext_ = false;     // the pending DataSetChange is a jump
  Connection* owner_ = nullptr;

  int current_ = -1;       // cursor: index in rows_
  int active_ = -1;        // record read by fields (a link may point it elsewhere)
  Edge edge_ = Edge::None;
  DataSetState state_ = DataSetState::Inactive;

  // Record being edited or inserted
  std::vector<QVariant> editValues_;
  std::vector<bool> assigned_;
  bool modified_ = false;
  int insertedAt_ = -1;    // index in rows_ of the placeholder row of an insert

  std::vector<std::unique_ptr<Field>> ownedFields_;
  std::vector<Field*> fields_;
  bool defaultFields_ = true;

  QString filter_;
  bool filtered_ = false;
  QString sort_;

  int disableCount_ = 0;
  DataSetState disableState_ = DataSetState::Inactive;
  bool disabledChange_ = false;
  std::vector<DataSource*> sources_;
  DataSource* masterSource_ = nullptr;
  bool loading_ = false;
  bool inUpdateRecord_ = false;
};

}  // namespace platform::db
