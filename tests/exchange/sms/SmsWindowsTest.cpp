/*
 * Drives the SMS windows through their real controls: the send window, the account window, the
 * password window and the recharge window. The library database supplies the saved account and the
 * readers, and a FakeGateway plays the server. Message boxes, file dialogs and modal forms are
 * answered by expectations queued in boxes, which must be set before the click that opens them.
 * The tests then compare the controls, the calls the gateway received and the account stored in
 * the database.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "FakeGateway.h"
#include "exchange/sms/AccountWindows.h"
#include "exchange/sms/SendWindow.h"
#include "platform/clock/Clock.h"
#include "shell/lists/LibraryFixture.h"
#include "support/Pictures.h"
#include "support/Drive.h"
#include "support/FileSizeLimit.h"

using namespace exchange::sms;
using platform::ui::Answer;
using platform::ui::Application;
using platform::ui::RequestKind;
using platform::ui::TForm;

namespace {

// Joins name and password into one value, so a single comparison such as "lib/pw" covers both
// columns.
const QString kAccount = QStringLiteral("select [短信用户名]||'/'||[短信密码] from [系统信息]");

class SmsWindowsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The account must be stored before a window is shown, because the send window reads it at its
    // show.
    connection.Execute("update [系统信息] set [短信用户名]='lib', [短信密码]='pw'");
    // A fixed today keeps the birthday and end-date choices in the reader test from changing with
    // the calendar.
    platform::clock::SetToday(QDate(2024, 5, 20));
  }
  void TearDown() override {
    platform::clock::ResetClock();
    LibraryTest::TearDown();
  }
  TfrmDuanXinMain* OpenMain() {
    auto* form = Application::Instance().CreateForm<TfrmDuanXinMain>(&connection);
    form->Show();
    return form;
  }
  QStringList Numbers(TfrmDuanXinMain* form) {
    QStringList out;
    for (int i = 0; i < form->ListView1->Count(); ++i) out << form->ListView1->Items(i)->Caption();
    return out;
  }
  void ExpectTip(const QString& text) { boxes.Expect(RequestKind::Message, text, Answer::Button(1)); }

  // Google Test builds a new fixture for each test, so a test starts with no recorded calls and
  // the default answer of 1.
  FakeGateway gateway;
};

}  // namespace

TEST_F(SmsWindowsTest, AddingRuleKeepsElevenCharacterNumbersOnce) {
  auto* form = OpenMain();
  // The length is counted on the text as given: "13900000002 " has 12 characters with its space
  // and is refused, not trimmed. The second 13900000001 is refused as a duplicate, so two of the
  // six are added.
  const struct {
    const char* number;
    bool added;
  } cases[] = {{"13900000001", true}, {"13900000001", false}, {"13900000002 ", false},
               {"1390000000", false}, {"139000000012", false}, {"13900000003", true}};
  for (const auto& c : cases) EXPECT_EQ(form->AddNumber(c.number), c.added) << c.number;
  EXPECT_EQ(form->Label4->Caption(), QStringLiteral("手机号码数量：2"));

  // Typed numbers join the list; a cancelled dialog adds nothing.
  boxes.ExpectModal("TfrmDuanxinAdd", [](TForm& f) {
    auto& add = static_cast<TfrmDuanxinAdd&>(f);
    add.Memo1->SetText("13900000009\n13900000001\n");
    // BitBtn2 cancels, so the new number typed above must not reach the list and the count stays
    // at 2.
    test_support::Click(add.BitBtn2);
    return 0;
  });
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(form->ListView1->Count(), 2);
  boxes.ExpectModal("TfrmDuanxinAdd", [this](TForm& f) {
    auto& add = static_cast<TfrmDuanxinAdd&>(f);
    // Set inside the callback, because the blank text is refused while the dialog is open. The
    // dialog stays open after the message, so numbers can be typed and accepted in the same run.
    ExpectTip(QStringLiteral("请输入手机号码！"));
    add.Memo1->SetText("  \n");
    test_support::Click(add.BitBtn1);
    // One number is new and one is already listed, so the list grows from two to three.
    add.Memo1->SetText("13900000009\n13900000001\n");
    test_support::Click(add.BitBtn1);
    return 0;
  });
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Numbers(form), (QStringList{"13900000001", "13900000003", "13900000009"}));

  // A text file's numbers, through the failed-numbers box, which ends empty.
  QTemporaryDir dir;
  const QString file = dir.filePath("phones.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Mixes both line endings and one number that is too short. The two valid ones are added and
  // 12345 is dropped.
  f.write("13800000001\r\n12345\n13800000002\n");
  f.close();
  boxes.Expect(RequestKind::OpenFile, Answer::File(file));
  test_support::Click(form->BitBtn4);
  // Skips the three numbers that were listed before the file was loaded.
  EXPECT_EQ(Numbers(form).mid(3), (QStringList{"13800000001", "13800000002"}));
  EXPECT_TRUE(form->Memo2->Text().isEmpty());

  // A double click on a number takes it off the list.
  QTreeWidget* list = form->ListView1;
  // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and not to
  // the list widget itself.
  const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
  // Five numbers less the one double-clicked leave four.
  EXPECT_EQ(form->Label4->Caption(), QStringLiteral("手机号码数量：4"));
  test_support::Click(form->BitBtn3);
  EXPECT_EQ(form->Label4->Caption(), QStringLiteral("手机号码数量：0"));
}

TEST_F(SmsWindowsTest, ReaderSourcesReplaceTheList) {
  // With today at 2024-05-20, R1's dated card has ended and R2's runs eleven more days. R3's end
  // date is long past, but the card is marked unlimited. R4 was born on 05-20 and has an ended
  // card, but no phone, so no button may list this reader. R2 is inserted before R1, so the
  // expected order is not the order of insertion.
  connection.Execute(
      "insert into [读者资料] ([读者编号],[读者姓名],[联系电话],[出生日期],[截止日期],[无限制]) values "
      "('R2','李四','13900000002','1990-05-20','2024-05-31','否'),"
      "('R1','张三','13900000001','1991-05-03','2024-01-01','否'),"
      "('R3','王五','13900000003','1992-06-20','2020-01-01','是'),"
      "('R4','赵六',NULL,'1993-05-20','2023-01-01','否')");
  auto* form = OpenMain();
  // Typed in by hand and absent from the expected lists below, which shows that a source button
  // replaces the list.
  form->AddNumber("13700000000");
  const struct {
    platform::ui::TButton* TfrmDuanXinMain::*button;
    QStringList numbers;
  } cases[] = {
      {&TfrmDuanXinMain::Button1, {"13900000001", "13900000002", "13900000003"}},
      {&TfrmDuanXinMain::Button2, {"13900000001"}},
      {&TfrmDuanXinMain::Button3, {"13900000001", "13900000002"}},
      {&TfrmDuanXinMain::Button4, {"13900000002"}},
      {&TfrmDuanXinMain::Button5, {"13900000002"}},
  };
  for (const auto& c : cases) {
    test_support::Click(form->*c.button);
    EXPECT_EQ(Numbers(form), c.numbers);
  }
  // The last button left R2 alone in the list; the reader's name is the first sub-item beside the
  // number.
  EXPECT_EQ(form->ListView1->Items(0)->SubItems().value(0), QStringLiteral("李四"));
}

TEST_F(SmsWindowsTest, SendCountsRefusalsAndChecksTheContent) {
  // The gateway refuses the second number with -1 and accepts the others with 1, which gives the
  // summary of two sent and one failed.
  gateway.SetResult([](const SoapCall& c) -> std::optional<int> { return c.args["Mobile"] == "13900000002" ? -1 : 1; });
  auto* form = OpenMain();
  ExpectTip(QStringLiteral("请输入手机号码！"));
  test_support::Click(form->BitBtn11);
  for (const char* n : {"13900000001", "13900000002", "13900000003"}) form->AddNumber(n);
  ExpectTip(QStringLiteral("请输入短信内容！"));
  test_support::Click(form->BitBtn11);
  // One over the limit of 128. The checks run in the order numbers, missing content, length, so
  // each click here meets the next one.
  form->Memo1->SetText(QString(129, QChar(u'书')));
  EXPECT_EQ(form->Edit3->Text(), "129");
  ExpectTip(QStringLiteral("短信内容最大为128个字符！"));
  test_support::Click(form->BitBtn11);
  // None of the three refused clicks may reach the gateway.
  EXPECT_TRUE(gateway.Calls().isEmpty());

  form->Memo1->SetText(QString(128, QChar(u'书')));
  boxes.Expect(RequestKind::Message, QStringLiteral("发送成功：2条，发送失败：1条。"), Answer::Button(1));
  test_support::Click(form->BitBtn11);
  ASSERT_EQ(gateway.Calls().size(), 3);
  EXPECT_EQ(gateway.Calls()[0].args["CorpID"], "lib");
  EXPECT_EQ(gateway.Calls()[0].args["Content"], QString(128, QChar(u'书')));
  // The failed-numbers box lists what the gateway refused, so those numbers can be tried again.
  EXPECT_EQ(form->Memo2->Lines(), QStringList{"13900000002"});
}

// 𠮷 is one character to the reader of the message: counted and limited as one, not as two halves.
TEST_F(SmsWindowsTest, ACharacterBeyondTheBasicPlaneCountsAsOne) {
  gateway.SetResult([](const SoapCall&) -> std::optional<int> { return 1; });
  auto* form = OpenMain();
  form->AddNumber("13900000001");
  const QString ji = QStringLiteral("𠮷");
  // 𠮷 takes two UTF-16 units, so 127 of them are 254 units in a QString. With the typed "a" the
  // text has 128 characters but 255 units, and a count of units would refuse it.
  form->Memo1->SetText(ji.repeated(127));
  form->Memo1->setFocus();
  // Moves the cursor to the end, so the typed letters follow the text that was set.
  QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(form->Memo1, "a");
  EXPECT_EQ(form->Edit3->Text(), "128");
  boxes.Expect(RequestKind::Message, QStringLiteral("发送成功：1条，发送失败：0条。"), Answer::Button(1));
  test_support::Click(form->BitBtn11);
  ASSERT_EQ(gateway.Calls().size(), 1);
  EXPECT_EQ(gateway.Calls()[0].args["Content"], ji.repeated(127) + "a");

  // The 129th character can still be typed; it is the send button that refuses the text, and the
  // number of calls stays at 1.
  QTest::keyClicks(form->Memo1, "b");
  EXPECT_EQ(form->Edit3->Text(), "129");
  ExpectTip(QStringLiteral("短信内容最大为128个字符！"));
  test_support::Click(form->BitBtn11);
  EXPECT_EQ(gateway.Calls().size(), 1);
}

TEST_F(SmsWindowsTest, AFaultStopsSendingAndKeepsTheFailuresSoFar) {
  gateway.SetResult([](const SoapCall& c) -> std::optional<int> {
    if (c.args["Mobile"] == "13900000001") return -1;
    if (c.args["Mobile"] == "13900000002") return std::nullopt;
    return 1;
  });
  auto* form = OpenMain();
  for (const char* n : {"13900000001", "13900000002", "13900000003"}) form->AddNumber(n);
  form->Memo1->SetText("hi");
  // The fault's text is the one message expected here; no summary of sent and failed follows it.
  boxes.Expect(RequestKind::Message, "unable to process", Answer::Button(1));
  test_support::Click(form->BitBtn11);
  // The first number is refused, the second meets the fault and the third is never tried. The
  // failed box holds the first number and not the one that met the fault.
  EXPECT_EQ(gateway.Calls().size(), 2);
  EXPECT_EQ(form->Memo2->Lines(), QStringList{"13900000001"});
}

TEST_F(SmsWindowsTest, EnterInTheContentInsertsNothing) {
  auto* form = OpenMain();
  form->Memo1->setFocus();
  QTest::keyClicks(form->Memo1, "ab");
  QTest::keyClick(form->Memo1, Qt::Key_Return);
  QTest::keyClicks(form->Memo1, "c");
  EXPECT_EQ(form->Memo1->Text(), "abc");
  EXPECT_EQ(form->Edit3->Text(), "3");
}

TEST_F(SmsWindowsTest, TestButtonsReportTheBalance) {
  // The balance depends on the password sent: 35 for the saved one, 0 for another. The account
  // window reports 0 as a wrong account or password.
  gateway.SetResult([](const SoapCall& c) -> std::optional<int> { return c.args["Pwd"] == "pw" ? 35 : 0; });
  auto* form = OpenMain();
  ExpectTip(QStringLiteral("剩余短信数量：35 条，测试通过，可以发短信！"));
  test_support::Click(form->BitBtn8);

  auto* server = Application::Instance().CreateForm<TfrmDuanXinServer>(&connection);
  server->Show();
  EXPECT_EQ(server->Edit2->Text(), "lib");
  // The window's test button sends the typed text and not the stored account, so a password can be
  // tried before it is saved.
  server->Edit3->SetText("bad");
  boxes.Expect(RequestKind::Message, QStringLiteral("帐号或密码错误，请重新输入在保存！"), Answer::Button(1));
  test_support::Click(server->Button1);
  EXPECT_EQ(gateway.Calls().back().args["Pwd"], "bad");
  EXPECT_EQ(Values(kAccount), QStringList{"lib/pw"});  // testing does not save

  // Saving writes trimmed values; the send window reads them at its next show.
  server->Edit2->SetText(" lib2 ");
  // An empty password is refused before anything is stored, so the name typed above is not saved
  // alone.
  server->Edit3->SetText("");
  ExpectTip(QStringLiteral("输入短信密码！"));
  test_support::Click(server->BitBtn1);
  server->Edit3->SetText(" pw2 ");
  ExpectTip(QStringLiteral("保存成功！请点击【测试】按钮！"));
  test_support::Click(server->BitBtn1);
  EXPECT_EQ(Values(kAccount), QStringList{"lib2/pw2"});
  // The open window keeps the account it has read, so it is closed and shown again to pick up the
  // new one.
  form->Close();
  form->Show();
  EXPECT_EQ(form->AccountName, "lib2");

  // An unreachable gateway is a message, not a hang.
  gateway.Server().SetSilent(true);
  // The short time-out keeps the wait on the silent server brief.
  SetGateway({gateway.Server().Url("/WS/LinkWS.asmx"), 300});
  boxes.Expect(RequestKind::Message, QStringLiteral("超时"), Answer::Button(1));
  test_support::Click(form->BitBtn8);
}

// An account save the disk refuses (the engine finds it full as it writes) says so in the
// system's words and stores nothing; the same save stores once there is room. The password the
// gateway already took is named with it.
TEST_F(SmsWindowsTest, AnAccountSaveTheDiskRefusesIsSaidAndTheNextOneStores) {
  auto* server = Application::Instance().CreateForm<TfrmDuanXinServer>(&connection);
  server->Show();
  server->Edit2->SetText("lib2");
  server->Edit3->SetText("pw2");
  ExpectTip(QStringLiteral("保存失败：磁盘空间已满。"));
  {
    // The limit lasts to the end of the block, so the checks and the second save below run without
    // it.
    test_support::FileSizeLimit full(1);
    test_support::Click(server->BitBtn1);
  }
  // The failed save must leave the old pair whole, with neither the new name nor the new password.
  EXPECT_EQ(Values(kAccount), QStringList{"lib/pw"});
  ExpectTip(QStringLiteral("保存成功！请点击【测试】按钮！"));
  test_support::Click(server->BitBtn1);
  EXPECT_EQ(Values(kAccount), QStringList{"lib2/pw2"});

  auto* edit = Application::Instance().CreateForm<TfrmDuanxinEditpass>(&connection);
  edit->Show();
  edit->Edit2->SetText("lib2");
  edit->Edit3->SetText("pw2");
  edit->Edit4->SetText("new");
  edit->Edit1->SetText("new");
  // The gateway accepts the change first and the local save fails after it. From then on the two
  // passwords differ, so the message has to state both facts and tell the user where to enter the
  // new one.
  gateway.SetResult([](const SoapCall&) { return 1; });
  ExpectTip(QStringLiteral("短信服务器上的密码已修改，但保存到本系统失败：磁盘空间已满。\n请在短信帐号设置中输入新密码并保存。"));
  {
    test_support::FileSizeLimit full(1);
    test_support::Click(edit->BitBtn1);
  }
  EXPECT_EQ(Values(kAccount), QStringList{"lib2/pw2"});
}

TEST_F(SmsWindowsTest, PasswordChangeAndRecharge) {
  auto* edit = Application::Instance().CreateForm<TfrmDuanxinEditpass>(&connection);
  edit->Show();
  edit->Edit2->SetText("lib");
  edit->Edit3->SetText("pw");
  edit->Edit4->SetText("new");
  // The confirmation differs from the new password, so the window must stop before it calls the
  // gateway.
  edit->Edit1->SetText("nwe");
  ExpectTip(QStringLiteral("新密码确认不符！"));
  test_support::Click(edit->BitBtn1);
  EXPECT_TRUE(gateway.Calls().isEmpty());

  // Spaces around the confirmation are trimmed, so it now matches "new" and the call goes out.
  edit->Edit1->SetText(" new ");
  gateway.SetResult([](const SoapCall&) { return -1; });
  boxes.Expect(RequestKind::Message, QStringLiteral("帐号或密码错误，请重新输入！"), Answer::Button(1));
  test_support::Click(edit->BitBtn1);
  // A change that the gateway refuses must leave the stored password alone; it is saved after the
  // gateway has accepted it, as the next click shows.
  EXPECT_EQ(Values(kAccount), QStringList{"lib/pw"});

  gateway.SetResult([](const SoapCall&) { return 1; });
  ExpectTip(QStringLiteral("密码修改成功！"));
  test_support::Click(edit->BitBtn1);
  EXPECT_EQ(gateway.Calls().back().args["NewPwd"], "new");
  EXPECT_EQ(Values(kAccount), QStringList{"lib/new"});

  auto* cz = Application::Instance().CreateForm<TfrmDuanxinCz>(&connection);
  cz->Show();
  cz->Edit2->SetText("lib");
  cz->Edit3->SetText("new");
  // A missing card number is caught by the window itself, before the gateway's answer matters.
  ExpectTip(QStringLiteral("输入充值卡卡号！"));
  test_support::Click(cz->BitBtn1);
  cz->Edit4->SetText("C1");
  cz->Edit1->SetText("P1");
  // A negative result such as -5 is reported as a failed recharge, and the positive 100 below as a
  // success.
  gateway.SetResult([](const SoapCall&) { return -5; });
  boxes.Expect(RequestKind::Message, QStringLiteral("充值失败！请检查帐号或密码！"), Answer::Button(1));
  test_support::Click(cz->BitBtn1);
  gateway.SetResult([](const SoapCall&) { return 100; });
  ExpectTip(QStringLiteral("充值成功！"));
  test_support::Click(cz->BitBtn1);
  EXPECT_EQ(gateway.Calls().back().args["CardNo"], "C1");
}

// Each window paints its controls (pictures kept with LIBRARY_SCREENSHOTS=<folder>).
TEST_F(SmsWindowsTest, WindowsPaint) {
  auto* main = OpenMain();
  main->AddNumber("13900000001", QStringLiteral("张三"));
  main->Memo1->SetText(QStringLiteral("您借阅的图书已到期，请及时归还。"));
  QList<TForm*> forms{main};
  // The send window is already shown; these three are created here and shown in the loop, since a
  // picture needs a visible form.
  for (TForm* f : std::initializer_list<TForm*>{Application::Instance().CreateForm<TfrmDuanXinServer>(&connection),
                                                Application::Instance().CreateForm<TfrmDuanxinEditpass>(&connection),
                                                Application::Instance().CreateForm<TfrmDuanxinCz>(&connection)}) {
    f->Show();
    forms << f;
  }
  // A blank window has very few colours, so at least 16 different ones show that text and controls
  // were drawn. The form's name labels its picture.
  for (TForm* f : forms)
    EXPECT_GE(test_support::Colours(test_support::Picture(f, f->Name())), 16) << f->Name().toStdString();
}
