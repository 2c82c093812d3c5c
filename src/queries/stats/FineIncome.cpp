/*
 * Totals the fines and rent of a chosen period and shows them in eight edits and two pies. One
 * click of Button1 fetches the income and fills them all; nothing is fetched when the window is
 * shown. The report page is laid out once, in the constructor, with zeros as placeholders. While
 * printing, a handler replaces them by object name with what the edits and charts hold, so the
 * names in BuildReport and rpReport1BeforePrint have to agree.
 */
#include "queries/stats/FineIncome.h"

#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "queries/stats/StatsCommon.h"
#include "report/BandView.h"
#include "report/chart/ChartView.h"
#include "report/MemoView.h"
#include "report/Stream.h"
#include "report/TemplateBuilder.h"
#include "shell/Income.h"
#include "shell/MoneyAmount.h"

namespace queries::stats {

using namespace platform::ui;
using platform::db::Money;

TfrmFaKuan::TfrmFaKuan(platform::db::Connection* connection) : connection_(connection) {
  SetName(QStringLiteral("frmFaKuan"));
  SetCaption(QStringLiteral("租金罚款统计"));
  SetClientWidth(760);
  SetClientHeight(600);

  MakeLabel(this, QStringLiteral("选择时间段： 从"), 16, 15);
  DateTimePicker1 = Make<TDateTimePicker>(this, "DateTimePicker1", 120, 12, 110, 22);
  MakeLabel(this, QStringLiteral("到"), 238, 15);
  DateTimePicker2 = Make<TDateTimePicker>(this, "DateTimePicker2", 258, 12, 110, 22);
  Button1 = Make<TButton>(this, "Button1", 390, 10, 80, 26, QStringLiteral("统计(&E)"));
  Button2 = Make<TButton>(this, "Button2", 480, 10, 80, 26, QStringLiteral("打印(&P)"));
  Button3 = Make<TButton>(this, "Button3", 570, 10, 80, 26, QStringLiteral("关闭"));
  Button1->SetDefault(true);
  Button3->SetCancel(true);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3->OnClick = [this](TObject*) { Button3Click(); };

  // Places one figure: caption, read-only edit 100 to its right, and the unit behind it. The
  // captions are lowered by 3 to line up with the text in the edit. The edit is returned so that
  // the caller can keep it for filling.
  auto figure = [this](const char* name, const QString& caption, int left, int top) {
    MakeLabel(this, caption, left, top + 3);
    auto* edit = Make<TEdit>(this, name, left + 100, top, 110, 22);
    edit->SetReadOnly(true);
    MakeLabel(this, QStringLiteral("元"), left + 214, top + 3);
    return edit;
  };
  Edit1 = figure("Edit1", QStringLiteral("书籍超期罚款："), 16, 50);
  Edit2 = figure("Edit2", QStringLiteral("期刊超期罚款："), 16, 80);
  Edit3 = figure("Edit3", QStringLiteral("共计超期罚款："), 16, 110);
  Edit8 = figure("Edit8", QStringLiteral("丢失罚款金额："), 16, 140);
  Edit4 = figure("Edit4", QStringLiteral("书籍租金金额："), 390, 50);
  Edit5 = figure("Edit5", QStringLiteral("期刊租金金额："), 390, 80);
  Edit6 = figure("Edit6", QStringLiteral("共计租金金额："), 390, 110);
  Edit7 = figure("Edit7", QStringLiteral("合计金额："), 390, 140);

  // Chart1 holds the fines and Chart2 the rent. The series pointers are kept, so that later clicks
  // refill the same series instead of adding new ones.
  Chart1 = Make<TChart>(this, "Chart1", 8, 180, 372, 410);
  Chart1->Title = QStringLiteral("罚款金额统计");
  Chart1->TitleVisible = true;
  Chart1->BackColor = Qt::white;
  Series1 = Chart1->AddSeries(SeriesKind::Pie, QStringLiteral("Series1"));
  // Needed because the chart was first drawn in its own constructor, before title and background
  // were set.
  Chart1->Refresh();
  Chart2 = Make<TChart>(this, "Chart2", 380, 180, 372, 410);
  Chart2->Title = QStringLiteral("租金金额统计");
  Chart2->TitleVisible = true;
  Chart2->BackColor = Qt::white;
  BarSeries1 = Chart2->AddSeries(SeriesKind::Pie, QStringLiteral("BarSeries1"));
  Chart2->Refresh();

  BuildReport();
}

// Lays out the page that every print reuses. Only names, places and default texts are fixed here;
// the figures come in through OnBeforePrint.
void TfrmFaKuan::BuildReport() {
  using namespace report;
  TemplateBuilder b(rpReport1);
  TrpPage& page = AddTitlePage(b, 990);
  // Forwards to AddSongMemo with the page and builder filled in; without further arguments a memo
  // gets no style flags and size 10.
  auto memo = [&](const QString& name, const QRect& r, const QString& text, int style = 0, int size = 10) {
    AddSongMemo(b, page, name, r, text, style, size);
  };
  memo("Memo1", QRect(20, 20, 100, 20), QStringLiteral("[DATE]"));
  // Captions carry names of their own: an unnamed memo is named after the next free MemoN,
  // which the figures' names below would then share.
  memo("Text1", QRect(124, 20, 24, 20), QStringLiteral("到"));
  memo("Memo3", QRect(150, 20, 100, 20), QStringLiteral("[DATE]"));
  memo("Text2", QRect(300, 16, 200, 24), QStringLiteral("租金罚款金额统计"), fsBold, 14);
  b.AddLine(page, QRect(20, 48, 700, 0));
  // Each pair is a caption and the name of the memo for its figure. The handler finds the figure
  // by that name, so renaming a memo here without changing it there leaves a printed "0".
  const char* left[][2] = {{"书籍租金金额：", "Memo7"}, {"期刊租金金额：", "Memo11"},
                           {"共计租金金额：", "Memo12"}, {"丢失罚款金额：", "Memo19"}};
  const char* right[][2] = {{"书籍超期罚款：", "Memo13"}, {"期刊超期罚款：", "Memo5"},
                            {"共计超期罚款：", "Memo6"}, {"共计金额：", "Memo17"}};
  for (int i = 0; i < 4; ++i) {
    const int top = 60 + i * 26;
    // The captions run on from Text1 and Text2: row 0 uses Text3 and Text4, row 3 uses Text9 and
    // Text10, which leaves Text11 for the print date. The last row ends at 158, above the line at
    // 168.
    memo(QStringLiteral("Text%1").arg(3 + 2 * i), QRect(20, top, 110, 20), QString::fromUtf8(left[i][0]));
    memo(QString::fromUtf8(left[i][1]), QRect(130, top, 120, 20), QStringLiteral("0"), fsBold);
    memo(QStringLiteral("Text%1").arg(4 + 2 * i), QRect(380, top, 110, 20), QString::fromUtf8(right[i][0]));
    memo(QString::fromUtf8(right[i][1]), QRect(490, top, 120, 20), QStringLiteral("0"), fsBold);
  }
  b.AddLine(page, QRect(20, 168, 700, 0));
  TrpChartView& rent = b.Add<TrpChartView>(page, QRect(20, 176, 700, 380));
  // These names belong to the report objects and run opposite to the window's: the report's Chart1
  // is filled from the window's Chart2.
  rent.Name = QStringLiteral("Chart1");
  TrpChartView& fines = b.Add<TrpChartView>(page, QRect(20, 564, 700, 380));
  fines.Name = QStringLiteral("Chart2");
  memo("Text11", QRect(500, 956, 72, 20), QStringLiteral("打印日期："));
  memo("Memo16", QRect(574, 956, 100, 20), QStringLiteral("[DATE]"), fsBold);
  rpReport1.Owner = this;  // names in the report are looked up from this window
  rpReport1.OnBeforePrint = [this](QStringList& lines, TrpView& view) { rpReport1BeforePrint(lines, view); };
}

// Puts the window back to zeros, empty pies and today as both ends of the period, so no result of
// an earlier showing remains.
void TfrmFaKuan::FormShow() {
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) e->SetText(QStringLiteral("0"));
  DateTimePicker1->SetDate(platform::clock::Today());
  DateTimePicker2->SetDate(platform::clock::Today());
  Series1->Clear();
  BarSeries1->Clear();
  Chart1->Refresh();
  Chart2->Refresh();
}

