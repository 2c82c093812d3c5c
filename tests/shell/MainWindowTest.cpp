// The main window: command roads and guards, the background, skins, exit and backup.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ShellFixture.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Keys.h"
#include "skin/SkinEngine.h"
#include "shell/Backup.h"
#include "shell/ExitDialog.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/Rows.h"

using namespace platform::ui;
using shell::frmmain;
using shell::TfrmExit;

namespace {

QStringList Tables(const QString& file) {
  sqlite3* db = nullptr;
  QStringList names;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' order by name", -1,
                       &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return names;
}

// Column 0 of a statement's rows in an embedded database file.
QStringList Column(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  QStringList out;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

int ExitWith(TfrmExit* dialog, TBitBtn* TfrmExit::*button) {
  test_support::Click(dialog->*button);
  return dialog->ModalResult();
}

}  // namespace

TEST_F(ShellTest, KeysAndButtonsFollowTheItemsAndTheirGuards) {
  RegisterAllCommands();
  Start();
  Exec("update [管理员] set [书籍借还]=false");
  Login("admin", "admin");
  test_support::Activate(frmmain);
  if (!QApplication::focusWidget()) frmmain->setFocus();
  test_support::Key(Qt::Key_F1);  // 书籍借阅: right off
  test_support::Click(frmmain->SpeedButtons.value(28));
  test_support::Key(Qt::Key_F7);  // 新增书籍
  test_support::Click(frmmain->SpeedButtons.value(13));  // 书籍管理
  EXPECT_EQ(ran, (QStringList{"N31", "N3"}));
  // What a right forbids shows disabled on the buttons too, not only in the menu.
  for (int number : {28, 29, 30}) EXPECT_FALSE(frmmain->SpeedButtons.value(number)->isEnabled()) << number;
  for (int number : {13, 34}) EXPECT_TRUE(frmmain->SpeedButtons.value(number)->isEnabled()) << number;

  // An enabled item under a disabled top-level menu does nothing either.
  ran.clear();
  frmmain->MenuItem("N9")->SetEnabled(false);
  frmmain->MenuItem("N31")->Click();  // what a shortcut does: the program's own guard holds
  frmmain->MenuItem("N2")->SetEnabled(false);
  frmmain->MenuItem("N3")->Click();
  frmmain->MenuItem("N97")->Click();  // 旧数据清理 is guarded by 【系统管理】
  EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ShellTest, ItemsWithoutTheirWindowAreDisabled) {
  Start();
  EXPECT_FALSE(frmmain->MenuItem("N3")->Enabled());
  EXPECT_FALSE(frmmain->SpeedButtons.value(13)->isEnabled());
  EXPECT_FALSE(frmmain->SpeedButtons.value(28)->isEnabled());
  for (const char* name : {"N10", "N12", "N111", "N92", "N97", "N116", "N160", "N177", "N154"})
    EXPECT_TRUE(frmmain->MenuItem(name)->Enabled()) << name;
}

TEST_F(ShellTest, BackgroundThatCannotBeLoadedIsSkipped) {
  Start();
  platform::text::TIniFile(folder.file("set_ini/init_ini.ini"))
      .WriteString("picturepath", "pathstr", "missing.jpg");
  shell::frmlogin->Hide();
  shell::frmlogin->Show();
  Login("admin", "admin");
  EXPECT_TRUE(frmmain->Image1->Picture().isNull());
  EXPECT_EQ(frmmain->Label1->Caption(), "操作员：  admin");
}

TEST_F(ShellTest, SkinMenuWritesTheIni) {
  Start();
  Login("admin", "admin");
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  test_support::Choose(frmmain->MenuItem("N149"));
  EXPECT_EQ(ini.ReadString("skin", "s", ""), "mdd_spring.skz");
  EXPECT_TRUE(shell::frmlogin->se->Active());
  test_support::Choose(frmmain->MenuItem("N154"));
  EXPECT_EQ(ini.ReadString("skin", "s", ""), "无");
  EXPECT_FALSE(shell::frmlogin->se->Active());
}

// A skin chosen, changed or taken off while the main window is maximised: the window with its
// skinned frame stays within the screen's free area, and so does the status bar along its bottom.
TEST_F(ShellTest, ASkinChosenWhileMaximisedKeepsTheMainWindowOnTheScreen) {
  Start();
  Login("admin", "admin");
  const QRect free = frmmain->screen()->availableGeometry();
  frmmain->setWindowState(frmmain->windowState() | Qt::WindowMaximized);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frmmain->isMaximized() && free.contains(frmmain->frameGeometry()); }));
  const auto bar = [] { return QRect(frmmain->Panel4->mapToGlobal(QPoint(0, 0)), frmmain->Panel4->size()); };
  for (const char* item : {"N149", "N144", "N154", "N147"}) {
    SCOPED_TRACE(item);
    test_support::Choose(frmmain->MenuItem(item));
    // The controls are laid out again once the window has its new frame.
    const bool fits = QTest::qWaitFor([&] { return free.contains(frmmain->frameGeometry()) && free.contains(bar()); });
    EXPECT_TRUE(frmmain->isMaximized());
    const QRect window = frmmain->frameGeometry();
    EXPECT_TRUE(fits) << "window " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height()
                      << ", status bar at " << bar().y() << ", " << bar().height() << " high; the screen ends at "
                      << free.bottom();
  }
}

