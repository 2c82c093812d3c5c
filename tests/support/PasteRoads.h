#pragma once
// The roads by which a user pastes into a text box, as the X server delivers them: the paste keys,
// the right button's menu and its paste entry, and a middle click that pastes X's selection. Only
// the keys exist off X (a key event sent to the box); the others need the X server.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "support/XInput.h"

namespace test_support {

enum class PasteRoad { Keys, Menu, MiddleButton };

inline const char* RoadName(PasteRoad road) {
  switch (road) {
    case PasteRoad::Keys: return "Ctrl+V";
    case PasteRoad::Menu: return "menu";
    default: return "middle click";
  }
}

inline bool RoadAvailable(PasteRoad road) {
  return road == PasteRoad::Keys || testing_support::xinput::Available();
}

// Inside the box at its right end, where a middle click puts the caret after the text.
inline QPoint BoxRightEnd(QWidget* box) { return box->mapToGlobal(QPoint(box->width() - 3, box->height() / 2)); }

// Pastes `clip` into the focused `box` by the road; false when the road's menu or entry did not show.
inline bool PasteBy(PasteRoad road, QWidget* box, const QString& clip) {
  namespace x = testing_support::xinput;
  if (road == PasteRoad::MiddleButton) {
    QGuiApplication::clipboard()->setText(clip, QClipboard::Selection);
    x::Click(BoxRightEnd(box), Qt::MiddleButton);
    return true;
  }
  QGuiApplication::clipboard()->setText(clip);
  if (road == PasteRoad::Keys) {
    // Through the program's key dispatch, as a key the focused box receives.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(box, &release);
    return true;
  }
  // The menu may run a loop of its own (exec): it is looked for, and its entry clicked, from a
  // timer, which that loop runs too.
  bool clicked = false, found = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible() || clicked) return;
    clicked = true;
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == QLatin1String("edit-paste") || a->text().remove('&').startsWith(QLatin1String("Paste")) ||
          a->text().contains(QStringLiteral("粘贴")))
        paste = a;
    if (!paste || !paste->isEnabled()) {
      menu->close();
      return;
    }
    found = true;
    x::Click(menu->mapToGlobal(menu->actionGeometry(paste).center()));
  });
  watch.start(10);
  x::Click(BoxRightEnd(box), Qt::RightButton);
  const bool closed = QTest::qWaitFor([&] { return clicked && !QApplication::activePopupWidget(); });
  return closed && found;
}

}  // namespace test_support
