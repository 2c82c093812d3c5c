/*
 * Provides the search windows for books, periodicals and readers on one shared base form. A
 * CatalogueFindKind holds what differs between them, such as table, search columns, tree caption
 * and layout name, and the derived constructors supply it and add their grid columns. The tree,
 * the search bar, the query builder and the buttons each build a statement and pass it to Run,
 * which reopens ADOQuery1 and so replaces the list in the grid. Table and column names are put
 * into the statements as text and come from the kind, while most values are bound as parameters.
 */
#include "queries/finds/CatalogueFinds.h"

#include "catalogue/ClassTree.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "queries/finds/FindSupport.h"
#include "shell/SearchBar.h"
#include "shell/SkinEngine.h"

namespace queries::finds {

using namespace platform::ui;
using grid::fvtCount;
using grid::fvtStaticText;
using grid::fvtSum;

// Lists cards with a time limit whose last day is before the bound date. A card that ends on that
// date is still valid and is left out.
QString CardExpirySql() {
  return QStringLiteral("select *  from [读者资料] where [无限制]='否'  and [截止日期]<? order by [读者编号]");
}

TCatalogueFindForm::TCatalogueFindForm(platform::db::Connection* connection, CatalogueFindKind kind)
    : ADOQuery1(connection), ADOQuery2(connection), kind_(std::move(kind)) {
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery1.SetReadOnly(true);

  // The constructor reads kind_ from here on, as the parameter was moved from in the initialiser
  // list.
  FindToolRow bar(this, kind_.caption);
  Panel6 = bar.Panel();
  // The buttons are added in the order of these calls, which puts the expiry button between the
  // list and the output buttons.
  AddListButtons(bar, this);
  if (kind_.readers)
    SpeedButton2 = bar.Button("SpeedButton2", QStringLiteral("到期查询"), [this] { SpeedButton2Click(); });
  AddOutputButtons(bar, this);

  // The radio buttons must be in the same order as kind_.columns, because SpeedButton1Click turns
  // the checked one into an index into that array.
  const shell::SearchBar search = shell::MakeSearchBar(
      this, "SpeedButton1", [this] { SpeedButton1Click(); },
      {kind_.radioCaptions[0], kind_.radioCaptions[1], kind_.radioCaptions[2]}, 96);
  Panel2 = search.panel;
  Edit1 = search.edit;
  SpeedButton1 = search.button;
  RadioButton1 = search.radios.at(0);
  RadioButton2 = search.radios.at(1);
  RadioButton3 = search.radios.at(2);
  RadioButton1->SetChecked(true);
  CheckBox1 = search.fuzzy;
  // The card reader button is made for the reader window alone, so code shared by the three
  // windows must not use BitBtn6 without testing kind_.readers.
  if (kind_.readers) {
    BitBtn6 = new TBitBtn(Panel2, QStringLiteral("读卡"));
    BitBtn6->SetName(QStringLiteral("BitBtn6"));
    BitBtn6->SetBounds(CheckBox1->Left() + 98, 4, 70, 26);  // after 模糊查询
    BitBtn6->OnClick = [this](TObject*) { BitBtn6Click(); };
  }

  TreeView1 = new TTreeView(this);
  TreeView1->SetName(QStringLiteral("TreeView1"));
  TreeView1->SetReadOnly(true);
  TreeView1->setHeaderHidden(true);
  TreeView1->SetAlign(alLeft);
  TreeView1->SetWidth(180);
  TreeView1->OnClick = [this](TObject*) { TreeView1Click(); };

  DBGridGx1 = MakeFindGrid(this, &DataSource1);
  // Adds to the options the grid already has, so what MakeFindGrid set is kept.
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, kind_.colours, true);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

// The one way to fill the main list. Whatever was shown before is replaced, so a search does not
// narrow the result of the previous one.
bool TCatalogueFindForm::Run(const QString& sql, const QVariantList& params) {
  return OpenList(ADOQuery1, sql, params);
}

// For books and the column 入库时间 this gives "select * from [书籍资料] where [入库时间]=? order by [书籍编号]"
// with today's date bound. The column name goes in as text, so it must be a column of the window's
// table.
void TCatalogueFindForm::ShowToday(const QString& dateColumn) {
  // The number of blanks makes no difference to the SQL.
  const QString blank = kind_.readers ? QStringLiteral("  ") : QStringLiteral(" ");
  Run("select *" + blank + "from [" + kind_.table + "] where [" + dateColumn + "]=? order by [" +
          kind_.orderColumn + "]",
      {TodayText()});
}

void TCatalogueFindForm::FormShow() {
  // The layout name is the one SpeedButton13Click passes when columns are chosen, so each window
  // gets back its own choice.
  shell::lists::LoadLayout(*DBGridGx1->Columns(), kind_.layout);
  if (kind_.readers) {
    BuildReaderTypes();
  } else {
    // Books and periodicals share the book classification tree. The node for everything is added
    // after the loaded tree, while the reader list begins with it.
    catalogue::LoadOrBuildTree(*ADOQuery1.GetConnection(), QString::fromUtf8(catalogue::kBookTreeTable),
                               QString::fromUtf8(catalogue::kBookTreeCache), TreeView1);
    TreeView1->AddChild(nullptr, kind_.allNode);
  }
  Edit1->Clear();
  Edit1->SetFocus();
}

// Runs on each show, so reader types added in the meantime appear. If the query cannot be opened,
// the node for all readers is still there. ADOQuery2 is used so that the list in ADOQuery1 is not
// disturbed.
void TCatalogueFindForm::BuildReaderTypes() {
  TreeView1->Clear();
  TreeView1->AddChild(nullptr, kind_.allNode);
  if (!OpenList(ADOQuery2, QStringLiteral("select * from [读者类型] order by [类型名称]"))) return;
  for (ADOQuery2.First(); !ADOQuery2.Eof(); ADOQuery2.Next())
    TreeView1->AddChild(nullptr, ADOQuery2.FieldByName(QStringLiteral("类型名称"))->AsString());
  ADOQuery2.Close();
}

void TCatalogueFindForm::SpeedButton1Click() {
  // With the third button checked i is 2, which for books is 书籍名称; the first column is used when
  // neither of the others is checked.
  int i = RadioButton2->Checked() ? 1 : RadioButton3->Checked() ? 2 : 0;
  // The statement is left open after the column name. QuickSearch completes it from the text and
  // the fuzzy box, then hands it over with its parameters.
  shell::QuickSearch(Edit1, Edit1->Text(), CheckBox1->Checked(),
                     "select * from [" + kind_.table + "]  where [" + kind_.columns[i] + "]",
                     [this](const QString& sql, const QVariantList& params) { Run(sql, params); });
}

void TCatalogueFindForm::TreeView1Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  // Tested before the other cases, because this caption is neither a reader type nor a class with
  // a code.
  if (node->Text() == kind_.allNode) {
    SpeedButton20Click();
    return;
  }
  if (kind_.readers) {
    // For readers the node's caption is the type name itself, as BuildReaderTypes put it there, so
    // it is compared whole.
    Run("select * from [读者资料] where [读者类型]=?", {node->Text()});
    return;
  }
  // The class and all its subclasses: the codes that begin with the node's code.
  Run("select * from [" + kind_.table + "]" +
      catalogue::ClassFilter(QStringLiteral("中图分类"), catalogue::CaptionCode(node->Text())));
}

