// The flat combo's button and frame as a user meets them, the wide controls' place in the Tab
// order and their 3-D look from the parent, the caption holder and the character bridge, and
// what the grid's wide editors leave behind after an edit.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/controls/PsgCombo.h"
#include "stringgrid/controls/PsgUniEdit.h"

using namespace stringgrid;

namespace wide_controls_test {

const QColor kParent(10, 200, 30), kOwn(250, 240, 200), kShadow(128, 128, 128), kWhite(255, 255, 255);

// A shown window in a colour of its own, with a plain edit to start Tab walks from.
struct Window {
  Window() {
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, kParent);
    form.setPalette(pal);
    form.resize(420, 260);
    start = new QLineEdit(&form);
    start->setGeometry(200, 200, 80, 22);
  }
  void Show() {
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    start->setFocus();
  }
  template <class Combo>
  Combo* AddCombo() {
    auto* c = new Combo(&form);
    c->SetColor(kOwn);
    c->SetStyle(csDropDownList);
    c->addItems({QString::fromUtf8("图书"), QString::fromUtf8("期刊"), QString::fromUtf8("音像")});
    c->setGeometry(10, 10, 160, 24);
    return c;
  }
  static QColor Pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }
  QWidget form;
  QLineEdit* start;
};

// Records which drawing steps a paint runs.
struct RecordingCombo : TPSGComboBox {
  using TPSGComboBox::TPSGComboBox;
  QStringList Paint() {
    steps.clear();
    grab();
    return steps;
  }
  void DrawButton(QPainter& p) override {
    steps << "button";
    TPSGComboBox::DrawButton(p);
  }
  void DrawControlBorder(QPainter& p) override {
    steps << "frame";
    TPSGComboBox::DrawControlBorder(p);
  }
  void DrawButtonBorder(QPainter& p) override {
    steps << "edge";
    TPSGComboBox::DrawButtonBorder(p);
  }
  QStringList steps;
};

}  // namespace wide_controls_test

using wide_controls_test::kOwn;
using wide_controls_test::kParent;
using wide_controls_test::kShadow;
using wide_controls_test::kWhite;
using wide_controls_test::Window;

TEST(FlatComboLook, ThemedButtonShowsPressedWhileAMouseButtonIsHeldAnywhere) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "8-bit");
    Window w;
    TPSGCustomCombo* combo = wide ? static_cast<TPSGCustomCombo*>(w.AddCombo<TPSGUniComboBox>())
                                  : w.AddCombo<TPSGComboBox>();
    w.Show();
    const QImage classicUp = combo->grab().toImage();
    combo->IsWinXP = true;
    const QImage up = combo->grab().toImage();
    // The button is held down on another control of the window.
    QTest::mousePress(w.start, Qt::LeftButton, {}, QPoint(5, 5));
    const QImage down = combo->grab().toImage();
    combo->IsWinXP = false;
    const QImage classicDown = combo->grab().toImage();
    QTest::mouseRelease(w.start, Qt::LeftButton, {}, QPoint(5, 5));
    combo->IsWinXP = true;
    const QImage again = combo->grab().toImage();

    const QRect button(combo->width() - combo->ButtonWidth() + 2, 2, combo->ButtonWidth() - 5, combo->height() - 4);
    EXPECT_NE(up.copy(button), down.copy(button));
    EXPECT_EQ(up.copy(button), again.copy(button));
    // The classic button has no pressed look.
    EXPECT_EQ(classicUp.copy(button), classicDown.copy(button));
  }
}

