// The wide edit's, memo's and wide combo's own options, driven by keys and mouse.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "stringgrid/support/ShownForm.h"
#include "stringgrid/controls/PsgCombo.h"
#include "stringgrid/controls/PsgUniEdit.h"

using namespace stringgrid;

namespace wide_edit_options_test {

using Window = ShownForm;

}  // namespace wide_edit_options_test

using wide_edit_options_test::Window;

// Each row sets one option before the window is shown, types the same three characters into a
// fresh edit and checks the result twice. Text() is what the control stores and displayText() what
// it paints. Only the password row makes them differ: "Ab书" is stored while "###" is shown.
TEST(WideEditOptions, EachOptionActsOnWhatIsTyped) {
  struct Case {
    const char* name;
    std::function<void(TCustomUNIEdit*)> set;
    QString typed, text, shown;
  };
  const QString shu = QString::fromUtf8("书");
  const std::vector<Case> cases = {
      {"plain", [](TCustomUNIEdit*) {}, "Ab" + shu, "Ab" + shu, "Ab" + shu},
      {"upper case", [](TCustomUNIEdit* e) { e->CharCase = ecUpperCase; }, "Ab" + shu, "AB" + shu, "AB" + shu},
      {"lower case", [](TCustomUNIEdit* e) { e->CharCase = ecLowerCase; }, "Ab" + shu, "ab" + shu, "ab" + shu},
      {"password", [](TCustomUNIEdit* e) { e->SetPasswordChar('#'); }, "Ab" + shu, "Ab" + shu, "###"},
      {"read only", [](TCustomUNIEdit* e) { e->SetReadOnly(true); }, "Ab" + shu, "", ""},
      {"max length", [](TCustomUNIEdit* e) { e->SetMaxLength(2); }, "Ab" + shu, "Ab", "Ab"},
      {"no max length", [](TCustomUNIEdit* e) { e->SetMaxLength(0); }, "Ab" + shu, "Ab" + shu, "Ab" + shu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    TCustomUNIEdit* edit = new TPsgUniEdit(&w.form);
    edit->setGeometry(10, 10, 160, 24);
    c.set(edit);
    w.Show();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 12));
    for (QChar ch : c.typed) {
      // 书 is U+4E66, which has no key code for QTest to map, so it takes the other path below.
      if (ch.unicode() < 128) {
        QTest::keyClick(edit, ch.toLatin1());
        continue;
      }
      // A character off the keyboard comes as the key event's text.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      // sendEvent delivers at once, so the event can live on the stack and the text has changed
      // before the checks run.
      QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_EQ(edit->displayText(), c.shown);
  }
}

TEST(WideEditOptions, PasswordCharBackToNullShowsTheTextAndAutoSelectDecidesTheTabEntry) {
  Window w;
  auto* edit = new TPsgUniEdit(&w.form);
  edit->setGeometry(10, 10, 160, 24);
  edit->SetText(QString::fromUtf8("借书证"));
  w.Show();
  edit->SetPasswordChar('*');
  EXPECT_EQ(edit->displayText(), "***");
  // A null QChar turns the masking off; the stored text was never altered by it.
  edit->SetPasswordChar(QChar());
  EXPECT_EQ(edit->displayText(), QString::fromUtf8("借书证"));
  // Both passes use the same edit, so each has to leave it as the next one needs it.
  for (bool autoSelect : {true, false}) {
    SCOPED_TRACE(autoSelect);
    edit->AutoSelect = autoSelect;
    // The focus goes back to the start widget first, so that the edit is entered by a real Tab and
    // not by a click or a direct setFocus.
    w.start->setFocus();
    QTest::keyClick(w.start, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), autoSelect ? QString::fromUtf8("借书证") : QString());
    // Typing replaces a selected text, or adds to it.
    QTest::keyClick(edit, Qt::Key_X);
    // With the three characters selected, x replaces them and leaves "x"; with nothing selected it
    // is added at the caret, giving "借书证x".
    EXPECT_EQ(edit->Text(), autoSelect ? QString("x") : QString::fromUtf8("借书证x"));
    edit->SetText(QString::fromUtf8("借书证"));
  }
}

