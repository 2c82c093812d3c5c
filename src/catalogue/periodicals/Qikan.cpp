/*
 * Shows 期刊资料 page by page, with ListFilter as the state shared by searches, tree clicks, paging
 * and totals. A command sets ListFilter and calls elseFind, which counts rows and stock, works out
 * the number of pages and goes to the first or last one; execSql turns ListPage into a statement
 * and OpenList runs it. Moving to another row makes DataSource1DataChange load its cover,
 * borrowers and history. FormShow has to read the page size before the first load. Adding and
 * editing put ADOQuery1 itself into insert or edit state and then open the dialog.
 */
#include "catalogue/periodicals/Qikan.h"

#include <QCursor>
#include <QImage>

#include "catalogue/ClassTree.h"
#include "catalogue/Transaction.h"
#include "catalogue/periodicals/AddQikan.h"
#include "catalogue/periodicals/GridParts.h"
#include "catalogue/periodicals/QikanMulu.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "queries/FindTy.h"
#include "shell/DaoChu.h"
#include "shell/Dm.h"
#include "shell/Login.h"
#include "shell/SkinEngine.h"
#include "shell/helpers/Pinyin.h"
#include "shell/lists/ListServices.h"

namespace catalogue::periodicals {

using namespace platform::ui;
using platform::db::Connection;
using platform::db::DataSetState;
using platform::db::Query;

TfrmqiKan* frmqiKan = nullptr;

namespace {

// Mode 1 treats a row as a single copy whose 在馆状态 says whether it is out; other values compare
// 馆藏总量 with 馆内剩余. Mode 1 also applies while there is no login form.
int OneToOne() { return shell::frmlogin ? shell::frmlogin->OneToOneMode : 1; }

// The function-local static is built on first use, so the hook can be set from other start-up code
// whatever the order of initialisation.
PeriodicalLabelHook& LabelHook() {
  static PeriodicalLabelHook hook;
  return hook;
}

}  // namespace

// A new record is one copy, present. Total and remaining start equal and the state is 在馆, so
// SpeedButton16Click sees it as not lent in either mode. The query must already be in insert or
// edit state.
void SetNewPeriodicalDefaults(Query& query) {
  query.FieldByName("入库时间")->SetValue(platform::clock::Today());
  query.FieldByName("在馆状态")->SetAsString(QStringLiteral("在馆"));
  query.FieldByName("馆藏总量")->SetAsInteger(1);
  query.FieldByName("馆内剩余")->SetAsInteger(1);
}

// Opens the list query on a narrow select because Append needs an open dataset, then appends. The
// rows shown before are gone until the list is loaded again, which FormShow does.
void PrepareNewPeriodical(TfrmqiKan& list) {
  OpenSql(list.ADOQuery1, QStringLiteral("select * from [期刊资料] where [期刊编号]='0'"));
  list.ADOQuery1.Append();
  SetNewPeriodicalDefaults(list.ADOQuery1);
}

// All four queries share the one connection. The global pointer is set first, and the data-change
// handler is attached only after BuildLayout, since it uses the image control made there.
TfrmqiKan::TfrmqiKan(Connection* connection)
    : ADOQuery1(connection), ADOQuery4(connection), ADOQuery5(connection), ADOQuery6(connection) {
  frmqiKan = this;
  SetName(QStringLiteral("frmqiKan"));
  SetCaption(QStringLiteral("期刊资料管理"));
  SetPosition(poDesktopCenter);
  SetWindowState(wsMaximized);
  SetClientWidth(1000);
  SetClientHeight(640);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  // Borrowers and history are joins over three tables and are only for display, so both queries
  // are read-only.
  ADOQuery4.SetReadOnly(true);
  ADOQuery5.SetReadOnly(true);
  BuildLayout();
  // A null field means the row as a whole changed. Changes to a single field are ignored, or each
  // edited value would run the detail queries again.
  DataSource1.OnDataChange = [this](platform::db::DataSource&, platform::db::Field* field) {
    if (!field) DataSource1DataChange();
  };
}

// Clears the global only while it refers to this window, so a later instance keeps its pointer.
TfrmqiKan::~TfrmqiKan() {
  if (frmqiKan == this) frmqiKan = nullptr;
}

// Creates the controls and wires their events; no data is loaded until FormShow. The grids are
// tied to their data sources here and fill when the queries open.
void TfrmqiKan::BuildLayout() {
  Panel6 = new TPanel(this);
  Panel6->SetName(QStringLiteral("Panel6"));
  Panel6->SetAlign(alTop);
  Panel6->SetHeight(44);
  Panel6->SetColor(kPanelColor);
  int left = 4;
  // left is captured by reference and moves 70 per call, so call order is screen order. Fourteen
  // buttons start at 4, and the last runs from 914 to 982, just inside the client width of 1000.
  // One more would not fit.
  auto bar = [&](const char* name, const QString& caption) {
    auto* b = new TSpeedButton(Panel6, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(left, 6, 68, 32);
    left += 70;
    return b;
  };
  SpeedButton13 = bar("SpeedButton13", QStringLiteral("设置列选"));
  SpeedButton14 = bar("SpeedButton14", QStringLiteral("添加期刊"));
  SpeedButton15 = bar("SpeedButton15", QStringLiteral("修改资料"));
  SpeedButton16 = bar("SpeedButton16", QStringLiteral("删除期刊"));
  SpeedButton17 = bar("SpeedButton17", QStringLiteral("删除选中"));
  SpeedButton18 = bar("SpeedButton18", QStringLiteral("选中操作"));
  SpeedButton19 = bar("SpeedButton19", QStringLiteral("高级查询"));
  SpeedButton20 = bar("SpeedButton20", QStringLiteral("显示全部"));
  SpeedButton21 = bar("SpeedButton21", QStringLiteral("打印条码"));
  SpeedButton22 = bar("SpeedButton22", QStringLiteral("条码设计"));
  SpeedButton23 = bar("SpeedButton23", QStringLiteral("报表打印"));
  SpeedButton24 = bar("SpeedButton24", QStringLiteral("导出数据"));
  SpeedButton25 = bar("SpeedButton25", QStringLiteral("退出操作"));
  SpeedButton2 = bar("SpeedButton2", QStringLiteral("期刊目录"));
  SpeedButton21->OnClick = [this](TObject*) { SpeedButton21Click(); };
  SpeedButton22->OnClick = [this](TObject*) { SpeedButton22Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton13->OnClick = [this](TObject*) { SpeedButton13Click(); };
  SpeedButton14->OnClick = [this](TObject*) { SpeedButton14Click(); };
  SpeedButton15->OnClick = [this](TObject*) { SpeedButton15Click(); };
  SpeedButton16->OnClick = [this](TObject*) { SpeedButton16Click(); };
  SpeedButton17->OnClick = [this](TObject*) { SpeedButton17Click(); };
  SpeedButton19->OnClick = [this](TObject*) { SpeedButton19Click(); };
  SpeedButton20->OnClick = [this](TObject*) { SpeedButton20Click(); };
  SpeedButton23->OnClick = [this](TObject*) { SpeedButton23Click(); };
  // SpeedButton18 and SpeedButton24 get no click handler here; PopupBelow ties each of them to its
  // menu further down.
  SpeedButton25->OnClick = [this](TObject*) { Close(); };

  PopupMenu1 = new TPopupMenu(this);
  N8 = AddItem(PopupMenu1, "N8", QStringLiteral("【只显示选中记录】"), [this] { N8Click(); });
  N10 = AddItem(PopupMenu1, "N10", QStringLiteral("【选中全部记录】"), [this] { N10Click(); });
  N12 = AddItem(PopupMenu1, "N12", QStringLiteral("【把选中记录变为不选中】"), [this] { N12Click(); });
  N14 = AddItem(PopupMenu1, "N14", QStringLiteral("【批量获取期刊名称拼音简码】"), [this] { N14Click(); });
  PopupBelow(SpeedButton18, PopupMenu1);
  PopupMenu4 = new TPopupMenu(this);
  using shell::lists::ExportKind;
  const std::tuple<const char*, const char*, ExportKind> exports[] = {
      {"MenuItem13", "导出数据到Excel", ExportKind::Excel},
      {"MenuItem18", "导出数据到Word", ExportKind::Word},
      {"N35", "导出数据到文本文件(.txt)", ExportKind::Text},
      {"N37", "导出数据到网页文件(.htm)", ExportKind::Html}};
  for (const auto& [name, caption, kind] : exports) {
    // The copy is needed because a C++17 lambda cannot capture a structured binding. Capturing k
    // by value also keeps it valid after the loop has ended.
    const ExportKind k = kind;
    AddItem(PopupMenu4, name, QString::fromUtf8(caption), [this, k] { shell::lists::ExportGrid(DBGridGx1, k); });
  }
  PopupBelow(SpeedButton24, PopupMenu4);

  // Search bar.
  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alTop);
  Panel2->SetHeight(34);
  Edit1 = new TEdit(Panel2);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(6, 5, 180, 24);
  // Enter starts the search. Setting key to 0 swallows the character so the edit control does not
  // process it as well.
  Edit1->OnKeyPress = [this](TObject*, char16_t& key) {
    if (key != u'\r') return;
    key = 0;
    SpeedButton1Click();
  };
  SpeedButton1 = new TSpeedButton(Panel2, QStringLiteral("查询"));
  SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetBounds(190, 4, 56, 26);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  int x = 256;
  // Steps x by 94 from 256, which leaves it at 538 after three buttons; the check box after them
  // is placed from that value, at 544.
  auto radio = [&](const char* name, const QString& caption) {
    auto* r = new TRadioButton(Panel2, caption);
    r->SetName(QString::fromLatin1(name));
    r->SetBounds(x, 8, 92, 20);
    x += 94;
    return r;
  };
  RadioButton1 = radio("RadioButton1", QStringLiteral("按期刊编号"));
  RadioButton2 = radio("RadioButton2", QStringLiteral("按期刊拼音"));
  RadioButton3 = radio("RadioButton3", QStringLiteral("按期刊名称"));
  RadioButton1->SetChecked(true);
  CheckBox1 = new TCheckBox(Panel2, QStringLiteral("模糊查询"));
  CheckBox1->SetName(QStringLiteral("CheckBox1"));
  CheckBox1->SetBounds(x + 6, 8, 90, 20);
  CheckBox1->SetChecked(true);

  // Page panel and totals at the bottom.
  Panel7 = new TPanel(this);
  Panel7->SetName(QStringLiteral("Panel7"));
  Panel7->SetAlign(alBottom);
  Panel7->SetHeight(34);
  auto caption = [](QWidget* parent, const QString& text, int left, int width) {
    auto* l = new TLabel(parent, text);
    l->SetBounds(left, 9, width, 18);
    return l;
  };
  caption(Panel7, QStringLiteral("页数："), 8, 40);
  Label15 = caption(Panel7, {}, 48, 70);
  Label15->SetName(QStringLiteral("Label15"));
  caption(Panel7, QStringLiteral("期刊总价："), 124, 70);
  Label7 = caption(Panel7, {}, 194, 130);
  Label7->SetName(QStringLiteral("Label7"));
  int bx = 560;
  // The four buttons stand at 560, 644, 728 and 812. elseFind enables or disables them together,
  // depending on whether the result needs more than one page.
  auto page = [&](const char* name, const QString& text) {
    auto* b = new TButton(Panel7, text);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(bx, 4, 80, 26);
    bx += 84;
    return b;
  };
  Button2 = page("Button2", QStringLiteral("第一页"));
  Button3 = page("Button3", QStringLiteral("上一页"));
  Button4 = page("Button4", QStringLiteral("下一页"));
  Button5 = page("Button5", QStringLiteral("最后一页"));
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  Panel4 = new TPanel(this);
  Panel4->SetName(QStringLiteral("Panel4"));
  Panel4->SetAlign(alBottom);
  Panel4->SetHeight(30);
  Panel4->SetColor(kPanelColor);
  Label4 = caption(Panel4, QStringLiteral("总行数："), 8, 150);
  Label17 = caption(Panel4, QStringLiteral("馆藏总量："), 170, 150);
  Label9 = caption(Panel4, QStringLiteral("借出数量："), 330, 150);
  Label12 = caption(Panel4, QStringLiteral("剩余数量："), 490, 150);

  TreeView1 = new TTreeView(this);
  TreeView1->SetName(QStringLiteral("TreeView1"));
  TreeView1->SetReadOnly(true);
  TreeView1->setHeaderHidden(true);
  TreeView1->SetAlign(alLeft);
  TreeView1->SetWidth(180);
  TreeView1->OnClick = [this](TObject*) { TreeView1Click(); };

  // Detail panel: borrowers and history, the cover at the right.
  Panel5 = new TPanel(this);
  Panel5->SetName(QStringLiteral("Panel5"));
  Panel5->SetAlign(alBottom);
  Panel5->SetHeight(170);
  Image1 = new TImage(Panel5);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alRight);
  Image1->SetWidth(120);
  // Stretch with Proportional scales a cover to the panel without distorting it.
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  PageControl1 = new TPageControl(Panel5);
  PageControl1->SetAlign(alClient);
  auto* tab1 = new TTabSheet(PageControl1, QStringLiteral("借阅人信息"));
  auto* tab2 = new TTabSheet(PageControl1, QStringLiteral("借阅历史"));
  DBGridGx2 = MakeGrid(tab1, "DBGridGx2", &DataSource4);
  DBGridGx2->SetAlign(alClient);
  DBGridGx2->SetReadOnly(true);
  // Footers name the totals, count the rows and add up 期刊价格.
  AddColumns(DBGridGx2, {{"读者编号", "", 80, grid::fvtStaticText, "合计"}, {"读者姓名", "", 70, grid::fvtNon, ""},
                         {"读者类型", "", 70, grid::fvtNon, ""}, {"期刊编号", "", 80, grid::fvtCount, ""},
                         {"期刊名称", "", 120, grid::fvtNon, ""}, {"中图分类", "", 70, grid::fvtNon, ""},
                         {"借阅日期", "", 80, grid::fvtNon, ""}, {"应还日期", "", 80, grid::fvtNon, ""},
                         {"期刊价格", "", 70, grid::fvtSum, ""}, {"主编信息", "", 90, grid::fvtNon, ""},
                         {"分类名称", "", 80, grid::fvtNon, ""}, {"出版社名", "", 100, grid::fvtNon, ""},
                         {"期刊刊次", "", 70, grid::fvtNon, ""}, {"期刊页数", "", 70, grid::fvtNon, ""},
                         {"操作员", "", 70, grid::fvtNon, ""}});
  DBGridGx3 = MakeGrid(tab2, "DBGridGx3", &DataSource5);
  DBGridGx3->SetAlign(alClient);
  DBGridGx3->SetReadOnly(true);
  // History shows 归还日期 where the borrowers grid has 应还日期, and adds 超期天数 and 罚款金额, the latter with
  // a sum. The first columns match the other grid, which lets the loop below treat both alike.
  AddColumns(DBGridGx3, {{"读者编号", "", 80, grid::fvtStaticText, "合计"}, {"读者姓名", "", 70, grid::fvtNon, ""},
                         {"读者类型", "", 70, grid::fvtNon, ""}, {"期刊编号", "", 80, grid::fvtCount, ""},
                         {"期刊名称", "", 120, grid::fvtNon, ""}, {"中图分类", "", 70, grid::fvtNon, ""},
                         {"借阅日期", "", 80, grid::fvtNon, ""}, {"归还日期", "", 80, grid::fvtNon, ""},
                         {"期刊价格", "", 70, grid::fvtSum, ""}, {"主编信息", "", 90, grid::fvtNon, ""},
                         {"分类名称", "", 80, grid::fvtNon, ""}, {"出版社名", "", 100, grid::fvtNon, ""},
                         {"期刊刊次", "", 70, grid::fvtNon, ""}, {"期刊页数", "", 70, grid::fvtNon, ""},
                         {"超期天数", "", 60, grid::fvtNon, ""}, {"罚款金额", "", 70, grid::fvtSum, ""},
                         {"操作员", "", 70, grid::fvtNon, ""}});
  // Positions 3, 4 and 5 are 期刊编号, 期刊名称 and 中图分类. They would be the same in every row, since both
  // queries select a single periodical. A column inserted before them shifts what is hidden.
  for (grid::TDBGridGx* g : {DBGridGx2, DBGridGx3})
    for (int i : {3, 4, 5}) g->Columns()->ColumnAt(i)->SetVisible(false);
  // Only the borrowers grid sorts by a title click.
  DBGridGx2->OnTitleClick = [this](QObject*, grid::TColumnGx* column) {
    // The borrowers query is closed while the list is empty or being edited, and there is nothing
    // to sort then.
    if (ADOQuery4.Active()) shell::lists::SortByTitle(ADOQuery4, column);
  };

  DBGridGx1 = MakeGrid(this, "DBGridGx1", &DataSource1);
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection);
  // The sums and the count in the footer are labelled 本页合计, for the loaded page. Figures for the
  // complete filter come from elseFind and go to the labels.
  AddColumns(DBGridGx1,
             {{"", "序号", 40, grid::fvtNon, ""}, {"选中", "", 36, grid::fvtNon, ""},
              {"在馆状态", "", 60, grid::fvtNon, ""}, {"期刊编号", "", 90, grid::fvtStaticText, "本页合计"},
              {"期刊名称", "", 160, grid::fvtCount, ""}, {"标准ISSN", "", 100, grid::fvtNon, ""},
              {"主编信息", "", 100, grid::fvtNon, ""}, {"期刊价格", "", 80, grid::fvtSum, ""},
              {"中图分类", "", 70, grid::fvtNon, ""}, {"分类名称", "", 90, grid::fvtNon, ""},
              {"馆藏总量", "", 60, grid::fvtSum, ""}, {"馆内剩余", "", 60, grid::fvtSum, ""},
              {"期刊刊次", "", 60, grid::fvtNon, ""}, {"出版社名", "", 120, grid::fvtNon, ""},
              {"出版地点", "", 70, grid::fvtNon, ""}, {"所属语种", "", 60, grid::fvtNon, ""},
              {"配送物品", "", 60, grid::fvtNon, ""}, {"存放位置", "", 70, grid::fvtNon, ""},
              {"期刊开本", "", 60, grid::fvtNon, ""}, {"期刊刊期", "", 60, grid::fvtNon, ""},
              {"总刊次数", "", 60, grid::fvtNon, ""}, {"期刊页数", "", 60, grid::fvtNon, ""},
              {"借出次数", "", 60, grid::fvtSum, ""}, {"入库时间", "", 80, grid::fvtNon, ""},
              {"备注信息", "", 100, grid::fvtNon, ""}});
  // 期刊价格 is at position 7 counted from 0. The number has to follow when columns are added before
  // it.
  grid::TColumnGx* price = DBGridGx1->Columns()->ColumnAt(7);
  price->SetDisplayFormat(QStringLiteral("￥,0.00"));
  price->Footer()->SetDisplayFormat(QStringLiteral("￥,0.00"));
  DBGridGx1->OnDblClick = [this](TObject*) { SpeedButton15Click(); };
  PopupMenu5 = new TPopupMenu(this);
  N3 = AddItem(PopupMenu5, "N3", QStringLiteral("添加目录"), [this] { N3Click(); });
  N4 = AddItem(PopupMenu5, "N4", QStringLiteral("目录管理"), [this] { N4Click(); });
  DBGridGx1->SetPopupMenu(PopupMenu5);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

// Takes effect on the buttons at the next FormShow, which is where their enabled state is set.
void SetPeriodicalLabelHook(PeriodicalLabelHook hook) { LabelHook() = std::move(hook); }

// The flag false prints and true, in SpeedButton22Click, opens the design. Both test the hook
// because invoking an empty std::function throws.
void TfrmqiKan::SpeedButton21Click() {
  if (LabelHook()) LabelHook()(ADOQuery1, false);
}

void TfrmqiKan::SpeedButton22Click() {
  if (LabelHook()) LabelHook()(ADOQuery1, true);
}

// Runs at each showing: it starts with all rows on page one and an empty search box, whatever was
// filtered before. The layout key qk must match the one in SpeedButton13Click.
void TfrmqiKan::FormShow() {
  for (TSpeedButton* b : {SpeedButton21, SpeedButton22}) b->SetEnabled(static_cast<bool>(LabelHook()));
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::Stock, true);
  shell::lists::LoadLayout(*DBGridGx1->Columns(), QStringLiteral("qk"));
  LoadOrBuildTree(Db(), QString::fromUtf8(kBookTreeTable), QString::fromUtf8(kBookTreeCache), TreeView1);
  // Read again at each showing, so a changed 分页记录 applies the next time the window opens. A
  // missing row counts as 1, and a stored 0 is raised to 1.
  OpenSql(ADOQuery6, QStringLiteral("select 分页记录 from [参数设置]"));
  // A page size below 1 would divide by zero and page nothing.
  ListPageSize = std::max(1, ADOQuery6.IsEmpty() ? 1 : ADOQuery6.Fields().front()->AsInteger());
  SpeedButton20Click();
  Edit1->Clear();
}

