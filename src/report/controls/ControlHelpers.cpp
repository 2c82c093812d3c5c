/*
 * Sets the enabled state and matching colours of a group of controls, finds the control under a
 * point and runs a file dialog that remembers its last file. The three parts are independent and
 * share no state.
 */
#include "report/controls/ControlHelpers.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "platform/ui/Dialogs.h"

namespace report {

void SetControlsEnabled(std::initializer_list<QWidget*> controls, bool enabled) {
  for (QWidget* c : controls) {
    if (!c) continue;
    c->setEnabled(enabled);
    // Starting from the control's own palette keeps its other colours.
    QPalette p = c->palette();
    const QPalette standard = QPalette();
    if (qobject_cast<QLabel*>(c)) {
      const QColor text = enabled ? standard.color(QPalette::Active, QPalette::WindowText)
                                  : standard.color(QPalette::Disabled, QPalette::WindowText);
      // Set for all colour groups, so the style cannot substitute its own disabled colour.
      p.setColor(QPalette::All, QPalette::WindowText, text);
    } else if (qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractScrollArea*>(c)) {
      const QColor back = enabled ? standard.color(QPalette::Active, QPalette::Base)
                                  : standard.color(QPalette::Active, QPalette::Button);
      p.setColor(QPalette::All, QPalette::Base, back);
    }
    c->setPalette(p);
  }
}

QWidget* FindControlAtPoint(QWidget* control, const QPoint& point) {
  if (!control) return nullptr;
  const QObjectList& children = control->children();
  // Later siblings lie on top, so the search runs backwards.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* child = qobject_cast<QWidget*>(*it);
    if (!child || child->isWindow() || !child->isVisible() || !child->geometry().contains(point)) continue;
    bool holdsControls = false;
    for (QObject* o : child->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) holdsControls = true;
    if (!holdsControls) return child;
    // The point is moved into the child's coordinates. A miss inside a container lets the search
    // go on to the siblings beneath.
    if (QWidget* inner = FindControlAtPoint(child, point - child->pos())) return inner;
  }
  return nullptr;
}

bool TrpFileDialog::Execute() {
  const QString file = DialogKind == Open
                           ? platform::ui::OpenFileDialog(Title, Filter, InitialDir, FileName)
                           : platform::ui::SaveFileDialog(Title, Filter, InitialDir, FileName, DefaultExt, &FilterIndex);
  // Cancelling keeps the previous FileName.
  if (file.isEmpty()) return false;
  FileName = file;
  return true;
}

}  // namespace report
