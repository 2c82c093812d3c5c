// A save that is one statement, outside any transaction (a dictionary's value, a class, an edited
// record, a setting), refused where the statement ends: on the embedded file a disk the engine
// finds full as it writes the statement's commit, on the server a check deferred to it. The
// window's roads are driven from the main menu as a librarian does; each says the refusal in the
// system's words, stores nothing, shows what was typed, and saves that, and nothing else, when
// the same save is made again once the fault is gone. Both engines.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "GridRows.h"
#include "MainMenu.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/ClassTreeEditor.h"
#include "catalogue/Publishers.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "circulation/readers/Reader.h"
#include "grid/DBGridGx.h"
#include "shell/LibraryNameDialog.h"
#include "shell/OperatorsDialog.h"
#include "shell/settings/DictionaryEditor.h"
#include "shell/settings/SystemParameters.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/FileSizeLimit.h"
#include "support/GridTyping.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;
using platform::db::DataSetState;

namespace refused_write {

// Two records of each kind. The roads change only the first (B1, Q1, R1), and each look reads the
// whole table, so a save that touched B2, Q2 or R2 as well would show as a difference.
const char* kSeed[] = {
    "insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('B1','红楼梦',20,1,1,'在馆',0),('B2','围城',15,1,1,'在馆',0)",
    "insert into [期刊资料] ([期刊编号],[期刊名称],[馆藏总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('Q1','读者',1,1,'在馆',0),('Q2','知音',1,1,'在馆',0)",
    "insert into [读者资料] ([读者编号],[读者姓名],[读者状态]) values ('R1','张三','正常'),('R2','李四','正常')",
};

// The tables the roads write, which the server's check guards.
const char* kGuarded[] = {"书籍开本", "图书类型", "音像制品类型", "书籍资料", "期刊资料", "系统信息", "出版社", "管理员", "读者资料", "参数设置"};

// One save of a window: `drive` types and saves, `kept` tells whether the window still shows what
// was typed after the refusal, `again` saves once more without typing anything again (a window
// that closed its dialog asks again), and `stored` is the look of `rows` once it saved.
struct Road {
  // Opens every fault line of this road and names it when the menu walk never reached it.
  const char* what;
  // Runs while the fault is on, so whatever saves here must be refused.
  std::function<void(TForm&)> drive;
  // Asked after the fault is lifted but before the second save, so it sees the window as the
  // refusal left it.
  std::function<bool(TForm&)> kept;
  std::function<void(TForm&)> again;
  // Run three times by Walk: before the road, after the refusal and after the second save.
  const char* rows;
  // Gets the rows read before the road and returns those expected after it. Their order is free,
  // since Walk sorts both sides.
  std::function<QStringList(QStringList)> stored;
};

// The list comes by value, so the rows Walk read before the save stay as they were for its other
// comparisons.
QStringList With(QStringList rows, const QString& added) {
  rows << added;
  return rows;
}

// Replaces whole rows only. The escape matters because the bar between columns is an alternation
// in a pattern: "B1|红楼梦" unescaped would match a row that begins with "B1". The anchors keep a
// longer title that merely starts the same from being changed. Without a match the list comes back
// unchanged.
QStringList Replaced(QStringList rows, const QString& from, const QString& to) {
  rows.replaceInStrings(QRegularExpression("^" + QRegularExpression::escape(from) + "$"), to);
  return rows;
}

// A class dialog's answer, typed when the tree asks for it.
const char kClassCode[] = "Z9";
// Code and name are looked for together: Walk types both the first time a class dialog comes up
// and expects both still there when it comes up again.
const char kClassName[] = "新类别";

// A sibling class added to a class tree's first class; the class dialog is answered by the walk.
Road ClassRoad(const char* what, const char* rows) {
  // The drive only presses the button that adds the sibling. The dialog this brings up goes to
  // Walk's visitor, which types the class and accepts it while the drive is still under way and
  // the fault still on. So this road's typed text is checked in the visitor and not in its kept
  // step.
  return {what,
          [](TForm& f) {
            auto& tree = static_cast<catalogue::TClassTreeEditor&>(f);
            // An assertion in a road's lambda leaves that lambda only. Walk carries on, and its
            // own checks then fail for this road too.
            ASSERT_GT(tree.TreeView1->TopCount(), 0);
            test_support::ClickItem(tree.TreeView1, tree.TreeView1->TopItem(0));
            test_support::Click(tree.Button2);
          },
          [](TForm& f) {  // no class shown that was not stored
            auto* view = static_cast<catalogue::TClassTreeEditor&>(f).TreeView1;
            // Searches at every depth and anywhere in an item's text, so the class is found
            // wherever it hangs and whatever stands beside its name.
            return view->findItems(kClassName, Qt::MatchContains | Qt::MatchRecursive).isEmpty();
          },
          [](TForm& f) { test_support::Click(static_cast<catalogue::TClassTreeEditor&>(f).Button2); },
          rows,
          [](QStringList rows) { return With(rows, QString(kClassCode) + "|" + kClassName); }};
}

// Keyed by the window's class name, which is how Walk finds the road for a window that has opened.
// A road added here also needs its menu item in the test's list, and an entry in Openers if a list
// window stands in between.
const std::map<QString, Road>& Roads() {
  static const std::map<QString, Road> roads = {
      {"TfrmSetZd",
       {"数据字典设置: 书籍开本 添加 小64开 保存",
        [](TForm& f) {
          auto& dictionary = static_cast<shell::settings::TfrmSetZd&>(f);
          test_support::ClickItem(dictionary.TreeView1, "书籍开本");
          test_support::Click(dictionary.SpeedButton1);
          test_support::GridType(dictionary.DBGrid1, "小64开");
          test_support::Click(dictionary.SpeedButton2);
        },
        [](TForm& f) {
          // Insert state means the new row is still pending in the query; the text alone could
          // also be that of a row already posted.
          auto& q = static_cast<shell::settings::TfrmSetZd&>(f).ADOQuery1;
          return q.State() == DataSetState::Insert && q.Fields().front()->AsString() == "小64开";
        },
        [](TForm& f) { test_support::Click(static_cast<shell::settings::TfrmSetZd&>(f).SpeedButton2); },
        "select [书籍开本] from [书籍开本] order by [书籍开本]",
        [](QStringList rows) { return With(rows, "小64开"); }}},
      {"TfrmbookType", ClassRoad("图书类型设置: 增加同级类别",
                                 "select [分类号],[分类名称] from [图书类型] order by [分类号],[分类名称]")},
      {"TfrmYinXiangType", ClassRoad("音像制品分类: 增加同级类别",
                                     "select [分类号],[分类名称] from [音像制品类型] order by [分类号],[分类名称]")},
      {"TfrmAddBook",
       {"书籍资料管理: 修改资料 保存信息",
        [](TForm& f) {
          // The window already stands on B1, opened from the book list by Openers. Only the title
          // is typed, so "B1|红楼梦" becomes "B1|红楼梦新版" and "B2|围城" must stay.
          auto& form = static_cast<catalogue::TfrmAddBook&>(f);
          test_support::Fill(form.DBEdit2, "红楼梦新版");
          test_support::Click(form.BitBtn1);
        },
        [](TForm& f) {
          auto& form = static_cast<catalogue::TfrmAddBook&>(f);
          return form.isVisible() && form.DBEdit2->Text() == "红楼梦新版";
        },
        [](TForm& f) { test_support::Click(static_cast<catalogue::TfrmAddBook&>(f).BitBtn1); },
        "select [书籍编号],[书籍名称] from [书籍资料] order by [书籍编号]",
        [](QStringList rows) { return Replaced(rows, "B1|红楼梦", "B1|红楼梦新版"); }}},
      {"TfrmAddqikan",
       {"期刊资料管理: 修改资料 保存信息",
        [](TForm& f) {
          // Stands on Q1, opened from the periodical list in the same way.
          auto& form = static_cast<catalogue::periodicals::TfrmAddqikan&>(f);
          test_support::Fill(form.DBEdit2, "读者文摘");
          test_support::Click(form.BitBtn1);
        },
        [](TForm& f) {
          auto& form = static_cast<catalogue::periodicals::TfrmAddqikan&>(f);
          return form.isVisible() && form.DBEdit2->Text() == "读者文摘";
        },
        [](TForm& f) { test_support::Click(static_cast<catalogue::periodicals::TfrmAddqikan&>(f).BitBtn1); },
        "select [期刊编号],[期刊名称] from [期刊资料] order by [期刊编号]",
        [](QStringList rows) { return Replaced(rows, "Q1|读者", "Q1|读者文摘"); }}},
      {"TfrmSetMan",
       {"图书管理员设置: 增加 保存",
        [](TForm& f) {
          // The new row must be begun with Button2 before the fields are filled, and Button1 then
          // saves it. The look selects the user name alone, so the password is typed but not
          // compared.
          auto& form = static_cast<shell::TfrmSetMan&>(f);
          test_support::Click(form.Button2);
          test_support::Fill(form.DBEdit1, "lib2");
          test_support::Fill(form.DBEdit2, "pw2");
          test_support::Click(form.Button1);
        },
        [](TForm& f) {
          auto& form = static_cast<shell::TfrmSetMan&>(f);
          return form.ADOQuery1.State() == DataSetState::Insert && form.DBEdit1->Text() == "lib2";
        },
        [](TForm& f) { test_support::Click(static_cast<shell::TfrmSetMan&>(f).Button1); },
        "select [用户名] from [管理员] order by [用户名]",
        [](QStringList rows) { return With(rows, "lib2"); }}},
      {"Tfrmreader",
       {"读者资料管理: 选中一位读者 打印读者条形码",
        [](TForm& f) {
          auto& list = static_cast<circulation::readers::Tfrmreader&>(f);
          // Finds the row by reader number and clicks its mark column. The mark is then an unsaved
          // edit, which the menu command has to store first.
          ASSERT_TRUE(grid_rows::ClickCell(list.DBGridGx1, "读者编号", "R1", "选中"));
          test_support::Choose(list.PopupMenu2->Items()->Items(0));  // the mark goes in before the labels
        },
        [](TForm& f) {
          auto& q = static_cast<circulation::readers::Tfrmreader&>(f).ADOQuery1;
          // The pending edit must still be on R1 with the mark set. That is why the second attempt
          // only chooses the menu command again and does not click the mark.
          return q.State() == DataSetState::Edit && q.FieldByName("读者编号")->AsString() == "R1" &&
                 q.FieldByName("选中")->AsBoolean();
        },
        [](TForm& f) {
          test_support::Choose(static_cast<circulation::readers::Tfrmreader&>(f).PopupMenu2->Items()->Items(0));
        },
        "select [读者编号],[选中] from [读者资料] order by [读者编号]",
        [](QStringList rows) {
          // The seed gives the mark no value, so the row is found by its start and rewritten
          // whole, whatever stood after the bar. The bar belongs to the prefix: "R1|" would not
          // match a reader R10.
          for (QString& row : rows)
            if (row.startsWith("R1|")) row = "R1|True";
          return rows;
        }}},
      {"TfrmName",
       {"图书馆名称设置: 保存",
        [](TForm& f) {
          // The expected result ignores the rows read before: the table must hold one row with the
          // new name, so a save that added a second row would fail.
          auto& form = static_cast<shell::TfrmName&>(f);
          test_support::Fill(form.Edit1, "新城图书馆");
          test_support::Click(form.BitBtn1);
        },
        [](TForm& f) {
          auto& form = static_cast<shell::TfrmName&>(f);
          return form.isVisible() && form.Edit1->Text() == "新城图书馆";
        },
        [](TForm& f) { test_support::Click(static_cast<shell::TfrmName&>(f).BitBtn1); },
        "select [图书馆名称] from [系统信息]",
        [](QStringList) { return QStringList{"新城图书馆"}; }}},
      {"TfrmAddCbs",
       {"出版社内容设置: 增加出版社",
        [](TForm& f) {
          // Opened empty by the publisher list's button through Openers. Both fields must survive
          // the refusal, since the second save types neither again.
          auto& form = static_cast<catalogue::TfrmAddCbs&>(f);
          test_support::Fill(form.DBEdit1, "7-9999");
          test_support::Fill(form.DBEdit2, "新城出版社");
          test_support::Click(form.BitBtn1);
        },
        [](TForm& f) {
          auto& form = static_cast<catalogue::TfrmAddCbs&>(f);
          return form.isVisible() && form.DBEdit1->Text() == "7-9999" && form.DBEdit2->Text() == "新城出版社";
        },
        [](TForm& f) { test_support::Click(static_cast<catalogue::TfrmAddCbs&>(f).BitBtn1); },
        "select [ISBN],[出版社名称] from [出版社] order by [ISBN],[出版社名称]",
        [](QStringList rows) { return With(rows, "7-9999|新城出版社"); }}},
      {"TfrmsysSet",
       {"系统参数设置: 每页显示记录数 保存",
        [](TForm& f) {
          // One setting out of the window is changed and looked at; as with the library's name,
          // exactly one row is expected afterwards.
          auto& form = static_cast<shell::settings::TfrmsysSet&>(f);
          test_support::Fill(form.Edit4, "37");
          test_support::Click(form.BitBtn1);
        },
        [](TForm& f) {
          auto& form = static_cast<shell::settings::TfrmsysSet&>(f);
          return form.isVisible() && form.Edit4->Text() == "37";
        },
        [](TForm& f) { test_support::Click(static_cast<shell::settings::TfrmsysSet&>(f).BitBtn1); },
        "select [分页记录] from [参数设置]",
        [](QStringList) { return QStringList{"37"}; }}},
  };
  return roads;
}

// Lists that open a road's form: the record or the new row they open it on.
const std::map<QString, std::function<void(TForm&)>>& Openers() {
  // Looked up before the roads. A list window is only a way in: its opener clicks, the visit ends
  // there, and the window that the click opens is visited in its turn as the road.
  static const std::map<QString, std::function<void(TForm&)>> openers = {
      {"Tfrmbook",
       [](TForm& f) {
         auto& list = static_cast<catalogue::Tfrmbook&>(f);
         // The row must be chosen first, because the button opens the record the list stands on.
         ASSERT_TRUE(grid_rows::ClickCell(list.DBGridGx1, "书籍编号", "B1", "书籍编号"));
         test_support::Click(list.SpeedButton15);
       }},
      {"TfrmqiKan",
       [](TForm& f) {
         auto& list = static_cast<catalogue::periodicals::TfrmqiKan&>(f);
         ASSERT_TRUE(grid_rows::ClickCell(list.DBGridGx1, "期刊编号", "Q1", "期刊编号"));
         test_support::Click(list.SpeedButton15);
       }},
      {"Tfrmchubanshe", [](TForm& f) { test_support::Click(static_cast<catalogue::Tfrmchubanshe&>(f).Button2); }},
  };
  return openers;
}


// Starts the seeded program on each engine and gives the server its means of refusal. The table
// refuse_writes is a switch: empty, every write passes; with a row in it, each write to a guarded
// table fails at its commit.
class RefusedWriteTest : public main_menu::ProgramOnEngine {
 protected:
  RefusedWriteTest() : ProgramOnEngine(kSeed) {}
  void SetUp() override {
    ProgramOnEngine::SetUp();
    // A skip or fatal failure in the base class returns from its SetUp only, so without this line
    // the statements below would run with no library ready.
    if (IsSkipped() || HasFatalFailure()) return;
    if (Server()) {
      look.Execute("create table refuse_writes (on_ integer)");
      // Looks at the switch when it fires, not when the trigger is made, so one insert or delete
      // turns refusal on or off for all tables at once. The English message is deliberate material
      // for Walk's check that no engine text reaches the user.
      look.Execute("create function refuse_writes() returns trigger language plpgsql as $$ begin "
                   "if exists (select 1 from refuse_writes) then raise exception 'deferred check failed'; end if; "
                   "return null; end $$");
      // Initially deferred, the trigger fires at the commit and not at the row's write, so the
      // statement seems to succeed first. A road that writes a table left out of kGuarded is not
      // refused on the server, and Walk reports it as stored though refused.
      for (const char* table : kGuarded)
        look.Execute(QStringLiteral("create constraint trigger refuse_writes after insert or update or delete on \"%1\" "
                                    "deferrable initially deferred for each row execute function refuse_writes()")
                         .arg(QString::fromUtf8(table)));
    }
  }
  bool Server() const { return GetParam() == test_support::Engine::Server; }
  void Walk(const std::map<QString, Road>& roads, std::initializer_list<const char*> items);

};

// Walks `items` of the main menu, driving every road of `roads` it reaches, and fails on whatever
// road did not say its refusal, lost what was typed, stored though refused or not once allowed.
void RefusedWriteTest::Walk(const std::map<QString, Road>& roads, std::initializer_list<const char*> items) {
  main_menu::Agree answers;
  QStringList faults;
  std::set<QString> driven;
  // Kept by object: the insertion succeeds the first time a dialog is seen and fails from then on,
  // which is how a repeated question is recognised.
  std::set<QObject*> asked;  // class dialogs answered once
  // Four Latin letters in a row count as engine text. "deferred check failed" is caught at its
  // first word, while typed values such as "lib2" or "Z9" pass.
  static const QRegularExpression english(QStringLiteral("[A-Za-z]{4,}"));
  // Called both for windows reported through the answers and for those found open after a menu
  // command. It can be entered again while a road's drive is running, as when a class tree asks
  // for its class.
  const auto visit = [&](TForm& form) {
    const QString name = test_support::ClassName(&form);
    if (auto* dialog = qobject_cast<catalogue::TClassDialog*>(&form)) {
      // Asked again after the refusal, the dialog holds the class typed: saved as it stands.
      const bool again = !asked.insert(dialog).second;
      const bool kept = dialog->Edit1->Text() == kClassCode && dialog->Edit2->Text() == kClassName;
      if (again && !kept)
        faults << test_support::ClassName(dialog) + ": the next dialog lost the class typed, shows \"" + dialog->Edit1->Text() +
                      "\" \"" + dialog->Edit2->Text() + "\"";
      // A dialog that kept its text is accepted untouched, which proves the second save needs no
      // typing. One that lost it is reported above and filled again, so the rest of the road can
      // still be checked.
      if (!again || !kept) {
        test_support::Fill(dialog->Edit1, kClassCode);
        test_support::Fill(dialog->Edit2, kClassName);
      }
      test_support::Click(dialog->BitBtn1);
      return;
    }
    test_support::Activate(&form);
    if (const auto opener = Openers().find(name); opener != Openers().end()) {
      opener->second(form);
      return;
    }
    const auto it = roads.find(name);
    // A window that is no road is left alone. Should a road be missed this way, the count at the
    // end names it.
    if (it == roads.end()) return;
    const Road& road = it->second;
    const QString what = QString::fromUtf8(road.what);
    const QString rows = QString::fromUtf8(road.rows);
    const QStringList before = test_support::Rows(look, rows);
    // Drops what earlier windows said, so that an old refusal cannot pass for this road's.
    answers.said.clear();
    {
      // The embedded file may not grow by a byte: the engine finds the disk full as it writes.
      std::optional<test_support::FileSizeLimit> full;
      // On the server a row turns the switch on; on the embedded file the limit lasts as long as
      // the optional, which the end of this block destroys.
      if (Server()) look.Execute("insert into refuse_writes values (1)");
      else full.emplace(1);
      road.drive(form);
      // Still inside the block, so that work the window left for the message loop also meets the
      // fault.
      main_menu::Settle();
    }
    if (Server()) look.Execute("delete from refuse_writes");
    // A copy, because the list is cleared before the second save and these messages are needed
    // again below.
    const QStringList failed = answers.said;
    if (test_support::Rows(look, rows) != before) faults << what + ": stored though refused: " + failed.join(" | ");
    // One message must carry it all: that the save or delete failed and, on the embedded file,
    // that the disk is full. No message at all also counts as a fault.
    if (!std::any_of(failed.cbegin(), failed.cend(), [&](const QString& s) {
          return (s.contains("没有保存") || s.contains("保存失败") || s.contains("删除失败")) &&
                 (Server() || s.contains("磁盘空间已满"));
        }))
      faults << what + ": the refusal was not said: " + failed.join(" | ");
    if (!road.kept(form)) faults << what + ": the window lost what was typed";
    answers.said.clear();
    road.again(form);
    main_menu::Settle();
    // Compared as sets of rows: the engines sort Chinese text each its own way.
    QStringList expected = road.stored(before);
    QStringList after = test_support::Rows(look, rows);
    expected.sort();
    after.sort();
    // Sorting keeps duplicates, so a record stored twice, once from each attempt, is a fault as
    // well.
    if (after != expected)
      faults << what + ": stored " + after.join(",") + " instead of " + expected.join(",") + ": " +
                    answers.said.join(" | ");
    for (const QString& s : failed + answers.said)
      if (s.contains(english)) faults << what + ": said in the engine's words: " + s;
    // Marked even when faults were found: this set tells only that the road was reached.
    driven.insert(name);
  };
  // Must be set before the first menu click, since a command may bring its window up and wait for
  // the answer inside Click.
  answers.onWindow = visit;
  for (const char* item : items) {
    TMenuItem* command = shell::frmmain->MenuItem(QString::fromLatin1(item));
    // A command that is absent or disabled ends the walk here, before the summaries below.
    ASSERT_TRUE(command && command->Enabled()) << item;
    command->Click();
    main_menu::Settle();
    // Finds the windows still open once the command has returned. The main and login windows
    // belong to the whole run and are neither visited nor closed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TForm*>(w);
      if (!form || !form->isVisible() || form == shell::frmmain || form == shell::frmlogin) continue;
      visit(*form);
      // Closed after its visit, so the next command does not find it open and visit it again.
      form->Close();
    }
    main_menu::Settle();
  }
  QStringList missing;
  // Guards against a walk that passes because it tested nothing, for instance when a menu item no
  // longer leads to its window.
  for (const auto& [name, road] : roads)
    if (!driven.count(name)) missing << QString::fromUtf8(road.what);
  EXPECT_TRUE(missing.isEmpty()) << "roads not reached: " << missing.join(", ").toStdString();
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_P(RefusedWriteTest, EverySingleStatementSaveSaysItsRefusalAndSavesTheTypedRecordAfter) {
  // The items set the order of the walk; between them they must reach every entry of Roads.
  Walk(Roads(), {"N134", "N4", "N136", "N3", "N6", "N15", "N10", "N111", "N5", "N20"});
}

// Deletes of one row, outside any transaction: the row refused stays shown, and goes once allowed.
TEST_P(RefusedWriteTest, EverySingleRowDeleteSaysItsRefusalAndDeletesTheRowAfter) {
  // Scans from the first row and leaves the query on the match, or at the end if there is none. As
  // it moves the current row, the second delete clicks its row again instead of relying on the
  // position.
  const auto shown = [](platform::db::Query& q, const char* column, const char* value) {
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName(column)->AsString() == value) return true;
    return false;
  };
  const std::map<QString, Road> roads = {
      {"TfrmSetZd",
       {"数据字典设置: 书籍开本 选中 32开 删除",
        [](TForm& f) {
          auto& dictionary = static_cast<shell::settings::TfrmSetZd&>(f);
          test_support::ClickItem(dictionary.TreeView1, "书籍开本");
          // Neither the seed nor this test inserts 32开, so the dictionary must already hold it
          // when the library is new.
          ASSERT_TRUE(grid_rows::ClickCell(dictionary.DBGrid1, "书籍开本", "32开", "书籍开本"));
          test_support::Click(dictionary.SpeedButton3);
        },
        [shown](TForm& f) { return shown(static_cast<shell::settings::TfrmSetZd&>(f).ADOQuery1, "书籍开本", "32开"); },
        [](TForm& f) {
          auto& dictionary = static_cast<shell::settings::TfrmSetZd&>(f);
          ASSERT_TRUE(grid_rows::ClickCell(dictionary.DBGrid1, "书籍开本", "32开", "书籍开本"));
          test_support::Click(dictionary.SpeedButton3);
        },
        "select [书籍开本] from [书籍开本] order by [书籍开本]",
        [](QStringList rows) {
          rows.removeAll("32开");
          return rows;
        }}},
      {"TfrmSetMan",
       {"图书管理员设置: 选中 lib9 删除",
        [](TForm& f) {
          auto& form = static_cast<shell::TfrmSetMan&>(f);
          ASSERT_TRUE(grid_rows::ClickCell(form.DBGridGx1, "用户名", "lib9", "用户名"));
          test_support::Click(form.Button5);
        },
        [shown](TForm& f) { return shown(static_cast<shell::TfrmSetMan&>(f).ADOQuery1, "用户名", "lib9"); },
        [](TForm& f) {
          auto& form = static_cast<shell::TfrmSetMan&>(f);
          ASSERT_TRUE(grid_rows::ClickCell(form.DBGridGx1, "用户名", "lib9", "用户名"));
          test_support::Click(form.Button5);
        },
        "select [用户名] from [管理员] order by [用户名]",
        [](QStringList rows) {
          rows.removeAll("lib9");
          return rows;
        }}},
  };
  // Added before the walk, so the window loads it and the rows read beforehand contain it. The
  // server's triggers are in place by now, but the switch is empty and the insert passes.
  look.Execute("insert into [管理员] ([用户名],[密码]) values ('lib9','pw9')");
  // Walk asks only for the roads it is handed, so these two menu items are enough.
  Walk(roads, {"N134", "N111"});
}

BOTH_ENGINES(RefusedWriteTest);

}  // namespace refused_write
