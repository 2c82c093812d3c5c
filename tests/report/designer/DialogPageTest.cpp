// Dialog pages in the designer: the tools each kind of page offers, adding a dialog page, its
// window, and placing dialog controls on it.
#include <QTabBar>

#include "DesignerFixture.h"
#include "report/designer/PageForm.h"
#include "report/dialog/DialogControls.h"

using namespace report;
using namespace platform::ui;
using report::designer::TrpPageForm;

namespace {

class DialogDesignTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    RegisterDialogControls();
  }
  // The add-in tools shown, by the class they insert.
  QStringList ShownAddIns() {
    QStringList out;
    for (int i = 0; i < form->AddInTools.size(); ++i)
      if (form->ToolShown(form->AddInTools[i])) out << AddInAt(i)->ClassName();
    return out;
  }
  void ClickTab(int i) { QTest::mouseClick(form->Tab1, Qt::LeftButton, {}, form->Tab1->tabRect(i).center()); }
  // A report with a report page and a dialog page, designed on the dialog page.
  TrpPage& OpenOnDialogPage() {
    rep.Pages().Add();
    rep.Pages().PageAt(1)->PageType = 1;
    Open();
    ClickTab(1);
    return *rep.Pages().PageAt(1);
  }
  // The offscreen platform cannot stack the dialog page's window over the designer, so the
  // pointer's move reaches the surface directly.
  void ClickInDialog(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, surface()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(surface(), &move);
    QTest::mouseClick(surface(), Qt::LeftButton, {}, p);
  }
  TSpeedButton* ToolFor(const char* className) {
    for (int i = 0; i < AddInCount(); ++i)
      if (AddInAt(i)->ClassName() == QLatin1String(className)) return form->AddInTools[i];
    return nullptr;
  }
  QStringList DialogClasses() {
    QStringList out;
    for (int i = 0; i < AddInCount(); ++i)
      if (AddInAt(i)->IsDialogControl()) out << AddInAt(i)->ClassName();
    return out;
  }
};

}  // namespace

TEST_F(DialogDesignTest, EachKindOfPageOffersOnlyItsOwnTools) {
  rep.Pages().Add();
  rep.Pages().PageAt(1)->PageType = 1;
  Open();
  ASSERT_EQ(DialogClasses().size(), 6);
  for (const QString& c : DialogClasses()) EXPECT_FALSE(ShownAddIns().contains(c)) << c.toStdString();
  for (TSpeedButton* b : {form->OB1, form->OB2, form->OB3, form->OB4, form->OB5, form->OB6})
    EXPECT_TRUE(form->ToolShown(b)) << b->Name().toStdString();

  QTest::mouseClick(form->OB2, Qt::LeftButton);
  ClickTab(1);  // the dialog page
  EXPECT_EQ(ShownAddIns(), DialogClasses());
  EXPECT_TRUE(form->ToolShown(form->OB1));
  for (TSpeedButton* b : {form->OB2, form->OB3, form->OB4, form->OB5, form->OB6})
    EXPECT_FALSE(form->ToolShown(b)) << b->Name().toStdString();
  EXPECT_EQ(form->ActiveTool(), -1) << "a tool that went away is not left pressed";

  ClickTab(0);
  EXPECT_TRUE(form->ToolShown(form->OB2));
  for (const QString& c : DialogClasses()) EXPECT_FALSE(ShownAddIns().contains(c)) << c.toStdString();
}

