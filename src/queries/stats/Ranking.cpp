/*
 * Runs one of two top-N statements and shows its rows in a grid and as bars. The constructor wires
 * the controls, grid and report once; Button1Click then closes the query, checks N, picks the
 * statement by radio button, opens it and fills Series1 from the rows the grid shows. The report
 * chart is copied from the screen chart while printing, so a printout shows the last run.
 */
#include "queries/stats/Ranking.h"

#include "platform/clock/Clock.h"
#include "platform/ui/Dialogs.h"
#include "queries/stats/StatsCommon.h"
#include "report/BandView.h"
#include "report/chart/ChartView.h"
#include "report/MemoView.h"
#include "report/Stream.h"
#include "report/TemplateBuilder.h"
#include "shell/lists/ListServices.h"

namespace queries::stats {

using namespace platform::ui;

TRankingForm::TRankingForm(platform::db::Connection* connection, RankingDefinition definition)
    : ADOQuery1(connection), definition_(std::move(definition)) {
  SetName(QString::fromUtf8(definition_.name));
  SetCaption(QString::fromUtf8(definition_.caption));
  SetClientWidth(800);
  SetClientHeight(600);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(70);
  RadioButton1 = Make<TRadioButton>(Panel1, "RadioButton1", 8, 8, 190, 22, QStringLiteral("统计所有时间段借阅排名"));
  RadioButton2 = Make<TRadioButton>(Panel1, "RadioButton2", 8, 38, 170, 22, QStringLiteral("按时段统计借阅排名"));
  RadioButton1->SetChecked(true);
  DateTimePicker1 = Make<TDateTimePicker>(Panel1, "DateTimePicker1", 184, 38, 110, 22);
  MakeLabel(Panel1, QStringLiteral("到"), 300, 41);
  DateTimePicker2 = Make<TDateTimePicker>(Panel1, "DateTimePicker2", 320, 38, 110, 22);
  MakeLabel(Panel1, QStringLiteral("统计前"), 210, 11);
  Edit1 = Make<TEdit>(Panel1, "Edit1", 256, 8, 50, 22);
  Edit1->SetText(QStringLiteral("5"));
  Button1 = Make<TButton>(Panel1, "Button1", 444, 8, 84, 26, QStringLiteral("开始统计"));
  BitBtn2 = Make<TBitBtn>(Panel1, "BitBtn2", 534, 8, 84, 26, QStringLiteral("打印图形"));
  BitBtn1 = Make<TBitBtn>(Panel1, "BitBtn1", 624, 8, 84, 26, QStringLiteral("打印表格"));
  BitBtn4 = Make<TBitBtn>(Panel1, "BitBtn4", 534, 38, 84, 26, QStringLiteral("导出Excel"));
  BitBtn3 = Make<TBitBtn>(Panel1, "BitBtn3", 624, 38, 84, 26, QStringLiteral("关闭"));
  BitBtn3->SetCancel(true);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn4->OnClick = [this](TObject*) { BitBtn4Click(); };
  BitBtn3->OnClick = [this](TObject*) { BitBtn3Click(); };

  Chart1 = new TChart(this);
  Chart1->SetName(QStringLiteral("Chart1"));
  Chart1->SetAlign(alBottom);
  Chart1->SetHeight(260);
  Series1 = Chart1->AddSeries(SeriesKind::Bar, QStringLiteral("Series1"), QColor(0xFF, 0x80, 0x80));
  Series1->ColorEachPoint = true;
  Chart1->Refresh();

  DBGridGx1 = MakeListGrid(this);
  for (const RankingColumn& c : definition_.columns) {
    grid::TColumnGx* column = AddColumn(DBGridGx1, QString::fromUtf8(c.field), QString::fromUtf8(c.title),
                                        c.width, Qt::black, false, c.footer);
    // AddColumn has already given the footer the column's black font; a sum is set apart in bold
    // blue. The font is edited as a local copy, so SetFont is needed to put the change into force.
    if (c.footer == grid::fvtSum) {
      grid::CellFont font = column->Footer()->Font();
      font.color = Qt::blue;
      font.font.setBold(true);
      column->Footer()->SetFont(font);
    }
  }
  DBGridGx1->SetDataSource(&DataSource1);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::None, false);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);

  BuildReport();
}

