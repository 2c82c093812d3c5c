/*
 * Computes stock figures for each top-level book class and shows them in a grid that can be
 * printed or exported. A run reads the classes, collects one row of figures per class in memory,
 * works out the shares once all totals are known, then refills the scratch table and reopens
 * ADOQuery1 on it. The grid is bound to that query, so it is closed before the table changes. The
 * figures come from 书籍资料 in one of two ways, depending on the one-to-one mode.
 */
#include "queries/bookstats/BookClassStats.h"

#include <algorithm>
#include <cmath>

#include "catalogue/ClassTree.h"
#include "catalogue/Transaction.h"
#include "platform/text/NumberFormat.h"
#include "queries/stats/StatsCommon.h"
#include "shell/lists/ListServices.h"

namespace queries::bookstats {

using namespace platform::ui;
using queries::stats::AddColumn;
using queries::stats::Make;

namespace {

// The row count of a grouping statement; 0 when it fails.
int GroupCount(platform::db::Connection& c, const QString& sql, const QVariantList& params) {
  try {
    platform::db::Query q(&c);
    q.SetSQL(sql);
    q.SetParams(params);
    q.Open();
    // A grouping statement returns one row per group, so the number of rows is the number of
    // distinct groups; the counts inside the rows are not read.
    return q.RecordCount();
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

TfrmBookZL::TfrmBookZL(platform::db::Connection* connection)
    : ADOQuery1(connection), connection_(connection) {
  SetName(QStringLiteral("frmBookZL"));
  SetCaption(QStringLiteral("书籍分类统计"));
  SetClientWidth(900);
  SetClientHeight(600);
  SetWindowState(wsMaximized);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(44);
  RadioButton1 = Make<TRadioButton>(Panel1, "RadioButton1", 10, 12, 90, 20, QStringLiteral("统计全部"));
  RadioButton2 = Make<TRadioButton>(Panel1, "RadioButton2", 104, 12, 140, 20, QStringLiteral("按入库时间段统计"));
  RadioButton1->SetChecked(true);
  DateTimePicker1 = Make<TDateTimePicker>(Panel1, "DateTimePicker1", 248, 10, 110, 22);
  queries::stats::MakeLabel(Panel1, QStringLiteral("到"), 364, 13);
  DateTimePicker2 = Make<TDateTimePicker>(Panel1, "DateTimePicker2", 384, 10, 110, 22);
  BitBtn1 = Make<TBitBtn>(Panel1, "BitBtn1", 510, 8, 90, 28, QStringLiteral("开始统计"));
  Button1 = Make<TButton>(Panel1, "Button1", 606, 8, 100, 28, QStringLiteral("报表打印(&P)"));
  Button3 = Make<TButton>(Panel1, "Button3", 712, 8, 90, 28, QStringLiteral("导出Excel"));
  BitBtn3 = Make<TBitBtn>(Panel1, "BitBtn3", 808, 8, 90, 28, QStringLiteral("关闭返回"));
  BitBtn3->SetCancel(true);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  BitBtn3->OnClick = [this](TObject*) { BitBtn3Click(); };

  DBGridGx1 = queries::stats::MakeListGrid(this);
  const QColor fixed(0xC3, 0xE5, 0xFD);
  DBGridGx1->SetFixedColor(fixed);
  DBGridGx1->SetFooterColor(fixed);
  const QColor green(0, 0x80, 0), maroon(0x80, 0, 0);
  AddColumn(DBGridGx1, QStringLiteral("书籍类型"), {}, 350, Qt::blue, false, grid::fvtStaticText);
  AddColumn(DBGridGx1, QStringLiteral("种类"), {}, 60, Qt::blue, true, grid::fvtSum);
  AddColumn(DBGridGx1, QStringLiteral("总数量"), {}, 100, Qt::blue, true, grid::fvtSum);
  AddColumn(DBGridGx1, QStringLiteral("比例"), {}, 70, maroon, true);
  AddColumn(DBGridGx1, QStringLiteral("总价格"), {}, 120, Qt::red, true, grid::fvtSum, QStringLiteral("￥,0.00"));
  AddColumn(DBGridGx1, QStringLiteral("在馆数量"), {}, 80, green, true, grid::fvtSum);
  AddColumn(DBGridGx1, QStringLiteral("借出数量"), {}, 80, Qt::magenta, true, grid::fvtSum);
  DBGridGx1->SetDataSource(&DataSource1);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::None, false);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
  // Seven columns are wider than a portrait page: the report is scaled to the page's width
  // instead of spreading its columns over two pages.
  PrintDBGridGx1.Options |= grid::pghFitGridToPageWidth;
}

void TfrmBookZL::BitBtn1Click() {
  platform::db::Connection& c = *connection_;
  // The period is bound, never spliced; books without 入库时间 fall outside it.
  QString period;
  // Stays empty when everything is counted, to match a period text without placeholders. The two
  // must change together: two question marks, two values.
  QVariantList periodParams;
  if (RadioButton2->Checked()) {
    // Begins with " and" because it is appended after the class filter, which already opens the
    // where clause. Both end dates belong to the period.
    period = QStringLiteral(" and [入库时间]>=? and [入库时间]<=?");
    periodParams = {queries::stats::DateText(DateTimePicker1->Date()),
                    queries::stats::DateText(DateTimePicker2->Date())};
  }
  // Column names cannot be bound as parameters, so the list is checked before it goes into a group
  // by. Without a valid list the title count stays 0 and the other figures are still computed.
  const std::optional<QString> kinds = queries::stats::CheckedKindFields(c, queries::stats::KindFields());
  const bool perCopy = queries::stats::OneToOneMode() == 1;

  platform::db::Query classes(&c);
  // Only classes without a parent get a row; their subclasses are counted through the class
  // filter.
  classes.SetSQL(QStringLiteral("select * from [图书类型] where [父号]=0"));
  classes.Open();

  // Every figure of a row describes one set of copies: those of the class, whatever their status.
  struct Row {
    QString type;
    int kinds = 0;
    qint64 total = 0, shelved = 0, lent = 0;
    double value = 0;
  };
  std::vector<Row> rows;
  for (classes.First(); !classes.Eof(); classes.Next()) {
    const QString code = classes.FieldByName(QStringLiteral("分类号"))->AsString();
    const QString name = classes.FieldByName(QStringLiteral("分类名称"))->AsString();
    const QString where = catalogue::ClassFilter(QStringLiteral("中图分类"), code);
    // Puts a statement together in a fixed order: select, class filter, extra test, period. The
    // period's placeholders are the ones periodParams fills, so an extra test must not contain a
    // question mark of its own.
    auto figure = [&](const QString& head, const QString& extra, const QString& field) {
      return queries::stats::ScalarOf(c, head + where + extra + period, periodParams, field);
    };
    Row row;
    row.type = code + "-" + name;
    if (kinds)
      row.kinds = GroupCount(c, "select count(*) as 数量 from [书籍资料]" + where + period + " group by " + *kinds,
                             periodParams);
    const QString count = QStringLiteral("select count(*) as 数量 from [书籍资料]");
    if (perCopy) {
      // In this mode a record stands for one copy, so copies are counted as records and the status
      // column tells shelved from lent. A copy with another status is in the total but in neither
      // of the two.
      row.total = std::llround(figure(count, {}, QStringLiteral("数量")));
      row.shelved = std::llround(figure(count, QStringLiteral(" and [在馆状态]='在馆'"), QStringLiteral("数量")));
      row.lent = std::llround(figure(count, QStringLiteral(" and [在馆状态]='借出'"), QStringLiteral("数量")));
      row.value = figure(QStringLiteral("select sum(书籍价格) as 金额 from [书籍资料]"), {}, QStringLiteral("金额"));
    } else {
      // Here a record stands for several copies: with 藏书总量 5 and 馆内剩余 3 it adds 2 to lent and 3 to
      // shelved. The total is then the sum of both, 5, and the price is multiplied by the number
      // of copies.
      const QString sums = QStringLiteral("select sum(藏书总量-馆内剩余) as 借出,sum(馆内剩余) as 剩余 from [书籍资料]");
      row.lent = std::llround(figure(sums, {}, QStringLiteral("借出")));
      row.shelved = std::llround(figure(sums, {}, QStringLiteral("剩余")));
      row.total = row.lent + row.shelved;
      row.value = figure(QStringLiteral("select sum(书籍价格*藏书总量) as 金额 from [书籍资料]"), {},
                         QStringLiteral("金额"));
    }
    rows.push_back(row);
  }

  // Shares of the classes' own copies, in hundredths of a percent, rounded so they add up to
  // exactly 100%: the largest remainders take the hundredths left over.
  qint64 all = 0;
  for (const Row& r : rows) all += r.total;
  std::vector<qint64> shares(rows.size(), 0);
  // With no copies at all the shares stay 0, which also avoids dividing by zero.
  if (all > 0) {
    std::vector<std::pair<qint64, size_t>> remainders;
    qint64 given = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      // Integer division rounds down. Three classes with 1 copy each get 10000 / 3 = 3333 and a
      // remainder of 1, so 9999 hundredths are given out and one is left.
      shares[i] = rows[i].total * 10000 / all;
      given += shares[i];
      remainders.push_back({rows[i].total * 10000 % all, i});
    }
    // The stable sort keeps equal remainders in class order, so the same data gives the same
    // shares on each run.
    std::stable_sort(remainders.begin(), remainders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // In the example the first class gets the missing hundredth: 33.34, 33.33 and 33.33. Fewer
    // hundredths are left over than there are classes, so none gets more than one extra.
    for (size_t k = 0; given < 10000 && k < remainders.size(); ++k, ++given) ++shares[remainders[k].second];
  }

  // The scratch table is replaced whole: a failure keeps the previous run's rows.
  ADOQuery1.Close();
  catalogue::SavedInTransaction(c, [&] {
    c.Execute(QStringLiteral("delete from [书籍分类统计]"));
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      const qint64 total = r.total;
      const double share = shares[i] / 100.0;
      // The value is rounded to four decimals, 12.34567 to 12.3457, and the share goes in as text
      // with two, 3334 hundredths as "33.34".
      c.Execute(QStringLiteral("insert into [书籍分类统计] ([书籍类型],[种类],[总数量],[总价格],[借出数量],[在馆数量],[比例]) "
                               "values (?,?,?,?,?,?,?)"),
                {r.type, r.kinds, total, std::round(r.value * 10000.0) / 10000.0, r.lent, r.shelved,
                 QString::number(share, 'f', 2)});
    }
  });
  ADOQuery1.SetSQL(QStringLiteral("select * from [书籍分类统计]"));
  ADOQuery1.Open();
  // Comes after Open, as the field is looked up in the opened query.
  ShowSharesAsPercent();
}

void TfrmBookZL::ShowSharesAsPercent() {
  // The share is stored as text, so the grid's number formats do not reach it.
  platform::db::Field* share = ADOQuery1.FindField(QStringLiteral("比例"));
  if (!share) return;
  // Changes the displayed text alone; the stored value stays a plain number such as "33.34". Nulls
  // and text that is not a number are shown as they are.
  share->OnGetText = [](platform::db::Field& f, QString& text, bool displayText) {
    if (!displayText || f.IsNull()) return;
    bool ok = false;
    const double value = f.AsString().toDouble(&ok);
    if (ok) text = platform::text::FormatFloat(QStringLiteral("0.00,%"), value);
  };
}

void TfrmBookZL::Button1Click() { shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("书籍分类报表")); }

void TfrmBookZL::Button3Click() { shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel); }

void TfrmBookZL::BitBtn3Click() { Close(); }

}  // namespace queries::bookstats
