// The filter row: column conditions written back as text, the combo editor over a filter cell
// with its tagged items, and the keys that walk the row.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "GridFixture.h"
#include "platform/db/DataSet.h"
#include "support/Script.h"

namespace grid_test {
namespace {

struct FilterGrid {
  BookList books;
  std::unique_ptr<TDBGridGx> grid;
  int applied = 0;
  FilterGrid() {
    grid = MakeGrid(&books.source, 560, 240);
    grid->STFilter()->SetVisible(true);
    grid->OnApplyFilter = [this](QObject*) { ++applied; };
    grid->show();
    grid->activateWindow();
    grid->setFocus();
    QApplication::processEvents();
  }
  int FilterRow() const { return grid->TitleRowCount(); }
  void ClickFilterCell(int dataCol) {
    const QPoint pos = grid->CellRect(dataCol + grid->IndicatorOffset(), FilterRow()).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
};

TEST(FilterRow, ConditionsAreWrittenBackAsText) {
  FilterGrid g;
  TSTColumnFilterGx* title = g.grid->ColumnAt(0)->STFilter();
  TSTColumnFilterGx* price = g.grid->ColumnAt(2)->STFilter();
  struct Case {
    TSTColumnFilterGx* filter;
    const char* typed;
    const char* rendered;
  };
  const Case cases[] = {
      {price, ">=10 AND <20", ">= 10 AND < 20"},
      {price, "5", "= 5"},
      {title, "abc", "~ 'abc'"},
      {title, "1,2", "In ('1','2')"},
      {title, "<> Null", "<>Null"},
      {title, "", ""},
  };
  for (const Case& c : cases) {
    c.filter->SetExpressionText(QString::fromUtf8(c.typed));
    EXPECT_EQ(c.filter->RenderExpression(), QString::fromUtf8(c.rendered)) << c.typed;
    EXPECT_EQ(c.filter->ExpressionText(), QString::fromUtf8(c.typed));
  }
  // A text the parser rejects raises and keeps the text before it.
  price->SetExpressionText(">3");
  EXPECT_THROW(price->SetExpressionText("IN 1,2"), FilterExpressionError);
  EXPECT_EQ(price->ExpressionText(), ">3");
}

TEST(FilterRow, ChoosingNotEmptyWritesTheConditionAndEnterApplies) {
  FilterGrid g;
  ASSERT_EQ(g.grid->TopDataOffset(), 2);  // titles, then the filter row
  g.grid->ColumnAt(1)->STFilter()->ListSource = &g.books.source;
  g.ClickFilterCell(1);
  QComboBox* editor = g.grid->FilterEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_EQ(g.grid->FilterColumn(), 1);
  EXPECT_TRUE(editor->geometry().intersects(g.grid->CellRect(1 + g.grid->IndicatorOffset(), g.FilterRow())));
  const int notEmpty = editor->findText("(Not empty)");
  ASSERT_EQ(notEmpty, 6);  // after the five authors and "(Empty)"
  EXPECT_EQ(editor->itemText(0), "作者1");
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->view()->isVisible());
  for (int i = 0; i < 20 && editor->view()->currentIndex().row() < notEmpty; ++i) {
    QTest::keyClick(editor->view(), Qt::Key_Down);
  }
  QTest::keyClick(editor->view(), Qt::Key_Return);
  EXPECT_EQ(editor->currentText(), "<>Null");
  TSTColumnFilterGx* f = g.grid->ColumnAt(1)->STFilter();
  EXPECT_EQ(f->ExpressionText(), "<>Null");
  EXPECT_EQ(f->Condition().Operator1, foNotNullGx);
  EXPECT_EQ(g.applied, 0);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.applied, 1);
}

TEST(FilterRow, ARefusedTextShowsTheParsersMessageAndIsNeverApplied) {
  FilterGrid g;
  test_support::Script script;
  g.ClickFilterCell(2);
  QTest::keyClicks(g.grid->FilterEditor()->lineEdit(), "> Null");
  script.Expect(platform::ui::RequestKind::Message, QStringLiteral("Unexpected expression before Null: > Null"),
                platform::ui::Answer::Button(platform::ui::idOK));
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.applied, 0);
  EXPECT_EQ(g.grid->ColumnAt(2)->STFilter()->ExpressionText(), "");
}

TEST(FilterRow, TabWalksTheFilterCellsAndWrapsDownLeavesTheRow) {
  FilterGrid g;
  g.grid->ColumnAt(2)->STFilter()->SetVisible(false);  // 价格 has no filter cell
  g.ClickFilterCell(0);
  QTest::keyClicks(g.grid->FilterEditor()->lineEdit(), "x2");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid->FilterColumn(), 1);
  EXPECT_EQ(g.grid->ColumnAt(0)->STFilter()->ExpressionText(), "x2");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid->FilterColumn(), 3);  // skips the column without a filter
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid->FilterColumn(), 0);  // wraps to the first
  g.Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(g.grid->FilterColumn(), 3);
  g.Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(g.grid->FilterColumn(), 3);
  g.Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(g.grid->FilterColumn(), 0);

  g.books.data.SetRecNo(3);
  g.Key(Qt::Key_Tab);
  g.Key(Qt::Key_Down);
  EXPECT_FALSE(g.grid->FilterEditing());
  EXPECT_FALSE(g.grid->FilterEditor()->isVisible());
  EXPECT_EQ(g.grid->SelectedColumnIndex(), 1);
  EXPECT_EQ(g.books.data.RecNo(), 1);
  EXPECT_TRUE(g.grid->hasFocus());
}

}  // namespace
}  // namespace grid_test
