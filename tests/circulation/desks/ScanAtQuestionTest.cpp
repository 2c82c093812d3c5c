// A scanner at the lend desk while the reader it scanned owes: the reader's number and Enter,
// then the book's number and Enter at once, each key reaching whatever has the focus when it
// arrives, and the real question on screen (no scripted answers). The book's keys come while
// the owed-charges question is open: its Enter takes the question's default, 以后再收, so no
// yuan is taken, and the book scan reaches the book's box once the question is gone. The book
// number holds the letters of 是 and 否 (Y, N): a letter answers nothing.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "DeskFixture.h"
#include "circulation/desks/BookLendDesk.h"
#include "shell/lists/NumberPicker.h"
#include "support/Scanner.h"
#include "support/XInput.h"

using namespace platform::ui;
using circulation::desks::TfrmbookLend;
namespace xinput = testing_support::xinput;

class ScanAtQuestionTest : public DeskTest {
 protected:
  // R1 owes ￥3.00 and has a deposit of ￥10; the book NY7 is on the shelf.
  void OwingReader() {
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) "
         "values ('NY7','骆驼祥子',1,1,'在馆',0)");
    Exec("update [读者资料] set [押金金额]=10 where [读者编号]='R1'");
    Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',10,'押金')");
    OwesAgain();
  }
  // One more fine of ￥3.00 owed by R1.
  void OwesAgain() {
    Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
         "[罚款金额],[操作员],[归还方式]) values ('R1',?,'2024-03-01','2024-05-10','30',0,'3',3,'李','注销')",
         {BookId("B3")});
  }
  // Every row a money answer writes or changes.
  QStringList Money() {
    return Rows("select [序号],[充押金额] from [读者充押金] order by [序号]") +
           Rows("select [收款方式],[收款日期],[押金序号] from [书籍归还清单]") +
           Rows("select [押金金额] from [读者资料] where [读者编号]='R1'");
  }

  // The desk on screen with the focus in its reader box, and the boxes too (no scripted answers).
  // The librarian's mouse rests away from it: keys the server sends while no window of the
  // program has the focus go to the window under the mouse, and would reach the desk by luck.
  TfrmbookLend* DeskOnScreen() {
    auto* desk = Application::Instance().CreateForm<TfrmbookLend>();
    test_support::Activate(desk);
    const QRect screen = desk->screen()->geometry();
    xinput::MoveTo(screen.bottomRight());
    EXPECT_FALSE(desk->frameGeometry().contains(screen.bottomRight()));
    desk->Edit1->SetFocus();
    if (Responder* was = SetResponder(nullptr)) scripted_ = was;
    // Under X the desk has the keys once the server has given it the focus and the program has
    // heard so: the toolkit calls it active at once, a request made before the server maps it is
    // dropped, and a key sent before the program hears of the focus finds no window.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      if (xinput::Available() && xinput::FocusedWindow() != desk->winId()) {
        desk->activateWindow();
        return false;
      }
      return QGuiApplication::focusWindow() == desk->windowHandle() && QApplication::focusWidget() == desk->Edit1;
    }, 5000)) << test_support::FocusName();
    return desk;
  }

  // A box or a modal form waits in a loop of its own, inside the handler that opened it: `act`
  // runs on each one that comes to the front, from inside that loop. One still waiting 8 s after
  // it came (on screen or not) is ended with a failure, so a fault fails the test, never hangs it.
  void OnEachWindow(std::function<void(QWidget*)> act) {
    QObject::connect(&poll_, &QTimer::timeout, [this, act] {
      QWidget* w = QApplication::activeWindow();
      const auto* form = dynamic_cast<TForm*>(w);
      if (!w || w == seen_ || !(qobject_cast<QMessageBox*>(w) || (form && form->Modal()))) return;
      seen_ = w;
      QTimer::singleShot(8000, w, [w] {
        if (auto* f = dynamic_cast<TForm*>(w)) {
          if (!f->Modal()) return;
          ADD_FAILURE() << "still waiting: " << f->Caption().toStdString();
          f->SetModalResult(mrCancel);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
          ADD_FAILURE() << "still waiting: " << box->text().toStdString();
          box->reject();
        }
      });
      act(w);
    });
    poll_.start(20);
  }

  // Waits until the program has handled what the server sent it so far: a Tab sent after it
  // moves the focus in `window`.
  static bool HandledUpTo(QWidget* window) {
    QWidget* was = window->focusWidget();
    xinput::Tap("Tab");
    return QTest::qWaitFor([&] { return window->focusWidget() != was; }, 5000);
  }

  static QAbstractButton* Button(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
      if (b->text() == text) return b;
    return nullptr;
  }

  // The librarian clicks 是 at the question while a scan goes on: `before` is typed, 是 clicked,
  // then `after` (with its Enter) typed. A plain box that follows is noted in `told` and its
  // button clicked.
  void ClickYesDuringAScan(QStringList& told, const QString& before, const QString& after = {}) {
    OnEachWindow([&told, before, after](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      if (QAbstractButton* yes = Button(box, QStringLiteral("是"))) {
        xinput::Type(before);
        xinput::Click(yes->mapToGlobal(yes->rect().center()));
        if (!after.isEmpty()) {
          xinput::Type(after);
          xinput::Tap("Return");
        }
        return;
      }
      told << box->text();
      QAbstractButton* ok = box->buttons().value(0);
      ASSERT_TRUE(ok);
      xinput::Click(ok->mapToGlobal(ok->rect().center()));
    });
  }

  void TearDown() override {
    poll_.stop();
    if (scripted_) SetResponder(scripted_);
    DeskTest::TearDown();
  }

 private:
  QTimer poll_;
  QPointer<QWidget> seen_;
  Responder* scripted_ = nullptr;
};

