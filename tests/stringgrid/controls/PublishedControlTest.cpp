// Tab order, the 3-D look taken from the parent, size constraints, and dragging and docking
// by mouse, on the spin edit, the edit with button and the date-time picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/controls/PsgSpin.h"

using namespace stringgrid;

namespace published_control_test {

// A container with a 3-D look of its own, as a panel of the program would have.
class Panel : public QWidget, public TPublishedControl {
 public:
  Panel() : QWidget(nullptr), TPublishedControl(this) {}
};

struct Shown {
  Shown() {
    panel.resize(420, 160);
    spin = new TPsgSpinEdit(&panel);
    spin->setGeometry(10, 10, 120, 24);
    edit = new TPsgEditBtn(&panel);
    edit->setGeometry(150, 10, 120, 24);
    picker = new TProDateTimePicker(&panel);
    picker->setGeometry(10, 60, 200, 26);
    panel.show();
    panel.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
  }
  QColor Pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }
  // A point of `to` in the coordinates of `from` (the pressed widget gets every move).
  static QPoint In(QWidget* from, QWidget* to, QPoint p) { return from->mapFromGlobal(to->mapToGlobal(p)); }
  Panel panel;
  TPsgSpinEdit* spin;
  TPsgEditBtn* edit;
  TProDateTimePicker* picker;
};

}  // namespace published_control_test

using published_control_test::Shown;

TEST(PublishedControl, TabOrderIsThePlaceInTheParentsTabWalk) {
  Shown s;
  EXPECT_LT(s.spin->TabOrder(), s.edit->TabOrder());
  EXPECT_LT(s.edit->TabOrder(), s.picker->TabOrder());
  s.edit->SetTabOrder(0);
  EXPECT_EQ(s.edit->TabOrder(), 0);
  EXPECT_EQ(s.spin->TabOrder(), 1);
  EXPECT_EQ(s.picker->TabOrder(), 2);
  s.edit->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s.spin);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s.picker);
  // Past the end: the last place.
  s.spin->SetTabOrder(99);
  EXPECT_EQ(s.spin->TabOrder(), 2);
  EXPECT_EQ(s.picker->TabOrder(), 1);
  s.edit->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s.picker);
  // Shift+Tab walks the same order back.
  s.spin->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), s.picker);
}

TEST(PublishedControl, ParentCtl3DTakesTheParentsLookUntilTheControlSetsItsOwn) {
  Shown s;
  const int mid = 12;
  // A new picker is flat whatever its parent; the edits follow the parent (3-D).
  EXPECT_FALSE(s.picker->ParentCtl3D());
  EXPECT_FALSE(s.picker->Ctl3D());
  EXPECT_TRUE(s.edit->ParentCtl3D());
  EXPECT_NE(s.Pixel(s.edit, 0, mid), QColor(Qt::black));

  s.picker->BorderColor = 0xFF0000;  // blue
  s.picker->SetBorderStyle(bsSingle);
  auto pickerRing = [&] {
    const QColor c = s.Pixel(s.picker, 0, 13);
    return c == QColor(0, 0, 255) || c == QColor(0x7F, 0x9D, 0xB9);
  };
  EXPECT_TRUE(pickerRing());
  s.picker->SetParentCtl3D(true);
  EXPECT_TRUE(s.picker->Ctl3D());
  EXPECT_FALSE(pickerRing());

  // The panel goes flat: both follow it, the edits with a black one-pixel frame.
  s.panel.SetCtl3D(false);
  EXPECT_FALSE(s.picker->Ctl3D());
  EXPECT_TRUE(pickerRing());
  EXPECT_EQ(s.Pixel(s.edit, 0, mid), QColor(Qt::black));
  EXPECT_EQ(s.Pixel(s.spin, 0, mid), QColor(Qt::black));
  // The spin's own button pair follows its edit.
  EXPECT_FALSE(s.spin->Button()->Ctl3D());

  // A control that sets its own look stops following.
  s.edit->SetCtl3D(true);
  EXPECT_FALSE(s.edit->ParentCtl3D());
  s.panel.SetCtl3D(true);
  s.panel.SetCtl3D(false);
  EXPECT_TRUE(s.edit->Ctl3D());
  EXPECT_NE(s.Pixel(s.edit, 0, mid), QColor(Qt::black));
  // Without a border nothing is framed.
  s.spin->setFrame(false);
  EXPECT_NE(s.Pixel(s.spin, 0, mid), QColor(Qt::black));
}

TEST(PublishedControl, ConstraintsBoundTheSize) {
  Shown s;
  s.edit->SetConstraints({60, 0, 140, 30});
  EXPECT_EQ(s.edit->Constraints().MaxWidth, 140);
  s.edit->resize(300, 60);
  EXPECT_EQ(s.edit->size(), QSize(140, 30));
  s.edit->resize(10, 24);
  EXPECT_EQ(s.edit->width(), 60);
  s.edit->SetConstraints({});
  s.edit->resize(300, 24);
  EXPECT_EQ(s.edit->width(), 300);
}

