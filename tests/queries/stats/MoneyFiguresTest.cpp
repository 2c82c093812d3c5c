// Windows that sum money or prices read every group to the fen on both engines, when the first
// group's sum is whole and later ones are not (the embedded engine hands a sum of whole yuan back
// as an integer): rows, footer and chart; 今日数据 and 资金汇总 likewise.
#include "StatsFixture.h"
#include "queries/finds/TodayFigures.h"
#include "queries/stats/AvGrouping.h"
#include "queries/stats/BookGrouping.h"
#include "queries/stats/FineIncome.h"
#include "queries/stats/PeriodicalGrouping.h"
#include "queries/stats/ReaderGrouping.h"
#include "support/Drive.h"

using namespace queries::stats;

// Figures printed as text when they differ.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(", ").toStdString() << '}'; }

namespace {

class MoneyFiguresTest : public test_support::OnEngines<StatsTest> {
 protected:
  // Each group as the grid's rows hold it and as the chart draws it, to the fen.
  static QStringList Rows(TGroupingForm* w, const QString& money) {
    QStringList out;
    for (w->ADOQuery1.First(); !w->ADOQuery1.Eof(); w->ADOQuery1.Next())
      out << w->ADOQuery1.FieldByName("统计名")->AsString() + "=" +
                 QString::number(w->ADOQuery1.FieldByName(money)->AsFloat(), 'f', 2);
    out.sort();
    return out;
  }
  // Each group's money as the grid shows it.
  static QStringList Shown(TGroupingForm* w, const QString& money) {
    QStringList out;
    for (w->ADOQuery1.First(); !w->ADOQuery1.Eof(); w->ADOQuery1.Next())
      out << w->ADOQuery1.FieldByName("统计名")->AsString() + "=" + w->ADOQuery1.FieldByName(money)->DisplayText();
    out.sort();
    return out;
  }
  static QStringList Bars(const TChartSeries* s) {
    QStringList out;
    for (int i = 0; i < s->Count(); ++i) out << s->At(i).label + "=" + QString::number(s->At(i).value, 'f', 2);
    out.sort();
    return out;
  }
  static QString Footer(TGroupingForm* w, int column) {
    return QString::number(w->DBGridGx1->FooterValueText(0, column).remove(u'￥').remove(u',').toDouble(), 'f', 2);
  }
};

}  // namespace

