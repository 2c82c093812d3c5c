#pragma once
// Driving a window as a librarian does: a mouse click on a control that is shown and enabled,
// keys typed into the control that has the focus, a menu command chosen by its caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <type_traits>

#include "platform/ui/Control.h"
#include "platform/ui/Menus.h"
#include "support/XInput.h"

namespace test_support {

// A window's class name without its namespaces ("TfrmMain").
inline QString ClassName(const QObject* object) {
  const QString name = QString::fromLatin1(object->metaObject()->className());
  return name.mid(name.lastIndexOf(':') + 1);
}

inline QString Describe(const QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                   : w->objectName();
}

// A left click in the middle of the control. A hidden control cannot be clicked at all, so that
// fails the test; a disabled one takes the click and does nothing, as on screen.
inline void ClickWidget(QWidget* w) {
  ASSERT_TRUE(w);
  if (!w->isVisible()) {
    ADD_FAILURE() << "clicked a control that is not shown: " << Describe(w).toStdString();
    return;
  }
  // A check box or radio button takes the click on its box, at its left end.
  const bool boxed = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
  const QPoint at = boxed ? QPoint(qMin(6, w->width() / 2), w->height() / 2) : w->rect().center();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}
// A left click in the middle of the control, taken by the part of it that lies there (the line
// edit of an editable combo box), as the pointer's click is; the focus goes where it goes on screen.
inline void ClickInside(QWidget* w) {
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->isVisible()) << "clicked a control that is not shown: " << Describe(w).toStdString();
  const QPoint centre = w->rect().center();
  QWidget* part = w->childAt(centre);
  QWidget* target = part ? part : w;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(w, centre));
}
template <class C>
void Click(C* c) {
  if constexpr (std::is_base_of_v<QWidget, C>) ClickWidget(c);
  else ClickWidget(c ? c->Widget() : nullptr);
}

// Makes the window active so the focus and the keys behave as on screen; under X, once the server
// has given it the focus and the program has heard so.
inline void Activate(QWidget* w) {
  QWidget* window = w->window();
  if (!window->isVisible()) window->show();
  QWidget* modal = QApplication::activeModalWidget();
  // A pop-up never takes the focus; a window under a modal one cannot.
  const bool popup = window->windowType() == Qt::Popup;
  if (testing_support::xinput::Available() && !popup && !(modal && modal != window) &&
      !testing_support::xinput::AwaitFocus(window->windowHandle()))
    ADD_FAILURE() << "the server never gave the focus to " << Describe(window).toStdString();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  QApplication::processEvents();
}

// The widget with the keyboard focus (its TControl's widget when it is part of one).
inline QWidget* Focused() {
  QWidget* f = QApplication::focusWidget();
  if (!f) return nullptr;
  if (platform::ui::TControl* c = platform::ui::ControlOf(f)) return c->Widget();
  return f;
}
inline std::string FocusName() { return Describe(Focused()).toStdString(); }

// Under X a window's activation, and with it the focus, comes from the server a moment after
// the program asked for it (a box just closed, a window just shown).
inline QWidget* AwaitFocus() {
  (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000);
  return QApplication::focusWidget();
}

// Keys go where the focus is, as on a keyboard; fails when nothing has the focus.
inline void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* f = AwaitFocus();
  ASSERT_TRUE(f) << "no control has the focus";
  QTest::keyClick(f, Qt::Key(key), mods);
}
// Each character as a key; one without a key of its own (a Chinese character) as the text of
// a key press, as an input method delivers it.
inline void TypeInto(QWidget* w, const QString& text) {
  // By code points: a character beyond the basic plane (𠮷) comes as one key's text, as from
  // an input method, never as two halves.
  for (const char32_t c : text.toUcs4()) {
    if (c < 128) {
      QTest::keyClick(w, static_cast<char>(c));
      continue;
    }
    const QString ch = QString::fromUcs4(&c, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
    QApplication::sendEvent(w, &release);
  }
}
// Each character as the text of a key press without a key, sent straight to `w` (no release,
// no focus needed): how the list windows' find fields are fed.
inline void SendChars(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
  }
}
inline void Type(const QString& text) {
  QWidget* f = AwaitFocus();
  ASSERT_TRUE(f) << "no control has the focus";
  TypeInto(f, text);
}
// Types into the focused control and presses Enter: a scan.
inline void Scan(const QString& text) {
  Type(text);
  Key(Qt::Key_Return);
}

