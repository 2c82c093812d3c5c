// The edit keys in the designer's text boxes (the inspector's cells, the format bar's font name,
// size and line width boxes) act on the text typed there, never on the page's objects through the
// 编辑 menu; in a read-only box (the font name, an inspector cell opening an editor) they change
// nothing. Each box is clicked into as with the pointer and the keys go to the widget holding the
// focus: an editable combo box keeps the focus itself, not its line edit.
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "DesignerFixture.h"
#include "platform/ui/Keys.h"
#include "report/designer/FlatControls.h"
#include "report/designer/Undo.h"

using namespace report;

class TextBoxKeysTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    first = Add<TrpMemoView>(10, 10, 80, 20);
    second = Add<TrpMemoView>(10, 60, 80, 20);
    first->Font.size = second->Font.size = 10;
    Open();
    form->resize(2400, 900);  // every format bar in one row, none folded away
    test_support::Activate(form);
    Click(QPoint(30, 15));
    ASSERT_EQ(form->SelectedCount(), 1);
  }
  // Clicks into a box; the widget that then has the focus, where the keys go.
  QWidget* Into(QWidget* box) {
    test_support::Activate(form);
    test_support::ClickInside(box);
    return QApplication::focusWidget();
  }
  // Clicks the inspector's row of that name, then into its value cell; a cell whose value only its
  // editor changes is left as the row's click focused it (a second click would open the editor).
  QWidget* Cell(const QString& name) {
    auto* insp = form->Inspector();
    const int row = insp->IndexOf(name);
    EXPECT_GE(row, 0) << name.toStdString();
    test_support::Activate(form);
    QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, row * insp->LineHeight + 3));
    if (insp->Edit1->isReadOnly()) return QApplication::focusWidget();
    return Into(insp->Edit1);
  }
  static QLineEdit* Line(QWidget* focus) {
    return qobject_cast<QLineEdit*>(platform::ui::TextBoxOf(focus));
  }
  // Every text box of the designer and its inspector, each with the road a user takes into it.
  struct Box {
    const char* name;
    QWidget* widget;
    std::function<QWidget*()> into;
  };
  std::vector<Box> Boxes() {
    return {
        {"font box", form->C2, [this] { return Into(form->C2); }},
        {"size box", form->C3, [this] { return Into(form->C3); }},
        {"line width box", form->C4, [this] { return Into(form->C4); }},
        {"inspector cell", form->Inspector()->Edit1, [this] { return Cell("Width"); }},
        {"inspector read-only cell", form->Inspector()->Edit1, [this] { return Cell("Font"); }},
    };
  }
  TrpMemoView* first = nullptr;
  TrpMemoView* second = nullptr;
};

TEST_F(TextBoxKeysTest, AClickIntoAFormatBarBoxGivesTheFocusToTheBoxItself) {
  EXPECT_EQ(Into(form->C2), form->C2);
  EXPECT_EQ(Into(form->C3), form->C3);
  EXPECT_EQ(Into(form->C4), form->C4);
}

// The table below takes every text box shown in the designer's window and its inspector.
TEST_F(TextBoxKeysTest, TheKeyTableTakesEveryTextBoxOfTheDesigner) {
  QSet<QWidget*> inTable;
  for (const Box& b : Boxes()) inTable.insert(b.widget);
  QStringList missing;
  for (QWidget* top : {static_cast<QWidget*>(form), static_cast<QWidget*>(form->Inspector())}) {
    for (QWidget* w : top->findChildren<QWidget*>()) {
      const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                       (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable()) ||
                       qobject_cast<QAbstractSpinBox*>(w);
      if (!box || !w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
      // The line edit inside a combo or spin box is reached through the box holding the focus.
      if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QComboBox*>(w->parentWidget()) ||
                                          qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        continue;
      if (!inTable.contains(w)) missing << test_support::Describe(w);
    }
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
  EXPECT_TRUE(form->C2->lineEdit()->isReadOnly()) << "the font box takes a name from its list only";
  QLineEdit* font = Line(Cell("Font"));
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->isReadOnly()) << "the (Font) cell only opens its editor";
}

// Every edit key in every box, with the page holding an undo step, a redo step and an object in
// the designer's clipboard, so a key that reached the 编辑 menu would show.
TEST_F(TextBoxKeysTest, EditKeysInTheBoxesActOnTheirTextNeverOnThePage) {
  TypeProperty("Left", "30");
  Click(QPoint(50, 15));
  TypeProperty("Top", "40");
  form->UndoBClick();
  Click(QPoint(50, 15));
  form->CopyBClick();
  ASSERT_EQ(form->UndoCount(), 1);
  ASSERT_EQ(form->RedoCount(), 1);
  ASSERT_EQ(designer::DesignerClipboard().size(), 1);
  const int objects = page().Count();
  QApplication::clipboard()->setText("99");  // something a paste would put into a box
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
      {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},      {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
      {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
      {"Delete", Qt::Key_Delete, Qt::NoModifier},
  };
  for (const Box& box : Boxes()) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(box.name) + " " + key.name);
      Click(QPoint(50, 15));
      ASSERT_EQ(form->SelectedCount(), 1);
      QWidget* focus = box.into();
      QLineEdit* line = Line(focus);
      ASSERT_TRUE(line) << test_support::Describe(focus).toStdString();
      const QString text = line->text();
      test_support::Key(key.key, key.mods);
      EXPECT_EQ(page().Count(), objects);
      EXPECT_EQ(form->SelectedCount(), 1);
      EXPECT_EQ(form->UndoCount(), 1);
      EXPECT_EQ(form->RedoCount(), 1);
      EXPECT_EQ(designer::DesignerClipboard().size(), 1);
      EXPECT_EQ(first->Left, 30);
      EXPECT_EQ(first->Top, 10);
      if (line->isReadOnly()) EXPECT_EQ(line->text(), text) << "a read-only box keeps its text";
      line->setText(text);  // nothing typed is left to apply
    }
  }
}

