#include "shell/DataModule.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>
#include <algorithm>

#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/db/Failure.h"
#include "platform/db/StrandedSessions.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Controls.h"
#include "platform/web/Http.h"
#include "platform/ui/Dialogs.h"
#include "shell/schema/Database.h"

namespace shell {

using platform::db::Connection;
using platform::db::ConnectionSettings;
using platform::db::DbError;
using platform::ui::MessageDlg;

Tdm* dm = nullptr;

namespace {

RemoteCatalogueServer& RemoteServerSetting() {
  static RemoteCatalogueServer server;
  return server;
}

// Z39.50 server used when the remote catalogue cannot say which one to use.
constexpr const char* kZ3950Host = "lx2.loc.gov";
constexpr const char* kZ3950Port = "210";
constexpr const char* kZ3950Database = "biucc";
constexpr const char* kZ3950User = "libz3950";
constexpr const char* kZ3950Password = "tqrwnlsv407";

// A host that does not answer would hold the start for the driver's own long time-out: try a
// plain TCP connection first, within the given time.
bool Reachable(const QString& host, int port, int timeoutMs) {
  QTcpSocket socket;
  socket.connectToHost(host, static_cast<quint16>(port));
  const bool ok = socket.waitForConnected(timeoutMs);
  socket.abort();
  return ok;
}

// "host[:port]" of the INI, with the engine's default port.
void SplitServer(const QString& server, QString* host, int* port) {
  *host = server;
  *port = 5432;
  if (server.count(':') == 1) {
    *host = server.section(':', 0, 0);
    *port = server.section(':', 1).toInt();
  }
  if (host->isEmpty()) *host = QStringLiteral("localhost");
}

bool OpenWithin(Connection& connection, const ConnectionSettings& settings, int timeoutMs) {
  if (settings.server) {
    QString host;
    int port = 0;
    SplitServer(settings.port ? settings.host + ":" + QString::number(settings.port)
                              : settings.host,
                &host, &port);
    if (!Reachable(host, port, timeoutMs)) return false;
  }
  return connection.Open(settings);
}

// What the INI lacks to say which database to open; empty when nothing.
QString MissingDatabaseSettings(const platform::text::TIniFile& ini, bool exists) {
  const QString file = QStringLiteral("set_ini/init_ini.ini");
  if (!exists) return QStringLiteral("找不到INI文件：") + file;
  if (!ini.SectionExists(QStringLiteral("setnet"))) return QStringLiteral("缺少[setnet]节（数据库设置）：") + file;
  const QString net = ini.ReadString(QStringLiteral("setnet"), QStringLiteral("net"), QString()).trimmed();
  if (net != u'0' && net != u'1')
    return QStringLiteral("[setnet]节的net项应为0（本机数据库）或1（服务器数据库）：") + file;
  if (net == u'1') {
    for (const char* key : {"sn", "dn"}) {
      if (ini.ReadString(QStringLiteral("setnet"), QString::fromLatin1(key), QString()).trimmed().isEmpty())
        return QStringLiteral("[setnet]节缺少服务器数据库的%1项：").arg(QString::fromLatin1(key)) + file;
    }
  }
  return {};
}

void ShowError(const QString& text) {
  MessageDlg(text, platform::ui::mtError, platform::ui::mbOK);
}

// Why an embedded database could not be opened or made, when the reason is that the program may
// not write where it lives (the engine keeps its journal files beside the file); empty otherwise.
QString UnwritableDatabaseText(const QString& file) {
  const QFileInfo target(file);
  const QFileInfo folder(target.absolutePath());
  const QString shown = QDir::toNativeSeparators(folder.absoluteFilePath());
  if (folder.exists() && !folder.isWritable())
    return QStringLiteral("数据库文件夹不允许写入：%1\n请让运行本程序的用户可以写入这个文件夹（数据库在其中保存修改和它的日志文件）。")
        .arg(shown);
  if (target.exists() && !target.isWritable())
    return QStringLiteral("数据库文件不允许写入：%1\n请让运行本程序的用户可以写入这个文件。")
        .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
  return {};
}

// The user's own folder for notes the program keeps between its runs (XDG_STATE_HOME).
QString UserStateFile(const QString& name) {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/library/") + name;
}

// Where sessions cut off under a COMMIT are noted for the program started next: the program
// folder, which every operator's program on it reads; where the user running the program may not
// write it, the user's own folder, which this user's program on the folder reads next (the notes
// name their server and database). The folder's, when neither can be written.
QString StrandedSessionsFile() {
  const QString shared = platform::ProgramPath(QStringLiteral("database/stranded_sessions"));
  if (platform::db::StrandedSessionFile(shared).Writable()) return shared;
  const QString own = UserStateFile(QStringLiteral("stranded_sessions"));
  return platform::db::StrandedSessionFile(own).Writable() ? own : shared;
}

}  // namespace

const RemoteCatalogueServer& RemoteServer() { return RemoteServerSetting(); }

QString RemoteNotConfiguredText() {
  return QStringLiteral("未设置远程书目服务器：请在 set_ini/init_ini.ini 的 [services] 中填写 "
                        "remote=地址:端口，或选用备用服务器搜索。");
}
void SetRemoteServer(const RemoteCatalogueServer& server) { RemoteServerSetting() = server; }

ConnectionSettings LibrarySettings(int net, const Tdm& module) {
  ConnectionSettings settings;
  if (net == 1) {
    settings.server = true;
    settings.host = module.SqlServerName;
    settings.database = module.SqlDatabaseName;
    settings.user = module.SqlUserName;
    settings.password = module.SqlPassword;
    settings.strandedSessionsFile = StrandedSessionsFile();
  } else {
    settings.file = platform::ProgramPath(QStringLiteral("database/database.db"));
  }
  return settings;
}

Tdm::Tdm(QObject* owner) : TDataModule(owner) {
  SetName(QStringLiteral("dm"));
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery3.Name = QStringLiteral("ADOQuery3");
  ADOQuery4.Name = QStringLiteral("ADOQuery4");
  dm = this;
}

Tdm::~Tdm() {
  if (dm == this) dm = nullptr;
}

void Tdm::DataModuleCreate() {
  using platform::text::TIniFile;
  std::unique_ptr<TIniFile> ini;
  const QString iniPath = platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini"));
  try {
    ini = std::make_unique<TIniFile>(iniPath);
  } catch (const std::exception&) {
    ShowError(QStringLiteral("INI文件连接错误！"));
    DatabaseErrorShown = true;
    return;
  }
  // Without its database settings the program would guess the embedded database and make an
  // empty one, while the library's data may live on a server: stop and say what is missing.
  const QString missing = MissingDatabaseSettings(*ini, QFileInfo::exists(iniPath));
  if (!missing.isEmpty()) {
    ShowError(QStringLiteral("INI文件连接错误！\n") + missing);
    DatabaseErrorShown = true;
    return;
  }

  SqlServerName = ini->ReadString("setnet", "sn", "");
  SqlPassword = ini->ReadString("setnet", "pw", "");
  OemMode = ini->ReadInteger("SetUserInfo", "tc", 1);
  SqlUserName = ini->ReadString("setnet", "sa", "");
  SqlDatabaseName = ini->ReadString("setnet", "dn", "");
  UseMasterDb = ini->ReadInteger("setnet", "cqb", 0);
  SearchCoverWithIsbn = ini->ReadInteger("setnet", "hh", 1);
  CoverSearchMode = ini->ReadInteger("setnet", "ss", 1);
  ProxyEnabled = ini->ReadInteger("setnet", "dl", 0);
  ProxyHost = ini->ReadString("setnet", "dlip", "");
  ProxyPort = ini->ReadString("setnet", "dlsort", "");
  ProxyUser = ini->ReadString("setnet", "dlname", "");
  ProxyPassword = ini->ReadString("setnet", "dlpass", "");
  ApplyProxy();
  if (const QString address = ini->ReadString("services", "remote", "").trimmed(); !address.isEmpty()) {
    RemoteCatalogueServer remote = RemoteServer();
    SplitServer(address, &remote.host, &remote.port);
    if (!address.contains(':') || remote.port <= 0) remote.port = 1888;
    SetRemoteServer(remote);
  }
  RemindRelend = ini->ReadInteger("setnet", "chongfu", 0);
  BackupDir = ini->ReadString("setnet", "backup", "");
  if (BackupDir.isEmpty()) BackupDir = platform::ProgramPath(QStringLiteral("backup"));
  ListMode = ini->ReadString("pw", "pass", "53719");
  const int net = ini->ReadInteger("setnet", "net", 0);

  if (net == 0 || net == 1) {
    DateDelimiter = QStringLiteral("'");
    const ConnectionSettings settings = LibrarySettings(net, *this);
    IsAccess = !settings.server;
    ADOConnection1.Close();
    QString error;
    // A missing database is made with the full schema, so a new install starts at once.
    const bool opened = shell::schema::EnsureDatabase(settings, &error, BackupDir) &&
                        OpenWithin(ADOConnection1, settings, 3000);
    if (!opened && !settings.server) {
      // The engine's own words (often English) give way to what is wrong and where; a reason of
      // the system's own (a damaged or foreign file) is kept.
      const bool ours = std::any_of(error.cbegin(), error.cend(), [](QChar c) { return c.unicode() >= 0x4E00; });
      if (!ours) {
        if (const QString unwritable = UnwritableDatabaseText(settings.file); !unwritable.isEmpty()) error = unwritable;
        else if (error.isEmpty()) error = QStringLiteral("无法打开数据库文件：") + QDir::toNativeSeparators(settings.file);
      }
    }
    if (!opened) {
      // The windows assume an open library database: the program block ends the run.
      ShowError(error.isEmpty() ? QStringLiteral("数据库连接错误！") : QStringLiteral("数据库连接错误！\n") + error);
      DatabaseErrorShown = true;
      return;
    }
    // A COMMIT left unconfirmed then cannot be ended by a restart: said now, not when it happens.
    if (settings.server && !platform::db::StrandedSessionFile(settings.strandedSessionsFile).Writable())
      MessageDlg(platform::db::StrandedNotKeptText(settings.strandedSessionsFile,
                                                   UserStateFile(QStringLiteral("stranded_sessions"))),
                 platform::ui::mtWarning, platform::ui::mbOK);
  }

  LookUpRemoteCatalogue();
  if (UseMasterDb == 1) OpenMasterCatalogue();
  if (DatabaseOpen()) ExpireReservations();
}

void Tdm::LookUpRemoteCatalogue() {
  const RemoteCatalogueServer& server = RemoteServer();
  RemoteConnected = false;
  if (!server.Configured()) return;  // nothing to reach: the Z39.50 settings stay empty
  ConnectionSettings credentials;
  credentials.server = true;
  credentials.host = server.host;
  credentials.port = server.port;
  credentials.database = server.credentialDatabase;
  credentials.user = server.account;
  credentials.password = server.password;
  QString remoteUser, remotePassword;
  try {
    ADOConnection4.Close();
    if (!OpenWithin(ADOConnection4, credentials, server.timeoutMs))
      throw DbError(ADOConnection4.LastError(), true);  // the engine's words
    ADOQuery4.Close();
    ADOQuery4.SetSQL(QStringLiteral("select username,userpass from [user]"));
    ADOQuery4.Open();
    remoteUser = ADOQuery4.FieldByName("username")->AsString().trimmed();
    remotePassword = ADOQuery4.FieldByName("userpass")->AsString().trimmed();
    ADOQuery4.Close();
    ADOConnection4.Close();
  } catch (const std::exception&) {
    ADOQuery4.Close();
    ADOConnection4.Close();
    return;  // no credentials: the Z39.50 settings stay empty
  }

  RemoteSettings = credentials;
  RemoteSettings.database = server.catalogueDatabase;
  RemoteSettings.user = remoteUser;
  RemoteSettings.password = remotePassword;
  RemoteConnStr = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                      .arg(server.host)
                      .arg(server.port)
                      .arg(server.catalogueDatabase, remoteUser, remotePassword);
  try {
    ADOConnection3.Close();
    if (!OpenWithin(ADOConnection3, RemoteSettings, server.timeoutMs))
      throw DbError(ADOConnection3.LastError(), true);  // the engine's words
    RemoteConnected = true;
    ADOQuery3.Close();
    ADOQuery3.SetSQL(QStringLiteral(
        "select ip1,db1,port1,user1,pass1,ip2,db2,port2,user2,pass2 from z39"));
    ADOQuery3.Open();
    Z3950Host = ADOQuery3.FieldByName("ip1")->AsString().trimmed();
    Z3950Port = ADOQuery3.FieldByName("port1")->AsString().trimmed();
    Z3950Database = ADOQuery3.FieldByName("db1")->AsString().trimmed();
    Z3950User = ADOQuery3.FieldByName("user1")->AsString().trimmed();
    Z3950Password = ADOQuery3.FieldByName("pass1")->AsString().trimmed();
  } catch (const std::exception&) {
    RemoteConnected = false;
    Z3950Host = kZ3950Host;
    Z3950Port = kZ3950Port;
    Z3950Database = kZ3950Database;
    Z3950User = kZ3950User;
    Z3950Password = kZ3950Password;
  }
}

void Tdm::OpenMasterCatalogue() {
  ConnectionSettings settings;
  settings.server = true;
  settings.host = SqlServerName;
  settings.database = QStringLiteral("masternew");
  settings.user = SqlUserName;
  settings.password = SqlPassword;
  ADOConnection2.Close();
  if (!OpenWithin(ADOConnection2, settings, RemoteServer().timeoutMs))
    ShowError(QStringLiteral("超强版数据库连接错误！"));
}

void Tdm::ExpireReservations() {
  const QString d = DateDelimiter;
  const QString day = d + platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd")) + d;
  // Only a book held for an expired reservation goes back on the shelf: a lent book stays lent,
  // and a book that another live reservation still holds stays reserved.
  const QString release =
      "update [书籍资料] set [在馆状态]='在馆' where [在馆状态]='已被预定'"
      " and [id] in (select [书籍索引] from [读者预定] where [终止日期]<" + day + ")"
      " and [id] not in (select [书籍索引] from [读者预定] where [终止日期]>=" + day +
      " and [书籍索引] is not null)";
  const QString purge = "delete from [读者预定] where [终止日期]<" + day;
  try {
    ADOConnection1.BeginTrans();
    ADOConnection1.Execute(release);
    ADOConnection1.Execute(purge);
    ADOConnection1.CommitTrans();
  } catch (const std::exception&) {
    if (ADOConnection1.InTransaction()) ADOConnection1.RollbackTrans();
  }
}

void Tdm::ApplyProxy() const {
  platform::web::SetProxy({ProxyEnabled == 1, ProxyHost, ProxyPort, ProxyUser, ProxyPassword});
}

void Tdm::FillComboFromTable(QComboBox* box, const QString& table) {
  ADOQuery1.Close();
  ADOQuery1.SetSQL("select [" + table + "] from [" + table + "]");
  ADOQuery1.Open();
  QStringList values;
  for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next())
    values << ADOQuery1.Fields().front()->AsString();
  // Filling selects nothing: a data-aware combo keeps showing its field's value, never a first
  // item that the record does not hold.
  if (auto* combo = dynamic_cast<platform::ui::TComboBox*>(box)) {
    combo->SetItems(values);
  } else {
    box->clear();
    box->addItems(values);
    box->setCurrentIndex(-1);
  }
}

}  // namespace shell
