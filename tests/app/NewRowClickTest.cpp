// A new row stays new when it is clicked: in every window the main menu reaches, each data grid
// that can add a row is given one by each road a librarian has (the window's 添加 or 增加 button,
// the grid's Insert key, Down on the last row, Enter), then its cell is clicked with the mouse as a
// user does before typing, a value typed and the row left with Up. The row is still the new one
// after the click, and the table, read through a second connection, holds every row it held
// before, and at most one more, holding what was typed. Under X; both engines.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <map>

#include "MainMenu.h"
#include "WindowWalk.h"
#include "grid/DBGridGx.h"
#include "platform/db/Query.h"
#include "shell/settings/DictionaryEditor.h"
#include "support/Drive.h"
#include "support/Rows.h"
#include "support/XInput.h"

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::FieldType;
namespace xinput = testing_support::xinput;

namespace {

const char* kSeed[] = {
    "insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('B1','红楼梦',20,1,1,'在馆',0)",
    "insert into [读者资料] ([读者编号],[读者姓名],[读者状态]) values ('R1','张三','正常')",
};

// Windows that show no list until one is chosen: the list a road's rows go to.
const std::map<QString, std::function<void(TForm&)>>& Openers() {
  static const std::map<QString, std::function<void(TForm&)>> openers = {
      {"TfrmSetZd",
       [](TForm& f) {
         test_support::ClickItem(static_cast<shell::settings::TfrmSetZd&>(f).TreeView1, "书籍开本");
       }},
  };
  return openers;
}

QString Caption(const QAbstractButton* b) { return b->text().remove(u'&'); }

platform::db::Query* QueryOf(grid::TDBGridGx* g) {
  auto* source = g->GetDataSource();
  return source ? dynamic_cast<platform::db::Query*>(source->GetDataSet()) : nullptr;
}

// The column typed into: the first shown one whose field takes text or a number.
int TypedColumn(grid::TDBGridGx* g, QString& value) {
  const auto& columns = g->VisibleColumns();
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const platform::db::Field* field = columns[i]->BoundField();
    if (!field || field->ReadOnly() || columns[i]->ReadOnly() || columns[i]->CellKind() != grid::cckText) continue;
    switch (field->DataType()) {
      case FieldType::String:
      case FieldType::WideString:
      case FieldType::Memo:
        if (field->Size() > 0 && field->Size() < 4) continue;
        value = QStringLiteral("X64K");
        return i;
      case FieldType::Smallint:
      case FieldType::Integer:
      case FieldType::Largeint:
      case FieldType::Float:
        value = QStringLiteral("64");
        return i;
      default: break;
    }
  }
  return -1;
}

class NewRowClickTest : public main_menu::ProgramOnEngine {
 protected:
  NewRowClickTest() : ProgramOnEngine(kSeed) {}
  void SetUp() override {
    if (!xinput::Available()) GTEST_SKIP() << "no X server (run as the _x11 test)";
    ProgramOnEngine::SetUp();
  }

  void Settle(QWidget* window) {
    EXPECT_TRUE(xinput::ReadUpTo(window->winId())) << "the program did not read the server's events";
    main_menu::Settle();
  }

  // Gives the grid the keys without moving its cursor.
  bool FocusGrid(grid::TDBGridGx* g) {
    if (!g->window()->isActiveWindow() && !window_walk::ime::Activate(g->window())) return false;
    g->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([&] { return g->hasFocus(); }, 2000);
  }

  void WalkWindow(TForm& form);
  void WalkGrid(TForm& form, grid::TDBGridGx* g);
  // Drives one road; when it left an untouched new row in the grid, clicks, types and leaves it.
  void Road(TForm& form, grid::TDBGridGx* g, const QString& what, const std::function<void()>& drive);

  void PressBelowANewRow(shell::settings::TfrmSetZd* form);

  QStringList faults, roads, stored;
};

