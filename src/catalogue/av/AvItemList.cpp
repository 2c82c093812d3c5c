/*
 * Runs the management window for audio-visual items: tool bar, quick search, type tree, picture
 * and grid around one list query. The tree, the searches and the menu choices build a statement
 * and hand it to OpenList, which reopens ADOQuery1; the grid, the picture and the printing then
 * follow that query. Adding and editing put a row in insert or edit state before frmAddYx is
 * shown, because that dialog works on the same row. Deleting and bulk marking go through the
 * connection instead, so those methods reopen the list afterwards.
 */
#include "catalogue/av/AvItemList.h"
#include "catalogue/Transaction.h"
#include "shell/LibraryRules.h"

#include <QFile>

#include "catalogue/ClassTree.h"
#include "catalogue/av/AddAvItem.h"
#include "catalogue/av/AvTypeTree.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/Find.h"
#include "shell/HookSlot.h"
#include "shell/ItemWithdrawal.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/MoneyAmount.h"
#include "shell/NewRecords.h"
#include "shell/SkinEngine.h"
#include "shell/ToolRow.h"
#include "shell/lists/ListServices.h"
#include "shell/report/ReportHooks.h"

namespace catalogue::av {

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::Query;

TfrmYinXiang* frmYinXiang = nullptr;

namespace {

// The tag AvLabels gives this module a slot of its own. Labels() gives access to the stored hook,
// which is assigned, tested and called through it.
constexpr auto& Labels = shell::HookSlot<LabelHook, struct AvLabels>;

const QString kAll = QStringLiteral("select * from [音像制品] order by [编号]");
const QString kLabelTemplate = QStringLiteral("report/yxCode.rpf");

}  // namespace

// The buttons notice a change at the next FormShow, where their enabled state is worked out from
// the slot.
void SetYinXiangLabelHook(LabelHook hook) { Labels() = std::move(hook); }

TfrmYinXiang::TfrmYinXiang(platform::db::Connection* connection)
    : ADOQuery1(connection), ADOQuery2(connection) {
  // TfrmAddYx reaches this window's query and data source through the global.
  frmYinXiang = this;
  // The marks follow the list query from before its first opening, which happens in FormShow.
  marks_.Watch(ADOQuery1);
  SetName(QStringLiteral("frmYinXiang"));
  SetCaption(QStringLiteral("音像制品管理"));
  SetPosition(poDesktopCenter);
  SetWindowState(wsMaximized);
  SetClientWidth(1000);
  SetClientHeight(640);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery2.Name = QStringLiteral("ADOQuery2");
  // The add form and the grid write the price through the list's record.
  const shell::ItemTables& tables = shell::TablesOf(shell::ItemKind::AudioVisual);
  shell::TakeMoneyAmounts(ADOQuery1, tables.price, tables.price);

  // Tool bar, captions under the icons.
  shell::ToolRow tools(this, "Panel1", 1000, shell::ToolRow::Size::Compact);
  Panel1 = tools.Panel();
  Panel1->SetColor(kPanelColor);
  // Each button pointer is filled in through its address, so the handlers can be attached only
  // after this call. ToolButton7 and ToolButton10 get neither caption nor handler; ToolButton18
  // and ToolButton8 open the menus attached below.
  tools.Add({{&ToolButton14, "ToolButton14", "隐藏类型"}, {&ToolButton1, "ToolButton1", "添加资料"},
             {&ToolButton3, "ToolButton3", "修改资料"}, {&ToolButton12, "ToolButton12", "删除资料"},
             {&ToolButton13, "ToolButton13", "删除选中"}, {&ToolButton7, "ToolButton7"},
             {&ToolButton18, "ToolButton18", "选中操作"}, {&ToolButton10, "ToolButton10"},
             {&ToolButton5, "ToolButton5", "高级查询"}, {&ToolButton6, "ToolButton6", "显示全部"},
             {&ToolButton2, "ToolButton2", "选择输出列"}, {&ToolButton16, "ToolButton16", "打印条码"},
             {&ToolButton17, "ToolButton17", "条码设计"}, {&ToolButton9, "ToolButton9", "报表打印"},
             {&ToolButton8, "ToolButton8", "导出数据"}, {&ToolButton11, "ToolButton11", "退出操作"}});
  using F = TfrmYinXiang;
  OnClicks(this, {{ToolButton14, &F::ToolButton14Click}, {ToolButton1, &F::ToolButton1Click},
                  {ToolButton3, &F::ToolButton3Click}, {ToolButton12, &F::ToolButton12Click},
                  {ToolButton13, &F::ToolButton13Click}, {ToolButton5, &F::ToolButton5Click},
                  {ToolButton6, &F::ToolButton6Click}, {ToolButton2, &F::ToolButton2Click},
                  {ToolButton16, &F::ToolButton16Click}, {ToolButton17, &F::ToolButton17Click},
                  {ToolButton9, &F::ToolButton9Click}});
  ToolButton11->OnClick = [this](TObject*) { Close(); };
  PopupMenu1 = new TPopupMenu(this);
  N8 = AddItem(PopupMenu1, "N8", QStringLiteral("【只显示选中记录】"), [this] { N8Click(); });
  N10 = AddItem(PopupMenu1, "N10", QStringLiteral("【选中全部记录】"), [this] { N10Click(); });
  N12 = AddItem(PopupMenu1, "N12", QStringLiteral("【把选中记录变为不选中】"), [this] { N12Click(); });
  PopupBelow(ToolButton18, PopupMenu1);
  // The grid is created further down, so the menu gets a function that looks it up when needed;
  // passing the pointer here would hand over a grid that does not exist yet.
  PopupMenu2 = shell::lists::MakeExportMenu(this, [this] { return DBGridGx1; });
  PopupBelow(ToolButton8, PopupMenu2);

  // Quick-search bar.
  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alTop);
  Panel2->SetHeight(34);
  auto label = [&](const QString& text, int x, int width) {
    auto* l = new TLabel(Panel2, text);
    l->SetBounds(x, 9, width, 18);
  };
  label(QStringLiteral("快速查询=>"), 8, 80);
  label(QStringLiteral("编号："), 92, 40);
  Edit1 = new TEdit(Panel2);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(132, 5, 150, 24);
  SpeedButton1 = new TSpeedButton(Panel2, QStringLiteral("查询"));
  SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetBounds(286, 4, 56, 26);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  label(QStringLiteral("名称："), 356, 40);
  Edit2 = new TEdit(Panel2);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetBounds(396, 5, 180, 24);
  SpeedButton2 = new TSpeedButton(Panel2, QStringLiteral("查询"));
  SpeedButton2->SetName(QStringLiteral("SpeedButton2"));
  SpeedButton2->SetBounds(580, 4, 56, 26);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };

  // Type tree with the item picture under it.
  Panel3 = new TPanel(this);
  Panel3->SetName(QStringLiteral("Panel3"));
  Panel3->SetAlign(alLeft);
  Panel3->SetWidth(190);
  Image1 = new TImage(Panel3);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alBottom);
  Image1->SetHeight(180);
  Image1->SetStretch(true);
  TreeView1 = new TTreeView(Panel3);
  TreeView1->SetName(QStringLiteral("TreeView1"));
  TreeView1->SetReadOnly(true);
  TreeView1->setHeaderHidden(true);
  // Takes what the 190-pixel panel has left above the 180-pixel picture.
  TreeView1->SetAlign(alClient);
  TreeView1->OnClick = [this](TObject*) { TreeView1Click(); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetUseMultiTitle(true);
  DBGridGx1->SetFooterRowCount(1);
  DBGridGx1->SumList()->SetActive(true);
  DBGridGx1->SetFixedColor(kPanelColor);
  DBGridGx1->SetDataSource(&DataSource1);
  DBGridGx1->SetAlign(alClient);
  DBGridGx1->SetReadOnly(true);
  shell::lists::KeepRowsToWindow(DBGridGx1, ADOQuery1);
  // Adds three options to those already set; a plain assignment would drop the grid's other
  // options.
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection |
                        grid::dgMultiSelect);
  // The order here is also the column index. The constructor centres column 0, 选中, and FormShow
  // shows or hides column 1, 在馆状态, so an entry inserted above them would shift both. The footer
  // has the text 合计 under the number, a count under the name, and sums under the price and the two
  // quantities.
  const struct {
    const char* field;
    int width;
    grid::TFooterValueType footer;
    const char* footerText;
  } columns[] = {{"选中", 40, grid::fvtNon, ""},        {"在馆状态", 60, grid::fvtNon, ""},
                 {"编号", 90, grid::fvtStaticText, "合计"}, {"名称", 160, grid::fvtCount, ""},
                 {"ISBN", 110, grid::fvtNon, ""},        {"密级", 50, grid::fvtNon, ""},
                 {"主演", 80, grid::fvtNon, ""},         {"导演", 80, grid::fvtNon, ""},
                 {"价格", 70, grid::fvtSum, ""},         {"分类号", 70, grid::fvtNon, ""},
                 {"分类名称", 90, grid::fvtNon, ""},     {"商品类型", 70, grid::fvtNon, ""},
                 {"总数量", 60, grid::fvtSum, ""},       {"剩余数量", 60, grid::fvtSum, ""},
                 {"出版社名", 120, grid::fvtNon, ""},    {"出版地点", 70, grid::fvtNon, ""},
                 {"出版日期", 70, grid::fvtNon, ""},     {"存放位置", 70, grid::fvtNon, ""},
                 {"所属语种", 60, grid::fvtNon, ""},     {"配送物品", 70, grid::fvtNon, ""},
                 {"区域类型", 60, grid::fvtNon, ""},     {"印刷版面", 60, grid::fvtNon, ""},
                 {"入库时间", 80, grid::fvtNon, ""},     {"备注信息", 100, grid::fvtNon, ""}};
  for (const auto& col : columns) {
    grid::TColumnGx* c = DBGridGx1->Columns()->Add();
    c->SetFieldName(QString::fromUtf8(col.field));
    c->Title()->SetCaption(QString::fromUtf8(col.field));
    c->SetWidth(col.width);
    if (col.footer != grid::fvtNon) {
      c->Footer()->SetValueType(col.footer);
      // Only the static footer brings a text of its own; the count and the sums come from the
      // grid.
      if (*col.footerText) c->Footer()->SetValue(QString::fromUtf8(col.footerText));
    }
  }
  DBGridGx1->Columns()->ColumnAt(0)->SetAlignment(grid::taCenter);
  // Editing runs only while 修改资料 is shown (management mode).
  DBGridGx1->OnDblClick = [this](TObject*) { ToolButton3Click(); };
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::StockNoFirst,
                                   false);
  // A null field means that the record as a whole may have changed, for example by scrolling. A
  // change to a single field does not reload the picture.
  DataSource1.OnDataChange = [this](platform::db::DataSource&, platform::db::Field* field) {
    if (!field) DataSource1DataChange();
  };
}

