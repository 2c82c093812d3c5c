// What every editor control shares, driven on each of them: dragging by mouse, alignment and
// anchors in a parent that is resized, reading order, and the input method.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QTest>

#include "stringgrid/support/ShownForm.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/controls/PsgCombo.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/controls/PsgUniEdit.h"

using namespace stringgrid;

namespace editor_shared_test {

// One control under test: the name labels failures through SCOPED_TRACE, and make builds a new
// instance as a child of the given parent, which then owns it.
struct Kind {
  const char* name;
  std::function<QWidget*(QWidget*)> make;
};

const QString kText = QString::fromUtf8("图书馆");

// Every editor control, each with a text of its own where it shows one.
std::vector<Kind> AllKinds() {
  return {
      {"spin edit", [](QWidget* p) { return new TPsgSpinEdit(p); }},
      {"spin buttons", [](QWidget* p) { return new TPsgSpinButton(p); }},
      {"edit button", [](QWidget* p) { return new TPsgEditButton(p); }},
      {"edit with button", [](QWidget* p) { return new TPsgEditBtn(p); }},
      {"date picker", [](QWidget* p) { return new TProDateTimePicker(p); }},
      {"flat combo", [](QWidget* p) { return new TPSGComboBox(p); }},
      {"wide combo", [](QWidget* p) { return new TPSGUniComboBox(p); }},
      {"wide edit", [](QWidget* p) { return new TPsgUniEdit(p); }},
      {"memo", [](QWidget* p) { return new TPsgUniMemo(p); }},
      {"wide edit with button", [](QWidget* p) { return new TPsgUniEditBtn(p); }},
  };
}

// Casts across from the widget to the TPublishedControl side of the same object, where the shared
// properties and events live. The result is null for a widget without that base, and callers use
// it unchecked, so pass only editor controls.
TPublishedControl* Published(QWidget* w) { return dynamic_cast<TPublishedControl*>(w); }

// Tests that need focus, input or painting make and place their controls on form first and then
// call Show().
struct Window : ShownForm {
  Window() : ShownForm({520, 300}, {400, 260, 100, 22}) {}
};

// The innermost widget at a point of a control (the text field of a combo, a memo's text area):
// where a user's press lands.
QWidget* Hit(QWidget* control, QPoint& at) {
  // The point is both input and output: it comes in relative to the control and leaves relative to
  // the returned widget. When no child lies there, the control itself is returned and the point
  // stays as it was. childAt skips hidden children, so call this once the control is shown.
  QWidget* w = control->childAt(at);
  if (!w) return control;
  at = w->mapFrom(control, at);
  return w;
}

// Columns of text-coloured pixels in the middle rows of a strip of the control.
std::pair<int, int> InkSpan(QWidget* w, int left, int right) {
  // Scans x from left up to but not including right, over nine rows around the middle, and takes a
  // grey value below 100 as ink. Returns the first and last inked column, or {-1, -1} when the
  // strip holds none. For a height of 40 the rows are 16 to 24.
  const QImage img = w->grab().toImage();
  int first = -1, last = -1;
  for (int x = left; x < right; ++x) {
    for (int y = w->height() / 2 - 4; y <= w->height() / 2 + 4; ++y) {
      if (qGray(img.pixel(x, y)) < 100) {
        if (first < 0) first = x;
        last = x;
        // One dark pixel is enough to count the column.
        break;
      }
    }
  }
  return {first, last};
}

}  // namespace editor_shared_test

using editor_shared_test::Hit;
using editor_shared_test::Kind;
using editor_shared_test::Published;
using editor_shared_test::Window;

