// Skinned forms: the frame's bands where the window's own frame is thicker than the skin's,
// the minimum size the skin sets, the skinned menu bar driven by mouse and keys, and the
// multi-document form (child arrangement, window menu, merged child menus, the maximised
// child's buttons on the bar).
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFrame.h"
#include "skin/SkinItems.h"
#include "skin/SkinMenuBar.h"
#include "skin/SkinWindow.h"

using namespace skin;
using namespace platform::ui;

namespace {

class SkinFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login = Application::Instance().CreateForm<TForm>();
    engine = new TskSkinEngine(login);
  }
  void TearDown() override { Application::Reset(); }
  TForm* NewForm(int w = 400, int h = 300) {
    auto* f = Application::Instance().CreateForm<TForm>();
    f->SetClientWidth(w);
    f->SetClientHeight(h);
    return f;
  }
  void SkinOn(const QString& file) {
    engine->SetSkinFile(file);
    engine->SetActive(true);
    QCoreApplication::processEvents();
  }
  TskSkinWindowVCL* Win(TForm* f) { return qobject_cast<TskSkinWindowVCL*>(engine->FindSkinWindow(f)); }
  static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static TMenuItem* Item(QObject* owner, TMenuItem* parent, const QString& caption, int group = 0) {
    auto* item = new TMenuItem(owner, caption);
    item->SetGroupIndex(group);
    parent->Add(item);
    return item;
  }

  skintest::SkinFiles files;
  TForm* login = nullptr;
  TskSkinEngine* engine = nullptr;
};

QImage Solid(int w, int h, QColor c) {
  QImage i(w, h, QImage::Format_RGB32);
  i.fill(c);
  return i;
}

}  // namespace

TEST_F(SkinFormTest, ThickerOwnFrameShowsFormColouredBandsAndTheSkinSetsTheMinimumSize) {
  // A skin with 2-pixel side borders over a sizeable form whose own frame is 4 pixels wide.
  QList<skinmaker::SkinItem> items = skintest::Items(1);
  for (skinmaker::SkinItem& i : items) {
    if (i.name == "SKIN2_FORMLEFTBORDER") i = skinmaker::BitmapItem("SKIN2_FORMLEFTBORDER", Solid(2, 12, Qt::red));
    if (i.name == "SKIN2_FORMRIGHTBORDER") i = skinmaker::BitmapItem("SKIN2_FORMRIGHTBORDER", Solid(2, 12, Qt::blue));
  }
  TForm* form = NewForm();
  engine->SkinForm(form);
  form->Show();
  SkinOn(files.Write("thin.skz", skintest::Archive(items)));
  TskSkinWindowVCL* w = Win(form);
  ASSERT_TRUE(w && w->Skinned());
  EXPECT_EQ(w->SideFrameWidth, 4);
  EXPECT_EQ(w->FrameMargins().left(), 4);
  EXPECT_EQ(form->ClientWidth(), 400) << "the client keeps its size";
  const QImage frame = Grab(form);
  const int y = frame.height() / 2;
  EXPECT_EQ(frame.pixelColor(0, y), QColor(Qt::red));
  EXPECT_EQ(frame.pixelColor(3, y), engine->GetFormColor()) << "a 2-pixel band in the form colour";
  EXPECT_EQ(frame.pixelColor(frame.width() - 1, y), QColor(Qt::blue));
  EXPECT_EQ(frame.pixelColor(frame.width() - 4, y), engine->GetFormColor());

  // The skin's minimum: the title's width, the caption and bar height; dragging smaller stops there.
  EXPECT_EQ(form->Constraints().MinWidth, engine->MinTitleWidth);
  EXPECT_EQ(form->Constraints().MinHeight, w->MenuBarHeight() + engine->CaptionHeight + 6);
  form->SetBounds(form->Left(), form->Top(), 20, 10);
  EXPECT_GE(form->Width(), engine->MinTitleWidth);
  EXPECT_GE(form->Height(), engine->CaptionHeight + 6);
  engine->SetActive(false);
  EXPECT_EQ(form->Constraints().MinWidth, 0);
  EXPECT_EQ(form->Constraints().MinHeight, 0);
  // A minimum of the form's own stays.
  form->SetConstraints({150, 0, 0, 0});
  engine->SetActive(true);
  EXPECT_EQ(form->Constraints().MinWidth, 150);
}