void NewRowClickTest::WalkWindow(TForm& form) {
  if (!window_walk::ime::Activate(&form)) {
    faults << form.Caption() + ": the window did not come to the front";
    return;
  }
  if (const auto opener = Openers().find(test_support::ClassName(&form)); opener != Openers().end()) {
    opener->second(form);
    main_menu::Settle();
  }
  for (auto* g : form.findChildren<grid::TDBGridGx*>())
    if (g->isVisible() && g->isEnabled() && g->window() == &form) WalkGrid(form, g);
}

void NewRowClickTest::WalkGrid(TForm& form, grid::TDBGridGx* g) {
  platform::db::Query* q = QueryOf(g);
  if (!q || !q->Active() || q->UpdateTable().isEmpty()) return;
  const QString where = form.Caption() + " / " + g->objectName();
  for (auto* button : form.findChildren<QAbstractButton*>()) {
    const QString caption = Caption(button);
    if (!caption.startsWith(QStringLiteral("添加")) && !caption.startsWith(QStringLiteral("增加"))) continue;
    Road(form, g, where + " " + caption, [&] {
      if (!button->isVisible() || !button->isEnabled() || button->window() != &form) return;
      xinput::Click(button->mapToGlobal(button->rect().center()));
    });
  }
  Road(form, g, where + " Insert", [&] {
    if (FocusGrid(g)) xinput::Tap("Insert");
  });
  Road(form, g, where + " Down on the last row", [&] {
    if (q->IsEmpty()) return;
    q->Last();
    if (FocusGrid(g)) xinput::Tap("Down");
  });
  Road(form, g, where + " Enter", [&] {
    if (FocusGrid(g)) xinput::Tap("Return");
  });
}

void NewRowClickTest::Road(TForm& form, grid::TDBGridGx* g, const QString& what, const std::function<void()>& drive) {
  platform::db::Query* q = QueryOf(g);
  if (!form.isVisible() || !q || !q->Active()) return;
  if (q->State() != DataSetState::Browse) q->Cancel();
  const QString table = q->UpdateTable();
  const QString rowsSql = QStringLiteral("select * from [%1]").arg(table);
  QStringList before = test_support::Rows(look, rowsSql);
  drive();
  Settle(&form);
  if (!form.isVisible() || !QueryOf(g) || q->State() != DataSetState::Insert || q->Modified()) {
    if (form.isVisible() && QueryOf(g) == q && q->Active() && q->State() != DataSetState::Browse) q->Cancel();
    return;
  }
  roads << what;
  const int newRow = g->TopDataOffset() + g->DataLink()->ActiveRecord();
  QString value;
  const int column = TypedColumn(g, value);
  const QRect cell = g->CellRect((column < 0 ? 0 : column) + g->IndicatorOffset(), newRow);
  if (cell.isEmpty()) {
    faults << what + ": the new row is not in sight";
    q->Cancel();
    return;
  }
  xinput::Click(g->viewport()->mapToGlobal(cell.center()));
  Settle(&form);
  if (q->State() != DataSetState::Insert || g->Row() != newRow)
    faults << what + QStringLiteral(": the click took the new row away (state %1, row %2 of %3)")
                         .arg(int(q->State()))
                         .arg(g->Row())
                         .arg(newRow);
  if (column >= 0) {
    xinput::Type(value);
    Settle(&form);
  }
  xinput::Tap("Up");
  Settle(&form);
  if (q->Active() && q->State() != DataSetState::Browse) q->Cancel();  // refused: the road is done
  QStringList after = test_support::Rows(look, rowsSql);
  for (const QString& row : before)
    if (!after.removeOne(row)) faults << what + ": the row " + row + " changed or went";
  if (after.size() > 1) faults << what + ": stored " + after.join(", ");
  if (after.size() == 1) {
    if (column < 0 || !after.front().split(u'|').contains(value)) faults << what + ": stored " + after.front();
    stored << table + ": " + after.front();
  }
}