TEST(PublishedControl, AutomaticDragAsksTheTargetsAndReportsTheDrop) {
  Shown s;
  s.spin->DragMode = dmAutomatic;
  s.spin->DragCursor = Qt::PointingHandCursor;
  QStringList log;
  s.spin->OnStartDrag = [&](QObject* sender) { log << (sender == s.spin ? "start" : "start?"); };
  s.edit->OnDragOver = [&](QObject* sender, QObject* source, int x, int, TDragState state, bool& accept) {
    EXPECT_EQ(sender, s.edit);
    EXPECT_EQ(source, s.spin);
    log << QStringLiteral("over%1").arg(state);
    accept = x >= 20;  // only the right part takes it
  };
  s.edit->OnDragDrop = [&](QObject* sender, QObject* source, int x, int y) {
    log << QStringLiteral("drop %1,%2").arg(x).arg(y);
    EXPECT_EQ(sender, s.edit);
    EXPECT_EQ(source, s.spin);
  };
  QObject* ended = s.spin;
  QPoint endAt;
  s.spin->OnEndDrag = [&](QObject*, QObject* target, int x, int y) {
    ended = target;
    endAt = QPoint(x, y);
  };

  QTest::mousePress(s.spin, Qt::LeftButton, {}, QPoint(20, 12));
  EXPECT_TRUE(log.isEmpty());  // not before the pointer moves
  QTest::mouseMove(s.spin, QPoint(40, 12));
  ASSERT_TRUE(s.spin->Dragging());
  ASSERT_TRUE(QApplication::overrideCursor());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);  // over itself
  QTest::mouseMove(s.spin, Shown::In(s.spin, s.edit, QPoint(5, 12)));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);  // refused there
  QTest::mouseMove(s.spin, Shown::In(s.spin, s.edit, QPoint(30, 12)));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  QTest::mouseRelease(s.spin, Qt::LeftButton, {}, Shown::In(s.spin, s.edit, QPoint(30, 12)));
  EXPECT_FALSE(s.spin->Dragging());
  EXPECT_FALSE(QApplication::overrideCursor());
  // Enter, move, and a last ask where the button is released.
  EXPECT_EQ(log, QStringList({"start", "over0", "over2", "over2", "drop 30,12"}));
  EXPECT_EQ(ended, s.edit);
  EXPECT_EQ(endAt, QPoint(30, 12));

  // Dropped on a control that takes nothing (the picker has no OnDragOver): no target.
  log.clear();
  QTest::mousePress(s.spin, Qt::LeftButton, {}, QPoint(20, 12));
  QTest::mouseMove(s.spin, Shown::In(s.spin, s.picker, QPoint(40, 10)));
  QTest::mouseRelease(s.spin, Qt::LeftButton, {}, Shown::In(s.spin, s.picker, QPoint(40, 10)));
  EXPECT_EQ(log, QStringList({"start"}));
  EXPECT_EQ(ended, nullptr);

  // Escape gives the drag up over an accepting target.
  log.clear();
  ended = s.spin;
  QTest::mousePress(s.spin, Qt::LeftButton, {}, QPoint(20, 12));
  QTest::mouseMove(s.spin, Shown::In(s.spin, s.edit, QPoint(30, 12)));
  QTest::keyClick(&s.panel, Qt::Key_Escape);
  EXPECT_FALSE(s.spin->Dragging());
  EXPECT_EQ(ended, nullptr);
  QTest::mouseRelease(s.spin, Qt::LeftButton, {}, Shown::In(s.spin, s.edit, QPoint(30, 12)));
  EXPECT_FALSE(log.contains("drop 30,12"));

  // Manual mode: a press only focuses; the drag is the program's to begin.
  s.spin->DragMode = dmManual;
  log.clear();
  QTest::mouseClick(s.spin, Qt::LeftButton, {}, QPoint(20, 12));
  EXPECT_TRUE(s.spin->hasFocus());
  s.spin->BeginDrag(true);
  EXPECT_EQ(log, QStringList({"start"}));
  s.spin->EndDrag(false);
  EXPECT_FALSE(s.spin->Dragging());
}

TEST(PublishedControl, DockKindStartsAndEndsADockWithTheControlUnderThePointer) {
  Shown s;
  s.picker->DragMode = dmAutomatic;
  s.picker->DragKind = dkDock;
  QStringList log;
  s.picker->OnStartDock = [&](QObject* sender) { log << (sender == s.picker ? "start dock" : "?"); };
  s.picker->OnStartDrag = [&](QObject*) { log << "start drag"; };
  s.edit->OnDragOver = [&](QObject*, QObject*, int, int, TDragState, bool& accept) {
    log << "over";
    accept = true;
  };
  QObject* target = nullptr;
  QPoint at;
  s.picker->OnEndDock = [&](QObject* sender, QObject* t, int x, int y) {
    EXPECT_EQ(sender, s.picker);
    target = t;
    at = QPoint(x, y);
    log << "end dock";
  };
  // The press lands on the picker's text field, which is part of the picker.
  QTest::mousePress(s.picker, Qt::LeftButton, {}, QPoint(30, 13));
  QTest::mouseMove(s.picker, Shown::In(s.picker, s.edit, QPoint(10, 10)));
  QTest::mouseRelease(s.picker, Qt::LeftButton, {}, Shown::In(s.picker, s.edit, QPoint(12, 11)));
  EXPECT_EQ(log, QStringList({"start dock", "end dock"}));
  EXPECT_EQ(target, s.edit);
  EXPECT_EQ(at, QPoint(12, 11));
}
