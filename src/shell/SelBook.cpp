#include "shell/SelBook.h"

#include <QStyle>

#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"

#include "grid/DBGridGx.h"

namespace shell {

using namespace platform::ui;

TfrmSelBook* frmSelBook = nullptr;

namespace {

// Columns in order: field, title ("" = the field name), footer, red bold.
const struct {
  const char* field;
  const char* title;
  grid::TFooterValueType footer;
  bool marked;
} kColumns[] = {
    {"书籍编号", "", grid::fvtCount, false}, {"书籍名称", "", grid::fvtNon, false},
    {"当前本数", "卷册号", grid::fvtNon, false}, {"标准ISBN", "", grid::fvtNon, false},
    {"中图分类", "", grid::fvtNon, false},   {"分类名称", "", grid::fvtNon, false},
    {"种次号", "", grid::fvtNon, false},     {"索书号", "", grid::fvtNon, false},
    {"书籍价格", "", grid::fvtSum, true},    {"作者信息", "", grid::fvtNon, false},
    {"密级", "", grid::fvtNon, false},       {"藏书总量", "", grid::fvtSum, true},
    {"馆内剩余", "", grid::fvtSum, false},   {"出版社名", "", grid::fvtNon, false},
    {"出版地点", "", grid::fvtNon, false},   {"出版日期", "", grid::fvtNon, false},
    {"书籍页码", "", grid::fvtNon, false},   {"存放位置", "", grid::fvtNon, false},
    {"书籍开本", "", grid::fvtNon, false},   {"所属语种", "", grid::fvtNon, false},
    {"配送物品", "", grid::fvtNon, false},   {"书籍版次", "", grid::fvtNon, false},
    {"所属丛书", "", grid::fvtNon, false},   {"印刷版面", "", grid::fvtNon, false},
    {"入库时间", "", grid::fvtNon, false},
};

}  // namespace

TfrmSelBook::TfrmSelBook() {
  SetName(QStringLiteral("frmSelBook"));
  SetCaption(QStringLiteral("选择书籍"));
  SetPosition(poScreenCenter);
  SetClientWidth(760);
  SetClientHeight(360);
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(34);
  SpeedButton1 = new TSpeedButton(Panel1, QStringLiteral("确定"));
  SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetFlat(true);
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton1->SetGlyph(style()->standardIcon(QStyle::SP_DialogApplyButton));
  SpeedButton1->SetBounds(6, 3, 76, 28);
  SpeedButton1->OnClick = [this](TObject*) { Choose(true); };
  SpeedButton2 = new TSpeedButton(Panel1, QStringLiteral("取消"));
  SpeedButton2->SetName(QStringLiteral("SpeedButton2"));
  SpeedButton2->SetFlat(true);
  SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton2->SetGlyph(style()->standardIcon(QStyle::SP_DialogCancelButton));
  SpeedButton2->SetBounds(86, 3, 76, 28);
  SpeedButton2->OnClick = [this](TObject*) { Choose(false); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect);
  DBGridGx1->SetUseMultiTitle(true);
  DBGridGx1->SetFooterRowCount(1);
  DBGridGx1->SumList()->SetActive(true);  // the count and sum footers follow the rows
  for (const auto& c : kColumns) {
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(c.field));
    // Every column says what it holds, whatever data set the picker is shown over.
    column->Title()->SetCaption(QString::fromUtf8(*c.title ? c.title : c.field));
    if (c.footer != grid::fvtNon) column->Footer()->SetValueType(c.footer);
    if (c.marked) {
      grid::CellFont font = column->Font();
      font.font.setBold(true);
      font.color = Qt::red;
      column->SetFont(font);
    }
  }
  DBGridGx1->OnDblClick = [this](TObject*) { Choose(true); };
  DBGridGx1->SetDataSource(&DataSource1);
  frmSelBook = this;
}

TfrmSelBook::~TfrmSelBook() {
  if (frmSelBook == this) frmSelBook = nullptr;
}

void TfrmSelBook::FormShow() { Confirmed = false; }

void TfrmSelBook::Choose(bool confirmed) {
  Confirmed = confirmed;
  Close();
}

bool ChooseBookRow(platform::db::DataSet& rows, QWidget* below, bool make) {
  if (rows.RecordCount() < 2) return true;
  TfrmSelBook* picker = frmSelBook;
  if (!picker && make) picker = platform::ui::Application::Instance().CreateForm<TfrmSelBook>();
  if (!picker) return false;
  if (below) platform::ui::PlaceBelow(picker, below);
  picker->DataSource1.SetDataSet(&rows);
  picker->ShowModal();
  picker->DataSource1.SetDataSet(nullptr);
  return picker->Confirmed;
}

}  // namespace shell
