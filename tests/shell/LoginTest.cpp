// Login: operators, password check, rights on the main menu, card reader, layout files.
#include <QFile>

#include "ShellFixture.h"
#include "shell/helpers/Passwords.h"
#include "platform/devices/SimulatedIcCardReader.h"
#include "platform/text/IniFile.h"
#include "support/Drive.h"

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
  // The banners carry the library's name: the shorter name leaves the end of the program's
  // name empty on both pictures.
  auto whiteIn = [](const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) > 235;
    return n;
  };
  const QRect loginTail(190, 30, 40, 34), mainTail(185, 20, 36, 26);
  EXPECT_GT(whiteIn(QImage(folder.file("photo/tsgtop.jpg")), loginTail), 20);
  EXPECT_EQ(whiteIn(frmlogin->Image3->Picture(), loginTail), 0);
  EXPECT_GT(whiteIn(frmlogin->Image3->Picture(), QRect(20, 28, 150, 38)), 20);
  EXPECT_GT(whiteIn(QImage(folder.file("photo/banner.jpg")), mainTail), 20);
  EXPECT_EQ(whiteIn(frmmain->Image2->Picture(), mainTail), 0);
  EXPECT_EQ(frmmain->Label1->Caption(), "操作员：  admin");
  EXPECT_EQ(frmmain->Label3->Caption(), "连接远程书目主服务器失败，请选备用服务器！");
  EXPECT_TRUE(frmmain->MenuItem("N22")->Visible());
}

// Without a remote catalogue in the INI file nothing is tried and the status bar says so; an
// address there is the one the program tries.
TEST_F(ShellTest, RemoteCatalogueComesFromTheIniAndItsAbsenceIsSaid) {
  shell::SetRemoteServer({});
  Start();
  Login("admin", "admin");
  EXPECT_EQ(frmmain->Label3->Caption(), "未设置远程书目服务器");
  EXPECT_FALSE(shell::RemoteServer().Configured());

  Application::Reset();
  platform::text::TIniFile(folder.file("set_ini/init_ini.ini")).WriteString("services", "remote", "127.0.0.1:9");
  Start();
  EXPECT_EQ(shell::RemoteServer().host, "127.0.0.1");
  EXPECT_EQ(shell::RemoteServer().port, 9);
  Login("admin", "admin");
  EXPECT_EQ(frmmain->Label3->Caption(), "连接远程书目主服务器失败，请选备用服务器！");
}

// Passwords are kept as salted hashes; a plain one from an older install logs in once and is
// then replaced by its hash.
TEST_F(ShellTest, APlainPasswordLogsInOnceAndIsThenStoredAsItsHash) {
  Start();
  EXPECT_EQ(Value("select [密码] from [管理员] where [用户名]='admin'"), "admin");
  Login("admin", "admin");
  const QString stored = Value("select [密码] from [管理员] where [用户名]='admin'");
  EXPECT_TRUE(shell::helpers::IsPasswordHash(stored));
  EXPECT_LE(stored.size(), 50);
  EXPECT_NE(stored, shell::helpers::HashPassword("admin"));  // salted
  frmmain->Hide();
  frmlogin->Show();
  boxes.Expect(RequestKind::Message, "密码输入错误！", Answer::Button(idOK));
  Login("admin", "Admin");
  EXPECT_TRUE(frmlogin->isVisible());
  Login("admin", "admin");
  EXPECT_FALSE(frmlogin->isVisible());
  EXPECT_EQ(Value("select [密码] from [管理员] where [用户名]='admin'"), stored);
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
  test_support::Click(frmlogin->BitBtn1);
  EXPECT_FALSE(frmmain->isVisible());
}

TEST_F(ShellTest, RightsDisableOnlyTheirOwnItems) {
  const QStringList all = {"N1", "N3", "NYb", "N11", "N14", "N16", "N23", "N31", "N39", "N63", "N69", "N97"};
  const struct {
    const char* assignments;
    QStringList disabled;
  } cases[] = {
      {"[报表打印]=false", {"N16"}},
      // NULL leaves its items alone and the rights after it still count.
      {"[书籍管理]=NULL,[系统设置]=false,[丢失罚款]=false", {"N1", "N63", "N69"}},
      {"[统计分析]=false,[书籍借还]=false", {"N14", "N39", "N23"}},
      {"[添加图书]=false", {"N31"}},
      // 书籍预编管理 keeps the books as 书籍资料管理 does.
      {"[书籍管理]=false", {"N3", "NYb"}},
  };
  for (const auto& c : cases) {
    Application::Reset();
    RegisterAllCommands();
    // The ranking windows live in another folder: stand-ins, so the button has something to open.
    for (const char* ranking : {"N57", "N58", "N59", "N140", "N171"})
      shell::RegisterCommand(QString::fromLatin1(ranking), [](shell::Tfrmmain&) {});
    // 书籍预编管理 lives in another folder too.
    shell::RegisterCommand(QStringLiteral("NYb"), [](shell::Tfrmmain&) {});
    Start();
    Exec("update [管理员] set [系统设置]=true,[书籍管理]=true,[系统查询]=true,[统计分析]=true,"
         "[报表打印]=true,[书籍借还]=true,[丢失罚款]=true,[旧数据清理]=true,[添加图书]=true");
    Exec(QStringLiteral("update [管理员] set ") + c.assignments);
    Login("admin", "admin");
    for (const QString& name : all)
      EXPECT_EQ(frmmain->MenuItem(name)->Enabled(), !c.disabled.contains(name))
          << c.assignments << " " << name.toStdString();
    // The ranking button and its entries open statistics: greyed with them.
    const bool statistics = !c.disabled.contains("N14");
    EXPECT_EQ(frmmain->SpeedButtons.value(25)->isEnabled(), statistics) << c.assignments;
    for (int i = 0; i < frmmain->PopupMenu1->Items()->Count(); ++i)
      EXPECT_EQ(frmmain->PopupMenu1->Items()->Items(i)->Enabled(), statistics) << c.assignments;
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