void TfrmFaKuan::Button1Click() {
  // What the desks took, each day as it read when it ended (shell/Income.h).
  const shell::PeriodIncome income =
      shell::IncomeOfPeriod(*connection_, DateTimePicker1->Date(), DateTimePicker2->Date());
  // The sums are formed in Money and become double only for the pies, so the figures shown do not
  // pick up binary rounding.
  const Money f1 = income.bookFine, r1 = income.bookRent, f2 = income.periodicalFine, r2 = income.periodicalRent,
              loss = income.lossFine;
  Edit1->SetText(shell::FenText(f1));
  Edit2->SetText(shell::FenText(f2));
  // The loss fine is kept out of this total and enters only the grand total. With fines 5 and 3,
  // rents 10 and 2 and a loss of 20, Edit3 shows 8, Edit6 shows 12 and Edit7 shows 40.
  Edit3->SetText(shell::FenText(f1 + f2));
  Edit4->SetText(shell::FenText(r1));
  Edit5->SetText(shell::FenText(r2));
  Edit6->SetText(shell::FenText(r1 + r2));
  Edit7->SetText(shell::FenText(f1 + f2 + r1 + r2 + loss));
  Edit8->SetText(shell::FenText(loss));
  // The pies show the parts; their totals are the figures above.
  Series1->Clear();
  Series1->Add(f1.ToDouble(), QStringLiteral("书籍超期罚款"));
  Series1->Add(f2.ToDouble(), QStringLiteral("期刊超期罚款"));
  BarSeries1->Clear();
  BarSeries1->Add(r1.ToDouble(), QStringLiteral("书籍租金金额"));
  BarSeries1->Add(r2.ToDouble(), QStringLiteral("期刊租金金额"));
  Chart1->Refresh();
  Chart2->Refresh();
}