TfrmYinXiang::~TfrmYinXiang() {
  // Leaves the global alone if another window has replaced this one.
  if (frmYinXiang == this) frmYinXiang = nullptr;
}

// More than appearance: ToolButton3Click, which a double click on the grid also calls, refuses
// while ToolButton3 is hidden. The two buttons without captions are switched along with the rest.
void TfrmYinXiang::SetManagementMode(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{ToolButton1, ToolButton3, ToolButton12,
                                                    ToolButton13, ToolButton18, ToolButton7,
                                                    ToolButton10})
    w->setVisible(on);
}

void TfrmYinXiang::FormShow() {
  const bool perCopy = shell::OneToOneMode() == 1;
  // 在馆状态 is shown only in mode 1. It is addressed by its position in the constructor's column
  // table.
  DBGridGx1->Columns()->ColumnAt(1)->SetVisible(perCopy);
  ToolButton16->SetEnabled(static_cast<bool>(Labels()));
  // Designing needs both a hook and an available designer; printing needs the hook alone.
  ToolButton17->SetEnabled(static_cast<bool>(Labels()) && shell::report::DesignerAvailable());
  LoadOrBuildTree(Db(), QString::fromUtf8(kAvTreeTable), QString::fromUtf8(kAvTreeCache), TreeView1);
  // Each show starts from the full list, so the search boxes are emptied to match it.
  ToolButton6Click();
  Edit1->Clear();
  Edit2->Clear();
}

