/*
 * Runs the book list window: it builds the controls, opens the list by page and filter, and
 * carries out the commands on the current or marked books. FormShow decides between full and light
 * mode first, since the columns read, the panels shown and the way a record is opened for editing
 * depend on it. A class click stores its condition in ListFilter, and elseFind reopens the list
 * with it after later changes. Labels, loans and statistics are reached through hooks that other
 * code supplies.
 */
#include "catalogue/Book.h"
#include "shell/LibraryRules.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <map>

#include "catalogue/AddBook.h"
#include "catalogue/ClassTree.h"
#include "catalogue/BatchEdit.h"
#include "catalogue/ListParts.h"
#include "catalogue/Numbering.h"
#include "catalogue/SpineLabelRange.h"
#include "catalogue/Transaction.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "queries/QueryBuilder.h"
#include "shell/HookSlot.h"
#include "shell/NewRecords.h"
#include "shell/ProgressRun.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/ShowPic.h"
#include "shell/SkinEngine.h"
#include "shell/helpers/Isbn.h"
#include "shell/helpers/Pinyin.h"
#include "shell/lists/ListServices.h"
#include "shell/report/ReportHooks.h"

namespace catalogue {

using namespace platform::ui;
using platform::db::Connection;
using platform::db::DataSetState;
using platform::db::Query;

Tfrmbook* frmbook = nullptr;

namespace {

// One slot serves both writing and reading, so the setter, FormShow and the click handlers see the
// same hooks.
constexpr auto& ListHooks = shell::HookSlot<BookListHooks>;

// The columns of light mode. The cover column bookimage is not among them, so code that needs the
// cover or the full record must read it separately.
const char* const kLightColumns =
    "书籍编号,书籍名称,标准isbn,作者信息,书籍价格,中图分类,当前本数,分类名称,出版社名,出版地点,"
    "出版日期,书籍页码,藏书总量,馆内剩余,存放位置,书籍开本,所属语种,配送物品,书籍版次,所属丛书,"
    "印刷版面,入库时间,备注信息,在馆状态,书籍流水,借出次数,内容简介,图片,密级,索书号,种次号,拼音,"
    "选中,馆藏地,ID";

}  // namespace

// Replaces the whole set, so a hook left empty in `hooks` is gone afterwards. FormShow enables the
// commands from this set; hooks supplied while the window is open are not reflected in the buttons
// until it is shown again.
void SetBookListHooks(BookListHooks hooks) { ListHooks() = std::move(hooks); }
const BookListHooks& GetBookListHooks() { return ListHooks(); }

// The condition id=0 is there to get the table's columns without its books. The query is left in
// insert state with the defaults filled in, and nothing is posted here.
void PrepareNewBook(Tfrmbook& list) {
  OpenSql(list.ADOQuery1, QStringLiteral("select * from [书籍资料] where id=0"));
  list.ADOQuery1.Append();
  shell::SetNewRecordDefaults(list.ADOQuery1, shell::NewRecordKind::Book);
}

Tfrmbook::Tfrmbook(Connection* connection)
    : ListWindow(connection, QStringLiteral("书籍资料"), QStringLiteral("frmbook"), QStringLiteral("书籍资料管理")),
      ADOQuery7(connection),
      ADOQuery8(connection) {
  frmbook = this;
  BuildLayout();
}

Tfrmbook::~Tfrmbook() {
  // A window created later may have taken over the global pointer; the comparison keeps an older
  // one from clearing it.
  if (frmbook == this) frmbook = nullptr;
}

void Tfrmbook::BuildLayout() {
  BuildToolBar();
  BuildToolButtons({"添加新书", "删除书籍", "打印书标", "设计书标", "批量修改", false});

  // The selection, label print, label design, export and grid menus.
  BuildMarkMenu(QStringLiteral("【批量获取书籍名称拼音简码】"));
  ISBN131 = AddItem(PopupMenu1, "ISBN131", QStringLiteral("【批量修改ISBN为标准13位】"),
                    [this] { ISBN131Click(); });
  // One row describes a print entry and its matching design entry. The design name must also be a
  // key in LabelTemplate, which is called for it while the menus are built.
  struct Label {
    const char *print, *design, *printCaption, *designCaption;
    void (Tfrmbook::*printClick)();
    void (Tfrmbook::*designClick)();
  };
  const Label labels[] = {
      {"N1", "MenuItem1", "打印书籍条形码", "设计书籍条形码", &Tfrmbook::N1Click, &Tfrmbook::MenuItem1Click},
      {"N6", "MenuItem3", "打印书标--方案1--分类号/种次号", "设计书标--方案1--分类号/种次号", &Tfrmbook::N6Click,
       &Tfrmbook::MenuItem3Click},
      {"N5", "MenuItem7", "打印书标--方案2--分类号/种次号/书籍编号_A", "设计书标--方案2--分类号/种次号/书籍编号_A",
       &Tfrmbook::N5Click, &Tfrmbook::MenuItem7Click},
      {"N2A1", "N2B1", "打印书标--方案2--分类号/种次号/书籍编号_B", "设计书标--方案2--分类号/种次号/书籍编号_B",
       &Tfrmbook::N2A1Click, &Tfrmbook::N2B1Click},
      {"N2C1", "N2C2", "打印书标--方案2--分类号/种次号/书籍编号_C", "设计书标--方案2--分类号/种次号/书籍编号_C",
       &Tfrmbook::N2C1Click, &Tfrmbook::N2C2Click},
      {"N3", "MenuItem5", "打印书标--方案3--分类号/种次号/书籍名称", "设计书标--方案3--分类号/种次号/书籍名称",
       &Tfrmbook::N3Click, &Tfrmbook::MenuItem5Click},
      {"N4", "MenuItem6", "自定义书标方案", "设计自定义书标方案", &Tfrmbook::N4Click, &Tfrmbook::MenuItem6Click},
  };
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu3 = new TPopupMenu(this);
  for (const Label& l : labels) {
    // The handler pointer is copied into the lambda, because the labels array is gone once
    // BuildLayout returns.
    AddItem(PopupMenu2, l.print, QString::fromUtf8(l.printCaption), [this, c = l.printClick] { (this->*c)(); });
    AddItem(PopupMenu3, l.design, QString::fromUtf8(l.designCaption), [this, c = l.designClick] { (this->*c)(); })
        ->setProperty("template", LabelTemplate(l.design));
  }
  PopupBelow(SpeedButton21, PopupMenu2);
  PopupBelow(SpeedButton22, PopupMenu3);
  BuildExportMenu();

  // Search bar.
  const std::vector<TRadioButton*> radios = BuildSearchBar(
      {QStringLiteral("按书籍编号"), QStringLiteral("按书名拼音"), QStringLiteral("按书籍名称"), QStringLiteral("按ISBN")});
  // ISBN is the choice ticked at the start, and SpeedButton1Click likewise falls back to the ISBN
  // column when none of the other three is ticked.
  RadioButton4 = radios.at(3);
  RadioButton4->SetChecked(true);

  // Page panel and totals at the bottom.
  BuildPageBar(QStringLiteral("图书总价："));
  Label2 = Caption(Panel7, QStringLiteral("总行数："), 330, 150);
  Label2->SetName(QStringLiteral("Label2"));
  BuildTotals();
  Label14 = Caption(Panel4, QStringLiteral("书籍种类:"), 650, 150);

  // Class tree on the left.
  BuildTree();

  // Detail panel: cover, borrowers and history.
  BuildDetail(alLeft);
  Image1->OnClick = [this](TObject*) { N2Click(); };
  AddLoanColumns({"书籍编号", "书籍名称", "书籍价格", "作者信息", "出版日期", "书籍页码"});
  for (int i : {3, 4, 5}) DBGridGx2->Columns()->ColumnAt(i)->SetVisible(false);
  for (grid::TDBGridGx* g : {DBGridGx2, DBGridGx3}) {
    // The data set is looked up at the click, not now, so a grid without a data source or data set
    // simply ignores the click.
    g->OnTitleClick = [g](QObject*, grid::TColumnGx* column) {
      if (auto* q = g->GetDataSource() ? g->GetDataSource()->GetDataSet() : nullptr)
        shell::lists::SortByTitle(*q, column);
    };
  }

  // The list.
  BuildList();
  AddColumns(DBGridGx1,
             {{"", "序号", 40, grid::fvtNon, ""}, {"选中", "", 36, grid::fvtNon, ""},
              {"在馆状态", "", 60, grid::fvtNon, ""}, {"书籍编号", "", 90, grid::fvtStaticText, "本页合计"},
              {"书籍名称", "", 160, grid::fvtCount, ""}, {"当前本数", "卷册号", 60, grid::fvtNon, ""},
              {"标准ISBN", "", 110, grid::fvtNon, ""}, {"作者信息", "", 100, grid::fvtNon, ""},
              {"中图分类", "分类号", 70, grid::fvtNon, ""}, {"分类名称", "", 90, grid::fvtNon, ""},
              {"种次号", "", 50, grid::fvtNon, ""}, {"索书号", "", 90, grid::fvtNon, ""},
              {"书籍价格", "", 80, grid::fvtSum, ""}, {"藏书总量", "", 60, grid::fvtSum, ""},
              {"馆内剩余", "", 60, grid::fvtSum, ""}, {"出版社名", "", 120, grid::fvtNon, ""},
              {"出版地点", "", 70, grid::fvtNon, ""}, {"出版日期", "", 70, grid::fvtNon, ""},
              {"书籍页码", "", 60, grid::fvtNon, ""}, {"密级", "", 50, grid::fvtNon, ""},
              {"馆藏地", "", 70, grid::fvtNon, ""}, {"存放位置", "", 70, grid::fvtNon, ""},
              {"书籍开本", "", 60, grid::fvtNon, ""}, {"所属语种", "", 60, grid::fvtNon, ""},
              {"配送物品", "", 60, grid::fvtNon, ""}, {"书籍版次", "", 60, grid::fvtNon, ""},
              {"所属丛书", "", 70, grid::fvtNon, ""}, {"印刷版面", "", 60, grid::fvtNon, ""},
              {"借出次数", "", 60, grid::fvtSum, ""}, {"入库时间", "", 80, grid::fvtNon, ""},
              {"备注信息", "", 100, grid::fvtNon, ""}, {"内容简介", "", 100, grid::fvtNon, ""}});
  // Positions count from 0 in the table above: 12 is 书籍价格 and 31, hidden below, is 内容简介. Inserting
  // a column before them means changing these numbers. They are used before FormShow loads a saved
  // layout.
  grid::TColumnGx* price = DBGridGx1->Columns()->ColumnAt(12);
  price->SetDisplayFormat(QStringLiteral("￥,0.00"));
  price->Footer()->SetDisplayFormat(QStringLiteral("￥,0.00"));
  DBGridGx1->Columns()->ColumnAt(31)->SetVisible(false);
  DBGridGx1->OnDblClick = [this](TObject*) { SpeedButton15Click(); };
  PopupMenu5 = new TPopupMenu(this);
  N2 = AddItem(PopupMenu5, "N2", QStringLiteral("查看图片"), [this] { N2Click(); });
  N18 = AddItem(PopupMenu5, "N18", QStringLiteral("查询借阅者"), [this] { N18Click(); });
  N20 = AddItem(PopupMenu5, "N20", QStringLiteral("查询历史借阅记录"), [this] { N20Click(); });
  N22 = AddItem(PopupMenu5, "N22", QStringLiteral("统计汇总"), [this] { N22Click(); });
  DBGridGx1->SetPopupMenu(PopupMenu5);
  PrintDBGridGx1.SetDBGridGx(DBGridGx1);
}

void Tfrmbook::FormShow() {
  // Both modes mark lent books; only the full mode adds the odd-row colour.
  fullMode_ = !shell::dm || shell::dm->ListMode != QStringLiteral("0");
  ListColumns = fullMode_ ? QStringLiteral("*") : QString::fromUtf8(kLightColumns);
  shell::lists::AttachListServices(DBGridGx1, &ADOQuery1,
                                   fullMode_ ? shell::lists::RowColours::Stock
                                             : shell::lists::RowColours::StockPlain,
                                   true);
  // The panels and the money figure belong to full mode, while Label2 with the plain row count
  // takes their place in light mode.
  Panel4->SetVisible(fullMode_);
  Label7->SetVisible(fullMode_);
  Label2->SetVisible(!fullMode_);
  Panel5->SetVisible(fullMode_);
  // Hooks other subsystems have not supplied leave their commands disabled.
  const BookListHooks& hooks = ListHooks();
  SpeedButton21->SetEnabled(static_cast<bool>(hooks.labels));
  // Designing needs both the label hook and an available designer; printing above needs only the
  // hook.
  SpeedButton22->SetEnabled(static_cast<bool>(hooks.labels) && shell::report::DesignerAvailable());
  // A design entry opens only a template that is there.
  for (int i = 0; i < PopupMenu3->Items()->Count(); ++i) {
    TMenuItem* entry = PopupMenu3->Items()->Items(i);
    entry->SetEnabled(SpeedButton22->isEnabled() &&
                      QFile::exists(platform::ProgramPath(entry->property("template").toString())));
  }
  N18->SetEnabled(static_cast<bool>(hooks.loans));
  N20->SetEnabled(static_cast<bool>(hooks.loans));
  N22->SetEnabled(static_cast<bool>(hooks.statistics));

  shell::lists::LoadLayout(*DBGridGx1->Columns(), QStringLiteral("book"));
  LoadOrBuildTree(Db(), QString::fromUtf8(kBookTreeTable), QString::fromUtf8(kBookTreeCache), TreeView1);
  // Added after the tree is loaded, so that the entry for the whole stock is there whether the
  // tree came from the cache or was built.
  TreeView1->AddChild(nullptr, QStringLiteral("全部图书"));
  // The page size is read before SpeedButton20Click opens the list, so the first page already uses
  // it.
  ReadPageSize();
  SpeedButton20Click();
  Edit1->Clear();
}

// `F` is appended directly after the table name, so it must be empty or a complete condition
// beginning with its own "where".
void Tfrmbook::ShowTotals(const QString& F) {
  const double total = StockTotals(F, QStringLiteral("藏书总量"), QStringLiteral("书籍价格"));
  const QString head = QStringLiteral("select count(id) as 数量 from [书籍资料]");
  QString kinds;
  try {
    OpenSql(ADOQuery7, head + F + " group by " + KindGroupBy(Db(), shell::KindFields));
    // Grouping gives one row per kind, so the number of rows is the figure wanted, not the 数量
    // values in them. Three records of one title and one of another give two rows, hence 2.
    kinds = QString::number(ADOQuery7.RecordCount());
  } catch (const std::exception&) {
    kinds.clear();  // a bad kind list leaves the figure empty
  }
  Label14->SetCaption(QStringLiteral("书籍种类:") + kinds);
  Label7->SetCaption(QStringLiteral("￥ ") + platform::text::FormatFloat(QStringLiteral("#,##0.00"), total));
}

void Tfrmbook::elseFind(const QString& filter, const QString& start) {
  // The filter is copied into F because callers pass ListFilter itself by reference; the totals
  // then use the condition this call was made with.
  CountAndOpen(start, [this, F = filter] {
    if (fullMode_) {
      ShowTotals(F);
    } else {
      // Light mode skips the sums and the grouping and asks for one count, which serves as both
      // ListRowCount and the caption.
      OpenSql(ADOQuery6, "select count(id) as 人数 from [书籍资料]" + F);
      ListRowCount = IntegerText(ADOQuery6, "人数").toInt();
      Label2->SetCaption(QStringLiteral("总行数：") + QString::number(ListRowCount));
    }
  });
}

void Tfrmbook::TreeView1Click() {
  QString filter;
  switch (ClickedClass(TreeView1->Selected(), QStringLiteral("中图分类"), &filter)) {
    case ClassClick::All: SpeedButton20Click(); break;
    case ClassClick::OneClass:
      // Stored before opening, so that a later add, edit or delete reopens the list on the same
      // class. A click that names no class leaves both filter and list alone.
      ListFilter = filter;
      elseFind(ListFilter, QStringLiteral("f"));
      break;
    case ClassClick::Nothing: break;
  }
}

void Tfrmbook::SpeedButton1Click() {
  QString column = QStringLiteral("标准ISBN");
  if (RadioButton1->Checked()) column = QStringLiteral("书籍编号");
  else if (RadioButton2->Checked()) column = QStringLiteral("拼音");
  else if (RadioButton3->Checked()) column = QStringLiteral("书籍名称");
  QuickSearch(column, Edit1->Text().trimmed());
}

void Tfrmbook::DataSource1DataChange() {
  // Light mode hides the detail panel and does not read bookimage, so moving between rows costs no
  // loan or picture query there.
  if (!fullMode_) return;
  if (!OpenLoanDetail(QStringLiteral("书籍"))) return;
  const platform::db::Field* cover = ADOQuery1.FindField(QStringLiteral("bookimage"));
  // Missing, null and undecodable covers all end as a null QImage, which hides the image box
  // instead of leaving the previous book's cover on show.
  const QImage picture = cover && !cover->IsNull() ? QImage::fromData(cover->AsBytes(), "JPG") : QImage();
  Image1->SetPicture(picture);
  Image1->SetVisible(!picture.isNull());
}

void Tfrmbook::SpeedButton14Click() {
  if (!frmAddBook) return;
  // The light columns are too few for a full record, so the list query is reopened with every
  // column and no books before the form appends to it.
  if (!fullMode_) OpenSql(ADOQuery1, QStringLiteral("select * from [书籍资料] where id=0"));
  ShowAddForm(frmAddBook, QStringLiteral("添加新书籍资料"), shell::NewRecordKind::Book);
  // In light mode the query no longer holds the list, so it is reopened even after a cancel. Full
  // mode reopens only when something was confirmed.
  if (frmAddBook->Confirmed || !fullMode_) elseFind(ListFilter, QStringLiteral("f"));
}

void Tfrmbook::SpeedButton15Click() {
  if (!frmAddBook || !ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (!fullMode_) {
    // The ID is taken first, since reopening the query for this one record discards the row it is
    // read from.
    const QString id = QString::number(ADOQuery1.FieldByName("ID")->AsLargeInt());
    OpenSql(ADOQuery1, "select * from [书籍资料] where id=" + id);
  }
  ShowEditForm(frmAddBook, QStringLiteral("修改书籍资料"));
  // A changed price or count changes the figures under the list, which keeps its place.
  if (fullMode_) ShowTotals(ListFilter);
  else elseFind(ListFilter, QStringLiteral("f"));
}

// Asks, then withdraws the current book. The loans are read once before the questions and handed
// to WithdrawItem, so the deletion is carried out against the same loans the user was told about.
void Tfrmbook::SpeedButton16Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (const QString refusal = CurrentWithdrawalRefusal(shell::ItemKind::Book); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  const qint64 id = ADOQuery1.FieldByName("ID")->AsLargeInt();
  const shell::LoansSeen seen = shell::LoansOfItem(Db(), shell::ItemKind::Book, id);
  // A lent book needs two consents: this one about the loan, then the general one, which also
  // names what would stay owed.
  if (CurrentLent(QStringLiteral("藏书总量")) && !AskMoneyYesNo(QStringLiteral("此书已经被借出！是否继续删除？")))
    return;
  if (!AskMoneyYesNo("是否确定继续删除图书：《" + ADOQuery1.FieldByName("书籍名称")->AsString() + "》？" +
                     shell::OwingNotes(Db(), shell::ItemKind::Book, seen)))
    return;
  // The withdrawal copy and the deletion belong together.
  std::vector<shell::ClosedLoan> closed;
  // `closed` is filled inside the transaction but used only after it succeeded; otherwise the list
  // and the messages are left as they are.
  if (!SavedInTransaction(Db(), [&] { closed = shell::WithdrawItem(Db(), shell::ItemKind::Book, id, {kDeletedReason}, seen); }))
    return;
  elseFind(ListFilter, QStringLiteral("f"));
  if (const QString owed = shell::OwedNotes(closed); !owed.isEmpty()) Inform(QStringLiteral("删除成功！") + owed);
}

void Tfrmbook::SpeedButton17Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // A tick still being edited in the current row is settled first, because the count and the
  // checks below read the table rather than the open rows.
  ADOQuery1.CheckBrowseMode();
  OpenSql(ADOQuery8, "select count(id) as 数量 from [书籍资料] where [选中]=" + Mark(true));
  const int n = IntegerText(ADOQuery8, "数量").toInt();
  if (n == 0) {
    Warn(QStringLiteral("未选中记录！"));
    return;
  }
  // One book that may not be withdrawn stops the whole batch before any question is asked.
  if (const QString refusal = shell::MarkedWithdrawalRefusal(Db(), shell::ItemKind::Book); !refusal.isEmpty()) {
    Warn(refusal);
    return;
  }
  const shell::LoansSeen seen = shell::LoansOfMarkedItems(Db(), shell::ItemKind::Book);
  const QString count = QString::number(n);
  // The loans it ends and what they leave owed are named before anything is booked, as the
  // withdrawal asks; a loan made after this read refuses the delete where it writes.
  if (!AskMoneyYesNo("您已经选中【" + count + "】记录！是否确定批量删除所选中的记录？" +
                     shell::OwingNotes(Db(), shell::ItemKind::Book, seen)) ||
      !AskMoneyYesNo("您已经选中【" + count + "】记录！请再次确认是否批量删除所选中的记录？", MB_ICONSTOP))
    return;
  // Opening the marked rows fixes what will be deleted and shows it to the user. Progress is sized
  // from this row count, not from n, which was read before the questions.
  OpenList("select " + ListColumns + " from [书籍资料] where [选中]=" + Mark(true) + " order by [书籍编号]");
  shell::ProgressRun progress(ADOQuery1.RecordCount());
  std::vector<shell::ClosedLoan> closed;
  // Exactly the rows listed are deleted, all in one go: a book marked meanwhile elsewhere is
  // never deleted without its withdrawal row.
  const bool saved = SavedInTransaction(Db(), [&] {
    progress.EachRow(ADOQuery1, QStringLiteral("系统正在执行删除操作... "), [&] {
      // The vector returned for one book lives until the loop ends, so its loans can be moved into
      // `closed`, where they gather for one message at the end.
      for (shell::ClosedLoan& loan :
           shell::WithdrawItem(Db(), shell::ItemKind::Book, ADOQuery1.FieldByName("ID")->AsLargeInt(), {kDeletedReason}, seen))
        closed.push_back(std::move(loan));
    });
  });
  // The list still shows just the marked rows, so it is reopened after a failure as well. No owed
  // sums are reported, since the batch was not saved.
  if (!saved) {
    progress.Close();
    SpeedButton20Click();
    return;
  }
  progress.SetText(QStringLiteral("删除成功！ "));
  progress.Close();
  SpeedButton20Click();
  if (const QString owed = shell::OwedNotes(closed); !owed.isEmpty()) Inform(QStringLiteral("删除成功！") + owed);
}

// Lists the marked books from the whole table without using ListFilter, so ticks made under
// different classes appear together.
void Tfrmbook::N8Click() {
  OpenList("select " + ListColumns + " from [书籍资料] where [选中]=" + Mark(true) + " order by [书籍编号]");
}

void Tfrmbook::N14Click() {
  FillPinyin(ADOQuery10, QStringLiteral("【批量获取书籍名称拼音简码】"), QStringLiteral("书籍资料"), QStringLiteral("书籍编号"),
             QStringLiteral("书籍名称"));
}

void Tfrmbook::ISBN131Click() { ConvertIsbnsTo13(ADOQuery10, QStringLiteral("书籍资料")); }

// Gives the template file for a menu entry, for example N2A1 to report/fenlei_bianhao_b.rpf. The
// print and design entries of a scheme map to the same file, so a changed design is what gets
// printed. An unknown name makes at() throw std::out_of_range, so a new entry in BuildLayout needs
// its pair here.
QString Tfrmbook::LabelTemplate(const char* menuItem) {
  // Each template has its print item and its design item.
  static const std::map<QString, QString> files = {
      {"N1", "bookCode"},           {"MenuItem1", "bookCode"},        {"N6", "suoshuhao"},
      {"MenuItem3", "suoshuhao"},   {"N5", "fenlei_bianhao"},         {"MenuItem7", "fenlei_bianhao"},
      {"N2A1", "fenlei_bianhao_b"}, {"N2B1", "fenlei_bianhao_b"},     {"N2C1", "fenlei_bianhao_c"},
      {"N2C2", "fenlei_bianhao_c"}, {"N3", "fenlei_name"},            {"MenuItem5", "fenlei_name"},
      {"N4", "fenlei_zdy"},         {"MenuItem6", "fenlei_zdy"},
  };
  return "report/" + files.at(QString::fromLatin1(menuItem)) + ".rpf";
}

// These handlers differ in two things: the entry name, which picks the template, and the flag,
// false to print and true to design.
void Tfrmbook::N1Click() { LabelClick(LabelTemplate("N1"), false); }
void Tfrmbook::N6Click() { LabelClick(LabelTemplate("N6"), false); }
void Tfrmbook::N5Click() { LabelClick(LabelTemplate("N5"), false); }
void Tfrmbook::N2A1Click() { LabelClick(LabelTemplate("N2A1"), false); }
void Tfrmbook::N2C1Click() { LabelClick(LabelTemplate("N2C1"), false); }
void Tfrmbook::N3Click() { LabelClick(LabelTemplate("N3"), false); }
void Tfrmbook::N4Click() { LabelClick(LabelTemplate("N4"), false); }
void Tfrmbook::MenuItem1Click() { LabelClick(LabelTemplate("MenuItem1"), true); }
void Tfrmbook::MenuItem3Click() { LabelClick(LabelTemplate("MenuItem3"), true); }
void Tfrmbook::MenuItem7Click() { LabelClick(LabelTemplate("MenuItem7"), true); }
void Tfrmbook::N2B1Click() { LabelClick(LabelTemplate("N2B1"), true); }
void Tfrmbook::N2C2Click() { LabelClick(LabelTemplate("N2C2"), true); }
void Tfrmbook::MenuItem5Click() { LabelClick(LabelTemplate("MenuItem5"), true); }
void Tfrmbook::MenuItem6Click() { LabelClick(LabelTemplate("MenuItem6"), true); }

void Tfrmbook::LabelClick(const QString& templateFile, bool design) {
  if (!ListHooks().labels) return;
  // Printing first asks for the range and stops unless it is confirmed; designing concerns the
  // template alone and goes straight to the hook.
  if (!design) {
    if (!frmSelShubiao) return;
    frmSelShubiao->ShowModal();
    if (!frmSelShubiao->Confirmed) return;
  }
  ListHooks().labels(templateFile, design);
}

void Tfrmbook::N2Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || !shell::frmShowPic) return;
  // The cover is read by its own query because the light columns lack bookimage, which lets the
  // command work the same in both modes.
  Query q(&Db());
  q.SetSQL(QStringLiteral("select bookimage from 书籍资料 where id=?"));
  q.SetParams({ADOQuery1.FieldByName("ID")->AsLargeInt()});
  q.Open();
  if (q.IsEmpty() || q.Fields().front()->IsNull()) return;
  shell::frmShowPic->Image1->SetPicture(QImage::fromData(q.Fields().front()->AsBytes(), "JPG"));
  shell::frmShowPic->ShowModal();
}

