// Start-up: INI settings, the library database, the remote catalogue and the reservation expiry.
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QFile>
#include <QProcess>
#include <unistd.h>
#include <sqlite3.h>

#include "ShellFixture.h"
#include "platform/base/ProgramDir.h"
#include "platform/text/IniFile.h"
#include "support/PgServer.h"
#include "support/Peers.h"

using namespace platform::ui;

// The INI is removed and written again with net=0 as its one key, so the values checked below,
// such as ListMode "53719" and OemMode 1, are what the start falls back to when their keys are
// absent.
TEST_F(ShellTest, IniWithOnlyTheDatabaseChoiceGivesTheEmbeddedDatabaseAndDefaults) {
  QFile::remove(folder.file("set_ini/init_ini.ini"));
  platform::text::TIniFile(folder.file("set_ini/init_ini.ini")).WriteString("setnet", "net", "0");
  shell::Tdm* dm = CreateDm();
  ASSERT_TRUE(dm->DatabaseOpen());
  EXPECT_TRUE(dm->IsAccess);
  EXPECT_EQ(dm->DateDelimiter, "'");
  EXPECT_EQ(dm->BackupDir, platform::ProgramDir() + "/backup");
  EXPECT_EQ(dm->ListMode, "53719");
  EXPECT_EQ(dm->OemMode, 1);
  EXPECT_EQ(dm->SearchCoverWithIsbn, 1);
  EXPECT_TRUE(QFile::exists(folder.file("database/database.db")));
  // The remote catalogue cannot be reached: no credentials, so no Z39.50 settings either.
  EXPECT_FALSE(dm->RemoteConnected);
  EXPECT_TRUE(dm->RemoteConnStr.isEmpty());
  EXPECT_TRUE(dm->Z3950Port.isEmpty());
}

// A damaged, empty or partial INI never starts the program on a new empty embedded database.
TEST_F(ShellTest, IniWithoutItsDatabaseSettingsStopsTheStart) {
  const QString ini = folder.file("set_ini/init_ini.ini");
  const struct {
    const char* name;
    // A QByteArray and not a char pointer, because the first case holds NUL bytes: built without a
    // length, the array would end at the first of them.
    QByteArray content;  // "-": no file at all
    // The part of the message that tells which check stopped the start. It is matched with
    // contains, so "net项应为0" is enough for a message that goes on to name both allowed values.
    const char* says;
  } cases[] = {
      {"garbage", QByteArray("\x89PNG\r\n\x1a\n\x00\x00garbage\xff\xfe", 18), "缺少[setnet]节"},
      {"empty", "", "缺少[setnet]节"},
      {"no file", "-", "找不到INI文件"},
      {"no net key", "[setnet]\r\nsn=\r\n", "net项应为0（本机数据库）或1（服务器数据库）"},
      {"net is text", "[setnet]\r\nnet=abc\r\n", "net项应为0"},
      {"server without its name", "[setnet]\r\nnet=1\r\ndn=library\r\n", "缺少服务器数据库的sn项"},
  };
  for (const auto& c : cases) {
    // Without this the INI of the case before would still be there, and the "no file" case would
    // find one.
    QFile::remove(ini);
    if (c.content != "-") {
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    // Queued before CreateDm, since the box comes up while the data module is being created.
    boxes.Expect(RequestKind::Message, [&](const Request& r) {
      EXPECT_TRUE(r.text.startsWith("INI文件连接错误！")) << c.name;
      EXPECT_TRUE(r.text.contains(QString::fromUtf8(c.says))) << c.name << r.text.toStdString();
      return Answer::Button(idOK);
    });
    shell::Tdm* dm = CreateDm();
    EXPECT_FALSE(dm->DatabaseOpen()) << c.name;
    EXPECT_TRUE(dm->DatabaseErrorShown) << c.name;
    // The point of the test: a stopped start leaves no new embedded database behind that could be
    // taken for the library's own.
    EXPECT_FALSE(QFile::exists(folder.file("database/database.db"))) << c.name;
    // Ends this case's start, so that the next CreateDm is a start of its own.
    platform::ui::Application::Reset();
  }
}

// Another program's SQLite file is recognised before anything opens it for writing: one with
// tables of its own, and one whose tables carry our three names with other columns.
TEST_F(ShellTest, ForeignSqliteFileIsRefusedUntouched) {
  const QString path = folder.file("database/database.db");
  QDir().mkpath(folder.file("database"));
  // The two cases fail at different depths. With only "photos" there, the tables themselves are
  // missing; in the second the three tables exist, and the check has to go on to their columns,
  // where 系统信息 lacks 图书馆名称.
  const struct {
    const char* name;
    const char* sql;
    const char* says;
  } cases[] = {
      {"its own tables", "create table photos (id integer primary key, name text);"
                         "insert into photos values (1, 'x');", "缺少表"},
      {"our names, other columns",
       "create table 系统信息 (名称 text); insert into 系统信息 values ('别的程序');"
       "create table 书籍资料 (id integer primary key, amount numeric);"
       "create table 读者资料 (id integer primary key, name text);",
       "表【系统信息】缺少列：图书馆名称"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // sqlite3_open adds to a file that exists, so the second case would otherwise still hold the
    // "photos" table of the first.
    QFile::remove(path);
    // Made with the SQLite library directly and closed before the bytes are read, so the snapshot
    // is the finished file as another program would leave it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    boxes.Expect(RequestKind::Message, [&](const Request& r) {
      EXPECT_TRUE(r.text.contains("数据库连接错误！")) << r.text.toStdString();
      EXPECT_TRUE(r.text.contains("不是本系统的数据库")) << r.text.toStdString();
      EXPECT_TRUE(r.text.contains(QString::fromUtf8(c.says))) << r.text.toStdString();
      return Answer::Button(idOK);
    });
    shell::Tdm* dm = CreateDm();
    EXPECT_FALSE(dm->DatabaseOpen());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compared byte for byte: even a changed header or an added empty table would show.
    EXPECT_EQ(after.readAll(), bytes);
    // SQLite puts these two files beside a database that is used in write-ahead mode. Their
    // absence shows that the refused start did not leave the file in use that way.
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_FALSE(QFile::exists(path + "-shm"));
    platform::ui::Application::Reset();
  }
}

