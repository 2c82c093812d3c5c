// Book desks in processes of their own on one PostgreSQL server, lending and returning for
// DESK_SECONDS (default 60). Two scenarios from this one source:
// - desk_deadlock_bench: two desks lend the same eight copies to their own readers, one in rising
//   and the other in falling order, and return them again; the last line gives the errors
//   shown, the commits and their ratio.
// - desk_load_bench (DESK_LOAD): DESKS desks (default 20) serve readers from a pool shared by
//   all desks, as at a real counter: each round a desk takes a reader at random, lends three
//   copies picked at random from a shared set of three copies per desk, renews what the reader
//   holds and returns it. Each F5 is timed from the key to the desk's answer. The last line gives
//   the p50 and p99 commit time beside the goal and the machine's load before and after; the
//   lines before it the commits per second beside a librarian's pace, the errors shown, and the
//   CPU time per commit of the desk processes (and of their F5s alone) and of the server, which a
//   busy machine changes far less than the wall-clock times.
// The server keeps its default durability (every commit waits for the disk); DESK_DURABLE=0
// turns fsync, synchronous commit and full-page writes off for a comparison run.
// DESK_ROUND_TRIPS=1 logs the server's statements and prints the statements each committed
// lend, renewal and return sent from its BEGIN to its COMMIT (the statement cache's one-time
// preparations not counted), with the statements of one commit of the median count.
// Every message box a desk shows is counted; a box that is neither a commit nor a desk's refusal
// of a copy (lent to another desk's reader meanwhile) is an error. Afterwards the database must
// be consistent: the library's consistency rules, a copy's lend counter that matches its loan
// and return rows and a reader's that matches the desks' lend commits for that reader.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include <unistd.h>

#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/schema/Database.h"
#include "support/Drive.h"
#include "support/PgServer.h"
#include "support/Consistency.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;

namespace {

#ifdef DESK_LOAD
constexpr bool kLoad = true;
constexpr int kDefaultDesks = 20;
#else
constexpr bool kLoad = false;
constexpr int kDefaultDesks = 2;
#endif
constexpr int kCopiesPerDesk = 3;  // load: the shared set's size per desk, and the copies of one lend
// A librarian scans a reader's card and two or three copies and presses F5 about every ten
// seconds: the pace the load must beat tenfold at every desk.
constexpr double kLibrarianCommitsPerSecond = 0.1;

int Desks() { return qEnvironmentVariableIntValue("DESKS") > 0 ? qEnvironmentVariableIntValue("DESKS") : kDefaultDesks; }
int Copies() { return kLoad ? kCopiesPerDesk * Desks() : 8; }
// Under load the readers are a pool every desk draws from; otherwise each desk has its own.
int Readers() { return Desks(); }
QString Reader(int i) { return QStringLiteral("DR%1").arg(i); }
bool Durable() { return qEnvironmentVariable("DESK_DURABLE") != QLatin1String("0"); }
bool CountRoundTrips() { return qEnvironmentVariableIntValue("DESK_ROUND_TRIPS") > 0; }

QString Copy(int i) { return QStringLiteral("DL%1").arg(i, 3, 10, QLatin1Char('0')); }

// CPU seconds this process has used.
double ProcessCpu() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The machine's load: the one-minute average, as uptime shows it.
double MachineLoad() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

// Answers every box with OK (Yes to a question) and sorts what it said.
class Counter : public Responder {
 public:
  Answer Respond(const Request& r) override {
    if (r.kind == RequestKind::ShowModal) return Answer::Button(mrOk);
    if (r.kind != RequestKind::Message && r.kind != RequestKind::ErrorBox) return Answer::Cancel();
    const QString text = r.text.simplified();
    if (r.kind == RequestKind::Message && text.contains(QStringLiteral("成功"))) {
      ++commits;
      if (text.contains(QStringLiteral("借阅成功"))) ++lends;
      if (text.contains(QStringLiteral("续借成功"))) ++renewals;
    } else if (r.kind == RequestKind::ErrorBox || IsError(text)) {
      errors[text] += 1;
    } else {
      refusals[text] += 1;
    }
    return Answer::Button(idYes);
  }
  // The engine's words, or the desk's own word that a commit did not happen.
  static bool IsError(const QString& text) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
    return latin.match(text).hasMatch() || text.contains(QStringLiteral("没有完成")) ||
           text.contains(QStringLiteral("失败")) || text.contains(QStringLiteral("错误"));
  }
  int commits = 0, lends = 0, renewals = 0;
  QHash<QString, int> errors, refusals;
};