// The ssBoth row expects a vertical bar although its single row fits the height, so a chosen bar
// is visible even with nothing to scroll.
TEST(WideMemoOptions, ScrollBarsAndWordWrapByALongTypedLine) {
  struct Case {
    TScrollStyle bars;
    bool wrap;
    bool horizontal, vertical;
  };
  for (const Case c : {Case{ssNone, false, false, false}, Case{ssBoth, false, true, true},
                       Case{ssHorizontal, false, true, false}, Case{ssVertical, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "bars " << c.bars << " wrap " << c.wrap);
    Window w;
    TPsgUniCustomMemo* memo = new TPsgUniMemo(&w.form);
    memo->setGeometry(10, 10, 160, 80);
    memo->SetScrollBars(c.bars);
    memo->SetWordWrap(c.wrap);
    w.Show();
    // A scroll area takes its mouse events on the viewport, while the keys below go to the memo
    // itself.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(memo, "the quick brown fox jumps over the lazy dog again and again");
    // Pending layout and scroll bar updates have to run before their state is read.
    QApplication::processEvents();
    EXPECT_EQ(memo->horizontalScrollBar()->isVisible(), c.horizontal);
    EXPECT_EQ(memo->verticalScrollBar()->isVisible(), c.vertical);
    // One typed line: wrapped it takes several rows, else one that scrolls sideways.
    const int rows = memo->document()->firstBlock().layout()->lineCount();
    if (c.wrap) EXPECT_GT(rows, 1);
    else EXPECT_EQ(rows, 1);
    // A maximum above 0 means the line is wider than the viewport. The ssNone row is left out
    // because its bar is hidden.
    if (!c.wrap && c.horizontal) EXPECT_GT(memo->horizontalScrollBar()->maximum(), 0);
  }
}

TEST(WideComboChoice, ChoosingAnItemWithTheMouseSetsTheTextBeforeOnClickAndOnChange) {
  QStringList seen;  // outlives the window: its close still reports
  Window w;
  TCustomUNIComboBox* combo = new TPSGUniComboBox(&w.form);
  combo->setGeometry(10, 10, 160, 24);
  TComboBoxStrings& items = combo->Items();
  items.Add(QString::fromUtf8("图书"));
  items.Add(QString::fromUtf8("期刊"));
  items.Add(QString::fromUtf8("音像"));
  w.Show();
  // The handlers are attached after the items are added, so filling the list can't put entries
  // into seen.
  combo->OnClick = [&](QWidget*) { seen << "click:" + combo->Text(); };
  combo->OnChange = [&](QWidget*) { seen << "change:" + combo->Text(); };
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_F4);
  QAbstractItemView* view = combo->view();
  // The list may need turns of the event loop to appear, and its item rectangles are of use only
  // once it is laid out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  const QRect third = view->visualRect(view->model()->index(2, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 2000));
  EXPECT_EQ(combo->Text(), QString::fromUtf8("音像"));
  EXPECT_TRUE(seen.contains("click:" + QString::fromUtf8("音像"))) << seen.join(",").toStdString();
  EXPECT_TRUE(seen.contains("change:" + QString::fromUtf8("音像"))) << seen.join(",").toStdString();
  // QStringList::contains compares whole entries, so "change:" matches only a handler that ran
  // while the text was still empty.
  EXPECT_FALSE(seen.contains("change:")) << "OnChange ran before the text was set";
  // The list's own look-up ignores case, as the control's exact search does.
  items.Add("Video");
  // The three titles hold indexes 0 to 2, so "Video" lands at 3.
  EXPECT_EQ(items.IndexOf("VIDEO"), 3);
}