// A skin chosen while maximised, then the window restored and the skin taken off (and the
// skin taken off while maximised): the window comes back with the client the same steps give a
// window never maximised, not smaller by the skin's frame and bar each time.
TEST_F(ShellTest, ASkinChosenWhileMaximisedLeavesTheRestoredWindowItsRoom) {
  Start();
  Login("admin", "admin");
  const auto client = [] { return QSize(frmmain->ClientWidth(), frmmain->ClientHeight()); };
  const QSize plain = client();
  test_support::Choose(frmmain->MenuItem("N149"));  // 春
  const QSize skinned = client();
  test_support::Choose(frmmain->MenuItem("N154"));  // 不用皮肤
  ASSERT_EQ(client(), plain);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    frmmain->setWindowState(frmmain->windowState() | Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frmmain->isMaximized(); }));
    test_support::Choose(frmmain->MenuItem("N149"));
    frmmain->setWindowState(frmmain->windowState() & ~Qt::WindowMaximized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frmmain->isMaximized(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return client() == skinned; }))
        << "skinned: " << client().width() << "x" << client().height() << ", not " << skinned.width() << "x"
        << skinned.height();
    test_support::Choose(frmmain->MenuItem("N154"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return client() == plain; }))
        << "plain: " << client().width() << "x" << client().height() << ", not " << plain.width() << "x"
        << plain.height();
  }
  // Taken off while maximised, the skin chosen before: restored, the plain window's room.
  test_support::Choose(frmmain->MenuItem("N149"));
  ASSERT_EQ(client(), skinned);
  frmmain->setWindowState(frmmain->windowState() | Qt::WindowMaximized);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frmmain->isMaximized(); }));
  test_support::Choose(frmmain->MenuItem("N154"));
  frmmain->setWindowState(frmmain->windowState() & ~Qt::WindowMaximized);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frmmain->isMaximized(); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return client() == plain; }))
      << "plain: " << client().width() << "x" << client().height() << ", not " << plain.width() << "x" << plain.height();
}

// A damaged archive chosen from the menu: the operator reads why in Chinese, the look stays
// standard and the program goes on.
TEST_F(ShellTest, DamagedSkinArchiveIsReportedInChinese) {
  Start();
  Login("admin", "admin");
  QFile skin(folder.file("skin/mdd_spring.skz"));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  skin.write(QByteArray("PK\x03\x04") + QByteArray(200, 'x'));
  skin.close();
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_TRUE(r.text.startsWith("皮肤文件已损坏")) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains("mdd_spring.skz")) << r.text.toStdString();
    EXPECT_FALSE(r.text.contains("Failed")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  test_support::Choose(frmmain->MenuItem("N149"));
  EXPECT_FALSE(shell::frmlogin->se->Active());
}

