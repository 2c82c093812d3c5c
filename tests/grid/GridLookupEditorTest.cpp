// A lookup column in the grid: its cell drops the publishers' list under it (Alt+Down or the
// button); Up/Down/Enter or a click choose and write the publisher number, Esc changes
// nothing, and the special row's Alt+Del writes its value. Typed and pasted text completes to a
// publisher's name; a new name goes to the column's handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QToolButton>

#include "GridFixture.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/PopupDataGridGx.h"
#include "grid/LookupExtraRowGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "support/Drive.h"
#include "support/Script.h"

namespace grid_test {
namespace {

// Books with a publisher number, shown as the publisher's name through a lookup field.
struct PublisherGrid {
  test_support::Script script;
  MemDataSet publishers;
  MemDataSet books;
  platform::db::DataSource source{&books};
  std::unique_ptr<TDBGridGx> grid;
  QMap<int, QString> names{{7, QStringLiteral("人民出版社")}, {9, QStringLiteral("中华书局")},
                           {12, QStringLiteral("商务印书馆")}};
  int posts = 0;

  explicit PublisherGrid(bool keyReadOnly = false) {
    publishers.AddField("社号", FieldType::Integer);
    publishers.AddField("社名", FieldType::String, 20);
    publishers.Open();
    for (auto it = names.begin(); it != names.end(); ++it) publishers.AppendRow({it.key(), it.value()});
    books.AddField("书名", FieldType::String, 20);
    books.AddField("社号", FieldType::Integer)->SetReadOnly(keyReadOnly);
    platform::db::Field* name = books.AddField("出版社", FieldType::String, 20, platform::db::FieldKind::Lookup);
    name->KeyFields = "社号";
    name->LookupDataSet = &publishers;
    name->LookupKeyFields = "社号";
    name->LookupResultField = "社名";
    // The data set resolves no lookups: the name follows the number here.
    name->OnGetText = [this](platform::db::Field& f, QString& text, bool) {
      const platform::db::Field* key = f.GetDataSet()->FieldByName("社号");
      text = key->IsNull() ? QString() : names.value(key->AsInteger());
    };
    books.Open();
    books.AppendRow({QStringLiteral("史记"), 9, QVariant()});
    books.AppendRow({QStringLiteral("论语"), 7, QVariant()});
    books.First();
    books.AfterPost = [this](platform::db::DataSet&) { ++posts; };
    grid = MakeGrid(&source, 520, 240);
    grid->show();
    grid->activateWindow();
    grid->setFocus();
    QApplication::processEvents();
    grid->SetSelectedColumnIndex(2);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
  // The publisher cell of the current record, its editor open.
  void EditPublisher() {
    grid->SetSelectedColumnIndex(2);
    Key(Qt::Key_F2);
  }
  // Typing on the cell: the first character opens the editor, the rest go to it.
  void TypeOnCell(const QString& text) {
    test_support::Type(text.left(1));
    test_support::Type(text.mid(1));
  }
  TDBGridInplaceEdit* Editor() const { return static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor()); }
  TPopupDataGridGx* List() const { return grid->ColumnAt(2)->DropDownList(); }
  int Number(int record) {
    books.SetRecNo(record);
    const platform::db::Field* f = books.FieldByName("社号");
    return f->IsNull() ? -1 : f->AsInteger();
  }
};

TEST(GridLookupEditor, AltDownDropsTheListUnderTheCellAndEnterWritesTheChosenNumber) {
  PublisherGrid g;
  g.Key(Qt::Key_F2);
  TDBGridInplaceEdit* editor = g.Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditKind(), ekLookupGx);
  EXPECT_TRUE(editor->EditButton()->isVisible());
  EXPECT_EQ(editor->text(), "中华书局");

  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->IsDroppedDown());
  TPopupDataGridGx* list = g.List();
  EXPECT_EQ(list->objectName(), "DataList");
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->geometry().top(), editor->mapToGlobal(QPoint(0, editor->height())).y());
  EXPECT_EQ(list->RowsShown(), 3);  // fewer records than the rows a drop-down may show
  EXPECT_EQ(list->width(), editor->width());
  EXPECT_EQ(list->SelectedText(), "中华书局");  // the list stands on the cell's key

  g.Key(Qt::Key_Down);  // keys go to the list while the focus stays in the cell
  EXPECT_EQ(editor->text(), "商务印书馆");
  EXPECT_EQ(QApplication::focusWidget(), editor);
  g.Key(Qt::Key_Up);
  g.Key(Qt::Key_Up);
  EXPECT_EQ(editor->text(), "人民出版社");
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(editor->text(), "人民出版社");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.posts, 1);
  EXPECT_EQ(g.Number(1), 7);
  EXPECT_EQ(g.Number(2), 7);
}

