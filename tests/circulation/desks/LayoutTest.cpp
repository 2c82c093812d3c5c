// The desks on screen: no control covers another and every caption fits its control.
#include "DeskFixture.h"
#include "catalogue/LayoutCheck.h"
#include "circulation/desks/ReaderLoansPopup.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/desks/BookRenewDesk.h"

using namespace circulation::desks;

// Creates the three desks through the application, then passes each to the layout checker and
// prints the faults it returns under the form's object name. The test passes only when each list
// comes back empty.
TEST_P(DeskTest, DesksHaveNoCoveredOrCutOffControls) {
  auto& app = platform::ui::Application::Instance();
  app.CreateForm<TfrmbookLend>();
  app.CreateForm<Tfrmbookxulend>();
  app.CreateForm<Tfrmbookreturn>();
  // The list copies the global pointers as they stand here, so the forms have to be created first.
  for (QWidget* form : std::initializer_list<QWidget*>{frmbookLend, frmbookxulend, frmbookreturn}) {
    ASSERT_NE(form, nullptr);
    const QStringList faults = layout_check::Faults(form);
    EXPECT_TRUE(faults.isEmpty()) << form->objectName().toStdString() << ":\n" << faults.join('\n').toStdString();
  }
}

BOTH_ENGINES(DeskTest);
