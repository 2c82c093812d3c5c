// The designer options that change the look of the window: coloured buttons, contents shown
// while moving, band titles and localized property names, each set in the options dialog and
// seen on the design surface; the dialog's own layout.
#include <QGroupBox>

#include "DesignerFixture.h"
#include "report/LangStrings.h"
#include "report/designer/OptionsForm.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

namespace {

class OptionsEffectTest : public DesignerTest {
 protected:
  // Both options are global and would outlive the test, so they are put back here even when a test
  // fails halfway.
  void TearDown() override {
    GetLocaleObject().LocalizedPropNames = false;
    report::ShowBandTitles = true;
    DesignerTest::TearDown();
  }
  // Clicks one check box of the options dialog and confirms.
  void Toggle(TCheckBox* TrpDesOptionsForm::*box) {
    boxes.ExpectModal("TrpDesOptionsForm", [box](TForm& f) {
      f.Show();
      // Clicks near the left end, where a check box has its indicator, and not at the centre of a
      // control that may be wider than its text.
      QTest::mouseClick((static_cast<TrpDesOptionsForm&>(f).*box), Qt::LeftButton, {}, QPoint(5, 8));
      return int(mrOk);
    });
    form->N14->Click();
  }
  // A fixed pixel format without alpha lets colours from different grabs be compared directly.
  QImage SurfaceImage() { return surface()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Counts clearly coloured pixels. Saturation runs from 0 to 255: greys have 0 and pure red has
  // 255, so 120 separates a swatch from a grey drawing with slight tints.
  static int Saturated(const QImage& i) {
    int n = 0;
    for (int y = 0; y < i.height(); ++y)
      for (int x = 0; x < i.width(); ++x) n += QColor(i.pixel(x, y)).hsvSaturation() > 120;
    return n;
  }
};

}  // namespace

TEST_F(OptionsEffectTest, GreyButtonsAreGreyUntilTheMouseIsOverThem) {
  Add<TrpMemoView>(10, 10, 80, 20)->FillColor = 0x0000FF;
  Open();
  // The fill-colour button of the selected object shows a red swatch.
  auto swatch = [this] {
    // The button shows the colour of the selected object, so the memo is selected again if the
    // selection has been lost.
    if (form->SelectedCount() == 0) Click(QPoint(20, 15));
    return Saturated(form->ClB1->grab().toImage());
  };
  ASSERT_GT(swatch(), 10);
  Toggle(&TrpDesOptionsForm::CB3);  // 彩色按钮 off
  EXPECT_TRUE(form->GrayButtons);
  EXPECT_EQ(swatch(), 0);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(form->ClB1, &enter);
  EXPECT_GT(swatch(), 10) << "coloured while the mouse is over it";
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(form->ClB1, &leave);
  EXPECT_EQ(swatch(), 0);
  Toggle(&TrpDesOptionsForm::CB3);
  EXPECT_GT(swatch(), 10);
}

TEST_F(OptionsEffectTest, WithoutContentsWhileMovingOnlyTheOutlineFollowsTheMouse) {
  auto* memo = Add<TrpMemoView>(20, 20, 60, 30);
  memo->FillColor = 0x0000FF;
  Open();
  auto dragHalfway = [this] {
    QTest::mouseMove(surface(), QPoint(40, 30));
    QTest::mousePress(surface(), Qt::LeftButton, {}, QPoint(40, 30));
    // Moves in several steps and never releases the button, so the grab at the end shows the
    // surface in mid-drag. The caller has to release the mouse.
    for (int x : {60, 80, 120}) {
      // Built by hand so that the event reports the left button as held, which is what makes the
      // move a drag.
      QMouseEvent move(QEvent::MouseMove, QPoint(x, 30), surface()->mapToGlobal(QPoint(x, 30)), Qt::NoButton,
                       Qt::LeftButton, {});
      QCoreApplication::sendEvent(surface(), &move);
    }
    return SurfaceImage();
  };
  auto red = [](const QImage& i, int x, int y) { return QColor(i.pixel(x, y)) == QColor(Qt::red); };
  // Contents shown (the default): the object is drawn where the mouse has taken it.
  QImage during = dragHalfway();
  // The mouse goes from x = 40 to 120, that is 80 to the right, so the memo moves from 20..80 to
  // 100..160. The point at 130 lies only in the new place, the one at 30 only in the old.
  EXPECT_TRUE(red(during, 130, 35));
  EXPECT_FALSE(red(during, 30, 35));
  QTest::mouseRelease(surface(), Qt::LeftButton, {}, QPoint(120, 30));
  EXPECT_EQ(memo->Left, 100);

  // Looked up again by name, so that the test does not rely on the earlier pointer still being the
  // page's object.
  memo = static_cast<TrpMemoView*>(page().ObjectByName(memo->Name));
  Toggle(&TrpDesOptionsForm::CB6);  // 移动时显示内容 off
  EXPECT_EQ(form->ContentMode, 0);
  // The first drag left the memo at 100; it goes back to 20 so that the same sample points apply.
  // It is set directly on the object, hence the explicit repaint.
  memo->SetGeometry(20, 20, 60, 30);
  surface()->update();
  during = dragHalfway();
  EXPECT_TRUE(red(during, 30, 35)) << "the object stays drawn at its place";
  EXPECT_FALSE(red(during, 130, 35)) << "only its outline where it goes";
  // x = 100 is the left edge of the shifted outline and x = 130 lies inside it, so the two differ
  // only if the outline is drawn.
  EXPECT_NE(QColor(during.pixel(100, 35)), QColor(during.pixel(130, 35))) << "the outline's edge";
  QTest::mouseRelease(surface(), Qt::LeftButton, {}, QPoint(120, 30));
  EXPECT_EQ(memo->Left, 100);
  EXPECT_TRUE(red(SurfaceImage(), 130, 35));
}

TEST_F(OptionsEffectTest, BandTitlesAndLocalizedNamesFollowTheirOptions) {
  auto* band = AddBand(MasterData, 60, 40);
  Add<TrpMemoView>(300, 200, 80, 20);
  Open();
  // Nine pixels above the band's top edge, where its title tab is drawn; with titles off, the bare
  // paper shows there.
  const QPoint tab(band->Left + 50, band->Top - 9);
  const QColor paper(Qt::white);
  QColor titled = QColor(SurfaceImage().pixel(tab));
  EXPECT_NE(titled, paper) << "the band's title tab";
  Toggle(&TrpDesOptionsForm::CB5);  // 显示条带标题 off
  EXPECT_FALSE(report::ShowBandTitles);
  QImage untitled = SurfaceImage();
  EXPECT_EQ(QColor(untitled.pixel(tab)), paper);

  // The inspector shows the properties' Chinese names.
  Click(QPoint(5, 5));
  TrpInspForm* insp = form->Inspector();
  ASSERT_GE(insp->IndexOf("Width"), 0);
  EXPECT_EQ(insp->DisplayName("Width"), "Width");
  // Taken before the option changes, to show later that the inspector has really been repainted
  // with other names.
  const QImage plain = insp->PaintBox1->grab().toImage();
  Toggle(&TrpDesOptionsForm::CB7);  // 本地化属性名 on
  EXPECT_TRUE(GetLocaleObject().LocalizedPropNames);
  EXPECT_EQ(insp->DisplayName("Width"), "宽度");
  EXPECT_NE(insp->PaintBox1->grab().toImage(), plain);
  // Every row of the page, of a band and of a text object shows its Chinese name.
  for (QPoint at : {QPoint(5, 5), QPoint(band->Left + 50, band->Top + 10), QPoint(310, 205)}) {
    Click(at);
    // Makes sure that there are rows to check; with an empty inspector the loop below would pass
    // without testing anything.
    ASSERT_GT(insp->Count(), 3);
    for (int i = 0; i < insp->Count(); ++i) {
      const QString name = insp->Row(i).Name;
      EXPECT_NE(insp->DisplayName(name), name) << name.toStdString() << " stays English";
    }
  }
}

TEST_F(OptionsEffectTest, TheOptionsDialogsGroupsDoNotOverlap) {
  auto* f = Application::Instance().CreateForm<TrpDesOptionsForm>();
  f->Show();
  // Direct children only: their geometries share one coordinate system and can be compared with
  // each other.
  QList<QGroupBox*> groups = f->Client()->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_GE(groups.size(), 5);
  for (int i = 0; i < groups.size(); ++i) {
    // Starting at i + 1 checks each pair once and never a group against itself.
    for (int j = i + 1; j < groups.size(); ++j)
      EXPECT_FALSE(groups[i]->geometry().intersects(groups[j]->geometry()))
          << groups[i]->title().toStdString() << " / " << groups[j]->title().toStdString();
    // A child's geometry is relative to its group, so it is compared with the group's rect(),
    // which starts at 0, 0, and not with its geometry().
    for (QWidget* c : groups[i]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(groups[i]->rect().contains(c->geometry())) << groups[i]->title().toStdString();
    EXPECT_TRUE(f->Client()->rect().contains(groups[i]->geometry()));
  }
  for (QWidget* b : {static_cast<QWidget*>(f->Button1), static_cast<QWidget*>(f->Button2)})
    for (QGroupBox* g : groups) EXPECT_FALSE(g->geometry().intersects(b->geometry()));
  f->Free();
}
