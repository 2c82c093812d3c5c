#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "editors/Editors.h"
#include "platform/ui/ScriptedResponder.h"
#include "support/Pictures.h"
#include "support/Script.h"

namespace editors {
namespace {

using platform::ui::Answer;
using platform::ui::RequestKind;
using platform::ui::ScriptedResponder;

// A window with the editor under test and a second control to move the focus to.
struct Window {
  QWidget form;
  QLineEdit other{&form};
  Window() {
    form.resize(400, 300);
    other.move(10, 200);
    form.show();
    QApplication::setActiveWindow(&form);
  }
};

void Type(QWidget* target, const QString& keys) { QTest::keyClicks(target, keys); }

TEST(TxeEdit, MaxLengthAndCharCaseOnTypingAndPaste) {
  test_support::Script boxes;
  Window w;
  TxeEdit edit(&w.form);
  edit.SetMaxLength(-5);
  EXPECT_EQ(edit.MaxLength(), 0);
  edit.SetMaxLength(4);
  edit.SetCharCase(ecUpperCase);
  edit.setFocus();
  Type(edit.Window(), "abcdef");
  EXPECT_EQ(edit.Text(), "ABCD");

  edit.SetMaxLength(0);
  edit.SetText("");
  QApplication::clipboard()->setText("xy");
  QTest::keyClick(edit.Window(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "XY");
  EXPECT_TRUE(edit.Modified());  // the conversion keeps the flag

  edit.ClearText();
  EXPECT_EQ(edit.Text(), "");
}

TEST(TxeEdit, EscapeRestoresTheEntryText) {
  test_support::Script boxes;
  Window w;
  TxeEdit edit(&w.form);
  edit.SetText("xeEdit1");
  edit.setFocus();
  QApplication::processEvents();
  Type(edit.Window(), "abc");
  EXPECT_EQ(edit.Text(), "abc");  // AutoSelect replaced the whole text
  QTest::keyClick(edit.Window(), Qt::Key_Escape);
  EXPECT_EQ(edit.Text(), "xeEdit1");
  EXPECT_FALSE(edit.Modified());
}

TEST(TxeEdit, RefusingOnValidateKeepsTheFocus) {
  test_support::Script boxes;
  boxes.Allow(RequestKind::Beep);
  boxes.Expect(RequestKind::ErrorBox, "请输入", Answer::Button(platform::ui::idOK));
  Window w;
  TxeEdit edit(&w.form);
  edit.show();
  edit.OnValidate = [](QObject*, QString& text, bool& accept) {
    text = "请输入数字";
    accept = false;
  };
  edit.setFocus();
  QApplication::processEvents();
  Type(edit.Window(), "x");
  w.other.setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(edit.Window()->hasFocus());
  EXPECT_TRUE(boxes.Done()) << boxes.Failures().join("\n").toStdString();
}

TEST(TxeEdit, ContextMenuEnablesItsItems) {
  test_support::Script boxes;
  Window w;
  TxeEdit edit(&w.form);
  QApplication::clipboard()->clear();
  auto enabled = [&] {
    QString flags;
    for (QAction* a : edit.ContextMenu()->actions())
      if (!a->isSeparator()) flags += a->isEnabled() ? '1' : '0';
    return flags;  // Undo Redo Cut Copy Paste Delete SelectAll
  };
  EXPECT_EQ(enabled(), "0000000");  // empty text, empty selection: nothing to select
  edit.SetText("hello");
  edit.SetSelStart(1);
  edit.SetSelLength(2);
  EXPECT_EQ(enabled(), "0011011");
  edit.SelectAll();
  EXPECT_EQ(enabled(), "0011010");
  edit.SetPasswordChar('*');
  EXPECT_EQ(enabled(), "0000010");  // no Cut or Copy of a password
  edit.SetPasswordChar(QChar());
  edit.SetReadOnly(true);
  QApplication::clipboard()->setText("x");
  EXPECT_EQ(enabled(), "0001000");
}

TEST(TxeEdit, AutoSizeFollowsTheFont) {
  Window w;
  TxeEdit edit(&w.form);
  edit.show();
  edit.resize(129, 60);
  const int text = QFontMetrics(edit.font()).height();
  EXPECT_EQ(edit.height(), text + 4 + 4);
  EXPECT_EQ(edit.width(), 129);
  edit.Style()->SetShadow(true);
  EXPECT_EQ(edit.height(), text + 4 + 4 + 2);
}

TEST(TxeCalcEdit, CalculatorWritesIntoTheEditor) {
  test_support::Script boxes;
  boxes.Allow(RequestKind::Beep);
  Window w;
  TxeCalcEdit edit(&w.form);
  edit.move(20, 20);
  edit.show();
  EXPECT_EQ(edit.Text(), "0");
  edit.SetText("12");
  edit.setFocus();
  QTest::keyClick(edit.Window(), Qt::Key_F4);
  TxePopupCalculator* calc = edit.Calculator();
  ASSERT_NE(calc, nullptr);
  EXPECT_TRUE(calc->isVisible());
  EXPECT_TRUE(edit.PopupShown());
  // Under the editor, its left side at the frame's.
  const QPoint below = edit.mapToGlobal(QPoint(0, edit.height()));
  EXPECT_EQ(calc->pos().y(), below.y());
  EXPECT_EQ(calc->pos().x(), below.x());
  EXPECT_EQ(calc->size(), QSize(206, 136));  // 204 x 134 inside a single border

  Type(calc, "+3=");
  EXPECT_EQ(edit.Text(), "15");
  EXPECT_TRUE(edit.Modified());
  QTest::keyClick(calc, Qt::Key_Return);
  EXPECT_FALSE(calc->isVisible());
  QApplication::processEvents();
  EXPECT_FALSE(edit.PopupShown());
  EXPECT_EQ(edit.Text(), "15");
}

TEST(TxeCalcEdit, EscapeAfterAnErrorLeavesZero) {
  test_support::Script boxes;
  boxes.Allow(RequestKind::Beep);
  Window w;
  TxeCalcEdit edit(&w.form);
  edit.setFocus();
  edit.DropDown();
  TxePopupCalculator* calc = edit.Calculator();
  Type(calc, "10/0=");
  EXPECT_EQ(edit.Text(), "Error");
  QTest::keyClick(calc, Qt::Key_Escape);
  EXPECT_FALSE(calc->isVisible());
  EXPECT_EQ(edit.Text(), "0");

  // Reopening keeps no memory from the last time.
  QApplication::processEvents();
  edit.DropDown();
  Type(calc, "7");
  calc->ExecuteButton(cbMS);
  QTest::keyClick(calc, Qt::Key_Escape);
  QApplication::processEvents();
  edit.DropDown();
  calc->ExecuteButton(cbMR);
  EXPECT_EQ(edit.Text(), "0");
}

TEST(TxeCalcEdit, ReadOnlyDoesNotDropDown) {
  Window w;
  TxeCalcEdit edit(&w.form);
  edit.SetReadOnly(true);
  edit.setFocus();
  QTest::keyClick(edit.Window(), Qt::Key_F4);
  EXPECT_TRUE(edit.Calculator() == nullptr || !edit.Calculator()->isVisible());
}

// A key that makes the text no plain number beeps and stays in sight: dropping it would make
// another number of the other keys ("1e3" as 13).
TEST(TxeCalcEdit, BeepsAtWhatIsNoPlainNumberTypedOrPasted) {
  test_support::Script boxes;
  boxes.Allow(RequestKind::Beep);
  Window w;
  TxeCalcEdit edit(&w.form);
  edit.setFocus();
  QApplication::processEvents();
  Type(edit.Window(), "-12.5");
  EXPECT_TRUE(boxes.Requests().isEmpty());
  edit.SelectAll();
  Type(edit.Window(), "1e3");
  EXPECT_EQ(edit.Text(), "1e3");
  EXPECT_EQ(boxes.Requests().size(), 2);  // "e", and "3" after it
  edit.SelectAll();
  Type(edit.Window(), "-12.5");

  edit.SelectAll();
  QApplication::clipboard()->setText("12 OR 1=1");
  QTest::keyClick(edit.Window(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "12 OR 1=1");
  EXPECT_EQ(boxes.Requests().size(), 3);  // the paste beeps through the responder too
  edit.SelectAll();
  QApplication::clipboard()->setText(" 42.5 ");
  QTest::keyClick(edit.Window(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "42.5");
  EXPECT_EQ(boxes.Requests().size(), 3);

  // Text committed by an input method is kept as typed the same way.
  edit.SelectAll();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("7a８.5"));
  QApplication::sendEvent(edit.Window(), &commit);
  EXPECT_EQ(edit.Text(), "7a８.5");

  // Letters set from code: the calculator goes into its error state instead of failing.
  edit.SetText("abc");
  edit.DropDown();
  Type(edit.Calculator(), "+");
  EXPECT_EQ(edit.Text(), "Error");
}

// A calculator with a display of its own.
struct DisplayCalculator : TCustomxeCalculator {
  QString display = "0";
  QString GetDisplayText() const override { return display; }
  void SetDisplayText(const QString& s) override { display = s; }
};

TEST(TxeCalculator, DefaultLayout) {
  DisplayCalculator calc;
  calc.ResizeToFit(205, 135);  // the client area of a 207 x 137 popup with a single border
  EXPECT_EQ(calc.CalcSize(), QSize(204, 134));
  EXPECT_EQ(calc.ButtonWidth(), 28);
  EXPECT_EQ(calc.ButtonHeight(), 22);
  EXPECT_EQ(calc.LargeButtonWidth(), 48);
  EXPECT_EQ(calc.ButtonRect(cbMC), QRect(4, 30, 28, 22));
  EXPECT_EQ(calc.ButtonRect(cbEquals).right() + 1, 200);
  EXPECT_EQ(calc.ButtonRect(cbC).right() + 1, 200);
  EXPECT_EQ(calc.ButtonRect(cbCE).right() + 1, calc.ButtonRect(cbC).left() - 4);
  EXPECT_TRUE(calc.ButtonGreyed(cbMR));

  calc.ResizeToFit(408, 268);  // twice the size
  EXPECT_EQ(calc.ButtonHeight(), 44);
  EXPECT_EQ(calc.CalcSize(), QSize(6 * 56 + 8 * 8 + 4, 5 * 44 + 6 * 8));

  calc.Engine().Type("7");
  calc.ExecuteButton(cbMS);
  EXPECT_FALSE(calc.ButtonGreyed(cbMR));
  calc.ResizeToFit(205, 135);  // resizing clears the memory
  EXPECT_TRUE(calc.ButtonGreyed(cbMR));
}

}  // namespace
}  // namespace editors

namespace editors {
namespace {

// The calculator paints its captions in their colours: digits blue, "=" red.
TEST(TxeCalcEdit, OpenCalculatorPaintsItsButtons) {
  Window w;
  TxeCalcEdit edit(&w.form);
  edit.SetColor(QColor(0xE8, 0xFB, 0xFA));
  edit.setGeometry(20, 20, 153, 21);
  edit.show();
  edit.setFocus();
  edit.DropDown();
  TxePopupCalculator* calc = edit.Calculator();
  ASSERT_NE(calc, nullptr);
  const QImage image = calc->grab().toImage();
  // Antialiased captions: look for a pixel where the one channel clearly leads.
  auto hasColour = [&](const QRect& r, QRgb colour) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const bool blue = c.blue() > 150 && c.red() < 90 && c.green() < 90;
        const bool red = c.red() > 150 && c.blue() < 90 && c.green() < 90;
        if ((colour == 0x0000FF && blue) || (colour == 0xFF0000 && red)) return true;
      }
    }
    return false;
  };
  const QPoint client = calc->ClientRect().topLeft();
  EXPECT_TRUE(hasColour(calc->ButtonRect(cbDigit0 + 7).translated(client), 0x0000FF));
  EXPECT_TRUE(hasColour(calc->ButtonRect(cbEquals).translated(client), 0xFF0000));
  EXPECT_FALSE(hasColour(calc->ButtonRect(cbEquals).translated(client), 0x0000FF));

  // LIBRARY_SCREENSHOTS=<folder> keeps a picture of the edit with its open calculator.
  if (qEnvironmentVariableIsSet("LIBRARY_SCREENSHOTS")) {
    QImage shot(260, 220, QImage::Format_RGB32);
    shot.fill(w.form.palette().color(QPalette::Window));
    QPainter p(&shot);
    p.drawImage(20, 20, edit.grab().toImage());
    p.drawImage(20 + calc->pos().x() - edit.mapToGlobal(QPoint()).x(),
                20 + calc->pos().y() - edit.mapToGlobal(QPoint()).y(), image);
    p.end();
    test_support::KeepPicture(shot, "calc-edit");
  }
}

}  // namespace
}  // namespace editors
