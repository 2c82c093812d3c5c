#pragma once
// The date-time picker of the grid's date cells: the platform's picker with a check box that
// says whether the cell holds a value at all.
#include <QCheckBox>

#include "platform/ui/Controls.h"

namespace stringgrid {

class TProDateTimePicker : public platform::ui::TDateTimePicker {
  Q_OBJECT
 public:
  explicit TProDateTimePicker(QWidget* parent);
  bool ShowCheckbox() const { return check_->isVisible(); }
  void SetShowCheckbox(bool on);
  bool Checked() const { return !check_->isVisible() || check_->isChecked(); }
  void SetChecked(bool on) { check_->setChecked(on); }
  QCheckBox* CheckBox() const { return check_; }
  // The value as a cell stores it: no milliseconds; empty when unchecked.
  QString CellText() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QCheckBox* check_;
};

}  // namespace stringgrid