TEST(FlatComboLook, FocusBorderAutoFocusAndDropWidthActAsSet) {
  // The pointer away from where the window opens: a pointer resting over the combo keeps it active.
  QCursor::setPos(QPoint(-500, -500));
  Window w;
  auto* combo = w.AddCombo<wide_controls_test::RecordingCombo>();
  w.Show();
  const int mid = combo->height() / 2;
  // FocusBorder off: Tab brings the focus in and the frame stays thin, in the parent's colour.
  QTest::keyClick(w.start, Qt::Key_Tab);
  ASSERT_TRUE(combo->hasFocus());
  EXPECT_FALSE(combo->NeedDraw3DBorder());
  EXPECT_EQ(Window::Pixel(combo, 0, mid), kParent);
  EXPECT_EQ(Window::Pixel(combo, 1, mid), kParent);
  // On: a sunken line, then the button face, then the control's own colour.
  combo->SetFocusBorder(true);
  EXPECT_TRUE(combo->NeedDraw3DBorder());
  EXPECT_EQ(Window::Pixel(combo, 0, mid), kShadow);
  EXPECT_EQ(Window::Pixel(combo, combo->width() / 2, combo->height() - 1), kWhite);
  EXPECT_EQ(Window::Pixel(combo, 2, mid), kOwn);
  QTest::keyClick(combo, Qt::Key_Tab);
  EXPECT_FALSE(combo->hasFocus());
  EXPECT_EQ(Window::Pixel(combo, 0, mid), kParent);

  // The steps of a paint by style and Flat.
  EXPECT_EQ(combo->Paint(), QStringList({"button", "frame", "edge"}));
  combo->SetStyle(csSimple);
  EXPECT_EQ(combo->Paint(), QStringList({"frame"}));
  combo->SetStyle(csDropDownList);
  combo->SetFlat(false);
  EXPECT_EQ(combo->Paint(), QStringList());
  combo->SetFlat(true);

  // AutoFocus: the pointer coming in takes the focus; without it the pointer only sinks the frame.
  auto pointerIn = [&] {
    QEnterEvent enter(QPointF(20, mid), QPointF(20, mid), combo->mapToGlobal(QPointF(20, mid)));
    QApplication::sendEvent(combo, &enter);
  };
  auto pointerOut = [&] {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(combo, &leave);
  };
  pointerIn();
  EXPECT_TRUE(combo->MouseInside());
  EXPECT_FALSE(combo->hasFocus());
  EXPECT_EQ(Window::Pixel(combo, 0, mid), kShadow);
  pointerOut();
  EXPECT_EQ(Window::Pixel(combo, 0, mid), kParent);
  combo->AutoFocus = true;
  pointerIn();
  EXPECT_TRUE(combo->hasFocus());
  // A disabled control takes nothing.
  pointerOut();
  w.start->setFocus();
  combo->setEnabled(false);
  pointerIn();
  EXPECT_FALSE(combo->hasFocus());
  EXPECT_FALSE(combo->MouseInside());
  combo->setEnabled(true);
  combo->setFocus();

  // The dropped list is DropWidth wide; 0 gives it the control's width again.
  for (int dropWidth : {300, 0}) {
    combo->SetDropWidth(dropWidth);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QWidget* list = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 1000));
    if (dropWidth > 0) {
      EXPECT_GE(list->width(), dropWidth);
    } else {
      EXPECT_LT(list->width(), 300);
    }
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 1000));
  }
}

TEST(FlatComboLook, WideButtonEdgeIsFlatWhileTheListIsDown) {
  Window w;
  auto* combo = w.AddCombo<TPSGUniComboBox>();
  w.Show();
  const int edgeX = combo->width() - combo->ButtonWidth(), mid = combo->height() / 2;
  QTest::keyClick(w.start, Qt::Key_Tab);
  ASSERT_TRUE(combo->hasFocus());
  combo->SetEtched(true);
  EXPECT_EQ(Window::Pixel(combo, edgeX, mid), kShadow);  // etched: a sunken line outside
  combo->SetEtched(false);
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 1000));
  EXPECT_EQ(Window::Pixel(combo, edgeX, mid), kShadow);  // flat
  QTest::keyClick(combo->view(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }, 1000));
  EXPECT_EQ(Window::Pixel(combo, edgeX, mid), kWhite);
}

