// The preview window keeps the size and place it was closed at, opened again and again from the
// designer's 预览, with no skin and under a skin (which draws its own border inside the window).
#include <QDir>
#include <QScopeGuard>

#include "support/ProgramFolder.h"
#include "DesignerFixture.h"
#include "report/preview/PreviewForm.h"
#include "skin/SkinEngine.h"

using namespace report;
using namespace platform::ui;

TEST_F(DesignerTest, ThePreviewOpensAtTheSizeItClosedAtWithOrWithoutASkin) {
  InstallPreviewWindow();
  const auto unhook = qScopeGuard([] { engine::SetPreviewWindowHook(nullptr); });
  AddBand(ReportTitle, 20, 120);
  Add<TrpMemoView>(40, 40, 120, 24)->Memo = QStringList{"城南图书馆"};
  Open();
  auto* login = Application::Instance().CreateForm<TForm>();
  auto* skins = new skin::TskSkinEngine(login);
  const QDir folder(testing_support::SourceDir() + "/resources/skin");
  for (const QString& file : {QString(), QStringLiteral("SportsOrange.skz"), QStringLiteral("DiamondBlue.skz")}) {
    SCOPED_TRACE(file.isEmpty() ? "no skin" : file.toStdString());
    if (!file.isEmpty()) skins->SetSkinFile(folder.filePath(file));
    skins->SetActive(!file.isEmpty());
    QCoreApplication::processEvents();
    QList<QRect> places;
    bool skinned = false;
    for (int i = 0; i < 4; ++i) {
      boxes.ExpectModal("rpPreviewForm", [&](TForm& f) -> int {
        // The skin takes the window once it is active.
        if (!file.isEmpty()) EXPECT_TRUE(QTest::qWaitFor([&] { return f.Frame() != nullptr; }, 5000));
        skinned = f.Frame() != nullptr;
        // The first time the user gives it a size and a place of his own.
        if (i == 0) {
          f.SetWindowState(wsNormal);
          f.setGeometry(QRect(120, 80, 800, 600));
        }
        QCoreApplication::processEvents();
        places << f.geometry();
        return int(mrCancel);
      });
      QTest::mouseClick(form->FileBtn4, Qt::LeftButton);
    }
    EXPECT_EQ(skinned, !file.isEmpty());
    ASSERT_EQ(places.size(), 4);
    for (int i = 1; i < places.size(); ++i) EXPECT_EQ(places[i], places[0]) << "opening " << i + 1;
  }
  skins->SetActive(false);
}