platform::db::ConnectionSettings Settings(const QString& host, const QString& database, const QString& user) {
  platform::db::ConnectionSettings s;
  s.server = true;
  s.host = host;
  s.database = database;
  s.user = user;
  return s;
}

// One desk process: lends all copies it can to its reader, then returns them, until the time
// is up. Prints "commits N" and one line per distinct box text.
int RunDesk(int desk, const QString& host, const QString& database, const QString& user, int seconds) {
  testing_support::ProgramFolder folder;
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("setnet", "net", 1);
  ini.WriteString("setnet", "sn", host);
  ini.WriteString("setnet", "dn", database);
  ini.WriteString("setnet", "sa", user);
  Counter counter;
  SetResponder(&counter);
  auto& app = Application::Instance();
  app.CreateDataModule<shell::Tdm>();
  if (!shell::dm->DatabaseOpen()) {
    std::printf("desk %d: no database\n", desk);
    return 2;
  }
  app.CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OperatorName = QStringLiteral("馆员%1").arg(desk);
  shell::frmlogin->OneToOneMode = 1;
  auto* lend = app.CreateForm<circulation::desks::TfrmbookLend>();
  auto* renew = kLoad ? app.CreateForm<circulation::desks::Tfrmbookxulend>() : nullptr;
  auto* back = app.CreateForm<circulation::desks::Tfrmbookreturn>();
  QStringList all;
  for (int i = 1; i <= Copies(); ++i) all << Copy(i);
  if (!kLoad && desk == 2) std::reverse(all.begin(), all.end());
  QRandomGenerator random(static_cast<quint32>(desk));
  QList<double> times;  // ms from F5 to the desk's answer, of each commit
  double commitCpu = 0;  // CPU seconds of the F5s, committed or not
  const auto commit = [&] {
    const int before = counter.commits;
    QElapsedTimer t;
    const double cpu = ProcessCpu();
    t.start();
    test_support::Key(Qt::Key_F5);
    commitCpu += ProcessCpu() - cpu;
    if (counter.commits > before) times << t.nsecsElapsed() / 1e6;
  };
  QHash<QString, int> lendsOf;  // lend commits per reader

  QElapsedTimer clock;
  clock.start();
  const double startCpu = ProcessCpu();
  int rounds = 0;
  while (clock.elapsed() < seconds * 1000) {
    ++rounds;
    const QString reader = kLoad ? Reader(1 + int(random.bounded(Readers()))) : Reader(desk);
    QStringList order = all;
    if (kLoad) {
      // Three copies of the shared set, in no order the other desks share.
      std::shuffle(order.begin(), order.end(), random);
      order = order.mid(0, kCopiesPerDesk);
    }
    // A new reader at the desk: the list cleared (F7) of what a refused commit left, the
    // reader's number field (F2) ready for the card.
    const auto nextReader = [&] {
      if (!kLoad) return;
      test_support::Key(Qt::Key_F7);
      test_support::Key(Qt::Key_F2);
    };
    test_support::Activate(lend);
    nextReader();
    test_support::Scan(reader);
    for (const QString& c : order) test_support::Scan(c);
    if (lend->ListView1->Count() > 0) {
      const int before = counter.lends;
      commit();
      lendsOf[reader] += counter.lends - before;
    }
    if (renew) {
      // The reader's loans, from this desk and the others, listed and renewed together.
      test_support::Activate(renew);
      nextReader();
      test_support::Scan(reader);
      if (renew->ListView1->Count() > 0) {
        test_support::Click(renew->BitBtn2);  // 选中全部
        commit();
      }
    }
    // Whatever this reader holds now goes back, in the desk's own order.
    const QStringList held = test_support::Rows(shell::dm->ADOConnection1,
                                  QStringLiteral("select [书籍编号] from [书籍借阅清单],[书籍资料] where "
                                                 "[书籍资料].[ID]=[书籍借阅清单].[书籍索引] and [读者索引]=?"),
                                  {reader});
    test_support::Activate(back);
    nextReader();
    test_support::Scan(reader);
    for (const QString& c : all) {
      if (held.contains(c)) test_support::Scan(c);
    }
    if (back->ListView1->Count() > 0) commit();
  }
  QStringList timeTexts;
  for (double t : times) timeTexts << QString::number(t, 'f', 2);
  std::printf("cpu %.3f %.3f\n", ProcessCpu() - startCpu, commitCpu);
  std::printf("times %s\n", qPrintable(timeTexts.join(u' ')));
  std::printf("rounds %d\ncommits %d\nlends %d\nrenewals %d\n", rounds, counter.commits, counter.lends,
              counter.renewals);
  for (auto it = lendsOf.cbegin(); it != lendsOf.cend(); ++it)
    std::printf("reader %s %d\n", qPrintable(it.key()), it.value());
  for (auto it = counter.errors.cbegin(); it != counter.errors.cend(); ++it)
    std::printf("error %d %s\n", it.value(), qPrintable(it.key()));
  for (auto it = counter.refusals.cbegin(); it != counter.refusals.cend(); ++it)
    std::printf("refusal %d %s\n", it.value(), qPrintable(it.key()));
  std::fflush(stdout);
  SetResponder(nullptr);
  Application::Reset();
  return 0;
}