TEST_P(NewRowClickTest, ANewRowStaysNewWhenClickedAndTheTypingFillsItOnEveryRoad) {
  window_walk::WalkResponder responder;
  responder.walk = [this](TForm* form) { WalkWindow(*form); };
  for (const QString& name : main_menu::Leaves()) {
    TMenuItem* item = shell::frmmain->MenuItem(name);
    if (!item->Enabled()) continue;
    item->Click();
    main_menu::Settle();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TForm*>(w);
      if (!form || !form->isVisible() || form == shell::frmmain || form == shell::frmlogin) continue;
      WalkWindow(*form);
      form->Close();
    }
    main_menu::Settle();
  }
  std::fprintf(stderr, "roads:\n  %s\nstored:\n  %s\n", qPrintable(roads.join("\n  ")), qPrintable(stored.join("\n  ")));
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  // The dictionary's 添加 is among the roads, and what was typed there went in as a row of its own.
  EXPECT_TRUE(std::any_of(roads.cbegin(), roads.cend(), [](const QString& r) { return r.contains("添加"); }))
      << roads.join(", ").toStdString();
  EXPECT_TRUE(test_support::Rows(look, "select [书籍开本] from [书籍开本]").contains("X64K"));
  EXPECT_TRUE(test_support::Rows(look, "select [书籍开本] from [书籍开本]").contains("大32开"));
}

// A new row inserted above a value, then the value clicked: the new row goes, and the value
// clicked, not the one that moved up under the pointer, takes what is typed.
TEST_P(NewRowClickTest, APressBelowANewRowTakesTheValuePressed) {
  window_walk::WalkResponder responder;
  bool walked = false;
  responder.walk = [&](TForm* shown) {
    if (auto* form = qobject_cast<shell::settings::TfrmSetZd*>(shown)) {
      walked = true;
      PressBelowANewRow(form);
    }
  };
  shell::frmmain->MenuItem("N134")->Click();
  main_menu::Settle();
  EXPECT_TRUE(walked);
}

void NewRowClickTest::PressBelowANewRow(shell::settings::TfrmSetZd* form) {
  ASSERT_TRUE(window_walk::ime::Activate(form));
  Openers().at("TfrmSetZd")(*form);
  main_menu::Settle();
  grid::TDBGridGx* g = form->DBGrid1;
  platform::db::Query* q = QueryOf(g);
  ASSERT_TRUE(q && q->Active() && q->RecordCount() >= 3);
  const QString rowsSql = QStringLiteral("select [书籍开本] from [书籍开本]");
  q->First();
  const QString pressed = q->FieldByName("书籍开本")->AsString();
  q->Next();
  const QString below = q->FieldByName("书籍开本")->AsString();
  q->First();
  ASSERT_TRUE(FocusGrid(g));
  xinput::Tap("Insert");
  Settle(form);
  ASSERT_EQ(q->State(), DataSetState::Insert);
  const int newRow = g->TopDataOffset() + g->DataLink()->ActiveRecord();
  QString value;
  const int column = TypedColumn(g, value);
  ASSERT_GE(column, 0);
  xinput::Click(g->viewport()->mapToGlobal(g->CellRect(column + g->IndicatorOffset(), newRow + 1).center()));
  Settle(form);
  EXPECT_EQ(q->FieldByName("书籍开本")->AsString(), pressed);
  xinput::Type(value);
  xinput::Tap("Return");
  Settle(form);
  xinput::Tap("Up");
  Settle(form);
  const QStringList rows = test_support::Rows(look, rowsSql);
  EXPECT_TRUE(rows.contains(value)) << rows.join(",").toStdString();
  EXPECT_FALSE(rows.contains(pressed)) << rows.join(",").toStdString();
  EXPECT_TRUE(rows.contains(below)) << rows.join(",").toStdString();
  form->Close();
}

BOTH_ENGINES(NewRowClickTest);

}  // namespace