// Each skin item loads its own skin, recognised by the window colour that skin alone has.
TEST_F(ShellTest, EachSkinOfTheMenuIsMarkedAndShowsItsOwnColours) {
  Start();
  Login("admin", "admin");
  const struct {
    const char* item;
    const char* caption;
    const char* file;
    QRgb form;  // the skin's window colour
  } skins[] = {
      {"N144", "办公模式", "DiamondBlue.skz", 0xffe4ecf7},
      {"N149", "春", "mdd_spring.skz", 0xffeff7e8},
      {"N150", "夏", "mdd_summer.skz", 0xffe6f6fb},
      {"N151", "秋", "mdd_autum.skz", 0xfff8eedf},
      {"N152", "冬", "mdd_winter.skz", 0xffeef2f6},
      {"N146", "橄榄绿", "SportsGreen.skz", 0xffeef0e0},
      {"N147", "橘红色", "SportsOrange.skz", 0xfffcefe4},
  };
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  for (const auto& skin : skins) {
    SCOPED_TRACE(skin.caption);
    TMenuItem* item = frmmain->MenuItem(skin.item);
    ASSERT_EQ(item->Caption(), skin.caption);
    test_support::Choose(item);
    ASSERT_TRUE(shell::frmlogin->se->Active());
    EXPECT_EQ(ini.ReadString("skin", "s", ""), skin.file);
    for (const auto& other : skins)
      EXPECT_EQ(frmmain->MenuItem(other.item)->Checked(), &other == &skin) << other.caption;
    // The main window wears the chosen skin's own form colour.
    const QColor form = frmmain->palette().color(QPalette::Window);
    EXPECT_EQ(form, shell::frmlogin->se->GetFormColor());
    EXPECT_EQ(form.rgb(), skin.form) << std::hex << form.rgb();
  }
  test_support::Choose(frmmain->MenuItem("N154"));
  EXPECT_TRUE(frmmain->MenuItem("N154")->Checked());
  EXPECT_FALSE(frmmain->MenuItem("N151")->Checked());
  EXPECT_FALSE(shell::frmlogin->se->Active());
}

TEST_F(ShellTest, ExitDialogCancelKeepsTheProgramRunning) {
  Start();
  Login("admin", "admin");
  boxes.ExpectModal("TfrmExit", [](TForm& f) {
    // Esc presses the cancel button.
    QTest::keyClick(&f, Qt::Key_Escape);
    return f.ModalResult();
  });
  frmmain->Close();
  EXPECT_TRUE(frmmain->isVisible());
  EXPECT_EQ(shell::frmExit->ExitChoice, "取消退出");
  EXPECT_FALSE(Application::Instance().Terminated());

  boxes.ExpectModal("TfrmExit", [](TForm&) { return mrCancel; });  // close box
  frmmain->Close();
  EXPECT_EQ(shell::frmExit->ExitChoice, "直接退出");
  EXPECT_TRUE(Application::Instance().Terminated());
  EXPECT_FALSE(QFile::exists(folder.file("backup/2024-05-20.db")));
  // Ending the run closes every window once more: the exit dialog does not come back.
  frmmain->Close();
}

class BackupTest : public ShellTest, public ::testing::WithParamInterface<test_support::Engine> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    USE_ENGINE(GetParam(), folder);
  }
};

// The copy holds the rows written just before it (still in the embedded engine's journal).
TEST_P(BackupTest, BackupOnExitWritesAConsistentCopyOfTheDay) {
  Start();
  Login("admin", "admin");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values ('B1','备份前一刻')");
  QFile::remove(folder.file("backup/.keep"));
  QDir(folder.file("backup")).removeRecursively();  // the folder is made when missing
  boxes.ExpectModal("TfrmExit", [](TForm& f) {
    return ExitWith(static_cast<TfrmExit*>(&f), &TfrmExit::BitBtn2);
  });
  frmmain->Close();
  EXPECT_TRUE(Application::Instance().Terminated());
  if (GetParam() == test_support::Engine::Embedded) {
    const QString copy = folder.file("backup/2024-05-20.db");
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(Tables(copy), Tables(folder.file("database/database.db")));
    EXPECT_GT(Tables(copy).size(), 30);
    EXPECT_EQ(Column(copy, "select 书籍名称 from 书籍资料 where 书籍编号='B1'"), QStringList{"备份前一刻"});
  } else {
    const QString copy = folder.file("backup/2024-05-20.bak");
    ASSERT_TRUE(QFile::exists(copy));
    // The dump restored as text: the row is in the data of its table.
    QProcess restore;
    restore.start("pg_restore", {"--data-only", "--table=书籍资料", "-f", "-", copy});
    ASSERT_TRUE(restore.waitForFinished(30000));
    const QString text = QString::fromUtf8(restore.readAllStandardOutput());
    EXPECT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
    EXPECT_TRUE(text.contains("备份前一刻")) << text.left(2000).toStdString();
  }
}