TEST_F(TextBoxKeysTest, CtrlAInTheSizeBoxSelectsItsTextAndTheTypedSizeGoesToTheSelectedMemoOnly) {
  QWidget* box = Into(form->C3);
  QLineEdit* line = Line(box);
  ASSERT_TRUE(line);
  line->setText("10");
  line->setCursorPosition(0);
  test_support::Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->SelectedCount(), 1) << "the page's objects stay as selected";
  EXPECT_EQ(line->selectedText(), line->text());
  test_support::Type("20");
  test_support::Key(Qt::Key_Return);
  EXPECT_EQ(form->C3->currentText(), "20") << "the typed size replaced the box's text";
  EXPECT_EQ(first->Font.size, 20);
  EXPECT_EQ(second->Font.size, 10);
}

TEST_F(TextBoxKeysTest, CtrlYAndCtrlShiftZRedoTheTypingInABox) {
  TypeProperty("Left", "30");
  form->UndoBClick();
  ASSERT_EQ(form->RedoCount(), 1);
  Click(QPoint(30, 15));
  for (Qt::KeyboardModifiers redo : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                     Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
    for (QWidget* box : {static_cast<QWidget*>(form->C3), static_cast<QWidget*>(form->C4)}) {
      SCOPED_TRACE(test_support::Describe(box).toStdString());
      QLineEdit* line = Line(Into(box));
      ASSERT_TRUE(line);
      line->setText("3");  // no size or width in the lists, so nothing completes it
      line->end(false);
      test_support::Type("3");
      test_support::Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(line->text(), "3") << "the typing is taken back";
      test_support::Key(redo == Qt::ControlModifier ? Qt::Key_Y : Qt::Key_Z, redo);
      EXPECT_EQ(line->text(), "33") << "and typed again";
      EXPECT_EQ(form->RedoCount(), 1) << "the page's step waits to be redone";
      EXPECT_EQ(first->Left, 10);
      line->setText("");
    }
  }
}

TEST_F(TextBoxKeysTest, CtrlAInAnInspectorCellSelectsItsTextAndTheValueGoesToTheSelectedObjectOnly) {
  QLineEdit* cell = Line(Cell("Height"));
  ASSERT_TRUE(cell);
  cell->setCursorPosition(0);
  test_support::Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->SelectedCount(), 1) << "the page's objects stay as selected";
  EXPECT_EQ(cell->selectedText(), cell->text());
  test_support::Type("31");
  test_support::Key(Qt::Key_Return);
  EXPECT_EQ(first->Height, 31);
  EXPECT_EQ(second->Height, 20) << "the other object keeps its height";
}

TEST_F(TextBoxKeysTest, CtrlZInAnInspectorCellTakesBackTheTypingNotTheDesignersLastStep) {
  TypeProperty("Left", "30");  // a designer step that could be undone
  ASSERT_EQ(first->Left, 30);
  Click(QPoint(50, 15));
  QLineEdit* cell = Line(Cell("Width"));
  ASSERT_TRUE(cell);
  const QString before = cell->text();
  cell->end(false);
  test_support::Type("5");
  ASSERT_EQ(cell->text(), before + "5");
  test_support::Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cell->text(), before) << "the typing is taken back";
  EXPECT_EQ(first->Left, 30) << "the designer's step stays";
}
