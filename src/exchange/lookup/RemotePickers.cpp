/*
 * Lets the user pick one row of a query result shown in a grid. The base constructor builds the
 * panel, buttons and grid from a column table; the two derived forms supply only a name, a caption
 * and that table. The accept button, a double-click and Enter all end in Choose, which records the
 * answer and closes the form. The row itself is not stored here, so the caller reads Confirmed
 * after the form closes and then its own query.
 */
#include "exchange/lookup/RemotePickers.h"

#include <QKeyEvent>
#include <QStyle>

#include "grid/DBGridGx.h"
#include "shell/PickerFrame.h"

namespace exchange::lookup {

using namespace platform::ui;

TfrmSelBookYc* frmSelBookYc = nullptr;
Tfrmselqkyc* frmselqkyc = nullptr;

TRemotePicker::TRemotePicker(const QString& name, const QString& caption,
                             const std::vector<Column>& columns) {
  Panel1 = shell::MakePickerFrame(this, name, caption, poDesktopCenter);
  SpeedButton1 = shell::MakeGlyphButton(Panel1, "SpeedButton1", QStringLiteral("确定"), QStyle::SP_DialogApplyButton, 6);
  SpeedButton2 = shell::MakeGlyphButton(Panel1, "SpeedButton2", QStringLiteral("取消"), QStyle::SP_DialogCancelButton, 86);
  SpeedButton1->OnClick = [this](TObject*) { Choose(true); };
  SpeedButton2->OnClick = [this](TObject*) { Choose(false); };

  DBGridGx1 = shell::MakePickerGrid(this);
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    // The table's order is the display order, and it also decides which columns carry the footer.
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(c.field));
    if (*c.title) column->Title()->SetCaption(QString::fromUtf8(c.title));
    // Width 0 leaves the grid's own default width in place, as for the last periodical column.
    if (c.width > 0) column->SetWidth(c.width);
    // The first column's footer names what the second one counts.
    if (i == 0) {
      column->Footer()->SetValueType(grid::fvtStaticText);
      column->Footer()->SetValue(QStringLiteral("共找到"));
    } else if (i == 1) {
      column->Footer()->SetValueType(grid::fvtCount);
    }
    if (c.marked) shell::MarkColumn(column);
  }
  DBGridGx1->OnDblClick = [this](TObject*) { Choose(true); };
  DBGridGx1->OnKeyPress = [this](TObject*, char16_t& key) {
    // Enter arrives as a carriage return; other keys pass through unchanged.
    if (key == u'\r') Choose(true);
  };
  DBGridGx1->SetDataSource(&DataSource1);
}

void TRemotePicker::Choose(bool confirmed) {
  // Set before Close so that whatever runs on closing already sees the final answer.
  Confirmed = confirmed;
  Close();
}

// With this order the footer text stands under ISBN and the row count under the title column.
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
  // Clears the global only if it still points here: if form B was built after form A, destroying A
  // leaves B's pointer intact.
  if (frmSelBookYc == this) frmSelBookYc = nullptr;
}

// The field names are already the Chinese headings, so the titles stay empty.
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