// A folder in the file's place fails to open for root as well, which a file with its permissions
// taken away would not.
TEST_F(ShellTest, DatabaseThatCannotBeOpenedIsReported) {
  QDir().mkpath(folder.file("database/database.db"));  // a folder where the file should be
  boxes.Expect(RequestKind::Message, "数据库连接错误！", Answer::Button(idOK));
  shell::Tdm* dm = CreateDm();
  EXPECT_FALSE(dm->DatabaseOpen());
  EXPECT_TRUE(dm->DatabaseErrorShown);
}

// A database folder the program may not write is named at the start, with what to do, whether
// the database is there already or still to be made. The start runs in a process of its own
// whose view of the folder may not be written: by the folder's permissions, or, for root, whom
// they do not bind, by a read-only mount of its own.
TEST_F(ShellTest, AReadOnlyDatabaseFolderIsNamedAtTheStart) {
  const QString database = folder.file("database");
  // The order matters: the first pass makes the database, and the second deletes the files in its
  // folder but leaves the folder, so the child then finds it empty.
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made ? "database there" : "database to be made");
    if (made) {
      ASSERT_TRUE(CreateDm()->DatabaseOpen());
      // Ends the start in this process before the child makes its own on the same folder.
      platform::ui::Application::Reset();
    } else {
      for (const QString& name : QDir(database).entryList(QDir::Files)) QFile::remove(database + "/" + name);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's fixture has a folder of its own; this variable leads it to the folder prepared
    // here.
    env.insert(QStringLiteral("READ_ONLY_HOME"), folder.path());
    // If the tests run in shards, the child would inherit these two variables and could assign its
    // only test to another shard. It would then end with code 0 and no test run.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A DISABLED_ test is passed over in a normal run, so it needs the first flag; the filter
    // keeps the child to that one test.
    const QStringList test{QStringLiteral("--gtest_also_run_disabled_tests"),
                           QStringLiteral("--gtest_filter=ShellTest.DISABLED_StartOnAReadOnlyFolder")};
    const bool root = geteuid() == 0;
    if (root) {
      // Tries a mount namespace with a command that does nothing. A nonzero result, which also
      // covers unshare not being installed, skips the test, as root could write the folder in
      // spite of its permissions.
      if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no mount namespace for root here";
      // After "sh -c script" the next argument becomes $0, here the database folder, and the rest
      // become $@, the test program and its flags. The read-only bind mount exists only in the
      // child's namespace and goes with it. exec puts the test program in the shell's place, so
      // the exit code read below is the program's own.
      child.start(QStringLiteral("unshare"),
                  QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("mount --bind -o ro \"$0\" \"$0\" && exec \"$@\""), database,
                              QCoreApplication::applicationFilePath()} +
                      test);
    } else {
      // Only the write permission is taken away. The execute permission has to stay, or the files
      // in the folder could not be reached at all.
      QFile::setPermissions(database, QFile::ReadOwner | QFile::ExeOwner);
      child.start(QCoreApplication::applicationFilePath(), test);
    }
    ASSERT_TRUE(child.waitForStarted());
    // A deadline for a hung child, not a wait: this returns as soon as the child ends.
    const bool ended = child.waitForFinished(5 * 60 * 1000);
    // Given back before the assertions below can leave the test: the second pass has to delete
    // files in this folder, which needs write permission on it.
    if (!root) QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // The exit code alone is not enough, as a run whose filter matches nothing, or whose test is
    // skipped, ends with 0 too.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  }
}

