// Every list window the main menu opens, on both engines: each sortable title of each of its data
// grids clicked in both directions, then Up, Down and a click on a row above and below the
// highlighted one must reach the record shown there; the window's row action (删除…, 修改…) and
// a text typed into a cell then act on the record clicked, as a second connection reads it. A
// window that searches is walked on the rows found too. The windows are found by walking the main
// menu, their grids by looking inside them; the modal ones are walked while they are shown.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSet>

#include "MainMenu.h"
#include "grid/DBGridGx.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "shell/Commands.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;
using platform::db::Bookmark;
using platform::db::DataSet;
using test_support::ClassName;

namespace {

// Backs out of every window and question the walk meets; while a row action runs it says yes to
// its questions and notes the record current when its dialog shows.
class Backing : public main_menu::Responder {
 public:
  bool acting = false;
  DataSet* rows = nullptr;       // the list whose row action runs
  QList<Bookmark> dialogRecords;  // the list's record each dialog opened on
  QStringList questions;

 protected:
  Answer Message(const Request& r) override {
    if (acting) {
      questions << r.text.simplified();
      if (r.buttons & mbYes) return Answer::Button(idYes);
      return Answer::Button(idOK);
    }
    if (r.buttons & mbNo) return Answer::Button(idNo);
    if (r.buttons & mbCancel) return Answer::Button(idCancel);
    return Answer::Button(idOK);
  }
  void Shown(TForm& form) override {
    if (acting && rows) dialogRecords << rows->GetBookmark();
    if (!acting) main_menu::Responder::Shown(form);
  }
};

// Titles and values chosen so that every column orders the rows differently from their ids.
const char* kSeed[] = {
    "insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍每日租金],[书籍超期罚款],[无限制]) values "
    "('学生',2,30,0.5,1,'否'),('教师',10,60,0,0,'是'),('访客',1,7,1,2,'否')",
    "insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[单位部门],[读者状态],[无限制],[截止日期],"
    "[办证日期],[借阅次数],[押金金额]) values "
    "('R3','张三','男','学生','三班','正常','否','2025-12-31','2024-05-02',4,30),"
    "('R1','李四','女','教师','一班','正常','是','2025-06-30','2024-05-03',2,10),"
    "('R4','王五','男','访客','二班','正常','否','2025-01-31','2024-05-01',3,20),"
    "('R2','赵六','女','学生','四班','正常','否','2025-03-31','2024-05-04',1,40)",
    "insert into [书籍资料] ([书籍编号],[书籍名称],[作者信息],[书籍价格],[出版社名],[藏书总量],[馆内剩余],[在馆状态],"
    "[借出次数],[入库时间]) values "
    "('B3','骆驼祥子','老舍',20,'乙社',1,1,'在馆',5,'2024-05-03'),"
    "('B1','红楼梦','曹雪芹',35,'丙社',2,2,'在馆',1,'2024-05-01'),"
    "('B4','围城','钱锺书',28,'甲社',3,3,'在馆',7,'2024-05-04'),"
    "('B2','边城','沈从文',12,'丁社',1,1,'在馆',2,'2024-05-02')",
    "insert into [期刊资料] ([期刊编号],[期刊名称],[主编信息],[期刊价格],[馆藏总量],[馆内剩余],[在馆状态],[借出次数],"
    "[入库时间]) values ('Q3','读者','甲',5,1,1,'在馆',3,'2024-05-03'),('Q1','知音','丙',8,2,2,'在馆',1,'2024-05-01'),"
    "('Q2','故事会','乙',3,3,3,'在馆',2,'2024-05-02')",
    "insert into [音像制品] ([编号],[名称],[主演],[价格],[总数量],[剩余数量],[在馆状态],[借出次数],[入库时间]) values "
    "('V3','英雄','甲',30,1,1,'在馆',2,'2024-05-03'),('V1','活着','丙',20,2,2,'在馆',5,'2024-05-01'),"
    "('V2','霸王别姬','乙',25,3,3,'在馆',1,'2024-05-02')",
    "insert into [书籍预编] ([书籍编号],[书籍名称],[作者信息],[书籍价格]) values "
    "('P3','家','巴金',10),('P1','春','巴金',30),('P2','秋','巴金',20)",
    "insert into [书籍注销] ([书籍编号],[书籍名称],[书籍价格],[注销日期],[注销原因]) values "
    "('Z3','呐喊',10,'2024-05-03','破损'),('Z1','彷徨',30,'2024-05-01','丢失'),('Z2','朝花夕拾',20,'2024-05-02','过旧')",
    "insert into [期刊注销] ([期刊编号],[期刊名称],[期刊价格],[注销日期],[注销原因]) values "
    "('QZ3','收获',10,'2024-05-03','破损'),('QZ1','十月',30,'2024-05-01','丢失'),('QZ2','花城',20,'2024-05-02','过旧')",
    "insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量],[价值金额],[发放日期]) values "
    "('F3','语文','R3','张三',3,30,'2024-05-03'),('F1','数学','R1','李四',1,10,'2024-05-01'),"
    "('F2','英语','R2','赵六',2,20,'2024-05-02')",
    "insert into [丢失罚款] ([读者编号],[读者姓名],[读者类型],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
    "('R3','张三','学生',12,'乙书','2024-05-03','丙'),('R1','李四','教师',30,'丙书','2024-05-01','甲'),"
    "('R2','赵六','学生',5,'甲书','2024-05-02','乙')",
    "insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[充值日期],[备注]) values "
    "('R3','张三','学生',30,'2024-05-03','丙'),('R1','李四','教师',10,'2024-05-01','甲'),"
    "('R2','赵六','学生',40,'2024-05-02','乙')",
};

class ListCursorTest : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  void SetUp() override {
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;  // nothing listens
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
    USE_ENGINE(GetParam(), folder);
    ASSERT_NO_FATAL_FAILURE(main_menu::StartProgram(kSeed, &other));
    main_menu::Login();
  }
  void TearDown() override {
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }
  static void Settle() { main_menu::Settle(); }

