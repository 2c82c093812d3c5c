// The readers list keeps a 选中 box ticked or cleared in its grid when the list is reopened (显示全部,
// a search).
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "ReadersFixture.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"

using namespace platform::ui;
using namespace circulation::readers;

// Checks that grid ticks reach the table before the list's query runs again. R3 starts ticked and
// R1 clear; R1 is ticked and the list reopened, then R3 is cleared and a search run, so each
// direction meets one reopening.
class ReaderTicksTest : public test_support::OnEngines<ReadersTest> {
 protected:
  void SetUp() override {
    ReadersTest::SetUp();
    platform::clock::SetToday(QDate(2024, 5, 20));
    CreateLongLivedForms(&connection);
  }
  void TearDown() override {
    ReadersTest::TearDown();
    platform::clock::ResetClock();
  }
  // Gives the zero-based grid row in the list's present order, or -1 if absent. It moves the
  // list's cursor, leaving it on the match.
  int RowOf(const QString& number) {
    auto& q = frmreader->ADOQuery1;
    int row = 0;
    for (q.First(); !q.Eof(); q.Next(), ++row)
      if (q.FieldByName("读者编号")->AsString() == number) return row;
    return -1;
  }
};

TEST_P(ReaderTicksTest, ATickOrAClearedTickIsKeptWhenTheListReopens) {
  connection.Execute("update [读者资料] set [选中]=" + connection.BoolLiteral(true) + " where [读者编号]='R3'");
  frmreader->Show();
  test_support::GridClickField(frmreader->DBGridGx1, "选中", RowOf("R1"));
  test_support::Click(frmreader->SpeedButton20);
  test_support::GridClickField(frmreader->DBGridGx1, "选中", RowOf("R3"));
  test_support::Fill(frmreader->Edit1, "R2");
  test_support::Click(frmreader->SpeedButton3);
  // Asks the table, since the list is now narrowed by the R2 search.
  EXPECT_EQ(Values("select [读者编号] from [读者资料] where [选中]=" + connection.BoolLiteral(true)),
            QStringList{"R1"});
}

BOTH_ENGINES(ReaderTicksTest);
