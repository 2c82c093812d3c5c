// The withdrawal, distribution and precataloguing windows on screen: no control covers another
// and every caption fits its control.
#include "../CatalogueFixture.h"
#include "catalogue/LayoutCheck.h"
#include "catalogue/distribution/HandOutDesk.h"
#include "catalogue/precataloguing/Precataloguing.h"
#include "catalogue/withdraw/Withdraw.h"
#include "catalogue/precataloguing/PrecataloguedBooks.h"
#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "catalogue/withdraw/WithdrawnBooksList.h"
#include "catalogue/withdraw/PeriodicalWithdrawDialog.h"
#include "catalogue/withdraw/WithdrawnPeriodicalsList.h"

using namespace catalogue::withdraw;
using namespace catalogue::distribution;
using namespace catalogue::precataloguing;

// Creates the seven windows on an otherwise unfilled fixture and runs the layout check on each,
// without calling Show and with no mode set, so the controls are judged as the forms are built.
TEST_F(CatalogueTest, WithdrawalWindowsHaveNoCoveredOrCutOffControls) {
  auto& app = platform::ui::Application::Instance();
  app.CreateForm<TfrmbookZx>(&db());
  app.CreateForm<TfrmQikanZx>(&db());
  app.CreateForm<TfrmBookZxMan>(&db());
  app.CreateForm<TfrmQikanZxMan>(&db());
  app.CreateForm<TfrmBookFF>(&db());
  app.CreateForm<TfrmBookFFman>(&db());
  // Makes frmbookYb, the one window in the list below that has no CreateForm call above.
  CreateLongLivedForms(&db());
  for (QWidget* form : std::initializer_list<QWidget*>{frmbookZx, frmQikanZx, frmBookZxMan, frmQikanZxMan,
                                                       frmBookFF, frmBookFFman, frmbookYb}) {
    // A missing form ends the test before it is dereferenced, while layout faults are only
    // recorded, so one run reports them for the remaining windows too.
    ASSERT_NE(form, nullptr);
    const QStringList faults = layout_check::Faults(form);
    EXPECT_TRUE(faults.isEmpty()) << form->objectName().toStdString() << ":\n" << faults.join('\n').toStdString();
  }
}