TEST(GridLookupEditor, EscapeClosesTheListAndChangesNothing) {
  PublisherGrid g;
  g.Key(Qt::Key_F2);
  TDBGridInplaceEdit* editor = g.Editor();
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->IsDroppedDown());
  g.Key(Qt::Key_Down);
  EXPECT_EQ(editor->text(), "商务印书馆");
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "中华书局");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 9);
  // Alt+Down opens again and Alt+Up closes, accepting.
  g.EditPublisher();
  g.Key(Qt::Key_Down, Qt::AltModifier);
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "商务印书馆");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 12);
}

TEST(GridLookupEditor, TheButtonOpensTheListAndAClickOnARowChoosesIt) {
  PublisherGrid g;
  g.Key(Qt::Key_F2);
  TDBGridInplaceEdit* editor = g.Editor();
  QTest::mouseClick(editor->EditButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->IsDroppedDown());
  TPopupDataGridGx* list = g.List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->CellRect(0, list->TopDataOffset() + 2).center());
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "商务印书馆");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 12);
  // A second press on the button closes the list without a change.
  g.EditPublisher();
  QTest::mouseClick(editor->EditButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->IsDroppedDown());
  QTest::mouseClick(editor->EditButton(), Qt::LeftButton);
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "商务印书馆");
}

TEST(GridLookupEditor, AltDelWritesTheSpecialRowsValueOnlyWhenTheRowIsShown) {
  PublisherGrid g;
  TSpecRowGx& row = g.grid->ColumnAt(2)->DropDownSpecRow();
  row.SetCellsText(QStringLiteral("(未定)"));
  g.Key(Qt::Key_F2);
  TDBGridInplaceEdit* editor = g.Editor();
  g.Key(Qt::Key_Delete, Qt::AltModifier);  // the row is hidden: nothing happens
  EXPECT_EQ(editor->text(), "中华书局");

  row.SetVisible(true);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->IsDroppedDown());
  EXPECT_EQ(g.List()->SpecRowCount(), 1);
  g.Key(Qt::Key_Delete, Qt::AltModifier);  // with the list open the list follows
  EXPECT_EQ(editor->text(), "(未定)");
  EXPECT_TRUE(g.List()->SpecRowSelected());
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "(未定)");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), -1);  // the special row stands for no publisher

  // A special row with a value of its own, the list closed.
  row.SetValue(12);
  g.EditPublisher();
  g.Key(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(editor->text(), "(未定)");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 12);
  // The cell shows the row for its own value and for a number the list lacks.
  TColumnGx* column = g.grid->ColumnAt(2);
  EXPECT_EQ(column->CurrentDisplayText(), "(未定)");
  g.books.SetRecNo(2);
  EXPECT_EQ(column->CurrentDisplayText(), "人民出版社");
  g.books.Edit();
  g.books.FieldByName("社号")->SetAsInteger(99);
  EXPECT_EQ(column->CurrentDisplayText(), "(未定)");
  row.SetShowIfNotInKeyList(false);
  EXPECT_EQ(column->CurrentDisplayText(), "");
  g.books.Cancel();
}

TEST(GridLookupEditor, TypedTextIsLookedUpAndAnUnknownNameKeepsTheNumber) {
  PublisherGrid g;
  const std::pair<QString, int> cases[] = {{QStringLiteral("人民出版社"), 7}, {QStringLiteral("无此社"), 9}};
  for (const auto& [typed, number] : cases) {
    g.books.SetRecNo(1);
    g.books.Edit();
    g.books.FieldByName("社号")->SetValue(9);
    g.books.Post();
    g.EditPublisher();
    g.Editor()->selectAll();
    for (const QChar c : typed) {  // as an input method hands the characters over
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(g.Editor(), &press);
    }
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.Number(1), number) << typed.toStdString();
  }
}

