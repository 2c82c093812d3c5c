/*
 * Lets the user pick one row of the caller's result in a modal grid. ChooseBookRow lends the data
 * set to the picker, runs it, takes the data set back and reads Confirmed, which FormShow resets
 * and Choose sets. One picker is kept in frmSelBook and used again by later calls.
 */
#include "shell/SelBook.h"

#include <QStyle>

#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"

#include "grid/DBGridGx.h"
#include "shell/PickerFrame.h"

namespace shell {

using namespace platform::ui;

TfrmSelBook* frmSelBook = nullptr;

namespace {

// Columns in order: field, title ("" = the field name), width, footer, red bold. The widths are
// set: the text fields are wide enough for 255 characters, which would push the title off screen.
const struct {
  const char* field;
  const char* title;
  int width;
  grid::TFooterValueType footer;
  bool marked;
} kColumns[] = {
    {"书籍编号", "", 90, grid::fvtCount, false}, {"书籍名称", "", 200, grid::fvtNon, false},
    {"当前本数", "卷册号", 60, grid::fvtNon, false}, {"标准ISBN", "", 110, grid::fvtNon, false},
    {"中图分类", "", 70, grid::fvtNon, false},   {"分类名称", "", 100, grid::fvtNon, false},
    {"种次号", "", 60, grid::fvtNon, false},     {"索书号", "", 90, grid::fvtNon, false},
    {"书籍价格", "", 70, grid::fvtSum, true},    {"作者信息", "", 100, grid::fvtNon, false},
    {"密级", "", 50, grid::fvtNon, false},       {"藏书总量", "", 70, grid::fvtSum, true},
    {"馆内剩余", "", 70, grid::fvtSum, false},   {"出版社名", "", 150, grid::fvtNon, false},
    {"出版地点", "", 80, grid::fvtNon, false},   {"出版日期", "", 80, grid::fvtNon, false},
    {"书籍页码", "", 70, grid::fvtNon, false},   {"存放位置", "", 80, grid::fvtNon, false},
    {"书籍开本", "", 70, grid::fvtNon, false},   {"所属语种", "", 70, grid::fvtNon, false},
    {"配送物品", "", 80, grid::fvtNon, false},   {"书籍版次", "", 70, grid::fvtNon, false},
    {"所属丛书", "", 100, grid::fvtNon, false},  {"印刷版面", "", 70, grid::fvtNon, false},
    {"入库时间", "", 130, grid::fvtNon, false},
};

}  // namespace

TfrmSelBook::TfrmSelBook() {
  Panel1 = MakePickerFrame(this, QStringLiteral("frmSelBook"), QStringLiteral("选择书籍"), poScreenCenter);
  SpeedButton1 = MakeGlyphButton(Panel1, "SpeedButton1", QStringLiteral("确定"), QStyle::SP_DialogApplyButton, 6);
  SpeedButton1->OnClick = [this](TObject*) { Choose(true); };
  SpeedButton2 = MakeGlyphButton(Panel1, "SpeedButton2", QStringLiteral("取消"), QStyle::SP_DialogCancelButton, 86);
  SpeedButton2->OnClick = [this](TObject*) { Choose(false); };

  DBGridGx1 = MakePickerGrid(this);
  for (const auto& c : kColumns) {
    // The table gives the columns from left to right. For 当前本数 the heading is 卷册号; the others show
    // their field name.
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(c.field));
    // Every column says what it holds, whatever data set the picker is shown over.
    column->Title()->SetCaption(QString::fromUtf8(*c.title ? c.title : c.field));
    column->SetWidth(c.width);
    // Footer and mark are independent: 书籍价格 has a sum and the mark, 馆内剩余 a sum alone.
    if (c.footer != grid::fvtNon) column->Footer()->SetValueType(c.footer);
    if (c.marked) MarkColumn(column);
  }
  DBGridGx1->OnDblClick = [this](TObject*) { Choose(true); };
  DBGridGx1->SetDataSource(&DataSource1);
  // Stored by the constructor itself, so ChooseBookRow finds this picker next time instead of
  // making another.
  frmSelBook = this;
}

TfrmSelBook::~TfrmSelBook() {
  if (frmSelBook == this) frmSelBook = nullptr;
}

// A picker used again still holds its last answer. Closing it without going through Choose would
// otherwise report an earlier yes.
void TfrmSelBook::FormShow() { Confirmed = false; }

// Confirmed is set before Close, since ChooseBookRow reads it as soon as ShowModal returns.
void TfrmSelBook::Choose(bool confirmed) {
  Confirmed = confirmed;
  Close();
}

bool ChooseBookRow(platform::db::DataSet& rows, QWidget* below, bool make) {
  // An empty result also returns true without showing anything, so a caller that needs a row has
  // to test for one itself.
  if (rows.RecordCount() < 2) return true;
  TfrmSelBook* picker = frmSelBook;
  if (!picker && make) picker = platform::ui::Application::Instance().CreateForm<TfrmSelBook>();
  // With no picker and make false the answer is the same as for a cancel.
  if (!picker) return false;
  if (below) platform::ui::PlaceBelow(picker, below);
  picker->DataSource1.SetDataSet(&rows);
  picker->ShowModal();
  // The picker outlives this call but the data set is the caller's and may not, so the link is cut
  // before returning.
  picker->DataSource1.SetDataSet(nullptr);
  return picker->Confirmed;
}

}  // namespace shell
