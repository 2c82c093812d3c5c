// The barcode object's editor, reached as a designer user reaches it: a double click on the
// object, its "Barcode" row in the inspector, the object's menu; what it changes prints as bars a
// reader decodes.
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "DesignerFixture.h"
#include "report/barcode/BarCodeForm.h"
#include "report/LangStrings.h"
#include "report/barcode/BarCodeView.h"
#include "report/controls/RpCtrls.h"
#include "report/preview/PreviewForm.h"
#include "support/Pictures.h"

using namespace report;
using namespace platform::ui;

namespace {

class BarCodeEditorTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    TrpBarCodeObject palette;  // the palette component registers the object class (undo copies by class)
  }
  // Clicks into the box and types over its text, the keys going where the focus is.
  static void TypeOver(QWidget* box, const QString& text) {
    test_support::Activate(box);
    test_support::ClickInside(box);
    test_support::Key(Qt::Key_A, Qt::ControlModifier);
    test_support::Type(text);
  }
  TrpBarCodeView* AddBarcode() {
    auto* bar = Add<TrpBarCodeView>(40, 40, 200, 60);
    bar->Name = "Bar1";
    return bar;
  }
  static void Choose(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
};

}  // namespace

TEST_F(BarCodeEditorTest, DoubleClickOpensTheEditorAndOkTakesEverySettingAsOneUndoStep) {
  TrpBarCodeView* bar = AddBarcode();
  Open();
  DesignerInstance = form;
  const auto detach = qScopeGuard([] { DesignerInstance = nullptr; });
  boxes.ExpectModal("TrpBarCodeForm", [](TForm& f) {
    auto& e = static_cast<TrpBarCodeForm&>(f);
    f.Show();
    // The dialog shows the object as it is.
    EXPECT_EQ(e.M1->Text(), "12345678");
    EXPECT_EQ(e.cbType->currentText(), BarcodeTypeName(bcCode39));
    EXPECT_EQ(e.cbType->count(), kBarcodeTypeCount);
    EXPECT_TRUE(e.ckCheckSum->Checked());
    EXPECT_TRUE(e.ckViewText->Checked());
    EXPECT_EQ(e.eZoom->Text(), "1");
    EXPECT_TRUE(e.RB1->Checked());
    test_support::Pick(e.cbType, BarcodeTypeName(bcCodeEAN13));
    TypeOver(e.M1, "978730212345");
    QTest::mouseClick(e.ckViewText, Qt::LeftButton, {}, QPoint(6, e.ckViewText->height() / 2));
    test_support::Click(e.rpSpeedButton1);
    test_support::Click(e.rpSpeedButton1);
    test_support::Click(e.rpSpeedButton2);
    EXPECT_EQ(e.eZoom->Text(), "2");
    Choose(e.RB2);
    test_support::Picture(&f, "barcode-editor");
    test_support::Click(e.bOk);
    return e.ModalResult();
  });
  Click(QPoint(60, 60));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(bar->BarType, bcCodeEAN13);
  EXPECT_EQ(bar->Memo, QStringList{"978730212345"});
  EXPECT_FALSE(bar->ShowText);
  EXPECT_EQ(bar->Zoom, 2);
  EXPECT_EQ(bar->Rotation, 90);
  EXPECT_TRUE(form->Modified());
  // One undo brings every setting back.
  QTest::mouseClick(form->UndoB, Qt::LeftButton);
  TrpView* back = form->Page()->ObjectByName("Bar1");
  auto* again = dynamic_cast<TrpBarCodeView*>(back);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->BarType, bcCode39);
  EXPECT_EQ(again->Memo, QStringList{"12345678"});
  EXPECT_TRUE(again->ShowText);
  EXPECT_EQ(again->Rotation, 0);
}

TEST_F(BarCodeEditorTest, DataTheTypeCannotEncodeKeepsTheDialogOpenAndCancelChangesNothing) {
  TrpBarCodeView* bar = AddBarcode();
  Open();
  boxes.ExpectModal("TrpBarCodeForm", [this](TForm& f) {
    auto& e = static_cast<TrpBarCodeForm&>(f);
    f.Show();
    test_support::Pick(e.cbType, BarcodeTypeName(bcCodeEAN13));
    TypeOver(e.M1, "ABC");
    test_support::Click(e.bOk);
    EXPECT_EQ(e.ModalResult(), 0) << "the dialog stays open";
    EXPECT_EQ(errors, QStringList{LoadLangString(55339)});
    // Code 39 has no bars for lower case: printed, the bars would read "1" under the text "ab1".
    test_support::Pick(e.cbType, BarcodeTypeName(bcCode39));
    TypeOver(e.M1, "ab1");
    test_support::Click(e.bOk);
    EXPECT_EQ(e.ModalResult(), 0);
    EXPECT_EQ(errors.size(), 2);
    // A stretch that is no number is refused the same way.
    TypeOver(e.M1, "123");
    e.eZoom->selectAll();
    QTest::keyClicks(e.eZoom, "x");
    test_support::Click(e.bOk);
    EXPECT_EQ(e.ModalResult(), 0);
    EXPECT_EQ(errors.size(), 3);
    test_support::Click(e.bCancel);
    return e.ModalResult();
  });
  Click(QPoint(60, 60));
  // The object's menu: its edit item.
  form->Popup1Popup();
  form->N6->Click();
  EXPECT_EQ(bar->BarType, bcCode39);
  EXPECT_EQ(bar->Memo, QStringList{"12345678"});
  EXPECT_FALSE(form->Modified());
}

