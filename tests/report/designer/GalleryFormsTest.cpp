// The picture editor and the template gallery.
#include <QDir>

#include "DesignerFixture.h"
#include "report/designer/GalleryForms.h"

using namespace report::designer;
using namespace platform::ui;

TEST_F(DesignerTest, TemplateSavedWithPreviewIsOfferedForANewReport) {
  auto* memo = Add<report::TrpMemoView>(40, 40, 80, 20);
  memo->Memo = QStringList{"书标"};
  QDir(home.path()).mkpath("report");
  Open();
  QString file = GalleryFolder() + "/书标.rpg";
  // Both answers are queued before N17 is clicked, since the file request and the dialog come up
  // while that click is still being handled.
  boxes.Expect(RequestKind::SaveFile, Answer::File(file));
  boxes.ExpectModal("TrpTemplNewForm", [](TForm& f) {
    auto& n = static_cast<TrpTemplNewForm&>(f);
    QTest::keyClicks(n.Memo1, "label");
    QTest::mouseClick(n.Button2, Qt::LeftButton);
    return n.ModalResult();
  });
  form->N17->Click();
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_FALSE(form->DocumentName.endsWith(".rpg")) << "the document keeps its name";

  // Emptying the page first means that the memo found at the end can only have come from the
  // template.
  page().Clear();
  boxes.ExpectModal("TrpTemplForm", [](TForm& f) -> int {
    auto& g = static_cast<TrpTemplForm&>(f);
    EXPECT_FALSE(g.Button1->isEnabled()) << "nothing chosen yet";
    EXPECT_EQ(g.LB1->count(), 1);
    // A failed EXPECT does not stop the handler, and ASSERT cannot be used in a lambda that
    // returns a value. This early return keeps item(0) from being used on an empty list.
    if (g.LB1->count() != 1) return mrCancel;
    EXPECT_EQ(g.LB1->item(0)->text(), "书标");
    QTest::mouseClick(g.LB1->viewport(), Qt::LeftButton, {}, g.LB1->visualItemRect(g.LB1->item(0)).center());
    EXPECT_EQ(g.Memo1->Lines(), QStringList{"label"});
    EXPECT_FALSE(g.Image1->Picture().isNull()) << "the page's picture";
    QTest::mouseClick(g.Button1, Qt::LeftButton);
    return g.ModalResult();
  });
  form->N23->Click();
  ASSERT_EQ(rep.Pages().PageAt(0)->Count(), 1);
  EXPECT_EQ(rep.Pages().PageAt(0)->At(0)->Memo, QStringList{"书标"});
}

TEST_F(DesignerTest, PictureEditorLoadsClearsAndCancelKeepsThePicture) {
  auto* pic = Add<report::TrpPictureView>(40, 40, 100, 100);
  QImage red(300, 300, QImage::Format_RGB32);
  red.fill(Qt::red);
  QString file = home.filePath("red.bmp");
  ASSERT_TRUE(red.save(file));
  Open();
  Click(QPoint(60, 60));
  boxes.ExpectModal("TrpGEditorForm", [&](TForm& f) {
    auto& g = static_cast<TrpGEditorForm&>(f);
    // Queued inside the handler, because the file request arises while the editor is already open.
    boxes.Expect(RequestKind::OpenFile, Answer::File(file));
    QTest::mouseClick(g.Button3, Qt::LeftButton);
    // The picture is 300 pixels square, so a point close to the corner is red only if the picture
    // covers the box from its edge.
    QImage shown = g.PB1->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red)) << "a larger picture fills the box";
    QTest::mouseClick(g.Button1, Qt::LeftButton);
    return g.ModalResult();
  });
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(pic->Picture.kind, report::TrpGraphic::Bitmap);
  // The object keeps the picture at its full size, however it was shown in the editor.
  EXPECT_EQ(pic->Picture.Image().size(), QSize(300, 300));

  // A copy to compare with later, as the editor is about to work on the same object.
  report::TrpGraphic kept = pic->Picture;
  boxes.ExpectModal("TrpGEditorForm", [](TForm& f) {
    auto& g = static_cast<TrpGEditorForm&>(f);
    QTest::mouseClick(g.Button4, Qt::LeftButton);
    EXPECT_TRUE(g.Picture.IsEmpty());
    // Button4 has emptied the form's own Picture only; with mrCancel as the result, the object
    // must not receive that empty picture.
    return mrCancel;
  });
  report::OpenPropertyEditor(report::EditorKind::Picture, *pic);
  EXPECT_EQ(pic->Picture, kept);
}