// The quick searches pass typed text as bound values, not as part of the statement, so a quote in
// a name needs no escaping.
void TfrmYinXiang::OpenList(const QString& sql, const QVariantList& params) {
  platform::db::OpenSql(ADOQuery1, sql, params);
}

void TfrmYinXiang::ToolButton6Click() { OpenList(kAll); }

void TfrmYinXiang::TreeView1Click() {
  TTreeNode* node = TreeView1->Selected();
  // Only a caption with an asterisk filters the list. A click on another node, or with none
  // selected, leaves the rows as they are.
  if (!node || !node->Text().contains(u'*')) return;
  OpenList("select * from [音像制品]" + ClassFilter(QStringLiteral("分类号"), CaptionCode(node->Text())) +
           " order by [编号]");
}

void TfrmYinXiang::SpeedButton1Click() {
  // An empty box lists the items whose number is the empty text.
  OpenList(QStringLiteral("select * from [音像制品] where [编号]=? order by [编号]"), {Edit1->Text()});
}

void TfrmYinXiang::SpeedButton2Click() {
  // Typing abc binds %abc%, which matches anywhere in the name. An empty box binds %%, which takes
  // every row whose name is not null.
  OpenList(QStringLiteral("select * from [音像制品] where [名称] like ? order by [编号]"),
           {"%" + Edit2->Text() + "%"});
}