// 备份数据库 through the program's own save box, which puts the type's extension on a bare name:
// the file takes the extension once, whether the offered day, a bare name or a name with its
// extension (in either case) was accepted.
TEST_P(BackupTest, MenuBackupThroughTheSaveBoxNamesTheFileOnce) {
  Start();
  Login("admin", "admin");
  const QString ext = GetParam() == test_support::Engine::Embedded ? ".db" : ".bak";
  const struct {
    QString typed;  // empty: the offered name kept
    QString file;
  } cases[] = {{"", "2024-05-20" + ext},
               {"mybk", "mybk" + ext},
               {"mine" + ext, "mine" + ext},
               {"mybk" + ext.toUpper(), "mybk" + ext.toUpper()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    bool typed = false;
    boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = box ? box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) return box ? box->reject() : void();
        if (!c.typed.isEmpty()) {
          name->selectAll();
          QTest::keyClicks(name, c.typed);
        }
        typed = true;
        QTest::keyClick(name, Qt::Key_Return);
      });
      return DefaultResponder().Respond(r);
    });
    const QString path = QDir(folder.file("backup")).absoluteFilePath(c.file);
    boxes.Expect(RequestKind::Message, "备份文件成功！文件路径为：" + path, Answer::Button(idOK));
    test_support::Choose(frmmain->MenuItem("N92"));
    ASSERT_TRUE(typed) << "no save box came";
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ext));
    EXPECT_TRUE(boxes.Done()) << boxes.Failures().join("\n").toStdString();
  }
}

BOTH_ENGINES(BackupTest);

// 还原数据库 on a server library shows the commands that put a backup back, on the library's own
// server: typed at a shell as shown, with the new database's name and the day's file put in for
// their words, they make the database and fill it from the backup.
TEST_P(BackupTest, RestoreCommandsTypedAsShownPutTheBackupBackOnTheLibrarysServer) {
  if (GetParam() != test_support::Engine::Server) GTEST_SKIP() << "the embedded file is copied back";
  Start();
  Login("admin", "admin");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values ('B1','还原前一刻')");
  const QString chosen = folder.file("copies/day");
  boxes.Expect(RequestKind::SaveFile, Answer::File(chosen));
  boxes.Expect(RequestKind::Message, "备份文件成功！", Answer::Button(idOK));
  test_support::Choose(frmmain->MenuItem("N92"));
  QString said;
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    said = r.text;
    return Answer::Button(idOK);
  });
  test_support::Choose(frmmain->MenuItem("N93"));

  const QString database = shell::dm->ADOConnection1.Settings().database + "_restored";
  QStringList commands;
  for (QString line : said.split(u'\n')) {
    if (!line.startsWith("createdb ") && !line.startsWith("pg_restore ")) continue;
    commands << line.replace("新数据库名", database).replace("备份文件", "'" + chosen + ".bak'");
  }
  ASSERT_EQ(commands.size(), 2) << said.toStdString();
  for (const QString& command : commands) {
    QProcess shell;
    shell.start("sh", {"-c", command});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << command.toStdString() << "\n" << shell.readAllStandardError().toStdString();
  }
  platform::db::ConnectionSettings restored = shell::dm->ADOConnection1.Settings();
  restored.database = database;
  platform::db::Connection copy;
  ASSERT_TRUE(copy.Open(restored)) << copy.LastError().toStdString();
  EXPECT_EQ(test_support::Rows(copy, "select [书籍名称] from [书籍资料] where [书籍编号]='B1'"), QStringList{"还原前一刻"});
}