TEST(WideControlTies, TabOrderPlacesEachControlInItsParentsTabWalk) {
  Window w;
  auto* edit = new TPsgUniEdit(&w.form);
  auto* memo = new TPsgUniMemo(&w.form);
  auto* button = new TPsgUniEditBtn(&w.form);
  auto* wide = w.AddCombo<TPSGUniComboBox>();
  auto* plain = w.AddCombo<TPSGComboBox>();
  edit->setGeometry(10, 40, 100, 22);
  memo->setGeometry(10, 70, 100, 60);
  button->setGeometry(10, 140, 100, 22);
  plain->move(200, 10);
  w.Show();
  // Created order: start, edit, memo, button, wide, plain.
  EXPECT_EQ(plain->TabOrder(), 5);
  plain->SetTabOrder(0);
  memo->SetTabOrder(99);  // past the end: last
  button->SetTabOrder(2);
  EXPECT_EQ(plain->TabOrder(), 0);
  EXPECT_EQ(memo->TabOrder(), 5);
  EXPECT_EQ(button->TabOrder(), 2);

  plain->setFocus();
  QList<QWidget*> walk;
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* f = QApplication::focusWidget();
    while (f && f->parentWidget() != &w.form) f = f->parentWidget();
    walk << f;
  }
  EXPECT_EQ(walk, QList<QWidget*>({w.start, button, edit, wide, memo, plain}));

  // Without TabStop the walk passes a control by; a click still focuses it. OnEnter and OnExit
  // come with the focus moves inside the window.
  QStringList seen;
  for (TPublishedControl* t : std::initializer_list<TPublishedControl*>{edit, memo, button, wide}) {
    t->OnEnter = [&](QObject* s) { seen << QString("enter ") + s->metaObject()->className(); };
    t->OnExit = [&](QObject* s) { seen << QString("exit ") + s->metaObject()->className(); };
  }
  edit->SetTabStop(false);
  EXPECT_FALSE(edit->TabStop());
  w.start->setFocus();
  QTest::keyClick(w.start, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(wide->hasFocus());
  EXPECT_EQ(seen, QStringList({"enter stringgrid::TPsgUniEditBtn", "exit stringgrid::TPsgUniEditBtn",
                               "enter stringgrid::TPSGUniComboBox"}));
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(seen.mid(3), QStringList({"exit stringgrid::TPSGUniComboBox", "enter stringgrid::TPsgUniEdit"}));

  // The parent's font reaches the controls that take it.
  QFont big = w.form.font();
  big.setPointSize(big.pointSize() + 8);
  memo->SetParentFont(false);
  EXPECT_FALSE(memo->ParentFont());
  w.form.setFont(big);
  EXPECT_EQ(edit->font().pointSize(), big.pointSize());
  EXPECT_NE(memo->font().pointSize(), big.pointSize());
  memo->SetParentFont(true);
  EXPECT_EQ(memo->font().pointSize(), big.pointSize());
}

TEST(WideControlTies, ParentCtl3DFollowsTheParentUntilCtl3DIsSet) {
  Window w;
  w.form.setProperty("Ctl3D", true);
  auto* edit = new TPsgUniEdit(&w.form);
  auto* button = new TPsgUniEditBtn(&w.form);
  auto* memo = new TPsgUniMemo(&w.form);
  auto* combo = w.AddCombo<TPSGComboBox>();
  edit->setGeometry(10, 40, 100, 22);
  button->setGeometry(10, 70, 100, 22);
  memo->setGeometry(10, 100, 100, 60);
  // The plain look, where Ctl3D is the sunken frame; setting Flat set Ctl3D, so the parent's
  // is taken again.
  combo->SetStyle(csDropDown);
  combo->SetFlat(false);
  EXPECT_FALSE(combo->ParentCtl3D());
  combo->SetParentCtl3D(true);
  w.Show();
  const QColor text = w.form.palette().color(QPalette::WindowText);
  auto flat = [&](QWidget* c) { return Window::Pixel(c, 0, c->height() / 2) == text && Window::Pixel(c, 0, 2) == text; };
  auto edgeOf = [](QWidget* c) { return c->grab().toImage().copy(0, 0, 2, c->height()); };
  const QList<QWidget*> all = {edit, button, memo};
  for (QWidget* c : all) EXPECT_FALSE(flat(c)) << c->metaObject()->className();
  EXPECT_TRUE(combo->Ctl3D());
  const QImage sunken = edgeOf(combo);

  w.form.setProperty("Ctl3D", false);
  for (QWidget* c : all) EXPECT_TRUE(flat(c)) << c->metaObject()->className();
  EXPECT_FALSE(combo->Ctl3D());
  EXPECT_TRUE(combo->ParentCtl3D());
  EXPECT_NE(edgeOf(combo), sunken);

  // A control's own Ctl3D ends the following.
  edit->SetCtl3D(true);
  EXPECT_FALSE(edit->ParentCtl3D());
  w.form.setProperty("Ctl3D", true);
  w.form.setProperty("Ctl3D", false);
  EXPECT_FALSE(flat(edit));
  EXPECT_TRUE(flat(memo));
  // Taking the parent's again.
  edit->SetParentCtl3D(true);
  EXPECT_TRUE(flat(edit));

  // A control moved to another parent takes that one's look.
  QWidget box(&w.form);
  box.setProperty("Ctl3D", true);
  memo->setParent(&box);
  EXPECT_TRUE(memo->Ctl3D());
}