void TfrmYinXiang::ToolButton5Click() {
  // Created and skinned at the first use, then kept for later searches.
  if (!frmFind) {
    const QString delimiter = shell::dm ? shell::dm->DateDelimiter : QStringLiteral("'");
    frmFind = Application::Instance().CreateForm<queries::TfrmFind>(delimiter);
    shell::SkinForm(frmFind);
  }
  // The choices are set at each opening, so this table's columns are offered whatever the window
  // held before.
  frmFind->ComboBox1->SetItems({"编号", "名称", "ISBN", "密级", "主演", "导演", "商品类型", "分类号",
                                "分类名称", "出版社名", "出版地点", "出版日期", "存放位置", "所属语种",
                                "区域类型", "配送物品", "印刷版面"});
  frmFind->ComboBox3->SetItems({"总数量", "剩余数量"});
  frmFind->ComboBox7->SetItems({"入库时间"});
  frmFind->SetCaption(QStringLiteral("音像制品、电子出版物、物品查询"));
  frmFind->ShowModal();
  // A search that is not confirmed leaves the current list in place.
  if (frmFind->Confirmed) OpenList("select * from [音像制品] where " + frmFind->WhereText);
}

void TfrmYinXiang::ToolButton1Click() {
  // Without the dialog nothing is appended, as nobody could finish or cancel the new row.
  if (!frmAddYx) return;
  // Append needs an open query, so a closed list is opened in full first.
  if (!ADOQuery1.Active()) ToolButton6Click();
  // Settles an edit still pending on the current row before another row is started.
  ADOQuery1.CheckBrowseMode();
  ADOQuery1.Append();
  shell::SetNewRecordDefaults(ADOQuery1, shell::NewRecordKind::AudioVisual);
  frmAddYx->SetCaption(QStringLiteral("添加"));
  frmAddYx->ShowModal();
}

void TfrmYinXiang::ToolButton3Click() {
  // The double click arrives here too, so the button's visibility serves as the permission to
  // edit. isVisibleTo asks whether the button would show if Panel1 did, which does not depend on
  // the window being on screen.
  if (!frmAddYx || !ToolButton3->isVisibleTo(Panel1)) return;
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // Must come before ShowModal: the dialog's FormShow locks the fields and warns when the row is
  // not in edit state.
  ADOQuery1.Edit();
  frmAddYx->SetCaption(QStringLiteral("修改"));
  frmAddYx->ShowModal();
}

void TfrmYinXiang::ToolButton12Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // The refusal check, the loan lookup and the withdrawal all work from this ID, so they concern
  // the same item.
  const qint64 id = ADOQuery1.FieldByName("ID")->AsLargeInt();
  // An empty text means that the item may be withdrawn; anything else is shown as the reason and
  // ends the deletion.
  if (const QString refusal = shell::WithdrawalRefusal(Db(), shell::ItemKind::AudioVisual, id); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  // The loans the question covers: one made at another desk while it is open is not ended unasked.
  const shell::LoansSeen seen = shell::LoansOfItem(Db(), shell::ItemKind::AudioVisual, id);
  if (MessageBox("是否确定删除：《" + ADOQuery1.FieldByName("名称")->AsString() + "》？",
                 QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != idYes)
    return;
  // Filled inside the transaction but read after it, for the notes below. When the database
  // refuses, SavedInTransaction has already told the user, and the list stays as it is.
  std::vector<shell::ClosedLoan> closed;
  if (!SavedInTransaction(Db(), [&] { closed = shell::WithdrawItem(Db(), shell::ItemKind::AudioVisual, id, {}, seen); }))
    return;
  // The item was withdrawn through the connection, not through ADOQuery1, so the list has to be
  // read again.
  ToolButton6Click();
  // Success is announced only when the closed loans leave something to tell; otherwise the
  // reopened list is the only sign.
  if (const QString owed = shell::OwedNotes(closed); !owed.isEmpty()) Inform(QStringLiteral("删除成功！") + owed);
}

void TfrmYinXiang::ToolButton13Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // Settles a pending edit first, because the loans of marked items are looked up through the
  // connection and not in this query.
  ADOQuery1.CheckBrowseMode();
  const shell::LoansSeen seen = shell::LoansOfMarkedItems(Db(), shell::ItemKind::AudioVisual);
  if (MessageBox(QStringLiteral("是否确定批量删除所选中的记录？"), QStringLiteral("提示"),
                 MB_YESNO | MB_ICONEXCLAMATION) == idNo)
    return;
  marks_.Delete(Db(), QStringLiteral("音像制品"), ADOQuery1, seen);
  ToolButton6Click();
}

