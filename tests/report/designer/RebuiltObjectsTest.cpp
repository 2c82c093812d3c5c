// The designer after its page's objects were replaced (预览 reads the template back, 打开, 新建,
// 撤消 frees an inserted object): what the user pressed before names no freed object; the
// selection, the alignment palette's reference and the undo steps act on the objects shown now.
// Run under the sanitizers, a stale pointer is a failure here.
#include <QScopeGuard>
#include <QTemporaryDir>

#include "DesignerFixture.h"
#include "report/barcode/BarCodeView.h"
#include "report/controls/RpCtrls.h"
#include "report/preview/PreviewForm.h"

using namespace report;
using namespace platform::ui;

namespace {

class RebuiltObjectsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    TrpBarCodeObject palette;  // registers the barcode class
    InstallPreviewWindow();
  }
  void TearDown() override {
    engine::SetPreviewWindowHook(nullptr);
    DesignerTest::TearDown();
  }
  // A label as 自定义条形码打印 designs it: a title band holding a text and a barcode.
  void AddLabel() {
    AddBand(ReportTitle, 20, 160);
    Add<TrpMemoView>(20, 40, 120, 24)->Memo = QStringList{"城南图书馆"};
    auto* bar = Add<TrpBarCodeView>(40, 90, 200, 60);
    bar->Name = "Bar1";
    bar->Memo = QStringList{"B0000050"};
  }
  // 预览 pressed, its window closed.
  void PreviewAndClose() {
    bool shown = false;
    boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
      shown = true;
      return int(mrCancel);
    });
    QTest::mouseClick(form->FileBtn4, Qt::LeftButton);
    EXPECT_TRUE(shown);
  }
  // Keys go where the user's keyboard sends them: the focused widget after a click on the sheet.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : surface(), key, mods);
  }
  TrpView* Named(const QString& name) { return page().ObjectByName(name); }
  // 新建 on a changed template (not saving it), then a text inserted at (100, 99) on the blank page.
  void NewWithOneText() {
    boxes.Expect(RequestKind::Message, Answer::Button(idNo));
    QTest::mouseClick(form->FileBtn1, Qt::LeftButton);
    ASSERT_EQ(page().Count(), 0);
    QTest::mouseClick(form->OB2, Qt::LeftButton);
    Click(QPoint(101, 99));
  }
  // Another template to open: two texts, at (20, 40) and (60, 100), 120 x 24.
  static bool SaveOtherTemplate(const QString& file) {
    TrpReport other;
    other.Pages().Add();
    ActiveReport = &other;
    for (QRect r : {QRect(20, 40, 120, 24), QRect(60, 100, 120, 24)}) {
      auto memo = std::make_unique<TrpMemoView>();
      memo->MakeUniqueName();
      memo->SetGeometry(r.left(), r.top(), r.width(), r.height());
      other.Pages().PageAt(0)->Add(std::move(memo));
    }
    const bool saved = other.SaveTemplateFile(file);
    ActiveReport = nullptr;
    return saved;
  }
};

}  // namespace

TEST_F(RebuiltObjectsTest, AfterAPreviewShiftClickAndLeftAlignUseTheObjectsReadBack) {
  AddLabel();
  Open();
  // The barcode pressed: the alignment palette's reference.
  Click(QPoint(60, 110));
  ASSERT_EQ(form->SelectedCount(), 1);
  PreviewAndClose();
  ASSERT_EQ(form->SelectedCount(), 0);

  // 全选, then Shift+click the barcode: it leaves the selection.
  QTest::mouseClick(form->SelAllB, Qt::LeftButton);
  ASSERT_EQ(form->SelectedCount(), 3);
  Click(QPoint(60, 110), Qt::ShiftModifier);
  EXPECT_EQ(form->SelectedCount(), 2);
  EXPECT_FALSE(Named("Bar1")->DesignSelected);

  // Pressed again, previewed again, then a rubber band around both objects and 左齐: the text
  // (the object current now) gives the edge.
  Click(QPoint(60, 110));
  PreviewAndClose();
  Drag(QPoint(300, 5), QPoint(10, 170));  // from the bare sheet above the band
  ASSERT_EQ(form->SelectedCount(), 2);
  QTest::mouseClick(form->AlignButtons[0], Qt::LeftButton);
  EXPECT_EQ(Named("Memo1")->Left, 40) << "the current object, the barcode, gives the edge";
  EXPECT_EQ(Named("Bar1")->Left, 40);
}

TEST_F(RebuiltObjectsTest, AfterOpenAndNewNoObjectOfTheOldTemplateIsTouched) {
  QTemporaryDir dir;
  ASSERT_TRUE(SaveOtherTemplate(dir.filePath("other.rpf")));
  AddLabel();
  Open();
  Click(QPoint(60, 110));
  ASSERT_EQ(form->SelectedCount(), 1);
  boxes.Expect(RequestKind::OpenFile, Answer::File(dir.filePath("other.rpf")));
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(page().Count(), 2);
  ASSERT_EQ(form->SelectedCount(), 0);
  // 全选 and 左齐: the current object gives the edge.
  QTest::mouseClick(form->SelAllB, Qt::LeftButton);
  QTest::mouseClick(form->AlignButtons[0], Qt::LeftButton);
  EXPECT_EQ(page().At(0)->Left, 60);
  EXPECT_EQ(page().At(1)->Left, 60);
  Click(QPoint(70, 110), Qt::ShiftModifier);
  EXPECT_EQ(form->SelectedCount(), 1);

  // 新建 (not saving the change): a text inserted on the blank page, everything selected, 左齐.
  Click(QPoint(70, 110));
  NewWithOneText();
  ASSERT_EQ(page().Count(), 1);
  QTest::mouseClick(form->SelAllB, Qt::LeftButton);
  QTest::mouseClick(form->AlignButtons[0], Qt::LeftButton);
  EXPECT_EQ(page().At(0)->Left, 100);
}

