/*
 * Shows a remote query's result in a read-only grid and reports whether the user accepted a row.
 * The base constructor lays out a button panel above the grid and creates the columns from the
 * table passed by the derived form. The grid reads through DataSource1, which has to be given the
 * caller's query before there is anything to show. Each way of accepting or cancelling goes
 * through Choose, which sets Confirmed and closes the form. Each derived constructor also
 * publishes its form in a global pointer, which its destructor withdraws.
 */
#include "exchange/lookup/SelBookYc.h"

#include <QKeyEvent>
#include <QStyle>

#include "grid/DBGridGx.h"

namespace exchange::lookup {

using namespace platform::ui;

TfrmSelBookYc* frmSelBookYc = nullptr;
Tfrmselqkyc* frmselqkyc = nullptr;

TRemotePicker::TRemotePicker(const QString& name, const QString& caption,
                             const std::vector<Column>& columns) {
  SetName(name);
  SetCaption(caption);
  SetPosition(poDesktopCenter);
  SetClientWidth(760);
  SetClientHeight(360);
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(34);
  // Takes the pointer by reference so that the member itself is assigned. Buttons are 76 wide: the
  // first spans 6 to 82, which leaves a gap of 4 before the second at 86.
  auto button = [this](TSpeedButton*& b, const char* objectName, const QString& text,
                       QStyle::StandardPixmap icon, int x) {
    b = new TSpeedButton(Panel1, text);
    b->SetName(QString::fromLatin1(objectName));
    b->SetFlat(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->SetGlyph(style()->standardIcon(icon));
    // Top 3 plus height 28 ends at 31, inside the panel's height of 34.
    b->SetBounds(x, 3, 76, 28);
  };
  button(SpeedButton1, "SpeedButton1", QStringLiteral("确定"), QStyle::SP_DialogApplyButton, 6);
  button(SpeedButton2, "SpeedButton2", QStringLiteral("取消"), QStyle::SP_DialogCancelButton, 86);
  SpeedButton1->OnClick = [this](TObject*) { Choose(true); };
  SpeedButton2->OnClick = [this](TObject*) { Choose(false); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  // The grid takes the client area left under the top panel.
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetReadOnly(true);
  // Adds row selection to the options already set instead of replacing them.
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect);
  DBGridGx1->SetUseMultiTitle(true);
  // This one footer row holds the text and the count that the loop below assigns to the first two
  // columns.
  DBGridGx1->SetFooterRowCount(1);
  DBGridGx1->SumList()->SetActive(true);
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(c.field));
    if (*c.title) column->Title()->SetCaption(QString::fromUtf8(c.title));
    // Only a positive width is applied; 0 keeps the grid's default.
    if (c.width > 0) column->SetWidth(c.width);
    // The first column's footer names what the second one counts.
    if (i == 0) {
      column->Footer()->SetValueType(grid::fvtStaticText);
      column->Footer()->SetValue(QStringLiteral("共找到"));
    } else if (i == 1) {
      column->Footer()->SetValueType(grid::fvtCount);
    }
    if (c.marked) {
      // Edits a copy of the column's font and sets it back, so that only weight and colour change
      // while the other attributes stay.
      grid::CellFont font = column->Font();
      font.font.setBold(true);
      font.color = Qt::red;
      column->SetFont(font);
    }
  }
  DBGridGx1->OnDblClick = [this](TObject*) { Choose(true); };
  DBGridGx1->OnKeyPress = [this](TObject*, char16_t& key) {
    if (key == u'\r') Choose(true);
  };
  // Binding to the member lets the caller attach its query later without touching the grid.
  DBGridGx1->SetDataSource(&DataSource1);
}

void TRemotePicker::Choose(bool confirmed) {
  // Confirmed has to be final before Close, since the caller reads it once the form has closed.
  Confirmed = confirmed;
  Close();
}

// Each entry is field, heading, width and mark; the field must match a column name of the query.
// Price is the one marked column.
TfrmSelBookYc::TfrmSelBookYc()
    : TRemotePicker(QStringLiteral("frmSelBookYc"), QStringLiteral("选择查询到的书籍"),
                    {{"IsbnNo", "ISBN", 100, false},       {"Title", "书籍名称", 200, false},
                     {"Fctitle", "卷册号", 60, false},     {"ClassCode", "分类号", 70, false},
                     {"Keywords", "分类名称", 100, false}, {"Price", "价格", 100, true},
                     {"Author", "作者", 100, false},       {"Publisher", "出版社名", 200, false},
                     {"PubPlace", "出版地点", 100, false}, {"Pubdate", "出版日期", 100, false},
                     {"Page", "页码", 100, false},         {"Size", "开本", 100, false},
                     {"Language", "语种", 100, false},     {"SeriesName", "所属丛书", 100, false},
                     {"BindingMode", "印刷版面", 100, false}}) {
  frmSelBookYc = this;
}

TfrmSelBookYc::~TfrmSelBookYc() {
  // The test keeps a newer form's pointer alive when an older one is destroyed after it.
  if (frmSelBookYc == this) frmSelBookYc = nullptr;
}

// Empty titles make the headings follow the query's own column names.
Tfrmselqkyc::Tfrmselqkyc()
    : TRemotePicker(QStringLiteral("frmselqkyc"), QStringLiteral("选择查找到的期刊"),
                    {{"ISSN", "", 100, false},     {"期刊名称", "", 200, false}, {"主编信息", "", 100, false},
                     {"期刊价格", "", 100, true},  {"中图分类", "", 80, false},  {"分类名称", "", 80, false},
                     {"出版社名", "", 80, false},  {"出版地点", "", 80, false},  {"所属语种", "", 80, false},
                     {"期刊开本", "", 80, false},  {"期刊刊期", "", 80, false},  {"内容附注", "", 0, false}}) {
  frmselqkyc = this;
}

Tfrmselqkyc::~Tfrmselqkyc() {
  if (frmselqkyc == this) frmselqkyc = nullptr;
}

}  // namespace exchange::lookup
