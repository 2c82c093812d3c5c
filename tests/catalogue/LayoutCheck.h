#pragma once
// Finds covered and cut-off controls on a window: the faults a librarian sees at once.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>

#include "platform/ui/Controls.h"

namespace layout_check {

inline QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// Every fault found among the visible controls under `parent`, described for the failure text.
inline void CollectFaults(QWidget* parent, QStringList& faults) {
  QList<QWidget*> controls;
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || !w->isVisibleTo(parent)) continue;
    if (dynamic_cast<platform::ui::TControl*>(w)) controls << w;
    CollectFaults(w, faults);
  }
  auto name = [](QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    return QString("%1 \"%2\"").arg(w->objectName(), text);
  };
  for (int i = 0; i < controls.size(); ++i) {
    QWidget* a = controls[i];
    if (dynamic_cast<platform::ui::TBevel*>(a)) continue;  // a frame drawn under the control it surrounds
    for (int j = i + 1; j < controls.size(); ++j) {
      if (dynamic_cast<platform::ui::TBevel*>(controls[j])) continue;
      if (a->geometry().intersects(controls[j]->geometry()))
        faults << name(a) + " overlaps " + name(controls[j]);
    }
    int needed = 0;
    if (auto* l = qobject_cast<QLabel*>(a); l && !l->wordWrap())
      needed = l->fontMetrics().horizontalAdvance(Plain(l->text()));
    else if (qobject_cast<QCheckBox*>(a) || qobject_cast<QRadioButton*>(a))
      needed = a->sizeHint().width();
    else if (auto* b = qobject_cast<QAbstractButton*>(a))
      needed = b->fontMetrics().horizontalAdvance(Plain(b->text())) + 8;
    if (needed > a->width()) faults << name(a) + " is cut off";
  }
}


// Every fault on `form`, one line each; empty when the window looks right.
inline QStringList Faults(QWidget* form) {
  QStringList faults;
  CollectFaults(form, faults);
  return faults;
}

}  // namespace layout_check