// The start of the test above, in the child that may not write the database folder.
TEST_F(ShellTest, DISABLED_StartOnAReadOnlyFolder) {
  // Set by the parent test. Started by hand without it, the test stops at the next line.
  const QString home = qEnvironmentVariable("READ_ONLY_HOME");
  ASSERT_FALSE(home.isEmpty());
  // Has to come before CreateDm, so that the start looks for its database in the parent's folder.
  platform::SetProgramDir(home);
  const QString database = QDir::toNativeSeparators(home + "/database");
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_TRUE(r.text.startsWith("数据库连接错误！\n数据库文件夹不允许写入：" + database + "\n请让运行本程序的用户可以写入这个文件夹"))
        << r.text.toStdString();
    return Answer::Button(idOK);
  });
  EXPECT_FALSE(CreateDm()->DatabaseOpen());
}

// The dates are read against a today of 2024-05-20. Expiry runs at start-up, so the first CreateDm
// only provides the tables, the rows are put in, and a second start does the work.
TEST_F(ShellTest, ExpiredReservationsFreeOnlyTheBooksTheyHeld) {
  CreateDm();
  // Book 1: reserved until yesterday. 2: until today. 3: lent, reservation expired.
  // 4: one expired and one live reservation.
  const char* rows[][2] = {{"1", "已被预定"}, {"2", "已被预定"}, {"3", "借出"}, {"4", "已被预定"}};
  for (const auto& row : rows)
    Exec("insert into [书籍资料] ([ID],[书籍编号],[在馆状态]) values (?,?,?)",
         {row[0], row[0], row[1]});
  // A pair is the book and the last day of its reservation. Three of the five lie before
  // 2024-05-20: the one of book 1, the one of book 3 and the first of book 4.
  const char* reservations[][2] = {
      {"1", "2024-05-19"}, {"2", "2024-05-20"}, {"3", "2024-05-01"}, {"4", "2024-05-19"},
      {"4", "2024-05-25"}};
  for (const auto& r : reservations)
    Exec("insert into [读者预定] ([书籍索引],[读者编号],[终止日期]) values (?,'R1',?)",
         {r[0], r[1]});
  Application::Reset();
  CreateDm();

  const auto status = [&](int id) {
    return Value("select [在馆状态] from [书籍资料] where [ID]=?", {id});
  };
  EXPECT_EQ(status(1), "在馆");
  // The last day still counts: 2024-05-20 is not before today, so the reservation holds.
  EXPECT_EQ(status(2), "已被预定");
  // The expired reservation is deleted, but the book is out with a reader; putting it back in the
  // library would lose the loan.
  EXPECT_EQ(status(3), "借出");
  // Its reservation of 2024-05-19 goes, and the one until 2024-05-25 keeps the book reserved.
  EXPECT_EQ(status(4), "已被预定");
  // Of five reservations three have expired, which leaves book 2 until 2024-05-20 and book 4 until
  // 2024-05-25.
  EXPECT_EQ(Value("select count(*) from [读者预定]"), "2");
  EXPECT_EQ(Value("select count(*) from [读者预定] where [终止日期]<'2024-05-20'"), "0");
}

