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

// Opens a list afresh, its editor closed.
void ChooseList(TfrmSetZd& f, const QString& text) {
  for (platform::ui::TTreeNode* node : f.TreeView1->AllNodes())
    if (node->Text() == text) f.TreeView1->SetSelected(node);
}

class SetZdImeTest : public test_support::OnEngines<SettingsTest> {};

// The second row is typed in: reached by F2 and Down from the first (its text selected), or by
// Down alone (its cell closed). Each road ends by leaving the row, then a click into the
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
  Open<TfrmSetZd>(kImeDictItem, kImeDictForm, {}, [&](TfrmSetZd& f) {
    grid::TDBGridGx* g = f.DBGrid1;
    ASSERT_TRUE(ime::Activate(g));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.how);
      ChooseList(f, "存放位置");
      ASSERT_TRUE(QTest::qWaitFor([&] {
        return f.ADOQuery1.Active() && f.ADOQuery1.RecordCount() == before.size() && g->Row() == g->TopDataOffset();
      }));
      ime::Watch watch;
      if (c.start == Start::SelectedByDown) {
        ClickPlaceRow(g, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return g->Row() == g->TopDataOffset() + 1; }));
        // The toolkit's input method plugin can hand a later key on before an earlier one whose
        // answer is still on its way (a busy machine): Down waits for the editor F2 opened.
        xinput::Tap("F2");
        ASSERT_TRUE(QTest::qWaitFor([&] { return g->InplaceEditor() && g->InplaceEditor()->hasFocus(); }));
        xinput::Tap("Down");
        ASSERT_TRUE(QTest::qWaitFor([&] {
          return g->InplaceEditor() && g->InplaceEditor()->hasFocus() && g->Row() == g->TopDataOffset() + 2 &&
                 !g->InplaceEditor()->selectedText().isEmpty() &&
                 g->InplaceEditor()->selectedText() == g->InplaceEditor()->text();
        })) << "focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << " row " << g->Row() << " editor " << g->EditorMode() << " text "
            << (g->InplaceEditor() ? g->InplaceEditor()->text().toStdString() + "/" + g->InplaceEditor()->selectedText().toStdString() : "")
            << " records " << f.ADOQuery1.RecordCount() << " state " << int(f.ADOQuery1.State()) << " list "
            << (f.TreeView1->Selected() ? f.TreeView1->Selected()->Text().toStdString() : "") << " sql " << f.ADOQuery1.SQL().toStdString();
      } else {
        ClickPlaceRow(g, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return g->Row() == g->TopDataOffset() + 1; }));
        // Not editing: the cell is closed, the grid has the keys.
        g->SetEditorMode(false);
        xinput::Tap("Down");
        ASSERT_TRUE(QTest::qWaitFor([&] { return g->Row() == g->TopDataOffset() + 2; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus() && !g->EditorMode(); }));
      }
      // The row typed in: its order differs by engine.
      const QString target = f.ADOQuery1.Fields().front()->AsString();
      ASSERT_TRUE(before.contains(target)) << target.toStdString();
      ASSERT_TRUE(ime::Compose(watch, c.pinyin)) << "the input method showed no composition";
      QString committed;
      switch (c.end) {
        case End::Commit: committed = ime::CommitFirst(watch); ASSERT_FALSE(committed.isEmpty()); break;
        case End::Escape: ASSERT_TRUE(ime::Withdraw(watch)); break;
        case End::Backspaces: ASSERT_TRUE(ime::EraseAll(watch, c.pinyin)); break;
      }
      if (c.end != End::Commit) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return g->InplaceEditor()->text() == target; }))
            << g->InplaceEditor()->text().toStdString();
      }
      // Keys pass through the input method on their way, a click does not: the click waits
      // until the Up has arrived, or the Up would reach the tree after it.
      xinput::Tap("Up");
      EXPECT_TRUE(QTest::qWaitFor([&] { return g->Row() == g->TopDataOffset() + 1; }));
      ClickNode(f, "馆藏地");
      // The click has opened the other list.
      EXPECT_TRUE(QTest::qWaitFor([&] {
        return f.TreeView1->hasFocus() && f.ADOQuery1.SQL().contains("[馆藏地]") &&
               f.ADOQuery1.State() == platform::db::DataSetState::Browse;
      }));
      // Nothing arrives later either: the commits are all the rows may hold.
      QCoreApplication::processEvents();
      EXPECT_EQ(watch.Commits().join(QString()), committed);
      QStringList rows = seen.Column("select [存放位置] from [存放位置]");
      rows.sort();
      QStringList expected = before;
      if (!committed.isEmpty()) {
        expected.removeOne(target);
        expected << committed;
        expected.sort();
      }
      EXPECT_EQ(rows, expected) << "committed " << committed.toStdString();
      seen.Reset();
      if (!committed.isEmpty()) Exec("update [存放位置] set [存放位置]=? where [存放位置]=?", {target, committed});
    }
  });
}

BOTH_ENGINES(SetZdImeTest);
