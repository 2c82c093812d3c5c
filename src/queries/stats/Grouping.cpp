/*
 * Runs one grouping statement per chosen column and shows the result in a grid and a two-coloured
 * bar chart. A definition supplies the captions, choices, statement and grid columns, so the
 * windows built on it differ mainly in data. A radio button or Choose leads to bt, which opens the
 * query, walks its rows once to fill both bar series and leaves the cursor at the top for the
 * grid. Printing and export then work from that same grid.
 */
#include "queries/stats/Grouping.h"

#include "queries/stats/StatsCommon.h"
#include "shell/lists/ListServices.h"

namespace queries::stats {

using namespace platform::ui;

// The order matters: bt retitles column 0, and the book window hides columns 3 and 4 by index.
std::vector<GroupingColumn> StockGroupingColumns() {
  return {{"统计名", 350, Qt::blue, grid::fvtCount},         {"总价格", 120, Qt::red, grid::fvtSum, true},
          {"总数量", 100, Qt::blue, grid::fvtSum},           {"馆内数量", 80, QColor(0, 0x80, 0), grid::fvtSum},
          {"借出数量", 80, Qt::magenta, grid::fvtSum},       {"借出次数", 80, QColor(0x80, 0, 0), grid::fvtSum}};
}

TGroupingForm::TGroupingForm(platform::db::Connection* connection, GroupingDefinition definition)
    : ADOQuery1(connection), definition_(std::move(definition)) {
  // Reads definition_ and not the parameter, which has been moved from.
  SetName(QString::fromUtf8(definition_.name));
  SetCaption(QString::fromUtf8(definition_.caption));
  SetClientWidth(900);
  SetClientHeight(600);
  SetWindowState(wsMaximized);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(170);
  int top = 8;
  int n = 0;
  // One button per choice, in the same order, so that RadioButtons[i] belongs to choices[i];
  // Choose relies on this.
  for (const auto& [caption, column] : definition_.choices) {
    ++n;
    const QByteArray name = "RadioButton" + QByteArray::number(n);
    auto* radio = Make<TRadioButton>(Panel1, name.constData(), 10, top, 150, 22, QString::fromUtf8(caption));
    const QString field = QString::fromUtf8(column);
    // The field name is captured by value because the local ends with this pass of the loop. The
    // flag keeps a button checked by Choose from starting the query as well.
    radio->OnClick = [this, field](TObject*) {
      if (!choosing_) bt(field);
    };
    RadioButtons.push_back(radio);
    top += 28;
  }
  // The buttons follow the last choice: with eight choices top is 232 after the loop, so they sit
  // at 242, 276 and 310.
  top += 10;
  Button1 = Make<TButton>(Panel1, "Button1", 10, top, 120, 28, QStringLiteral("报表打印(&P)"));
  Button2 = Make<TButton>(Panel1, "Button2", 10, top + 34, 120, 28, QStringLiteral("导出Excel(&E)"));
  BitBtn1 = Make<TBitBtn>(Panel1, "BitBtn1", 10, top + 68, 120, 28, QStringLiteral("关闭返回(&C)"));
  BitBtn1->SetCancel(true);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };

  // The grid and the chart share the room left of the choices, so that the column of choices and
  // buttons runs the window's whole height and no panel lies over its last buttons.
  auto* results = new TPanel(this);
  results->SetAlign(alClient);
  results->SetBevelOuter(bvNone);
  Panel2 = new TPanel(results);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alBottom);
  Panel2->SetHeight(280);
  Chart1 = new TChart(Panel2);
  Chart1->SetName(QStringLiteral("Chart1"));
  Chart1->SetAlign(alClient);
  Chart1->Gradient = true;
  // Series1 takes the values of redField and Series2 those of greenField; the colours have to fit
  // the two legend texts below.
  Series1 = Chart1->AddSeries(SeriesKind::Bar, QStringLiteral("Series1"), Qt::red);
  Series2 = Chart1->AddSeries(SeriesKind::Bar, QStringLiteral("Series2"), Qt::green);
  Chart1->Refresh();
  auto* legend = new TPanel(Panel2);
  legend->SetAlign(alBottom);
  legend->SetHeight(24);
  MakeLabel(legend, QString::fromUtf8(definition_.redLegend), 10, 4, Qt::red);
  MakeLabel(legend, QString::fromUtf8(definition_.greenLegend), 200, 4, QColor(0, 0x80, 0));

  DBGridGx1 = MakeListGrid(results);
  DBGridGx1->SetFixedColor(QColor(0xC3, 0xE5, 0xFD));
  DBGridGx1->SetFooterColor(QColor(0xFF, 0xFF, 0x80));
  for (const GroupingColumn& c : definition_.columns)
    AddColumn(DBGridGx1, QString::fromUtf8(c.field), {}, c.width, c.colour, true, c.footer);
  DBGridGx1->SetDataSource(&DataSource1);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::None, false);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

// Selects a grouping from code: checks the matching button with its handler muted, then runs the
// query once. A column that is not among the choices checks no button, and bt leaves the present
// result as it is.
void TGroupingForm::Choose(const QString& column) {
  choosing_ = true;
  for (size_t i = 0; i < definition_.choices.size(); ++i)
    if (column == QString::fromUtf8(definition_.choices[i].second)) RadioButtons[i]->SetChecked(true);
  choosing_ = false;
  bt(column);
}

void TGroupingForm::bt(const QString& column) {
  // The column goes into the statement text: only the window's own choices are accepted.
  bool known = false;
  for (const auto& choice : definition_.choices) known = known || column == QString::fromUtf8(choice.second);
  if (!known) return;
  Series1->Clear();
  Series2->Clear();
  ADOQuery1.Close();
  // For the column 名称 the text begins "select [名称] as 统计名," and ends "group by [名称]". The alias is
  // the same for every choice, so the grid column and the loop below need not know which one was
  // made.
  ADOQuery1.SetSQL("select [" + column + "] as 统计名," + QString::fromUtf8(definition_.statement).arg("[" + column + "]"));
  ADOQuery1.Open();
  // The server types a sum of money as money; the embedded engine hands back a bare number.
  for (const GroupingColumn& c : definition_.columns)
    if (c.money)
      if (platform::db::Field* f = ADOQuery1.FindField(QString::fromUtf8(c.field))) f->SetCurrency(true);
  const QString red = QString::fromUtf8(definition_.redField);
  const QString green = QString::fromUtf8(definition_.greenField);
  // Keeps the grid from following the cursor through every row while the chart is filled.
  ADOQuery1.DisableControls();
  for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
    const platform::db::Field* name = ADOQuery1.FieldByName(QStringLiteral("统计名"));
    // Rows without a value in the grouped column form a group of their own, which gets a readable
    // label instead of an empty one.
    const QString label = name->IsNull() ? QStringLiteral("无") : name->AsString();
    // Both series get one point per row, so equal indexes mean the same group and the red and
    // green bars stand side by side.
    Series1->Add(NumberOf(ADOQuery1, red), label);
    Series2->Add(NumberOf(ADOQuery1, green), label);
  }
  // Back to the first row before the controls wake up, since the loop ended past the last one.
  ADOQuery1.First();
  ADOQuery1.EnableControls();
  Chart1->Refresh();
  // The field is named 统计名 throughout, so the heading has to be set to the column actually grouped
  // by.
  DBGridGx1->ColumnAt(0)->Title()->SetCaption(column);
}

void TGroupingForm::Button1Click() {
  shell::lists::PrintGrid(PrintDBGridGx1, QString::fromUtf8(definition_.printTitle));
}

// Exports from the grid, not by a new query, so the file reflects the grouping last chosen.
void TGroupingForm::Button2Click() { shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel); }

void TGroupingForm::BitBtn1Click() { Close(); }

}  // namespace queries::stats
