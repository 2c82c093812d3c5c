#pragma once
// What a data set with numbered, directly reachable records (and optionally a tree over them)
// offers the grid. A grid over such a data set without footers shows it in its view mode: one
// grid row per record, a tree indent with +/- boxes in the first visible column.
#include <QByteArray>
#include <QStringList>
#include <vector>

namespace grid {

class IMemTableGx {
 public:
  virtual ~IMemTableGx() = default;
  // Index of the current record, 0-based; -1 for none.
  virtual int CurrentIndex() const = 0;
  virtual bool TreeShown() const = 0;
  // Tree level of a record, 1 for a root.
  virtual int TreeLevel(int index) const = 0;
  virtual bool HasChildren(int index) const = 0;
  virtual bool Expanded(int index) const = 0;
  virtual bool LastSibling(int index) const = 0;
  // Whether sibling lines of a shallower level continue past the record.
  virtual bool LineContinues(int index, int level) const = 0;
  // Opens or closes the current record's node; the table's records change with it.
  virtual void SetNodeExpanded(bool expanded) = 0;
  virtual void ExpandAll() = 0;
  // The record number a press on a record's node box leads to (the table's own rule); below 1,
  // or the record itself, when the press opens or closes the node.
  virtual int NodeTarget(int recNo) const { return 0; }
  // Moves the records of the bookmarks before record `toRecNo` at a tree level (-1 without a
  // tree); with checkOnly it only says whether it could.
  virtual bool MoveRecords(const std::vector<QByteArray>& bookmarks, int toRecNo, int treeLevel, bool checkOnly) = 0;
  // The distinct values of a field, offered by the filter row's drop-down list.
  virtual QStringList FieldValueList(const QString& fieldName) = 0;
  // A table that fetches on demand reads up to `count` more records.
  virtual void FetchRecords(int count) {}
};

// Pixels a tree level takes at the screen's resolution.
constexpr int kTreeLevelWidth = 18;

}  // namespace grid