// Lays out a single page with the title, the chart and the print date. Caption() is read here, so
// the constructor must set the caption first. Memo16 and Chart1 are filled by
// rpReport1BeforePrint, which finds them by name, so a rename has to be made in both places.
void TRankingForm::BuildReport() {
  using namespace report;
  TemplateBuilder b(rpReport1);
  TrpPage& page = AddTitlePage(b, 700);
  AddSongMemo(b, page, QStringLiteral("Memo4"), QRect(290, 68, 140, 20), Caption(), fsBold, 11);
  TrpChartView& chart = b.Add<TrpChartView>(page, QRect(18, 126, 722, 500));
  chart.Name = QStringLiteral("Chart1");
  AddSongMemo(b, page, QStringLiteral("Memo15"), QRect(477, 650, 72, 20), QStringLiteral("打印日期："));
  AddSongMemo(b, page, QStringLiteral("Memo16"), QRect(572, 650, 96, 20), QStringLiteral("[DATE]"), fsBold);
  rpReport1.Owner = this;  // names in the report are looked up from this window
  rpReport1.OnBeforePrint = [this](QStringList& lines, TrpView& view) { rpReport1BeforePrint(lines, view); };
}

// Every showing puts both dates back to today, so a period run covers just today until the user
// picks other dates.
void TRankingForm::FormShow() {
  DateTimePicker1->SetDate(platform::clock::Today());
  DateTimePicker2->SetDate(platform::clock::Today());
}

// The bars and the old rows go before N is checked, so a refused N leaves an empty window instead
// of results that do not belong to the input.
void TRankingForm::Button1Click() {
  Series1->Clear();
  Chart1->Refresh();
  ADOQuery1.Close();
  // N goes into the statement text, so only a whole number is accepted.
  const std::optional<int> top = ParseTopCount(Edit1->Text());
  if (!top) {
    MessageBox(QStringLiteral("统计前的数量必须是大于0的整数！"), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const QString n = QString::number(*top);
  QVariantList params;
  if (RadioButton1->Checked()) {
    ADOQuery1.SetSQL("select top " + n + QString::fromUtf8(definition_.allTime));
  } else {
    // The condition starts with "and" because the period statement already has a where clause with
    // its join. arg() works on the definition alone, before N is put in front: N = 5 gives "SELECT
    // top 5 COUNT(*) ...".
    ADOQuery1.SetSQL("SELECT top " + n +
                     QString::fromUtf8(definition_.period).arg(QStringLiteral(" and [归还日期]>=? and [归还日期]<=?")));
    // The order follows the two question marks, from and then to; both bounds are inclusive.
    params = {DateText(DateTimePicker1->Date()), DateText(DateTimePicker2->Date())};
  }
  // Set for both statements: the empty list clears the dates of an earlier period run, as the
  // all-time statement has no placeholders.
  ADOQuery1.SetParams(params);
  ADOQuery1.Open();
  const QString valueField = QString::fromUtf8(definition_.valueField);
  const QString labelField = QString::fromUtf8(definition_.labelField);
  // The grid is held still while the loop moves the shared cursor; First then returns to the top
  // row before the controls follow the query again.
  ADOQuery1.DisableControls();
  for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
    const platform::db::Field* value = ADOQuery1.FieldByName(valueField);
    const platform::db::Field* label = ADOQuery1.FieldByName(labelField);
    // A group whose counters are all empty has no bar.
    if (value->IsNull() || label->IsNull()) continue;
    Series1->Add(value->AsFloat(), label->AsString());
  }
  ADOQuery1.First();
  ADOQuery1.EnableControls();
  Chart1->Refresh();
}

void TRankingForm::rpReport1BeforePrint(QStringList& lines, report::TrpView& view) {
  if (view.Name == QStringLiteral("Memo16")) lines = QStringList{TodayText()};
  else if (view.Name == QStringLiteral("Chart1")) report::CopyChartSeries(view, Chart1->ReportChart());
}

void TRankingForm::BitBtn2Click() { PreviewReport(rpReport1, Caption()); }

void TRankingForm::BitBtn1Click() { shell::lists::PrintGrid(PrintDBGridGx1, Caption()); }

void TRankingForm::BitBtn4Click() { shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel); }

void TRankingForm::BitBtn3Click() { Close(); }

}  // namespace queries::stats
