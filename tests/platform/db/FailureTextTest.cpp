#include "platform/db/Failure.h"

#include "DbFixture.h"

using platform::db::DbError;
using platform::db::FailureText;

namespace {
class FailureTextTest : public dbtest::DbTest {};
}  // namespace

// The system's own messages are shown as they are, whatever they quote ("abcd", "True"); the
// engine's are told by their meaning, also when they quote a Chinese table name, and also once
// carried to the commit of the transaction they failed.
TEST_F(FailureTextTest, FailureTextKeepsTheSystemsWordsAndTellsTheEnginesByMeaning) {
  const QString what = QStringLiteral("保存失败");
  for (const char* ours : {"“abcd”不是有效的整数！", "“True”不是有效的整数！", "“#VALUE!”不是有效的整数！"})
    EXPECT_EQ(FailureText(what, DbError(QString::fromUtf8(ours))), what + "：" + QString::fromUtf8(ours));
  EXPECT_EQ(FailureText(what, DbError("No transaction is active")), what + "：数据库没有接受这次操作。");

  conn_.Execute("insert into [读者资料] (读者编号) values ('R1')");
  try {
    conn_.Execute("insert into [读者资料] (读者编号) values ('R1')");
    ADD_FAILURE() << "a repeated number was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(FailureText(what, e), what + "：与已有的记录重复。") << e.Message().toStdString();
    conn_.BeginTrans();
    conn_.FailTransaction(e);
    try {
      conn_.CommitTrans();
      ADD_FAILURE() << "a failed transaction committed";
    } catch (const DbError& commit) {
      EXPECT_EQ(FailureText(what, commit), what + "：与已有的记录重复。") << commit.Message().toStdString();
    }
    EXPECT_FALSE(conn_.InTransaction());  // the refused commit rolled back
  }
}

// A server set up in Chinese says its errors in Chinese: still the engine's words, told by their
// meaning, never shown as if the system had said them. What the driver says for itself on a lost
// connection keeps its words.
TEST_F(FailureTextTest, AServersChineseWordsAreStillTheEngines) {
  using platform::db::ServerError;
  const QString what = QStringLiteral("保存失败");
  const struct {
    const char* said;
    const char* state;
    const char* reason;
  } cases[] = {
      {"错误:  对于可变字符类型来说，值太长了(50)", "22001", "内容超过了字段的长度"},
      {"错误:  关系 \"书籍资料\" 不存在\n第1行select * from 书籍资料", "42P01", "数据库没有接受这次操作"},
      {"错误:  无法连接到服务器", "08006", "与数据库服务器的连接已断开"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureText(what, ServerError(QString::fromUtf8(c.said), c.state)),
              what + "：" + QString::fromUtf8(c.reason) + "。")
        << c.said;
  const QString lost = platform::db::OutcomeUnknownText();
  EXPECT_EQ(FailureText(what, ServerError(lost, "08007", false)), what + "：" + lost);
}
