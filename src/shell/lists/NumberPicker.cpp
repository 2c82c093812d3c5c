/*
 * Builds a search window from a PickerDesign and hands back one number from the design's table.
 * The constructor lays out the search bar and the grid columns, FormShow lists the opening rows, a
 * search replaces them, and choosing a row stores its number in SelectedNumber. Every listing goes
 * through Run into ADOQuery1, which feeds the grid through DataSource1. Callers need to test
 * Confirmed before they use SelectedNumber, because a cancel leaves the number of an earlier
 * choice in place.
 */
#include "shell/lists/NumberPicker.h"

#include <QFontMetrics>
#include <algorithm>

namespace shell::lists {

using namespace platform::ui;

// The body reads design_ throughout, since the design parameter has already been moved from.
TNumberPicker::TNumberPicker(platform::db::Connection* connection, PickerDesign design)
    : ADOQuery1(connection), design_(std::move(design)) {
  SetName(design_.name);
  SetCaption(design_.caption);
  SetClientWidth(760);
  SetClientHeight(440);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery1.SetReadOnly(true);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(38);
  Panel1->SetColor(QColor(0xC3, 0xE5, 0xFD));
  ComboBox1 = new TComboBox(Panel1);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetBounds(8, 8, 120, 22);
  ComboBox1->SetItems(design_.fields);
  ComboBox2 = new TComboBox(Panel1);
  ComboBox2->SetName(QStringLiteral("ComboBox2"));
  ComboBox2->SetStyle(csDropDownList);
  ComboBox2->SetBounds(134, 8, 90, 22);
  ComboBox2->SetItems({"=", "<>", QStringLiteral("模糊匹配")});
  Edit1 = new TEdit(Panel1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(230, 8, 180, 22);
  Edit1->OnKeyPress = [this](TObject*, char16_t& Key) { Edit1KeyPress(Key); };
  auto button = [this](const char* name, const QString& caption, int left) {
    auto* b = new TSpeedButton(Panel1, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(left, 5, 70, 28);
    return b;
  };
  SpeedButton3 = button("SpeedButton3", QStringLiteral("查询"), 420);
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton1 = button("SpeedButton1", QStringLiteral("选择"), 496);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2 = button("SpeedButton2", QStringLiteral("取消"), 572);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetUseMultiTitle(true);
  DBGridGx1->SetFooterRowCount(1);
  DBGridGx1->SumList()->SetActive(true);
  // Selection works by whole rows and stays visible without focus; masking out dgEditing alone
  // leaves the grid's other options as they were.
  DBGridGx1->SetOptions((DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection) &
                        ~grid::dgEditing);
  for (const PickerColumn& col : design_.columns) {
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(col.field);
    column->Title()->SetCaption(col.title.isEmpty() ? col.field : col.title);
    column->SetVisible(col.visible);
    const QFontMetrics title(DBGridGx1->TitleFont().font);
    // Without a given width the title decides, with 16 pixels added and a floor of 70: a 40-pixel
    // title gives 70, a 100-pixel one 116.
    column->SetWidth(col.width > 0 ? col.width
                                    : std::max(70, title.horizontalAdvance(column->Title()->Caption()) + 16));
    if (!col.displayFormat.isEmpty()) column->SetDisplayFormat(col.displayFormat);
    if (col.color.isValid() || col.bold) {
      // Starts from the column's present font, so only colour and weight change.
      grid::CellFont font = column->Font();
      if (col.color.isValid()) font.color = col.color;
      font.font.setBold(col.bold);
      column->SetFont(font);
    }
    if (col.footer != grid::fvtNon) {
      grid::TColumnFooterGx* footer = column->Footer();
      footer->SetValueType(col.footer);
      if (!col.footerText.isEmpty()) footer->SetValue(col.footerText);
      if (!col.displayFormat.isEmpty()) footer->SetDisplayFormat(col.displayFormat);
    }
  }
  DBGridGx1->SetDataSource(&DataSource1);
  DBGridGx1->OnDblClick = [this](TObject*) { SpeedButton1Click(); };
}

// Placeholders are positional: params holds one entry for each ? in the statement, in the same
// order.
void TNumberPicker::Run(const QString& sql, const QVariantList& params) {
  platform::db::OpenSql(ADOQuery1, sql, params);
}

// Clears the confirmation of an earlier show, so the window object can be used again; text left in
// Edit1 stays.
void TNumberPicker::FormShow() {
  Confirmed = false;
  ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("模糊匹配")));
  ComboBox1->SetItemIndex(0);
  // A limit of 1000 gives "select top 1000 * from ...", while 0 drops the clause and lists the
  // whole table.
  const QString top = design_.showLimit > 0 ? "top " + QString::number(design_.showLimit) + " " : "";
  Run("select " + top + "* from [" + design_.table + "] order by [" + design_.numberColumn + "]", {});
}

// With an empty value the rows already listed stay. A search carries no row limit, unlike the
// listing at show, so it also reaches records beyond the first ones.
void TNumberPicker::SpeedButton3Click() {
  const QString value = Edit1->Text().trimmed();
  if (value.isEmpty() || ComboBox1->ItemIndex() < 0 || ComboBox2->ItemIndex() < 0) return;
  // The field comes from the fixed list; the value is bound, so a quote in it is just a quote.
  const QString field = design_.fields.at(ComboBox1->ItemIndex());
  const QString op = ComboBox2->Text();
  const QString head = "select * from [" + design_.table + "] where " + field;
  const QString order = " order by [" + design_.numberColumn + "]";
  if (op == QStringLiteral("模糊匹配")) {
    // Field 期刊名称 and value abc give "where 期刊名称 like ?" bound to %abc%; with <> the other branch
    // gives "where 期刊名称<>?" bound to plain abc.
    Run(head + " like ?" + order, {"%" + value + "%"});
  } else {
    Run(head + op + "?" + order, {value});
  }
}

// Takes the query's current record, so a double click on an empty list neither confirms nor
// closes.
void TNumberPicker::SpeedButton1Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  SelectedNumber = ADOQuery1.FieldByName(design_.numberColumn)->AsString();
  Confirmed = true;
  if (Modal()) SetModalResult(mrOk);
  else Close();
}

void TNumberPicker::SpeedButton2Click() {
  Confirmed = false;
  Close();
}

// Key is a reference: zeroing it tells the sender that Enter has been dealt with.
void TNumberPicker::Edit1KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  Key = 0;
  SpeedButton3Click();
}

}  // namespace shell::lists
