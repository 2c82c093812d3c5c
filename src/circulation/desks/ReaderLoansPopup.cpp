/*
 * Shows one reader's current loans joined with the item and reader records, in a book grid or a
 * periodical grid. The constructor builds both grids in the same place, each tied through its data
 * source to its own query. The caller has to set ReaderNumber and choose the visible grid before
 * showing the form, because FormShow reads both to decide which query to run and for whom.
 */
#include "circulation/desks/ReaderLoansPopup.h"

#include "circulation/desks/DeskHelpers.h"
#include "grid/DBGridGx.h"

namespace circulation::desks {

using namespace platform::ui;

// Points to the popup constructed last, or null when that one is gone.
TfrmbookLendOk* frmbookLendOk = nullptr;

namespace {

// One grid column: its field, what its footer works out, and a fixed footer text, where "" sets
// none.
struct Column {
  const char* field;
  grid::TFooterValueType footer;
  const char* text;
};

grid::TDBGridGx* MakeGrid(TForm* form, const QString& name, platform::db::DataSource* source,
                          std::initializer_list<Column> columns) {
  auto* g = new grid::TDBGridGx(form);
  g->SetName(name);
  // Both grids get these same bounds, so they would cover each other if both were visible.
  g->SetBounds(4, 4, 852, 392);
  g->SetReadOnly(true);
  g->SetOptions(g->Options() | grid::dgRowSelect);
  g->SetFooterRowCount(1);
  g->SumList()->SetActive(true);  // the footers count the loans and sum their prices
  for (const Column& c : columns) {
    grid::TColumnGx* column = g->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(c.field));
    // fvtNon leaves the column's footer as the grid made it.
    if (c.footer != grid::fvtNon) column->Footer()->SetValueType(c.footer);
    if (*c.text) column->Footer()->SetValue(QString::fromUtf8(c.text));
  }
  g->SetDataSource(source);
  return g;
}

}  // namespace

TfrmbookLendOk::TfrmbookLendOk() : ADOQuery1(&Library()), ADOQuery2(&Library()) {
  SetName(QStringLiteral("frmbookLendOk"));
  SetCaption(QStringLiteral("已借信息"));
  SetPosition(poDesktopCenter);
  SetClientWidth(860);
  SetClientHeight(440);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery2.Name = QStringLiteral("ADOQuery2");
  using grid::fvtCount;
  using grid::fvtNon;
  using grid::fvtStaticText;
  using grid::fvtSum;
  // The footer reads as one line: for three loans priced 20, 30 and 15 it shows 合计, then 3 under
  // the reader's name and 65 under the price.
  DBGridGx1 = MakeGrid(this, QStringLiteral("DBGridGx1"), &DataSource1,
                       {{"书籍编号", fvtNon, ""}, {"书籍名称", fvtNon, ""},
                        {"读者编号", fvtStaticText, "合计"}, {"读者姓名", fvtCount, ""},
                        {"读者类型", fvtNon, ""}, {"书籍价格", fvtSum, ""},
                        {"中图分类", fvtNon, ""}, {"分类名称", fvtNon, ""},
                        {"出版社名", fvtNon, ""}, {"借阅日期", fvtNon, ""},
                        {"应还日期", fvtNon, ""}});
  // Here the count stands under the periodical number, and the sums cover both the price and 借阅次数.
  DBGridGx2 = MakeGrid(this, QStringLiteral("DBGridGx2"), &DataSource2,
                       {{"期刊编号", fvtCount, ""}, {"期刊名称", fvtNon, ""},
                        {"读者编号", fvtStaticText, "合计"}, {"读者姓名", fvtNon, ""},
                        {"读者类型", fvtNon, ""}, {"中图分类", fvtNon, ""},
                        {"借阅日期", fvtNon, ""}, {"应还日期", fvtNon, ""},
                        {"期刊价格", fvtSum, ""}, {"主编信息", fvtNon, ""},
                        {"分类名称", fvtNon, ""}, {"出版社名", fvtNon, ""},
                        {"期刊刊次", fvtNon, ""}, {"期刊页数", fvtNon, ""},
                        {"借阅次数", fvtSum, ""}, {"操作员", fvtNon, ""}});
  BitBtn1 = new TBitBtn(this, QStringLiteral("关闭"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(766, 404, 90, 30);
  // Makes Esc press this button, so the popup closes from the keyboard.
  BitBtn1->SetCancel(true);
  BitBtn1->OnClick = [this](TObject*) { Close(); };
  frmbookLendOk = this;
}

TfrmbookLendOk::~TfrmbookLendOk() {
  // A popup built later has taken over the pointer, so an older one must not clear it on its way
  // out.
  if (frmbookLendOk == this) frmbookLendOk = nullptr;
}

void TfrmbookLendOk::FormShow() {
  // Only the visible grid is filled.
  if (DBGridGx1->Visible()) {
    // The query is closed and run again on each show, so the grid follows a changed ReaderNumber
    // and loans made since the last one.
    ADOQuery1.Close();
    // The loan row holds the book's ID and the reader's number. These are inner joins, so a loan
    // whose book or reader record is gone does not appear or count in the footer.
    ADOQuery1.SetSQL(QStringLiteral(
        "select * from [书籍资料],[读者资料],[书籍借阅清单] where "
        "[书籍资料].[ID]=[书籍借阅清单].[书籍索引] and "
        "[读者资料].[读者编号]=[书籍借阅清单].[读者索引] and [读者索引]=?"));
    ADOQuery1.SetParams({ReaderNumber.trimmed()});
    ADOQuery1.Open();
  }
  if (DBGridGx2->Visible()) {
    ADOQuery2.Close();
    ADOQuery2.SetSQL(QStringLiteral(
        "select * from [期刊资料],[读者资料],[期刊借阅清单] where "
        "[期刊资料].[ID]=[期刊借阅清单].[期刊索引] and "
        "[读者资料].[读者编号]=[期刊借阅清单].[读者索引] and [读者索引]=?"));
    ADOQuery2.SetParams({ReaderNumber.trimmed()});
    ADOQuery2.Open();
  }
}

}  // namespace circulation::desks