void TfrmYinXiang::N8Click() {
  // Selects by the stored mark. BoolLiteral supplies the spelling of true for the connected
  // database.
  OpenList("select * from [音像制品] where [选中]=" + Db().BoolLiteral(true) + " order by [编号]");
}

// The update has no condition, so it marks the whole table, including items outside the current
// filter; the full list is then shown. The marks are recorded in marks_ as well as in the column,
// and N12Click likewise clears both.
void TfrmYinXiang::N10Click() {
  if (ADOQuery1.Active()) ADOQuery1.CheckBrowseMode();
  marks_.AddAll(Db(), QStringLiteral("音像制品"));
  Db().Execute("update [音像制品] set [选中]=" + Db().BoolLiteral(true));
  ToolButton6Click();
}

void TfrmYinXiang::N12Click() {
  if (ADOQuery1.Active()) ADOQuery1.CheckBrowseMode();
  marks_.Clear();
  // The condition limits the update to rows that are marked, so the others are not written.
  Db().Execute("update [音像制品] set [选中]=" + Db().BoolLiteral(false) + " where [选中]=" +
               Db().BoolLiteral(true));
  ToolButton6Click();
}

void TfrmYinXiang::ToolButton14Click() {
  // Asks for the panel's state relative to this window; the new caption then names what the next
  // click will do.
  const bool shown = Panel3->isVisibleTo(this);
  Panel3->SetVisible(!shown);
  ToolButton14->SetCaption(shown ? QStringLiteral("显示类型树") : QStringLiteral("隐藏类型树"));
}

void TfrmYinXiang::DataSource1DataChange() {
  const DataSetState state = ADOQuery1.State();
  const platform::db::Field* picture = ADOQuery1.Active() ? ADOQuery1.FindField("图片") : nullptr;
  // The tests run from left to right, so the field is known to exist before its value is read.
  // While a row is being edited or inserted the picture is hidden.
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || state == DataSetState::Edit ||
      state == DataSetState::Insert || !picture || picture->IsNull() || picture->AsString().isEmpty()) {
    Image1->SetVisible(false);
    return;
  }
  Image1->SetVisible(true);
  // The name "a.jpg" is read from bookpic/a.jpg. If that fails, no.jpg from the same folder is
  // tried instead.
  if (!Image1->LoadFromFile(platform::ProgramPath("bookpic/" + picture->AsString())))
    Image1->LoadFromFile(platform::ProgramPath(QStringLiteral("bookpic/no.jpg")));
}

void TfrmYinXiang::ToolButton16Click() {
  // Tested again because the button's state dates from the last FormShow. The hook receives the
  // list query itself, so it works on the rows now listed. The last argument is false for
  // printing; ToolButton17Click passes true to design the same template.
  if (Labels()) Labels()(ADOQuery1, kLabelTemplate, false);
}

void TfrmYinXiang::ToolButton17Click() {
  if (Labels()) Labels()(ADOQuery1, kLabelTemplate, true);
}

void TfrmYinXiang::ToolButton2Click() { shell::lists::ChooseColumns(DBGridGx1, QString()); }

void TfrmYinXiang::ToolButton9Click() {
  // PrintDBGridGx1 was tied to the grid in the constructor, so only the report title is given
  // here.
  shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("音像资料报表"));
}

}  // namespace catalogue::av
