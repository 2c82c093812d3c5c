/*
 * Shows nine figures for the current day in read-only boxes and prints them through a report built
 * in code. FormShow runs one statement per count, then takes the two fines from the income
 * calculation, and writes them all into the boxes as text. The report holds empty value memos that
 * are filled from those boxes while it prints, so the window must have been shown before printing.
 * One table of captions and memo names drives both the window and the report.
 */
#include "queries/finds/TodayFigures.h"

#include "platform/db/Types.h"
#include "platform/ui/Dialogs.h"
#include "queries/finds/FindSupport.h"
#include "report/Stream.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "platform/clock/Clock.h"
#include "shell/Income.h"
#include "shell/MoneyAmount.h"

namespace queries::finds {

using namespace platform::ui;

namespace {
// The number's plain text; "0" when the value cannot be read (a sum over no rows).
QString Figure(const platform::db::Query& q, const char* column) {
  // A sum over no rows still returns one row, with a null in it, so the null test is what turns a
  // day without intake into "0". The other two tests cover a result without rows and a missing
  // column.
  const platform::db::Field* f = q.IsEmpty() ? nullptr : q.FindField(QString::fromUtf8(column));
  return f && !f->IsNull() ? f->AsString() : QStringLiteral("0");
}

// One figure: its caption and unit, used in the window and on paper, and the names of the three
// report memos that show caption, value and unit.
struct Row {
  const char *caption, *unit, *captionMemo, *valueMemo, *unitMemo;
};
// The order is binding: row i belongs to the box Edit(i+1), and its value memo must be paired with
// that same box in rpReport1BeforePrint. The sixth row, for example, is Edit6 and Memo17. The
// loops over this table run to a fixed 9, so a new row needs them changed too.
const Row kRows[] = {{"今日入库书籍", "本", "Memo39", "Memo10", "Memo20"}, {"今日入库期刊", "本", "Memo2", "Memo11", "Memo21"},
                     {"今日办证读者", "人", "Memo3", "Memo12", "Memo22"}, {"今日借出书籍", "本", "Memo5", "Memo13", "Memo23"},
                     {"今日归还书籍", "本", "Memo6", "Memo14", "Memo24"}, {"今日借出期刊", "本", "Memo7", "Memo17", "Memo25"},
                     {"今日归还期刊", "本", "Memo8", "Memo18", "Memo26"}, {"今日超期罚款", "元", "Memo9", "Memo19", "Memo27"},
                     {"今日丢失罚款", "元", "Memo28", "Memo29", "Memo30"}};
}  // namespace

TfrmToday::TfrmToday(platform::db::Connection* connection) : ADOQuery1(connection) {
  SetName(QStringLiteral("frmToday"));
  SetCaption(QStringLiteral("今日数据"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(330);
  SetClientHeight(420);
  Label17 = new TLabel(this, QStringLiteral("今天日期:"));
  Label17->SetName(QStringLiteral("Label17"));
  Label17->SetBounds(20, 12, 290, 20);
  GroupBox1 = new TGroupBox(this, QStringLiteral("今日数据信息"));
  GroupBox1->SetBounds(12, 40, 306, 330);
  // Addresses of the members, so that the loop can create each box and store it in its own field.
  TEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9};
  for (int i = 0; i < 9; ++i) {
    // Rows are 33 apart; the last starts at 24 + 8 * 33 = 288 and ends at 312, inside the group
    // box's height of 330.
    const int top = 24 + i * 33;
    auto* caption = new TLabel(GroupBox1, QString::fromUtf8(kRows[i].caption) + ":");
    caption->SetBounds(16, top + 4, 100, 20);
    auto* edit = new TEdit(GroupBox1);
    edit->SetName(QStringLiteral("Edit%1").arg(i + 1));
    edit->SetReadOnly(true);
    edit->SetBounds(120, top, 130, 24);
    auto* unit = new TLabel(GroupBox1, QString::fromUtf8(kRows[i].unit));
    unit->SetBounds(258, top + 4, 30, 20);
    *edits[i] = edit;
  }
  BitBtn1 = new TBitBtn(this, QStringLiteral("打印(&P)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(70, 380, 90, 30);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("关闭(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetBounds(172, 380, 90, 30);
  BitBtn2->OnClick = [this](TObject*) { Close(); };
  BuildReport();
  rpReport1.Owner = this;  // names in the report are looked up from this window
  rpReport1.Title = Caption();  // names the print job and the PDF
  rpReport1.OnBeforePrint = [this](QStringList& lines, report::TrpView& view) { rpReport1BeforePrint(lines, view); };
}

// Lays out the page once, when the window is built. Memos given an empty text are placeholders
// that rpReport1BeforePrint fills by name, so a name changed here must be changed there as well.
void TfrmToday::BuildReport() {
  report::TemplateBuilder b(rpReport1);
  report::TrpPage& page = b.AddPage();
  auto memo = [&](const char* name, QRect rect, const QString& text, const char* font, int size, bool bold) {
    report::TrpMemoView& m = b.AddMemo(page, rect, {text});
    m.Name = QString::fromLatin1(name);
    m.Font.name = QString::fromUtf8(font);
    m.Font.size = size;
    m.Font.style = bold ? report::fsBold : 0;
  };
  memo("Memo4", {216, 48, 156, 32}, QStringLiteral("今天日期："), "楷体_GB2312", 16, true);
  memo("Memo1", {380, 48, 176, 32}, QString(), "楷体_GB2312", 16, true);
  b.AddLine(page, {84, 96, 600, 0}).Name = QStringLiteral("Line1");
  for (int i = 0; i < 9; ++i) {
    // Rows are 36 apart; the last starts at 124 + 8 * 36 = 412 and is 20 high, which keeps it
    // above the closing line at 472.
    const int top = 124 + 36 * i;
    memo(kRows[i].captionMemo, {252, top, 116, 20}, QString::fromUtf8(kRows[i].caption) + "：", "宋体", 10, false);
    memo(kRows[i].valueMemo, {380, top, 96, 20}, QString(), "Arial", 10, false);
    memo(kRows[i].unitMemo, {484, top, 32, 20}, QString::fromUtf8(kRows[i].unit), "宋体", 10, false);
  }
  b.AddLine(page, {84, 472, 600, 0}).Name = QStringLiteral("Line2");
  memo("Memo15", {500, 500, 72, 20}, QStringLiteral("打印日期："), "宋体", 10, false);
  // The text set here does not reach the paper: the print hook replaces it with today_, the same
  // date as in the heading.
  memo("Memo16", {580, 500, 96, 20}, QStringLiteral("[DATE]"), "宋体", 10, false);
}

// Binds today_ to the statement's single "?", so today_ must be set before the first call.
bool TfrmToday::Open(const QString& sql) { return OpenList(ADOQuery1, sql, {today_}); }

void TfrmToday::FormShow() {
  // Read once per show, so the label, the seven statements and the printed dates all carry the
  // same day.
  today_ = TodayText();
  Label17->SetCaption(QStringLiteral("今天日期:") + today_);
  // Emptied first because a failing statement ends the method early; its box and those after it
  // then stay blank instead of showing figures from an earlier show.
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9}) e->Clear();
  struct Step {
    const char* sql;
    TEdit* edit;
    const char* column;
  };
  // The two intake figures add up copies, the others count rows: two titles entered today with 3
  // and 5 copies give 8, not 2.
  const Step steps[] = {
      {"select sum(藏书总量) as 数量 from [书籍资料] where [入库时间]=?", Edit1, "数量"},
      {"select sum(馆藏总量) as 数量 from [期刊资料] where [入库时间]=?", Edit2, "数量"},
      {"select count(*) as 数量 from [读者资料] where [办证日期]=?", Edit3, "数量"},
      {"select count(*) as 数量 from [书籍借阅清单] where [借阅日期]=?", Edit4, "数量"},
      {"select count(*) as 数量 from [书籍归还清单] where [归还日期]=?", Edit5, "数量"},
      {"select count(*) as 数量 from [期刊借阅清单] where [借阅日期]=?", Edit6, "数量"},
      {"select count(*) as 数量 from [期刊归还清单] where [归还日期]=?", Edit7, "数量"},
  };
  for (const Step& s : steps) {
    if (!Open(QString::fromUtf8(s.sql))) return;
    s.edit->SetText(Figure(ADOQuery1, s.column));
  }
  // Taken today, as 资金汇总 reads the day: a fine owed (withdrawal, loss) counts on the day a desk
  // takes it, a loss fine on the day it was recorded.
  const shell::PeriodIncome income =
      shell::IncomeOfPeriod(*ADOQuery1.GetConnection(), platform::clock::Today(), platform::clock::Today());
  // Money to the fen, as 资金汇总 shows the same day: one decimal would show ¥0.15 as 0.2.
  Edit9->SetText(shell::FenText(income.lossFine));
  // Every figure read from the query is already in its box as text, so the query need not stay
  // open while the window is.
  ADOQuery1.Close();
  Edit8->SetText(shell::FenText(income.Fines()));
}

// Called with a view's lines before they are printed. Views whose name matches nothing here, such
// as captions and units, keep the text from BuildReport.
void TfrmToday::rpReport1BeforePrint(QStringList& lines, report::TrpView& view) {
  const QString& name = view.Name;
  if (name == QLatin1String("Memo1") || name == QLatin1String("Memo16")) {
    lines = QStringList{today_};
    return;
  }
  // Values come from the boxes rather than from new queries, so the paper shows just what the
  // window shows, blanks included.
  const std::pair<const char*, TEdit*> values[] = {{"Memo10", Edit1}, {"Memo11", Edit2}, {"Memo12", Edit3},
                                                   {"Memo13", Edit4}, {"Memo14", Edit5}, {"Memo17", Edit6},
                                                   {"Memo18", Edit7}, {"Memo19", Edit8}, {"Memo29", Edit9}};
  for (const auto& [memo, edit] : values) {
    if (name == QLatin1String(memo)) {
      lines = QStringList{edit->Text()};
      return;
    }
  }
}

void TfrmToday::BitBtn1Click() { report::engine::RunAndPreview(rpReport1); }

}  // namespace queries::finds