// Runs a complete statement in the list query and writes the page label, so ListPage and
// ListPageCount must be set beforehand. Filter values are already part of the text, hence the
// empty parameter list.
void TfrmqiKan::OpenList(const QString& sql) {
  Screen::Instance().SetCursor(crSQLWait);
  ADOQuery1.Close();
  ADOQuery1.SetSQL(sql);
  ADOQuery1.SetParams({});
  try {
    // The wait cursor is put back on both paths; a failed statement would otherwise leave it on
    // for the whole program. The error still reaches the caller, and the page label is not
    // updated.
    ADOQuery1.Open();
  } catch (...) {
    Screen::Instance().SetCursor(crDefault);
    throw;
  }
  Screen::Instance().SetCursor(crDefault);
  Label15->SetCaption(QString::number(ListPage) + "/" + QString::number(ListPageCount));
}

// Computes totals and page count for filter, then opens a page: f means the first, any other value
// the last. The page statement is built from ListFilter, not from the argument, so callers must
// have set both to the same text or the totals would describe other rows than the grid shows.
void TfrmqiKan::elseFind(const QString& filter, const QString& start) {
  const QString& F = filter;
  const QString head = QStringLiteral("select count(id) as 数量 from [期刊资料]");
  // An empty filter needs its own where; a filter that already begins with where is extended by
  // and. So no filter gives where [在馆状态]='在馆', and a class filter gives that filter followed by
  // and [在馆状态]='在馆'.
  const QString glue = F.isEmpty() ? QStringLiteral(" where ") : F + " and ";
  if (OneToOne() == 1) {
    OpenSql(ADOQuery6, head + glue + "[在馆状态]='在馆'");
    Label12->SetCaption(QStringLiteral("剩余数量：") + IntegerText(ADOQuery6, "数量"));
    OpenSql(ADOQuery6, head + glue + "[在馆状态]='借出'");
    Label9->SetCaption(QStringLiteral("借出数量：") + IntegerText(ADOQuery6, "数量"));
  } else {
    // With several copies per row, copies are added up instead of rows counted: a row with 馆藏总量 5
    // and 馆内剩余 3 adds 2 to lent and 3 to remaining.
    OpenSql(ADOQuery6, "select sum(馆藏总量-馆内剩余) as 借出,sum(馆内剩余) as 剩余 from [期刊资料]" + F);
    Label12->SetCaption(QStringLiteral("剩余数量：") + IntegerText(ADOQuery6, "剩余"));
    Label9->SetCaption(QStringLiteral("借出数量：") + IntegerText(ADOQuery6, "借出"));
  }
  // The value is price times copies, so 12.50 with 4 copies adds 50.00. Rows lacking a price drop
  // out of the sum.
  OpenSql(ADOQuery6,
          "select count(id) as 人数,sum(馆藏总量) as 总数量,sum(期刊价格*馆藏总量) as 总价格 from [期刊资料]" + F);
  ListRowCount = IntegerText(ADOQuery6, "人数").toInt();
  Label4->SetCaption(QStringLiteral("总行数：") + QString::number(ListRowCount));
  Label17->SetCaption(QStringLiteral("馆藏总量：") + IntegerText(ADOQuery6, "总数量"));
  // A sum over no rows is null in SQL, and it is shown as 0.00.
  const platform::db::Field* value = ADOQuery6.IsEmpty() ? nullptr : ADOQuery6.FieldByName("总价格");
  const double total = value && !value->IsNull() ? value->AsFloat() : 0.0;
  Label7->SetCaption(QStringLiteral("￥ ") + platform::text::FormatFloat(QStringLiteral("#,##0.00"), total));
  const bool paged = ListRowCount > ListPageSize;
  // Rounds up: 45 rows at 20 per page give (45+19)/20 = 3 pages. Exactly 20 rows are not paged and
  // count as one page, and the line below turns an empty result into 0 pages.
  ListPageCount = paged ? (ListRowCount + ListPageSize - 1) / ListPageSize : 1;
  if (ListRowCount == 0) ListPageCount = 0;
  for (TButton* b : {Button2, Button3, Button4, Button5}) b->SetEnabled(paged);
  if (start == QStringLiteral("f")) Button2Click();
  else Button5Click();
}

