// 选择皮肤 on the real main window: a skin whose archive cannot be read is said in Chinese, and
// what is kept (the INI the next start reads) and ticked is the standard look then shown; the
// skin chosen after it stands on the main window, maximised or not, as when chosen first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "MainMenu.h"
#include "platform/text/IniFile.h"
#include "platform/ui/ScriptedResponder.h"
#include "skin/SkinEngine.h"
#include "skin/SkinWindow.h"
#include "skin/SkinWindow.h"
#include "support/Drive.h"
#include "support/ProgramFolder.h"

namespace {

using namespace platform::ui;
using shell::frmmain;

// How the main window stands: its size, its client's, where its tool bar's last button ends
// inside it and whether the skin draws it maximised.
struct Look {
  QSize window, client;
  QRect lastButton;
  bool maximised = false;
  bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& l) {
  return out << "window " << l.window.width() << "x" << l.window.height() << ", client " << l.client.width() << "x"
             << l.client.height() << ", last button at " << l.lastButton.x() << "," << l.lastButton.y() << " "
             << l.lastButton.width() << "x" << l.lastButton.height() << (l.maximised ? ", maximised" : "");
}

Look LookOf() {
  QApplication::processEvents();
  Look l;
  l.window = frmmain->size();
  l.client = QSize(frmmain->ClientWidth(), frmmain->ClientHeight());
  QWidget* last = nullptr;
  for (auto* b : frmmain->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!b->isHidden() && (!last || b->x() > last->x())) last = b;
  if (last) l.lastButton = QRect(last->mapTo(frmmain, QPoint(0, 0)), last->size()) & frmmain->rect();
  if (auto* w = shell::frmlogin->se->FindSkinWindow(frmmain)) l.maximised = w->IsMaximized();
  return l;
}

class SkinChoiceTest : public main_menu::ProgramTest {
 protected:
  void SetUp() override {
    main_menu::ProgramTest::SetUp();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    main_menu::ProgramTest::TearDown();
  }

  void Damage(const char* skin) {
    QFile file(folder.file(QStringLiteral("skin/") + skin));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("PK\x03\x04") + QByteArray(200, 'x'));
  }
  void ExpectDamageSaid(const char* skin) {
    boxes.Expect(RequestKind::Message, [skin](const Request& r) {
      EXPECT_TRUE(r.text.startsWith(QStringLiteral("皮肤文件已损坏"))) << r.text.toStdString();
      EXPECT_TRUE(r.text.contains(QString::fromUtf8(skin))) << r.text.toStdString();
      return Answer::Button(idOK);
    });
  }
  QString Kept() const { return platform::text::TIniFile(folder.file("set_ini/init_ini.ini")).ReadString("skin", "s", ""); }
  static QStringList Ticked() {
    QStringList out;
    for (const char* item : {"N144", "N149", "N150", "N151", "N152", "N146", "N147", "N154"})
      if (frmmain->MenuItem(item)->Checked()) out << item;
    return out;
  }

  void FailedThenGood(bool maximised);

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

// Hidden and shown again, a window is a new one to the window manager, which may drop its
// maximised state: the skin then draws its frame inside the normal size.
struct HideCounter : QObject {
  int hides = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++hides;
    return false;
  }
};

void SkinChoiceTest::FailedThenGood(bool maximised) {
  Damage("mdd_winter.skz");
  main_menu::StartProgram();
  main_menu::Login();
  test_support::Activate(frmmain);
  if (maximised)
    frmmain->setWindowState(frmmain->windowState() | Qt::WindowMaximized);
  else
    frmmain->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([maximised] { return frmmain->isMaximized() == maximised; }));
  HideCounter counter;
  frmmain->installEventFilter(&counter);
  // The frame 春 wears chosen on the standard look.
  test_support::Choose(frmmain->MenuItem("N149"));
  const Look spring = LookOf();
  test_support::Choose(frmmain->MenuItem("N154"));
  const Look plain = LookOf();

  ExpectDamageSaid("mdd_winter.skz");
  test_support::Choose(frmmain->MenuItem("N152"));  // 冬
  EXPECT_FALSE(shell::frmlogin->se->Active());
  EXPECT_EQ(Kept().toStdString(), "无");
  EXPECT_EQ(Ticked().join(",").toStdString(), "N154");
  EXPECT_EQ(LookOf(), plain);

  test_support::Choose(frmmain->MenuItem("N149"));
  EXPECT_TRUE(shell::frmlogin->se->Active());
  EXPECT_EQ(Kept().toStdString(), "mdd_spring.skz");
  EXPECT_EQ(Ticked().join(",").toStdString(), "N149");
  EXPECT_EQ(LookOf(), spring);
  frmmain->removeEventFilter(&counter);
  if (maximised) EXPECT_EQ(counter.hides, 0) << "the maximised main window was hidden by a skin's change";
  EXPECT_EQ(frmmain->isMaximized(), maximised);
}

TEST_F(SkinChoiceTest, AFailedSkinIsNotKeptAndTheNextSkinStandsAsIfChosenFirst) { FailedThenGood(true); }
TEST_F(SkinChoiceTest, OnANormalWindowTheSkinAfterAFailedOneStandsAsIfChosenFirst) { FailedThenGood(false); }

// Kept from an earlier run, the damaged skin is said at the start, which then keeps the standard
// look for the next.
TEST_F(SkinChoiceTest, ADamagedSkinKeptFromAnEarlierRunIsSaidAndNotTriedAgain) {
  Damage("mdd_winter.skz");
  platform::text::TIniFile(folder.file("set_ini/init_ini.ini")).WriteString("skin", "s", "mdd_winter.skz");
  ExpectDamageSaid("mdd_winter.skz");
  main_menu::StartProgram();
  main_menu::Login();
  EXPECT_FALSE(shell::frmlogin->se->Active());
  EXPECT_EQ(Kept().toStdString(), "无");
  EXPECT_EQ(Ticked().join(",").toStdString(), "N154");
}

}  // namespace
