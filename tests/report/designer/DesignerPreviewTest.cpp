// The designer's 预览 with its own windows painted and resized while the preview is open, under
// no skin and under skins (which repaint the whole designer when the preview takes the focus):
// the build reads the template back, so nothing the designer paints may come from the pages it
// showed before.
#include <QDir>
#include <QScopeGuard>

#include "support/ProgramFolder.h"
#include "DesignerFixture.h"
#include "report/preview/PreviewForm.h"
#include "skin/SkinEngine.h"

using namespace report;
using namespace platform::ui;

TEST_F(DesignerTest, WhileThePreviewIsOpenTheDesignerRepaintsAndResizesAndDesignsAfterwards) {
  InstallPreviewWindow();
  const auto unhook = qScopeGuard([] { engine::SetPreviewWindowHook(nullptr); });
  AddBand(ReportTitle, 20, 120);
  Add<TrpMemoView>(40, 40, 120, 24)->Memo = QStringList{"城南图书馆"};
  Open();
  auto* login = Application::Instance().CreateForm<TForm>();
  auto* skins = new skin::TskSkinEngine(login);
  skins->SkinForm(form);
  const QDir folder(testing_support::SourceDir() + "/resources/skin");
  // No skin, 橘红色, 办公模式.
  for (const QString& file : {QString(), QStringLiteral("SportsOrange.skz"), QStringLiteral("DiamondBlue.skz")}) {
    SCOPED_TRACE(file.isEmpty() ? "no skin" : file.toStdString());
    if (!file.isEmpty()) skins->SetSkinFile(folder.filePath(file));
    skins->SetActive(!file.isEmpty());
    form->resize(1200, 900);
    QCoreApplication::processEvents();
    Click(QPoint(60, 50));
    ASSERT_EQ(form->SelectedCount(), 1);
    bool shown = false;
    boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
      shown = true;
      f.Show();
      // The preview's loop repaints the status box and lays the designer out anew.
      form->PBox1->repaint();
      form->resize(900, 640);
      QCoreApplication::processEvents();
      form->repaint();
      form->PBox1->repaint();
      QCoreApplication::processEvents();
      return mrCancel;
    });
    QTest::mouseClick(form->FileBtn4, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The designer goes on with the template's objects as read back.
    form->resize(1200, 900);
    QCoreApplication::processEvents();
    Click(QPoint(60, 50));
    ASSERT_EQ(form->SelectedCount(), 1);
    const QList<QPair<int, QString>> status = form->StatusBoxTexts();
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.first().second, "40;40") << "the status box shows the memo read back";
    form->PBox1->repaint();
  }
  skins->SetActive(false);
}
