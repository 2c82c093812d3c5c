// Sizing and moving columns with the mouse on the titles, best fit by double click, and the
// layout file that keeps what the user did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "../GridFixture.h"
#include "grid/output/ColumnsFileGx.h"

namespace grid_test {
namespace {

void Mouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

void Drag(TCustomDBGridGx& grid, const QPoint& from, const QPoint& to) {
  QWidget* vp = grid.viewport();
  Mouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton);
  const QPoint mid = (from + to) / 2;
  Mouse(vp, QEvent::MouseMove, mid, Qt::LeftButton);
  Mouse(vp, QEvent::MouseMove, to, Qt::LeftButton);
  Mouse(vp, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The x of the line right of a grid column.
int BorderX(TCustomDBGridGx& grid, int col) { return grid.CellRect(col, 0).right() + 1; }

TEST(ColumnMouse, DraggingATitleBorderSizesTheColumn) {
  BookList books;
  auto grid = MakeGrid(&books.source, 700, 200);
  TColumnGx* title = grid->ColumnAt(0);
  const int before = title->Width();
  const int y = grid->CellRect(1, 0).center().y();
  EXPECT_EQ(grid->ColumnBorderAt(QPoint(BorderX(*grid, 1), y)), 1);
  Drag(*grid, QPoint(BorderX(*grid, 1), y), QPoint(BorderX(*grid, 1) + 60, y));
  EXPECT_EQ(title->Width(), before + 60);
  EXPECT_EQ(grid->ColWidths(1), before + 60);
  // Not below the column's minimum.
  title->SetMinWidth(20);
  Drag(*grid, QPoint(BorderX(*grid, 1), y), QPoint(0, y));
  EXPECT_EQ(title->Width(), 20);
  // Without column sizing the border is just a title.
  grid->SetOptions(grid->Options() & ~dgColumnResize);
  EXPECT_EQ(grid->ColumnBorderAt(QPoint(BorderX(*grid, 1), y)), -1);
}

TEST(ColumnMouse, DraggingATitleMovesTheColumnAndAPlainClickDoesNot) {
  BookList books;
  auto grid = MakeGrid(&books.source, 700, 200);
  int moved = 0;
  grid->OnColumnMoved = [&](QObject*, int, int) { ++moved; };
  int clicks = 0;
  grid->OnTitleClick = [&](QObject*, TColumnGx*) { ++clicks; };
  const QPoint title = grid->CellRect(1, 0).center();
  const QPoint price = grid->CellRect(3, 0).center();
  Drag(*grid, title, price);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid->ColumnAt(0)->FieldName(), "作者");
  EXPECT_EQ(grid->ColumnAt(2)->FieldName(), "书名");
  Drag(*grid, title, title);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(clicks, 1);
}

TEST(ColumnMouse, DoubleClickOnABorderFitsTheWidestTextAndTheLayoutFileKeepsWidthsAndOrder) {
  BookList books(3);
  books.data.Last();
  books.data.Edit();
  books.data.FieldByName("书名")->SetAsString("一本书名很长很长很长很长的书");
  books.data.Post();
  auto grid = MakeGrid(&books.source, 900, 200);
  // Designed columns, as the list windows have.
  grid->Columns()->Clear();
  for (const char* name : {"书名", "作者", "价格"}) grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
  grid->SetOptionsGx(grid->OptionsGx() | dghDblClickOptimizeColWidth);
  const int y = grid->CellRect(1, 0).center().y();
  const QPoint border(BorderX(*grid, 1), y);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(border), grid->viewport()->mapToGlobal(QPointF(border)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &dbl);
  const QFontMetrics fm(grid->ColumnAt(0)->Font().font);
  const int widest = fm.horizontalAdvance(QStringLiteral("一本书名很长很长很长很长的书")) + 4;
  EXPECT_EQ(grid->ColumnAt(0)->Width(), widest);
  Drag(*grid, grid->CellRect(2, 0).center(), grid->CellRect(1, 0).center());  // 作者 first

  EXPECT_EQ(grid->ColumnAt(1)->Width(), widest);
  QTemporaryDir dir;
  const QString file = dir.filePath("book.txt");
  SaveColumnsToFile(*grid->Columns(), file);
  BookList again(3);
  auto other = MakeGrid(&again.source, 900, 200);
  other->Columns()->Clear();
  LoadColumnsFromFile(*other->Columns(), file);
  EXPECT_EQ(other->ColumnAt(0)->FieldName(), "作者");
  EXPECT_EQ(other->ColumnAt(1)->FieldName(), "书名");
  EXPECT_EQ(other->ColumnAt(1)->Width(), widest);
}

// Without tracing, a dotted line shows the new border while the button is held and the width
// changes at the release; with dghTraceColSizing the column follows the pointer.
TEST(ColumnMouse, ADottedLineShowsTheBorderUnlessSizingIsTraced) {
  BookList books(2);
  for (bool traced : {false, true}) {
    auto grid = MakeGrid(&books.source, 700, 200);
    if (traced) grid->SetOptionsGx(grid->OptionsGx() | dghTraceColSizing);
    TColumnGx* title = grid->ColumnAt(0);
    const int before = title->Width();
    const int y = grid->CellRect(1, 0).center().y();
    const int border = BorderX(*grid, 1);
    QWidget* vp = grid->viewport();
    Mouse(vp, QEvent::MouseButtonPress, QPoint(border, y), Qt::LeftButton);
    Mouse(vp, QEvent::MouseMove, QPoint(border + 40, y), Qt::LeftButton);
    // Below the rows the grid is bare: only the dotted line marks it.
    const QImage held = Render(*grid);
    const QRect belowRows(border + 40, vp->height() - 30, 1, 20);
    EXPECT_EQ(InkIn(held, belowRows, grid->Color()) > 0, !traced) << traced;
    EXPECT_EQ(grid->ColWidths(1), traced ? before + 40 : before) << traced;
    Mouse(vp, QEvent::MouseButtonRelease, QPoint(border + 40, y), Qt::NoButton);
    EXPECT_EQ(title->Width(), before + 40) << traced;
    EXPECT_EQ(InkIn(Render(*grid), belowRows, grid->Color()), 0) << traced;
  }
}

}  // namespace
}  // namespace grid_test
