#pragma once
// The window a dialog page is designed in: the design surface moves into it while a dialog page
// is current, and moving or sizing the window moves or sizes the page.
#include <functional>

#include "platform/ui/Form.h"

namespace report::designer {

class TrpPageForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpPageForm(QWidget* owner);
  // After every move or resize.
  std::function<void()> OnResize;
  std::function<void(int& key, platform::ui::TShiftState shift)> OnKeyDown;
  // It closes only with the designer.
  void FormCloseQuery(bool& CanClose) override { CanClose = false; }
  void FormResize() override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

 protected:
  void moveEvent(QMoveEvent* event) override;
};

}  // namespace report::designer