void TCatalogueFindForm::SpeedButton19Click() {
  // The query builder is made on first use and kept in frmFindTy. When it is cancelled the
  // callback does not run and the list stays as it is.
  queries::AskWhereAndOpen(frmFindTy, ADOQuery1.GetConnection(), kind_.table, shell::SkinForm,
                           [this](const QString& sql) { Run(sql); });
}

void TCatalogueFindForm::SpeedButton20Click() {
  Run("select * from [" + kind_.table + "] order by [" + kind_.orderColumn + "]");
}

void TCatalogueFindForm::SpeedButton13Click() { shell::lists::ChooseColumns(DBGridGx1, kind_.layout); }

void TCatalogueFindForm::SpeedButton23Click() { shell::lists::PrintGrid(PrintDBGridGx1, kind_.printTitle); }

void TCatalogueFindForm::SpeedButton24Click() { ExportFindGrid(DBGridGx1); }

// The number read is put into the edit and searched like typed text. When no number is read, both
// the edit and the list stay as they were.
void TCatalogueFindForm::BitBtn6Click() {
  QString number;
  if (!ReadCardNumber(&number)) return;
  Edit1->SetText(number);
  SpeedButton1Click();
}

// Today's date is bound, so a card that runs out today is not listed yet.
void TCatalogueFindForm::SpeedButton2Click() { Run(CardExpirySql(), {TodayText()}); }

// ---- The three windows ----

Tfrmbookfind::Tfrmbookfind(platform::db::Connection* connection)
    : TCatalogueFindForm(connection,
                         {QStringLiteral("书籍资料查询"),
                          QStringLiteral("书籍资料"),
                          {QStringLiteral("按书籍编号"), QStringLiteral("按书名拼音"), QStringLiteral("按书籍名称")},
                          {QStringLiteral("书籍编号"), QStringLiteral("拼音"), QStringLiteral("书籍名称")},
                          QStringLiteral("全部图书"),
                          QStringLiteral("书籍编号"),
                          QStringLiteral("bookfind"),
                          shell::lists::RowColours::Stock,
                          QStringLiteral("书籍资料报表")}) {
  SetName(QStringLiteral("frmbookfind"));
  AddColumns(DBGridGx1,
             {{"", "序号", 40}, {"在馆状态", "", 60}, {"书籍编号", "", 90, fvtStaticText, "本页合计"},
              {"书籍名称", "", 160, fvtCount}, {"当前本数", "卷册号", 60}, {"标准ISBN", "ISBN", 110},
              {"作者信息", "", 100}, {"中图分类", "分类号", 70}, {"分类名称", "", 90}, {"种次号", "", 50},
              {"索书号", "", 90}, {"书籍价格", "", 80, fvtSum}, {"藏书总量", "", 60, fvtSum},
              {"馆内剩余", "", 60, fvtSum}, {"出版社名", "", 120}, {"出版地点", "", 70}, {"出版日期", "", 70},
              {"书籍页码", "", 60}, {"密级", "", 50}, {"馆藏地", "", 70}, {"存放位置", "", 70},
              {"书籍开本", "", 60}, {"所属语种", "", 60}, {"配送物品", "", 60}, {"书籍版次", "", 60},
              {"所属丛书", "", 70}, {"印刷版面", "", 60}, {"借出次数", "", 60, fvtSum}, {"入库时间", "", 80},
              {"备注信息", "", 100}, {"内容简介", "", 100}});
  // Index 11 is 书籍价格, counting the list above from 0; a column inserted before it moves the index.
  // The footer has a format of its own, so the sum needs the currency format as well.
  grid::TColumnGx* price = DBGridGx1->Columns()->ColumnAt(11);
  price->SetDisplayFormat(QStringLiteral("￥,0.00"));
  price->Footer()->SetDisplayFormat(QStringLiteral("￥,0.00"));
}

