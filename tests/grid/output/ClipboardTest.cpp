// Copy and paste through the clipboard: the record format brings typed values back, plain
// text fills rows from the focused cell and appends what is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include "../GridFixture.h"
#include "grid/output/GridClipboardGx.h"
#include "platform/db/DataSet.h"

namespace grid_test {
namespace {

// Reading a cell moves the data set's cursor to that record and leaves it there, so a test that
// needs a certain current record must set it again afterwards.
QString Cell(BookList& books, int record, const char* field) {
  books.data.SetRecNo(record);
  return books.data.FieldByName(QString::fromUtf8(field))->AsString();
}

TEST(GridClipboard, ARectangleCopiedAndPastedBackRestoresTheTypedValues) {
  BookList books(5);
  auto grid = MakeGrid(&books.source);
  grid->SetOptions(grid->Options() | dgMultiSelect);
  books.data.SetRecNo(2);
  const QByteArray top = books.data.GetBookmark();
  books.data.SetRecNo(3);
  // The first call sets one corner and the second, with true, stretches the rectangle to the
  // other: columns 0 to 2 of records 2 and 3.
  grid->Selection().Rect().SelectRectCell(0, top, false);
  grid->Selection().Rect().SelectRectCell(2, books.data.GetBookmark(), true);
  ASSERT_EQ(grid->Selection().SelectionType(), gstSelRectangle);
  CopyGridToClipboard(grid.get(), false);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime->hasFormat(kVclDbifMime));
  EXPECT_TRUE(mime->text().contains("书名2\t作者2\t21"));
  EXPECT_TRUE(mime->hasFormat("text/csv"));
  EXPECT_TRUE(mime->hasFormat("text/rtf"));

  // Both records are overwritten so that only the paste can bring the old values back. The loop
  // leaves the cursor on record 3, yet record 2 must be restored too and no record added, so the
  // paste may not simply start at the cursor.
  for (int r = 2; r <= 3; ++r) {
    books.data.SetRecNo(r);
    books.data.Edit();
    books.data.FieldByName("书名")->SetAsString("改");
    books.data.FieldByName("价格")->SetAsFloat(0);
    books.data.Post();
  }
  PasteGridFromClipboard(grid.get(), false);
  // Settles an edit the paste may have left open before the checks move the cursor.
  books.data.CheckBrowseMode();
  EXPECT_EQ(Cell(books, 2, "书名"), "书名2");
  EXPECT_EQ(Cell(books, 3, "书名"), "书名3");
  books.data.SetRecNo(3);
  EXPECT_DOUBLE_EQ(books.data.FieldByName("价格")->AsFloat(), 31.5);
  EXPECT_EQ(books.data.RecordCount(), 5);
}

TEST(GridClipboard, TextRowsOverwriteFromTheLastRecordAndAppendTheRest) {
  BookList books(5);
  auto grid = MakeGrid(&books.source);
  books.data.Last();
  grid->SetSelectedColumnIndex(0);
  // Three rows meet one remaining record: the first overwrites record 5 and the other two are
  // appended, giving 5 + 2 = 7. The text has no closing line break, so the last row ends with the
  // text itself.
  QApplication::clipboard()->setText("甲\t乙\r\n丙\t丁\r\n戊\t己");
  PasteGridFromClipboard(grid.get(), false);
  books.data.CheckBrowseMode();
  ASSERT_EQ(books.data.RecordCount(), 7);
  EXPECT_EQ(Cell(books, 5, "书名") + Cell(books, 5, "作者"), "甲乙");
  EXPECT_EQ(Cell(books, 6, "书名") + Cell(books, 6, "作者"), "丙丁");
  EXPECT_EQ(Cell(books, 7, "书名") + Cell(books, 7, "作者"), "戊己");  // the last character kept

  // Without append allowed the extra rows are dropped.
  BookList few(2);
  auto other = MakeGrid(&few.source);
  other->AllowedOperations &= ~alopAppendGx;
  few.data.Last();
  QApplication::clipboard()->setText("子\r\n丑\r\n寅");
  PasteGridFromClipboard(other.get(), false);
  few.data.CheckBrowseMode();
  EXPECT_EQ(few.data.RecordCount(), 2);
  EXPECT_EQ(Cell(few, 2, "书名"), "子");

  // A lone CR is no text row.
  QApplication::clipboard()->setText("子\r丑");
  EXPECT_THROW(PasteGridFromClipboard(other.get(), false), std::runtime_error);
}

TEST(GridClipboard, DeletingTheWholeGridRemovesEveryRecordWithoutAsking) {
  BookList books(4);
  auto grid = MakeGrid(&books.source);
  // Nothing has been selected, so it is the true argument that makes the deletion cover all four
  // records.
  DeleteGridSelection(grid.get(), true);
  EXPECT_TRUE(books.data.IsEmpty());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST(GridClipboard, KeysRunTheCommandsTheGridAllows) {
  // Connects the clipboard commands to the grid's keys; the tests above call the functions
  // directly and do without it.
  InstallGridClipboard();
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  grid->SetOptions(grid->Options() | dgMultiSelect);
  grid->Selection().SelectEverything();
  // Cleared first, so that a record format left by an earlier copy cannot be mistaken for the
  // result of this key press.
  QApplication::clipboard()->clear();
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(grid.get(), &copy);
  const QMimeData* none = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(!none || !none->hasFormat(kVclDbifMime));  // not allowed
  // The same key event is sent again after this, so the allowed actions are the only thing that
  // differs between the two attempts.
  grid->EditActions = geaCopyGx | geaPasteGx;
  QApplication::sendEvent(grid.get(), &copy);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(kVclDbifMime));
  // With the whole-grid selection gone, the paste goes by the focused cell: column 0 of the last
  // record, which the single text row overwrites.
  grid->Selection().DropSelection();
  books.data.Last();
  grid->SetSelectedColumnIndex(0);
  QApplication::clipboard()->setText("新\t新作者");
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(grid.get(), &paste);
  books.data.CheckBrowseMode();
  EXPECT_EQ(Cell(books, 3, "书名"), "新");
}

}  // namespace
}  // namespace grid_test
