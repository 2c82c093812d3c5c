// The edit keys in the designer's text boxes (an inspector cell, the format bar's size box) act on
// the text typed there, never on the page's objects through the 编辑 menu.
#include "DesignerFixture.h"

using namespace report;

class TextBoxKeysTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    first = Add<TrpMemoView>(10, 10, 80, 20);
    second = Add<TrpMemoView>(10, 60, 80, 20);
    Open();
    Click(QPoint(30, 15));
    ASSERT_EQ(form->SelectedCount(), 1);
  }
  // Puts the caret in the inspector's value cell of that row.
  QLineEdit* Cell(const QString& name) {
    auto* insp = form->Inspector();
    const int row = insp->IndexOf(name);
    EXPECT_GE(row, 0) << name.toStdString();
    QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, row * insp->LineHeight + 3));
    test_support::Activate(form);
    insp->Edit1->setFocus();
    return insp->Edit1;
  }
  TrpMemoView* first = nullptr;
  TrpMemoView* second = nullptr;
};

TEST_F(TextBoxKeysTest, CtrlAInAnInspectorCellSelectsItsTextAndTheValueGoesToTheSelectedObjectOnly) {
  QLineEdit* cell = Cell("Height");
  cell->setCursorPosition(0);
  QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->SelectedCount(), 1) << "the page's objects stay as selected";
  EXPECT_EQ(cell->selectedText(), cell->text());
  test_support::TypeInto(cell, "31");
  QTest::keyClick(cell, Qt::Key_Return);
  EXPECT_EQ(first->Height, 31);
  EXPECT_EQ(second->Height, 20) << "the other object keeps its height";
}

TEST_F(TextBoxKeysTest, CtrlZInAnInspectorCellTakesBackTheTypingNotTheDesignersLastStep) {
  TypeProperty("Left", "30");  // a designer step that could be undone
  ASSERT_EQ(first->Left, 30);
  Click(QPoint(50, 15));
  QLineEdit* cell = Cell("Width");
  const QString before = cell->text();
  cell->end(false);
  test_support::TypeInto(cell, "5");
  ASSERT_EQ(cell->text(), before + "5");
  QTest::keyClick(cell, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cell->text(), before) << "the typing is taken back";
  EXPECT_EQ(first->Left, 30) << "the designer's step stays";
}

TEST_F(TextBoxKeysTest, CtrlAInTheSizeBoxSelectsItsTextAndTheSizeGoesToTheSelectedMemoOnly) {
  first->Font.size = second->Font.size = 10;
  QLineEdit* box = form->C3->lineEdit();
  ASSERT_TRUE(box);
  test_support::Activate(form);
  box->setFocus();
  box->setCursorPosition(0);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->SelectedCount(), 1);
  test_support::TypeInto(box, "14");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(form->C3->currentText(), "14") << "the typed size replaced the box's text";
  EXPECT_EQ(first->Font.size, 14);
  EXPECT_EQ(second->Font.size, 10);
}
