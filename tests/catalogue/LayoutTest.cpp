// The catalogue dialogs on screen: no control covers another and every caption fits its control.
#include "CatalogueFixture.h"
#include "LayoutCheck.h"
#include "catalogue/AddBook.h"
#include "catalogue/BookType.h"
#include "catalogue/Book.h"
#include "catalogue/Publishers.h"
#include "catalogue/BatchEdit.h"
#include "catalogue/SpineLabelRange.h"

using namespace platform::ui;

// Builds the long-lived catalogue forms and one batch-edit dialog on the test database, then runs
// the geometry check over each, so a failure names the form and lists its faults together.
class LayoutTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    catalogue::CreateLongLivedForms(&db());
  }
};

TEST_F(LayoutTest, CatalogueDialogsHaveNoCoveredOrCutOffControls) {
  catalogue::TfrmEditPiliang batchEdit(&db());
  for (QWidget* form : std::initializer_list<QWidget*>{
           catalogue::frmbook, &batchEdit, catalogue::frmSelShubiao, catalogue::frmAddBook, catalogue::frmchubanshe, catalogue::frmAddCbs, catalogue::frmAddBookType,
           catalogue::frmbookType, catalogue::frmbooktypesl}) {
    // A null form ends the whole test here, because the check reads the children of its argument
    // without testing it first.
    ASSERT_NE(form, nullptr);
    const QStringList faults = layout_check::Faults(form);
    EXPECT_TRUE(faults.isEmpty()) << form->objectName().toStdString() << ":\n"
                                  << faults.join('\n').toStdString();
  }
}