// Builds the statement for ListPage, in id order. ListFilter is either empty or a complete clause
// with a leading space and where, since it is joined directly to the table name.
void TfrmqiKan::execSql() {
  const QString top = "select top " + QString::number(ListPageSize) + " * from [期刊资料]";
  // The first page has nothing before it to skip.
  if (ListPage <= 1) {
    OpenList(top + ListFilter + " order by id");
    return;
  }
  // Finds the highest id among all earlier pages and takes the next rows above it. For page 3 at
  // 20 per page the inner select reads the first 40 ids, and the page begins after the 40th. The
  // filter and the order by id must be identical in both parts, or rows would be repeated or lost
  // between pages.
  const QString skip = "(select max(id) from (select top " + QString::number((ListPage - 1) * ListPageSize) +
                       " id from [期刊资料]" + ListFilter + " order by id) A )";
  OpenList(top + (ListFilter.isEmpty() ? QStringLiteral(" where ") : ListFilter + " and ") + "id>" + skip +
           " order by id");
}

void TfrmqiKan::Button2Click() {
  ListPage = 1;
  execSql();
}

// From page 3 this opens page 2. From page 2 or 1 it ends in Button2Click, which sets ListPage to
// 1 again, so it cannot stay below the first page.
void TfrmqiKan::Button3Click() {
  --ListPage;
  if (ListPage > 1) execSql();
  else Button2Click();
}

