#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "TestForms.h"
#include "UiFixture.h"
#include "support/Drive.h"
#include "support/XInput.h"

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

namespace {

// A form whose KeyDown (with preview) notes every key and may fail, its controls two panels deep,
// and a menu holding the edit keys and F5 as shortcuts.
class TfrmNested : public TForm {
 public:
  TPanel* Outer;
  TPanel* Inner;
  TEdit* Edit1;
  TComboBox* ComboBox1;
  TMemo* Memo1;
  TMainMenu* MainMenu1;
  QStringList keysDown;
  QStringList menuRuns;
  bool failing = false;

  TfrmNested() {
    SetKeyPreview(true);
    SetClientWidth(500);
    SetClientHeight(300);
    MainMenu1 = new TMainMenu(this);
    auto* edit = new TMenuItem(this, "编辑");
    for (const char* key : {"Ctrl+A", "Ctrl+C", "Ctrl+X", "Ctrl+V", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Del",
                            "Ctrl+Ins", "Shift+Ins", "Shift+Del"}) {
      auto* item = new TMenuItem(this, key);
      item->SetShortCut(QKeySequence(QString::fromLatin1(key)));
      item->OnClick = [this, key](TObject*) { menuRuns << key; };
      edit->Add(item);
    }
    MainMenu1->Items()->Add(edit);
    SetMenu(MainMenu1);
    Outer = new TPanel(this);
    Outer->SetBounds(0, 0, 500, 300);
    Inner = new TPanel(Outer);
    Inner->SetBounds(10, 10, 480, 280);
    Edit1 = new TEdit(Inner);
    Edit1->SetBounds(10, 10, 120, 21);
    ComboBox1 = new TComboBox(Inner);
    ComboBox1->SetBounds(10, 40, 120, 21);
    Memo1 = new TMemo(Inner);
    Memo1->SetBounds(10, 70, 200, 100);
  }
  void FormKeyDown(int& Key, TShiftState) override {
    if (Key == VK_SHIFT || Key == VK_CONTROL) return;
    keysDown << QString::number(Key);
    if (failing) throw Exception("提交没有完成");
  }
};

}  // namespace

// A key nobody takes, and a key whose handler fails, are dispatched once: the failure is shown
// once, and the windows around the control are not offered the key again.
TEST_F(UiTest, OneKeyPressIsOneDispatchEvenWhenItsHandlerFails) {
  auto* f = Application::Instance().CreateForm<TfrmNested>();
  Activate(f);
  test_support::ClickInside(f->Edit1);
  ASSERT_EQ(QApplication::focusWidget(), f->Edit1);

  test_support::Key(Qt::Key_F8);
  EXPECT_EQ(f->keysDown, QStringList{QString::number(VK_F8)});

  f->keysDown.clear();
  f->failing = true;
  boxes.Expect(RequestKind::ErrorBox, "提交没有完成", Answer::Button(idOK));
  test_support::Key(Qt::Key_F5);
  EXPECT_EQ(f->keysDown, QStringList{QString::number(VK_F5)});

  // The control's own handler: the same.
  f->failing = false;
  f->keysDown.clear();
  int tries = 0;
  f->Edit1->OnKeyDown = [&](TObject*, int& key, TShiftState) {
    if (key != VK_F5) return;
    ++tries;
    throw Exception("借阅没有完成");
  };
  boxes.Expect(RequestKind::ErrorBox, "借阅没有完成", Answer::Button(idOK));
  test_support::Key(Qt::Key_F5);
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(f->keysDown, QStringList{QString::number(VK_F5)});
}

