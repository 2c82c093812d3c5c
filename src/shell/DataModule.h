#pragma once
// The data module: the library connection and the other three, the settings read at start,
// and the start-up housekeeping. One instance for the process (`dm`).
#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QComboBox;

namespace shell {

// Where the remote catalogue lives: the credential look-up and the catalogue `allmarc` share
// one server. Fixed for the program; tests point it at a local server.
// The remote shared catalogue: [services] remote=host[:port] in the INI file. A library that has
// none leaves the host empty and the program never tries to reach one.
struct RemoteCatalogueServer {
  QString host;
  int port = 1888;
  QString credentialDatabase = QStringLiteral("allmarc");
  QString catalogueDatabase = QStringLiteral("allmarc");
  QString account = QStringLiteral("libmarc");
  QString password = QStringLiteral("pxt");
  int timeoutMs = 1500;  // per connection attempt; start-up never waits much longer
  bool Configured() const { return !host.isEmpty(); }
};
// What the program says where a remote catalogue search is asked for and none is set up.
QString RemoteNotConfiguredText();
const RemoteCatalogueServer& RemoteServer();
void SetRemoteServer(const RemoteCatalogueServer& server);

class Tdm : public platform::ui::TDataModule {
  Q_OBJECT
 public:
  explicit Tdm(QObject* owner = nullptr);
  ~Tdm() override;

  void DataModuleCreate() override;

  // Clears the box, then adds the value column of a value-list table in the table's order.
  void FillComboFromTable(QComboBox* box, const QString& table);
  // Hands the proxy fields to the web layer: every web request of the program goes through them.
  void ApplyProxy() const;

  platform::db::Connection ADOConnection1;  // library database
  platform::db::Connection ADOConnection2;  // master catalogue
  platform::db::Connection ADOConnection3;  // remote catalogue
  platform::db::Connection ADOConnection4;  // remote credential look-up
  platform::db::Query ADOQuery1{&ADOConnection1};
  platform::db::Query ADOQuery3{&ADOConnection3};
  platform::db::Query ADOQuery4{&ADOConnection4};

  QString DateDelimiter;
  bool IsAccess = false;
  int OemMode = 0;
  int UseMasterDb = 0;
  int SearchCoverWithIsbn = 0;
  int CoverSearchMode = 0;
  QString ListMode;
  int ProxyEnabled = 0;
  QString ProxyHost, ProxyPort, ProxyUser, ProxyPassword;
  int RemindRelend = 0;
  QString BackupDir;
  bool RemoteConnected = false;
  QString RemoteConnStr;
  platform::db::ConnectionSettings RemoteSettings;  // RemoteConnStr as settings
  QString Z3950Host, Z3950Port, Z3950Database, Z3950User, Z3950Password;

  // [setnet] sn, sa, pw, dn as read at start (dn names the server database to back up).
  QString SqlServerName, SqlUserName, SqlPassword, SqlDatabaseName;

  // The library database is open (the program cannot run without it).
  bool DatabaseOpen() const { return ADOConnection1.Connected(); }
  // The database error was already shown.
  bool DatabaseErrorShown = false;

 private:
  void LookUpRemoteCatalogue();
  void OpenMasterCatalogue();
  void ExpireReservations();
};

// The process's data module (null before the program block creates it).
extern Tdm* dm;

// Connection settings of the library database from the INI values.
platform::db::ConnectionSettings LibrarySettings(int net, const Tdm& module);

}  // namespace shell
