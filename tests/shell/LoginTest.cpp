// Login: operators, password check, rights on the main menu, card reader, layout files.
#include <QFile>

#include "ShellFixture.h"
#include "platform/devices/SimulatedIcCardReader.h"
#include "platform/text/IniFile.h"

using namespace platform::ui;
using shell::frmlogin;
using shell::frmmain;

TEST_F(ShellTest, AdminLogsInAndSeesTheMainWindow) {
  Start();
  EXPECT_EQ(frmlogin->Caption(), "登录");
  EXPECT_EQ(frmlogin->ComboBox1->Text(), "admin");
  Exec("update [系统信息] set [图书馆名称]='东城图书馆'");
  frmlogin->Hide();
  frmlogin->Show();  // settings are read at each show
  Login("admin", "admin");
  EXPECT_FALSE(frmlogin->isVisible());
  EXPECT_TRUE(frmmain->isVisible());
  EXPECT_EQ(frmlogin->OperatorName, "admin");
  EXPECT_EQ(frmmain->Caption(), "东城图书馆");
  EXPECT_EQ(frmmain->Label1->Caption(), "操作员：  admin");
  EXPECT_EQ(frmmain->Label3->Caption(), "连接远程书目主服务器失败，请选备用服务器！");
  EXPECT_TRUE(frmmain->MenuItem("N22")->Visible());
}

TEST_F(ShellTest, WrongPasswordsAndEmptyUserAreRefused) {
  Start();
  for (const char* password : {"wrong", "' or '1'='1", ""}) {
    boxes.Expect(RequestKind::Message, [](const Request& r) {
      EXPECT_EQ(r.text, "密码输入错误！");
      EXPECT_EQ(r.caption, "警告");
      return Answer::Button(idOK);
    });
    Login("admin", password);
    EXPECT_TRUE(frmlogin->isVisible()) << password;
    EXPECT_TRUE(frmlogin->OperatorName.isEmpty());
  }
  frmlogin->ComboBox1->ClearItems();
  boxes.Expect(RequestKind::Message, "请选择用户名！", Answer::Button(idOK));
  frmlogin->BitBtn1->Click();
  EXPECT_FALSE(frmmain->isVisible());
}

TEST_F(ShellTest, RightsDisableOnlyTheirOwnItems) {
  const QStringList all = {"N1", "N3", "N11", "N14", "N16", "N23", "N39", "N63", "N69", "N97"};
  const struct {
    const char* assignments;
    QStringList disabled;
  } cases[] = {
      {"[报表打印]=false", {"N16"}},
      // NULL leaves its items alone and the rights after it still count.
      {"[书籍管理]=NULL,[系统设置]=false,[丢失罚款]=false", {"N1", "N63", "N69"}},
      {"[统计分析]=false,[书籍借还]=false", {"N14", "N39", "N23"}},
  };
  for (const auto& c : cases) {
    Application::Reset();
    RegisterAllCommands();
    Start();
    Exec("update [管理员] set [系统设置]=true,[书籍管理]=true,[系统查询]=true,[统计分析]=true,"
         "[报表打印]=true,[书籍借还]=true,[丢失罚款]=true,[旧数据清理]=true");
    Exec(QStringLiteral("update [管理员] set ") + c.assignments);
    Login("admin", "admin");
    for (const QString& name : all)
      EXPECT_EQ(frmmain->MenuItem(name)->Enabled(), !c.disabled.contains(name))
          << c.assignments << " " << name.toStdString();
  }
}

TEST_F(ShellTest, FailingCardReaderIsReportedAtEachShowAndLoginGoesOn) {
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("OpenCard", "IsOpenCard", 1);
  ini.WriteInteger("SetCard", "ComPost", 3);
  platform::devices::SimulatedIcCardReader::Detach();
  boxes.Expect(RequestKind::Message, "读卡机初始化失败！请在系统设置里进行设置！",
               Answer::Button(idOK));
  Start();
  boxes.Expect(RequestKind::Message, "读卡机初始化失败！请在系统设置里进行设置！",
               Answer::Button(idOK));
  frmlogin->Hide();
  frmlogin->Show();
  Login("admin", "admin");
  EXPECT_TRUE(frmmain->isVisible());
  EXPECT_EQ(shell::CardPort, 3);
}

TEST_F(ShellTest, ClosingTheLoginWindowPutsSavedLayoutsInPlace) {
  Start();
  const auto write = [&](const QString& name, const QByteArray& text) {
    QFile f(folder.file("database/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  write("bookls.txt", "new");
  write("readerls.txt", "new");
  write("reader.txt", "old");  // the target exists: the rename fails and both stay
  frmlogin->Close();
  EXPECT_FALSE(QFile::exists(folder.file("database/bookls.txt")));
  QFile book(folder.file("database/book.txt"));
  ASSERT_TRUE(book.open(QIODevice::ReadOnly));
  EXPECT_EQ(book.readAll(), "new");
  EXPECT_TRUE(QFile::exists(folder.file("database/readerls.txt")));
  EXPECT_TRUE(Application::Instance().Terminated());
}
