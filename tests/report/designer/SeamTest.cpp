// The engine opens the registered designer; saving and closing the window.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "support/ProgramFolder.h"
#include "DesignerFixture.h"
#include "report/DesignerSeam.h"
#include "report/barcode/BarCodeView.h"
#include "report/designer/FieldsWindow.h"
#include "support/Pictures.h"

using namespace report;
using namespace platform::ui;

// Checks the way from the report engine to the designer window and back: what OpenDesigner
// returns, how saving and closing treat changes, and how a shipped template appears. Most tests
// put objects on the fixture's page first and then call Open(), which shows them in `form`. The
// answer to a dialog is queued on `boxes` before the click or call that raises it, because that
// call does not come back until the dialog has been answered.
TEST_F(DesignerTest, OpenDesignerWithoutADesignerReturnsTwo) {
  SetDesignerClass(nullptr);
  TrpReport empty;
  // With no class registered there is no window to run, so the result is the code 2 instead of a
  // modal result. The report still gains its page.
  EXPECT_EQ(empty.OpenDesigner(), 2);
  EXPECT_EQ(empty.Pages().Count(), 1) << "an empty page is added";
}

TEST_F(DesignerTest, OpenDesignerReturnsTheWindowsModalResult) {
  Add<TrpMemoView>(10, 10, 50, 20);
  // The handler runs while the window is modal, so this is where DesignerInstance can be seen
  // pointing at it. The mrOk returned here is what OpenDesigner hands back; afterwards the
  // instance is cleared and EngineMode is 0 again.
  boxes.ExpectModal("TrpDesignerForm", [](TForm& f) {
    EXPECT_EQ(DesignerInstance, dynamic_cast<TrpReportDesigner*>(&f));
    return mrOk;
  });
  EXPECT_EQ(rep.OpenDesigner(), mrOk);
  EXPECT_EQ(DesignerInstance, nullptr);
  EXPECT_EQ(EngineMode, 0);
}

TEST_F(DesignerTest, SaveWritesTheMovedObjectAndAFailedSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  auto* memo = Add<TrpMemoView>(10, 10, 50, 20);
  const QString file = dir.filePath("label.rpf");
  ASSERT_TRUE(rep.SaveTemplateFile(file));
  ASSERT_TRUE(rep.OpenTemplateFile(file));
  memo = static_cast<TrpMemoView*>(page().At(0));
  Open();
  EXPECT_FALSE(form->FileBtn3->isEnabled());
  Click(QPoint(20, 15));
  // Ctrl+Right moves the selected memo by one unit, from 10 to 11, and that change is what enables
  // the save button.
  QTest::keyClick(surface(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_TRUE(form->FileBtn3->isEnabled());
  QTest::mouseClick(form->FileBtn3, Qt::LeftButton);
  EXPECT_FALSE(form->Modified());
  // A fresh report reads the file, so the 11 comes from the disk and not from the page in memory.
  TrpReport back;
  ASSERT_TRUE(back.OpenTemplateFile(file));
  EXPECT_EQ(back.Pages().PageAt(0)->At(0)->Left, 11);

  // A folder cannot be written: the window says so and the file on disk stays.
  QTest::keyClick(surface(), Qt::Key_Right, Qt::ControlModifier);
  // The folder "missing" was never created, so the write fails. The memo stands at 12 in memory by
  // now, while the first file must still say 11.
  form->DocumentName = dir.filePath("missing/label.rpf");
  boxes.Expect(RequestKind::Message, "无法保存", Answer::Button(idOK));
  QTest::mouseClick(form->FileBtn3, Qt::LeftButton);
  // The failed save leaves the change marked as unsaved, so closing would still ask about it.
  EXPECT_TRUE(form->Modified());
  TrpReport again;
  ASSERT_TRUE(again.OpenTemplateFile(file));
  EXPECT_EQ(again.Pages().PageAt(0)->At(0)->Left, 11);
}

TEST_F(DesignerTest, ClosingAsksOnlyWhenChanged) {
  Add<TrpMemoView>(10, 10, 50, 20);
  Open();
  form->Close();
  EXPECT_FALSE(form->isVisible()) << "unchanged: closes without asking";
  form->Show();
  Click(QPoint(20, 15));
  QTest::keyClick(surface(), Qt::Key_Down, Qt::ControlModifier);
  boxes.Expect(RequestKind::Message, "保存变动", Answer::Button(idCancel));
  form->Close();
  EXPECT_TRUE(form->isVisible()) << "Cancel keeps the window open";
  // Cancel left the change pending, so the second close asks again; this time No drops the change
  // and lets the window go.
  boxes.Expect(RequestKind::Message, "保存变动", Answer::Button(idNo));
  form->Close();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(DesignerTest, AShippedLabelTemplateOpensWithItsBandsAndObjects) {
  // The bar code class is registered before loading, so that the template's record can become a
  // TrpBarCodeView, which the count below looks for by class name.
  RegisterBarCodeView();
  ASSERT_TRUE(rep.OpenTemplateFile(testing_support::SourceDir() + "/resources/report/bookCode.rpf"));
  Open();
  int bands = 0, barcodes = 0;
  for (int i = 0; i < page().Count(); ++i) {
    bands += page().At(i)->ObjectType == 2;
    barcodes += page().At(i)->ClassName() == QLatin1String("TrpBarCodeView");
  }
  EXPECT_GE(bands, 1);
  EXPECT_EQ(barcodes, 1);
  // Comparing neighbours is enough: if a band stood anywhere after another object, some band would
  // directly follow a non-band.
  for (int i = 1; i < page().Count(); ++i)
    EXPECT_FALSE(page().At(i)->ObjectType == 2 && page().At(i - 1)->ObjectType != 2) << "bands come first";
  // The whole screen with the fields window open, for a person to look at.
  if (qEnvironmentVariableIsSet("LIBRARY_SCREENSHOTS")) {
    form->SetWindowState(wsMaximized);
    const QSize screen = form->screen()->availableGeometry().size();
    // The window system maximizes in its own time, so the test waits up to ten seconds for the
    // frame to fill the available area before it clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().size() == screen; }, 10000));
    Click(QPoint(page().At(page().Count() - 1)->Left + 5, page().At(page().Count() - 1)->Top + 5));
    form->ShowFieldsWindow(true);
    ASSERT_TRUE(form->FieldsWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->FieldsWindow.data(), 10000));
    QCoreApplication::processEvents();  // the paints the new sizes asked for
    test_support::KeepPicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "designer-seam");
  }
}
