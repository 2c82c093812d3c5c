#pragma once
// The editor of the grid's filter row: an editable combo box over the filter cell whose list
// offers the column's values and filter commands; typed text is never inserted into the list.
#include <QComboBox>

namespace grid {

class TInplaceFilterEditGx : public QComboBox {
  Q_OBJECT
 public:
  explicit TInplaceFilterEditGx(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("FilterEditor"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    hide();
  }
};

}  // namespace grid
