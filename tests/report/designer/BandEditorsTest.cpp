// The band editors opened by a double click on a band.
#include "DesignerFixture.h"
#include "report/designer/BandEditors.h"
#include "report/script/DataSets.h"

using namespace report::designer;
using namespace platform::ui;

// The band's FormatText carries the source: a number is the record count of the virtual data set,
// a name is one of the report's data sets. The test goes from "12" to "Customers" to "5" and then
// steps back once.
TEST_F(DesignerTest, DataBandEditorOpensOnItsSourceAndWritesTheChoice) {
  report::script::TrpUserDataset customers;
  customers.Name = "Customers";
  rep.DataSets << &customers;
  report::TrpBandView* band = AddBand(report::MasterData, 100, 60);
  band->FormatText = "12";
  Open();
  QPoint inBand(400, 130);
  // The script is queued before the double click, which runs the dialog modally and returns only
  // after this lambda has handed back the dialog's result.
  boxes.ExpectModal("TrpBandEditorForm", [](TForm& f) {
    auto& e = static_cast<TrpBandEditorForm&>(f);
    EXPECT_EQ(e.LB1->currentRow(), 1) << "the virtual data set";
    EXPECT_EQ(e.Edit1->Text(), "12");
    EXPECT_TRUE(e.Edit1->isEnabled());
    EXPECT_EQ(e.LB1->item(2)->text(), "Customers");
    // Choosing a data source disables the record count.
    QTest::mouseClick(e.LB1->viewport(), Qt::LeftButton, {}, e.LB1->visualItemRect(e.LB1->item(2)).center());
    EXPECT_FALSE(e.Edit1->isEnabled());
    QTest::mouseClick(e.Button1, Qt::LeftButton);
    return e.ModalResult();
  });
  // The plain click goes first because it brings the pointer to the band; the double click alone
  // does not.
  Click(inBand);
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, inBand);
  EXPECT_EQ(band->FormatText, "Customers");
  EXPECT_TRUE(rep.Modified);

  boxes.ExpectModal("TrpBandEditorForm", [](TForm& f) {
    auto& e = static_cast<TrpBandEditorForm&>(f);
    EXPECT_EQ(e.LB1->currentRow(), 2);
    QTest::mouseClick(e.LB1->viewport(), Qt::LeftButton, {}, e.LB1->visualItemRect(e.LB1->item(1)).center());
    e.Edit1->selectAll();
    QTest::keyClicks(e.Edit1, "5");
    QTest::mouseClick(e.Button1, Qt::LeftButton);
    return e.ModalResult();
  });
  Click(inBand);
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, inBand);
  EXPECT_EQ(band->FormatText, "5");
  form->UndoBClick();
  // The band is fetched from the page again because undo puts copies in place of the objects. One
  // undo takes back one OK, so the name returns and not the first "12".
  EXPECT_EQ(static_cast<report::TrpBandView*>(page().At(0))->FormatText, "Customers");
}

TEST_F(DesignerTest, GroupHeaderEditorTakesTheConditionFromTheExpressionBuilder) {
  report::TrpBandView* band = AddBand(report::GroupHeader, 100, 40);
  band->FormatText = "[a]";
  Open();
  boxes.ExpectModal("TrpGroupEditorForm", [&](TForm& f) {
    auto& g = static_cast<TrpGroupEditorForm&>(f);
    EXPECT_EQ(g.Edit1->Text(), "[a]");
    // Queued from inside the running editor, and before the click on Edit1Button, which opens the
    // expression builder and returns only when that has closed.
    boxes.ExpectModal("TrpExprForm", [](TForm& x) {
      QTest::mouseClick(x.findChild<TSpeedButton*>("rpSpeedButton11"), Qt::LeftButton);  // And
      QTest::mouseClick(x.findChild<TBitBtn*>("Button1"), Qt::LeftButton);
      return x.ModalResult();
    });
    QTest::mouseClick(g.Edit1Button, Qt::LeftButton);
    // The chosen And comes back in brackets and replaces the old [a] whole.
    EXPECT_EQ(g.Edit1->Text(), "[And]");
    QTest::mouseClick(g.Button1, Qt::LeftButton);
    return g.ModalResult();
  });
  Click(QPoint(400, 120));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(400, 120));
  EXPECT_EQ(band->FormatText, "[And]");
}