TEST_P(ScanAtQuestionTest, ABookScannedIntoTheOwedQuestionTakesNothingAndIsListed) {
  OwingReader();
  const QStringList moneyBefore = Money();
  TfrmbookLend* desk = DeskOnScreen();

  // One box left open is closed after a while so a fault fails the test instead of hanging it.
  QStringList asked;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      asked << QStringLiteral("left open: ") + modal->windowTitle();
      modal->close();
    }
  });
  watch.start(10000);
  test_support::Scanner scanner(QStringLiteral("R1\rNY7\r"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.Done() && desk->ListView1->Count() > 0; }, 20000))
      << "lost: " << scanner.Lost() << ", listed: " << desk->ListView1->Count() << ", reader box: " << desk->Edit1->Text().toStdString()
      << ", book box: " << desk->Edit7->Text().toStdString() << " " << asked.join(", ").toStdString();
  watch.stop();
  EXPECT_EQ(asked, QStringList());
  EXPECT_EQ(scanner.Lost(), 0);
  EXPECT_EQ(desk->AcceptedReader, "R1");
  ASSERT_EQ(desk->ListView1->Count(), 1);
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
  EXPECT_EQ(desk->Edit7->Text(), "");
  EXPECT_EQ(QApplication::focusWidget(), desk->Edit7) << test_support::FocusName();
  // Nothing taken: no deduction, the charge still owed, the balance as it was.
  EXPECT_EQ(Money(), moneyBefore);
  desk->Close();
}

// The close a window manager sends when the frame's button of the desk is clicked while the
// owed question is open: the desk stays, the question stays and is answered (以后再收), and the
// desk then lends.
TEST_P(ScanAtQuestionTest, TheDeskBehindTheQuestionRefusesTheCloseOfItsFrame) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  OwingReader();
  const QStringList moneyBefore = Money();
  TfrmbookLend* desk = DeskOnScreen();
  bool asked = false;
  OnEachWindow([&](QWidget* box) {
    asked = true;
    xinput::AskToClose(desk->winId());
    ASSERT_TRUE(HandledUpTo(box));
    EXPECT_TRUE(desk->isVisible());
    EXPECT_TRUE(box->isVisible());
    xinput::Tap("Escape");  // 以后再收 (the Tab has left the default button)
  });
  xinput::Type(QStringLiteral("R1"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked && QApplication::focusWidget() == desk->Edit7; }, 10000))
      << test_support::FocusName();
  EXPECT_EQ(Money(), moneyBefore);
  ASSERT_TRUE(desk->isVisible());
  xinput::Type(QStringLiteral("NY7"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 1; }, 5000));
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
  desk->Close();
}