// Each source goes through three rounds on one window: an automatic drag, a dock drag, and a plain
// click after returning to manual mode. The later rounds reuse the handlers and positions set up
// by the first.
TEST(EditorShared, EachWideControlAndComboIsDraggedByMouseOntoATarget) {
  const std::vector<Kind> sources = {
      {"flat combo", [](QWidget* p) {
         auto* c = new TPSGComboBox(p);
         // The pick-only style makes this combo non-editable, which is what lets the last round
         // expect its list to open on a click.
         c->SetStyle(csDropDownList);
         c->addItems({"a", "b"});
         return c;
       }},
      {"wide combo", [](QWidget* p) { return new TPSGUniComboBox(p); }},
      {"wide edit", [](QWidget* p) { return new TPsgUniEdit(p); }},
      {"memo", [](QWidget* p) { return new TPsgUniMemo(p); }},
      {"wide edit with button", [](QWidget* p) { return new TPsgUniEditBtn(p); }},
  };
  for (const Kind& k : sources) {
    SCOPED_TRACE(k.name);
    Window w;
    QWidget* source = k.make(&w.form);
    source->setGeometry(10, 10, 160, 60);
    // The target is a control of the same kind: each takes drops as well as it gives them.
    QWidget* target = k.make(&w.form);
    target->setGeometry(10, 150, 160, 60);
    w.Show();
    TPublishedControl* s = Published(source);
    TPublishedControl* t = Published(target);
    s->DragMode = dmAutomatic;
    s->DragCursor = Qt::PointingHandCursor;
    QStringList log;
    // Starts as the source, so the later comparison with the target fails if OnEndDrag never runs.
    QObject* ended = source;
    s->OnStartDrag = [&](QObject* sender) { log << (sender == source ? "start" : "start?"); };
    s->OnEndDrag = [&](QObject* sender, QObject* into, int, int) {
      EXPECT_EQ(sender, source);
      ended = into;
    };
    t->OnDragOver = [&](QObject* sender, QObject* from, int, int, TDragState state, bool& accept) {
      EXPECT_EQ(sender, target);
      EXPECT_EQ(from, source);
      log << QStringLiteral("over%1").arg(state);
      // Accepting here is what the drop expected below relies on.
      accept = true;
    };
    t->OnDragDrop = [&](QObject*, QObject* from, int x, int y) {
      EXPECT_EQ(from, source);
      log << QStringLiteral("drop %1,%2").arg(x).arg(y);
    };
    QPoint at(30, 12);
    QWidget* pressed = Hit(source, at);
    // All mouse events go to the pressed widget, as they do while a button is held, so a point on
    // the target is converted through global coordinates into that widget's own. The lambda
    // captures pressed by reference and therefore follows its reassignment in the dock round.
    const auto toTarget = [&](QPoint p) { return pressed->mapFromGlobal(target->mapToGlobal(p)); };
    QTest::mousePress(pressed, Qt::LeftButton, {}, at);
    // The press starts a drag instead of acting: no list opens.
    if (auto* combo = qobject_cast<QComboBox*>(source)) EXPECT_FALSE(combo->view()->isVisible());
    QTest::mouseMove(pressed, at + QPoint(20, 0));
    ASSERT_TRUE(s->Dragging());
    QTest::mouseMove(pressed, toTarget(QPoint(40, 20)));
    // overrideCursor() is null while no override is set, so this must stop the test before the
    // shape is read.
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, toTarget(QPoint(40, 20)));
    EXPECT_FALSE(s->Dragging());
    // The drop position is relative to the target: the 40,20 given to toTarget comes back
    // unchanged, although the events were sent to the source.
    EXPECT_EQ(log, QStringList({"start", "over0", "over2", "drop 40,20"}));
    EXPECT_EQ(ended, target);

    // As a dock source the same control reports the control it ends over.
    s->DragKind = dkDock;
    QObject* docked = nullptr;
    bool startedDock = false;
    s->OnStartDock = [&](QObject*) { startedDock = true; };
    s->OnEndDock = [&](QObject*, QObject* into, int, int) { docked = into; };
    // Hit rewrote the point into the inner widget's coordinates, so it is reset to control
    // coordinates before the next call.
    at = QPoint(30, 12);
    pressed = Hit(source, at);
    QTest::mousePress(pressed, Qt::LeftButton, {}, at);
    QTest::mouseMove(pressed, toTarget(QPoint(10, 10)));
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, toTarget(QPoint(10, 10)));
    EXPECT_TRUE(startedDock);
    EXPECT_EQ(docked, target);

    // Manual: a press is the control's own again.
    s->DragMode = dmManual;
    startedDock = false;
    // The pressed widget and its local point are still those of the dock round.
    QTest::mouseClick(pressed, Qt::LeftButton, {}, at);
    EXPECT_FALSE(startedDock);
    EXPECT_FALSE(s->Dragging());
    // Only a non-editable combo is expected to open its list on a click in the field; an editable
    // one is left out.
    if (auto* combo = qobject_cast<QComboBox*>(source); combo && !combo->isEditable()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 1000));
      // An open popup captures mouse input, so it is closed before the next kind gets its own
      // window.
      combo->hidePopup();
    }
  }
}