  // The bookmark of the record the grid shows in window row `row`, read without moving.
  static Bookmark RecordAt(grid::TCustomDBGridGx* g, int row) {
    auto* link = g->DataLink();
    const int saved = link->ActiveRecord();
    link->SetActiveRecord(row);
    const Bookmark b = g->GetDataSource()->GetDataSet()->GetBookmark();
    link->SetActiveRecord(saved);
    return b;
  }
  static void ClickRow(grid::TCustomDBGridGx* g, int row) {
    test_support::GridClick(g, g->IndicatorOffset(), g->TopDataOffset() + row);
    Settle();
  }
  static void ClickTitle(grid::TCustomDBGridGx* g, int visibleColumn) {
    test_support::GridClick(g, visibleColumn + g->IndicatorOffset(), g->TopDataOffset() - 1);
    Settle();
  }
  // The texts of the current record's fields, in field order.
  static QStringList Texts(DataSet* ds) {
    QStringList out;
    for (platform::db::Field* f : ds->Fields()) out << f->AsString().trimmed();
    return out;
  }
  static bool Sortable(grid::TColumnGx* c) { return !c->FieldName().isEmpty() && c->BoundField(); }

  // Up, Down and clicks above and below reach the record shown there; "" or what went wrong.
  static QString Moves(grid::TCustomDBGridGx* g, const QString& where) {
    DataSet* ds = g->GetDataSource()->GetDataSet();
    auto* link = g->DataLink();
    QStringList faults;
    const int recNo = ds->RecNo();
    if (recNo > 1) {
      test_support::GridKey(g, Qt::Key_Up);
      Settle();
      if (ds->RecNo() != recNo - 1) faults << QStringLiteral("Up left record %1 at %2").arg(recNo).arg(ds->RecNo());
      test_support::GridKey(g, Qt::Key_Down);
      Settle();
      if (ds->RecNo() != recNo) faults << QStringLiteral("Down came to %1, not %2").arg(ds->RecNo()).arg(recNo);
    } else if (recNo < ds->RecordCount()) {
      test_support::GridKey(g, Qt::Key_Down);
      Settle();
      if (ds->RecNo() != recNo + 1) faults << QStringLiteral("Down left record %1 at %2").arg(recNo).arg(ds->RecNo());
      test_support::GridKey(g, Qt::Key_Up);
      Settle();
      if (ds->RecNo() != recNo) faults << QStringLiteral("Up came to %1, not %2").arg(ds->RecNo()).arg(recNo);
    }
    for (const int step : {-1, 1}) {
      const int row = link->ActiveRecord() + step;
      if (row < 0 || row >= link->RecordCount()) continue;
      const Bookmark wanted = RecordAt(g, row);
      ClickRow(g, row);
      if (ds->GetBookmark() != wanted)
        faults << QStringLiteral("a click on the row %1 left record %2").arg(step < 0 ? "above" : "below").arg(ds->RecNo());
      else if (g->Row() != g->TopDataOffset() + link->ActiveRecord())
        faults << QStringLiteral("the highlight is not on the clicked row");
    }
    return faults.isEmpty() ? QString() : where + ": " + faults.join("; ");
  }

