#pragma once
// The edit box of a form control written in cell markup: plain, password, or shaped by an edit
// mask (the editors' mask engine runs the keys); and the drop-down list of a COMBO control.
// Both take Tab as a key of their own: the grid moves to the next control with it.
#include <QLineEdit>
#include <optional>

#include "grid/MaskEngine.h"
#include "stringgrid/controls/PsgCombo.h"

namespace stringgrid {

class TControlEdit : public QLineEdit {
  Q_OBJECT
 public:
  // A password control masks with "*".
  explicit TControlEdit(QWidget* parent);
  // An empty mask edits plain text.
  void SetEditMask(const QString& mask, const QString& value);
  // The value as the control keeps it.
  QString Value() const;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Show();
  std::optional<grid::MaskEditState> mask_;
};

class TControlCombo : public TPSGComboBox {
  Q_OBJECT
 public:
  explicit TControlCombo(QWidget* parent) : TPSGComboBox(parent) {}

 protected:
  bool event(QEvent* e) override;
};

}  // namespace stringgrid