TEST_F(SkinFormTest, TheSkinnedMenuBarPaintsTheSkinsColoursAndRunsItsItems) {
  TForm* form = NewForm();
  auto* menu = new TMainMenu(form);
  TMenuItem* file = Item(menu, menu->Items(), QStringLiteral("文件"));
  int opened = 0, helped = 0;
  Item(menu, file, QStringLiteral("打开"))->OnClick = [&](QObject*) { ++opened; };
  TMenuItem* help = Item(menu, menu->Items(), QStringLiteral("帮助"));
  help->OnClick = [&](QObject*) { ++helped; };
  TMenuItem* off = Item(menu, menu->Items(), QStringLiteral("停用"));
  off->SetEnabled(false);
  form->SetMenu(menu);
  auto* edit = new TEdit(form);
  edit->SetBounds(10, 10, 100, 22);
  engine->SkinForm(form);
  form->Show();
  SkinOn(files.Shipped(2));
  TskSkinWindowVCL* w = Win(form);
  TskSkinMenuBar* bar = w->MenuBar();
  ASSERT_TRUE(bar && bar->isVisible());
  EXPECT_EQ(form->MenuBar(), nullptr) << "the form's own bar is gone";
  EXPECT_EQ(edit->Top(), 10 + w->MenuBarHeight()) << "controls move under the bar";
  ASSERT_EQ(bar->actions().size(), 3);

  // A hot button: filled and framed in the skin's selected colours; a disabled one is grey.
  QAction* helpButton = bar->actions().at(1);
  const QRect r = bar->actionGeometry(helpButton);
  bar->setActiveAction(helpButton);
  QImage image = Grab(bar);
  EXPECT_EQ(image.pixelColor(r.left(), r.center().y()), engine->GetSkinColor(SKIN2_TOPSELECTEDMENUBORDERCOLOR));
  EXPECT_EQ(image.pixelColor(r.left() + 2, r.top() + 2), engine->GetSkinColor(SKIN2_TOPSELECTEDMENUCOLOR));
  const QRect offRect = bar->actionGeometry(bar->actions().at(2));
  bool grey = false;
  for (int x = offRect.left(); x <= offRect.right(); ++x)
    for (int y = offRect.top(); y <= offRect.bottom(); ++y) grey |= image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
  EXPECT_TRUE(grey);

  // Enter on the open button without sub-items runs it; so does a click.
  QTest::keyClick(bar, Qt::Key_Return);
  EXPECT_EQ(helped, 1);
  bar->setActiveAction(nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
  QCoreApplication::processEvents();
  EXPECT_EQ(helped, 2);
  // The sub-menu's item through its menu.
  QMenu* sub = bar->actions().at(0)->menu();
  ASSERT_TRUE(sub);
  sub->actions().at(0)->trigger();
  EXPECT_EQ(opened, 1);

  // A changed caption shows on the bar; unskinned, the form's own bar returns.
  help->SetCaption(QStringLiteral("说明"));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->MenuBar()->actions().at(1)->text(), QStringLiteral("说明"));
  engine->SetActive(false);
  EXPECT_NE(form->MenuBar(), nullptr);
  EXPECT_EQ(edit->Top(), 10);
}

class SkinMDITest : public SkinFormTest {
 protected:
  void SetUp() override {
    SkinFormTest::SetUp();
    main = NewForm(600, 400);
    main->SetFormStyle(fsMDIForm);
    auto* menu = new TMainMenu(main);
    Item(menu, menu->Items(), QStringLiteral("文件"), 0);
    Item(menu, menu->Items(), QStringLiteral("编辑"), 1);
    windows = Item(menu, menu->Items(), QStringLiteral("窗口"), 9);
    Item(menu, windows, QStringLiteral("层叠"));
    main->SetMenu(menu);
    engine->SkinForm(main);
    main->Show();
    for (int i = 0; i < 3; ++i) {
      TForm* c = NewForm(200, 120);
      c->SetFormStyle(fsMDIChild);
      c->SetCaption(QStringLiteral("子窗口%1").arg(i + 1));
      auto* m = new TMainMenu(c);
      Item(m, m->Items(), QStringLiteral("记录%1").arg(i + 1), 1);
      c->SetMenu(m);
      engine->SkinForm(c);
      c->Show();
      children << c;
    }
    SkinOn(files.Shipped(4));
    w = Win(main);
    w->WindowMenu = windows;
  }
  TForm* main = nullptr;
  TMenuItem* windows = nullptr;
  QList<TForm*> children;
  TskSkinWindowVCL* w = nullptr;
};