// The values of the kind are taken by position. Two neighbouring strings that change places still
// compile, and the mistake shows up as a wrong caption or a failing statement.
Tfrmqikanfind::Tfrmqikanfind(platform::db::Connection* connection)
    : TCatalogueFindForm(connection,
                         {QStringLiteral("期刊资料查询"),
                          QStringLiteral("期刊资料"),
                          {QStringLiteral("按期刊编号"), QStringLiteral("按期刊拼音"), QStringLiteral("按期刊名称")},
                          {QStringLiteral("期刊编号"), QStringLiteral("拼音"), QStringLiteral("期刊名称")},
                          QStringLiteral("全部期刊"),
                          QStringLiteral("期刊编号"),
                          QStringLiteral("qkfind"),
                          shell::lists::RowColours::Stock,
                          QStringLiteral("期刊资料报表")}) {
  SetName(QStringLiteral("frmqikanfind"));
  AddColumns(DBGridGx1,
             {{"", "序号", 40}, {"在馆状态", "", 60, fvtStaticText, "合计"}, {"期刊编号", "", 90, fvtCount},
              {"期刊名称", "", 160}, {"标准ISSN", "", 100}, {"主编信息", "", 100}, {"期刊价格", "", 80, fvtSum},
              {"中图分类", "", 70}, {"分类名称", "", 90}, {"馆藏总量", "", 60, fvtSum},
              {"馆内剩余", "", 60, fvtSum}, {"期刊刊次", "", 60}, {"出版社名", "", 120}, {"出版地点", "", 70},
              {"所属语种", "", 60}, {"配送物品", "", 60}, {"存放位置", "", 70}, {"期刊开本", "", 60},
              {"期刊刊期", "", 60}, {"总刊次数", "", 60}, {"期刊页数", "", 60}, {"借出次数", "", 60, fvtSum},
              {"入库时间", "", 80}});
  // 期刊价格 is entry 6 of the list above, counted from 0.
  grid::TColumnGx* price = DBGridGx1->Columns()->ColumnAt(6);
  price->SetDisplayFormat(QStringLiteral("￥,0.00"));
  price->Footer()->SetDisplayFormat(QStringLiteral("￥,0.00"));
}

// The one window that passes the final true. It turns on the expiry and card buttons and fills the
// tree with reader types in place of book classes.
Tfrmreaderfind::Tfrmreaderfind(platform::db::Connection* connection)
    : TCatalogueFindForm(connection,
                         {QStringLiteral("读者资料查询"),
                          QStringLiteral("读者资料"),
                          {QStringLiteral("按读者编号"), QStringLiteral("按姓名拼音"), QStringLiteral("按读者姓名")},
                          {QStringLiteral("读者编号"), QStringLiteral("拼音"), QStringLiteral("读者姓名")},
                          QStringLiteral("全部读者"),
                          QStringLiteral("读者编号"),
                          QStringLiteral("readerfind"),
                          shell::lists::RowColours::OddAndFirst,
                          QStringLiteral("读者资料报表"),
                          true}) {
  SetName(QStringLiteral("frmreaderfind"));
  AddColumns(DBGridGx1,
             {{"", "序号", 40}, {"读者状态", "", 60, fvtStaticText, "合计"}, {"读者编号", "", 90, fvtCount},
              {"读者姓名", "", 80}, {"读者性别", "", 50}, {"读者类型", "", 80}, {"单位部门", "", 100},
              {"押金金额", "", 80, fvtSum}, {"出生日期", "", 80}, {"办证日期", "", 80}, {"截止日期", "", 80},
              {"联系电话", "", 100}, {"电子邮件", "", 120}, {"联系地址", "", 150}, {"借阅次数", "", 60, fvtSum},
              {"无限制", "", 50}});
  // 押金金额 is entry 7, counted from 0; its footer sums the deposits of the listed readers.
  grid::TColumnGx* deposit = DBGridGx1->Columns()->ColumnAt(7);
  deposit->SetDisplayFormat(QStringLiteral("￥,0.00"));
  deposit->Footer()->SetDisplayFormat(QStringLiteral("￥,0.00"));
}

}  // namespace queries::finds