// Reaching or passing the last page goes through Button5Click, which sets ListPage back to
// ListPageCount. With 3 pages, a click on page 3 counts to 4 and comes back to 3.
void TfrmqiKan::Button4Click() {
  ++ListPage;
  if (ListPage < ListPageCount) execSql();
  else Button5Click();
}

// For an empty result ListPageCount is 0; execSql handles page 0 like page 1.
void TfrmqiKan::Button5Click() {
  ListPage = ListPageCount;
  execSql();
}

void TfrmqiKan::TreeView1Click() {
  TTreeNode* node = TreeView1->Selected();
  // Only nodes whose caption contains an asterisk carry a filter. Clicking any other one changes
  // nothing.
  if (!node || !node->Text().contains(u'*')) return;
  ListFilter = ClassFilter(QStringLiteral("中图分类"), CaptionCode(node->Text()));
  elseFind(ListFilter, QStringLiteral("f"));
}

// A box with only blanks is refused, but the text is otherwise used as typed, blanks included.
// With CheckBox1 ticked, 0012 is searched as %0012% and also finds it inside a longer number;
// unticked, the column must equal the text.
void TfrmqiKan::SpeedButton1Click() {
  const QString v = Edit1->Text();
  if (v.trimmed().isEmpty()) {
    MessageBox(QStringLiteral("请输入查询内容！"), QStringLiteral("提示"), MB_ICONEXCLAMATION);
    Edit1->SetFocus();
    return;
  }
  QString column = QStringLiteral("期刊编号");
  if (RadioButton2->Checked()) column = QStringLiteral("拼音");
  else if (RadioButton3->Checked()) column = QStringLiteral("期刊名称");
  // The typed text goes in quoted: the filter is reused in every page and total statement.
  ListFilter = CheckBox1->Checked() ? " where [" + column + "] like " + Connection::QuoteText("%" + v + "%")
                                    : " where [" + column + "]=" + Connection::QuoteText(v);
  elseFind(ListFilter, QStringLiteral("f"));
}

