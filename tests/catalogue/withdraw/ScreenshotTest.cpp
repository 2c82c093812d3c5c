// The withdrawal and distribution windows as painted: no covered or cut-off control, text and
// frames on the picture (kept for a look by eye with LIBRARY_SCREENSHOTS=<folder>).
#include <QApplication>

#include "../CatalogueFixture.h"
#include "../LayoutCheck.h"
#include "support/Pictures.h"
#include "catalogue/distribution/HandOutDesk.h"
#include "catalogue/precataloguing/Precataloguing.h"
#include "catalogue/withdraw/Withdraw.h"
#include "catalogue/precataloguing/PrecataloguedBooks.h"
#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "catalogue/withdraw/WithdrawnBooksList.h"
#include "support/Drive.h"

using namespace catalogue::withdraw;
using namespace catalogue::distribution;
using namespace catalogue::precataloguing;

// Brings five windows up one after another, some with a record to show, and puts each through
// shoot, which checks the layout and then the painted picture. Data and mode are set before the
// picture is taken.
TEST_F(CatalogueTest, WithdrawalWindowsArePaintedWithEveryControlInSight) {
  AddBook("B1", "红楼梦", "I242", "9787020002207");
  auto& app = platform::ui::Application::Instance();
  auto shoot = [&](platform::ui::TForm* f, const char* file) {
    f->Show();
    // Lets pending layout and paint events run, so that the check and the picture see the finished
    // window.
    QApplication::processEvents();
    const QStringList faults = layout_check::Faults(f);
    EXPECT_TRUE(faults.isEmpty()) << file << ":\n" << faults.join('\n').toStdString();
    // A window left blank would show only a few colours.
    EXPECT_GE(test_support::Colours(test_support::Picture(f, file)), 16) << file;
  };
  app.CreateForm<TfrmbookZx>(&db());
  frmbookZx->Show();
  test_support::Enter(frmbookZx->Edit1, "B1");
  shoot(frmbookZx, "bookzx");
  app.CreateForm<TfrmBookZxMan>(&db());
  // Management mode shows the buttons that query mode hides, so they are checked as well.
  frmBookZxMan->SetManagement(true);
  shoot(frmBookZxMan, "bookzxman");
  app.CreateForm<TfrmBookFF>(&db());
  shoot(frmBookFF, "bookff");
  app.CreateForm<TfrmBookFFman>(&db());
  frmBookFFman->SetManagement(true);
  shoot(frmBookFFman, "bookffman");
  // Stored before the form is created, so the list has a row to paint.
  db().Execute("insert into [书籍预编] ([标准ISBN],[书籍名称],[书籍价格]) values ('9787020002207','红楼梦',59)");
  CreateLongLivedForms(&db());
  shoot(frmbookYb, "bookyb");
}
