#pragma once
// A bar under a control aligned to the top of its window: dragging it sets that control's
// height, live, as the window asks (OnCanResize may change the height or refuse it).
#include <functional>

#include "platform/ui/Control.h"

namespace grid {

class TSplitterGx : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TSplitterGx(QWidget* parent);

  // The control above the bar, whose height the bar sets.
  QWidget* ResizedControl = nullptr;
  int MinSize = 1;
  std::function<void(QObject* Sender, int& NewSize, bool& Accept)> OnCanResize;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool dragging_ = false;
  int pressY_ = 0;
  int startSize_ = 0;
};

}  // namespace grid