void Tfrmbook::N18Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // A book marked as in the library has no borrower to show, so the user is told so instead of
  // getting an empty loan list.
  if (ADOQuery1.FieldByName("在馆状态")->AsString() == QStringLiteral("在馆")) {
    Warn(QStringLiteral("此书正在馆内！"));
    return;
  }
  if (ListHooks().loans) ListHooks().loans(ADOQuery1.FieldByName("书籍编号")->AsString(), false);
}

void Tfrmbook::N20Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  // The flag true asks for the loan history, where N18Click passes false for the current
  // borrowers. A book now in the library can have a history, so its state is not checked here.
  if (ListHooks().loans) ListHooks().loans(ADOQuery1.FieldByName("书籍编号")->AsString(), true);
}

void Tfrmbook::N22Click() {
  // Passing ListFilter keeps the statistics to the books of the current filter, and KindFields
  // groups them by the same fields as the kind count in ShowTotals.
  if (ListHooks().statistics) ListHooks().statistics(ListFilter, shell::KindFields);
}

void Tfrmbook::SpeedButton2Click() {
  // Created at the first use and then shown again; its FormShow clears the ticks and reloads the
  // choices, so nothing carries over from the last time.
  if (!frmEditPiliang) {
    frmEditPiliang = Application::Instance().CreateForm<TfrmEditPiliang>(&Db());
    shell::SkinForm(frmEditPiliang);
  }
  frmEditPiliang->ShowModal();
}

// The key "book" must match the one FormShow gives to LoadLayout, or the chosen columns would not
// be found at the next showing.
void Tfrmbook::SpeedButton13Click() { shell::lists::ChooseColumns(DBGridGx1, QStringLiteral("book")); }

void Tfrmbook::SpeedButton23Click() {
  shell::lists::PrintGrid(PrintDBGridGx1, QStringLiteral("书籍资料报表"));
}

}  // namespace catalogue
