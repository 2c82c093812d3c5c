// The books list's 选中 boxes ticked with the mouse, after a find, as a librarian marks books
// for 删除选中; the find dialog leaves the rows in sight.
#include <QKeyEvent>
#include <QTest>

#include "CatalogueFixture.h"
#include "catalogue/Book.h"
#include "grid/DBGridGxFindDlgs.h"
#include "support/Drive.h"
#include "support/Rows.h"

using namespace platform::ui;
using namespace catalogue;

namespace {

class BookListMarksTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [书籍资料]");
    CreateLongLivedForms(&db());
    AddBook("A1", "甲书");
    AddBook("A2", "乙书");
    AddBook("A3", "丙书");
    frmbook->Show();
    QApplication::processEvents();
  }
  grid::TDBGridGx* Grid() { return frmbook->DBGridGx1; }
  // The cell of the named column in the data row `row` (from 0).
  QPoint Cell(const QString& field, int row) {
    for (int i = 0; i < Grid()->Columns()->Count(); ++i) {
      if (Grid()->Columns()->ColumnAt(i)->FieldName() == field)
        return Grid()->CellRect(i + Grid()->IndicatorOffset(), Grid()->TopDataOffset() + row).center();
    }
    ADD_FAILURE() << "no column " << field.toStdString();
    return {};
  }
  void ClickCell(const QString& field, int row) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Cell(field, row));
  }
  // What another desk reads.
  QStringList Seen(const QString& sql) {
    platform::db::Connection other;
    EXPECT_TRUE(other.Open(db().Settings())) << other.LastError().toStdString();
    return test_support::Rows(other, sql);
  }
};

TEST_P(BookListMarksTest, TickingBoxesAfterAFindChangesOnlyTheMarks) {
  const QRect rows(Grid()->viewport()->mapToGlobal(QPoint(0, 0)), Grid()->viewport()->size());
  Grid()->setFocus();
  boxes.ExpectModal("TDBGridGxFindDlg", [&](TForm& form) {
    auto& dialog = static_cast<grid::TDBGridGxFindDlg&>(form);
    EXPECT_EQ(dialog.cbFindIn->Text(), "在馆状态");  // not 序号 or 选中: nothing to find there
    EXPECT_FALSE(dialog.frameGeometry().intersects(rows));
    dialog.cbFindIn->SetItemIndex(static_cast<int>(dialog.cbFindIn->Items().indexOf("书籍名称")));
    dialog.cbText->setFocus();
    for (const QChar c : QStringLiteral("乙")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(dialog.cbText, &press);
    }
    QTest::mouseClick(dialog.bFind, Qt::LeftButton);
    EXPECT_EQ(frmbook->ADOQuery1.FieldByName("书籍编号")->AsString(), "A2");
    return int(mrCancel);
  });
  QTest::keyClick(Grid(), Qt::Key_F, Qt::ControlModifier);

  ClickCell("选中", 2);  // A3 ticked
  ClickCell("选中", 2);  // and cleared
  ClickCell("选中", 0);  // A1 ticked
  EXPECT_EQ(frmbook->ADOQuery1.FieldByName("书籍编号")->AsString(), "A1");
  // 删除选中 saves the row first and counts what is marked; the librarian declines.
  boxes.Expect(RequestKind::Message, "您已经选中【1】记录！是否确定批量删除所选中的记录？", Answer::Button(idNo));
  test_support::Click(frmbook->SpeedButton17);

  EXPECT_EQ(Seen("select [书籍编号],[书籍名称] from [书籍资料] order by [书籍编号]"),
            (QStringList{"A1|甲书", "A2|乙书", "A3|丙书"}));
  EXPECT_EQ(Seen("select [书籍编号] from [书籍资料] where [选中]=" + db().BoolLiteral(true)), QStringList{"A1"});
}

TEST_P(BookListMarksTest, ATickJustMadeIsKeptWhenTheListCloses) {
  ClickCell("选中", 1);  // A2 ticked, not yet posted
  test_support::Click(frmbook->SpeedButton25);  // 退出操作 at once
  EXPECT_FALSE(frmbook->isVisible());
  EXPECT_EQ(Seen("select [书籍编号] from [书籍资料] where [选中]=" + db().BoolLiteral(true)), QStringList{"A2"});
}

BOTH_ENGINES(BookListMarksTest);

}  // namespace