TEST(GridLookupEditor, TypedLettersCompleteToAPublishersNameAndTheRestIsSelected) {
  PublisherGrid g;
  g.publishers.AppendRow({15, QStringLiteral("Springer")});
  g.names[15] = QStringLiteral("Springer");
  test_support::Type(QStringLiteral("人"));  // typing on the cell opens its editor
  TDBGridInplaceEdit* editor = g.Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "人民出版社");
  EXPECT_EQ(editor->selectedText(), "民出版社");
  EXPECT_EQ(editor->cursorPosition(), 1);
  test_support::Type(QStringLiteral("民x"));  // x starts no name: nothing changes
  EXPECT_EQ(editor->text(), "人民出版社");
  EXPECT_EQ(editor->selectedText(), "出版社");
  g.Key(Qt::Key_Backspace);  // no handler for new names: the caret moves, nothing goes
  EXPECT_EQ(editor->text(), "人民出版社");
  EXPECT_EQ(editor->cursorPosition(), 1);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 7);

  // Any case; with the list open it stands on the completed name.
  test_support::Type("s");
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->IsDroppedDown());
  test_support::Type("P");
  EXPECT_EQ(editor->text(), "Springer");
  EXPECT_EQ(editor->selectedText(), "ringer");
  EXPECT_EQ(g.List()->SelectedText(), "Springer");
  g.Key(Qt::Key_Return);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 15);

  // A paste over the selection completes the same way; one that starts no name changes nothing.
  g.EditPublisher();
  g.Key(Qt::Key_Home);
  g.Key(Qt::Key_End, Qt::ShiftModifier);
  QApplication::clipboard()->setText(QStringLiteral("无此"));
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "Springer");
  QApplication::clipboard()->setText(QStringLiteral("商务"));
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "商务印书馆");
  EXPECT_EQ(editor->selectedText(), "印书馆");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 12);

  // Delete over the whole name clears the publisher; over a part it does nothing.
  g.EditPublisher();
  g.Key(Qt::Key_Left);
  g.Key(Qt::Key_Delete);
  EXPECT_EQ(editor->text(), "商务印书馆");
  g.Key(Qt::Key_Home);
  g.Key(Qt::Key_End, Qt::ShiftModifier);
  g.Key(Qt::Key_Delete);
  EXPECT_EQ(editor->text(), "");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), -1);

  // Characters an input method commits at once complete like typed ones.
  g.EditPublisher();
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("中华"));
  QApplication::sendEvent(editor, &composed);
  EXPECT_EQ(editor->text(), "中华书局");
  EXPECT_EQ(editor->selectedText(), "书局");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 9);
}

TEST(GridLookupEditor, APasteFromTheCellsMenuCompletesToAListName) {
  PublisherGrid g;
  g.EditPublisher();
  TDBGridInplaceEdit* editor = g.Editor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  // Chooses the menu's paste entry once the menu is open.
  auto pasteFromMenu = [&](const QString& clip) {
    QApplication::clipboard()->setText(clip);
    QTimer::singleShot(0, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions()) {
        if (IsPasteEntry(action)) action->trigger();
      }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), editor->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(editor, &event);
  };
  const QString before = editor->text();
  pasteFromMenu(QStringLiteral("无此"));
  EXPECT_EQ(editor->text(), before);  // no name starts so: nothing changes
  pasteFromMenu(QStringLiteral("商务"));
  EXPECT_EQ(editor->text(), "商务印书馆");
  EXPECT_EQ(editor->selectedText(), "印书馆");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 12);
}

