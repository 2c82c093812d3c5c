#pragma once
// The focus coming back to a text box that had it (from its context menu, a drop-down list, the
// calculator, another window) is no entry: a box that selects its whole text on entry would take
// away the selection the user made, and the menu's Cut, Delete or Paste would act on all the
// text. The screen tells this module of every text box's focus leaving and delivers its return
// through it, so no kind of box needs code of its own.
#include <Qt>
#include <functional>

class QWidget;

namespace platform::ui {

// The focus leaves `box` for `reason`.
void FocusLeaving(QWidget* box, Qt::FocusReason reason);
// The focus given to `box` for `reason` only comes back to it.
bool FocusReturning(QWidget* box, Qt::FocusReason reason);
// Runs `deliver` (the focus event's own delivery) and puts the box's caret and selection back as
// they were, unless the delivery changed the text.
void KeepSelection(QWidget* box, const std::function<void()>& deliver);

}  // namespace platform::ui
