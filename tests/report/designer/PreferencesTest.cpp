// The designer's preferences: defaults, stored values out of range, the options dialog.
#include <QFile>

#include "DesignerFixture.h"
#include "platform/base/UserSettings.h"
#include "report/designer/OptionsForm.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

namespace {
// Builds a new settings object for one form's section at each call, so the tests reach the stored
// values directly, whether or not the form itself is open.
platform::UserSettings Stored(const QString& form) {
  return platform::UserSettings(DesignerSettingsKey() + "/Form/" + form);
}
}  // namespace

TEST_F(DesignerTest, WithoutStoredSettingsTheDesignerStartsWithItsDefaults) {
  Open();
  EXPECT_EQ(form->GridSize, 4);
  EXPECT_TRUE(form->GridAlign && form->GridShow);
  EXPECT_TRUE(form->GB1->Down() && form->GB2->Down());
  EXPECT_EQ(form->Units, 0);
  EXPECT_EQ(form->PagePosition, 5);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "象素");
  // The page is centred only while at least 11 pixels of the view are left over. A view of 1000
  // and a page of 700 give x = 150; a view and a page of 700 each give 689 < 700, so the page
  // starts at 10.
  const int c = form->ScrollBox1->viewport()->width(), w = surface()->width();
  EXPECT_EQ(surface()->x(), c - 11 < w ? 10 : (c - w) / 2) << "the page is centred when it fits";
}

TEST_F(DesignerTest, StoredValuesOutOfRangeReadAsTheirDefaults) {
  {
    // The inner block ends both settings objects before Open(), so the values are written before
    // the designer reads them.
    platform::UserSettings s = Stored("TrpDesignerForm");
    s.WriteInteger("GridSize", 0);
    s.WriteInteger("Units", 7);
    platform::UserSettings i = Stored("TrpInspForm");
    // 5 is a readable number but too small for the divider, and it comes back as 20, not as the
    // nearest allowed position.
    i.WriteInteger("SplitPos", 5);
  }
  Open();
  EXPECT_EQ(form->GridSize, 4);
  EXPECT_EQ(form->Units, 0);
  EXPECT_EQ(form->Inspector()->SplitPos, 20);
}

TEST_F(DesignerTest, ConfirmedOptionsChangeTheWindowAtOnceAndTheStoreOnlyOnClose) {
  Add<TrpMemoView>(10, 10, 72, 20);
  Open();
  // The handler must be registered before N14 is clicked, because the dialog opens and closes
  // within that click. The value returned here stands for the user's choice.
  boxes.ExpectModal("TrpDesOptionsForm", [](TForm& f) {
    auto& o = static_cast<TrpDesOptionsForm&>(f);
    f.Show();
    QTest::mouseClick(o.RB2, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(o.RB7, Qt::LeftButton, {}, QPoint(5, 5));
    return int(mrOk);
  });
  form->N14->Click();
  EXPECT_EQ(form->GridSize, 8);
  EXPECT_EQ(form->Units, 1);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "MM");
  EXPECT_FALSE(Stored("TrpDesignerForm").HasValue("GridSize")) << "nothing is stored yet";
  Click(QPoint(20, 15));
  // The memo is 72 pixels wide, and at 3.6 pixels to the millimetre the inspector shows 20.00.
  EXPECT_EQ(form->Inspector()->Row(form->Inspector()->IndexOf("Width")).ValueText, "20.00");
  // Freeing the window is what writes the settings. The pointer is cleared next, so nothing can
  // reach the destroyed form through it.
  form->Free();
  form = nullptr;
  EXPECT_EQ(Stored("TrpDesignerForm").ReadInteger("GridSize", 0), 8);
  EXPECT_EQ(Stored("TrpDesignerForm").ReadInteger("Units", 0), 1);
}

TEST_F(DesignerTest, CancelledOptionsChangeNothing) {
  Open();
  boxes.ExpectModal("TrpDesOptionsForm", [](TForm& f) {
    // The choice really is changed before the cancel, so a GridSize still at 4 shows that the
    // result, not an untouched dialog, decides.
    static_cast<TrpDesOptionsForm&>(f).RB3->SetChecked(true);
    return int(mrCancel);
  });
  form->N14->Click();
  EXPECT_EQ(form->GridSize, 4);
}

TEST_F(DesignerTest, EditorFontsAreStoredByOkOnlyAndTheTextBoxesFollowTheChoice) {
  auto run = [this](bool ok, const QString& size) {
    boxes.ExpectModal("TrpDesOptionsForm", [ok, size](TForm& form) {
      auto* f = static_cast<TrpDesOptionsForm*>(&form);
      EXPECT_FALSE(f->TextFontSizeCB->isEnabled()) << "the object's own font by default";
      EXPECT_TRUE(f->ScriptFontSizeCB->isEnabled());
      // ERB2 is picked only to see the text font boxes become enabled; ERB1 is picked again before
      // closing, which is why UseDefaultFont is expected to be true at the end.
      QTest::mouseClick(f->ERB2, Qt::LeftButton, {}, QPoint(8, 10));
      EXPECT_TRUE(f->TextFontSizeCB->isEnabled());
      test_support::Activate(f);
      test_support::ClickInside(f->ScriptFontSizeCB);
      // Selecting all first makes the typed size replace the old one instead of being added to it.
      test_support::Key(Qt::Key_A, Qt::ControlModifier);
      test_support::Type(size);
      QTest::mouseClick(f->ERB1, Qt::LeftButton, {}, QPoint(8, 10));
      QTest::mouseClick(ok ? f->Button1 : f->Button2, Qt::LeftButton);
      return f->ModalResult();
    });
    auto* f = Application::Instance().CreateForm<TrpDesOptionsForm>();
    f->ShowModal();
    f->Free();
  };
  run(true, "12");
  // The cancelled run types a different size, so reading 12 afterwards proves that 14 never
  // reached the store.
  run(false, "14");
  EXPECT_EQ(ReadEditorFonts().ScriptFontSize, "12");
  EXPECT_TRUE(ReadEditorFonts().UseDefaultFont);
}
