// The band editors opened by a double click on a band.
#include "DesignerFixture.h"
#include "report/designer/BandEditors.h"
#include "report/script/DataSets.h"

using namespace report::designer;
using namespace platform::ui;

TEST_F(DesignerTest, DataBandEditorOpensOnItsSourceAndWritesTheChoice) {
  report::script::TrpUserDataset customers;
  customers.Name = "Customers";
  rep.DataSets << &customers;
  report::TrpBandView* band = AddBand(report::btMasterData, 100, 60);
  band->FormatText = "12";
  Open();
  QPoint inBand(400, 130);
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
  EXPECT_EQ(static_cast<report::TrpBandView*>(page().At(0))->FormatText, "Customers");
}

TEST_F(DesignerTest, GroupHeaderEditorTakesTheConditionFromTheExpressionBuilder) {
  report::TrpBandView* band = AddBand(report::btGroupHeader, 100, 40);
  band->FormatText = "[a]";
  Open();
  boxes.ExpectModal("TrpGroupEditorForm", [&](TForm& f) {
    auto& g = static_cast<TrpGroupEditorForm&>(f);
    EXPECT_EQ(g.Edit1->Text(), "[a]");
    boxes.ExpectModal("TrpExprForm", [](TForm& x) {
      QTest::mouseClick(x.findChild<TSpeedButton*>("rpSpeedButton11"), Qt::LeftButton);  // And
      QTest::mouseClick(x.findChild<TBitBtn*>("Button1"), Qt::LeftButton);
      return x.ModalResult();
    });
    QTest::mouseClick(g.Edit1Button, Qt::LeftButton);
    EXPECT_EQ(g.Edit1->Text(), "[And]");
    QTest::mouseClick(g.Button1, Qt::LeftButton);
    return g.ModalResult();
  });
  Click(QPoint(400, 120));
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, QPoint(400, 120));
  EXPECT_EQ(band->FormatText, "[And]");
}
