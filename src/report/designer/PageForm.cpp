/*
 * Hands the moves, size changes and keys of a page window on to callbacks, which may be left
 * unset, and ties the window to its owner's top-level window.
 */
#include "report/designer/PageForm.h"

#include <QWindow>

namespace report::designer {

using namespace platform::ui;

TrpPageForm::TrpPageForm(QWidget* owner) : TForm(owner) {
  setObjectName(QStringLiteral("rpPageForm"));
  SetKeyPreview(true);
  // It stays above the designer window.
  create();
  // windowHandle() is null until a native window exists, hence create() first and the checks on
  // both sides.
  if (owner && owner->window()->windowHandle() && windowHandle())
    windowHandle()->setTransientParent(owner->window()->windowHandle());
}

void TrpPageForm::FormResize() {
  if (OnResize) OnResize();
}

void TrpPageForm::FormKeyDown(int& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(Key, Shift);
}

void TrpPageForm::moveEvent(QMoveEvent* event) {
  TForm::moveEvent(event);
  if (OnResize) OnResize();
}

}  // namespace report::designer