TEST(WideControlTies, CaptionHolderKeepsTheWideTextOfAControlWithoutOne) {
  const QString text = QString::fromUtf8("한글与图书");
  auto* control = new QWidget;
  EXPECT_EQ(GetWideText(control), QString());
  SetWideText(control, text);
  EXPECT_EQ(GetWideText(control), text);
  // One holder per control, made on first need with the default and then kept.
  TWideCaptionHolder* holder = GetCaptionHolder(control, "other");
  EXPECT_EQ(holder->Caption, text);
  EXPECT_EQ(GetCaptionHolder(control, "other"), holder);
  auto* fresh = new QWidget(control);
  EXPECT_EQ(GetCaptionHolder(fresh, text)->Caption, text);
  QPointer<TWideCaptionHolder> gone = holder;
  delete control;
  EXPECT_TRUE(gone.isNull());
  // Controls with a text of their own keep it there.
  TPsgUniEdit edit;
  SetWideText(&edit, text);
  EXPECT_EQ(edit.text(), text);
  EXPECT_EQ(edit.findChild<TWideCaptionHolder*>(), nullptr);
}

TEST(WideControlTies, CharacterBridgeParksCharactersAbove255ForAnAnsiHandler) {
  struct Case {
    char16_t typed;
    int handlerSees;   // what MakeCharSafeForAnsi leaves in the low word
    int handlerSets;   // -1: leaves it
    char16_t arrives;  // after RestoreWideChar
  } cases[] = {
      {u'书', 255, -1, u'书'},       // Chinese goes round the 8-bit handler
      {u'馆', 255, 'x', u'x'},       // a handler that replaces the 255 replaces the character
      {u'刊', 255, 0, 0},            // one that drops it drops it
      {u'a', 'a', -1, u'a'},
      {0xE9, 0xE9, -1, 0xE9},        // Latin-1 fits the 8-bit form
      {0xFF, 0xFF, -1, 0xFF},        // 255 itself parks nothing
      {0xFFFD, 255, -1, 0xFFFD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.typed));
    TWMChar m;
    m.CharCode = c.typed;
    MakeCharSafeForAnsi(m);
    EXPECT_EQ(static_cast<int>(m.CharCode & 0xFFFF), c.handlerSees);
    if (c.handlerSets >= 0) m.CharCode = (m.CharCode & 0xFFFF0000u) | static_cast<quint32>(c.handlerSets);
    RestoreWideChar(m);
    EXPECT_EQ(m.CharCode, static_cast<quint32>(c.arrives));
  }
}