// In the embedded engine's group order (by the bytes of the name) the whole sum comes first.
TEST_P(MoneyFiguresTest, GroupingsSumPartYuanToTheFenAfterAWholeFirstGroup) {
  connection.Execute(
      "insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[押金金额],[借阅次数]) values "
      "('R1','张','临时',20,1),('R2','李','学生',100,2),('R3','王','学生',128.6,0),('R4','赵','租书',84.6,3)");
  connection.Execute(
      "insert into [书籍资料] ([书籍名称],[书籍价格],[藏书总量],[馆内剩余],[借出次数]) values "
      "('丙',10,2,2,0),('乙',12.35,1,1,0),('甲',0.5,3,3,0)");
  connection.Execute(
      "insert into [期刊资料] ([期刊名称],[期刊价格],[馆藏总量],[馆内剩余],[借出次数]) values "
      "('丙',6,2,2,0),('乙',4.25,1,1,0),('甲',0.7,3,3,0)");
  connection.Execute(
      "insert into [音像制品] ([名称],[价格],[总数量],[剩余数量]) values ('丙',30,1,1),('乙',9.9,1,1),('甲',0.25,2,2)");
  const QStringList parts = {"丙=", "乙=", "甲="};
  auto named = [&](const QStringList& figures) {
    QStringList out;
    for (int i = 0; i < figures.size(); ++i) out << parts[i] + figures[i];
    out.sort();
    return out;
  };
  struct Case {
    const char* window;
    TGroupingForm* form;
    int choice;           // the radio button clicked
    const char* money;    // the summed column
    int column;           // its grid column
    QStringList rows;
    const char* total;
  };
  const Case cases[] = {
      {"读者资料分类统计", Create<TfrmReaderFenlei>(), 1, "押金金额", 2,
       {"临时=20.00", "学生=228.60", "租书=84.60"}, "333.20"},
      {"书籍资料分类统计", Create<Tfrmbookfenlei>(), 0, "总价格", 1, named({"20.00", "12.35", "1.50"}), "33.85"},
      {"期刊资料分类统计", Create<TfrmQikanFenLei>(), 0, "总价格", 1, named({"12.00", "4.25", "2.10"}), "18.35"},
      {"音像资料分类统计", Create<TfrmYinXiangFenlei>(), 0, "总价格", 1, named({"30.00", "9.90", "0.50"}), "40.40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    c.form->Show();
    test_support::Click(c.form->RadioButtons[static_cast<size_t>(c.choice)]);
    const QString money = QString::fromUtf8(c.money);
    EXPECT_EQ(Rows(c.form, money), c.rows);
    EXPECT_EQ(Footer(c.form, c.column), c.total);
    // In the money format on both engines: the server types the sums as money, the embedded
    // engine hands back bare numbers.
    EXPECT_EQ(Shown(c.form, money), QStringList(c.rows).replaceInStrings("=", "=￥"));
    EXPECT_EQ(c.form->DBGridGx1->FooterValueText(0, c.column), "￥" + QString::fromUtf8(c.total));
    // The reader statistic draws the deposit in green, the stock statistics the price in red.
    EXPECT_EQ(Bars(money == "押金金额" ? c.form->Series2 : c.form->Series1), c.rows);
    c.form->Close();
  }
}

// 今日数据 and 资金汇总 read the day's takings whole when the first of them is whole.
TEST_P(MoneyFiguresTest, TodayAndIncomeFiguresKeepTheFen) {
  connection.Execute(
      "insert into [书籍归还清单] ([读者索引],[书籍索引],[归还日期],[罚款金额],[租金金额]) values "
      "('R1',1,'2024-05-20',2,1),('R2',2,'2024-05-20',1.5,0.35)");
  connection.Execute(
      "insert into [期刊归还清单] ([读者索引],[期刊索引],[归还日期],[罚款金额],[租金金额]) values "
      "('R1',1,'2024-05-20',3,0),('R2',2,'2024-05-20',0,0.4)");
  connection.Execute(
      "insert into [丢失罚款] ([读者编号],[罚款金额],[罚款日期]) values ('R1',20,'2024-05-20'),('R2',0.6,'2024-05-20')");
  auto* today = Application::Instance().CreateForm<queries::finds::TfrmToday>(&connection);
  today->Show();
  EXPECT_EQ(today->Edit8->Text(), "6.50");  // to the fen, as 资金汇总 shows the day
  EXPECT_EQ(today->Edit9->Text(), "20.60");
  today->Close();

  auto* w = Create<TfrmFaKuan>();
  w->Show();
  test_support::Click(w->Button1);
  QStringList figures;
  for (TEdit* e : {w->Edit1, w->Edit2, w->Edit3, w->Edit4, w->Edit5, w->Edit6, w->Edit8, w->Edit7})
    figures << e->Text();
  EXPECT_EQ(figures, (QStringList{"3.50", "3.00", "6.50", "1.35", "0.40", "1.75", "20.60", "28.85"}));
}

// A fine of part of a yuan reads the same in 今日数据 as in 资金汇总: ¥0.15, not 0.2.
TEST_P(MoneyFiguresTest, TodayShowsPartOfAYuanToTheFen) {
  connection.Execute(
      "insert into [书籍归还清单] ([读者索引],[书籍索引],[归还日期],[罚款金额],[租金金额]) values ('R1',1,'2024-05-20',0.15,0)");
  connection.Execute("insert into [丢失罚款] ([读者编号],[罚款金额],[罚款日期]) values ('R1',0.05,'2024-05-20')");
  auto* today = Application::Instance().CreateForm<queries::finds::TfrmToday>(&connection);
  today->Show();
  auto* w = Create<TfrmFaKuan>();
  w->Show();
  test_support::Click(w->Button1);
  EXPECT_EQ(today->Edit8->Text(), "0.15");
  EXPECT_EQ(today->Edit8->Text(), w->Edit3->Text());
  EXPECT_EQ(today->Edit9->Text(), "0.05");
  EXPECT_EQ(today->Edit9->Text(), w->Edit8->Text());
  today->Close();
}

BOTH_ENGINES(MoneyFiguresTest);