TEST_F(ShellTest, FillComboFromTableKeepsTheTableOrder) {
  CreateDm();
  Exec("delete from [密级]");
  // The values go in unsorted, so a list that was sorted on the way would differ from the expected
  // one.
  for (const char* v : {"秘密", "公开", "机密"}) Exec("insert into [密级] ([密级]) values (?)", {v});
  TComboBox box(nullptr);
  // An entry from before, which filling has to replace and not add to.
  box.AddItem("old");
  shell::dm->FillComboFromTable(&box, "密级");
  EXPECT_EQ(box.Items(), (QStringList{"秘密", "公开", "机密"}));
  // Nothing is chosen by filling: a bound combo must not show a value its record lacks.
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_TRUE(box.Text().isEmpty());
}

// ShellTest with a database server shared by the tests. SetUp does the shell's own set-up first
// and then requires the server, passing on its error text if it is not ok. Tests that need a
// database ask the server for one with CreateDatabase.
class ServerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    REQUIRE_PEER(testing_support::PgServer::Shared().ok(), testing_support::PgServer::Shared().error());
  }
  testing_support::PgServer& pg() { return testing_support::PgServer::Shared(); }
};

// A server that is not running, or one without the named database, is reported in Chinese with
// what to do, not in the client library's words.
TEST_F(ShellTest, AStoppedServerIsReportedInChineseWithWhatToDo) {
  // Listening without naming a port lets the system choose a free one. Closing the probe leaves a
  // port number that was just free, so the connection is refused at once and does not run into a
  // time limit.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();  // nothing listens there now
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("setnet", "net", 1);
  ini.WriteString("setnet", "sn", QStringLiteral("127.0.0.1:%1").arg(port));
  ini.WriteString("setnet", "dn", "library");
  ini.WriteString("setnet", "sa", "librarian");
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_TRUE(r.text.startsWith("数据库连接错误！")) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("无法连接数据库服务器“127.0.0.1:%1”").arg(port))) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains("请先启动数据库服务器，或检查set_ini/init_ini.ini 的 [setnet] 节的 sn 项"))
        << r.text.toStdString();
    // Words of the client library's own English message; finding one of them would mean that its
    // text had been passed through to the user.
    EXPECT_FALSE(r.text.contains(QRegularExpression("connect|refused|server", QRegularExpression::CaseInsensitiveOption)))
        << r.text.toStdString();
    return Answer::Button(idOK);
  });
  shell::Tdm* dm = CreateDm();
  EXPECT_FALSE(dm->DatabaseOpen());
}