// The shared consistency rules, and the lend counters, which this bench starts at zero: a copy's
// counts its loans, a reader's the lend commits the desks made for that reader.
QStringList Inconsistencies(platform::db::Connection& c, const QHash<QString, int>& lends) {
  QStringList faults = test_support::ConsistencyProblems(c);
  const auto none = [&](const char* what, const QString& sql) {
    const QStringList rows = test_support::Rows(c, sql);
    if (!rows.isEmpty()) faults << QString::fromUtf8(what) + ": " + rows.mid(0, 5).join(", ");
  };
  none("lend counts off", "select b.[书籍编号],b.[借出次数] from [书籍资料] b where b.[借出次数] <> "
                          "(select count(*) from [书籍借阅清单] l where l.[书籍索引]=b.[ID]) + "
                          "(select count(*) from [书籍归还清单] g where g.[书籍索引]=b.[ID])");
  for (int r = 1; r <= Readers(); ++r) {
    const QString count = test_support::Rows(c, QStringLiteral("select [借阅次数] from [读者资料] where [读者编号]=?"),
                                             {Reader(r)}).value(0);
    if (count.toInt() != lends.value(Reader(r)))
      faults << QStringLiteral("reader counts off: %1 %2, lend commits %3").arg(Reader(r), count).arg(lends.value(Reader(r)));
  }
  return faults;
}

// Statements from BEGIN to COMMIT of each committed transaction in the server's log (one line
// per statement, led by the backend's process id), by what the transaction did.
struct RoundTrips {
  QMap<QString, QList<int>> byKind;
  QMap<QString, QStringList> example;  // the statements of one commit of the median count
};

