// Chinese typed into the data dictionary's grid through the desktop's input method (ibus with
// pinyin, keys through the X server): the rows hold exactly what was committed, and nothing of a
// withdrawn composition, at any later focus change.
#include <QTreeWidget>

#include "SettingsFixture.h"
#include "shell/settings/DictionaryEditor.h"
#include "support/Consistency.h"
#include "support/Engines.h"
#include "support/InputMethod.h"
#include "support/XInput.h"

using shell::settings::TfrmSetZd;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

namespace {
constexpr const char* kImeDictItem = "N134";
constexpr const char* kImeDictForm = "TfrmSetZd";

void ClickPlaceRow(grid::TDBGridGx* g, int row) {
  for (int c = 0; c < g->Columns()->Count(); ++c) {
    if (g->Columns()->ColumnAt(c)->FieldName() != "存放位置") continue;
    const QRect cell = g->CellRect(c + g->IndicatorOffset(), g->TopDataOffset() + row);
    xinput::Click(g->viewport()->mapToGlobal(cell.center()));
    return;
  }
  ADD_FAILURE() << "no column 存放位置";
}

void ClickNode(TfrmSetZd& f, const QString& text) {
  for (platform::ui::TTreeNode* node : f.TreeView1->AllNodes())
    if (node->Text() == text) {
      xinput::Click(f.TreeView1->viewport()->mapToGlobal(f.TreeView1->visualItemRect(node).center()));
      return;
    }
  ADD_FAILURE() << "no node " << text.toStdString();
}
}  // namespace

class SetZdImeTest : public test_support::OnEngines<SettingsTest> {};

// Rows: 二楼书库 (row 1), 阅览室 (row 2). Each road ends by leaving the row, then a click into the
// tree; what the input method committed is read from it, never guessed.
TEST_P(SetZdImeTest, DictionaryTakesWhatTheInputMethodCommitsAndNothingWithdrawn) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  enum class Start { SelectedByDown, ClosedCell };
  enum class End { Commit, Escape, Backspaces };
  struct Case {
    const char* how;
    Start start;
    const char* pinyin;
    End end;
  } cases[] = {
      {"F2, Down, commit over the selection", Start::SelectedByDown, "yue", End::Commit},
      {"F2, Down, withdrawn by Escape", Start::SelectedByDown, "yue", End::Escape},
      {"F2, Down, erased letter by letter", Start::SelectedByDown, "yue", End::Backspaces},
      {"typed on the closed cell, committed", Start::ClosedCell, "zhong", End::Commit},
      {"typed on the closed cell, withdrawn", Start::ClosedCell, "zhong", End::Escape},
  };
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  const QStringList before = [&] {
    QStringList rows = seen.Column("select [存放位置] from [存放位置]");
    rows.sort();
    return rows;
  }();
  ASSERT_TRUE(before.contains("二楼书库") && before.contains("阅览室")) << before.join(',').toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QString committed;
    Open<TfrmSetZd>(kImeDictItem, kImeDictForm, {}, [&](TfrmSetZd& f) {
      grid::TDBGridGx* g = f.DBGrid1;
      f.TreeView1->SetSelected([&] {
        for (platform::ui::TTreeNode* n : f.TreeView1->AllNodes())
          if (n->Text() == "存放位置") return n;
        return static_cast<platform::ui::TTreeNode*>(nullptr);
      }());
      ASSERT_TRUE(ime::Activate(g));
      ime::Watch watch;
      if (c.start == Start::SelectedByDown) {
        ClickPlaceRow(g, 1);
        xinput::Tap("F2");
        xinput::Tap("Down");
        QTRY_VERIFY(g->InplaceEditor() && g->InplaceEditor()->hasFocus() &&
                    g->InplaceEditor()->selectedText() == "阅览室");
      } else {
        ClickPlaceRow(g, 2);
        QTRY_VERIFY(g->hasFocus() && !g->EditorMode());
      }
      ASSERT_TRUE(ime::Compose(watch, c.pinyin)) << "the input method showed no composition";
      switch (c.end) {
        case End::Commit: committed = ime::CommitFirst(watch); ASSERT_FALSE(committed.isEmpty()); break;
        case End::Escape: ASSERT_TRUE(ime::Withdraw(watch)); break;
        case End::Backspaces: ASSERT_TRUE(ime::EraseAll(watch, c.pinyin)); break;
      }
      if (c.end != End::Commit) QTRY_COMPARE(g->InplaceEditor()->text(), QStringLiteral("阅览室"));
      xinput::Tap("Up");
      ClickNode(f, "馆藏地");
      QTRY_VERIFY(f.TreeView1->hasFocus());
      QTRY_COMPARE(f.ADOQuery1.State(), platform::db::DataSetState::Browse);
      // Nothing arrives later either: the commits are all the rows may hold.
      QCoreApplication::processEvents();
      EXPECT_EQ(watch.Commits().join(QString()), committed);
    });
    QStringList rows = seen.Column("select [存放位置] from [存放位置]");
    rows.sort();
    QStringList expected = before;
    if (!committed.isEmpty()) {
      expected.removeOne("阅览室");
      expected << committed;
      expected.sort();
    }
    EXPECT_EQ(rows, expected) << "committed " << committed.toStdString();
    if (!committed.isEmpty()) Exec("update [存放位置] set [存放位置]='阅览室' where [存放位置]=?", {committed});
    seen.Reset();
  }
}

BOTH_ENGINES(SetZdImeTest);