// Here the server answers and only the database name is wrong, so the message has to differ from
// that of a stopped server: it names the database and says to create it.
TEST_F(ServerTest, AMissingServerDatabaseIsReportedInChineseWithWhatToDo) {
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("setnet", "net", 1);
  ini.WriteString("setnet", "sn", pg().serverName());
  ini.WriteString("setnet", "dn", "no_such_library");
  ini.WriteString("setnet", "sa", pg().user());
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_TRUE(r.text.contains("上没有数据库“no_such_library”。请在服务器上建立这个数据库")) << r.text.toStdString();
    EXPECT_FALSE(r.text.contains("does not exist")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  shell::Tdm* dm = CreateDm();
  EXPECT_FALSE(dm->DatabaseOpen());
}

TEST_F(ServerTest, NetOneOpensTheServerDatabase) {
  const QString database = pg().CreateDatabase();
  ASSERT_FALSE(database.isEmpty()) << pg().error().toStdString();
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("setnet", "net", 1);
  ini.WriteString("setnet", "sn", pg().serverName());
  ini.WriteString("setnet", "dn", database);
  ini.WriteString("setnet", "sa", pg().user());
  shell::Tdm* dm = CreateDm();
  ASSERT_TRUE(dm->DatabaseOpen());
  // This flag tells the two kinds of database apart. The date delimiter checked next is the same
  // quote for both.
  EXPECT_FALSE(dm->IsAccess);
  EXPECT_EQ(dm->DateDelimiter, "'");
  // The test adds no operator itself, so this one was there once the start had finished.
  EXPECT_EQ(Value("select [用户名] from [管理员]"), "admin");
}

// A server database whose tables carry our three names with other columns is another program's:
// the start says so in our words (not the engine's missing-field error of the first window) and
// writes nothing into it.
TEST_F(ServerTest, OurTableNamesWithOtherColumnsAreRefusedAtTheStart) {
  const QString database = pg().CreateDatabase();
  ASSERT_FALSE(database.isEmpty()) << pg().error().toStdString();
  platform::db::ConnectionSettings s;
  s.server = true;
  s.host = pg().serverName();
  s.database = database;
  s.user = pg().user();
  // A connection apart from the program's. It makes the other program's tables and later looks at
  // them again, independently of what the data module reports.
  platform::db::Connection other;
  ASSERT_TRUE(other.Open(s)) << other.LastError().toStdString();
  other.Execute("create table \"系统信息\" (\"名称\" varchar(50))");
  other.Execute("insert into \"系统信息\" values ('别的程序')");
  other.Execute("create table \"书籍资料\" (id integer primary key, amount numeric)");
  other.Execute("create table \"读者资料\" (id integer primary key, name text)");
  // Sorted by name, so that the lists from before and after the start can be compared as they are.
  auto tables = [&] {
    platform::db::Query q(&other);
    q.SetSQL("select table_name from information_schema.tables where table_schema='public' order by 1");
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields().front()->AsString();
    return out;
  };
  const QStringList before = tables();
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("setnet", "net", 1);
  ini.WriteString("setnet", "sn", pg().serverName());
  ini.WriteString("setnet", "dn", database);
  ini.WriteString("setnet", "sa", pg().user());
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_TRUE(r.text.startsWith("数据库连接错误！")) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains("“" + database + "”不是本系统的数据库")) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains("表【系统信息】缺少列：图书馆名称")) << r.text.toStdString();
    EXPECT_FALSE(r.text.contains("not found")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  shell::Tdm* dm = CreateDm();
  EXPECT_FALSE(dm->DatabaseOpen());
  EXPECT_TRUE(dm->DatabaseErrorShown);
  // An equal list means that the refused start added none of our own tables beside the foreign
  // ones.
  EXPECT_EQ(tables(), before);
  platform::db::Query row(&other);
  row.SetSQL("select * from \"系统信息\"");
  row.Open();
  // One row and one column, as created above: the start neither inserted a record nor added the
  // column it missed.
  EXPECT_EQ(row.RecordCount(), 1);
  EXPECT_EQ(row.Fields().size(), 1u);
}

TEST_F(ServerTest, RemoteCatalogueWithoutZ39TableGivesTheDefaultServer) {
  const QString database = pg().CreateDatabase();
  ASSERT_FALSE(database.isEmpty());
  {
    // The block closes this connection before the start makes its own to the same database.
    platform::db::Connection c;
    platform::db::ConnectionSettings s;
    s.server = true;
    s.host = pg().serverName();
    s.database = database;
    s.user = pg().user();
    ASSERT_TRUE(c.Open(s)) << c.LastError().toStdString();
    // The table name is quoted because user is a reserved word in PostgreSQL.
    c.Execute("create table \"user\" (username varchar(50), userpass varchar(50))");
    // The blanks around the name are deliberate: the connection string below has to carry it
    // without the leading one.
    c.Execute("insert into \"user\" values (' postgres ', '')");
  }
  shell::RemoteCatalogueServer remote;
  remote.host = QStringLiteral("127.0.0.1");
  remote.port = pg().port();
  remote.credentialDatabase = remote.catalogueDatabase = database;
  remote.account = pg().user();
  // Set before CreateDm, as the start is what reads where the remote catalogue is.
  shell::SetRemoteServer(remote);
  shell::Tdm* dm = CreateDm();
  EXPECT_FALSE(dm->RemoteConnected);
  // The account comes from the "user" table, so the credentials were read. That table is the only
  // one the test made, so the Z39.50 values below are defaults and not stored settings.
  EXPECT_TRUE(dm->RemoteConnStr.contains("user=postgres "));
  EXPECT_EQ(dm->Z3950Port, "210");
  EXPECT_EQ(dm->Z3950Database, "biucc");
  EXPECT_FALSE(dm->Z3950Host.isEmpty());
}