// Puts the focus in the control (showing its window) and types the text over what it holds.
template <class C>
void Fill(C* c, const QString& text) {
  QWidget* w = nullptr;
  if constexpr (std::is_base_of_v<QWidget, C>) w = c;
  else w = c ? c->Widget() : nullptr;
  ASSERT_TRUE(w);
  Activate(w);
  ASSERT_TRUE(w->isVisible()) << "typed into a control that is not shown: " << Describe(w).toStdString();
  w->setFocus();
  // Under X the server's focus events of a pop-up closed a moment ago may still come in and take
  // the focus from the window for a while: the keys wait for it to come back. A focus that never
  // comes is a control the librarian could not type into.
  if (testing_support::xinput::Available())
    ASSERT_TRUE(QTest::qWaitFor([w] {
      QWidget* f = QApplication::focusWidget();
      return f && (f == w || w->isAncestorOf(f));
    }, 5000)) << "the focus never came into " << Describe(w).toStdString() << " (it is in "
              << Describe(QApplication::focusWidget()).toStdString() << ")";
  // A control built of parts takes the keys in the part that holds its focus.
  QWidget* f = QApplication::focusWidget();
  if (f && f != w && w->isAncestorOf(f)) w = f;
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Delete);
  TypeInto(w, text);
}
// Fills the control and presses Enter in it: a number typed and looked up.
template <class C>
void Enter(C* c, const QString& text) {
  Fill(c, text);
  Key(Qt::Key_Return);
}

// Chooses an entry of a drop-down list as the keyboard does: the list opened, the cursor moved
// to the entry, Enter. `occurrence` picks among entries with the same text.
inline void Pick(QComboBox* box, const QString& text, int occurrence = 0) {
  ASSERT_TRUE(box);
  ASSERT_TRUE(box->isVisible()) << "chose in a list that is not shown: " << Describe(box).toStdString();
  Activate(box);
  ASSERT_TRUE(box->isEnabled()) << "chose in a disabled list: " << Describe(box).toStdString();
  int index = -1;
  for (int j = 0; j < box->count() && occurrence >= 0; ++j)
    if (box->itemText(j) == text && occurrence-- == 0) index = j;
  ASSERT_GE(index, 0) << "no entry " << text.toStdString() << " in " << Describe(box).toStdString();
  box->setFocus();
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible()) << "the list did not open";
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
}

// A click on a row of a tree or list view, its branch opened first as the user would.
inline void ClickItem(QTreeWidget* view, QTreeWidgetItem* item, bool twice = false) {
  ASSERT_TRUE(view && item);
  ASSERT_TRUE(view->isVisible()) << "clicked in a view that is not shown: " << Describe(view).toStdString();
  Activate(view);
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
  view->scrollToItem(item);
  const QPoint at = view->visualItemRect(item).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  if (!twice) return;
  // The second press of a double click arrives as the double click itself.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
inline void DoubleClickItem(QTreeWidget* view, QTreeWidgetItem* item) { ClickItem(view, item, true); }
// The first row whose first column reads `text`, at any depth.
inline QTreeWidgetItem* ItemNamed(QTreeWidget* view, const QString& text) {
  const QList<QTreeWidgetItem*> found = view->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}
inline void ClickItem(QTreeWidget* view, const QString& text) {
  QTreeWidgetItem* item = ItemNamed(view, text);
  ASSERT_TRUE(item) << "no row " << text.toStdString() << " in " << Describe(view).toStdString();
  ClickItem(view, item);
}

// A double click on a grid's cell (its first data column and the data row `row`, counted from
// the first row below the titles).
template <class Grid>
void DoubleClickRow(Grid* grid, int row) {
  ASSERT_TRUE(grid);
  ASSERT_TRUE(grid->isVisible()) << "clicked in a grid that is not shown: " << Describe(grid).toStdString();
  Activate(grid);
  const QPoint at = grid->CellRect(grid->FixedCols(), grid->FixedRows() + row).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Chooses a command by its caption path ("基本操作/读者挂失"), as a mouse does: the item and every
// item above it must be shown and enabled.
inline platform::ui::TMenuItem* FindItem(platform::ui::TMenuItem* root, const QString& path) {
  platform::ui::TMenuItem* at = root;
  for (const QString& caption : path.split(u'/')) {
    platform::ui::TMenuItem* next = nullptr;
    for (int i = 0; at && i < at->Count(); ++i)
      if (at->Items(i)->Caption() == caption) next = at->Items(i);
    at = next;
  }
  return at;
}
// Chooses this item, as a mouse does: it and every item above it must be shown and enabled.
inline void Choose(platform::ui::TMenuItem* item) {
  ASSERT_TRUE(item) << "no such menu item";
  for (platform::ui::TMenuItem* at = item; at && at->Parent(); at = at->Parent()) {
    ASSERT_TRUE(at->Visible()) << "menu item not shown: " << at->Caption().toStdString();
    ASSERT_TRUE(at->Enabled()) << "menu item disabled: " << at->Caption().toStdString();
  }
  item->Click();
}
inline void Choose(platform::ui::TMenuItem* root, const QString& path) {
  platform::ui::TMenuItem* item = FindItem(root, path);
  ASSERT_TRUE(item) << "no menu item " << path.toStdString();
  Choose(item);
}
inline void Choose(platform::ui::TMenu* menu, const QString& path) { Choose(menu->Items(), path); }

}  // namespace test_support