// Fills one report object, chosen by its name. The figures are taken from the edits as text, so
// the paper shows what the window shows, including the zeros from before the first calculation.
// Objects not named here, such as the captions, keep their text.
void TfrmFaKuan::rpReport1BeforePrint(QStringList& lines, report::TrpView& view) {
  const QString& n = view.Name;
  const std::pair<const char*, TEdit*> figures[] = {{"Memo13", Edit1}, {"Memo5", Edit2},  {"Memo6", Edit3},
                                                    {"Memo7", Edit4},  {"Memo11", Edit5}, {"Memo12", Edit6},
                                                    {"Memo17", Edit7}, {"Memo19", Edit8}};
  for (const auto& [name, edit] : figures)
    if (n == QLatin1String(name)) lines = QStringList{edit->Text()};
  // These three memos carry [DATE] in the layout, which is replaced here: the first two by the
  // ends of the period, Memo16 by today.
  if (n == QStringLiteral("Memo1")) lines = QStringList{DateText(DateTimePicker1->Date())};
  else if (n == QStringLiteral("Memo3")) lines = QStringList{DateText(DateTimePicker2->Date())};
  else if (n == QStringLiteral("Memo16")) lines = QStringList{TodayText()};
  // The upper chart of the page is the rent, the lower the fines.
  else if (n == QStringLiteral("Chart1")) report::CopyChartSeries(view, Chart2->ReportChart());
  else if (n == QStringLiteral("Chart2")) report::CopyChartSeries(view, Chart1->ReportChart());
}

// Fetches nothing itself; it previews the kept report with whatever the window holds, under the
// window's caption.
void TfrmFaKuan::Button2Click() { PreviewReport(rpReport1, Caption()); }

void TfrmFaKuan::Button3Click() { Close(); }

}  // namespace queries::stats
