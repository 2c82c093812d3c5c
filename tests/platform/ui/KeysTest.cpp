#include "TestForms.h"
#include "UiFixture.h"

using namespace platform::ui;
using namespace ui_test;

TEST_F(UiTest, EnterAndEscActOnlyThroughTheDefaultAndCancelButtons) {
  auto* f = Application::Instance().CreateForm<TfrmPicker>();
  Activate(f);
  f->Edit1->setFocus();
  QTest::keyClick(f->Edit1, Qt::Key_Return);
  QTest::keyClick(f->Edit1, Qt::Key_Escape);
  EXPECT_EQ(f->okClicks, 1);
  EXPECT_EQ(f->cancelClicks, 1);
  EXPECT_EQ(f->keyPresses, "") << "a key a button took is not typed";
  EXPECT_TRUE(f->isVisible()) << "modeless: the buttons' modal results close nothing";

  // Without usable buttons the keys reach the control, and Esc closes nothing by itself.
  f->BitBtn1->SetEnabled(false);
  f->BitBtn2->SetVisible(false);
  QTest::keyClick(f->Edit1, Qt::Key_Return);
  QTest::keyClick(f->Edit1, Qt::Key_Escape);
  EXPECT_EQ(f->okClicks, 1);
  EXPECT_EQ(f->cancelClicks, 1);
  EXPECT_EQ(f->keyPresses, QString("\r\x1b"));
  EXPECT_TRUE(f->isVisible());
}

TEST_F(UiTest, ControlsThatWantEnterKeepItAndAFocusedButtonTakesIt) {
  auto* desk = Application::Instance().CreateForm<TfrmDesk>();
  auto* ok = new TButton(desk, "确定");
  ok->SetDefault(true);
  int defaults = 0, picks = 0;
  ok->OnClick = [&](TObject*) { ++defaults; };
  desk->Button1->OnClick = [&](TObject*) { ++picks; };
  Activate(desk);

  desk->Memo1->setFocus();
  QTest::keyClicks(desk->Memo1, "a");
  QTest::keyClick(desk->Memo1, Qt::Key_Return);
  QTest::keyClicks(desk->Memo1, "b");
  EXPECT_EQ(desk->Memo1->Lines(), QStringList({"a", "b"}));
  EXPECT_EQ(defaults, 0);

  desk->Button1->setFocus();
  QTest::keyClick(desk->Button1, Qt::Key_Return);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(defaults, 0);

  desk->Edit1->setFocus();
  QTest::keyClick(desk->Edit1, Qt::Key_Return);
  EXPECT_EQ(defaults, 1);
  EXPECT_FALSE(ok->isDefault()) << "no button becomes Qt's auto-default";
}

TEST_F(UiTest, KeyDownThenKeyPressWithPreviewFirstAndClearedKeys) {
  auto* desk = Application::Instance().CreateForm<TfrmDesk>();
  QStringList order;
  desk->Edit1->OnKeyDown = [&](TObject*, int& Key, TShiftState) {
    order << QString("down %1").arg(Key);
  };
  desk->Edit1->OnKeyPress = [&](TObject*, char16_t& Key) {
    order << QString("press %1").arg(int(Key));
    if (Key == u'x') Key = 0;                 // refused character
    if (Key >= u'a' && Key <= u'z') Key -= 32;  // typed as upper case
  };
  Activate(desk);
  desk->Edit1->setFocus();

  QTest::keyClicks(desk->Edit1, "axb");
  EXPECT_EQ(desk->Edit1->Text(), "AB");
  EXPECT_EQ(order.mid(0, 2), QStringList({"down 65", "press 97"}));

  // F6 is cleared by the form's KeyDown (KeyPreview): the control never sees it.
  order.clear();
  QTest::keyClick(desk->Edit1, Qt::Key_F6);
  EXPECT_EQ(desk->f6Keys, 1);
  EXPECT_TRUE(order.isEmpty());

  // Enter reaches KeyPress as #13 when no button takes it.
  QTest::keyClick(desk->Edit1, Qt::Key_Return);
  EXPECT_EQ(order, QStringList({"down 13", "press 13"}));

  // Ctrl+A selects all even in an edit whose filter drops every control character.
  desk->Edit1->OnKeyPress = [](TObject*, char16_t& Key) {
    if (Key < u'0' || Key > u'9') Key = 0;
  };
  desk->Edit1->SetText("2024");
  desk->Edit1->setCursorPosition(1);
  QTest::keyClick(desk->Edit1, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(desk->Edit1->selectedText(), "2024");
}

TEST_F(UiTest, FKeysOfAFormActOnlyWhileItIsActive) {
  auto* a = Application::Instance().CreateForm<TfrmDesk>();
  auto* b = Application::Instance().CreateForm<TfrmDesk>();
  Activate(a);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : a, Qt::Key_F5);
  EXPECT_EQ(a->f5Menu, 1);

  Activate(b);
  b->Edit1->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(a->f5Menu, 1);
  EXPECT_EQ(a->f6Keys, 0);
  EXPECT_EQ(b->f5Menu, 1);
  EXPECT_EQ(b->f6Keys, 1);

  // A disabled item's shortcut does nothing.
  b->N2->SetEnabled(false);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  EXPECT_EQ(b->f5Menu, 1);
}
