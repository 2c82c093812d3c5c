/*
 * Runs the periodicals window as a ListWindow whose own part is the table, the columns, the cover
 * picture, the label buttons and the link to the contents list. A search or tree click sets
 * ListFilter and elseFind then counts and opens the matching rows, while FormShow starts from all
 * rows once the layout, tree and page size are loaded. Moving to another row refreshes loans and
 * cover through DataSource1DataChange. Deleting first asks whether withdrawal is refused, then
 * reads the loans, asks the user and books the withdrawal. The contents windows are long-lived
 * forms reached through global pointers, so each use checks them for null.
 */
#include "catalogue/periodicals/PeriodicalList.h"
#include "shell/LibraryRules.h"

#include <QCursor>
#include <QImage>

#include "catalogue/ClassTree.h"
#include "catalogue/Transaction.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/ListParts.h"
#include "catalogue/periodicals/IssueContents.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "shell/HookSlot.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/NewRecords.h"
#include "shell/SkinEngine.h"
#include "shell/helpers/Pinyin.h"
#include "shell/lists/ListServices.h"
#include "shell/report/ReportHooks.h"

namespace catalogue::periodicals {

using namespace platform::ui;
using platform::db::Connection;
using platform::db::DataSetState;
using platform::db::Query;

TfrmqiKan* frmqiKan = nullptr;

namespace {

// The tag type PeriodicalLabels gives this hook a slot of its own, apart from other hooks that
// might share the same signature. LabelHook() yields the stored function, which is empty until
// SetPeriodicalLabelHook is called.
constexpr auto& LabelHook = shell::HookSlot<PeriodicalLabelHook, struct PeriodicalLabels>;

}  // namespace


// Append needs an open dataset, so a narrow select opens the list query first instead of the whole
// table. This replaces the rows the list was showing; its next FormShow loads them again.
void PrepareNewPeriodical(TfrmqiKan& list) {
  OpenSql(list.ADOQuery1, QStringLiteral("select * from [期刊资料] where [期刊编号]='0'"));
  list.ADOQuery1.Append();
  shell::SetNewRecordDefaults(list.ADOQuery1, shell::NewRecordKind::Periodical);
}

TfrmqiKan::TfrmqiKan(Connection* connection)
    : ListWindow(connection, QStringLiteral("期刊资料"), QStringLiteral("frmqiKan"), QStringLiteral("期刊资料管理")) {
  frmqiKan = this;
  SetWindowState(wsMaximized);
  BuildLayout();
}

// The global is cleared only if it still points here, so destroying an older window cannot wipe
// the pointer to a newer one.
TfrmqiKan::~TfrmqiKan() {
  if (frmqiKan == this) frmqiKan = nullptr;
}

// The inherited Build calls create the shared controls, and the lines after each one adjust what
// it made. The handlers and column settings must therefore stay below the call that creates their
// control.
void TfrmqiKan::BuildLayout() {
  BuildToolBar();
  BuildToolButtons({"添加期刊", "删除期刊", "打印条码", "条码设计", "期刊目录", true});
  SpeedButton21->OnClick = [this](TObject*) { SpeedButton21Click(); };
  SpeedButton22->OnClick = [this](TObject*) { SpeedButton22Click(); };

  BuildMarkMenu(QStringLiteral("【批量获取期刊名称拼音简码】"));
  BuildExportMenu();

  // Search bar.
  BuildSearchBar({QStringLiteral("按期刊编号"), QStringLiteral("按期刊拼音"), QStringLiteral("按期刊名称")});
  RadioButton1->SetChecked(true);

  // Page panel and totals at the bottom.
  BuildPageBar(QStringLiteral("期刊总价："));
  BuildTotals();
  BuildTree();

  // Detail panel: borrowers and history, the cover at the right.
  BuildDetail(alRight);
  AddLoanColumns({"期刊编号", "期刊名称", "期刊价格", "主编信息", "期刊刊次", "期刊页数"});
  // Columns are hidden by position, counted from 0, in both loan grids. A change to the column
  // order made by AddLoanColumns changes which ones disappear.
  for (grid::TDBGridGx* g : {DBGridGx2, DBGridGx3})
    for (int i : {3, 4, 5}) g->Columns()->ColumnAt(i)->SetVisible(false);
  // Only the borrowers grid sorts by a title click.
  DBGridGx2->OnTitleClick = [this](QObject*, grid::TColumnGx* column) {
    if (ADOQuery4.Active()) shell::lists::SortByTitle(ADOQuery4, column);
  };

  BuildList();
  // The footer label 本页合计 marks the sums as those of the loaded page, whereas the totals panel
  // covers the whole filter.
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
  // Position 7, counted from 0, is 期刊价格 (序号 is 0, 期刊名称 is 4). Inserting a column before it means
  // changing this number, or the money format lands on the wrong column.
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

// The button states are read from the hook only in FormShow, so a hook set while the window is
// open enables them at the next showing.
void SetPeriodicalLabelHook(PeriodicalLabelHook hook) { LabelHook() = std::move(hook); }

// Calling an empty std::function throws, hence the test here as well as the disabled button.
void TfrmqiKan::SpeedButton21Click() {
  if (LabelHook()) LabelHook()(ADOQuery1, false);
}

void TfrmqiKan::SpeedButton22Click() {
  if (LabelHook()) LabelHook()(ADOQuery1, true);
}

// The page size must be read before SpeedButton20Click, which loads the first rows. The layout key
// qk is the one SpeedButton13Click passes to the column chooser; the two must stay equal for a
// chosen layout to come back.
void TfrmqiKan::FormShow() {
  SpeedButton21->SetEnabled(static_cast<bool>(LabelHook()));
  SpeedButton22->SetEnabled(static_cast<bool>(LabelHook()) && shell::report::DesignerAvailable());
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1, shell::lists::RowColours::Stock, true);
  shell::lists::LoadLayout(*DBGridGx1->Columns(), QStringLiteral("qk"));
  LoadOrBuildTree(Db(), QString::fromUtf8(kBookTreeTable), QString::fromUtf8(kBookTreeCache), TreeView1);
  ReadPageSize();
  SpeedButton20Click();
  Edit1->Clear();
}

// Callers set ListFilter to the same text before calling, as TreeView1Click does. The lambda holds
// its own copy of the filter and fills the price label from StockTotals, which gets the copies and
// price columns by name.
void TfrmqiKan::elseFind(const QString& filter, const QString& start) {
  CountAndOpen(start, [this, filter] {
    const double total = StockTotals(filter, QStringLiteral("馆藏总量"), QStringLiteral("期刊价格"));
    Label7->SetCaption(QStringLiteral("￥ ") + platform::text::FormatFloat(QStringLiteral("#,##0.00"), total));
  });
}

// Only captions containing an asterisk filter the list; a click on another node leaves the rows
// and ListFilter as they are.
void TfrmqiKan::TreeView1Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node || !node->Text().contains(u'*')) return;
  ListFilter = ClassFilter(QStringLiteral("中图分类"), CaptionCode(node->Text()));
  elseFind(ListFilter, QStringLiteral("f"));
}