TEST_F(DesignerTest, CrossBandEditorKeepsOneSourcePerCrossedBand) {
  report::script::TrpUserDataset customers;
  customers.Name = "Customers";
  rep.DataSets << &customers;
  AddBand(report::ReportTitle, 0, 30);
  report::TrpBandView* master = AddBand(report::MasterData, 40, 30);
  report::TrpBandView* detail = AddBand(report::DetailData, 80, 30);
  // The cross band spans x 300 to 360 and the other bands end at y 110, so a click at (330, 200)
  // meets the cross band alone, though it was given height 0.
  report::TrpBandView* cross = Add<report::TrpBandView>(300, 0, 60, 0);
  cross->SetBandType(report::CrossData);
  cross->FormatText = "Customers";  // given before the page had other bands
  Open();
  QPoint inCross(330, 200);
  boxes.ExpectModal("TrpVBandEditorForm", [&](TForm& f) {
    auto& e = static_cast<TrpVBandEditorForm&>(f);
    EXPECT_EQ(e.LB1->count(), 2) << "titles and cross bands are not crossed";
    // EXPECT lets the lambda run on, and ASSERT cannot be used where a value is returned, so this
    // stops before item(1) is read from a shorter list.
    if (e.LB1->count() != 2) return int(mrCancel);
    EXPECT_TRUE(e.LB1->item(0)->text().startsWith(master->Name + ": "));
    EXPECT_EQ(e.CB1->Text(), "Customers") << "the single source shows for every band";
    EXPECT_FALSE(e.Edit1->isEnabled());
    // The detail band gets a virtual data set of 5 records.
    QTest::mouseClick(e.LB1->viewport(), Qt::LeftButton, {}, e.LB1->visualItemRect(e.LB1->item(1)).center());
    EXPECT_EQ(e.CB1->Text(), "Customers");
    e.CB1->setFocus();
    // Customers is index 2 in the box, so one step up gives index 1, the virtual data set, and
    // enables the count.
    QTest::keyClick(e.CB1, Qt::Key_Up);
    EXPECT_TRUE(e.Edit1->isEnabled());
    e.Edit1->selectAll();
    QTest::keyClicks(e.Edit1, "5");
    // Back on the master band, the detail band's choice is kept.
    QTest::mouseClick(e.LB1->viewport(), Qt::LeftButton, {}, e.LB1->visualItemRect(e.LB1->item(0)).center());
    EXPECT_EQ(e.CB1->Text(), "Customers");
    QTest::mouseClick(e.LB1->viewport(), Qt::LeftButton, {}, e.LB1->visualItemRect(e.LB1->item(1)).center());
    EXPECT_EQ(e.CB1->ItemIndex(), 1);
    EXPECT_EQ(e.Edit1->Text(), "5");
    QTest::mouseClick(e.Button1, Qt::LeftButton);
    return e.ModalResult();
  });
  Click(inCross);
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, inCross);
  // OK turns the single name into a list with one "band=source;" entry per crossed band, in list
  // order; the 5 again means a virtual data set of five records.
  EXPECT_EQ(cross->FormatText, master->Name + "=Customers;" + detail->Name + "=5;");

  // Read back from the list form; Cancel changes nothing.
  boxes.ExpectModal("TrpVBandEditorForm", [&](TForm& f) {
    auto& e = static_cast<TrpVBandEditorForm&>(f);
    QTest::mouseClick(e.LB1->viewport(), Qt::LeftButton, {}, e.LB1->visualItemRect(e.LB1->item(1)).center());
    EXPECT_EQ(e.Edit1->Text(), "5");
    e.CB1->setFocus();
    QTest::keyClick(e.CB1, Qt::Key_Up);  // none
    QTest::mouseClick(e.Button2, Qt::LeftButton);
    return e.ModalResult();
  });
  Click(inCross);
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, inCross);
  EXPECT_EQ(cross->FormatText, master->Name + "=Customers;" + detail->Name + "=5;");
}

TEST_F(DesignerTest, CrossBandEditorWithNothingToCrossShowsNothing) {
  AddBand(report::ReportTitle, 0, 30);
  AddBand(report::PageHeader, 40, 30);
  auto* cross = Add<report::TrpBandView>(300, 0, 60, 0);
  cross->SetBandType(report::CrossData);
  // Called directly, with no designer window: neither the title nor the page header can be
  // crossed, so there is no row to edit.
  TrpVBandEditorForm f(&rep);
  EXPECT_EQ(f.EditObject(*cross, page(), nullptr), mrCancel);  // the strict script fails any shown dialog
  EXPECT_EQ(cross->FormatText, "");
}
