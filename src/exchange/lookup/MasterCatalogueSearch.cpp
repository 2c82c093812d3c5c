/*
 * Runs two modal windows that search the master connection and copy the chosen row into a record
 * being edited in another window. The shared base builds the controls, turns the ticked box into a
 * statement through MasterSearchStatement, runs it in ADOQuery1 and shows the result in the grid
 * through DataSource1. The subclasses supply the texts and columns and override CopyCurrentRow,
 * which writes to the query of the global book or periodical form. Choosing a row needs an open,
 * non-empty result and closes the window only if the copy took place.
 */
#include "exchange/lookup/MasterCatalogueSearch.h"

#include <QPointer>

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "grid/DBGridGx.h"
#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/SkinEngine.h"

namespace exchange::lookup {

using namespace platform::ui;
using platform::db::DataSetState;

namespace {

// Fields are written only in these two states; in any other the copy is refused and the search
// window stays open.
bool Editing(const platform::db::DataSet& record) {
  return record.State() == DataSetState::Insert || record.State() == DataSetState::Edit;
}

}  // namespace

// Without the data module the query is built with a null connection. The texts and columns are
// read only during construction, apart from the unit, which is kept as a QString for the result
// message.
TFindCqbWindow::TFindCqbWindow(MasterTable table, const Texts& texts, const std::vector<Column>& columns)
    : ADOQuery1(shell::dm ? &shell::dm->ADOConnection2 : nullptr), table_(table),
      unit_(QString::fromUtf8(texts.unit)) {
  SetName(QString::fromUtf8(texts.name));
  SetCaption(QString::fromUtf8(texts.caption));
  SetPosition(poScreenCenter);
  SetClientWidth(780);
  SetClientHeight(460);
  ADOQuery1.SetReadOnly(true);
  DataSource1.SetDataSet(&ADOQuery1);

  GroupBox1 = new TGroupBox(this, QString::fromUtf8(texts.group));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(8, 4, 764, 84);
  // Addresses of the member pointers, so that one loop can create the controls and still fill
  // CheckBox1 to CheckBox4 and Edit1 to Edit4.
  TCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4};
  TEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
  for (int i = 0; i < 4; ++i) {
    // Two columns by two rows: i = 3 gives x = 10 + 250 = 260 and y = 20 + 30 = 50.
    const int x = 10 + (i % 2) * 250, y = 20 + (i / 2) * 30;
    TCheckBox*& box = *boxes[i];
    box = new TCheckBox(GroupBox1, QString::fromUtf8(texts.boxes[i]));
    box->SetName(QStringLiteral("CheckBox%1").arg(i + 1));
    box->SetBounds(x, y + 2, 92, 20);
    // The index is captured by value because the handler outlives the loop; box numbers start at
    // 1, hence i + 1.
    box->OnClick = [this, i](TObject*) { CheckBoxClick(i + 1); };
    TEdit*& edit = *edits[i];
    edit = new TEdit(GroupBox1);
    edit->SetName(QStringLiteral("Edit%1").arg(i + 1));
    edit->SetBounds(x + 94, y, 140, 24);
    edit->OnKeyPress = [this](TObject*, char16_t& key) {
      if (key == u'\r') BitBtn1Click();
    };
  }
  // One box starts ticked, so a first search has a condition without any click.
  CheckBox1->SetChecked(true);
  CheckBox5 = new TCheckBox(GroupBox1, QStringLiteral("模糊查询"));
  CheckBox5->SetName(QStringLiteral("CheckBox5"));
  CheckBox5->SetBounds(510, 22, 90, 20);
  auto button = [this](TBitBtn*& b, const char* objectName, const char* caption, int x, int y, int w) {
    b = new TBitBtn(GroupBox1, QString::fromUtf8(caption));
    b->SetName(QString::fromLatin1(objectName));
    b->SetBounds(x, y, w, 28);
  };
  button(BitBtn1, "BitBtn1", "查询", 610, 16, 70);
  button(BitBtn2, "BitBtn2", "取消", 686, 16, 70);
  button(BitBtn3, "BitBtn3", texts.select, 610, 48, 146);
  BitBtn2->SetCancel(true);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  BitBtn3->OnClick = [this](TObject*) { BitBtn3Click(); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetBounds(8, 94, 764, 358);
  DBGridGx1->SetAnchors(akLeft | akTop | akRight | akBottom);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect);
  DBGridGx1->SetFooterRowCount(1);
  DBGridGx1->SumList()->SetActive(true);
  for (size_t i = 0; i < columns.size(); ++i) {
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(columns[i].field));
    // An empty title leaves the caption alone, and a width of 0 likewise leaves the column's
    // width.
    if (*columns[i].title) column->Title()->SetCaption(QString::fromUtf8(columns[i].title));
    if (columns[i].width > 0) column->SetWidth(columns[i].width);
    // Only the book window counts its rows in the footer, under its first column.
    if (i == 0 && table == MasterTable::Books) column->Footer()->SetValueType(grid::fvtCount);
  }
  DBGridGx1->OnDblClick = [this](TObject*) { BitBtn3Click(); };
  DBGridGx1->SetDataSource(&DataSource1);
}

// Members such as DataSource1 are destroyed before the base class part of the window, so the grid
// is detached while its source still exists.
TFindCqbWindow::~TFindCqbWindow() { DBGridGx1->SetDataSource(nullptr); }

