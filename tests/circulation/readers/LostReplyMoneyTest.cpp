// A top-up whose COMMIT lost its session before the reply: the deposit dialog says saved or not
// saved as the server tells it, and a saved movement is never left ready for a second press.
#include "circulation/readers/DepositDialog.h"
#include "platform/db/PgDriver.h"
#include "ReadersFixture.h"
#include "support/Drive.h"
#include "support/Engines.h"

using namespace platform::ui;
using namespace circulation::readers;

class LostReplyMoneyTest : public test_support::OnEngines<ReadersOnTheDay> {};

TEST_P(LostReplyMoneyTest, TheDepositDialogSaysWhetherACutOffTopUpWasSaved) {
  using platform::db::CommitCut;
  const struct {
    CommitCut cut;
    const char* said;
    QString balance;  // after the press
    QString left;     // the amount the entry keeps
  } cases[] = {
      {CommitCut::AfterCommit, "操作成功！", "150", ""},
      {CommitCut::BeforeCommit, "本次操作没有保存：与数据库服务器的连接已断开。", "50", "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    connection.Execute("update [读者资料] set [押金金额]=50 where [读者编号]='R2'");
    connection.Execute("delete from [读者充押金] where [读者编号]='R2' and [备注]<>'办证押金'");
    consistency.Planted();
    TfrmReaderCz* cz = ReaderCzDialog();
    boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
      test_support::Enter(cz->Edit1, "R2");
      test_support::Fill(cz->Edit4, "100");
      platform::db::CutNextCommit(c.cut);
      test_support::Click(cz->BitBtn1);
      EXPECT_EQ(Value("select [押金金额] from [读者资料] where [读者编号]='R2'").toDouble(), c.balance.toDouble());
      EXPECT_EQ(cz->Edit4->Text(), c.left);
      // Pressed again, what was not saved is booked once; nothing is offered when it was.
      if (!c.left.isEmpty()) test_support::Click(cz->BitBtn1);
      return mrCancel;
    });
    boxes.Expect(RequestKind::Message, "是否确定充押金？", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, QString::fromUtf8(c.said), Answer::Button(idOK));
    if (!QString(c.left).isEmpty()) {
      boxes.Expect(RequestKind::Message, "是否确定充押金？", Answer::Button(idYes));
      boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
    }
    cz->ShowModal();
    EXPECT_EQ(seen.Rows("select [充押金额] from [读者充押金] where [读者编号]='R2' order by [序号]"),
              (QStringList{"50", "100"}));
    EXPECT_EQ(Value("select [押金金额] from [读者资料] where [读者编号]='R2'").toDouble(), 150);
  }
}

INSTANTIATE_TEST_SUITE_P(Server, LostReplyMoneyTest, ::testing::Values(test_support::Engine::Server),
                         test_support::EngineName);
