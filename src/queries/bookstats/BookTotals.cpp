/*
 * Computes the totals of the books that match a given filter and shows them as five labelled
 * values. The caller sets Condition and KindFields before showing the dialog; nothing is computed
 * until the start button is pressed. Condition is appended straight after the table name, so it
 * must be empty or a complete where clause. How shelved and lent copies are found depends on the
 * one-to-one mode, while total and value come from the same sums in both modes.
 */
#include "queries/bookstats/BookTotals.h"

#include <cmath>

#include "platform/db/Query.h"
#include "platform/db/Where.h"
#include "platform/text/NumberFormat.h"
#include "queries/stats/StatsCommon.h"

namespace queries::bookstats {

using namespace platform::ui;
using queries::stats::Make;

TfrmbookTj::TfrmbookTj(platform::db::Connection* connection) : connection_(connection) {
  SetName(QStringLiteral("frmbookTj"));
  SetCaption(QStringLiteral("书籍统计"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(220);
  // The three arrays run in parallel: entry i of each gives the labels, the caption and the object
  // names of row i. Rows are 30 apart from 20 down, so the fifth is at 20 + 4 * 30 = 140, above
  // the buttons.
  const std::pair<TLabel**, TLabel**> pairs[] = {
      {&Label17, &Label1}, {&Label9, &Label2}, {&Label12, &Label3}, {&Label14, &Label4}, {&Label7, &Label5}};
  const char* captions[] = {"馆藏总量：", "借出数量：", "剩余数量：", "书籍种类:", "图书总价："};
  const char* names[][2] = {{"Label17", "Label1"}, {"Label9", "Label2"}, {"Label12", "Label3"},
                            {"Label14", "Label4"}, {"Label7", "Label5"}};
  for (int i = 0; i < 5; ++i) {
    const int top = 20 + i * 30;
    *pairs[i].first = queries::stats::MakeLabel(this, QString::fromUtf8(captions[i]), 40, top, Qt::red);
    (*pairs[i].first)->SetName(QString::fromUtf8(names[i][0]));
    *pairs[i].second = queries::stats::MakeLabel(this, QStringLiteral("0"), 130, top);
    (*pairs[i].second)->SetName(QString::fromUtf8(names[i][1]));
    (*pairs[i].second)->resize(150, (*pairs[i].second)->height());
  }
  Button1 = Make<TButton>(this, "Button1", 60, 180, 80, 28, QStringLiteral("开始统计"));
  Button2 = Make<TButton>(this, "Button2", 160, 180, 80, 28, QStringLiteral("关闭"));
  Button1->SetDefault(true);
  Button2->SetCancel(true);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2->OnClick = [this](TObject*) { Button2Click(); };
}

// Clears the figures of an earlier showing, which may belong to another filter.
void TfrmbookTj::FormShow() {
  for (TLabel* l : {Label1, Label2, Label3, Label4, Label5}) l->SetCaption(QStringLiteral("0"));
}

void TfrmbookTj::Button1Click() {
  platform::db::Connection& c = *connection_;
  const QString& W = Condition;
  auto scalar = [&](const QString& sql, const QString& field) {
    return queries::stats::ScalarOf(c, sql, {}, field);
  };
  auto whole = [](double v) { return QString::number(std::llround(v)); };
  const QString count = QStringLiteral("select count(id) as 数量 from [书籍资料]");
  if (queries::stats::OneToOneMode() == 1) {
    // AndWhere joins the status test to the filter, which may be empty; a plain " and" would need
    // a where clause before it.
    Label3->SetCaption(whole(scalar(count + platform::db::AndWhere(W, "[在馆状态]='在馆'"), QStringLiteral("数量"))));
    Label2->SetCaption(whole(scalar(count + platform::db::AndWhere(W, "[在馆状态]='借出'"), QStringLiteral("数量"))));
  } else {
    platform::db::Query q(&c);
    // Lent copies are the stock less what is left: 藏书总量 5 with 馆内剩余 3 adds 2 to lent and 3 to
    // shelved.
    q.SetSQL("select sum(藏书总量-馆内剩余) as 借出,sum(馆内剩余) as 剩余 from [书籍资料]" + W);
    q.Open();
    const bool rows = !q.IsEmpty();
    Label3->SetCaption(whole(rows ? queries::stats::NumberOf(q, QStringLiteral("剩余")) : 0));
    Label2->SetCaption(whole(rows ? queries::stats::NumberOf(q, QStringLiteral("借出")) : 0));
  }
  platform::db::Query sums(&c);
  sums.SetSQL("select sum(藏书总量) as 总数量,sum(书籍价格*藏书总量) as 总价格 from [书籍资料]" + W);
  sums.Open();
  const bool rows = !sums.IsEmpty();
  Label1->SetCaption(QString::number(rows ? queries::stats::NumberOf(sums, QStringLiteral("总数量")) : 0));
  const double value = rows ? queries::stats::NumberOf(sums, QStringLiteral("总价格")) : 0;

  // The kind columns go into the statement: only columns of 书籍资料 are accepted.
  int kinds = 0;
  // An empty KindFields means the program's own list. If the check gives no list, nothing is run
  // and the title count is 0.
  if (const auto fields = queries::stats::CheckedKindFields(c, KindFields.isEmpty() ? queries::stats::KindFields() : KindFields)) {
    try {
      platform::db::Query q(&c);
      q.SetSQL(count + W + " group by " + *fields);
      q.Open();
      // There is one row per distinct combination of the kind columns, so three copies of one
      // title count as one.
      kinds = q.RecordCount();
    } catch (const std::exception&) {
      // A grouping that fails costs this one figure; the other totals are still shown.
      kinds = 0;
    }
  }
  Label4->SetCaption(QString::number(kinds));
  Label5->SetCaption(QStringLiteral("￥ ") + platform::text::FormatFloat(QStringLiteral("#,##0.00"), value));
}

void TfrmbookTj::Button2Click() { Close(); }

}  // namespace queries::bookstats
