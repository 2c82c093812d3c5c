// The desks' menu commands, and each desk as painted.
#include <QDir>

#include "DeskFixture.h"
#include "circulation/desks/DeskCommands.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "shell/Main.h"
#include "support/Drive.h"
#include "support/Pictures.h"

using namespace platform::ui;
namespace desks = circulation::desks;


// Runs the three desk commands through the command registry against a main form, then checks the
// windows they leave open, hides and reopens the lending desk, and paints all three. The steps
// build on each other: commands are registered before they are looked up, and the later checks use
// the same open desks.
TEST_P(DeskTest, MenuItemsOpenEachDeskOnceModelessAndCleared) {
  // A standing clock, so the desk's clock text cannot tick between show and check.
  platform::clock::SetNow(QDateTime(QDate(2024, 5, 20), QTime(9, 30, 15)));
  desks::RegisterCommands();
  Application::Instance().CreateForm<shell::Tfrmmain>();
  for (const char* item : {"N23", "N24", "N25"}) {
    shell::Command command = shell::FindCommand(item);
    // An unregistered item ends the test here, before the empty command would be called.
    ASSERT_TRUE(command) << item;
    command(*shell::frmmain);
  }
  ASSERT_TRUE(desks::frmbookLend && desks::frmbookxulend && desks::frmbookreturn);
  // The element type is spelled out because the three pointers have different classes, from which
  // a braced list can't deduce one.
  for (TForm* desk : std::initializer_list<TForm*>{desks::frmbookLend, desks::frmbookxulend,
                                                   desks::frmbookreturn}) {
    EXPECT_TRUE(desk->isVisible());
    EXPECT_FALSE(desk->Modal());
    EXPECT_EQ(desk->FormStyle(), fsStayOnTop);
    EXPECT_EQ(desk->BorderStyle(), bsDialog);
  }
  // The operator name the fixture put in the login form.
  EXPECT_EQ(desks::frmbookLend->Label12->Caption(), "张老师");
  EXPECT_EQ(desks::frmbookLend->Label13->Caption(), platform::text::FormatDateTime(
                                                         "yyyy-mm-dd hh:mm:ss", platform::clock::Now()));
  // Hidden and opened again: the same window, cleared by its show.
  desks::TfrmbookLend* lend = desks::frmbookLend;
  // Leaves text behind, so that the empty field after reopening proves something.
  test_support::Enter(lend->Edit1, "R1");
  test_support::Click(lend->BitBtn4);
  EXPECT_FALSE(lend->isVisible());
  shell::FindCommand("N23")(*shell::frmmain);
  EXPECT_EQ(desks::frmbookLend, lend);
  EXPECT_TRUE(lend->Edit1->Text().isEmpty());
  EXPECT_TRUE(lend->Edit4->Text().isEmpty());

  // A desk painted blank would show only a few colours.
  for (TForm* desk : std::initializer_list<TForm*>{desks::frmbookLend, desks::frmbookxulend,
                                                   desks::frmbookreturn})
    EXPECT_GE(test_support::Colours(test_support::Picture(desk, desk->Name())), 16) << desk->Name().toStdString();
}