TEST(EditorShared, AlignAndAnchorsFollowTheParentsResize) {
  for (const Kind& k : editor_shared_test::AllKinds()) {
    SCOPED_TRACE(k.name);
    QWidget parent;
    parent.resize(300, 200);
    QWidget* top = k.make(&parent);
    QWidget* corner = k.make(&parent);
    QWidget* wide = k.make(&parent);
    top->setGeometry(40, 80, 100, 26);
    corner->setGeometry(200, 150, 60, 26);
    wide->setGeometry(10, 110, 100, 26);
    Published(top)->SetAlign(alTop);
    Published(corner)->SetAnchors(akRight | akBottom);
    Published(wide)->SetAnchors(akLeft | akTop | akRight);
    // Alignment takes effect at once, before the parent is shown: the full width of 300 is taken
    // and the height of 26 is kept.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 26));
    parent.show();
    // The parent grows by 80 and 40. The right and bottom anchors carry the corner from 200,150 to
    // 280,190 at the same size, while left and right together stretch the wide one from 100 to
    // 180.
    parent.resize(380, 240);
    QApplication::processEvents();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 380, 26));
    EXPECT_EQ(corner->geometry(), QRect(280, 190, 60, 26));
    EXPECT_EQ(wide->geometry(), QRect(10, 110, 180, 26));
    // Moved by the program, the anchors count from the new place.
    corner->move(100, 100);
    // Only the width grows, by 20, so x goes from 100 to 120 and y stays at 100.
    parent.resize(400, 240);
    QApplication::processEvents();
    EXPECT_EQ(corner->pos(), QPoint(120, 100));
    // Without an edge on a side the control keeps its place centred.
    Published(corner)->SetAnchors(0);
    // Both sides grow by 40 and the control moves by half of that: 120,100 becomes 140,120.
    parent.resize(440, 280);
    QApplication::processEvents();
    EXPECT_EQ(corner->pos(), QPoint(140, 120));
  }
}

// Alignments are assigned with the client first and the top last, yet the result must not depend
// on that: top and bottom take the full width, left and right share the height between them, and
// the client gets the rest.
TEST(EditorShared, AlignedControlsShareTheParentInOrder) {
  QWidget parent;
  parent.resize(300, 200);
  auto* bottom = new TPsgUniEdit(&parent);
  auto* client = new TPsgUniMemo(&parent);
  auto* top = new TPSGUniComboBox(&parent);
  auto* left = new TPsgSpinButton(&parent);
  auto* right = new TPsgUniEditBtn(&parent);
  auto* picker = new TProDateTimePicker(&parent);
  picker->resize(100, 24);
  picker->SetAnchors(akRight | akBottom);
  bottom->resize(50, 20);
  top->resize(50, 24);
  left->resize(15, 30);
  right->resize(70, 30);
  client->SetAlign(alClient);
  right->SetAlign(alRight);
  left->SetAlign(alLeft);
  bottom->SetAlign(alBottom);
  top->SetAlign(alTop);
  parent.show();
  // With 320 by 220, the height left between top and bottom is 220 - 24 - 20 = 176, and the
  // client's width is 320 - 15 - 70 = 235. The picker starts at 0,0 and moves by the growth of 20
  // each way.
  parent.resize(320, 220);
  QApplication::processEvents();
  EXPECT_EQ(top->geometry(), QRect(0, 0, 320, 24));
  EXPECT_EQ(bottom->geometry(), QRect(0, 200, 320, 20));
  EXPECT_EQ(left->geometry(), QRect(0, 24, 15, 176));
  EXPECT_EQ(right->geometry(), QRect(250, 24, 70, 176));
  EXPECT_EQ(client->geometry(), QRect(15, 24, 235, 176));
  // An anchored control among them keeps its own place.
  EXPECT_EQ(picker->geometry(), QRect(20, 20, 100, 24));
  // Hidden, an aligned control gives its room back at the next resize.
  top->hide();
  // One extra pixel of height is enough to trigger the new layout. The client then starts at y = 0
  // and is 221 - 20 = 201 high.
  parent.resize(320, 221);
  QApplication::processEvents();
  EXPECT_EQ(client->geometry(), QRect(15, 0, 235, 201));
}

