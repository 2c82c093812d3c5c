#pragma once
// The lookup grid as a drop-down window: it never takes the focus, the selection follows the
// pointer, and a release on a row closes it with acceptance (outside it, without).
#include "grid/DBLookupGridGx.h"
#include "grid/DropDownListsGx.h"

class QSizeGrip;

namespace grid {

class TPopupDataGridGx : public TDBLookupGridGx {
  Q_OBJECT
 public:
  explicit TPopupDataGridGx(QWidget* parent = nullptr);

  // Set on every resize; a host clears it when it drops the grid down.
  bool GripResized = false;
  // The size grip in the corner (a sizable drop-down).
  void SetSizeGripShown(bool on);
  bool SizeGripShown() const;
  // Accept true for a release on a row, false for a release outside the window.
  TCloseUpEventGx OnCloseUp;
  // The key changed by the user's keys or pointer (not by the host).
  std::function<void(QObject* Sender)> OnUserKeyValueChange;

 protected:
  void KeyValueChanged() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSizeGrip* grip_ = nullptr;
  bool userChange_ = false;
  bool keySelection_ = false;
};

}  // namespace grid