void TfrmqiKan::SpeedButton19Click() {
  // The query window is created at first use, then kept and shown again, so TableList is set on
  // each call.
  if (!frmFindTy) {
    frmFindTy = Application::Instance().CreateForm<queries::TfrmFindTy>(&Db());
    shell::SkinForm(frmFindTy);
  }
  frmFindTy->TableList = QStringLiteral("期刊资料");
  frmFindTy->ShowModal();
  // Cancelling leaves ListFilter and the rows as they were. WhereText comes as a bare condition,
  // so the where is added here.
  if (!frmFindTy->Confirmed) return;
  ListFilter = " where " + frmFindTy->WhereText;
  elseFind(ListFilter, QStringLiteral("f"));
}

// ListFilter must be emptied as well as the argument, because the page statements read ListFilter.
void TfrmqiKan::SpeedButton20Click() {
  ListFilter.clear();
  elseFind(QString(), QStringLiteral("f"));
}

// Refreshes the detail panel for the current row. With no row, or during an edit or insert, both
// loan queries are closed and the cover hidden, so details of another periodical are not left
// beside a new record.
void TfrmqiKan::DataSource1DataChange() {
  const DataSetState state = ADOQuery1.State();
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || state == DataSetState::Edit ||
      state == DataSetState::Insert) {
    ADOQuery4.Close();
    ADOQuery5.Close();
    Image1->SetVisible(false);
    return;
  }
  const QString file = ADOQuery1.FieldByName("图片")->AsString();
  // The name is looked up below bookpic in the program directory. No name or an unreadable file
  // leaves a null image, and the control is hidden.
  const QImage picture = file.isEmpty() ? QImage() : QImage(platform::ProgramPath("bookpic/" + file));
  Image1->SetPicture(picture);
  Image1->SetVisible(!picture.isNull());
  const QString id = QString::number(ADOQuery1.FieldByName("ID")->AsLargeInt());
  // Loans are linked by the periodical's ID and by 读者编号, so a loan whose reader is no longer in
  // 读者资料 is not listed. The id is a number turned into text, which needs no quoting.
  OpenSql(ADOQuery4,
          "select * from [期刊资料],[读者资料],[期刊借阅清单] where [期刊资料].[ID]=[期刊借阅清单].[期刊索引] and "
          "[读者资料].[读者编号]=[期刊借阅清单].[读者索引] and [期刊资料].[id]=" + id);
  OpenSql(ADOQuery5,
          "select * from [期刊资料],[读者资料],[期刊归还清单] where [期刊资料].[ID]=[期刊归还清单].[期刊索引] and "
          "[读者资料].[读者编号]=[期刊归还清单].[读者索引] and [期刊资料].[id]=" + id + " order by [读者编号]");
}