TEST(GridLookupEditor, ANameNotInTheListGoesToTheColumnsHandler) {
  PublisherGrid g;
  QStringList asked;
  bool adds = true;
  g.grid->ColumnAt(2)->OnNotInList = [&](TColumnGx*, const QString& name, bool& recheck) {
    asked << name;
    if (!adds) return;
    g.publishers.AppendRow({20, name});
    g.names[20] = name;
    recheck = true;
  };
  g.TypeOnCell(QStringLiteral("人民文学"));  // completes, then 文 starts no name: kept as typed
  TDBGridInplaceEdit* editor = g.Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "人民文学");
  EXPECT_EQ(editor->cursorPosition(), 4);
  EXPECT_FALSE(editor->hasSelectedText());
  g.Key(Qt::Key_Backspace);  // with a handler Backspace deletes
  EXPECT_EQ(editor->text(), "人民文");
  test_support::Type(QStringLiteral("学社"));
  g.Key(Qt::Key_Return);
  EXPECT_EQ(asked, QStringList{QStringLiteral("人民文学社")});
  EXPECT_EQ(g.Number(1), 20);
  EXPECT_EQ(g.names.value(g.Number(1)), "人民文学社");

  // A handler that adds nothing leaves the record without a publisher; a known name asks nothing.
  adds = false;
  g.TypeOnCell(QStringLiteral("无此社"));
  g.Key(Qt::Key_Return);
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(g.Number(1), -1);
  g.TypeOnCell(QStringLiteral("中华书局"));
  g.Key(Qt::Key_Return);
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(g.Number(1), 9);
}

TEST(GridLookupEditor, AReadOnlyKeyFieldOpensNoEditorAndNoList) {
  PublisherGrid g(true);
  g.Key(Qt::Key_F2);
  EXPECT_TRUE(g.Editor() == nullptr || !g.Editor()->isVisible());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(g.List()->isVisible());
  EXPECT_EQ(TDBGridInplaceEdit::DefaultEditKind(g.grid.get(), g.grid->ColumnAt(2)), ekPlainGx);
  EXPECT_EQ(g.Number(1), 9);
}

// The drop-down box lists its own source (another publisher table here) with titles, the
// columns it was given, and a size grip when the column allows sizing.
TEST(GridLookupEditor, TheDropDownBoxListsItsOwnSourceWithTitlesAndGrip) {
  PublisherGrid g;
  MemDataSet others;
  others.AddField("社号", FieldType::Integer);
  others.AddField("社名", FieldType::String, 20);
  others.AddField("城市", FieldType::String, 10);
  others.Open();
  others.AppendRow({7, QStringLiteral("人民出版社"), QStringLiteral("北京")});
  others.AppendRow({21, QStringLiteral("上海古籍出版社"), QStringLiteral("上海")});
  platform::db::DataSource othersSource(&others);
  TColumnGx* column = g.grid->ColumnAt(2);
  column->DropDownBox().SetListSource(&othersSource);
  column->SetDropDownShowTitles(true);
  column->SetDropDownSizing(true);
  TDBGridColumnsGx* listColumns = column->DropDownBox().Columns();
  listColumns->Add()->SetFieldName("社名");
  listColumns->Add()->SetFieldName("城市");
  EXPECT_EQ(column->DropDownBox().Options(), unsigned(dlgColLinesGx));
  column->DropDownBox().SetOptions(dlgColLinesGx | dlgRowLinesGx);
  EXPECT_TRUE(g.List()->Options() & dgRowLines);

  g.EditPublisher();
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TDBGridInplaceEdit* editor = g.Editor();
  ASSERT_TRUE(editor->IsDroppedDown());
  TPopupDataGridGx* list = g.List();
  EXPECT_EQ(list->DataLink()->GetDataSet(), &others);
  EXPECT_EQ(list->Columns()->Count(), 2);
  EXPECT_EQ(list->TopDataOffset(), 1);  // a title row
  EXPECT_TRUE(list->SizeGripShown());
  // Typed text completes against the box's source, not the field's lookup table.
  g.Key(Qt::Key_Escape);
  g.Key(Qt::Key_Escape);
  test_support::Type(QStringLiteral("上"));
  EXPECT_EQ(g.Editor()->text(), "上海古籍出版社");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 21);
  // The button opens the box and a click on its first row chooses that publisher.
  g.EditPublisher();
  QTest::mouseClick(editor->EditButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->IsDroppedDown());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->CellRect(1, list->TopDataOffset()).center());
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "人民出版社");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Number(1), 7);
}

}  // namespace
}  // namespace grid_test