// The same close behind a modal form (the desk's book picker): the desk stays, the picker
// answers its 取消, and the desk then lends.
TEST_P(ScanAtQuestionTest, TheDeskBehindAModalFormRefusesTheCloseOfItsFrame) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  TfrmbookLend* desk = DeskOnScreen();
  QPointer<QWidget> picker;
  OnEachWindow([&](QWidget* w) {
    picker = w;
    xinput::AskToClose(desk->winId());
    ASSERT_TRUE(HandledUpTo(w));
    EXPECT_TRUE(desk->isVisible());
    EXPECT_TRUE(w->isVisible());
    QWidget* cancel = static_cast<shell::lists::TNumberPicker*>(w)->SpeedButton2->Widget();  // 取消
    xinput::Click(cancel->mapToGlobal(cancel->rect().center()));
  });
  QWidget* button = desk->SpeedButton9->Widget();
  xinput::Click(button->mapToGlobal(button->rect().center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker && !picker->isVisible(); }, 10000));
  ASSERT_TRUE(desk->isVisible());
  test_support::Activate(desk);
  desk->Edit1->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == desk->Edit1; }, 5000))
      << test_support::FocusName();
  xinput::Type(QStringLiteral("R1"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == desk->Edit7; }, 5000))
      << test_support::FocusName();
  xinput::Type(QStringLiteral("B1"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 1; }, 5000));
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "B1");
  desk->Close();
}

// A scan half typed when the librarian clicks 是: the characters the question held belong to the
// desk's book box. The "已收取" box that follows neither takes them nor is answered by them.
TEST_P(ScanAtQuestionTest, AScanHalfTypedWhenYesIsClickedReachesTheBookBox) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  OwingReader();
  TfrmbookLend* desk = DeskOnScreen();
  QStringList told;
  ClickYesDuringAScan(told, QStringLiteral("NY"));
  xinput::Type(QStringLiteral("R1"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->Edit7->Text() == "NY"; }, 10000))
      << "book box: " << desk->Edit7->Text().toStdString() << ", " << test_support::FocusName();
  EXPECT_EQ(told, QStringList{QStringLiteral("欠款￥3.00已收取！")});
  EXPECT_EQ(Rows("select [收款方式] from [书籍归还清单]"), QStringList{QStringLiteral("现金")});
  // No window manager runs here to give the desk its focus back once the box is gone.
  if (!QApplication::activeWindow()) test_support::Activate(desk);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == desk->Edit7; }, 5000))
      << test_support::FocusName();
  xinput::Type(QStringLiteral("7"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 1; }, 5000));
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
  desk->Close();
}

// Two scans in one burst while the owed question is open: the second follows the Enter that
// answers the question before the program has read it, and is the desk's as much as the first:
// the keys the program reads after the answer are addressed to the question's window, which the
// toolkit has destroyed by then.
TEST_P(ScanAtQuestionTest, TwoScansInOneBurstAtTheOwedQuestionAreBothListed) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  OwingReader();
  const QStringList moneyBefore = Money();
  TfrmbookLend* desk = DeskOnScreen();
  int asked = 0;
  OnEachWindow([&](QWidget*) {
    ++asked;
    // Sent from inside the question's loop: the program reads them all at once afterwards.
    xinput::Type(QStringLiteral("NY7"));
    xinput::Tap("Return");
    xinput::Type(QStringLiteral("B1"));
    xinput::Tap("Return");
  });
  xinput::Type(QStringLiteral("R1"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 2; }, 10000))
      << "listed: " << desk->ListView1->Count() << ", book box: " << desk->Edit7->Text().toStdString() << ", "
      << test_support::FocusName();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
  EXPECT_EQ(desk->ListView1->Items(1)->Caption(), "B1");
  EXPECT_EQ(Money(), moneyBefore);
  desk->Close();
}

