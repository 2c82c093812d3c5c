#pragma once
// The designer's own clipboard of copied objects and its two bounded histories of steps that
// can be undone and redone. Both keep whole objects as copies made through their stream records,
// so every object class, add-ins included, is handled alike.
#include <QByteArray>
#include <QList>
#include <deque>
#include <memory>
#include <vector>

#include "report/RpView.h"

namespace report {
class TrpPage;
}

namespace report::designer {

enum UndoAction { uaInsert, uaDelete, uaChange, uaOrder };

// An object is named by its identifier, never by its address: the object may be freed and
// read back (a build) or put back as a copy (undo of a deletion) before the step is applied.
struct UndoNode {
  quint32 objectId = 0;
  std::unique_ptr<report::TrpView> copy;  // uaDelete, uaChange
  int index = 0;
};

struct UndoRecord {
  UndoAction action = uaChange;
  int page = 0;
  std::vector<UndoNode> nodes;
};
// Frees the record's nodes and the object copies they hold.
void FreeUndoRecord(UndoRecord& record);

class UndoHistory {
 public:
  static constexpr int kLimit = 100;
  // Appends a step for these objects (in list order) of the page; the 101st drops the oldest.
  void AddUndoRecord(UndoAction action, int page, const std::vector<std::pair<report::TrpView*, int>>& objects);
  int Count() const { return static_cast<int>(records_.size()); }
  // Frees every record with its stored copies.
  void Clear();
  // Undoes the last step onto the page, recording the opposite step in `opposite`; false (and
  // nothing changed) when the history is empty or its last step belongs to another page.
  bool Apply(report::TrpPage& page, int pageIndex, UndoHistory& opposite);

 private:
  std::deque<UndoRecord> records_;
};

// A copy of the object through its stream record, keeping its identifier.
std::unique_ptr<report::TrpView> CopyOfView(report::TrpView& view);

// Clipboard entries: type byte, class name, object record.
QList<QByteArray>& DesignerClipboard();
QByteArray ClipboardEntry(report::TrpView& view);
// The object of an entry; null when its class is unknown.
std::unique_ptr<report::TrpView> ViewFromEntry(const QByteArray& entry);

}  // namespace report::designer