// 期刊编号 is the default column, so RadioButton1 needs no test of its own.
void TfrmqiKan::SpeedButton1Click() {
  QString column = QStringLiteral("期刊编号");
  if (RadioButton2->Checked()) column = QStringLiteral("拼音");
  else if (RadioButton3->Checked()) column = QStringLiteral("期刊名称");
  QuickSearch(column, Edit1->Text());
}

// 图片 holds a file name below bookpic in the program directory. An empty name or a file that cannot
// be read gives a null QImage, and the image control is then hidden rather than left showing the
// previous cover.
void TfrmqiKan::DataSource1DataChange() {
  if (!OpenLoanDetail(QStringLiteral("期刊"))) return;
  const QString file = ADOQuery1.FieldByName("图片")->AsString();
  const QImage picture = file.isEmpty() ? QImage() : QImage(platform::ProgramPath("bookpic/" + file));
  Image1->SetPicture(picture);
  Image1->SetVisible(!picture.isNull());
}

// The list is reloaded under the current filter however the form was closed, so the counts and
// totals follow a saved record.
void TfrmqiKan::SpeedButton14Click() {
  if (!frmAddqikan) return;
  ShowAddForm(frmAddqikan, QStringLiteral("添加新期刊资料"), shell::NewRecordKind::Periodical);
  elseFind(ListFilter, QStringLiteral("f"));
}