// The commands name the server as [setnet] does, the engine's port when it names none, and quote
// what the shell would split or read.
TEST(RestoreCommands, NameTheServerAndQuoteWhatTheShellWouldRead) {
  const struct {
    const char* host;
    const char* user;
    const char* database;
    const char* file;
    const char* commands;
  } cases[] = {
      {"10.0.0.5:6543", "librarian", "新库", "/srv/backup/2024-05-20.bak",
       "createdb -h 10.0.0.5 -p 6543 -U librarian 新库\n"
       "pg_restore --no-owner -h 10.0.0.5 -p 6543 -U librarian -d 新库 /srv/backup/2024-05-20.bak"},
      {"db.library", "o'neil $x", "lib 2", "/my backups/a.bak",
       "createdb -h db.library -p 5432 -U 'o'\\''neil $x' 'lib 2'\n"
       "pg_restore --no-owner -h db.library -p 5432 -U 'o'\\''neil $x' -d 'lib 2' '/my backups/a.bak'"},
      {"db.library", "", "lib", "a.bak", "createdb -h db.library -p 5432 lib\npg_restore --no-owner -h db.library -p 5432 -d lib a.bak"},
  };
  for (const auto& c : cases) {
    platform::db::ConnectionSettings server;
    server.host = QString::fromUtf8(c.host);
    server.user = QString::fromUtf8(c.user);
    EXPECT_EQ(shell::RestoreCommands(server, QString::fromUtf8(c.database), QString::fromUtf8(c.file)),
              QString::fromUtf8(c.commands));
  }
}

// A server that refuses the dump is said in Chinese with what to do, never in the backup tool's
// English; the operator still decides whether to leave.
TEST_P(BackupTest, RefusedServerBackupOnExitSaysWhyInChinese) {
  if (GetParam() != test_support::Engine::Server) GTEST_SKIP() << "the embedded file is copied, not dumped";
  Start();
  Login("admin", "admin");
  // The program's own session stays; a new one, as the dump opens, is refused.
  platform::db::ConnectionSettings settings = shell::dm->ADOConnection1.Settings();
  const QString alter = "alter database \"" + settings.database + "\" allow_connections ";
  settings.database = "postgres";
  platform::db::Connection admin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  admin.Execute(alter + "false");
  boxes.ExpectModal("TfrmExit", [](TForm& f) {
    return ExitWith(static_cast<TfrmExit*>(&f), &TfrmExit::BitBtn2);
  });
  boxes.Expect(RequestKind::Message,
               "数据库备份出现错误：数据库服务器拒绝了备份（用户名、密码或权限不对，或者备份文件无法写入），数据库没有备份。\n"
               "请检查数据库连接设置和备份文件夹后再备份。\n是否仍然退出？",
               Answer::Button(idNo));
  frmmain->Close();
  admin.Execute(alter + "true");
  EXPECT_FALSE(Application::Instance().Terminated());
}

// A server that does not answer at all: start it, or mend the network, then back up again.
TEST(ServerBackup, AServerThatIsDownIsSaidInChineseWithWhatToDo) {
  QTcpServer probe;  // a port nothing listens on once it is closed
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  platform::db::ConnectionSettings settings;
  settings.server = true;
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = probe.serverPort();
  settings.database = QStringLiteral("library");
  settings.user = QStringLiteral("postgres");
  probe.close();
  const QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(shell::BackupServer(settings, dir.filePath("2024-05-20.bak"), &error));
  EXPECT_EQ(error, "无法连接数据库服务器，数据库没有备份。\n请确认数据库服务器已经启动、网络连接正常后再备份。");
  EXPECT_FALSE(QFile::exists(dir.filePath("2024-05-20.bak")));
}

TEST_F(ShellTest, FailedBackupOnExitLetsTheOperatorStay) {
  Start();
  Login("admin", "admin");
  QDir(folder.file("backup")).removeRecursively();
  QFile blocker(folder.file("backup"));  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  boxes.ExpectModal("TfrmExit", [](TForm& f) {
    return ExitWith(static_cast<TfrmExit*>(&f), &TfrmExit::BitBtn2);
  });
  boxes.Expect(RequestKind::Message, "数据库备份出现错误", Answer::Button(idNo));
  frmmain->Close();
  EXPECT_FALSE(Application::Instance().Terminated());
  EXPECT_TRUE(frmmain->isVisible());
}

TEST_F(ShellTest, MenuBackupAppendsTheExtensionAndCancelWritesNothing) {
  Start();
  Login("admin", "admin");
  boxes.Expect(RequestKind::SaveFile, Answer::Cancel());
  test_support::Choose(frmmain->MenuItem("N92"));
  const QString chosen = folder.file("copies/mine");
  boxes.Expect(RequestKind::SaveFile, Answer::File(chosen));
  boxes.Expect(RequestKind::Message, "备份文件成功！文件路径为：" + chosen + ".db",
               Answer::Button(idOK));
  test_support::Choose(frmmain->MenuItem("N92"));
  EXPECT_FALSE(Tables(chosen + ".db").isEmpty());
}
