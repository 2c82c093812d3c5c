// The periodical desks' menu commands, their layout, and each desk as painted.
#include <QDir>

#include "PeriodicalFixture.h"
#include "catalogue/LayoutCheck.h"
#include "circulation/periodicals/PeriodicalCommands.h"
#include "circulation/periodicals/PeriodicalLendDesk.h"
#include "circulation/periodicals/PeriodicalReturnDesk.h"
#include "circulation/periodicals/PeriodicalRenewDesk.h"
#include "circulation/desks/BookLendDesk.h"
#include "shell/Main.h"
#include "support/Pictures.h"

using namespace platform::ui;
namespace periodicals = circulation::periodicals;

// Each menu item is run through the command table rather than by a click on the menu, so
// registration has to come first and the main form has to exist to be handed to the command. The
// desks are then checked as modeless windows the librarian can keep open side by side.
TEST_P(PeriodicalDeskTest, MenuItemsOpenThePeriodicalDesks) {
  periodicals::RegisterCommands();
  Application::Instance().CreateForm<shell::Tfrmmain>();
  for (const char* item : {"N27", "N28", "N29"}) {
    shell::Command command = shell::FindCommand(item);
    ASSERT_TRUE(command) << item;
    command(*shell::frmmain);
  }
  // Lend, renewal, return: the captions compared after the loop follow this order. The pointers
  // are only copied here, and the assertion below stops the test before a missing desk is
  // dereferenced.
  const std::initializer_list<TForm*> desks{periodicals::frmqikanlend, periodicals::frmqikanxulend,
                                            periodicals::frmqikanreturn};
  ASSERT_TRUE(periodicals::frmqikanlend && periodicals::frmqikanxulend && periodicals::frmqikanreturn);
  // The book desks' instances are not taken over.
  EXPECT_EQ(circulation::desks::frmbookLend, nullptr);
  QStringList captions;
  for (TForm* desk : desks) {
    EXPECT_TRUE(desk->isVisible());
    EXPECT_FALSE(desk->Modal());
    captions << desk->Caption();
    const QStringList faults = layout_check::Faults(desk);
    EXPECT_TRUE(faults.isEmpty()) << desk->objectName().toStdString() << ":\n"
                                  << faults.join('\n').toStdString();
    // A desk that came up blank or half painted would show only a few flat colours, so a minimum
    // of 16 tells a painted window from an empty one.
    EXPECT_GE(test_support::Colours(test_support::Picture(desk, desk->Name())), 16);
  }
  EXPECT_EQ(captions, (QStringList{"期刊借阅", "期刊续借", "期刊归还"}));
  EXPECT_EQ(periodicals::frmqikanlend->SpeedButton5->Name(), "SpeedButton5");
  EXPECT_EQ(periodicals::frmqikanlend->SpeedButton8->Name(), "SpeedButton8");
  // Each picker button opens its own picker.
  boxes.ExpectModal("TfrmSelQikanLd", [](TForm&) { return mrCancel; });
  // The expected picker has to be announced before the click that opens it; its handler cancels at
  // once, so nothing is chosen.
  test_support::Click(periodicals::frmqikanlend->SpeedButton5);
  boxes.ExpectModal("TfrmSelReader", [](TForm&) { return mrCancel; });
  test_support::Click(periodicals::frmqikanlend->SpeedButton8);
}