TEST(WideGridEditors, LeaveASingleSpaceBehindAfterTheEdit) {
  struct Case {
    TEditorType kind;
    bool blank;
  } cases[] = {{edUniEdit, true}, {edUniMemo, true}, {edUniEditBtn, true}, {edUniComboEdit, true}, {edUniComboList, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    stringgrid_test::EditingGrid g;
    g.grid.ComboItems = {QString::fromUtf8("图书"), QString::fromUtf8("期刊")};
    g.grid.WriteCellText(1, 1, QString::fromUtf8("期刊"));
    g.Open(1, 1, c.kind);
    QWidget* control = g.grid.ActiveControl();
    ASSERT_NE(control, nullptr);
    if (c.kind != edUniComboList) {
      SetWideText(control, QString());
      g.Type(QString::fromUtf8("图书馆"));
    }
    // Leaving the control: a click on another cell.
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, g.grid.UnclippedCellRect(2, 3).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g.grid.EditMode(); }, 1000));
    const QString stored = g.grid.ReadCellText(1, 1);
    EXPECT_EQ(stored, c.kind == edUniComboList ? QString::fromUtf8("期刊") : QString::fromUtf8("图书馆"));
    EXPECT_EQ(GetWideText(control), c.blank ? QString(" ") : stored);
  }
}

TEST(WideComboItems, SortedKeepsPinyinOrderAndMaxLengthStopsTyping) {
  Window w;
  auto* combo = w.AddCombo<TPSGUniComboBox>();
  combo->SetStyle(csDropDown);
  w.Show();
  combo->Items().Assign(QStringList({"pear", "Apple", "fig"}));
  combo->SetSorted(true);
  // Items added through the wide list land in their place too, and the list shows the order.
  combo->Items().Add("banana");
  EXPECT_EQ(combo->Items().ToStringList(), QStringList({"Apple", "banana", "fig", "pear"}));
  EXPECT_EQ(combo->itemText(1), "banana");
  QTest::keyClick(w.start, Qt::Key_Tab);
  ASSERT_TRUE(combo->hasFocus());
  combo->SetText(QString());
  combo->SetMaxLength(3);
  for (QChar c : QString::fromUtf8("图书馆藏")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(combo, &press);
  }
  EXPECT_EQ(combo->Text(), QString::fromUtf8("图书馆"));
}

TEST(WideEditButton, ClickButtonRunsForTheButtonAndF4) {
  struct Counting : TPsgUniEditBtn {
    using TPsgUniEditBtn::TPsgUniEditBtn;
    void ClickButton(QObject* sender) override {
      senders << sender;
      TPsgUniEditBtn::ClickButton(sender);
    }
    QList<QObject*> senders;
  };
  Window w;
  auto* edit = new Counting(&w.form);
  edit->setGeometry(10, 40, 140, 24);
  int raised = 0;
  edit->OnClickBtn = [&](QObject*) { ++raised; };
  w.Show();
  edit->setFocus();
  QWidget* button = edit->EditButton()->Button();
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
  QTest::keyClick(edit, Qt::Key_F4, Qt::ShiftModifier);
  ASSERT_EQ(edit->senders.size(), 2);
  EXPECT_EQ(edit->senders[1], edit);
  EXPECT_EQ(raised, 2);
}

