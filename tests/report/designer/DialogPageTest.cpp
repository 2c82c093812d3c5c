// Dialog pages in the designer: the tools each kind of page offers, adding a dialog page, its
// window, and placing dialog controls on it.
#include <QTabBar>

#include "DesignerFixture.h"
#include "report/dialog/DialogControls.h"

using namespace report;
using namespace platform::ui;

namespace {

class DialogDesignTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    RegisterDialogControls();
  }
  // The add-in tools shown, by the class they insert.
  QStringList ShownAddIns() {
    QStringList out;
    for (int i = 0; i < form->AddInTools.size(); ++i)
      if (form->ToolShown(form->AddInTools[i])) out << AddInAt(i)->ClassName();
    return out;
  }
  void ClickTab(int i) { QTest::mouseClick(form->Tab1, Qt::LeftButton, {}, form->Tab1->tabRect(i).center()); }
  QStringList DialogClasses() {
    QStringList out;
    for (int i = 0; i < AddInCount(); ++i)
      if (AddInAt(i)->IsDialogControl()) out << AddInAt(i)->ClassName();
    return out;
  }
};

}  // namespace

TEST_F(DialogDesignTest, EachKindOfPageOffersOnlyItsOwnTools) {
  rep.Pages().Add();
  rep.Pages().PageAt(1)->PageType = 1;
  Open();
  ASSERT_EQ(DialogClasses().size(), 6);
  for (const QString& c : DialogClasses()) EXPECT_FALSE(ShownAddIns().contains(c)) << c.toStdString();
  for (TSpeedButton* b : {form->OB1, form->OB2, form->OB3, form->OB4, form->OB5, form->OB6})
    EXPECT_TRUE(form->ToolShown(b)) << b->Name().toStdString();

  QTest::mouseClick(form->OB2, Qt::LeftButton);
  ClickTab(1);  // the dialog page
  EXPECT_EQ(ShownAddIns(), DialogClasses());
  EXPECT_TRUE(form->ToolShown(form->OB1));
  for (TSpeedButton* b : {form->OB2, form->OB3, form->OB4, form->OB5, form->OB6})
    EXPECT_FALSE(form->ToolShown(b)) << b->Name().toStdString();
  EXPECT_EQ(form->ActiveTool(), -1) << "a tool that went away is not left pressed";

  ClickTab(0);
  EXPECT_TRUE(form->ToolShown(form->OB2));
  for (const QString& c : DialogClasses()) EXPECT_FALSE(ShownAddIns().contains(c)) << c.toStdString();
}
