// The rankings and grouping statistics a librarian runs by a click: the bars and rows they show.
#include "StatsFixture.h"
#include "queries/stats/BookGrouping.h"
#include "queries/stats/PeriodicalGrouping.h"
#include "queries/stats/PeriodicalRanking.h"
#include "queries/stats/ReaderRanking.h"
#include "queries/stats/ReaderTypeRanking.h"
#include "queries/stats/AvGrouping.h"
#include "support/Drive.h"

using namespace queries::stats;

TEST_F(StatsTest, RankingsOfPeriodicalsReadersAndReaderTypesByTheirButton) {
  // 读者 is stored twice so that its rows must be added up: 4 + 2 = 6 puts it ahead of 青年 with 5,
  // which neither row would do alone.
  connection.Execute("insert into [期刊资料] ([期刊名称],[借出次数]) values ('读者',4),('青年',5),('读者',2)");
  connection.Execute(
      "insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[单位部门],[借阅次数]) values "
      "('R1','张','学生','一班',4),('R2','李','教师',null,7),('R3','王','学生','一班',1)");
  const auto run = [](TRankingForm* w) {
    w->Show();
    test_support::Click(w->Button1);
    // Left unsorted, since the order of the bars is the ranking itself.
    return Labels(w->Series1);
  };
  EXPECT_EQ(run(Create<Tfrmqikansort>()), (QStringList{"读者=6", "青年=5"}));
  EXPECT_EQ(run(Create<TfrmReaderSort>()), (QStringList{"李=7", "张=4", "王=1"}));
  // Readers of one type are summed: 学生 gets 4 + 1 = 5 and falls behind 教师, whose single reader has
  // 7.
  EXPECT_EQ(run(Create<TfrmReaderSortType>()), (QStringList{"教师=7", "学生=5"}));
}

TEST_F(StatsTest, GroupingsOfBooksPeriodicalsAndAudioVisualByPublisher) {
  // 甲 has fewer copies left than owned, so counting the wrong column would show: 人民 owns 2 + 1 = 3
  // but has 1 + 1 = 2 left.
  connection.Execute(
      "insert into [书籍资料] ([书籍名称],[出版社名],[书籍价格],[藏书总量],[馆内剩余],[借出次数]) values "
      "('甲','人民',20,2,1,3),('乙','人民',10,1,1,0),('丙','科学',5,4,4,1)");
  connection.Execute(
      "insert into [期刊资料] ([期刊名称],[出版社名],[期刊价格],[馆藏总量],[馆内剩余],[借出次数]) values "
      "('读者','读者社',5,3,3,0),('青年','青年社',6,1,0,2)");
  connection.Execute(
      "insert into [音像制品] ([名称],[出版社名],[价格],[总数量]) values "
      "('英语','外语社',15,2),('音乐','外语社',10,1),('地图','地图社',8,1)");
  // Red bars are the total price, green ones the number of copies.
  const auto run = [](TGroupingForm* w) {
    w->Show();
    // Finding the choice by its caption lets one helper serve all three windows, wherever the
    // button stands in each.
    for (auto* radio : w->RadioButtons)
      if (radio->Caption() == "按出版社名统计") test_support::Click(radio);
    // Sorted because the order of the groups is not under test here.
    QStringList red = Labels(w->Series1), green = Labels(w->Series2);
    red.sort();
    green.sort();
    return red.join(' ') + " / " + green.join(' ');
  };
  // Each price is multiplied by its copies before summing: 人民 is 20 * 2 + 10 * 1 = 50.
  EXPECT_EQ(run(Create<Tfrmbookfenlei>()), "人民=50 科学=20 / 人民=3 科学=4");
  EXPECT_EQ(run(Create<TfrmQikanFenLei>()), "读者社=15 青年社=6 / 读者社=3 青年社=1");
  EXPECT_EQ(run(Create<TfrmYinXiangFenlei>()), "地图社=8 外语社=40 / 地图社=1 外语社=3");
}
