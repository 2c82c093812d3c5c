#pragma once
// The edit box of a form control written in cell markup: plain, password, or shaped by an edit
// mask (the editors' mask engine runs the keys).
#include <QLineEdit>
#include <optional>

#include "editors/MaskEngine.h"

namespace stringgrid {

class TControlEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TControlEdit(QWidget* parent) : QLineEdit(parent) { setFrame(false); }
  // An empty mask edits plain text.
  void SetEditMask(const QString& mask, const QString& value);
  // The value as the control keeps it.
  QString Value() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Show();
  std::optional<editors::MaskEditState> mask_;
};

}  // namespace stringgrid
