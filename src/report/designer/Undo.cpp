/*
 * Copies report objects through their stream records and uses those copies for undo, redo and the
 * clipboard. Apply takes the last step off one history, records its reverse in the other from the
 * page as it stands, and only then changes the page. Undo and redo are therefore the same call
 * with the histories swapped.
 */
#include "report/designer/Undo.h"

#include <QBuffer>

#include "report/OpaqueView.h"
#include "report/RpPage.h"
#include "report/RpView.h"
#include "report/Stream.h"

namespace report::designer {

std::unique_ptr<TrpView> CopyOfView(TrpView& view) {
  // A kept record copies as itself: its type number may name a class its bytes do not fit.
  std::unique_ptr<TrpView> copy =
      dynamic_cast<TrpOpaqueView*>(&view) ? view.Create() : CreateViewByType(view.ObjectType, view.ClassName());
  if (!copy) return nullptr;
  CopyViewByStream(*copy, view);
  // Keeps the object findable by IndexOfID once the copy is put into a page.
  copy->ObjectID = view.ObjectID;
  return copy;
}

void FreeUndoRecord(UndoRecord& record) { record.nodes.clear(); }

void UndoHistory::Clear() {
  for (UndoRecord& r : records_) FreeUndoRecord(r);
  records_.clear();
}

void UndoHistory::AddUndoRecord(UndoAction action, int page, const std::vector<std::pair<TrpView*, int>>& objects) {
  if (Count() >= kLimit) {
    FreeUndoRecord(records_.front());
    records_.pop_front();
  }
  UndoRecord r;
  r.action = action;
  r.page = page;
  for (auto [view, index] : objects) {
    UndoNode n;
    n.objectId = view->ObjectID;
    n.index = index;
    // Undoing an insertion needs only the identifier and undoing a reordering only the old index,
    // so those steps store no copy.
    if (action == uaDelete || action == uaChange) n.copy = CopyOfView(*view);
    r.nodes.push_back(std::move(n));
  }
  records_.push_back(std::move(r));
}

// Undoing an insertion at index 4 records a deletion with a copy and index 4, then removes the
// object; redoing puts that copy back at 4.
bool UndoHistory::Apply(TrpPage& page, int pageIndex, UndoHistory& opposite) {
  if (records_.empty() || records_.back().page != pageIndex) return false;
  UndoRecord r = std::move(records_.back());
  records_.pop_back();
  std::vector<std::pair<TrpView*, int>> now;
  UndoAction back = r.action;
  switch (r.action) {
    case uaInsert:
      back = uaDelete;
      for (UndoNode& n : r.nodes) {
        int i = page.IndexOfID(n.objectId);
        if (i >= 0) now.push_back({page.At(i), i});
      }
      break;
    case uaDelete:
      back = uaInsert;
      for (UndoNode& n : r.nodes) now.push_back({n.copy.get(), n.index});
      break;
    case uaChange:
      // Changed objects are found by index, not by identifier.
      for (UndoNode& n : r.nodes)
        if (n.index < page.Count()) now.push_back({page.At(n.index), n.index});
      break;
    case uaOrder:
      for (UndoNode& n : r.nodes) {
        int i = page.IndexOfID(n.objectId);
        if (i >= 0) now.push_back({page.At(i), i});
      }
      break;
  }
  // Must come before the second switch, which deletes or overwrites the objects that are copied
  // here.
  opposite.AddUndoRecord(back, pageIndex, now);
  switch (r.action) {
    case uaInsert:
      for (UndoNode& n : r.nodes) page.Delete(page.IndexOfID(n.objectId));
      break;
    case uaDelete:
      // Ascending order matters: with 1 and 3 removed from five objects, inserting at 3 first
      // would leave that object at 4.
      for (UndoNode& n : r.nodes)
        if (n.copy) page.Insert(n.index, std::move(n.copy));
      break;
    case uaChange:
      for (UndoNode& n : r.nodes) {
        if (n.index >= page.Count() || !n.copy) continue;
        TrpView* target = page.At(n.index);
        // Kept aside so that the stream copy cannot change which page the object belongs to.
        TrpPage* parent = target->ParentPage;
        CopyViewByStream(*target, *n.copy);
        target->ParentPage = parent;
        target->DesignSelected = false;
      }
      break;
    case uaOrder:
      for (UndoNode& n : r.nodes) {
        int from = page.IndexOfID(n.objectId);
        if (from >= 0) page.Move(from, n.index);
      }
      break;
  }
  return true;
}

QList<QByteArray>& DesignerClipboard() {
  static QList<QByteArray> entries;
  return entries;
}

QByteArray ClipboardEntry(TrpView& view) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  StreamWriteByte(b, static_cast<quint8>(view.ObjectType));
  StreamWriteString(b, view.ClassName());
  int saved = StreamVersion;
  // Entries are written and read at one fixed version. The global is put back afterwards so that
  // other streaming is not affected.
  StreamVersion = 25;
  bool prepared = view.InPreparedPage;
  view.InPreparedPage = false;
  view.SaveToStream(b);
  view.InPreparedPage = prepared;
  StreamVersion = saved;
  return b.data();
}

std::unique_ptr<TrpView> ViewFromEntry(const QByteArray& entry) {
  QByteArray data = entry;
  QBuffer b(&data);
  b.open(QIODevice::ReadOnly);
  int type = StreamReadByte(b);
  QString className = StreamReadString(b);
  std::unique_ptr<TrpView> view = CreateViewByType(type, className);
  if (!view) return nullptr;
  int saved = StreamVersion;
  StreamVersion = 25;
  try {
    view->LoadFromStream(b);
  } catch (...) {
    StreamVersion = saved;
    return nullptr;
  }
  StreamVersion = saved;
  return view;
}

}  // namespace report::designer