// The row is appended and given its defaults before the dialog opens. The reload afterwards runs
// however the dialog ended, returns to page one of the current filter and brings the totals up to
// date.
void TfrmqiKan::SpeedButton14Click() {
  if (!frmAddqikan) return;
  ADOQuery1.Append();
  SetNewPeriodicalDefaults(ADOQuery1);
  frmAddqikan->SetCaption(QStringLiteral("添加新期刊资料"));
  frmAddqikan->ShowModal();
  elseFind(ListFilter, QStringLiteral("f"));
}

// There is no reload after editing, so the page stays where it is; the totals below keep their
// values until the next load.
void TfrmqiKan::SpeedButton15Click() {
  if (!frmAddqikan || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  ADOQuery1.Edit();
  frmAddqikan->SetCaption(QStringLiteral("修改期刊资料"));
  frmAddqikan->ShowModal();
}

void TfrmqiKan::SpeedButton16Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // In mode 1 any state other than 在馆 counts as lent, an empty one too. Otherwise unequal counts
  // do: 5 owned and 4 remaining means one copy is out.
  const bool lent = OneToOne() == 1
                        ? ADOQuery1.FieldByName("在馆状态")->AsString() != QStringLiteral("在馆")
                        : ADOQuery1.FieldByName("馆内剩余")->AsInteger() !=
                              ADOQuery1.FieldByName("馆藏总量")->AsInteger();
  if (lent && MessageBox(QStringLiteral("此期刊已经被借出！是否继续删除？"), QStringLiteral("提示"),
                         MB_YESNO | MB_ICONEXCLAMATION) != idYes)
    return;
  // A lent periodical is thus confirmed twice. Declining this second question still reloads the
  // list, while declining the first returns without doing so.
  if (MessageDlg("是否确定删除期刊：《" + ADOQuery1.FieldByName("期刊名称")->AsString() + "》？", mtConfirmation,
                 mbYes | mbNo) == mrYes)
    ADOQuery1.Delete();
  elseFind(ListFilter, QStringLiteral("f"));
}