TEST_F(SkinMDITest, CascadeAndTilePlaceTheChildrenInTheClientBelowTheBar) {
  ASSERT_TRUE(w->IsMDIForm());
  EXPECT_EQ(w->MDIChildren(), children);
  const QRect area = w->MDIClientRect();
  EXPECT_EQ(area.top(), main->Client()->mapToGlobal(QPoint(0, 0)).y() + w->MenuBarHeight());
  w->CascadeChildren();
  // The last child first, at the client's corner; each earlier one 22 pixels further in.
  for (int i = 0; i < 3; ++i) {
    const QRect g(children[2 - i]->Left(), children[2 - i]->Top(), children[2 - i]->Width(), children[2 - i]->Height());
    EXPECT_EQ(g, QRect(area.left() + 22 * i, area.top() + 22 * i, int(area.width() * 0.8), int(area.height() * 0.6)));
  }
  w->TileChildren(true);
  const int step = area.height() / 3 - 2;
  for (int i = 0; i < 3; ++i) {
    TForm* c = children[2 - i];
    EXPECT_EQ(QRect(c->Left(), c->Top(), c->Width(), c->Height()),
              QRect(area.left(), area.top() + step * i, area.width() - 4, step));
  }
  w->TileChildren(false);
  const int across = area.width() / 3 - 2;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(children[2 - i]->Left(), area.left() + across * i);
  // A minimised child is left where it is and the others share the rest.
  children[0]->SetWindowState(wsMinimized);
  w->TileChildren(true);
  EXPECT_EQ(children[1]->Height(), (area.height() - 25) / 2 - 2);
}

TEST_F(SkinMDITest, TheWindowMenuListsTheShownChildrenAndBringsOneForward) {
  w->RebuildWindowMenu();
  ASSERT_EQ(windows->Count(), 1 + 1 + 3);
  EXPECT_TRUE(windows->Items(1)->IsLine());
  EXPECT_EQ(windows->Items(2)->Caption(), QStringLiteral("子窗口1"));
  children[1]->Hide();
  QCoreApplication::processEvents();
  ASSERT_EQ(windows->Count(), 1 + 1 + 2) << "a hidden child leaves the list";
  EXPECT_EQ(windows->Items(3)->Caption(), QStringLiteral("子窗口3"));
  // Choosing a minimised child restores it.
  children[2]->SetWindowState(wsMinimized);
  windows->Items(3)->Click();
  EXPECT_EQ(children[2]->WindowState(), wsNormal);
  // Unskinned, the added items go.
  engine->SetActive(false);
  EXPECT_EQ(windows->Count(), 1);
}

TEST_F(SkinMDITest, TheActiveChildsMenuMergesIntoTheBarByGroup) {
  SendSkinMessage(main, SKINMSG_MERGEMENU, children[1], children[1]->Menu());
  QStringList captions;
  for (TMenuItem* item : w->BarItems) captions << item->Caption();
  EXPECT_EQ(captions, (QStringList{"文件", "记录2", "窗口"})) << "the child's group 1 replaces 编辑";
  QStringList shown;
  for (QAction* a : w->MenuBar()->actions()) shown << a->text();
  EXPECT_EQ(shown, captions);
  // The child's own bar stays hidden; its frame asks the main form's client for its frame sizes.
  EXPECT_EQ(Win(children[1])->MenuBarHeight(), 0);
  EXPECT_EQ(Win(children[1])->TopFrameHeight, w->TopFrameHeight);
  SendSkinMessage(main, SKINMSG_MERGEMENU, children[1], nullptr);
  captions.clear();
  for (TMenuItem* item : w->BarItems) captions << item->Caption();
  EXPECT_EQ(captions, (QStringList{"文件", "编辑", "窗口"}));
}