// Keeps at most one condition ticked. Unticking a box does nothing more, so a click raised by the
// clearing loop below ends at the first test and cannot start another round.
void TFindCqbWindow::CheckBoxClick(int box) {
  TCheckBox* boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
  TEdit* edits[] = {Edit1, Edit2, Edit3, Edit4};
  if (!boxes[box - 1]->Checked()) return;
  for (int i = 0; i < 4; ++i)
    if (i != box - 1 && boxes[i]->Checked()) boxes[i]->SetChecked(false);
  edits[box - 1]->SelectAll();
  edits[box - 1]->SetFocus();
}

void TFindCqbWindow::BitBtn1Click() {
  TCheckBox* boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
  TEdit* edits[] = {Edit1, Edit2, Edit3, Edit4};
  // Box i + 1 pairs with edit i. With no box ticked, last_ keeps the earlier statement and its
  // bound text, so later typing has no effect on the repeat.
  for (int i = 0; i < 4; ++i)
    if (boxes[i]->Checked()) last_ = MasterSearchStatement(table_, i + 1, edits[i]->Text(), CheckBox5->Checked());
  // Nothing to run yet: say so instead of sending an empty statement.
  if (last_.sql.isEmpty()) {
    Inform(QStringLiteral("请选择查询条件！"));
    return;
  }
  // The previous result is closed before the statement and its parameters are replaced; from here
  // until Open succeeds there is no row to choose.
  ADOQuery1.Close();
  ADOQuery1.SetSQL(last_.sql);
  ADOQuery1.SetParams(last_.params);
  try {
    ADOQuery1.Open();
  } catch (const platform::db::DbError& e) {
    MessageBox(platform::db::FailureText(QStringLiteral("查询失败"), e), QStringLiteral("错误"), MB_ICONERROR);
    return;
  }
  Inform(QStringLiteral("共找到 ") + QString::number(ADOQuery1.RecordCount()) + unit_);
}

void TFindCqbWindow::BitBtn3Click() {
  // Also reached by a double click on the grid, possibly before any search or after one that found
  // nothing; both end here.
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (CopyCurrentRow()) Close();
}

TfrmFindCqbBook::TfrmFindCqbBook(catalogue::TfrmAddBook& form)
    : TFindCqbWindow(MasterTable::Books,
                     {"frmFindCqbBook", "超强版查询图书数据库", "图书查询条件", "选中当前图书", " 条图书！",
                      {"条 形 码：", "书名拼音：", "书籍名称：", "ISBN："}},
                     {{"BarCode", "条形码", 0}, {"Title", "书名", 0}, {"ISBN", "", 0},
                      {"Author", "作者", 0}, {"Price", "价格", 0}, {"ClassCode", "中图分类", 0},
                      {"Keywords", "分类名称", 0}, {"Publisher", "出版社名", 0},
                      {"PubPlace", "出版地点", 0}, {"Pubdate", "出版日期", 0}, {"Page", "页码", 0},
                      {"Abstract", "摘要", 0}}),
      form_(form) {}

bool TfrmFindCqbBook::CopyCurrentRow() {
  // The book form can be gone or its record not open for editing; false then keeps this window and
  // its result on screen.
  if (!catalogue::frmbook || !Editing(catalogue::frmbook->ADOQuery1)) return false;
  // The first ADOQuery1 is this window's search result, the second the book form's record. The
  // lambda borrows this window and is needed only during the call.
  CopyMasterBookRow(ADOQuery1, {&catalogue::frmbook->ADOQuery1,
                                [this](const QString& code) { return form_.getSsh(code); }});
  return true;
}

TfrmFindCqbQikan::TfrmFindCqbQikan()
    : TFindCqbWindow(MasterTable::Periodicals,
                     {"frmFindCqbQikan", "超强版查询期刊数据库", "期刊查询条件", "选中当前期刊", " 条期刊！",
                      {"ISSN：", "刊名拼音：", "期刊名称：", "统一刊号："}},
                     {{"期刊名称", "", 200}, {"ISSN", "", 100}, {"主编信息", "", 100},
                      {"期刊价格", "价格", 100}, {"中图分类", "", 60}, {"分类名称", "", 100},
                      {"出版社名", "", 200}, {"出版地点", "", 0}}) {}

bool TfrmFindCqbQikan::CopyCurrentRow() {
  using catalogue::periodicals::frmqiKan;
  if (!frmqiKan || !Editing(frmqiKan->ADOQuery1)) return false;
  // The copy returns what SetPriceField gave for the price, and that goes on to TellFoundPrice.
  // The empty second member stands for getSsh, which the periodical copy does not call.
  TellFoundPrice(CopyMasterQikanRow(ADOQuery1, {&frmqiKan->ADOQuery1, {}}));
  return true;
}

namespace {

// Kept for the run once made; freed with the other windows.
QPointer<TfrmFindCqbBook> bookWindow;
// A QPointer turns null when its window is destroyed, so the next call builds a new one instead of
// using a dead pointer.
QPointer<TfrmFindCqbQikan> qikanWindow;

}  // namespace

void ShowFindCqbBook(catalogue::TfrmAddBook& form) {
  if (!bookWindow) {
    bookWindow = new TfrmFindCqbBook(form);
    shell::SkinForm(bookWindow);
  }
  bookWindow->ShowModal();
}

void ShowFindCqbQikan(catalogue::periodicals::TfrmAddqikan&) {
  if (!qikanWindow) {
    qikanWindow = new TfrmFindCqbQikan();
    shell::SkinForm(qikanWindow);
  }
  qikanWindow->ShowModal();
}

}  // namespace exchange::lookup
