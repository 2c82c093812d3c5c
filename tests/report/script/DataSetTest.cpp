/*
 * Walks the report's data sets as a band does, with BeginScan, First, Eof, Next and EndScan,
 * mostly over a query on a temporary five-row database. The tests cover the range walked, the
 * source it comes from and the state of the query afterwards. One joins the walk to a
 * TrpReportScope: aggregate calls are registered once, rows are accumulated, and the footer reads
 * the values before they are reset.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "report/script/DataSets.h"
#include "report/script/ReportScope.h"

using namespace report::script;

namespace {

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::db::ConnectionSettings s;
    s.file = dir.filePath("database.db");
    ASSERT_TRUE(conn.Open(s)) << conn.LastError().toStdString();
    conn.Execute("create table [书籍] (数量 INTEGER, 分类 TEXT)");
    // Values 1 to 3 fall into group A, 4 and 5 into B; the group totals below rest on this split
    // and on the query's order.
    for (int v = 1; v <= 5; ++v)
      conn.Execute("insert into [书籍] values (?, ?)", {v, v <= 3 ? "A" : "B"});
    query.SetSQL("select 数量, 分类 from [书籍] order by 数量");
    rp.Name = "rpDBDataSet1";
    rp.SetDataSet(&query);
  }

  int Current() { return query.FieldByName("数量")->Value().toInt(); }

  // Walks the report data set as a data band does, noting the query's row at each record.
  QList<int> Walk() {
    QList<int> rows;
    // Opens the query when it isn't open yet; the first walk below relies on that.
    rp.BeginScan();
    for (rp.First(); !rp.Eof(); rp.Next()) rows << Current();
    rp.EndScan();
    return rows;
  }

  // Declared before the connection, so the directory is removed after the connection is destroyed.
  QTemporaryDir dir;
  platform::db::Connection conn;
  platform::db::Query query{&conn};
  TrpDBDataSet rp;
};

// Resolves a bare field name against the query's current row.
class FieldResolver : public TrpBuildResolver {
 public:
  explicit FieldResolver(platform::db::DataSet& ds) : ds_(ds) {}
  bool DataValue(const QString& name, QVariant& value) override {
    platform::db::Field* f = ds_.FindField(name);
    if (!f) return false;
    value = f->Value();
    return true;
  }

 private:
  platform::db::DataSet& ds_;
};

}  // namespace

TEST_F(QueryTest, WalksTheQueryRowByRow) {
  EXPECT_EQ(Walk(), (QList<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(query.Active());  // CloseDataSource is off by default

  rp.CloseDataSource = true;
  EXPECT_EQ(Walk().size(), 5);
  EXPECT_FALSE(query.Active());
}

TEST_F(QueryTest, RangesAroundTheCurrentRecord) {
  query.Open();
  // Starting and ending at the current record gives just record 4. The walk must leave the query
  // there, because the next range, first to current, takes its end from that position and yields 1
  // to 4.
  query.SetRecNo(4);
  rp.RangeBegin = rbCurrent;
  rp.RangeEnd = reCurrent;
  EXPECT_EQ(Walk(), QList<int>{4});
  EXPECT_EQ(Current(), 4);

  rp.RangeBegin = rbFirst;
  EXPECT_EQ(Walk(), (QList<int>{1, 2, 3, 4}));
  EXPECT_EQ(Current(), 4);

  rp.RangeEnd = reCount;
  rp.RangeEndCount = 2;
  EXPECT_EQ(Walk(), (QList<int>{1, 2}));
}

TEST_F(QueryTest, DataSourceWinsAndAMissingDataSetIsReported) {
  platform::db::DataSource source(&query);
  rp.SetDataSource(&source);
  EXPECT_EQ(rp.DataSet(), nullptr);
  EXPECT_EQ(rp.ResolveDataSet(), &query);

  // Setting the source had cleared the direct data set, so once the source is gone there is
  // nothing left to open.
  rp.ComponentRemoved(&source);
  try {
    rp.BeginScan();
    FAIL() << "no error";
  } catch (const EDSError& e) {
    EXPECT_EQ(e.Message(), "Unable to open dataset rpDBDataSet1");
  }
}

TEST_F(QueryTest, AggregatesSumPerGroupAndResetAfterTheFooter) {
  FieldResolver resolver(query);
  TrpReportScope scope(&resolver);
  TrpAggregates masterAggregates;
  TrpAggregateBand master{"MasterData1", 5, &masterAggregates, {}};
  TrpAggregateBand footer{"GroupFooter1", 17, nullptr, {}};
  const QStringList calls = {"SUM([数量])", "AVG([数量])", "MIN([数量])", "MAX([数量])",
                             "COUNT(MasterData1)"};

  // Registration pass.
  scope.SuppressErrors = true;
  // With an aggregation band set, evaluating a call registers it in masterAggregates. Five calls
  // give five entries, but the footer lists their owner once.
  scope.AggregationBand = &master;
  scope.ActiveBand = &footer;
  for (const QString& c : calls) scope.Evaluate(c);
  scope.SuppressErrors = false;
  ASSERT_EQ(masterAggregates.Count(), 5);
  EXPECT_EQ(footer.Owners, std::vector<TrpAggregates*>{&masterAggregates});

  auto footerValues = [&] {
    QStringList out;
    for (const QString& c : calls) out << scope.ExpandValue(c, 0, QString());
    return out;
  };
  // Before any row: empty minimum, maximum and average.
  EXPECT_EQ(footerValues(), (QStringList{"0", "", "", "", "0"}));

  QList<QStringList> groups;
  rp.BeginScan();
  rp.First();
  QString group = query.FieldByName("分类")->AsString();
  while (!rp.Eof()) {
    scope.ActiveBand = &master;
    masterAggregates.Accumulate([&](const QString& e) { return scope.Evaluate(e); }, true);
    rp.Next();
    // At the end the null string differs from "B", which closes the last group without a separate
    // step. Group A gives 1 + 2 + 3 = 6 with average 2, group B 4 + 5 = 9 with 4.5.
    QString next = rp.Eof() ? QString() : query.FieldByName("分类")->AsString();
    if (next != group) {
      scope.ActiveBand = &footer;
      groups << footerValues();
      // Without this, B's sum would go on from 6 and end at 15.
      masterAggregates.Reset(footer.Name);
      group = next;
    }
  }
  rp.EndScan();
  EXPECT_EQ(groups, (QList<QStringList>{{"6", "2", "1", "3", "3"}, {"9", "4.5", "4", "5", "2"}}));
}

TEST(UserDataSetTest, EndsByCountOrByTheApplication) {
  TrpUserDataset counted;
  counted.RangeEnd = reCount;
  counted.RangeEndCount = 3;
  int nexts = 0, rows = 0;
  counted.OnNext = [&](TrpDataset&) { ++nexts; };
  for (counted.First(); !counted.Eof(); counted.Next()) ++rows;
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(nexts, 2);  // no OnNext after the third Next

  TrpUserDataset driven;
  // RecordNo starts at 0, so records 0 to 3 pass and the fifth check ends the walk.
  driven.OnCheckEOF = [](TrpDataset& d, bool& eof) { eof = d.RecordNo() >= 4; };
  rows = 0;
  for (driven.First(); !driven.Eof(); driven.Next()) ++rows;
  EXPECT_EQ(rows, 4);

  // Neither a count nor OnCheckEOF: nothing to print, rather than a walk without end.
  TrpUserDataset endless;
  endless.First();
  EXPECT_TRUE(endless.Eof());
}