TEST_F(SkinMDITest, AMaximisedChildFillsTheClientAndItsButtonsOnTheBarAct) {
  TForm* child = children[2];
  TskSkinWindowVCL* cw = Win(child);
  child->activateWindow();
  QCoreApplication::processEvents();
  // The maximise button of the child's frame, pressed through the mouse.
  SkinFrame* frame = cw->Frame();
  ASSERT_TRUE(frame);
  frame->Compose();
  const QPoint max = frame->ButtonRect(SkinFrame::MaxBtn).center();
  ASSERT_FALSE(max.isNull());
  QTest::mousePress(frame, Qt::LeftButton, {}, max);
  QTest::mouseRelease(frame, Qt::LeftButton, {}, max);
  QCoreApplication::processEvents();
  ASSERT_TRUE(cw->IsMaximized());
  EXPECT_EQ(child->geometry(), w->MDIClientRect()) << "the child covers the client below the bar";
  EXPECT_EQ(cw->FrameMargins().top(), 0) << "no title of its own";
  // Close, restore and minimise buttons at the bar's right end, in the button colour.
  TskSkinMenuBarControlButton* close = w->MDIButtons[0];
  ASSERT_TRUE(close && close->isVisible());
  EXPECT_EQ(close->Tag, -1381);
  EXPECT_LT(close->x() + close->width(), main->ClientWidth());
  EXPECT_LT(close->y() + close->height(), w->MenuBarHeight() + 2);
  EXPECT_EQ(w->MDIButtons[1]->x(), close->x() - 18);
  const QImage face = Grab(close);
  EXPECT_EQ(face.pixelColor(1, 1), w->MDIButtonColor);
  QEnterEvent enter(QPointF(9, 9), QPointF(9, 9), close->mapToGlobal(QPointF(9, 9)));
  QCoreApplication::sendEvent(close, &enter);
  EXPECT_EQ(Grab(close).pixelColor(0, 0), QColor(Qt::black)) << "hot: a black frame";
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(close, &leave);
  EXPECT_EQ(Grab(close).pixelColor(0, 0), w->MDIButtonColor);
  // Restore through its button: the title and the old place come back, the buttons go.
  QTest::mouseClick(w->MDIButtons[1], Qt::LeftButton, {}, QPoint(9, 9));
  EXPECT_FALSE(cw->IsMaximized());
  EXPECT_EQ(cw->FrameMargins().top(), engine->CaptionHeight);
  EXPECT_FALSE(close->isVisible());
  // Maximised again, its close button closes it.
  cw->MaximizeRestore();
  ASSERT_TRUE(close->isVisible());
  QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(9, 9));
  EXPECT_FALSE(child->isVisible());
}

TEST_F(SkinFormTest, TheSystemMenuFollowsTheCaptionButtonsAndActsOnItsWindow) {
  TForm* form = NewForm();
  form->SetBorderIcons(biSystemMenu | biMinimize);  // no maximise button
  engine->SkinForm(form);
  form->Show();
  SkinOn(files.Shipped(0));
  engine->SetResSysMenuClose(QStringLiteral("关闭(&C)"));
  TskSkinWindow* w = engine->FindSkinWindow(form);
  SkinFrame* frame = w->Frame();
  frame->Compose();
  // A right press on the title opens the menu; its items as the frame drew the buttons.
  QList<bool> enabled;
  QString closeCaption;
  QTimer::singleShot(0, [&] {
    QMenu* menu = engine->SystemMenu();
    for (QAction* a : menu->actions()) enabled << a->isEnabled();
    closeCaption = menu->actions().at(3)->text();
    menu->actions().at(3)->trigger();
    menu->close();
  });
  QTest::mousePress(frame, Qt::RightButton, {}, QPoint(60, 8));
  EXPECT_EQ(engine->SystemMenuWindow(), w);
  EXPECT_EQ(enabled, (QList<bool>{true, false, true, true}));
  EXPECT_EQ(closeCaption, QStringLiteral("关闭(&C)"));
  EXPECT_FALSE(form->isVisible()) << "关闭 closed the window the menu was opened for";
}
