#pragma once
// The editor of the grid's filter row: the data-aware combo box, unbound, over the filter cell.
// Its list offers the column's values and the filter commands, each item with a tag the grid
// acts on; the drop-down button shows only for columns with a list.
#include <QList>

#include "grid/DBComboBoxGx.h"

namespace grid {

class TInplaceFilterEditGx : public TDBComboBoxGx {
  Q_OBJECT
 public:
  explicit TInplaceFilterEditGx(QWidget* parent) : TDBComboBoxGx(parent) {
    setObjectName(QStringLiteral("FilterEditor"));
    hide();
  }

  // The list's texts with the tag of each (0: a value of the column).
  void SetFilterItems(const QStringList& texts, const QList<int>& tags) {
    tags_ = tags;
    SetItems(texts);
  }
  int TagOf(int item) const { return item >= 0 && item < tags_.size() ? tags_[item] : 0; }
  void ShowListButton(bool on) {
    EnsureButtons();
    EditButton()->SetVisible(on);
  }

 protected:
  // The text sits one pixel lower than in a plain combo box, level with the painted cells.
  void resizeEvent(QResizeEvent* e) override {
    TDBComboBoxGx::resizeEvent(e);
    const QMargins m = textMargins();
    setTextMargins(m.left(), 1, m.right(), m.bottom());
  }

 private:
  QList<int> tags_;
};

}  // namespace grid
