// The designer's modal dialogs under every shipped skin: a mouse click on their buttons acts the
// first time, as without a skin.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/ProgramFolder.h"
#include "DesignerFixture.h"
#include "report/PictureView.h"
#include "report/designer/GalleryForms.h"
#include "report/designer/OptionsForm.h"
#include "skin/SkinEngine.h"
#include "skin/SkinWindow.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

namespace {

// Runs the designer's modal dialogs with a skin switched on and clicks their buttons by position.
// The fixture lists the skin files and creates the engine; a test attaches the designer window
// once with SkinForm and then changes skins through SkinOn. The dialog handlers are queued on
// `boxes`, call ComeUp first and click through ClickWhereShown, so a button that is covered or
// needs a second click leaves ModalResult unset and fails the test.
class SkinnedDialogsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    const QDir skins(testing_support::SourceDir() + "/resources/skin");
    // Full paths in name order, so they can go straight to SetSkinFile and the first entry is the
    // same on each run.
    for (const QString& f : skins.entryList({"*.skz"}, QDir::Files, QDir::Name)) files << skins.filePath(f);
    login = Application::Instance().CreateForm<TForm>();
    engine = new skin::TskSkinEngine(login);
  }
  void SkinOn(const QString& file) {
    engine->SetSkinFile(file);
    engine->SetActive(true);
    QCoreApplication::processEvents();
  }
  // A left click where the control shows, on whatever the skin put there.
  static void ClickWhereShown(QWidget* control) {
    QWidget* window = control->window();
    const QPoint at = control->mapTo(window, control->rect().center());
    QWidget* target = window->childAt(at);
    // A failed ASSERT leaves only this helper; the calling handler goes on, and its own check of
    // the result then fails as well.
    ASSERT_TRUE(target) << control->objectName().toStdString();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
  }
  // The modal dialog as it comes up: shown, skinned and active.
  static void ComeUp(TForm& f) {
    // Clicks by position need a visible dialog, since childAt passes over hidden widgets; the
    // events processed below let the skin and layout settle.
    f.Show();
    f.activateWindow();
    QCoreApplication::processEvents();
  }

  QStringList files;
  TForm* login = nullptr;
  skin::TskSkinEngine* engine = nullptr;
};

}  // namespace

TEST_F(SkinnedDialogsTest, UnderEverySkinAClickOnOkClosesTheOptionsDialogAndCancelToo) {
  ASSERT_EQ(files.size(), 7);
  Open();
  engine->SkinForm(form);
  for (const QString& file : files) {
    SCOPED_TRACE(QFileInfo(file).baseName().toStdString());
    SkinOn(file);
    // Read anew for each skin, because the option accepted in one round carries over: if it starts
    // false, OK makes it true, Cancel leaves it true, and the next round starts from true.
    const bool grey = form->GrayButtons;
    boxes.ExpectModal("TrpDesOptionsForm", [this](TForm& f) {
      auto& o = static_cast<TrpDesOptionsForm&>(f);
      ComeUp(f);
      skin::TskSkinWindow* w = engine->FindSkinWindow(&f);
      EXPECT_TRUE(w && w->Skinned()) << "the dialog is skinned";
      // Clicked near the left edge at half height, where a check box shows its mark.
      QTest::mouseClick(o.CB3, Qt::LeftButton, {}, QPoint(6, o.CB3->height() / 2));  // 彩色按钮
      ClickWhereShown(o.Button1);
      EXPECT_EQ(f.ModalResult(), mrOk) << "确认 took the click";
      return f.ModalResult();
    });
    // Returns only after the handler above has finished; Done() then confirms that the expected
    // dialog really came up.
    form->N14->Click();
    EXPECT_TRUE(boxes.Done());
    EXPECT_NE(form->GrayButtons, grey) << "the option took effect";
    // The same box is toggled but the dialog is cancelled, so the setting must still differ from
    // `grey`, just as OK left it.
    boxes.ExpectModal("TrpDesOptionsForm", [](TForm& f) {
      auto& o = static_cast<TrpDesOptionsForm&>(f);
      ComeUp(f);
      QTest::mouseClick(o.CB3, Qt::LeftButton, {}, QPoint(6, o.CB3->height() / 2));
      ClickWhereShown(o.Button2);
      EXPECT_EQ(f.ModalResult(), mrCancel) << "取消 took the click";
      return f.ModalResult();
    });
    form->N14->Click();
    EXPECT_TRUE(boxes.Done());
    EXPECT_NE(form->GrayButtons, grey) << "cancelled: unchanged";
    engine->SetActive(false);
  }
}

TEST_F(SkinnedDialogsTest, UnderASkinThePictureEditorTakesTheFirstClickOnLoadAndOk) {
  QTemporaryDir dir;
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString path = dir.filePath("red.bmp");
  ASSERT_TRUE(picture.save(path));
  // The view covers 40 to 120 across and 40 to 80 down, so the clicks at (60, 60) below land
  // inside it.
  auto* view = Add<TrpPictureView>(40, 40, 80, 40);
  Open();
  engine->SkinForm(form);
  SkinOn(files.value(0));
  boxes.ExpectModal("TrpGEditorForm", [&](TForm& f) {
    auto& g = static_cast<TrpGEditorForm&>(f);
    ComeUp(f);
    // Queued inside the handler because the file dialog opens from within the editor, while the
    // editor is still modal.
    boxes.Expect(RequestKind::OpenFile, Answer::File(path));
    ClickWhereShown(g.Button3);  // 装入
    EXPECT_FALSE(g.Picture.IsEmpty()) << "the first click on 装入 opened the file dialog";
    ClickWhereShown(g.Button1);  // 确认
    EXPECT_EQ(f.ModalResult(), mrOk) << "the first click on 确认 closed the dialog";
    return f.ModalResult();
  });
  Click(QPoint(60, 60));
  // The single click before this selects the view and the double click opens its editor. The call
  // returns once the editor has closed, so the view can be checked right after it.
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_TRUE(boxes.Done());
  // The picture was first loaded into the editor's own Picture; finding it in the view shows that
  // OK handed it over.
  EXPECT_FALSE(view->Picture.IsEmpty());
}
