// The lend desk's number boxes typed into through the desktop's input method (ibus with pinyin,
// keys through the X server): a withdrawn composition is in no box afterwards, also once the
// focus has moved on to the next one.
#include <QTest>

#include "DeskFixture.h"
#include "circulation/desks/BookLendDesk.h"
#include "support/InputMethod.h"
#include "support/XInput.h"

using circulation::desks::TfrmbookLend;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

class BookLendImeTest : public DeskTest {};

TEST_P(BookLendImeTest, AWithdrawnCompositionStaysOutOfTheReaderBox) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  const struct Case {
    const char* how;
    bool byEscape;  // else erased letter by letter
  } cases[] = {{"withdrawn by Escape", true}, {"erased by Backspace", false}};
  auto* desk = platform::ui::Application::Instance().CreateForm<TfrmbookLend>();
  desk->Show();
  ASSERT_TRUE(ime::Activate(desk));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    xinput::Click(desk->Edit1->mapToGlobal(desk->Edit1->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->Edit1->hasFocus(); }));
    ime::Watch watch;
    ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
    ASSERT_TRUE(c.byEscape ? ime::Withdraw(watch) : ime::EraseAll(watch, "yue"));
    xinput::Click(desk->Edit7->mapToGlobal(desk->Edit7->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk->Edit7->hasFocus(); }));
    // Nothing arrives later either.
    QCoreApplication::processEvents();
    EXPECT_EQ(desk->Edit1->Text(), QString());
    EXPECT_EQ(desk->Edit7->Text(), QString());
    EXPECT_EQ(watch.Commits(), QStringList());
  }
  desk->Close();
}

BOTH_ENGINES(BookLendImeTest);