RoundTrips CountRoundTrips(const QString& logFile) {
  RoundTrips result;
  QFile log(logFile);
  if (!log.open(QIODevice::ReadOnly)) return result;
  static const QRegularExpression line(QStringLiteral("^(\\d+):LOG:  (?:statement|execute [^:]*): (.*)$"));
  QHash<QString, QStringList> open;  // backend -> statements since its BEGIN
  while (!log.atEnd()) {
    const QString text = QString::fromUtf8(log.readLine()).trimmed();
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch()) continue;
    const QString pid = m.captured(1), sql = m.captured(2);
    if (sql == QLatin1String("BEGIN") || sql.startsWith(QLatin1String("BEGIN;"))) {
      open[pid] = {sql};
      continue;
    }
    auto it = open.find(pid);
    if (it == open.end()) continue;
    it->append(sql);
    if (sql == QLatin1String("ROLLBACK")) open.erase(it);
    if (sql != QLatin1String("COMMIT")) continue;
    const QString all = it->join(u'\n');
    const QString kind = all.contains(QStringLiteral("create table"), Qt::CaseInsensitive) ? QStringLiteral("schema")
                         : all.contains(QStringLiteral("into \"书籍借阅清单\""), Qt::CaseInsensitive)
                             ? QStringLiteral("lend")
                         : all.contains(QStringLiteral("书籍归还清单")) ? QStringLiteral("return")
                         : all.contains(QStringLiteral("已经续借"))    ? QStringLiteral("renewal")
                                                                        : QStringLiteral("other");
    result.byKind[kind] << int(it->size());
    result.example[kind + QString::number(it->size())] = *it;
    open.erase(it);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int seconds = qEnvironmentVariableIntValue("DESK_SECONDS") > 0 ? qEnvironmentVariableIntValue("DESK_SECONDS") : 60;
  if (args.size() == 6 && args[1] == QLatin1String("--desk"))
    return RunDesk(args[2].toInt(), args[3], args[4], args[5], seconds);

  testing_support::PgServer::Options options;
  options.durable = Durable();
  if (CountRoundTrips()) options.settings << "log_statement=all" << "log_line_prefix=%p:";
  testing_support::PgServer::Configure(options);
  auto& server = testing_support::PgServer::Shared();
  if (!server.ok()) {
    std::printf("desk bench: no PostgreSQL server: %s\n", qPrintable(server.error()));
    return 2;
  }
  const platform::db::ConnectionSettings settings = Settings(server.serverName(), server.CreateDatabase(), server.user());
  QString error;
  if (!shell::schema::EnsureDatabase(settings, &error)) {
    std::printf("desk bench: %s\n", qPrintable(error));
    return 2;
  }
  platform::db::Connection c;
  if (!c.Open(settings)) return 2;
  c.Execute("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],"
            "[书籍每日租金],[书籍超期罚款],[无限制]) values ('馆员',50,30,1,45,0,0,'否')");
  const int desks = Desks();
  for (int r = 1; r <= Readers(); ++r)
    c.Execute("insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[读者状态],[无限制],[截止日期],[借阅次数]) "
              "values (?,?,'男','馆员','正常','否','2099-12-31',0)",
              {Reader(r), QStringLiteral("读者%1").arg(r)});
  for (int i = 1; i <= Copies(); ++i)
    c.Execute("insert into [书籍资料] ([书籍编号],[书籍名称],[分类名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) "
              "values (?,?,'小说',20,1,1,'在馆',0)",
              {Copy(i), QStringLiteral("书%1").arg(i)});

  const double loadBefore = MachineLoad();
  const double serverCpuBefore = server.CpuSeconds();
  QList<QProcess*> processes;
  for (int d = 1; d <= desks; ++d) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(),
             {"--desk", QString::number(d), settings.host, settings.database, settings.user});
    processes << p;
  }
  int commits = 0, errors = 0, renewals = 0;
  double deskCpu = 0, deskCommitCpu = 0;
  std::vector<double> times;
  QHash<QString, int> lends;
  bool ran = true;
  for (int d = 0; d < desks; ++d) {
    QProcess* p = processes[d];
    p->waitForFinished(seconds * 1000 + 120000);
    ran = ran && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
      if (line.startsWith("cpu ")) {
        deskCpu += line.section(' ', 1, 1).toDouble();
        deskCommitCpu += line.section(' ', 2, 2).toDouble();
        continue;
      }
      if (line.startsWith("times")) {
        for (const QString& t : line.mid(5).split(u' ', Qt::SkipEmptyParts)) times.push_back(t.toDouble());
        continue;
      }
      std::printf("desk %d: %s\n", d + 1, qPrintable(line));
      if (line.startsWith("reader ")) lends[line.section(' ', 1, 1)] += line.section(' ', 2, 2).toInt();
      if (line.startsWith("renewals ")) renewals += line.mid(9).toInt();
      if (line.startsWith("commits ")) commits += line.mid(8).toInt();
      if (line.startsWith("error ")) errors += line.section(' ', 1, 1).toInt();
    }
    delete p;
  }
  const double serverCpu = server.CpuSeconds() - serverCpuBefore;
  const double loadAfter = MachineLoad();
  // A library reads its server's log for its own faults: the desks' statements should leave no
  // error there but those of the moment (a deadlock or lock a desk runs its commit again for).
  const QStringList logged = server.LogSince(0, QStringLiteral("ERROR")).filter(QStringLiteral("STATEMENT:"));
  std::printf("errors of statements in the server's log: %lld\n", static_cast<long long>(logged.size()));
  for (const QString& e : logged.mid(0, 3)) std::printf("    %s\n", qPrintable(e.simplified().left(200)));
  const QStringList faults = Inconsistencies(c, lends);
  for (const QString& f : faults) std::printf("inconsistent: %s\n", qPrintable(f));
  const bool passed = ran && faults.isEmpty() && errors == 0;
  if (!kLoad) {
    std::printf("desk_deadlock: %d errors shown, %d commits, ratio %.4f%s\n", errors, commits,
                commits ? double(errors) / commits : 0.0, passed ? "" : " (FAILED)");
    return passed ? 0 : 1;
  }
  if (CountRoundTrips()) {
    const RoundTrips trips = CountRoundTrips(server.logFile());
    for (auto it = trips.byKind.cbegin(); it != trips.byKind.cend(); ++it) {
      QList<int> n = it.value();
      std::sort(n.begin(), n.end());
      double sum = 0;
      for (int x : n) sum += x;
      std::printf("round trips per %s commit: mean %.1f, median %d, max %d (%lld commits)\n", qPrintable(it.key()),
                  sum / n.size(), n[n.size() / 2], n.back(), static_cast<long long>(n.size()));
      for (const QString& sql : trips.example.value(it.key() + QString::number(n[n.size() / 2])))
        std::printf("    %s\n", qPrintable(sql.left(160)));
    }
  }
  std::sort(times.begin(), times.end());
  const auto percentile = [&](int p) { return times.empty() ? 0.0 : times[(times.size() - 1) * p / 100]; };
  const double perDesk = double(commits) / seconds / desks;
  std::printf("desk_load: %d desks, %d shared readers, %s server, for %d s: %d commits (%d renewals), "
              "%.1f commits/s (%.2f per desk; a librarian %.2f, goal >= %.1f); %d errors shown; %s\n",
              desks, Readers(), Durable() ? "durable" : "non-durable (fsync off)", seconds, commits, renewals,
              double(commits) / seconds, perDesk, kLibrarianCommitsPerSecond, 10 * kLibrarianCommitsPerSecond, errors,
              faults.isEmpty() ? "consistent" : "INCONSISTENT");
  // CPU time does not grow with a busy machine as waiting does: the figure to compare runs by.
  if (commits > 0)
    std::printf("CPU per commit: %.2f ms at the desks (%.2f ms of it in the commits' F5), %.2f ms in the server; "
                "machine load %.1f before, %.1f after (%ld cores)\n",
                1000 * deskCpu / commits, 1000 * deskCommitCpu / commits, 1000 * serverCpu / commits, loadBefore,
                loadAfter, ::sysconf(_SC_NPROCESSORS_ONLN));
  // The goal grows with the desks: 50 ms up to 20 desks, 100 ms at 50.
  const double goal = desks <= 20 ? 50 : 100;
  std::printf("desk_load commit time p50 %.1f ms, p99 %.1f ms, anchor (goal) %.0f ms, ratio %.2f, load %.1f-%.1f%s\n",
              percentile(50), percentile(99), goal, percentile(99) / goal, loadBefore, loadAfter,
              passed ? "" : " (FAILED)");
  return passed ? 0 : 1;
}
