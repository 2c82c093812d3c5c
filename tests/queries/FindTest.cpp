// The simple condition builder as a deposits list uses it.
#include <QApplication>
#include <QClipboard>

#include "queries/Find.h"
#include "shell/lists/LibraryFixture.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using queries::TfrmFind;

class FindTest : public test_support::OnEngines<LibraryTest> {
 protected:
  // The base SetUp has to run first, because the form is created with the connection's date
  // delimiter. The column lists are filled here by the test, and they decide which names the form
  // accepts.
  void SetUp() override {
    LibraryTest::SetUp();
    find = Application::Instance().CreateForm<TfrmFind>(connection.DateDelimiter());
    find->ComboBox1->SetItems({"读者编号", "读者姓名"});
    find->ComboBox3->SetItems({"充押金额"});
    find->ComboBox7->SetItems({"充值日期"});
    find->Show();
  }
  TfrmFind* find = nullptr;
};

// Adds a text row and a number row, confirms, and runs the resulting text against real rows. Of
// the three deposits only 80 meets both parts: 20 fails the amount and 90 belongs to another
// reader.
TEST_P(FindTest, BuildsTheConditionTheDepositsListRuns) {
  connection.Execute("insert into [读者充押金] ([读者编号],[充押金额]) values ('1001', 80)");
  connection.Execute("insert into [读者充押金] ([读者编号],[充押金额]) values ('1001', 20)");
  connection.Execute("insert into [读者充押金] ([读者编号],[充押金额]) values ('1002', 90)");
  find->ComboBox1->SetText("读者编号");
  test_support::Fill(find->Edit1, "1001");
  test_support::Click(find->Button1);
  // Adding a row empties the column choice, so the next text row needs its column set again.
  EXPECT_EQ(find->ComboBox1->Text(), "");
  find->ComboBox3->SetText("充押金额");
  // The operator is looked up by its text, so the test does not depend on the order of the list.
  find->ComboBox5->SetItemIndex(find->ComboBox5->Items().indexOf(">"));
  test_support::Fill(find->Edit2, "50");
  find->ComboBox6->SetItemIndex(1);  // the last row's link is never used
  test_support::Click(find->Button2);
  test_support::Click(find->BitBtn1);
  EXPECT_TRUE(find->Confirmed);
  EXPECT_EQ(find->WhereText, "读者编号='1001' and 充押金额>50");
  EXPECT_EQ(Values("select [充押金额] from [读者充押金] where " + find->WhereText), QStringList{"80"});
}

// Each refused entry must say its own message and leave the list empty, so at the end there is
// nothing to confirm.
TEST_P(FindTest, RefusesMissingPartsUnknownColumnsAndNonNumbers) {
  struct Case {
    QString column, value, message;
    // Picks the input line: true goes through the number line with Edit2 and Button2, false
    // through the text line with Edit1 and Button1.
    bool number;
  } cases[] = {
      {"", "1", "查询字段不能为空！", false},
      {"读者编号", " ", "查询内容不能为空！", false},
      {"读者编号 or 1=1", "1", "查询字段不在列表中", false},
      {"充押金额", "50 or 1=1", "查询内容必须是数值！", true},
      {"充押金额", "-", "查询内容必须是数值！", true},
  };
  for (const Case& c : cases) {
    // Queued before the click, because the message is raised and answered while the click is being
    // handled.
    boxes.Expect(RequestKind::Message, c.message, Answer::Button(idOK));
    if (c.number) {
      find->ComboBox3->SetText(c.column);
      test_support::Fill(find->Edit2, c.value);
      test_support::Click(find->Button2);
    } else {
      find->ComboBox1->SetText(c.column);
      test_support::Fill(find->Edit1, c.value);
      test_support::Click(find->Button1);
    }
    EXPECT_EQ(find->ListView1->Count(), 0) << c.message.toStdString();
  }
  // A control character pasted into the value never reaches a statement.
  find->ComboBox1->SetText("读者编号");
  test_support::Fill(find->Edit1, "");
  // Pasted through the clipboard, as a user could bring in such a character without typing it.
  QApplication::clipboard()->setText(QStringLiteral("10") + QChar(0) + QStringLiteral("01"));
  test_support::Key(Qt::Key_V, Qt::ControlModifier);
  // Two digits, the null character and two digits make 5, which proves the field kept the
  // character and the refusal comes from the form.
  ASSERT_EQ(find->Edit1->Text().size(), 5);
  boxes.Expect(RequestKind::Message, "查询内容中有不能查询的控制字符，请删除后重新输入！", Answer::Button(idOK));
  test_support::Click(find->Button1);
  EXPECT_EQ(find->ListView1->Count(), 0);
  // Every row was refused, so confirming finds no condition and Confirmed stays false.
  boxes.Expect(RequestKind::Message, "查询条件不能为空！", Answer::Button(idOK));
  test_support::Click(find->BitBtn1);
  EXPECT_FALSE(find->Confirmed);
  EXPECT_TRUE(boxes.Done());
}

// A fuzzy match wraps the value in % signs and doubles its quote, giving '%O''Neil%'. The same
// date row added twice appears twice, since duplicates are kept.
TEST_P(FindTest, QuotedTextAndRepeatedDateRows) {
  find->ComboBox1->SetText("读者姓名");
  find->ComboBox2->SetItemIndex(find->ComboBox2->Items().indexOf("模糊匹配"));
  test_support::Fill(find->Edit1, "O'Neil");
  test_support::Click(find->Button1);
  find->ComboBox7->SetText("充值日期");
  find->ComboBox8->SetItemIndex(find->ComboBox8->Items().indexOf(">="));
  find->DateTimePicker1->SetDate(QDate(2008, 5, 1));
  test_support::Click(find->Button5);
  test_support::Click(find->Button5);  // the date line keeps its choice
  // Changed after the rows were added, so the expected text still joins them all with "and".
  find->ComboBox4->SetItemIndex(1);
  test_support::Click(find->BitBtn1);
  EXPECT_EQ(find->WhereText,
            "读者姓名 like '%O''Neil%' and 充值日期>='2008-05-01' and 充值日期>='2008-05-01'");
  // The text is a valid statement with the quote inside the value.
  EXPECT_NO_THROW(Values("select * from [读者充押金] where " + find->WhereText));
}

// The TEST_P cases above are instantiated here; without this line they would have no engine to run
// on.
BOTH_ENGINES(FindTest);