TEST_F(BarCodeEditorTest, TheInspectorsBarcodeRowOpensTheEditorAndTheExpressionButtonFillsTheData) {
  TrpBarCodeView* bar = AddBarcode();
  Open();
  DesignerInstance = form;
  const auto detach = qScopeGuard([] { DesignerInstance = nullptr; });
  Click(QPoint(60, 60));
  boxes.ExpectModal("TrpBarCodeForm", [this](TForm& f) {
    auto& e = static_cast<TrpBarCodeForm&>(f);
    f.Show();
    boxes.ExpectModal("TrpExprForm", [](TForm& x) {
      QTest::mouseClick(x.findChild<TSpeedButton*>("rpSpeedButton11"), Qt::LeftButton);  // And
      QTest::mouseClick(x.findChild<TBitBtn*>("Button1"), Qt::LeftButton);
      return x.ModalResult();
    });
    test_support::Click(e.M1->Button());
    EXPECT_EQ(e.M1->Text(), "[And]");
    test_support::Pick(e.cbType, BarcodeTypeName(bcCode128B));
    // Enter in the data presses the default button, 确认.
    test_support::Activate(e.M1);
    test_support::ClickInside(e.M1);
    test_support::Key(Qt::Key_Return);
    return e.ModalResult();
  });
  auto* insp = form->Inspector();
  const int row = insp->IndexOf("Barcode");
  ASSERT_GE(row, 0);
  QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, row * insp->LineHeight + 3));
  QTest::keyClick(insp->Edit1, Qt::Key_Return);
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(bar->BarType, bcCode128B);
  EXPECT_EQ(bar->Memo, QStringList{"[And]"});
}

TEST_F(BarCodeEditorTest, AChangedTypePrintsBarsAReaderDecodes) {
  InstallPreviewWindow();
  const auto unhook = qScopeGuard([] { engine::SetPreviewWindowHook(nullptr); });
  AddBand(ReportTitle, 20, 120);
  TrpBarCodeView* bar = AddBarcode();
  bar->Memo = QStringList{"B0000050"};
  QTemporaryDir dir;
  Open();
  boxes.ExpectModal("TrpBarCodeForm", [](TForm& f) {
    auto& e = static_cast<TrpBarCodeForm&>(f);
    f.Show();
    test_support::Pick(e.cbType, BarcodeTypeName(bcCode128B));
    test_support::Click(e.rpSpeedButton1);  // twice as wide: two pixels a module
    test_support::Click(e.bOk);
    return e.ModalResult();
  });
  Click(QPoint(60, 60));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(60, 60));
  ASSERT_EQ(bar->BarType, bcCode128B);
  QString decoded;
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    auto& preview = static_cast<TrpPreviewForm&>(f);
    preview.ScrollBox1->SetZoomPercent(200);
    const QString png = dir.filePath("barcode.png");
    test_support::Picture(preview.ScrollBox1->PageBox(), "designer-preview-code128").save(png);
    QProcess reader;
    reader.start("zbarimg", {"--quiet", png});
    EXPECT_TRUE(reader.waitForFinished(30000));
    decoded = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    test_support::Click(preview.ExitBtn);
    return f.ModalResult();
  });
  QTest::mouseClick(form->FileBtn4, Qt::LeftButton);
  EXPECT_EQ(decoded, "CODE-128:B0000050");
}

TEST_F(BarCodeEditorTest, TheStretchSpinShowsBothArrowsAndTheLabelsKeysReachTheirControls) {
  AddBarcode();
  Open();
  boxes.ExpectModal("TrpBarCodeForm", [](TForm& f) {
    auto& e = static_cast<TrpBarCodeForm&>(f);
    test_support::Activate(&f);
    // The up arrow is the down one turned over: as many dark pixels on each button.
    const auto dark = [](QWidget* button) {
      const QImage image = button->grab().toImage();
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 48;
      return n;
    };
    EXPECT_GT(dark(e.rpSpeedButton2), 0);
    EXPECT_EQ(dark(e.rpSpeedButton1), dark(e.rpSpeedButton2));
    // "(&Z)" is the label's key, not text: Alt+Z reaches the stretch beside it.
    EXPECT_FALSE(e.eZoom->hasFocus());
    QTest::keyClick(&f, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(test_support::Focused(), e.eZoom) << test_support::FocusName();
    test_support::Picture(&f, "barcode-editor-keys");
    test_support::Click(e.bCancel);
    return e.ModalResult();
  });
  Click(QPoint(60, 60));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_TRUE(boxes.Done());
}
