/*
 * Checks that dialog calls turn into requests that a scripted responder answers, so no real box
 * opens. Each test queues its expectations first, makes the calls, then reads the recorded
 * requests for captions, buttons, icons, filters and folders. An expectation may name a text the
 * request has to match or leave it out to take the next request of its kind.
 */
#include "platform/base/ProgramDir.h"
#include "TestForms.h"
#include "UiFixture.h"

using namespace platform::ui;

TEST_F(UiTest, MessageBoxFlagsBecomeButtonsAndIcons) {
  struct Case {
    unsigned flags;
    TMsgDlgButtons buttons;
    TMsgDlgType icon;
    int answer;
  };
  // The last row gives no icon flag and comes out as mtCustom.
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, mbOK, mtInformation, idOK},
      {MB_YESNO | MB_ICONEXCLAMATION, mbYes | mbNo, mtWarning, idNo},
      {MB_YESNO | MB_ICONQUESTION, mbYes | mbNo, mtConfirmation, idYes},
      {MB_OKCANCEL | MB_ICONERROR, mbOK | mbCancel, mtError, idCancel},
      {MB_YESNOCANCEL, mbYes | mbNo | mbCancel, mtCustom, idCancel},
  };
  for (const Case& c : cases) {
    boxes.Expect(RequestKind::Message, "是否确定删除当前管理员？", Answer::Button(c.answer));
    EXPECT_EQ(MessageBox("是否确定删除当前管理员？", "提示", c.flags), c.answer);
    const Request& r = boxes.Requests().last();
    EXPECT_EQ(r.caption, "提示");
    EXPECT_EQ(r.buttons, c.buttons) << c.flags;
    EXPECT_EQ(r.icon, c.icon) << c.flags;
  }
  boxes.Expect(RequestKind::Message, Answer::Button(mrOk));
  EXPECT_EQ(MessageDlg("初始化失败！", mtError, mbOK), mrOk);
  EXPECT_EQ(boxes.Requests().last().icon, mtError);
}

TEST_F(UiTest, ScriptedResponderFailsOnAnUnexpectedRequestWithoutBlocking) {
  ScriptedResponder strict;  // stacked over the fixture's
  QStringList failures;
  // Failures are collected here instead of failing the test, so the test can count them.
  strict.OnFailure([&](const QString& m) { failures << m; });
  strict.Expect(RequestKind::Message, "书籍借阅成功！", Answer::Button(idOK));

  // The text differs from the expected one, so the answer falls back to idCancel though the box
  // offers only OK.
  EXPECT_EQ(MessageBox("读者不存在！", "提示", MB_OK | MB_ICONEXCLAMATION), idCancel);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains("读者不存在！"));
  EXPECT_FALSE(strict.Done());

  // Unexpected input boxes keep the preset; beeps and shell opens do nothing.
  EXPECT_EQ(InputBox("修改宽度", "输入列宽度：     ", "64"), "64");
  ShellOpen("/usr/bin/true");
  Beep(4000, 200);
  // The message, the input box, the shell open and the beep make one failure each, four in all.
  EXPECT_EQ(failures.size(), 4);

  // The earlier mismatch did not use up the expectation, so this matching call still finds it and
  // brings Pending to 0.
  MessageBox("书籍借阅成功！", "提示", MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(strict.Pending(), 0);
  EXPECT_EQ(strict.Messages(), QStringList({"读者不存在！", "书籍借阅成功！"}));
}

TEST_F(UiTest, InputAndFileRequestsCarryTheirAnswers) {
  boxes.Expect(RequestKind::InputBox, "条件名称", Answer::Text("借出超期"));
  boxes.Expect(RequestKind::InputBox, Answer::Cancel());
  boxes.Expect(RequestKind::SaveFile, Answer::File("/tmp/out.xls"));
  // Beep needs this permission, as an unexpected one counts as a failure.
  boxes.Allow(RequestKind::Beep);
  QString name;
  EXPECT_TRUE(InputQuery("输入", "输入要保存的条件名称：", name));
  EXPECT_EQ(name, "借出超期");
  EXPECT_FALSE(InputQuery("输入", "输入要保存的条件名称：", name));
  // A cancelled query leaves the variable as the first answer set it.
  EXPECT_EQ(name, "借出超期");
  Beep();
  EXPECT_EQ(SaveFileDialog("导出", "Excel文件 (*.xls)|*.xls", {}, {}, "xls"), "/tmp/out.xls");
  EXPECT_EQ(boxes.Requests().last().filter, "Excel文件 (*.xls)|*.xls");
}

TEST_F(UiTest, FileDialogsStartInTheProgramFolderUnlessGivenOne) {
  boxes.Expect(RequestKind::OpenFile, Answer::Cancel());
  boxes.Expect(RequestKind::SaveFile, Answer::Cancel());
  boxes.Expect(RequestKind::SelectFolder, Answer::Cancel());
  OpenFileDialog("打开", "iso|*.iso");
  SaveFileDialog("导出", "Excel文件 (*.xls)|*.xls", "/tmp/excel");
  SelectFolderDialog("选择");
  ASSERT_EQ(boxes.Requests().size(), 3);
  EXPECT_EQ(boxes.Requests()[0].initialDir, platform::ProgramDir());
  EXPECT_EQ(boxes.Requests()[1].initialDir, "/tmp/excel");
  EXPECT_EQ(boxes.Requests()[2].initialDir, platform::ProgramDir());
}
