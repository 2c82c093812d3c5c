// Pictures of the withdrawal and distribution windows for a look by eye: run under a real
// display with LIBRARY_SCREENSHOTS=<folder>; skipped otherwise.
#include <QPixmap>
#include <QTest>

#include "../CatalogueFixture.h"
#include "catalogue/withdraw/BookFF.h"
#include "catalogue/withdraw/Withdraw.h"
#include "catalogue/withdraw/bookybDlg.h"
#include "catalogue/withdraw/bookzxDlg.h"
#include "catalogue/withdraw/bookzxmandDlg.h"

using namespace catalogue::withdraw;

TEST_F(CatalogueTest, ScreenshotsOfTheWithdrawalWindows) {
  const QString out = qEnvironmentVariable("LIBRARY_SCREENSHOTS");
  if (out.isEmpty()) GTEST_SKIP() << "LIBRARY_SCREENSHOTS not set";
  AddBook("B1", "红楼梦", "I242", "9787020002207");
  auto& app = platform::ui::Application::Instance();
  auto shoot = [&](platform::ui::TForm* f, const char* file) {
    f->Show();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(out + "/" + file));
  };
  app.CreateForm<TfrmbookZx>(&db());
  frmbookZx->Show();
  frmbookZx->Edit1->SetText("B1");
  frmbookZx->SpeedButton2Click();
  shoot(frmbookZx, "bookzx.png");
  app.CreateForm<TfrmBookZxMan>(&db());
  frmBookZxMan->SetManagement(true);
  shoot(frmBookZxMan, "bookzxman.png");
  app.CreateForm<TfrmBookFF>(&db());
  shoot(frmBookFF, "bookff.png");
  app.CreateForm<TfrmBookFFman>(&db());
  frmBookFFman->SetManagement(true);
  shoot(frmBookFFman, "bookffman.png");
  db().Execute("insert into [书籍预编] ([标准ISBN],[书籍名称],[书籍价格]) values ('9787020002207','红楼梦',59)");
  CreateLongLivedForms(&db());
  shoot(frmbookYb, "bookyb.png");
}