  // The first `titles` sortable titles, both ways, from the first and from the last record.
  void WalkTitles(grid::TCustomDBGridGx* g, const QString& where, QStringList& faults, int titles = 1000) {
    DataSet* ds = g->GetDataSource()->GetDataSet();
    const auto columns = g->VisibleColumns();
    for (int i = 0; i < static_cast<int>(columns.size()) && titles > 0; ++i) {
      if (!Sortable(columns[i])) continue;
      --titles;
      for (const bool fromLast : {false, true}) {
        test_support::GridKey(g, fromLast ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        Settle();
        const QString before = ds->Sort();
        ClickTitle(g, i);
        if (ds->Sort() == before) continue;  // the title sorts nothing
        const QString at = QStringLiteral("%1, %2 by %3").arg(where, fromLast ? "last" : "first", ds->Sort());
        if (const QString fault = Moves(g, at); !fault.isEmpty()) faults << fault;
      }
    }
  }

  // From the first record, a title click that moves it, then a click on the row above it (below
  // when it is shown first): false when the click did not make that row's record current.
  static bool ClickAwayAfterSort(grid::TCustomDBGridGx* g, int64_t& was, QStringList& wasTexts, Bookmark& wanted) {
    DataSet* ds = g->GetDataSource()->GetDataSet();
    test_support::GridKey(g, Qt::Key_Home, Qt::ControlModifier);
    Settle();
    const auto columns = g->VisibleColumns();
    for (int i = 0; i < static_cast<int>(columns.size()) && ds->RecNo() == 1; ++i) {
      if (!Sortable(columns[i])) continue;
      ClickTitle(g, i);
      if (ds->RecNo() == 1) ClickTitle(g, i);
    }
    was = ds->CurrentRowId();
    wasTexts = Texts(ds);
    auto* link = g->DataLink();
    const int row = link->ActiveRecord() > 0 ? link->ActiveRecord() - 1 : link->ActiveRecord() + 1;
    if (row >= link->RecordCount()) return false;
    wanted = RecordAt(g, row);
    ClickRow(g, row);
    return ds->GetBookmark() == wanted && (was == 0 || ds->CurrentRowId() != was);
  }

  // A text typed into a cell of the clicked row is stored in the clicked record, read through
  // the second connection. Grids that take no typing are left alone.
  void TypedCell(grid::TCustomDBGridGx* g, const QString& where, QStringList& faults) {
    DataSet* ds = g->GetDataSource()->GetDataSet();
    auto* query = dynamic_cast<platform::db::Query*>(ds);
    if (!query || g->ReadOnly() || !(g->Options() & grid::dgEditing) || !ds->CanModify()) return;
    const auto columns = g->VisibleColumns();
    int column = -1;
    for (int i = 0; i < static_cast<int>(columns.size()) && column < 0; ++i) {
      platform::db::Field* f = columns[i]->BoundField();
      if (f && !columns[i]->ReadOnly() && f->CanModify() && platform::db::IsStringType(f->DataType())) column = i;
    }
    if (column < 0) return;
    const QString field = columns[column]->FieldName();
    const QString label = where + " typed " + field;
    int64_t was = 0;
    QStringList wasTexts;
    Bookmark wanted;
    if (!ClickAwayAfterSort(g, was, wasTexts, wanted)) {
      faults << label + ": the click did not reach the row";
      return;
    }
    const int64_t clicked = ds->CurrentRowId();
    if (clicked == 0 || was == 0) return;  // no row identity to read it by
    test_support::GridClick(g, column + g->IndicatorOffset(), g->TopDataOffset() + g->DataLink()->ActiveRecord());
    Settle();
    test_support::GridType(g, QStringLiteral("点过"));
    Settle();
    if (ds->State() == platform::db::DataSetState::Browse) return;  // the window takes no typing there
    test_support::GridKey(g, Qt::Key_Return);
    Settle();
    // A grid whose Enter only leaves the cell stores the row when another row is chosen.
    if (ds->State() != platform::db::DataSetState::Browse) {
      test_support::GridKey(g, ds->RecNo() > 1 ? Qt::Key_Up : Qt::Key_Down);
      Settle();
    }
    covered << label;
    platform::db::Query check(&other);
    auto stored = [&](int64_t rowId) {
      check.Close();
      check.SetSQL("select [" + field + "] from [" + query->UpdateTable() + "] where " + other.GetDriver().RowIdColumn() +
                   "=" + QString::number(rowId));
      check.Open();
      return check.IsEmpty() ? QString() : check.Fields()[0]->AsString();
    };
    if (stored(clicked) != QStringLiteral("点过"))
      faults << label + ": the clicked record holds " + stored(clicked) + QStringLiteral(" (state %1, list shows %2)")
                                                                  .arg(int(ds->State()))
                                                                  .arg(ds->FieldByName(field)->AsString());
    if (stored(was) == QStringLiteral("点过")) faults << label + ": stored in the record highlighted before the click";
  }

  // The record clicked after a sort moved the current one is the one the row action changes.
  void RowAction(grid::TCustomDBGridGx* g, const QString& where, QStringList& faults) {
    DataSet* ds = g->GetDataSource()->GetDataSet();
    auto* query = dynamic_cast<platform::db::Query*>(ds);
    QAbstractButton* action = nullptr;
    for (QAbstractButton* b : g->window()->findChildren<QAbstractButton*>()) {
      const QString text = b->text().remove('&');
      if (!b->isVisible() || !b->isEnabled()) continue;
      if ((text.startsWith("删除") && !text.contains("全部") && !text.contains("选中")) || text.startsWith("修改")) {
        action = b;
        break;
      }
    }
    if (!action || !query) return;
    const QString label = where + " " + action->text().remove('&');
    int64_t was = 0;
    QStringList wasTexts;
    Bookmark wanted;
    if (!ClickAwayAfterSort(g, was, wasTexts, wanted)) {
      faults << label + ": the click did not reach the row";
      return;
    }
    const int64_t clicked = ds->CurrentRowId();
    const QStringList clickedTexts = Texts(ds);
    responder.acting = true;
    responder.rows = ds;
    responder.dialogRecords.clear();
    responder.questions.clear();
    test_support::Click(action);
    Settle();
    responder.acting = false;
    covered << label;
    // What the questions name is the clicked record's, never the one highlighted before.
    const QString asked = responder.questions.join(" / ");
    bool namesClicked = false;
    for (int f = 0; f < clickedTexts.size(); ++f) {
      if (clickedTexts[f] == wasTexts[f] || clickedTexts[f].size() < 2) continue;
      if (asked.contains(wasTexts[f]) && wasTexts[f].size() >= 2 && !clickedTexts.contains(wasTexts[f]))
        faults << label + ": asks about " + wasTexts[f] + ", the record highlighted before the click (" + asked + ")";
      namesClicked = namesClicked || asked.contains(clickedTexts[f]);
    }
    if (action->text().contains("删除")) {
      if (clicked == 0 || was == 0) return;  // no row identity to read it by
      const QString table = query->UpdateTable();
      const QString id = other.GetDriver().RowIdColumn();
      platform::db::Query check(&other);
      auto present = [&](int64_t rowId) {
        check.Close();
        check.SetSQL("select count(*) from [" + table + "] where " + id + "=" + QString::number(rowId));
        check.Open();
        return check.Fields()[0]->AsInteger() > 0;
      };
      // A ledger row is not deleted but reversed: its question names the clicked record.
      if (present(clicked) && !namesClicked) faults << label + ": the clicked record is still there (" + asked + ")";
      if (!present(was)) faults << label + ": deleted the record highlighted before the click";
    } else {
      if (responder.dialogRecords.isEmpty()) faults << label + ": opened no dialog";
      for (const Bookmark& b : responder.dialogRecords)
        if (b != wanted) faults << label + ": its dialog opened on another record";
    }
  }

  // The grids a walk can use: shown, sortable by title, with three records or more.
  static QList<grid::TCustomDBGridGx*> Lists(TForm* form) {
    QList<grid::TCustomDBGridGx*> out;
    for (auto* g : form->findChildren<grid::TCustomDBGridGx*>()) {
      DataSet* ds = g->GetDataSource() ? g->GetDataSource()->GetDataSet() : nullptr;
      if (g->isVisible() && ds && ds->Active() && ds->RecordCount() >= 3 && g->OnTitleClick) out << g;
    }
    return out;
  }

  // The window's quick search, by each of its choices, for a text the seeded numbers of one
  // kind hold, until it finds three rows: what it found ("" when it found none).
  static QString Search(TForm* form) {
    auto* bar = form->findChild<TPanel*>(QStringLiteral("Panel2"));
    TEdit* edit = bar ? bar->findChild<TEdit*>(QStringLiteral("Edit1")) : nullptr;
    if (!edit || !edit->isVisible()) return {};
    QList<TRadioButton*> choices = bar->findChildren<TRadioButton*>();
    if (choices.isEmpty()) choices << nullptr;
    for (TRadioButton* choice : choices) {
      if (choice) test_support::Click(choice);
      for (const char* text : {"B", "R", "Q", "V"}) {
        test_support::Enter(edit, QString::fromLatin1(text));
        Settle();
        if (!Lists(form).isEmpty()) return QStringLiteral("found by %1 %2").arg(choice ? choice->Caption() : "", text);
      }
    }
    return {};
  }

  // Walks the data grids of a window not met before, and the rows its search finds.
  void WalkWindow(TForm* form) {
    const QString name = ClassName(form) + " 「" + form->Caption() + "」";
    if (seen.contains(name)) return;
    seen << name;
    test_support::Activate(form);
    bool walked = false;
    for (auto* g : Lists(form)) {
      const QString where = name + " " + g->objectName();
      g->setFocus();
      WalkTitles(g, where, faults);
      TypedCell(g, where, faults);
      RowAction(g, where, faults);
      walked = true;
    }
    // Where the window searches, the rows found (a reopened list) are walked too: all titles in
    // a find window, whose list starts empty, and the first title in a list walked above.
    if (const QString found = Search(form); !found.isEmpty()) {
      searched << name + " " + found;
      for (auto* g : Lists(form)) {
        g->setFocus();
        WalkTitles(g, name + " " + g->objectName() + " " + found, faults, walked ? 1 : 1000);
      }
      walked = true;
    }
    if (walked) windows << name;
  }

  testing_support::ProgramFolder folder;
  Backing responder;
  QSet<QString> seen;
  QStringList faults, windows, searched;
  platform::db::Connection other;
  QStringList covered;
};

TEST_P(ListCursorTest, TheRecordClickedIsTheRecordChanged) {
  responder.onWindow = [this](TForm& form) { WalkWindow(&form); };
  main_menu::OpenEveryWindow([this](TForm& form) { WalkWindow(&form); });
  std::fprintf(stderr, "windows walked: %s\nrow actions: %s\nsearches: %s\n", qPrintable(windows.join(", ")),
               qPrintable(covered.join(", ")), qPrintable(searched.join(", ")));
  EXPECT_FALSE(windows.isEmpty());
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

BOTH_ENGINES(ListCursorTest);

}  // namespace