TEST_F(DialogDesignTest, AddedDialogPageIsDesignedInItsOwnWindowAndTakesControls) {
  Open();
  QTest::mouseClick(form->PgB4, Qt::LeftButton);
  ASSERT_EQ(rep.Pages().Count(), 2);
  TrpPage& dialog = *rep.Pages().PageAt(1);
  EXPECT_EQ(dialog.PageType, 1);
  EXPECT_FALSE(dialog.Name.isEmpty());
  EXPECT_TRUE(form->Modified());
  EXPECT_EQ(form->Tab1->count(), 2);
  EXPECT_EQ(form->Tab1->currentIndex(), 1);
  ASSERT_TRUE(form->DialogWindow);
  TrpPageForm* window = form->DialogWindow;
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->windowTitle(), dialog.Caption);
  EXPECT_EQ(QRect(window->Left(), window->Top(), window->Width(), window->Height()),
            QRect(dialog.Left, dialog.Top, dialog.Width, dialog.Height));
  EXPECT_EQ(surface()->window(), window) << "the surface moved into the dialog page's window";
  EXPECT_EQ(surface()->size(), window->Client()->size());

  // A button control from the tools, drawn as a button where it was put.
  TSpeedButton* tool = ToolFor("TrpButtonControl");
  ASSERT_TRUE(tool);
  QImage before = surface()->grab().toImage();
  QTest::mouseClick(tool, Qt::LeftButton);
  ClickInDialog(QPoint(41, 41));
  ASSERT_EQ(dialog.Count(), 1);
  auto* button = dynamic_cast<TrpButtonControl*>(dialog.At(0));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Bounds(), QRect(40, 40, 75, 25));
  EXPECT_TRUE(button->DesignSelected);
  QImage after = surface()->grab().toImage();
  int changed = 0;
  for (int y = 45; y < 60; ++y)
    for (int x = 45; x < 110; ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  EXPECT_GT(changed, 20) << "the control is painted on the page";

  // Its own properties in the inspector.
  TypeProperty("Caption", "确定");
  EXPECT_EQ(button->Caption(), "确定");
  TypeProperty("ModalResult", "1");
  EXPECT_EQ(button->ModalResult, 1);

  // The Edit menu adds another, with a name of its own.
  test_support::Choose(form->MainMenu1->Items(), "编辑(&E)/添加对话框(&f)");
  ASSERT_EQ(rep.Pages().Count(), 3);
  EXPECT_EQ(rep.Pages().PageAt(2)->PageType, 1);
  EXPECT_NE(rep.Pages().PageAt(2)->Name, dialog.Name);
  EXPECT_EQ(form->PageIndex, 2);
  EXPECT_EQ(form->DialogWindow, window) << "one window serves every dialog page";
  EXPECT_EQ(dialog.Count(), 1);
}

TEST_F(DialogDesignTest, DialogPageFormFollowsItsPropertiesAndItsWindow) {
  TrpPage& dialog = OpenOnDialogPage();
  ASSERT_TRUE(form->DialogWindow);
  TrpPageForm* window = form->DialogWindow;

  // Nothing selected: the inspector shows the page's form.
  TypeProperty("Caption", "查询条件");
  EXPECT_EQ(dialog.Caption, "查询条件");
  EXPECT_EQ(window->windowTitle(), "查询条件");
  TypeProperty("Width", "420");
  EXPECT_EQ(dialog.Width, 420);
  EXPECT_EQ(window->Width(), 420);
  TypeProperty("BorderStyle", "bsSizeable");
  EXPECT_EQ(dialog.BorderStyle, 2);

  // Moving the window moves the page.
  form->SetModified(false);
  window->move(window->Left() + 30, window->Top() + 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.Left, window->Left());
  EXPECT_EQ(dialog.Top, window->Top());
  EXPECT_TRUE(form->Modified());

  // The window will not close on its own, and goes and comes with the designer.
  window->close();
  EXPECT_TRUE(window->isVisible());
  form->Hide();
  EXPECT_FALSE(window->isVisible());
  form->Show();  // shows the first page again
  ClickTab(1);
  ASSERT_TRUE(form->DialogWindow);
  EXPECT_TRUE(form->DialogWindow->isVisible());
  EXPECT_EQ(form->DialogWindow->windowTitle(), "查询条件");
  // A report page takes the surface back.
  ClickTab(0);
  EXPECT_FALSE(form->DialogWindow);
  EXPECT_EQ(surface()->window(), form);
  EXPECT_EQ(surface()->parentWidget(), form->ScrollBox1->Content());
}

TEST_F(DialogDesignTest, ClipboardKeysWorkInTheDialogPageWindow) {
  TrpPage& dialog = OpenOnDialogPage();
  QTest::mouseClick(ToolFor("TrpEditControl"), Qt::LeftButton);
  ClickInDialog(QPoint(20, 20));
  ASSERT_EQ(dialog.Count(), 1);
  QTest::keyClick(surface(), 'c', Qt::ControlModifier);
  QTest::keyClick(surface(), 'v', Qt::ControlModifier);
  ASSERT_EQ(dialog.Count(), 2) << "Ctrl+C, Ctrl+V copy the control";
  EXPECT_NE(dialog.At(0)->Name, dialog.At(1)->Name);
  QTest::keyClick(surface(), 'a', Qt::ControlModifier);
  EXPECT_EQ(form->SelectedCount(), 2);
  QTest::keyClick(surface(), 'x', Qt::ControlModifier);
  EXPECT_EQ(dialog.Count(), 0) << "Ctrl+X cuts them";
}
