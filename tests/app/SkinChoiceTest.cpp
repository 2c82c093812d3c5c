// 选择皮肤 on the real main window, chosen with the mouse: a skin whose archive cannot be read or
// is missing is said in Chinese, and what is kept (the INI the next start reads) and ticked in the
// menu on the screen is the look then shown; the skin chosen after it stands on the main window,
// maximised or not, as when chosen first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "MainMenu.h"
#include "platform/text/IniFile.h"
#include "platform/ui/ScriptedResponder.h"
#include "skin/SkinEngine.h"
#include "skin/SkinWindow.h"
#include "skin/SkinWindow.h"
#include "support/Drive.h"
#include "support/ProgramFolder.h"
#include "support/XInput.h"

namespace {

using namespace platform::ui;
using shell::frmmain;
namespace xinput = testing_support::xinput;

QString Caption(const QAction* a) { return a->text().section(u'\t', 0, 0).remove(u'&'); }

// 选择皮肤 opened with a click on the main window's menu bar (the skin's own bar when skinned).
QMenu* OpenSkinMenu() {
  QMenuBar* bar = nullptr;
  for (QMenuBar* b : frmmain->findChildren<QMenuBar*>())
    if (b->isVisible()) bar = b;
  if (!bar) return nullptr;
  QAction* top = nullptr;
  for (QAction* a : bar->actions())
    if (Caption(a) == QStringLiteral("选择皮肤")) top = a;
  if (!top) return nullptr;
  xinput::Click(bar->mapToGlobal(bar->actionGeometry(top).center()));
  QMenu* menu = nullptr;
  QTest::qWaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() && QGuiApplication::mouseButtons() == Qt::NoButton;
  });
  return menu && menu->isVisible() ? menu : nullptr;
}

// The skins the menu on the screen shows ticked.
QStringList TickedOnScreen() {
  QMenu* menu = OpenSkinMenu();
  if (!menu) return {"<no menu>"};
  QStringList out;
  for (QAction* a : menu->actions())
    if (a->isChecked()) out << Caption(a);
  const QPointer<QMenu> shown(menu);
  xinput::Tap("Escape");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); })) << "the menu stayed open";
  return out;
}

// A skin chosen with the mouse in 选择皮肤.
void ChooseOnScreen(const QString& skin) {
  QMenu* menu = OpenSkinMenu();
  ASSERT_TRUE(menu) << "选择皮肤 did not open";
  QAction* item = nullptr;
  for (QAction* a : menu->actions())
    if (Caption(a) == skin) item = a;
  ASSERT_TRUE(item && item->isEnabled()) << skin.toStdString();
  const QPointer<QMenu> shown(menu);
  xinput::Click(menu->mapToGlobal(menu->actionGeometry(item).center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); })) << "the menu stayed open";
  QApplication::processEvents();
}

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
    if (!xinput::Available()) GTEST_SKIP() << "no X server (run as the _x11 test)";
    main_menu::ProgramTest::SetUp();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  }
  void TearDown() override {
    if (IsSkipped()) return;
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    main_menu::ProgramTest::TearDown();
  }

  void Damage(const char* skin) {
    QFile file(folder.file(QStringLiteral("skin/") + skin));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("PK\x03\x04") + QByteArray(200, 'x'));
  }
  void Remove(const char* skin) { ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("skin/") + skin))); }
  void ExpectSaid(const char* start, const char* skin) {
    boxes.Expect(RequestKind::Message, [start, skin](const Request& r) {
      EXPECT_TRUE(r.text.startsWith(QString::fromUtf8(start))) << r.text.toStdString();
      EXPECT_TRUE(r.text.contains(QString::fromUtf8(skin))) << r.text.toStdString();
      return Answer::Button(idOK);
    });
  }
  void ExpectDamageSaid(const char* skin) { ExpectSaid("皮肤文件已损坏", skin); }
  void ExpectMissingSaid(const char* skin) { ExpectSaid("找不到皮肤文件", skin); }
  void Restart() {
    Application::Reset();
    main_menu::StartProgram();
    main_menu::Login();
    test_support::Activate(frmmain);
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
  ChooseOnScreen(QStringLiteral("冬"));
  EXPECT_FALSE(shell::frmlogin->se->Active());
  EXPECT_EQ(Kept().toStdString(), "无");
  EXPECT_EQ(Ticked().join(",").toStdString(), "N154");
  EXPECT_EQ(TickedOnScreen().join(",").toStdString(), "不用皮肤");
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

// A skin whose archive is gone, chosen over a skin and over the standard look: said, and the look
// shown stays, as do the INI and the tick; the next start puts on the look that was shown.
TEST_F(SkinChoiceTest, AMissingSkinIsSaidAndNeitherKeptNorTickedAndTheNextStartAgrees) {
  Remove("mdd_summer.skz");
  main_menu::StartProgram();
  main_menu::Login();
  test_support::Activate(frmmain);
  ChooseOnScreen(QStringLiteral("春"));
  const Look spring = LookOf();
  ExpectMissingSaid("mdd_summer.skz");
  ChooseOnScreen(QStringLiteral("夏"));
  EXPECT_TRUE(shell::frmlogin->se->Active());
  EXPECT_TRUE(shell::frmlogin->se->SkinFile().endsWith("mdd_spring.skz")) << shell::frmlogin->se->SkinFile().toStdString();
  EXPECT_EQ(LookOf(), spring);
  EXPECT_EQ(Kept().toStdString(), "mdd_spring.skz");
  EXPECT_EQ(Ticked().join(",").toStdString(), "N149");
  EXPECT_EQ(TickedOnScreen().join(",").toStdString(), "春");

  Restart();
  EXPECT_TRUE(shell::frmlogin->se->Active());
  EXPECT_TRUE(shell::frmlogin->se->SkinFile().endsWith("mdd_spring.skz")) << shell::frmlogin->se->SkinFile().toStdString();
  EXPECT_EQ(TickedOnScreen().join(",").toStdString(), "春");

  ChooseOnScreen(QStringLiteral("不用皮肤"));
  const Look plain = LookOf();
  ExpectMissingSaid("mdd_summer.skz");
  ChooseOnScreen(QStringLiteral("夏"));
  EXPECT_FALSE(shell::frmlogin->se->Active());
  EXPECT_EQ(LookOf(), plain);
  EXPECT_EQ(Kept().toStdString(), "无");
  EXPECT_EQ(TickedOnScreen().join(",").toStdString(), "不用皮肤");
  Restart();
  EXPECT_FALSE(shell::frmlogin->se->Active());
  EXPECT_EQ(TickedOnScreen().join(",").toStdString(), "不用皮肤");
}

// Kept from an earlier run, a damaged or missing skin is said at the start, which then keeps the
// standard look for the next.
TEST_F(SkinChoiceTest, ASkinKeptFromAnEarlierRunThatCannotBePutOnIsSaidAndNotTriedAgain) {
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    if (damaged) Damage("mdd_winter.skz");
    else Remove("mdd_winter.skz");
    platform::text::TIniFile(folder.file("set_ini/init_ini.ini")).WriteString("skin", "s", "mdd_winter.skz");
    if (damaged) ExpectDamageSaid("mdd_winter.skz");
    else ExpectMissingSaid("mdd_winter.skz");
    Restart();
    EXPECT_FALSE(shell::frmlogin->se->Active());
    EXPECT_EQ(Kept().toStdString(), "无");
    EXPECT_EQ(Ticked().join(",").toStdString(), "N154");
    EXPECT_EQ(TickedOnScreen().join(",").toStdString(), "不用皮肤");
  }
}

}  // namespace