TEST_F(RebuiltObjectsTest, AfterUndoingAnInsertedTextTheSelectionGoesOn) {
  AddLabel();
  Open();
  QTest::mouseClick(form->OB2, Qt::LeftButton);
  Click(QPoint(301, 199));
  ASSERT_EQ(page().Count(), 4);
  Click(QPoint(310, 205));  // the new text: the palette's reference
  ASSERT_EQ(form->SelectedCount(), 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(page().Count(), 3);
  Key(Qt::Key_A, Qt::ControlModifier);
  Click(QPoint(400, 30), Qt::ShiftModifier);  // the band leaves the selection
  ASSERT_EQ(form->SelectedCount(), 2);
  ASSERT_FALSE(page().ObjectByName("Band1")->DesignSelected);
  QTest::mouseClick(form->AlignButtons[0], Qt::LeftButton);
  EXPECT_EQ(Named("Memo1")->Left, Named("Bar1")->Left);
}

TEST_F(RebuiltObjectsTest, UndoAfterAPreviewTakesBackTheInsertAndTheOrderChange) {
  AddLabel();
  Open();
  QTest::mouseClick(form->OB2, Qt::LeftButton);
  Click(QPoint(301, 199));
  ASSERT_EQ(page().Count(), 4);
  auto order = [this] {
    QStringList names;
    for (int i = 0; i < page().Count(); ++i) names << page().At(i)->Name;
    return names;
  };
  const QStringList before = order();
  Click(QPoint(60, 110));
  QTest::mouseClick(form->ZB2, Qt::LeftButton);  // the barcode to the back
  ASSERT_NE(order(), before);
  PreviewAndClose();
  QTest::mouseClick(form->UndoB, Qt::LeftButton);
  EXPECT_EQ(order(), before) << "the order before the change is back";
  Click(QPoint(60, 110));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(page().Count(), 3) << "the inserted text is taken back";
  EXPECT_EQ(page().ObjectByName("Memo2"), nullptr);
}

// Two texts side by side, selected, the pointer resting on the edge they share; 打开 by key with
// the pointer still there, then the objects read back are edited through the surface (全选 and a
// drag from that spot) and through the inspector; after 新建 a text is inserted and edited the same
// ways. Nothing that was pressed before names an object of the template that was closed.
TEST_F(RebuiltObjectsTest, AfterOpenAndNewTheSurfaceAndTheInspectorEditTheObjectsShownNow) {
  QTemporaryDir dir;
  ASSERT_TRUE(SaveOtherTemplate(dir.filePath("other.rpf")));
  Add<TrpMemoView>(20, 40, 100, 24);
  Add<TrpMemoView>(120, 40, 100, 24);
  Open();
  Click(QPoint(50, 50));
  Click(QPoint(150, 50), Qt::ShiftModifier);
  ASSERT_EQ(form->SelectedCount(), 2);
  const QPoint edge(120, 50);
  PointTo(edge);
  ASSERT_EQ(surface()->cursor().shape(), Qt::SplitHCursor) << "the shared edge can be dragged";

  boxes.Expect(RequestKind::OpenFile, Answer::File(dir.filePath("other.rpf")));
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(page().Count(), 2);
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(form->SelectedCount(), 2);
  // A drag from where the pointer rests.
  QTest::mousePress(surface(), Qt::LeftButton, {}, edge);
  QMouseEvent move(QEvent::MouseMove, edge + QPoint(10, 0), surface()->mapToGlobal(edge + QPoint(10, 0)), Qt::NoButton,
                   Qt::LeftButton, {});
  QCoreApplication::sendEvent(surface(), &move);
  QTest::mouseRelease(surface(), Qt::LeftButton, {}, edge + QPoint(10, 0));
  EXPECT_EQ(page().At(0)->Width + page().At(1)->Width, 240) << "no size taken from one text and given to another";

  Key(Qt::Key_Escape);  // nothing selected
  Click(QPoint(70, 110));
  ASSERT_EQ(form->SelectedCount(), 1);
  TypeProperty("Left", "33");
  EXPECT_EQ(page().At(1)->Left, 33);
  EXPECT_EQ(page().At(0)->Left, 20);

  // 新建 (not saving the change), a text inserted, moved on the surface and sized in the inspector.
  NewWithOneText();
  ASSERT_EQ(page().Count(), 1);
  Click(QPoint(110, 105));
  Drag(QPoint(110, 105), QPoint(146, 105));
  TypeProperty("Width", "77");
  EXPECT_EQ(page().At(0)->Left, 136);
  EXPECT_EQ(page().At(0)->Width, 77);
}