TEST(FlatComboOptions, EachOptionActsOnTheFlatAndTheWideCombo) {
  struct Option {
    const char* name;
    std::function<void(TPSGCustomCombo*)> drive;
  };
  const std::vector<Option> options = {
      {"Etched",
       [](TPSGCustomCombo* c) {
         // The edge left of the button: raised (light outside), etched (a sunken line outside).
         const bool wide = qobject_cast<TPSGUniCustomCombo*>(c) != nullptr;
         const int x = c->width() - c->ButtonWidth() - (wide ? 0 : 2), y = c->height() / 2;
         EXPECT_EQ(Window::Pixel(c, x, y), kWhite);
         c->SetEtched(true);
         EXPECT_EQ(Window::Pixel(c, x, y), kShadow);
       }},
      {"ParentColor",
       [](TPSGCustomCombo* c) {
         const QPoint fill(c->width() / 2, c->height() / 2);
         c->SetParentColor(true);
         EXPECT_EQ(Window::Pixel(c, fill.x(), fill.y()), kParent);
         c->SetParentColor(false);
         EXPECT_EQ(Window::Pixel(c, fill.x(), fill.y()), kOwn);
       }},
      {"ItemHeight",
       [](TPSGCustomCombo* c) {
         c->SetStyle(csOwnerDrawFixed);
         c->OnDrawItem = [](TPSGCustomCombo*, int, const QRect& r, QPainter& p, bool) { p.fillRect(r, Qt::blue); };
         c->SetItemHeight(30);
         QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
         ASSERT_TRUE(QTest::qWaitFor([&] { return c->view()->isVisible(); }, 1000));
         EXPECT_EQ(c->view()->visualRect(c->view()->model()->index(1, 0)).height(), 30);
         QTest::keyClick(c->view(), Qt::Key_Escape);
       }},
      {"MaxLength",
       [](TPSGCustomCombo* c) {
         c->SetStyle(csDropDown);
         c->setEditText(QString());
         c->SetMaxLength(2);
         QTest::keyClicks(c, "abc");
         EXPECT_EQ(c->currentText(), "ab");
       }},
      {"Sorted",
       [](TPSGCustomCombo* c) {
         c->clear();
         c->addItems({"pear", "Apple"});
         c->SetSorted(true);
         c->addItem("fig");
         QStringList order;
         for (int i = 0; i < c->count(); ++i) order << c->itemText(i);
         EXPECT_EQ(order, QStringList({"Apple", "fig", "pear"}));
       }},
  };
  for (bool wide : {false, true}) {
    for (const Option& o : options) {
      SCOPED_TRACE(std::string(o.name) + (wide ? " (wide)" : ""));
      Window w;
      TPSGCustomCombo* c = wide ? static_cast<TPSGCustomCombo*>(w.AddCombo<TPSGUniComboBox>())
                                : w.AddCombo<TPSGComboBox>();
      w.Show();
      QTest::keyClick(w.start, Qt::Key_Tab);
      ASSERT_TRUE(c->hasFocus());
      o.drive(c);
    }
  }
}

TEST(WideControlTies, HandleImeResultTypesAFinishedResultThroughTheKeyPressHandler) {
  Window w;
  auto* edit = new TPsgUniEdit(&w.form);
  w.Show();
  edit->setFocus();
  QString seen;
  edit->OnKeyPress = [&](QWidget*, QChar& key) {
    seen += key;
    if (key == QChar(0x9986)) key = QChar();  // 馆 is refused
  };
  QInputMethodEvent composing(QString::fromUtf8("tu"), {});
  EXPECT_FALSE(HandleImeResult(edit, &composing));
  EXPECT_EQ(edit->Text(), QString());
  QInputMethodEvent finished;
  finished.setCommitString(QString::fromUtf8("图书馆"));
  EXPECT_TRUE(HandleImeResult(edit, &finished));
  EXPECT_EQ(seen, QString::fromUtf8("图书馆"));
  EXPECT_EQ(edit->Text(), QString::fromUtf8("图书"));
}

TEST(WideControlTies, ConstraintsAndContextPopup) {
  Window w;
  auto* edit = new TPsgUniEdit(&w.form);
  auto* memo = new TPsgUniMemo(&w.form);
  auto* combo = w.AddCombo<TPSGUniComboBox>();
  w.Show();
  // Sizes asked for later are brought within the limits; 0 lifts one.
  for (QWidget* c : std::initializer_list<QWidget*>{edit, memo, combo}) {
    SCOPED_TRACE(c->metaObject()->className());
    auto* ties = dynamic_cast<TPublishedControl*>(c);
    ties->SetConstraints({60, 20, 120, 40});
    c->resize(300, 10);
    EXPECT_EQ(c->size(), QSize(120, 20));
    ties->SetConstraints({0, 0, 0, 0});
    c->resize(300, 50);
    EXPECT_EQ(c->size(), QSize(300, 50));
  }
  // A right click asks OnContextPopup first; a handled one opens no menu of the control's own.
  QPoint asked(-5, -5);
  edit->OnContextPopup = [&](QObject* sender, QPoint at, bool& handled) {
    EXPECT_EQ(sender, edit);
    asked = at;
    handled = true;
  };
  edit->move(10, 60);
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(7, 5), edit->mapToGlobal(QPoint(7, 5)));
  QApplication::sendEvent(edit, &click);
  EXPECT_EQ(asked, QPoint(7, 5));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), edit->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(edit, &key);
  EXPECT_EQ(asked, QPoint(-1, -1));
}