// The next scan's keys reaching the server while the program takes the Enter of the scan that
// answers the owed question, the librarian's mouse resting away from the desk: sent as its 以后再收
// goes down, before the program has given the focus back to the desk, they are addressed to the
// question's window and read once it is gone; sent as the question leaves the screen, they go
// where the focus is then.
TEST_P(ScanAtQuestionTest, AScanTypedAsTheQuestionIsAnsweredIsListed) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  OwingReader();
  const QStringList moneyBefore = Money();
  const auto typeB1 = [] {
    xinput::Type(QStringLiteral("B1"));
    xinput::Tap("Return");
  };
  struct Moment {
    const char* name;
    std::function<void(QMessageBox*)> hook;  // types the next scan at that moment
  };
  const Moment moments[] = {
      {"as 以后再收 goes down",
       [&](QMessageBox* box) { QObject::connect(box->defaultButton(), &QAbstractButton::pressed, typeB1); }},
      {"as the question leaves the screen",
       [&](QMessageBox* box) { QObject::connect(box, &QDialog::finished, typeB1); }},
  };
  const Moment* moment = nullptr;
  int asked = 0;
  OnEachWindow([&](QWidget* w) {
    ++asked;
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    moment->hook(box);
    xinput::Type(QStringLiteral("NY7"));
    xinput::Tap("Return");
  });
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    moment = &m;
    asked = 0;
    TfrmbookLend* desk = DeskOnScreen();
    xinput::Type(QStringLiteral("R1"));
    xinput::Tap("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 2; }, 10000))
        << "listed: " << desk->ListView1->Count() << ", book box: " << desk->Edit7->Text().toStdString() << ", "
        << test_support::FocusName();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
    EXPECT_EQ(desk->ListView1->Items(1)->Caption(), "B1");
    EXPECT_EQ(Money(), moneyBefore);
    desk->Close();
  }
}

// A scan going on while the owed question is answered some other way than by its Enter: Esc or
// the frame's close at a user's pace, the rest of the scan typed once the question has left the
// screen; or the scan's Enter coming after the program has read the characters before it. Each
// time nothing is taken and the whole scan reaches the book box, in order.
TEST_P(ScanAtQuestionTest, AScanGoingOnWhileTheOwedQuestionIsAnsweredOtherwiseIsListed) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  OwingReader();
  const QStringList moneyBefore = Money();
  struct Way {
    const char* name;
    std::function<void(QWidget*)> answer;
    const char* rest;  // typed once the question is gone, then Enter
  };
  const Way ways[] = {
      {"Esc", [](QWidget*) {
         xinput::Type(QStringLiteral("NY"));
         xinput::Tap("Escape");
       }, "7"},
      {"frame close", [](QWidget* box) {
         xinput::Type(QStringLiteral("NY"));
         xinput::AskToClose(box->winId());
       }, "7"},
      {"Enter read later", [](QWidget* box) {
         xinput::Type(QStringLiteral("NY7"));
         ASSERT_TRUE(HandledUpTo(box));
         xinput::Tap("Return");
       }, ""},
  };
  const Way* way = nullptr;
  int asked = 0;
  OnEachWindow([&](QWidget* box) {
    ++asked;
    way->answer(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, 5000));
    if (*way->rest) {
      xinput::Type(QString::fromLatin1(way->rest));
      xinput::Tap("Return");
    }
  });
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    way = &w;
    asked = 0;
    TfrmbookLend* desk = DeskOnScreen();
    xinput::Type(QStringLiteral("R1"));
    xinput::Tap("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 1; }, 10000))
        << "book box: " << desk->Edit7->Text().toStdString() << ", " << test_support::FocusName();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
    EXPECT_EQ(desk->Edit7->Text(), "");
    EXPECT_EQ(Money(), moneyBefore);
    desk->Close();
  }
}

// 是 clicked in the middle of a scan, the rest of it typed at once: the click is the answer (the
// scan's Enter does not turn it into 以后再收), and the whole scan reaches the book box, whether
// its keys are read with the click, after the question has gone, or while the "已收取" notice is up.
TEST_P(ScanAtQuestionTest, AScanGoingOnAfterYesIsClickedKeepsTheAnswer) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  OwingReader();
  TfrmbookLend* desk = DeskOnScreen();
  QStringList told;
  ClickYesDuringAScan(told, QStringLiteral("NY"), QStringLiteral("7"));
  xinput::Type(QStringLiteral("R1"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 1; }, 10000))
      << "book box: " << desk->Edit7->Text().toStdString() << ", " << test_support::FocusName();
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
  EXPECT_EQ(told, QStringList{QStringLiteral("欠款￥3.00已收取！")});
  EXPECT_EQ(Rows("select [收款方式] from [书籍归还清单]"), QStringList{QStringLiteral("现金")});
  desk->Close();
}

