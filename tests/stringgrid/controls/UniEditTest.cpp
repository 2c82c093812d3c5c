/*
 * Drives the wide edit, memo, combo and edit-with-button with synthetic key, input-method,
 * clipboard and mouse events, then compares their text, handler calls and pixels. Some tests put a
 * control straight on a bare window. Others let the string grid open its own editor with F2, type
 * into whatever widget then has the focus, and read the cell back after Enter. Active windows and
 * focus matter throughout, so each test shows and activates its window before sending keys.
 * Lengths are counted in UTF-16 units, which is why characters outside the basic plane get tests
 * of their own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/controls/PsgCombo.h"
#include "stringgrid/controls/PsgUniEdit.h"
#include "support/PasteRoads.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

// Carries the character in the event's text with Key_unknown as the key, so a control can only
// learn it from the text. That lets characters with no Qt key code, such as 书, be typed. sendEvent
// returns after delivery, so the result can be checked at once.
void TypeChar(QWidget* w, QChar c) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
  QApplication::sendEvent(w, &release);
}

// The window is already visible when a test adds its controls, and Qt does not show children added
// later by itself, hence the show() calls in the tests. Controls made with this parent are
// destroyed with it.
struct Form {
  Form() {
    form.resize(300, 200);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  QWidget form;
};

}  // namespace

TEST(UniEdit, WideCharactersPassTheKeyPressHandlerAsTheyAre) {
  Form f;
  auto* edit = new TPsgUniEdit(&f.form);
  edit->show();
  edit->setFocus();
  QList<QChar> seen;
  edit->OnKeyPress = [&](QWidget* sender, QChar& key) {
    EXPECT_EQ(sender, edit);
    seen << key;
    // A null QChar written back through the reference swallows the key: é is seen by the handler
    // but never reaches the text.
    if (key == QChar(0x00E9)) key = QChar();  // dropped by the handler
  };
  int changes = 0;
  edit->OnChange = [&](QWidget*) { ++changes; };
  for (QChar c : QString::fromUtf8("书é馆")) TypeChar(edit, c);
  EXPECT_EQ(edit->Text(), QString::fromUtf8("书馆"));
  EXPECT_EQ(seen, QList<QChar>({QChar(0x4E66), QChar(0x00E9), QChar(0x9986)}));
  // Three characters were typed and one was dropped, so only 书 and 馆 count as changes.
  EXPECT_EQ(changes, 2);
  // Setting the text it has is no change.
  edit->SetText(QString::fromUtf8("书馆"));
  EXPECT_EQ(changes, 2);
  edit->CharCase = ecUpperCase;
  TypeChar(edit, 'x');
  EXPECT_EQ(edit->Text(), QString::fromUtf8("书馆X"));
}

TEST(UniMemo, EnterAndTabBelongToTheFormUnlessWanted) {
  Form f;
  auto* memo = new TPsgUniMemo(&f.form);
  auto* next = new QLineEdit(&f.form);
  // The memo starts out 100 pixels high, so at y = 120 this edit lies clear of it. It is there to
  // receive the focus when Tab leaves the memo.
  next->move(0, 120);
  memo->show();
  next->show();
  EXPECT_EQ(memo->size(), QSize(200, 100));
  EXPECT_FALSE(memo->WordWrap());
  memo->setFocus();
  QTest::keyClicks(memo, "ab");
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(memo->Text(), "ab");
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(memo->Text(), "ab");
  EXPECT_TRUE(next->hasFocus());

  memo->setFocus();
  memo->WantReturns = memo->WantTabs = true;
  // Puts the caret behind "ab", so the line break and the tab are appended wherever the caret
  // stood when the focus came back.
  memo->moveCursor(QTextCursor::End);
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(memo->Text(), "ab\n\t");

  memo->SetScrollBars(ssVertical);
  EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
  EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
  // Long lines wrap only with WordWrap.
  memo->SetText(QString(200, 'w'));
  // Lets pending layout work run before the lines are counted; the same is needed after the wrap
  // mode changes.
  QApplication::processEvents();
  EXPECT_EQ(memo->document()->firstBlock().layout()->lineCount(), 1);
  memo->SetWordWrap(true);
  QApplication::processEvents();
  // The text holds no line break, so it stays one block. lineCount counts the visual lines of that
  // block, which is 1 unwrapped and more once 200 letters must fit the memo's width.
  EXPECT_GT(memo->document()->firstBlock().layout()->lineCount(), 1);
}

TEST(UniEditWithButton, StartsEmptyAndF4WorksWithAnyModifier) {
  Form f;
  auto* edit = new TPsgUniEditBtn(&f.form);
  edit->resize(150, 26);
  edit->show();
  edit->setFocus();
  EXPECT_EQ(edit->Text(), "");
  int clicks = 0;
  edit->OnClickBtn = [&](QObject*) { ++clicks; };
  QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
  QTest::keyClick(edit, Qt::Key_F4);
  EXPECT_EQ(clicks, 3);
}

TEST(UniEditWithButton, GridCellEditsWideTextThroughItsOwnButton) {
  test_support::Script responder;
  TProStringGrid grid;
  grid.resize(400, 200);
  grid.SetColCount(3);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.show();
  grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.WriteCellText(1, 1, QString::fromUtf8("图书"));
  grid.DefaultEditor = edUniEditBtn;
  QStringList set;
  grid.OnSetEditWideText = [&](TProStringGrid*, int, int, const QString& v) { set << v; };
  // The handler edits the text through its reference parameter, and the open editor must show the
  // result: 图书 becomes 图书馆 before anything is confirmed with Enter.
  grid.OnWideEllipsClick = [](TProStringGrid*, int col, int row, QString& v) {
    EXPECT_EQ(QPoint(col, row), QPoint(1, 1));
    v += QString::fromUtf8("馆");
  };
  grid.FocusCell(1, 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  auto* edit = qobject_cast<TGridUniEditBtn*>(grid.ActiveControl());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), QString::fromUtf8("图书"));
  QTest::mouseClick(edit->EditButton()->Button(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(edit->Text(), QString::fromUtf8("图书馆"));
  // Goes to whichever widget has the focus after the button click, as a real key press would,
  // rather than to a fixed control.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(grid.EditMode());
  EXPECT_EQ(grid.ReadCellText(1, 1), QString::fromUtf8("图书馆"));
  // The whole edit gives exactly one report, with the final text, although the text was changed by
  // the button and not by typing.
  EXPECT_EQ(set, QStringList({QString::fromUtf8("图书馆")}));
}

TEST(UniMemo, MaxLengthStopsTypingAndCutsAPaste) {
  Form f;
  auto* memo = new TPsgUniMemo(&f.form);
  memo->show();
  memo->setFocus();
  memo->SetMaxLength(5);
  TypeChar(memo, QChar(0x56FE));
  TypeChar(memo, QChar(0x4E66));
  QTest::keyClicks(memo, "abcdef");
  // Two Chinese characters and "abc" fill the limit of 5, so "def" is refused. Each of these
  // characters is one UTF-16 unit, so units and characters agree here.
  EXPECT_EQ(memo->Text(), "图书abc");
  QTest::keyClick(memo, Qt::Key_Backspace);
  QTest::keyClicks(memo, "z");
  EXPECT_EQ(memo->Text(), "图书abz");
  // Over a selection the selected characters make room.
  memo->selectAll();
  QApplication::clipboard()->setText("1234567");
  memo->paste();
  // All 5 characters are selected, so replacing them frees 5 places and the first 5 of the 7
  // pasted digits go in.
  EXPECT_EQ(memo->Text(), "12345");
  // A limit of 0 means no limit: the two further digits are accepted behind the five.
  memo->SetMaxLength(0);
  QTest::keyClicks(memo, "67");
  EXPECT_EQ(memo->Text(), "1234567");
}

TEST(FlatCombo, MaxLengthLimitsTheEditPart) {
  Form f;
  auto* combo = new TPSGComboBox(&f.form);
  combo->SetMaxLength(3);
  combo->SetStyle(csDropDown);  // the limit holds for an edit part made later
  combo->show();
  combo->setFocus();
  QTest::keyClicks(combo, "abcdef");
  EXPECT_EQ(combo->currentText(), "abc");
  combo->SetMaxLength(0);
  QTest::keyClicks(combo, "de");
  EXPECT_EQ(combo->currentText(), "abcde");
}

// Opens the same cell with three editor kinds in turn. Each pass starts from the text the previous
// one stored, so the order of the cases matters: the one that picks another item has to come last.
TEST(UniCombo, GridWideKindsOpenTheWideComboAndTheOthersThePlainOne) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  TProStringGrid grid;
  grid.resize(400, 200);
  grid.SetColCount(3);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.show();
  grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.ComboItems = {QString::fromUtf8("图书"), QString::fromUtf8("期刊")};
  grid.WriteCellText(1, 1, QString::fromUtf8("期刊"));
  int returns = 0;
  struct Case {
    TEditorType kind;
    bool wide;
  } cases[] = {{edUniComboEdit, true}, {edComboEdit, false}, {edUniComboList, true}};
  for (const Case& c : cases) {
    grid.DefaultEditor = c.kind;
    // Takes the focus back from the editor of the previous pass before the cell is entered and F2
    // is sent.
    grid.setFocus();
    grid.FocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditMode()) << c.kind;
    auto* wide = qobject_cast<TGridUniCombo*>(grid.ActiveControl());
    EXPECT_EQ(wide != nullptr, c.wide) << c.kind;
    EXPECT_EQ(qobject_cast<TGridCombo*>(grid.ActiveControl()) != nullptr, !c.wide) << c.kind;
    auto* combo = qobject_cast<QComboBox*>(grid.ActiveControl());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("期刊"));
    if (wide) wide->OnReturnKey = [&](TGridUniCombo*) { ++returns; };
    // Picks 图书 in the last case only. The earlier cases confirm 期刊 unchanged, so the current text
    // checked above holds in every pass.
    if (c.kind == edUniComboList) combo->setCurrentIndex(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditMode());
  }
  // Only the two wide kinds have the handler attached, and each is confirmed by one Enter.
  EXPECT_EQ(returns, 2);
  EXPECT_EQ(grid.ReadCellText(1, 1), QString::fromUtf8("图书"));
}

namespace uni_edit_test {

// A palette whose edge colours tell the bevel's rings apart.
QPalette EdgePalette(const QPalette& base) {
  // Works on a copy and gives each edge role its own pure colour, so a single pixel tells which
  // role painted it.
  QPalette pal = base;
  pal.setColor(QPalette::Light, QColor(0, 255, 0));
  pal.setColor(QPalette::Dark, QColor(255, 0, 0));
  pal.setColor(QPalette::Shadow, QColor(0, 0, 255));
  pal.setColor(QPalette::Button, QColor(255, 255, 0));
  return pal;
}

}  // namespace uni_edit_test

TEST(UniMemo, BevelIsDrawnAroundTheTextByKindEdgesAndWidth) {
  using uni_edit_test::EdgePalette;
  const QColor light(0, 255, 0), dark(255, 0, 0), face(255, 255, 0);
  // left and right list one colour per pixel, counted from the outside in, and must be equally
  // long because one loop index reads both. room is what the bevel takes from each side of the
  // text area: two rings of width 1 take 2 pixels, and so does a single ring of width 2.
  struct Case {
    const char* name;
    TBevelKind kind;
    TPanelBevel outer, inner;
    TBevelEdges edges;
    int width;
    // Colours from the left edge inwards at mid height, and at the right edge inwards.
    std::vector<QColor> left, right;
    QMargins room;
  };
  const std::vector<Case> cases = {
      {"tile", bkTile, bvLowered, bvRaised, beLeft | beTop | beRight | beBottom, 1, {dark, light}, {light, dark}, {2, 2, 2, 2}},
      {"soft", bkSoft, bvLowered, bvRaised, beLeft | beTop | beRight | beBottom, 1, {dark, face}, {light, dark}, {2, 2, 2, 2}},
      {"flat", bkFlat, bvLowered, bvRaised, beLeft | beTop | beRight | beBottom, 1, {dark, face}, {dark, face}, {2, 2, 2, 2}},
      {"raised outer only", bkTile, bvRaised, bvNone, beLeft | beTop | beRight | beBottom, 1, {face}, {QColor(0, 0, 255)}, {1, 1, 1, 1}},
      {"two pixels wide", bkTile, bvLowered, bvNone, beLeft | beTop | beRight | beBottom, 2, {dark, dark}, {light, light}, {2, 2, 2, 2}},
      {"top only", bkTile, bvLowered, bvRaised, beTop, 1, {}, {}, {0, 2, 0, 0}},
      {"no kind", bkNone, bvLowered, bvRaised, beLeft | beTop | beRight | beBottom, 1, {}, {}, {0, 0, 0, 0}},
  };
  Form f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* memo = new TPsgUniMemo(&f.form);
    memo->setPalette(EdgePalette(memo->palette()));
    memo->show();
    // Measured before any bevel is set, as the baseline both for the shrunken text area and for
    // where the rings are looked for.
    const QRect bare = memo->viewport()->geometry();
    memo->SetBevelKind(c.kind);
    memo->SetBevelOuter(c.outer);
    memo->SetBevelInner(c.inner);
    memo->SetBevelEdges(c.edges);
    memo->SetBevelWidth(c.width);
    QApplication::processEvents();
    // The text area gives the bevel its room.
    const QRect text = memo->viewport()->geometry();
    EXPECT_EQ(text, bare.marginsRemoved(c.room));
    const QImage img = memo->grab().toImage();
    // Mid height keeps the samples away from the corners, where the top and bottom edges meet the
    // side ones.
    const int y = text.center().y();
    for (size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(img.pixelColor(bare.left() + int(i), y), c.left[i]) << "left " << i;
      // QRect::right() is the last column inside the rectangle, so i = 0 is already the outermost
      // bevel pixel.
      EXPECT_EQ(img.pixelColor(bare.right() - int(i), y), c.right[i]) << "right " << i;
    }
    // The "top only" case has no side colours to compare, so its outer ring is checked in the
    // first row instead; a lowered outer bevel is dark there.
    if (c.edges == beTop) EXPECT_EQ(img.pixelColor(text.center().x(), bare.top()), dark);
    // Removes the memo before the next case puts a new one at the same place in the shared window.
    delete memo;
  }
}

TEST(UniEdit, OEMConvertTurnsCharactersOutsideTheCodePageIntoQuestionMarks) {
  struct Case {
    bool oem;
    QString typed, shown;
  };
  const std::vector<Case> cases = {
      {false, QString::fromUtf8("中한é"), QString::fromUtf8("中한é")},
      {true, QString::fromUtf8("中한é"), QString::fromUtf8("中?é")},
  };
  Form f;
  for (const Case& c : cases) {
    auto* edit = new TPsgUniEdit(&f.form);
    edit->show();
    edit->setFocus();
    // Set before typing, since the conversion is checked on characters as they are typed: with it
    // on, 한 arrives as a question mark while 中 and é stay.
    edit->OEMConvert = c.oem;
    for (QChar ch : c.typed) TypeChar(edit, ch);
    EXPECT_EQ(edit->Text(), c.shown) << c.oem;
    delete edit;
  }
}

TEST(UniEdit, InputMethodResultIsTypedCharacterByCharacter) {
  Form f;
  auto* edit = new TPsgUniEdit(&f.form);
  auto* memo = new TPsgUniMemo(&f.form);
  memo->move(0, 40);
  edit->show();
  memo->show();
  QList<QChar> seen;
  const auto dropShu = [&](QWidget*, QChar& key) {
    seen << key;
    if (key == QChar(0x4E66)) key = QChar();  // 书
  };
  edit->OnKeyPress = dropShu;
  memo->OnKeyPress = dropShu;
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo)}) {
    // Both controls share one handler and one list, so the list is emptied before the second
    // control is driven.
    seen.clear();
    w->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("图书馆"));
    QApplication::sendEvent(w, &commit);
    EXPECT_EQ(seen, QList<QChar>({QChar(0x56FE), QChar(0x4E66), QChar(0x9986)}));
  }
  EXPECT_EQ(edit->Text(), QString::fromUtf8("图馆"));
  EXPECT_EQ(memo->Text(), QString::fromUtf8("图馆"));
}

// The grid's wide editors take an input method's commit whole, a character beyond the basic plane
// (𠮷) with the rest: F2, End, the commit, Enter.
TEST(UniEdit, GridWideEditorsTakeACommitBeyondTheBasicPlaneWhole) {
  // Four UTF-8 bytes that make one character but two QChars, a surrogate pair.
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  TProStringGrid grid;
  grid.resize(400, 200);
  grid.SetColCount(3);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.show();
  grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  for (TEditorType kind : {edUniEdit, edUniComboEdit}) {
    SCOPED_TRACE(kind);
    grid.WriteCellText(1, 1, "12");
    grid.DefaultEditor = kind;
    grid.setFocus();
    grid.FocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditMode());
    // Puts the caret behind "12" with nothing selected, so the commit is appended instead of
    // replacing text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // Composition text comes first, as from a real input method. It must leave no trace: "xinji"
    // is absent from the stored cell.
    QInputMethodEvent preedit(QStringLiteral("xinji"), {});
    QApplication::sendEvent(QApplication::focusWidget(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("新") + ji);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditMode());
    EXPECT_EQ(grid.ReadCellText(1, 1), QString::fromUtf8("12新") + ji);
  }
}

// The wide edit at its limit takes a paste up to the last character that fits whole, by every
// road a user pastes (the menu and the middle click under X only).
TEST(UniEdit, APasteAtTheLimitStopsBeforeACharacterItWouldCut) {
  platform::ui::Screen::Instance();  // the program's screen, as every window of it has
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");
  QWidget window;
  window.resize(300, 60);
  auto* edit = new TPsgUniEdit(&window);
  edit->setGeometry(10, 10, 200, 24);
  edit->SetMaxLength(6);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto road : {test_support::PasteRoad::Keys, test_support::PasteRoad::Menu,
                          test_support::PasteRoad::MiddleButton}) {
    if (!test_support::RoadAvailable(road)) continue;
    SCOPED_TRACE(test_support::RoadName(road));
    edit->setText(QString::fromUtf8("三三三"));
    edit->setFocus();
    edit->end(false);
    ASSERT_TRUE(test_support::PasteBy(road, edit, ji + ji));
    // The limit is 6 units. 三三三 takes 3 and the first 𠮷 brings it to 5; the second would need 7,
    // so it is left out whole and one unit stays free.
    EXPECT_EQ(edit->text(), QString::fromUtf8("三三三") + ji);
  }
}

// The wide memo at its limit: a paste of one character beyond the basic plane where only one
// UTF-16 unit is left takes nothing, never the first half of the pair, by the keys and the menu.
TEST(UniMemo, APasteAtTheLimitTakesNoHalfOfACharacter) {
  platform::ui::Screen::Instance();
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");
  QWidget window;
  window.resize(300, 120);
  auto* memo = new TPsgUniMemo(&window);
  memo->setGeometry(10, 10, 200, 80);
  memo->SetMaxLength(4);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto road : {test_support::PasteRoad::Keys, test_support::PasteRoad::Menu}) {
    if (!test_support::RoadAvailable(road)) continue;
    SCOPED_TRACE(test_support::RoadName(road));
    // Starts each road from the same 3 of 4 units, leaving one free where the pasted pair needs
    // two.
    memo->setPlainText("abc");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    ASSERT_TRUE(test_support::PasteBy(road, memo, ji));
    EXPECT_EQ(memo->Text(), "abc");
  }
}
