// The designer under each shipped skin: the skinned menu bar sits above the tool bars, never over
// them, and the standard bar's buttons are pressed where they show.
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolBar>

#include "support/ProgramFolder.h"
#include "DesignerFixture.h"
#include "skin/SkinEngine.h"
#include "skin/SkinWindow.h"
#include "support/Pictures.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

// Takes one open designer window through the seven shipped skins in name order. Each round
// switches a skin on, compares the tool bar's place with the menu bar's height, looks for anything
// lying over the buttons, saves with a mouse click and switches the skin off again. The engine,
// window and report are shared by all rounds, so each round has to leave them ready for the next.
TEST_F(DesignerTest, UnderEverySkinTheToolbarIsBelowTheMenuBarAndSaveWorks) {
  const QDir skins(testing_support::SourceDir() + "/resources/skin");
  const QStringList files = skins.entryList({"*.skz"}, QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 7);
  auto* login = Application::Instance().CreateForm<TForm>();
  auto* engine = new skin::TskSkinEngine(login);
  Add<TrpMemoView>(10, 10, 80, 20);
  rep.FileName = home.filePath("label.rpf");
  Open();
  engine->SkinForm(form);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    engine->SetSkinFile(skins.filePath(file));
    engine->SetActive(true);
    // Pending layout and paint events are handled first, so the positions read below are those of
    // the skinned window.
    QCoreApplication::processEvents();
    skin::TskSkinWindow* w = engine->FindSkinWindow(form);
    ASSERT_TRUE(w && w->Skinned());
    const int bar = w->MenuBarHeight();
    ASSERT_GT(bar, 0);
    QWidget* client = form->Client();
    const QRect tools(form->Panel2->mapTo(client, QPoint(0, 0)), form->Panel2->size());
    EXPECT_GE(tools.top(), bar) << "the standard bar starts below the skinned menu bar";
    for (QAction* a : form->Panel2->actions()) {
      QWidget* b = form->Panel2->widgetForAction(a);
      if (!b || !a->isVisible()) continue;
      const QPoint centre = b->mapTo(client, b->rect().center());
      // childAt gives the innermost widget at the point, which may be a part of the button, so a
      // child of the button counts as a hit too. Anything else lies over it.
      QWidget* hit = client->childAt(centre);
      EXPECT_TRUE(hit == b || b->isAncestorOf(hit)) << b->objectName().toStdString() << " is covered";
    }
    test_support::Picture(form, "designer-" + QFileInfo(file).baseName());
    // 保存 pressed through the mouse where it shows.
    QFile::remove(rep.FileName);
    form->SetModified(true);
    const QPoint at = form->FileBtn3->mapTo(client, form->FileBtn3->rect().center());
    QWidget* target = client->childAt(at);
    ASSERT_TRUE(target);
    // The click goes to whatever widget lies at that point, not straight to FileBtn3, so a
    // covering widget would swallow it and the save would not happen.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(client, at));
    EXPECT_FALSE(form->Modified());
    EXPECT_TRUE(QFileInfo::exists(rep.FileName));
    engine->SetActive(false);
    // Without the skin the bar rises by exactly the menu bar's height: with a height of 20 and a
    // top of 20, it returns to 0.
    EXPECT_EQ(form->Panel2->mapTo(client, QPoint(0, 0)).y(), tools.top() - bar) << "the bar goes back up";
  }
}