// A scan going on around the click on 是, read as a loaded machine reads it: the keys and the
// click go to the boxes' windows through the program's own dispatch, each part in one turn of its
// loop, so what is read with what does not depend on the server's timing. The click is the answer,
// the scan reaches the book box whole, and only the librarian closes the "已收取" notice: by its
// button, or by Enter once the scan has ended.
TEST_P(ScanAtQuestionTest, AScanAroundTheClickOnYesReachesTheBookBoxWhole) {
  OwingReader();
  struct Way {
    const char* name;
    const char* beforeClick;  // at the question
    const char* withClick;  // read in the same turn as the click
    const char* atNotice;
    bool enterCloses;  // the librarian's Enter then closes the notice, else its button
  };
  const Way ways[] = {
      {"rest read with the click", "NY", "7\r", "", false},
      {"Enter read at the notice", "NY7", "", "\r", false},
      {"whole scan at the notice", "", "", "NY7\r", true},
      {"the librarian's Esc read with the click", "NY", "\x1b" "7\r", "", false},
  };
  const auto send = [](QWindow* window, const char* keys) {
    for (const char* k = keys; *k; ++k) {
      if (*k == '\r') QTest::keyClick(window, Qt::Key_Return);
      else if (*k == '\x1b') QTest::keyClick(window, Qt::Key_Escape);
      else QTest::keyClick(window, *k);
    }
  };
  const Way* way = nullptr;
  QStringList told;
  bool stayed = false;
  OnEachWindow([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    QWindow* window = box->windowHandle();
    if (QAbstractButton* yes = Button(box, QStringLiteral("是"))) {
      send(window, way->beforeClick);
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, yes->mapTo(box, yes->rect().center()));
      send(window, way->withClick);
      return;
    }
    told << box->text();
    send(window, way->atNotice);
    stayed = box->isVisible();
    if (way->enterCloses) {
      QTest::keyClick(window, Qt::Key_Return);
      EXPECT_FALSE(box->isVisible()) << "the librarian's Enter left the notice open";
      return;
    }
    QAbstractButton* ok = box->buttons().value(0);
    ASSERT_TRUE(ok);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ok->mapTo(box, ok->rect().center()));
  });
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    way = &w;
    told.clear();
    stayed = false;
    if (&w != ways) OwesAgain();
    TfrmbookLend* desk = DeskOnScreen();
    QWindow* window = desk->windowHandle();
    send(window, "R1\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 1; }, 10000))
        << "book box: " << desk->Edit7->Text().toStdString() << ", " << test_support::FocusName();
    EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
    EXPECT_TRUE(stayed) << "the scan's Enter closed the notice";
    EXPECT_EQ(told, QStringList{QStringLiteral("欠款￥3.00已收取！")});
    EXPECT_EQ(Rows("select [收款方式] from [书籍归还清单] order by [序号] desc").value(0), QStringLiteral("现金"));
    desk->Close();
  }
}

// A scan typed while the "已收取" notice is up: the notice holds it as the question does and stays
// until the librarian closes it; the scan then reaches the book box whole.
TEST_P(ScanAtQuestionTest, AScanTypedAtTheNoticeOfTheMoneyTakenReachesTheBookBox) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  OwingReader();
  TfrmbookLend* desk = DeskOnScreen();
  QStringList told;
  bool stayed = false;
  OnEachWindow([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    if (QAbstractButton* yes = Button(box, QStringLiteral("是"))) {
      xinput::Click(yes->mapToGlobal(yes->rect().center()));
      return;
    }
    told << box->text();
    test_support::Activate(box);
    xinput::Type(QStringLiteral("NY7"));
    xinput::Tap("Return");
    ASSERT_TRUE(xinput::ReadUpTo(box->winId()));
    stayed = box->isVisible();
    QAbstractButton* ok = box->buttons().value(0);
    ASSERT_TRUE(ok);
    if (stayed) xinput::Click(ok->mapToGlobal(ok->rect().center()));
  });
  xinput::Type(QStringLiteral("R1"));
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
  EXPECT_TRUE(stayed) << "the scan's Enter closed the notice";
  // No window manager runs here to give the desk its focus back once the box is gone.
  if (!QApplication::activeWindow()) test_support::Activate(desk);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desk->ListView1->Count() == 1; }, 5000))
      << "book box: " << desk->Edit7->Text().toStdString() << ", " << test_support::FocusName();
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
  EXPECT_EQ(told, QStringList{QStringLiteral("欠款￥3.00已收取！")});
  EXPECT_EQ(Rows("select [收款方式] from [书籍归还清单]"), QStringList{QStringLiteral("现金")});
  desk->Close();
}

BOTH_ENGINES(ScanAtQuestionTest);
