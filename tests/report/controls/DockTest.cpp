// Docks and tool bars: rows, dragging, floating, docking and the places kept between runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Application.h"
#include "report/controls/RpDock.h"

using namespace report;
using namespace platform::ui;

namespace {

struct DockWindow {
  TForm& form = *Application::Instance().CreateForm<TForm>();
  TrpDock* top;
  TrpDock* right;
  TrpToolBar* bar;
  QList<TrpTBButton*> buttons;

  DockWindow() {
    form.resize(600, 400);
    top = new TrpDock(form.Client(), alTop);
    top->SetName("TopDock");
    right = new TrpDock(form.Client(), alRight);
    right->SetName("RightDock");
    bar = new TrpToolBar(top);
    bar->SetName("StdBar");
    for (int i = 0; i < 3; ++i) {
      auto* b = new TrpTBButton(bar);
      b->SetName(QString("Btn%1").arg(i));
      b->resize(22, 22);
      b->move(11 + i * 22, 1);
      buttons << b;
    }
    bar->DockTo(top);
    bar->FitButtons();
    form.Show();
    Realign(form.Client());
    QApplication::processEvents();
  }
  // The drag box dragged by (dx, dy) in screen pixels.
  void Drag(int dx, int dy) {
    const QPoint start = bar->DragBox()->mapToGlobal(QPoint(5, 5));
    bar->DragStart(start);
    bar->DragMove(start + QPoint(dx, dy));
    bar->DragEnd();
  }
};

}  // namespace

TEST(TrpDock, RowsFollowTheToolBars) {
  DockWindow w;
  EXPECT_EQ(w.bar->y(), 0);
  EXPECT_EQ(w.top->height(), 26 + 1);
  // Buttons take the dock's direction: left-aligned, one after the other.
  EXPECT_EQ(w.buttons[0]->Align(), alLeft);
  EXPECT_EQ(w.bar->width(), 11 + 3 * 22 + 4);
  auto* second = new TrpToolBar(w.top);
  second->SetName("SecondBar");
  second->resize(60, 26);
  second->move(200, 0);
  second->show();
  w.top->ArrangeToolbars();
  // Less than a row down: nothing; a whole row: one row lower, the dock one row thicker.
  w.Drag(0, 20);
  EXPECT_EQ(w.bar->y(), 0);
  w.Drag(0, 30);
  EXPECT_EQ(w.bar->y(), 26);
  EXPECT_EQ(w.top->height(), 2 * 26 + 1);
  // Removing the only tool bar of a row closes the row; an empty dock is 1 pixel thick.
  delete second;
  w.top->ArrangeToolbars();
  EXPECT_EQ(w.bar->y(), 0);
  w.top->ArrangeToolbars();
  EXPECT_EQ(w.top->height(), 27);
  w.bar->setParent(nullptr);
  w.top->ArrangeToolbars();
  EXPECT_EQ(w.top->height(), 1);
  delete w.bar;
  Application::Reset();
}

TEST(TrpDock, DraggedPastTheStartItFloatsAndDocksAgainTurned) {
  DockWindow w;
  w.bar->SetCanFloat(false);
  w.bar->move(40, 0);
  w.Drag(-70, 0);
  EXPECT_FALSE(w.bar->Floating());
  EXPECT_EQ(w.bar->x(), 0);  // stops at the dock's start
  w.bar->SetCanFloat(true);
  w.Drag(-30, 0);
  ASSERT_TRUE(w.bar->Floating());
  ASSERT_NE(w.bar->FloatWindow(), nullptr);
  EXPECT_FALSE(w.bar->DragBox()->isVisibleTo(w.bar));
  w.bar->FloatWindow()->DragRelease(QCursor::pos());
  // Dropped over the right dock: vertical, its buttons stacked top to bottom.
  const QPoint overRight = w.right->mapTo(&w.form, QPoint(0, 50));
  ASSERT_TRUE(w.bar->DockAtPoint(&w.form, overRight));
  w.bar->DragEnd();
  EXPECT_FALSE(w.bar->Floating());
  EXPECT_EQ(w.bar->Dock(), w.right);
  EXPECT_GT(w.bar->height(), w.bar->width());
  EXPECT_EQ(w.buttons[0]->Align(), alTop);
  EXPECT_LT(w.buttons[0]->y(), w.buttons[1]->y());
  EXPECT_EQ(w.buttons[0]->x(), w.buttons[1]->x());
  // A tool bar for horizontal docks only does not dock there.
  w.bar->DockTo(w.top);
  w.bar->SetOrientation(toHorzOnly);
  w.bar->FloatAt(100, 100);
  EXPECT_FALSE(w.bar->DockAtPoint(&w.form, overRight));
  EXPECT_TRUE(w.bar->Floating());
  Application::Reset();
}

TEST(TrpDock, PlacesAreKeptBetweenRuns) {
  QTemporaryDir home;
  qputenv("LIBRARY_HOME", home.path().toUtf8());
  {
    DockWindow w;
    w.bar->DockTo(w.right);
    w.bar->FitButtons();
    SaveToolbarPosition(*w.bar);
    Application::Reset();
  }
  {
    DockWindow w;  // starts in the top dock
    RestoreToolbarPosition(*w.bar);
    EXPECT_EQ(w.bar->Dock(), w.right);
    EXPECT_TRUE(w.bar->IsVisible());
    EXPECT_GT(w.bar->height(), w.bar->width());
    // Floating and hidden come back too.
    w.bar->FloatAt(120, 80);
    w.bar->SetIsVisible(false);
    SaveToolbarPosition(*w.bar);
    Application::Reset();
  }
  {
    DockWindow w;
    RestoreToolbarPosition(*w.bar);
    EXPECT_TRUE(w.bar->Floating());
    EXPECT_FALSE(w.bar->IsVisible());
    Application::Reset();
  }
  qunsetenv("LIBRARY_HOME");
}