// Finds where the text is really painted by scanning for dark pixels, since the layout direction
// alone does not tell which side it is on. The last part checks how the mode passes from parent to
// child.
TEST(EditorShared, BiDiModeMovesTheTextToTheRightUnlessAlignmentIsKept) {
  struct TextKind {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    int button;  // the strip the button takes at the right
  };
  const std::vector<TextKind> kinds = {
      {"wide edit", [](QWidget* p) { auto* e = new TPsgUniEdit(p); e->SetText(editor_shared_test::kText); return e; }, 0},
      {"wide edit with button",
       [](QWidget* p) { auto* e = new TPsgUniEditBtn(p); e->SetText(editor_shared_test::kText); return e; }, 24},
      {"edit with button", [](QWidget* p) { auto* e = new TPsgEditBtn(p); e->setText(editor_shared_test::kText); return e; }, 24},
      {"spin edit", [](QWidget* p) { auto* e = new TPsgSpinEdit(p); e->setText("12345"); return e; }, 24},
      {"memo", [](QWidget* p) { auto* m = new TPsgUniMemo(p); m->SetText(editor_shared_test::kText); return m; }, 0},
      {"wide combo", [](QWidget* p) { auto* c = new TPSGUniComboBox(p); c->SetText(editor_shared_test::kText); return c; }, 30},
  };
  struct Mode {
    TBiDiMode mode;
    bool right;
  };
  for (const TextKind& k : kinds) {
    for (const Mode m : {Mode{bdLeftToRight, false}, Mode{bdRightToLeft, true}, Mode{bdRightToLeftNoAlign, false},
                         Mode{bdLeftToRight, false}}) {
      SCOPED_TRACE(testing::Message() << k.name << " mode " << m.mode);
      // A new window and control for each mode, so no setting carries over from the previous one.
      Window w;
      QWidget* c = k.make(&w.form);
      c->setGeometry(10, 10, 200, 40);
      w.Show();
      Published(c)->SetBiDiMode(m.mode);
      // The NoAlign mode still reads right to left; it differs only in leaving the text at the
      // left.
      EXPECT_EQ(c->layoutDirection(), m.mode == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
      // Cuts off the button strip and a margin of 4, so their dark pixels are not taken for text.
      // With a button of 24 the scan covers x = 4 to 171.
      const int end = c->width() - k.button - 4;
      const auto [first, last] = editor_shared_test::InkSpan(c, 4, end);
      // Without ink both ends are -1, which would pass the left-side check below, so an empty
      // strip has to fail here.
      ASSERT_GE(first, 0);
      if (m.right) EXPECT_GT(first, c->width() / 2);
      else EXPECT_LT(last, c->width() / 2);
      // The wide combo's button stays at the right, clear of its text field, either way.
      if (auto* combo = dynamic_cast<TPSGUniComboBox*>(c))
        EXPECT_GE(editor_shared_test::InkSpan(c, c->width() - combo->ButtonWidth(), c->width() - 3).first, 0);
    }
  }
  // A control that takes its parent's reading order follows it until it sets its own.
  Window w;
  auto* outer = new TPsgEditBtn(&w.form);
  // The edit is a child of the other control, not of the form, so that control is the parent whose
  // mode it takes.
  auto* inner = new TPsgUniEdit(outer);
  EXPECT_TRUE(inner->ParentBiDiMode());
  outer->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(inner->BiDiMode(), bdRightToLeft);
  // Setting a mode of its own also switches ParentBiDiMode off, so the parent's next change no
  // longer reaches it.
  inner->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(inner->ParentBiDiMode());
  outer->SetBiDiMode(bdRightToLeftNoAlign);
  EXPECT_EQ(inner->BiDiMode(), bdLeftToRight);
  // Turning it back on takes over the parent's current mode at once, including the change made
  // while it was off.
  inner->SetParentBiDiMode(true);
  EXPECT_EQ(inner->BiDiMode(), bdRightToLeftNoAlign);
}

TEST(EditorShared, ImeModeDecidesWhetherTheInputMethodComposesInTheFocusedControl) {
  struct Case {
    TImeMode mode;
    bool composes;
    bool latin;
  };
  const std::vector<Case> cases = {{imDisable, false, false}, {imChinese, true, false}, {imAlpha, false, true},
                                   {imClose, false, false},  {imOpen, true, false},    {imDontCare, true, false}};
  for (const Kind& k : editor_shared_test::AllKinds()) {
    if (std::string(k.name) == "spin buttons" || std::string(k.name) == "edit button") continue;  // no text
    Window w;
    QWidget* c = k.make(&w.form);
    c->setGeometry(10, 10, 200, 40);
    w.Show();
    // One control runs through all the modes in turn, so each must also undo the one before:
    // imClose follows imAlpha and has to clear the Latin-only hint.
    for (const Case& cs : cases) {
      SCOPED_TRACE(testing::Message() << k.name << " mode " << cs.mode);
      TPublishedControl* p = Published(c);
      p->ImeName = QStringLiteral("拼音");  // kept; the session's input method serves every control
      p->SetImeMode(cs.mode);
      // Tab from the plain edit brings the focus in, as a user would.
      w.start->setFocus();
      QTest::keyClick(w.start, Qt::Key_Tab);
      // The focus may sit in an inner widget of the control, so PublishedOf maps it back to its
      // owner before the comparison.
      QObject* focus = QGuiApplication::focusObject();
      ASSERT_TRUE(focus);
      ASSERT_EQ(PublishedOf(qobject_cast<QWidget*>(focus)), p);
      // Asks the focused object through Qt's own input method query, so the check covers what an
      // input method would be told and not just the stored property.
      QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
      QApplication::sendEvent(focus, &query);
      EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), cs.composes);
      EXPECT_EQ(bool(query.value(Qt::ImHints).toInt() & Qt::ImhLatinOnly), cs.latin);
      EXPECT_EQ(p->ImeName, QStringLiteral("拼音"));
    }
  }
}