// Unlike adding, editing does not reload, so the user stays on the same page and row.
void TfrmqiKan::SpeedButton15Click() {
  if (!frmAddqikan || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  ShowEditForm(frmAddqikan, QStringLiteral("修改期刊资料"));
}

// A refusal ends the command before any question is asked. The loans are read once, into seen, and
// that one reading serves both the note in the question and WithdrawItem. Answering no to the
// final question still reloads the list; a failed save returns early and leaves it alone. closed
// stays empty unless the withdrawal ran, and OwedNotes turns it into the closing message.
void TfrmqiKan::SpeedButton16Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (const QString refusal = CurrentWithdrawalRefusal(shell::ItemKind::Periodical); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  const qint64 id = ADOQuery1.FieldByName("ID")->AsLargeInt();
  const shell::LoansSeen seen = shell::LoansOfItem(Db(), shell::ItemKind::Periodical, id);
  if (CurrentLent(QStringLiteral("馆藏总量")) && !AskMoneyYesNo(QStringLiteral("此期刊已经被借出！是否继续删除？")))
    return;
  std::vector<shell::ClosedLoan> closed;
  // Archived as the books list does, so 期刊归还查询 still finds its history.
  if (AskMoneyDlg("是否确定删除期刊：《" + ADOQuery1.FieldByName("期刊名称")->AsString() + "》？" +
                      shell::OwingNotes(Db(), shell::ItemKind::Periodical, seen),
                  mtConfirmation, mbYes | mbNo, mrNo) == mrYes) {
    if (!SavedInTransaction(Db(), [&] {
          closed = shell::WithdrawItem(Db(), shell::ItemKind::Periodical, id, {kDeletedReason}, seen);
        }))
      return;
  }
  elseFind(ListFilter, QStringLiteral("f"));
  if (const QString owed = shell::OwedNotes(closed); !owed.isEmpty()) Inform(QStringLiteral("删除成功！") + owed);
}

void TfrmqiKan::SpeedButton17Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // Ends an edit still pending on the current row first, so a mark just ticked there is in the
  // table when the marked rows are examined.
  ADOQuery1.CheckBrowseMode();
  if (const QString refusal = shell::MarkedWithdrawalRefusal(Db(), shell::ItemKind::Periodical); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  const shell::LoansSeen seen = shell::LoansOfMarkedItems(Db(), shell::ItemKind::Periodical);
  // The loans it ends and what they leave owed are named before anything is booked.
  if (!AskMoneyYesNo(QStringLiteral("是否确定批量删除所选中的记录？") +
                     shell::OwingNotes(Db(), shell::ItemKind::Periodical, seen)) ||
      !AskMoneyYesNo(QStringLiteral("请再次确认是否批量删除所选中的记录？删除后将不能恢复！"), MB_ICONINFORMATION))
    return;
  // marks_.Delete fills closed with the loans it ended. SpeedButton20Click then drops the filter
  // and shows the remaining rows before the message about money owed appears.
  std::vector<shell::ClosedLoan> closed;
  marks_.Delete(Db(), QStringLiteral("期刊资料"), ADOQuery1, seen, &closed);
  SpeedButton20Click();
  if (const QString owed = shell::OwedNotes(closed); !owed.isEmpty()) Inform(QStringLiteral("删除成功！") + owed);
}

// ListFilter is not touched here, so the next search or reload that uses it leaves the marked-only
// view.
void TfrmqiKan::N8Click() {
  // Not paged: the page label keeps its old value.
  ADOQuery1.Close();
  ADOQuery1.SetSQL("select * from [期刊资料] where [选中]=" + Db().BoolLiteral(true) + " order by [期刊编号]");
  ADOQuery1.Open();
}

void TfrmqiKan::N14Click() {
  FillPinyin(ADOQuery10, QStringLiteral("【批量获取期刊名称拼音简码】"), QStringLiteral("期刊资料"), QStringLiteral("期刊编号"),
             QStringLiteral("期刊名称"));
}

// The contents window outlives each showing and keeps its last statement, so show all is run
// first; otherwise rows of a single issue from N4Click could still be there.
void TfrmqiKan::SpeedButton2Click() {
  if (!frmqikanMulu) return;
  frmqikanMulu->SpeedButton20Click();
  frmqikanMulu->ShowModal();
}

// The select on ID=0 opens the contents query for the Append without loading existing rows. Title
// and issue number are then copied in, because those two values are the only link between a
// contents row and its issue.
void TfrmqiKan::N3Click() {
  if (!frmqikanMulu || !frmAddQikanMulu || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  const QString title = ADOQuery1.FieldByName("期刊名称")->AsString();
  const QString issue = ADOQuery1.FieldByName("期刊刊次")->AsString();
  frmqikanMulu->Load(QStringLiteral("select * from [期刊目录] where ID=0"));
  frmqikanMulu->ADOQuery1.Append();
  frmqikanMulu->ADOQuery1.FieldByName("期刊名称")->SetAsString(title);
  frmqikanMulu->ADOQuery1.FieldByName("期刊刊次")->SetAsString(issue);
  frmAddQikanMulu->SetCaption(QStringLiteral("添加期刊目录"));
  frmAddQikanMulu->ShowModal();
}

// The bound values follow the order of the question marks: title first, then issue number.
void TfrmqiKan::N4Click() {
  if (!frmqikanMulu || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // Titles and issue labels are bound: a quote in a title must not break the statement.
  frmqikanMulu->Load(QStringLiteral("select * from [期刊目录] where [期刊名称]=? and [期刊刊次]=?"),
                     {ADOQuery1.FieldByName("期刊名称")->AsString(), ADOQuery1.FieldByName("期刊刊次")->AsString()});
  frmqikanMulu->ShowModal();
}

void TfrmqiKan::SpeedButton13Click() { shell::lists::ChooseColumns(DBGridGx1, QStringLiteral("qk")); }

void TfrmqiKan::SpeedButton23Click() {
  shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("期刊资料报表"));
}

}  // namespace catalogue::periodicals
