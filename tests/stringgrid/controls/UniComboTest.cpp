#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include "stringgrid/controls/PsgCombo.h"

using namespace stringgrid;

namespace uni_combo_test {

// Sees each typed character before the key-press handler; turns "x" into "y".
struct HookedCombo : TPSGUniComboBox {
  using TPSGUniComboBox::TPSGUniComboBox;
  void EditCharHook(QChar& key) override {
    hooked << key;
    if (key == 'x') key = 'y';
  }
  QList<QChar> hooked;
};

struct Form {
  Form() {
    form.resize(300, 120);
    combo = new HookedCombo(&form);
    combo->setGeometry(10, 10, 160, 24);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
  }
  QStringList Shown() const {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  QWidget form;
  HookedCombo* combo;
};

}  // namespace uni_combo_test

using uni_combo_test::Form;

TEST(UniCombo, ItemsAreAWideListKeptInStepWithTheControl) {
  Form f;
  const QString shu = QString::fromUtf8("图书"), hangul = QString::fromUtf8("한글"), kan = QString::fromUtf8("期刊");
  TWideStrings& items = f.combo->Items();
  QObject tag;
  items.Add(shu);
  items.AddObject(hangul, &tag);
  EXPECT_EQ(f.Shown(), QStringList({shu, hangul}));
  // Items the control gets some other way are in the list too, and objects stay with theirs.
  f.combo->addItem(kan);
  EXPECT_EQ(items.ToStringList(), QStringList({shu, hangul, kan}));
  EXPECT_EQ(items.GetObject(1), &tag);
  EXPECT_EQ(items.IndexOf(hangul), 1);
  // Assigning a list replaces the items.
  TWideStrings other;
  other.Assign(QStringList({kan, shu}));
  f.combo->SetItems(other);
  EXPECT_EQ(f.Shown(), QStringList({kan, shu}));
  // A choice by keys sets the text, then OnClick and OnChange follow.
  QStringList events;
  f.combo->OnChange = [&](QWidget*) { events << "change:" + f.combo->Text(); };
  f.combo->OnClick = [&](QWidget*) { events << "click:" + f.combo->Text(); };
  f.combo->SetItemIndex(0);
  events.clear();
  QTest::keyClick(f.combo, Qt::Key_Down);
  EXPECT_EQ(f.combo->ItemIndex(), 1);
  EXPECT_TRUE(events.contains("change:" + shu)) << events.join(",").toStdString();
  EXPECT_TRUE(events.contains("click:" + shu)) << events.join(",").toStdString();
  // Clearing the items keeps what was typed.
  f.combo->SetText(QString::fromUtf8("自己的"));
  items.Clear();
  EXPECT_EQ(f.combo->count(), 0);
  EXPECT_EQ(f.combo->Text(), QString::fromUtf8("自己的"));
}

TEST(UniCombo, EveryTypedCharacterPassesTheHookThenTheHandler) {
  Form f;
  QList<QChar> handled;
  f.combo->OnKeyPress = [&](QWidget*, QChar& key) {
    handled << key;
    if (key == QChar(0x4E66)) key = QChar();  // 书 is dropped
  };
  for (QChar c : QString::fromUtf8("a书x")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(f.combo, &press);
  }
  EXPECT_EQ(f.combo->Text(), "ay");
  EXPECT_EQ(f.combo->hooked, QList<QChar>({'a', QChar(0x4E66), 'x'}));
  EXPECT_EQ(handled, QList<QChar>({'a', QChar(0x4E66), 'y'}));
  // Backspace reaches the handler only; an input-method result comes character by character.
  QTest::keyClick(f.combo, Qt::Key_Backspace);
  EXPECT_EQ(handled.last(), QChar('\b'));
  EXPECT_EQ(f.combo->hooked.size(), 3);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("图书馆"));
  QApplication::sendEvent(f.combo, &commit);
  EXPECT_EQ(f.combo->Text(), QString::fromUtf8("a图馆"));
  EXPECT_EQ(handled.mid(4), QList<QChar>({QChar(0x56FE), QChar(0x4E66), QChar(0x9986)}));

  // Enter with the list open closes it and types nothing.
  f.combo->Items().Add("one");
  f.combo->showPopup();
  QAbstractItemView* view = f.combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  const int before = handled.size();
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 2000));
  EXPECT_EQ(handled.size(), before);
}
