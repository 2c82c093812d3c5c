// The filter row: column conditions written back as text, the combo editor over a filter cell
// with its tagged items, and the keys that walk the row.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "GridFixture.h"
#include "grid/InplaceFilterEditGx.h"
#include "platform/db/DataSet.h"
#include "support/Script.h"

namespace grid_test {
namespace {

// A shown, focused grid with the filter row on; applied counts how often the grid asks for its
// filter to be applied. grid is declared after books, so it is destroyed before its data source.
struct FilterGrid {
  BookList books;
  std::unique_ptr<TDBGridGx> grid;
  int applied = 0;
  FilterGrid() {
    grid = MakeGrid(&books.source, 560, 240);
    grid->STFilter()->SetVisible(true);
    grid->OnApplyFilter = [this](QObject*) { ++applied; };
    grid->show();
    // Key sends to the widget with the focus, so the window is activated and pending events are
    // handled before a test starts.
    grid->activateWindow();
    grid->setFocus();
    QApplication::processEvents();
  }
  int FilterRow() const { return grid->TitleRowCount(); }
  void ClickFilterCell(int dataCol) {
    // dataCol counts data columns only; the offset skips the indicator in front of them.
    const QPoint pos = grid->CellRect(dataCol + grid->IndicatorOffset(), FilterRow()).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The focus moves between the grid and the filter editor during a test, so the target is
    // looked up for each key; with no focused widget the grid gets it.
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
  // Each case pairs the typed text with the one rebuilt from the parsed condition. The column's
  // kind picks the default operator: 5 in the price becomes = 5, abc in the title becomes ~ 'abc'.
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
  // The list source gives this cell its drop-down; column 2 gets none, which the end of the test
  // relies on.
  g.grid->ColumnAt(1)->STFilter()->SetListSource(&g.books.source);
  g.ClickFilterCell(1);
  TInplaceFilterEditGx* editor = g.grid->FilterEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_EQ(g.grid->FilterColumn(), 1);
  EXPECT_TRUE(editor->geometry().intersects(g.grid->CellRect(1 + g.grid->IndicatorOffset(), g.FilterRow())));
  const int notEmpty = static_cast<int>(editor->Items().indexOf("(Not empty)"));
  ASSERT_EQ(notEmpty, 6);  // after the five authors and "(Empty)"
  EXPECT_EQ(editor->Items().value(0), "作者1");
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->List() && editor->List()->isVisible());
  // The bound of 20 ends the loop if Down stops moving the row, so the test fails rather than
  // hangs.
  for (int i = 0; i < 20 && editor->List()->currentRow() < notEmpty; ++i) QTest::keyClick(editor, Qt::Key_Down);
  // With the list open, Enter only takes the row's value over into the condition. applied stays at
  // 0 until a second Enter, sent with the list closed.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->List()->isVisible());
  EXPECT_EQ(editor->Text(), "<>Null");
  TSTColumnFilterGx* f = g.grid->ColumnAt(1)->STFilter();
  EXPECT_EQ(f->ExpressionText(), "<>Null");
  EXPECT_EQ(f->Condition().Operator1, foNotNullGx);
  EXPECT_EQ(g.applied, 0);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.applied, 1);
  // By mouse: the cell's button drops the list and a click on a row takes its value.
  TEditButtonControlGx* button = editor->ButtonControl(0);
  ASSERT_TRUE(button && button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(editor->List()->isVisible());
  QListWidgetItem* second = editor->List()->item(1);
  QTest::mouseClick(editor->List()->viewport(), Qt::LeftButton, {}, editor->List()->visualItemRect(second).center());
  EXPECT_FALSE(editor->List()->isVisible());
  EXPECT_EQ(editor->Text(), "作者2");
  EXPECT_EQ(f->ExpressionText(), "作者2");
  // A column without a list shows no button.
  g.ClickFilterCell(2);
  EXPECT_EQ(g.grid->FilterColumn(), 2);
  EXPECT_FALSE(editor->ButtonControl(0)->isVisible());
}

TEST(FilterRow, ARefusedTextShowsTheParsersMessageAndIsNeverApplied) {
  FilterGrid g;
  test_support::Script script;
  g.ClickFilterCell(2);
  QTest::keyClicks(g.grid->FilterEditor(), "> Null");
  // The expected message and its answer are set up before Enter, since the message appears while
  // that key is being handled.
  script.Expect(platform::ui::RequestKind::Message, QStringLiteral("Unexpected expression before Null: > Null"),
                platform::ui::Answer::Button(platform::ui::idOK));
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.applied, 0);
  EXPECT_EQ(g.grid->ColumnAt(2)->STFilter()->ExpressionText(), "");
}

// Books with a publisher number, shown as the publisher's name through a lookup field.
struct PublisherBooks {
  // Both data sets are declared before the sources that point to them, so they are built first and
  // destroyed last.
  MemDataSet publishers;
  MemDataSet books;
  platform::db::DataSource publisherSource{&publishers};
  platform::db::DataSource source{&books};
  PublisherBooks() {
    publishers.AddField("社号", FieldType::Integer);
    publishers.AddField("社名", FieldType::String, 20);
    publishers.Open();
    publishers.AppendRow({7, QStringLiteral("人民出版社")});
    publishers.AppendRow({9, QStringLiteral("中华书局")});
    books.AddField("书名", FieldType::String, 20);
    books.AddField("社号", FieldType::Integer);
    platform::db::Field* name = books.AddField("出版社", FieldType::String, 20, platform::db::FieldKind::Lookup);
    // The book's own 社号 is looked up among the publishers' 社号, and the 社名 of the record found is
    // the value: 9 gives 中华书局.
    name->KeyFields = "社号";
    name->LookupDataSet = &publishers;
    name->LookupKeyFields = "社号";
    name->LookupResultField = "社名";
    books.Open();
    books.AppendRow({QStringLiteral("史记"), 9, QVariant()});
  }
};

TEST(FilterRow, ALookupColumnFiltersByTheKeyOfTheTypedName) {
  PublisherBooks data;
  auto grid = MakeGrid(&data.source, 560, 240);
  grid->STFilter()->SetVisible(true);
  int applied = 0;
  grid->OnApplyFilter = [&](QObject*) { ++applied; };
  grid->show();
  QApplication::processEvents();
  TSTColumnFilterGx* plain = grid->ColumnAt(0)->STFilter();
  TSTColumnFilterGx* publisher = grid->ColumnAt(2)->STFilter();
  EXPECT_FALSE(plain->LookupMode());
  EXPECT_FALSE(plain->ShowsDropDownButton());
  // A lookup column filters on its key field, so a typed name has to be translated: 中华书局 is found
  // in publishers and becomes In with the key 9.
  ASSERT_TRUE(publisher->LookupMode());
  EXPECT_EQ(publisher->ConditionFieldName(), "社号");

  const QPoint cell = grid->CellRect(2 + grid->IndicatorOffset(), grid->TitleRowCount()).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  for (const QChar c : QStringLiteral("中华书局")) {  // as an input method hands the characters over
    // Key code 0 leaves the event's text as the only source of the character.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(grid->FilterEditor(), &press);
  }
  QTest::keyClick(grid->FilterEditor(), Qt::Key_Return);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(publisher->Condition().Operator1, foInGx);
  EXPECT_EQ(publisher->FirstOperand().toInt(), 9);
  EXPECT_EQ(data.publishers.RecNo(), 1);  // the look-up leaves the list where it was

  publisher->SetExpressionText("商务印书馆");  // no such publisher
  // An unknown name has no key to filter by, so the condition turns into a null test; an empty
  // text leaves no condition at all.
  EXPECT_EQ(publisher->Condition().Operator1, foNullGx);
  EXPECT_TRUE(IsNullVariant(publisher->FirstOperand()));
  publisher->SetExpressionText("");
  EXPECT_EQ(publisher->Condition().Operator1, foNonGx);
  publisher->SetExpressionText("<> Null");  // the null tests stay as typed
  EXPECT_EQ(publisher->Condition().Operator1, foNotNullGx);
}

TEST(FilterRow, AnOpenedListSourceFillsTheOfferedNamesAndKeys) {
  PublisherBooks data;
  auto grid = MakeGrid(&data.source);
  TSTColumnFilterGx* f = grid->ColumnAt(1)->STFilter();
  // Both field names are set first, because attaching the open source reads its records at once.
  // Names and keys share an index: 人民出版社 and 7 stand at 0, 中华书局 and 9 at 1.
  f->ListField = "社名";
  f->KeyField = "社号";
  f->SetListSource(&data.publisherSource);
  EXPECT_EQ(f->ValueStrings, (QStringList{"人民出版社", "中华书局"}));
  EXPECT_EQ(f->KeyStrings, (QStringList{"7", "9"}));
  EXPECT_EQ(data.publishers.RecNo(), 1);
  // Each opening of the list appends again.
  f->SetListSource(nullptr);
  // Detaching hides the button but keeps the strings, so the next attach brings the two to four.
  EXPECT_FALSE(f->ShowsDropDownButton());
  f->SetListSource(&data.publisherSource);
  EXPECT_EQ(f->ValueStrings.size(), 4);
  EXPECT_TRUE(f->ShowsDropDownButton());
}

TEST(FilterRow, TabWalksTheFilterCellsAndWrapsDownLeavesTheRow) {
  FilterGrid g;
  g.grid->ColumnAt(2)->STFilter()->SetVisible(false);  // 价格 has no filter cell
  g.ClickFilterCell(0);
  QTest::keyClicks(g.grid->FilterEditor(), "x2");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid->FilterColumn(), 1);
  // Leaving the cell with Tab stores its text, without Enter.
  EXPECT_EQ(g.grid->ColumnAt(0)->STFilter()->ExpressionText(), "x2");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid->FilterColumn(), 3);  // skips the column without a filter
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid->FilterColumn(), 0);  // wraps to the first
  g.Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(g.grid->FilterColumn(), 3);
  // Ctrl with an arrow goes to the end of the row: Right finds column 3 already last, Left jumps
  // from 3 to 0 past column 1.
  g.Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(g.grid->FilterColumn(), 3);
  g.Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(g.grid->FilterColumn(), 0);

  // Starting from record 3 makes the effect of Down visible: it hides the editor, selects the
  // column the filter cell was in, goes to the first record and gives the grid the focus.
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