TEST(EditorShared, KeyAndMouseEventsComeFromEveryControlOnce) {
  for (const Kind& k : editor_shared_test::AllKinds()) {
    SCOPED_TRACE(k.name);
    Window w;
    QWidget* c = k.make(&w.form);
    c->setGeometry(10, 10, 200, 40);
    w.Show();
    TPublishedControl* p = Published(c);
    QStringList log;
    p->OnMouseDown = [&](QObject* s, platform::ui::TMouseButton b, platform::ui::TShiftState shift, int x, int y) {
      EXPECT_EQ(s, c);
      log << QStringLiteral("down %1 %2 %3,%4").arg(b).arg(bool(shift & platform::ui::ssCtrl)).arg(x).arg(y);
    };
    p->OnMouseUp = [&](QObject*, platform::ui::TMouseButton b, platform::ui::TShiftState, int x, int y) {
      log << QStringLiteral("up %1 %2,%3").arg(b).arg(x).arg(y);
    };
    p->OnMouseMove = [&](QObject*, platform::ui::TShiftState, int x, int y) { log << QStringLiteral("move %1,%2").arg(x).arg(y); };
    p->OnDblClick = [&](QObject* s) { log << (s == c ? "double" : "double?"); };
    // The point is in control coordinates. Hit makes it local to the inner widget, yet the
    // handlers must still report 12,20, so events from inner widgets have to be mapped back.
    QPoint at(12, 20);
    QWidget* hit = Hit(c, at);
    QTest::mousePress(hit, Qt::MiddleButton, Qt::ControlModifier, at);
    QTest::mouseRelease(hit, Qt::MiddleButton, Qt::ControlModifier, at);
    QTest::mouseMove(hit, at + QPoint(3, 1));
    // A double click also brings presses and releases of its own, so the log is compared exactly
    // only for its first three entries.
    QTest::mouseDClick(hit, Qt::LeftButton, {}, at);
    // The left button may have opened a combo's list, which would take the keys sent below.
    if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log.mid(0, 3), QStringList({"down 2 1 12,20", "up 2 12,20", "move 15,21"}));
    EXPECT_TRUE(log.contains("double"));
    EXPECT_FALSE(log.contains("double?"));
    // The pointer leaves for the window's far corner, where later windows have nothing under it.
    QCursor::setPos(w.form.mapToGlobal(QPoint(w.form.width() - 2, w.form.height() - 2)));

    // Keys: seen on the way down and up; a key set to 0 stays out of the control.
    QStringList keys;
    // The key is passed by reference, so writing 0 swallows it before the control can insert the
    // character.
    p->OnKeyDown = [&](QObject* s, int& key, platform::ui::TShiftState) {
      EXPECT_EQ(s, c);
      keys << QStringLiteral("down %1").arg(key);
      if (key == Qt::Key_5) key = 0;
    };
    p->OnKeyUp = [&](QObject*, int& key, platform::ui::TShiftState) { keys << QStringLiteral("up %1").arg(key); };
    p->SetTabStop(true);  // the button controls start without it
    w.start->setFocus();
    QTest::keyClick(w.start, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(PublishedOf(focus), p);
    const QString before = GetWideText(c);
    QTest::keyClick(focus, Qt::Key_5);
    // Swallowing the press does not affect the release: OnKeyUp still reports Key_5.
    EXPECT_EQ(keys, QStringList({QStringLiteral("down %1").arg(int(Qt::Key_5)), QStringLiteral("up %1").arg(int(Qt::Key_5))}));
    EXPECT_EQ(GetWideText(c), before);
  }
}