void TfrmqiKan::SpeedButton17Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // Finishes a pending edit on the current row, so that a mark set there a moment ago is stored
  // before the delete statement looks at 选中.
  ADOQuery1.CheckBrowseMode();
  if (MessageBox(QStringLiteral("是否确定批量删除所选中的记录？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONEXCLAMATION) != idYes ||
      MessageBox(QStringLiteral("请再次确认是否批量删除所选中的记录？删除后将不能恢复！"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONINFORMATION) != idYes)
    return;
  // Works on the whole table: marked rows on other pages or outside the current filter go too. The
  // spelling of true comes from the connection, as databases differ in it.
  Db().Execute("delete from [期刊资料] where [选中]=" + Db().BoolLiteral(true));
  SpeedButton20Click();
}

// A view outside the filter mechanism: ListFilter and the totals stay as they were, and a page
// button leads back to the filtered pages.
void TfrmqiKan::N8Click() {
  if (ADOQuery1.Active()) ADOQuery1.CheckBrowseMode();
  // Not paged: the page label keeps its old value.
  ADOQuery1.Close();
  ADOQuery1.SetSQL("select * from [期刊资料] where [选中]=" + Db().BoolLiteral(true) + " order by [期刊编号]");
  ADOQuery1.Open();
}

// Marks every row in the table, not just those the filter shows, and then drops the filter so the
// user sees the full extent.
void TfrmqiKan::N10Click() {
  Db().Execute("update [期刊资料] set [选中]=" + Db().BoolLiteral(true));
  SpeedButton20Click();
}

// The where clause limits the update to rows that are marked, so the others are not rewritten.
void TfrmqiKan::N12Click() {
  Db().Execute("update [期刊资料] set [选中]=" + Db().BoolLiteral(false) + " where [选中]=" +
               Db().BoolLiteral(true));
  SpeedButton20Click();
}

// Overwrites 拼音 for each periodical with a title, including codes entered by hand. The list is not
// reloaded, and 拼音 is not one of its columns.
void TfrmqiKan::N14Click() {
  if (MessageBox(QStringLiteral("是否确定执行【批量获取期刊名称拼音简码】？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONINFORMATION) != idYes)
    return;
  // A query of its own walks the table, so the list keeps its current row, page and filter.
  Query rows(&Db());
  OpenSql(rows, QStringLiteral("select 期刊编号,期刊名称,拼音,ID from [期刊资料] order by [期刊编号]"));
  auto* progress = Application::Instance().CreateForm<shell::TfrmDaoChu>();
  shell::frmDaoChu = progress;
  progress->pb->SetMax(rows.RecordCount());
  progress->pb->SetPosition(0);
  progress->Show();
  try {
    // All titles or none: a failure half-way leaves no partly converted table.
    RunInTransaction(Db(), [&] {
      for (rows.First(); !rows.Eof(); rows.Next()) {
        progress->pb->SetPosition(rows.RecNo());
        progress->Label1->SetCaption(QStringLiteral("系统正在执行操作... ") + QString::number(rows.RecNo()));
        const QString title = rows.FieldByName("期刊名称")->AsString();
        // A row with an empty title is passed over and keeps the 拼音 it has.
        if (title.isEmpty()) continue;
        rows.Edit();
        rows.FieldByName("拼音")->SetAsString(shell::helpers::PinyinInitials(title.trimmed()));
        rows.Post();
      }
    });
  } catch (...) {
    // The progress window is freed on the error path too, before the exception goes on to the
    // caller; otherwise it would stay on screen.
    progress->Free();
    throw;
  }
  progress->pb->SetMax(100);
  progress->Hide();
  progress->Free();
}

// Show all comes first because the contents window keeps the rows of its last use, which may be
// those of one issue.
void TfrmqiKan::SpeedButton2Click() {
  if (!frmqikanMulu) return;
  frmqikanMulu->SpeedButton20Click();
  frmqikanMulu->ShowModal();
}

void TfrmqiKan::N3Click() {
  if (!frmqikanMulu || !frmAddQikanMulu || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  const QString title = ADOQuery1.FieldByName("期刊名称")->AsString();
  const QString issue = ADOQuery1.FieldByName("期刊刊次")->AsString();
  // Opens the contents query without loading the existing rows, only so that Append has a dataset
  // to work on. The title and issue number taken from the current periodical are filled in
  // beforehand, since a contents row finds its issue by them alone.
  frmqikanMulu->Load(QStringLiteral("select * from [期刊目录] where ID=0"));
  frmqikanMulu->ADOQuery1.Append();
  frmqikanMulu->ADOQuery1.FieldByName("期刊名称")->SetAsString(title);
  frmqikanMulu->ADOQuery1.FieldByName("期刊刊次")->SetAsString(issue);
  frmAddQikanMulu->SetCaption(QStringLiteral("添加期刊目录"));
  frmAddQikanMulu->ShowModal();
}

// Shows only the contents whose title and issue number both equal those of the current row, so two
// issues of one title stay apart. Changing either value in the periodical would leave its contents
// rows unmatched.
void TfrmqiKan::N4Click() {
  if (!frmqikanMulu || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // Titles and issue labels are bound: a quote in a title must not break the statement.
  frmqikanMulu->Load(QStringLiteral("select * from [期刊目录] where [期刊名称]=? and [期刊刊次]=?"),
                     {ADOQuery1.FieldByName("期刊名称")->AsString(), ADOQuery1.FieldByName("期刊刊次")->AsString()});
  frmqikanMulu->ShowModal();
}

// Uses the key qk under which FormShow loads the layout.
void TfrmqiKan::SpeedButton13Click() { shell::lists::ChooseColumns(DBGridGx1, QStringLiteral("qk")); }

// Prints through PrintDBGridGx1, which BuildLayout tied to the main grid.
void TfrmqiKan::SpeedButton23Click() {
  shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("期刊资料报表"));
}

}  // namespace catalogue::periodicals