// Every edit key in every kind of text box (an edit, an editable combo box, which keeps the focus
// itself, and a memo) acts on the text, never through the form's menu, on every desktop's key
// scheme; the form's preview still sees it, once.
TEST_F(UiTest, EditKeysInATextBoxActOnItsTextNotThroughTheMenu) {
  auto* f = Application::Instance().CreateForm<TfrmNested>();
  Activate(f);
  QGuiApplication::clipboard()->setText("剪贴板");
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
      {"Ctrl+Ins", Qt::Key_Insert, Qt::ControlModifier},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
      {"Shift+Del", Qt::Key_Delete, Qt::ShiftModifier},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
      {"Shift+Ins", Qt::Key_Insert, Qt::ShiftModifier},
      {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
      {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
      {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
      {"Del", Qt::Key_Delete, Qt::NoModifier},
  };
  for (QWidget* box : {static_cast<QWidget*>(f->Edit1), static_cast<QWidget*>(f->ComboBox1),
                       static_cast<QWidget*>(f->Memo1)}) {
    test_support::ClickInside(box);
    ASSERT_EQ(QApplication::focusWidget(), box);
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(box->metaObject()->className()) + " " + k.name);
      f->keysDown.clear();
      test_support::Key(k.key, k.mods);
      EXPECT_TRUE(f->menuRuns.isEmpty()) << f->menuRuns.join(' ').toStdString();
      // Ctrl+A selects the text before any handler (an edit's key filter may drop it).
      EXPECT_EQ(f->keysDown.size(), k.key == Qt::Key_A ? 0 : 1) << f->keysDown.join(' ').toStdString();
      f->menuRuns.clear();
    }
  }

  // Redo by either key takes back an undo of the typing.
  for (Qt::Key redo : {Qt::Key_Y, Qt::Key_Z}) {
    const Qt::KeyboardModifiers mods =
        redo == Qt::Key_Y ? Qt::KeyboardModifiers(Qt::ControlModifier) : (Qt::ControlModifier | Qt::ShiftModifier);
    for (QWidget* box : {static_cast<QWidget*>(f->Edit1), static_cast<QWidget*>(f->ComboBox1)}) {
      SCOPED_TRACE(std::string(box->metaObject()->className()));
      auto* line = qobject_cast<QLineEdit*>(TextBoxOf(box));
      ASSERT_TRUE(line);
      line->clear();
      test_support::ClickInside(box);
      test_support::Type("ab");
      test_support::Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(line->text(), "");
      test_support::Key(redo, mods);
      EXPECT_EQ(line->text(), "ab");
    }
  }
  EXPECT_TRUE(f->menuRuns.isEmpty()) << f->menuRuns.join(' ').toStdString();

  // Outside a text box the same keys are the menu's.
  f->keysDown.clear();
  f->Outer->setFocus();
  test_support::Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(f->menuRuns, QStringList{"Ctrl+Y"});
}

// The menu key and Shift+F10 open a text box's menu at its caret, as a right click does, and its
// Cut acts on the selection the user made.
TEST_F(UiTest, TheMenuKeyAndShiftF10OpenATextBoxMenu) {
  if (!testing_support::xinput::Available()) GTEST_SKIP() << "keys from the X server (the _x11 run)";
  namespace xinput = testing_support::xinput;
  auto* f = Application::Instance().CreateForm<TfrmNested>();
  Activate(f);
  const struct {
    const char* name;
    Qt::KeyboardModifiers mods;
  } keys[] = {{"Menu", Qt::NoModifier}, {"F10", Qt::ShiftModifier}};
  for (QWidget* box : {static_cast<QWidget*>(f->Edit1), static_cast<QWidget*>(f->ComboBox1), static_cast<QWidget*>(f->Memo1)}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(box->metaObject()->className()) + " " + k.name);
      QWidget* text = TextBoxOf(box);
      const auto content = [text] {
        if (auto* line = qobject_cast<QLineEdit*>(text)) return line->text();
        return static_cast<QPlainTextEdit*>(text)->toPlainText();
      };
      if (auto* line = qobject_cast<QLineEdit*>(text)) line->setText("ab");
      else static_cast<QPlainTextEdit*>(text)->setPlainText("ab");
      box->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }));
      xinput::Tap("End", Qt::ControlModifier);
      xinput::Tap("Left", Qt::ShiftModifier);
      xinput::Tap(k.name, k.mods);
      QMenu* menu = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
      })) << "no menu";
      QAction* cut = nullptr;
      for (QAction* a : menu->actions())
        if (a->text().section(u'\t', 0, 0).remove(u'&') == "Cut") cut = a;
      ASSERT_TRUE(cut && cut->isEnabled());
      xinput::Click(menu->mapToGlobal(menu->actionGeometry(cut).center()));
      EXPECT_TRUE(QTest::qWaitFor([&] { return content() == "a"; })) << content().toStdString();
      EXPECT_EQ(QGuiApplication::clipboard()->text(), "b");
    }
  }
}
