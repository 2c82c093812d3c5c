// Typing into the grid: the cell editor opens on F2, typing and double click; Enter or leaving
// the row posts once; Esc restores; read-only columns open nothing; appends and their cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "GridFixture.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/CalculatorGx.h"
#include "grid/EditButtonsGx.h"
#include "grid/DropDownListsGx.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Menus.h"
#include "support/Script.h"

namespace grid_test {
namespace {

// A grid on screen with the keyboard focus, as a librarian finds it.
struct EditGrid {
  BookList books;
  std::unique_ptr<TDBGridGx> grid;
  int posts = 0;
  explicit EditGrid(int rows = 5) : books(rows) {
    grid = MakeGrid(&books.source, 520, 240);
    books.data.AfterPost = [this](platform::db::DataSet&) { ++posts; };
    grid->show();
    grid->activateWindow();
    // Under X the window manager's answer comes later: the keys need the window active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
    QApplication::processEvents();
  }
  QWidget* Focused() const { return QApplication::focusWidget(); }
  // Keys go where the focus is.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = Focused() ? Focused() : grid.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
  // One key a character; a character beyond the basic plane comes as one key with both halves.
  void Type(const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
      const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      QWidget* target = Focused() ? Focused() : grid.get();
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, n));
      QApplication::sendEvent(target, &press);
      i += n - 1;
    }
  }
  // An input method composes the text (its first step starts the composition) and commits it.
  void Compose(const QString& text) {
    QInputMethodEvent preedit(QStringLiteral("ji"), {});
    QApplication::sendEvent(Focused() ? Focused() : grid.get(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(Focused() ? Focused() : grid.get(), &commit);
  }
  QLineEdit* Editor() const { return grid->InplaceEditor(); }
  bool EditorShown() const { return Editor() && Editor()->isVisible(); }
  void ClickCell(int col, int row, bool twice = false) {
    const QPoint pos = grid->CellRect(col, row).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
  }
  QString Title(int record) {
    books.data.SetRecNo(record);
    return books.data.FieldByName("书名")->AsString();
  }
};

TEST(GridEditor, F2TypingAndClickingAnotherRowPostsOnce) {
  EditGrid g;
  g.grid->SetSelectedColumnIndex(0);  // 书名
  g.Key(Qt::Key_F2);
  ASSERT_TRUE(g.EditorShown());
  EXPECT_EQ(g.Focused(), g.Editor());
  EXPECT_EQ(g.Editor()->geometry(), g.grid->CellRect(g.grid->Col(), g.grid->Row()));
  EXPECT_EQ(g.Editor()->text(), "书名1");
  g.Type("新");
  EXPECT_EQ(g.books.data.State(), platform::db::DataSetState::Edit);
  g.ClickCell(1, 3);
  EXPECT_EQ(g.posts, 1);
  EXPECT_EQ(g.books.data.RecNo(), 3);
  EXPECT_EQ(g.Title(1), "书名1新");
}

// Text that comes by an input method or as a character beyond the basic plane starts the edit
// like a typed letter: on a closed cell it opens the editor and replaces the value, in an open
// one it joins the text, in a new row it is the row's value; Enter writes and saves it.
TEST(GridEditor, ComposedTextAndRareCharactersReachTheRecord) {
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷, a surrogate pair
  struct Case {
    const char* how;
    bool appended, open, composed;
    QString typed, stored;
  };
  const Case cases[] = {
      {"closed cell, rare character", false, false, false, ji + "祥", ji + "祥"},
      {"closed cell, input method", false, false, true, "吉祥", "吉祥"},
      {"open cell, rare character", false, true, false, ji, "书名1" + ji},
      {"open cell, input method", false, true, true, "吉祥", "书名1吉祥"},
      {"new row, rare character", true, true, false, ji, ji},
      {"new row, input method", true, true, true, "吉祥", "吉祥"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EditGrid g;
    g.grid->SetSelectedColumnIndex(0);  // 书名
    if (c.appended) g.books.data.Append();
    if (c.open) g.Key(Qt::Key_F2);
    if (c.composed) g.Compose(c.typed);
    else g.Type(c.typed);
    ASSERT_TRUE(g.EditorShown());
    EXPECT_EQ(g.Focused(), g.Editor());
    g.Key(Qt::Key_Return);  // the typed value goes into the record, which is saved
    EXPECT_EQ(g.posts, 1);
    EXPECT_EQ(g.Title(c.appended ? 6 : 1), c.stored);
  }
}

TEST(GridEditor, EscapeRestoresTheOldValueAndNothingIsPosted) {
  EditGrid g;
  g.grid->SetSelectedColumnIndex(1);  // 作者
  g.Key(Qt::Key_F2);
  g.Type("王");
  EXPECT_EQ(g.Editor()->text(), "作者1王");
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.EditorShown());
  g.Key(Qt::Key_Down);
  EXPECT_EQ(g.posts, 0);
  g.books.data.SetRecNo(1);
  EXPECT_EQ(g.books.data.FieldByName("作者")->AsString(), "作者1");
}

TEST(GridEditor, TypingOnACellReplacesItsValueAndEnterPostsOnce) {
  EditGrid g;
  g.grid->SetSelectedColumnIndex(2);  // 价格
  g.Type("88");
  ASSERT_TRUE(g.EditorShown());
  EXPECT_EQ(g.Editor()->text(), "88");
  test_support::Script boxes;
  boxes.Expect(platform::ui::RequestKind::Beep);
  g.Type("x");  // not a number: a beep, and the key stays in sight for the field to refuse
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(g.Editor()->text(), "88x");
  g.Key(Qt::Key_Backspace);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.posts, 1);
  EXPECT_FALSE(g.EditorShown());
  EXPECT_DOUBLE_EQ(g.books.data.FieldByName("价格")->AsFloat(), 88.0);
}

TEST(GridEditor, DoubleClickOpensTheEditorAndTabCarriesTheTextToTheNextColumn) {
  EditGrid g;
  g.ClickCell(1, 2, true);
  ASSERT_TRUE(g.EditorShown());
  EXPECT_EQ(g.books.data.RecNo(), 2);
  g.Editor()->selectAll();
  g.Type("甲");
  g.Key(Qt::Key_Tab);
  EXPECT_EQ(g.grid->SelectedColumnIndex(), 1);
  EXPECT_TRUE(g.EditorShown());
  EXPECT_EQ(g.books.data.FieldByName("书名")->AsString(), "甲");  // written, not yet posted
  EXPECT_EQ(g.posts, 0);
  g.Key(Qt::Key_Down);
  EXPECT_EQ(g.posts, 1);
}

TEST(GridEditor, ReadOnlyColumnsAndReadOnlyGridsOpenNothing) {
  EditGrid g;
  g.grid->ColumnAt(0)->SetReadOnly(true);
  g.grid->SetSelectedColumnIndex(0);
  g.Key(Qt::Key_F2);
  EXPECT_FALSE(g.EditorShown());
  g.Type("z");
  EXPECT_FALSE(g.EditorShown());
  EXPECT_EQ(g.books.data.State(), platform::db::DataSetState::Browse);
  g.grid->SetSelectedColumnIndex(1);
  g.grid->SetReadOnly(true);
  g.Key(Qt::Key_F2);
  EXPECT_FALSE(g.EditorShown());
}

TEST(GridEditor, DownOnTheLastRecordAppendsAndUpCancelsTheUntouchedRow) {
  EditGrid g(3);
  g.books.data.Last();
  g.grid->SetSelectedColumnIndex(0);
  g.Key(Qt::Key_F2);
  g.Key(Qt::Key_Down);
  EXPECT_EQ(g.books.data.State(), platform::db::DataSetState::Insert);
  EXPECT_TRUE(g.EditorShown());
  EXPECT_EQ(g.Editor()->text(), "");
  g.Key(Qt::Key_Up);
  EXPECT_EQ(g.books.data.State(), platform::db::DataSetState::Browse);
  EXPECT_EQ(g.books.data.RecordCount(), 3);
  EXPECT_EQ(g.posts, 0);
  // Typed into, the new row is kept when the user moves on.
  g.books.data.Last();
  g.Key(Qt::Key_Down);
  g.Type("新书");
  g.Key(Qt::Key_Up);
  EXPECT_EQ(g.posts, 1);
  EXPECT_EQ(g.books.data.RecordCount(), 4);
}

TEST(GridEditor, LeavingTheGridCancelsAnUntouchedAppendedRow) {
  EditGrid g(2);
  g.books.data.Append();
  g.grid->SetSelectedColumnIndex(0);
  g.Key(Qt::Key_F2);
  ASSERT_EQ(g.Focused(), g.Editor());
  QLineEdit other;
  other.show();
  other.activateWindow();
  other.setFocus();
  QApplication::processEvents();
  EXPECT_EQ(g.books.data.State(), platform::db::DataSetState::Browse);
  EXPECT_EQ(g.books.data.RecordCount(), 2);
}

TEST(GridEditor, PickListDropsDownAndTypeAheadCompletes) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->SetPickList({"鲁迅", "老舍", "巴金"});
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.grid->InplaceEditor());
  EXPECT_EQ(editor->EditKind(), ekPickListGx);
  EXPECT_TRUE(editor->EditButton()->isVisible());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->IsDroppedDown());
  auto* list = static_cast<QListWidget*>(editor->CurrentDropDown()->Widget());
  EXPECT_EQ(list->count(), 3);
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "鲁迅");
  g.Key(Qt::Key_Escape);  // restores
  editor->clear();
  g.grid->SetEditText(g.grid->Col(), g.grid->Row(), QString());
  g.Type("老");
  EXPECT_EQ(editor->text(), "老舍");
  g.Key(Qt::Key_Return);
  g.books.data.SetRecNo(1);
  EXPECT_EQ(g.books.data.FieldByName("作者")->AsString(), "老舍");
}

TEST(GridEditor, PickListDropsAtMostSevenRows) {
  const std::pair<int, int> cases[] = {{3, 3}, {10, 7}};
  for (const auto& [entries, shown] : cases) {
    EditGrid g;
    QStringList items;
    for (int i = 0; i < entries; ++i) items << QStringLiteral("作者%1").arg(i);
    g.grid->ColumnAt(1)->SetPickList(items);
    g.grid->SetSelectedColumnIndex(1);
    g.Key(Qt::Key_F2);
    g.Key(Qt::Key_Down, Qt::AltModifier);
    auto* editor = static_cast<TDBGridInplaceEdit*>(g.grid->InplaceEditor());
    ASSERT_TRUE(editor->IsDroppedDown());
    auto* list = static_cast<QListWidget*>(editor->CurrentDropDown()->Widget());
    const int rowHeight = list->fontMetrics().height() + 2;
    EXPECT_EQ((list->height() - 4) / rowHeight, shown) << entries;
    EXPECT_EQ(list->count(), entries);
    g.Key(Qt::Key_Escape);
  }
}

TEST(GridEditor, NumericDropDownColumnOpensTheCalculator) {
  EditGrid g;
  TColumnGx* price = g.grid->ColumnAt(2);
  price->ButtonStyle = cbsDropDown;
  g.grid->SetSelectedColumnIndex(2);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.grid->InplaceEditor());
  EXPECT_EQ(editor->EditKind(), ekDropDownGx);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->IsDroppedDown());
  // Its keys are raised like the grid's own buttons: flat only in a flat grid.
  ASSERT_NE(editor->CalculatorControl(), nullptr);
  EXPECT_FALSE(editor->CalculatorControl()->Flat());
  TCalculatorGx* calc = editor->CalculatorControl();
  EXPECT_FALSE(calc->Key("SpeedButton1")->Flat());
  // Keys clicked with the mouse: "*", "2", then the key reading "=" computes and, reading
  // "Ok", closes with the result.
  for (const char* key : {"SpeedButton15", "SpeedButton6", "spEqual"})
    QTest::mouseClick(calc->Key(key), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(calc->DisplayText(), "21");
  EXPECT_TRUE(editor->IsDroppedDown());
  EXPECT_EQ(calc->Key("spEqual")->Caption(), "Ok");
  QTest::mouseClick(calc->Key("spEqual"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(editor->IsDroppedDown());
  EXPECT_EQ(editor->text(), "21");
  g.Key(Qt::Key_Return);
  EXPECT_DOUBLE_EQ(g.books.data.FieldByName("价格")->AsFloat(), 21.0);
  // A text column with a drop-down button opens nothing.
  g.grid->ColumnAt(0)->ButtonStyle = cbsDropDown;
  g.grid->SetSelectedColumnIndex(0);
  g.Key(Qt::Key_F2);
  EXPECT_EQ(editor->CurrentDropDown(), nullptr);
}

TEST(GridEditor, CtrlApostropheCopiesTheValueFromTheRecordAbove) {
  EditGrid g;
  g.books.data.SetRecNo(2);
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_TRUE(g.EditorShown());
  g.Key(Qt::Key_Down);
  g.books.data.SetRecNo(2);
  EXPECT_EQ(g.books.data.FieldByName("作者")->AsString(), "作者1");
}

TEST(GridEditor, TypingOnAReadOnlyColumnSearchesIncrementally) {
  EditGrid g(12);
  g.grid->SetOptionsGx(g.grid->OptionsGx() | dghIncSearch);
  g.grid->ColumnAt(0)->SetReadOnly(true);
  g.grid->SetSelectedColumnIndex(0);
  g.Type("书名1");
  EXPECT_TRUE(g.grid->SearchActive());
  EXPECT_EQ(g.books.data.RecNo(), 1);
  g.Type("1");
  EXPECT_EQ(g.books.data.RecNo(), 11);
  EXPECT_EQ(g.grid->SearchText(), "书名11");
  g.Type("x");  // no record: the text and the row stay
  EXPECT_EQ(g.grid->SearchText(), "书名11");
  EXPECT_EQ(g.books.data.RecNo(), 11);
  g.Key(Qt::Key_Backspace);
  g.Key(Qt::Key_Return, Qt::ControlModifier);  // the next match of 书名1
  EXPECT_EQ(g.books.data.RecNo(), 12);
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(g.grid->SearchActive());
  EXPECT_FALSE(g.EditorShown());
}

// A click on a check box ticks that box, also in a row-select grid whose current column is
// another one (as a find leaves it), and never writes into that other column.
TEST(GridEditor, ClickingACheckBoxTicksItAndLeavesTheOtherFieldsAlone) {
  for (const bool rowSelect : {true, false}) {
    SCOPED_TRACE(rowSelect ? "row select" : "cells");
    EditGrid g;
    if (rowSelect) g.grid->SetOptions(g.grid->Options() | dgRowSelect);
    g.grid->SetSelectedColumnIndex(0);  // 书名, where a find stops
    const int mark = 3 + g.grid->IndicatorOffset();
    g.books.data.SetRecNo(3);
    const bool before = g.books.data.FieldByName("选中")->AsBoolean();
    g.ClickCell(mark, 3);
    EXPECT_EQ(g.books.data.RecNo(), 3);
    EXPECT_NE(g.books.data.FieldByName("选中")->AsBoolean(), before);
    g.ClickCell(mark, 3);
    EXPECT_EQ(g.books.data.FieldByName("选中")->AsBoolean(), before);
    g.ClickCell(mark, 4);
    g.ClickCell(1, 1);  // leaving the row saves it
    EXPECT_EQ(g.books.data.State(), platform::db::DataSetState::Browse);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.Title(r), QString("书名%1").arg(r));
    g.books.data.SetRecNo(3);
    EXPECT_EQ(g.books.data.FieldByName("选中")->AsBoolean(), before);
    g.books.data.SetRecNo(4);
    EXPECT_EQ(g.books.data.FieldByName("选中")->AsBoolean(), false);  // was ticked
  }
}

// A step on a column with nothing to step to leaves the record as it was.
TEST(GridEditor, AStepThatChangesNothingLeavesTheRecordUnedited) {
  EditGrid g;
  g.grid->SetSelectedColumnIndex(0);
  g.grid->ColumnAt(0)->StepValue(1);
  EXPECT_EQ(g.books.data.State(), platform::db::DataSetState::Browse);
  EXPECT_FALSE(g.grid->DataLink()->IsModified());
}

TEST(GridEditor, TypingAfterClickingAnotherRowGoesIntoTheNewCell) {
  EditGrid g;
  g.grid->SetSelectedColumnIndex(0);
  g.Key(Qt::Key_F2);
  g.Type("新");
  g.ClickCell(g.grid->IndicatorOffset(), 3);
  EXPECT_EQ(g.books.data.RecNo(), 3);
  ASSERT_TRUE(g.EditorShown());
  EXPECT_EQ(g.Focused(), g.Editor());
  g.Type("乙");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.posts, 2);
  EXPECT_EQ(g.Title(1), "书名1新");
  EXPECT_EQ(g.Title(3), "乙");
  // The typing also reaches the editor when the grid took the focus from it.
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  g.grid->setFocus();
  g.Type("丙");
  EXPECT_EQ(g.Editor()->text(), "作者3丙");
}

// A column keeping recent texts offers those that begin with what is typed, under the cell;
// Down and Enter take one, and the saved texts join the list.
TEST(GridEditor, RecentTextsOfAColumnAreOfferedAndTaken) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->MRUList().Active = true;
  author->MRUList().SetItems({"王小波", "李白"});
  g.grid->SetSelectedColumnIndex(1);
  g.Type("王");
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  ASSERT_TRUE(g.EditorShown());
  QListWidget* box = editor->RecentTextsBox();
  ASSERT_TRUE(box && box->isVisible());
  EXPECT_EQ(box->count(), 1);
  EXPECT_EQ(box->item(0)->text(), "王小波");
  EXPECT_EQ(box->geometry().top(), editor->mapToGlobal(QPoint(0, editor->height())).y());
  g.Type("x");  // nothing begins so
  EXPECT_FALSE(box->isVisible());
  g.Key(Qt::Key_Backspace);
  ASSERT_TRUE(box->isVisible());
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(g.Editor()->text(), "王小波");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.posts, 1);
  EXPECT_EQ(g.books.data.FieldByName("作者")->AsString(), "王小波");
  // A new text typed and saved becomes the newest entry.
  g.Key(Qt::Key_Down);
  g.Type("杜甫");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(author->MRUList().Items(), (QStringList{"李白", "王小波", "杜甫"}));
  // Without the option nothing drops down.
  author->MRUList().Active = false;
  g.Key(Qt::Key_Down);
  g.Type("李");
  EXPECT_FALSE(box->isVisible());
}

TEST(GridEditor, ColumnButtonsSitBesideTheBuiltInOneAndAnswerClicksAndTheirShortcut) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->ButtonStyle = cbsEllipsis;
  TEditButtonGx* plus = author->EditButtons().Add();
  plus->SetStyle(ebsPlusGx);
  plus->SetWidth(14);
  plus->ShortCut = scCtrl | 'E';
  author->EditButtons().Add()->SetVisible(false);
  QStringList log;
  QObject* plusSender = nullptr;
  g.grid->OnEditButtonClick = [&](QObject*) { log << "grid click"; };
  author->OnEditButtonClick = [&](TColumnGx*, bool&) { log << "column click"; };
  author->OnEditButtonDown = [&](TColumnGx*, bool, bool&, bool&) { log << "column down"; };
  plus->OnDown = [&](QObject*, bool, bool&, bool&) { log << "plus down"; };
  plus->OnClick = [&](QObject* sender, bool&) {
    log << "plus click";
    plusSender = sender;
  };
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.grid->InplaceEditor());
  ASSERT_EQ(editor->ButtonControls().size(), 2u);
  TEditButtonControlGx* shown = editor->ButtonControls()[0];
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(editor->ButtonControls()[1]->isVisible());
  EXPECT_EQ(shown->width(), 14);
  EXPECT_EQ(shown->geometry().right() + 1, editor->EditButton()->x());
  EXPECT_EQ(editor->StripWidth(), 14 + editor->EditButton()->width());

  QTest::mouseClick(shown, Qt::LeftButton);
  EXPECT_EQ(log, (QStringList{"plus down", "plus click"}));
  EXPECT_EQ(plusSender, shown);
  log.clear();
  QTest::mouseClick(editor->EditButton(), Qt::LeftButton);
  EXPECT_EQ(log, (QStringList{"column down", "grid click", "column click"}));
  log.clear();
  g.Key(Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(log, (QStringList{"plus down", "plus click"}));
  EXPECT_EQ(editor->text(), "作者1");  // the shortcut typed nothing

  // Another column has none of them.
  g.Key(Qt::Key_Tab);
  g.Key(Qt::Key_F2);
  EXPECT_TRUE(editor->ButtonControls().empty());
}

// A column button's menu stays until it closes; the click on the button that closed it (the
// desktop hands that press on to the button) does not open it again, a later click does.
TEST(GridEditor, TheClickThatClosesAButtonMenuDoesNotReopenIt) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  TEditButtonGx* more = author->EditButtons().Add();
  platform::ui::TPopupMenu menu;
  menu.Items()->Add(new platform::ui::TMenuItem(&menu, "清空"));
  more->DropdownMenu = &menu;
  int downs = 0;
  more->OnDown = [&](QObject*, bool, bool&, bool&) { ++downs; };
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.grid->InplaceEditor());
  ASSERT_EQ(editor->ButtonControls().size(), 1u);
  TEditButtonControlGx* button = editor->ButtonControls()[0];
  auto press = [&] {
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(button, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(button, &up);
  };
  press();
  auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(button->IsDown());
  EXPECT_EQ(downs, 1);
  // The press on the button closes the menu first, then reaches the button.
  shown->close();
  press();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(button->IsDown());
  QApplication::processEvents();
  press();
  EXPECT_NE(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(downs, 2);
  QApplication::activePopupWidget()->close();
  // Closed and left alone: the queued release lets the button up.
  QApplication::processEvents();
  EXPECT_FALSE(button->IsDown());
}

TEST(GridEditor, AHandledPressOfTheUpDownButtonStepsNothing) {
  for (const bool handled : {false, true}) {
    EditGrid g;
    TColumnGx* price = g.grid->ColumnAt(2);
    price->ButtonStyle = cbsUpDown;
    price->OnEditButtonDown = [&](TColumnGx*, bool top, bool&, bool& h) {
      EXPECT_TRUE(top);
      h = handled;
    };
    g.grid->SetSelectedColumnIndex(2);
    g.Key(Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(g.grid->InplaceEditor());
    QTest::mouseClick(editor->EditButton(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    g.Key(Qt::Key_Return);
    g.books.data.SetRecNo(1);
    EXPECT_DOUBLE_EQ(g.books.data.FieldByName("价格")->AsFloat(), handled ? 10.5 : 11.5);
  }
}

TEST(GridEditor, AlwaysShownButtonsArePaintedInEveryRow) {
  EditGrid g;
  TColumnGx* title = g.grid->ColumnAt(0);
  title->SetWidth(160);
  title->ButtonStyle = cbsEllipsis;
  TEditButtonGx* pick = title->EditButtons().Add();
  pick->SetStyle(ebsGlyphGx);
  QPixmap glyph(6, 6);
  glyph.fill(Qt::red);
  pick->SetGlyph(glyph);
  const QRect cell = g.grid->CellRect(g.grid->IndicatorOffset(), g.grid->TopDataOffset() + 2);
  const int w = g.grid->EditButtonWidth();
  const QRect buttons(cell.right() - 2 * w + 1, cell.top(), 2 * w, cell.height());
  auto reds = [&] {
    const QImage image = Render(*g.grid);
    int n = 0;
    for (int y = buttons.top(); y <= buttons.bottom(); ++y)
      for (int x = buttons.left(); x <= buttons.right(); ++x) n += image.pixelColor(x, y) == QColor(Qt::red);
    return n;
  };
  EXPECT_EQ(reds(), 0);  // only the editor shows them
  title->SetAlwaysShowEditButton(true);
  EXPECT_EQ(reds(), 36);
  const QImage image = Render(*g.grid);
  const QColor face = g.grid->palette().color(QPalette::Button);
  EXPECT_GT(InkIn(image, QRect(cell.right() - w + 2, cell.top() + 2, w - 4, 4), face), 0);  // the ellipsis
  // A long title stops where the buttons start.
  g.books.data.SetRecNo(3);
  g.books.data.Edit();
  g.books.data.FieldByName("书名")->SetAsString(QString(30, QChar(0x6C49)));
  g.books.data.Post();
  g.books.data.First();
  const QImage after = Render(*g.grid);
  EXPECT_EQ(after.copy(buttons), image.copy(buttons));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// The red pixels along a row of the editor's own painting.
int RedOnRow(QWidget* editor, int y) {
  const QImage shot = editor->grab().toImage();
  int red = 0;
  for (int x = 0; x < shot.width(); ++x) red += shot.pixelColor(x, y) == QColor(Qt::red);
  return red;
}

TEST(GridEditor, AKeyListCellTakesOnlyItsEntriesByTypingAndPasting) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->SetKeyList({"A", "B"});
  author->SetPickList({"甲等", "乙等"});
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  ASSERT_TRUE(g.EditorShown());
  EXPECT_EQ(editor->text(), "");
  g.Type("丙");  // no entry begins so: nothing taken
  EXPECT_EQ(editor->text(), "");
  g.Type("乙");
  EXPECT_EQ(editor->text(), "乙等");
  EXPECT_EQ(editor->selectedText(), "等");
  EXPECT_EQ(editor->TypedChars(), "乙");
  editor->setCursorPosition(2);
  g.Key(Qt::Key_Backspace);  // moves the caret, deletes nothing
  EXPECT_EQ(editor->text(), "乙等");
  EXPECT_EQ(editor->cursorPosition(), 1);
  // A paste is taken only when the joined text begins an entry.
  editor->selectAll();
  QApplication::clipboard()->setText("丁");
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "乙等");
  editor->selectAll();
  QApplication::clipboard()->setText("甲");
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "甲等");
  g.Key(Qt::Key_Return);
  g.books.data.SetRecNo(1);
  EXPECT_EQ(g.books.data.FieldByName("作者")->AsString(), "A");
  EXPECT_EQ(TDBGridInplaceEdit::FindInStrings({"Apple", "apricot"}, "APR", true), 1);
  EXPECT_EQ(TDBGridInplaceEdit::FindInStrings({"Apple", "apricot"}, "APR", false), -1);
}

// In the open editor Shift+Insert pastes and Ctrl+Insert copies, as Ctrl+V and Ctrl+C do.
TEST(GridEditor, ShiftInsertPastesAndCtrlInsertCopiesInTheOpenEditor) {
  EditGrid g;
  g.grid->SetSelectedColumnIndex(0);  // 书名
  g.Key(Qt::Key_F2);
  ASSERT_TRUE(g.EditorShown());
  g.Editor()->selectAll();
  QApplication::clipboard()->clear();
  g.Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "书名1");
  QApplication::clipboard()->setText("红楼梦");
  g.Editor()->selectAll();
  g.Key(Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_TRUE(g.EditorShown());
  EXPECT_EQ(g.Editor()->text(), "红楼梦");
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.Title(1), "红楼梦");
}

TEST(GridEditor, ResizingThePickListWithItsGripIsKeptForTheNextOpening) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  QStringList items;
  for (int i = 0; i < 12; ++i) items << QStringLiteral("作者%1").arg(i);
  author->SetPickList(items);
  author->SetDropDownSizing(true);
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxGx* list = editor->PickListControl();
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_EQ(list->RowCount(), 7);
  TSizeGripGx* grip = list->Grip();
  ASSERT_TRUE(grip->isVisible());
  const QPoint from(grip->width() - 2, grip->height() - 2);
  const QPoint to = from + QPoint(30, 2 * list->ItemHeight());
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(grip->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(grip, &move);
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, to);
  const int width = list->width();
  g.Key(Qt::Key_Escape);
  EXPECT_EQ(author->DropDownRows, 9);
  EXPECT_EQ(author->DropDownWidth, width);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(list->RowCount(), 9);
  EXPECT_EQ(list->width(), width);
}

// The pick list opens as wide as its cell, wider only for an item that needs the room.
TEST(GridEditor, ThePickListOpensAsWideAsItsCellOrItsWidestItem) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  const QString wide = QStringLiteral("中华人民共和国国家图书馆古籍善本特藏部编");
  for (const QStringList& items : {QStringList{"鲁迅", "老舍"}, QStringList{"鲁迅", wide}}) {
    SCOPED_TRACE(items.last().toStdString());
    author->SetPickList(items);
    g.grid->SetSelectedColumnIndex(1);
    g.Key(Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
    g.Key(Qt::Key_Down, Qt::AltModifier);
    TPopupListboxGx* list = editor->PickListControl();
    ASSERT_TRUE(list && list->isVisible());
    const int needed = list->fontMetrics().horizontalAdvance(items.last());
    if (needed < editor->width()) {
      EXPECT_EQ(list->width(), editor->width());
    } else {
      EXPECT_GE(list->viewport()->width(), needed);
      EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
      EXPECT_LE(list->width(), needed + 4 * list->BorderSize() + 8);
    }
    g.Key(Qt::Key_Escape);
    g.Key(Qt::Key_Escape);
  }
}

TEST(GridEditor, TheBuiltInButtonHeldIntoThePickListChoosesWhereItIsLetGo) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->SetPickList({"鲁迅", "老舍", "巴金"});
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  QToolButton* button = editor->EditButton();
  // A click on the button opens the list and leaves it open.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(editor->DropDownShown());
  EXPECT_FALSE(editor->KeepOpenOnClick());
  g.Key(Qt::Key_Escape);
  QTest::mousePress(button, Qt::LeftButton);
  ASSERT_TRUE(editor->DropDownShown());
  EXPECT_TRUE(editor->KeepOpenOnClick());
  TPopupListboxGx* list = editor->PickListControl();
  const QPoint third = list->viewport()->mapToGlobal(list->visualItemRect(list->item(2)).center());
  QMouseEvent move(QEvent::MouseMove, QPointF(button->mapFromGlobal(third)), QPointF(third), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(button, &move);
  EXPECT_EQ(list->currentRow(), 2);
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->mapFromGlobal(third));
  EXPECT_FALSE(editor->DropDownShown());
  EXPECT_EQ(editor->text(), "巴金");
}

TEST(GridEditor, ATypedLetterDropsTheListOfAnAutoDropDownColumn) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->SetPickList({"鲁迅", "老舍"});
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  g.Type("x");
  EXPECT_FALSE(editor->IsDroppedDown());
  author->SetAutoDropDown(true);
  editor->selectAll();
  g.Type("老");
  EXPECT_TRUE(editor->IsDroppedDown());
  EXPECT_EQ(editor->PickListControl()->currentRow(), 1);
  // The wheel leaves the cell alone while the list is open.
  const QString before = editor->text();
  QWheelEvent wheel(QPointF(5, 5), editor->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor, &wheel);
  EXPECT_EQ(editor->text(), before);
}

TEST(GridEditor, TheMruBoxIsSizedByItsGripAndTheColumnKeepsTheSize) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->MRUList().Active = true;
  QStringList items;
  for (int i = 0; i < 10; ++i) items << QStringLiteral("王%1").arg(i);
  author->MRUList().SetItems(items);
  author->MRUList().Rows = 3;
  g.grid->SetSelectedColumnIndex(1);
  g.Type("王");
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  TMRUListboxGx* box = editor->RecentTextsBox();
  ASSERT_TRUE(box && box->isVisible());
  EXPECT_EQ(box->RowCount(), 3);
  EXPECT_TRUE(box->ScrollBar()->isVisible());
  EXPECT_EQ(box->width(), editor->TextArea().width());
  TSizeGripGx* grip = box->Grip();
  ASSERT_TRUE(grip->isVisible());
  const QPoint from(grip->width() - 2, grip->height() - 2);
  const QPoint to = from + QPoint(50, 2 * box->ItemHeight());
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(grip->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(grip, &move);
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(author->MRUList().Rows, 5);
  EXPECT_EQ(author->MRUList().Width, box->width());
  // A pick with the mouse is taken as the cell's text.
  const QPoint second = box->visualItemRect(box->item(1)).center();
  QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(editor->text(), "王1");
  // Cleared, the text offers nothing; Backspace in the empty cell offers every text.
  editor->selectAll();
  g.Key(Qt::Key_Delete);
  EXPECT_FALSE(box->isVisible());
  g.Key(Qt::Key_Backspace);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->count(), 10);
  EXPECT_EQ(box->RowCount(), 5);
}

TEST(GridEditor, ARightToLeftColumnHasItsButtonsAtTheLeftEdge) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->ButtonStyle = cbsEllipsis;
  author->SetBiDiMode(TColumnGx::bdRightToLeft);
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  // In a left-to-right program the column's reading order changes nothing.
  EXPECT_EQ(editor->EditButton()->geometry().right(), editor->width() - 1);
  g.Key(Qt::Key_Escape);
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  g.Key(Qt::Key_F2);
  EXPECT_EQ(editor->EditButton()->x(), 0);
  EXPECT_EQ(editor->TextArea().left(), 2 + editor->StripWidth());
  g.Key(Qt::Key_Escape);
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(GridEditor, TheGridsReadingOrderFollowsItsParentUntilItHasItsOwn) {
  QWidget host;  // outlives the grid, which it holds
  EditGrid g;
  g.grid->setParent(&host);
  host.resize(540, 260);
  g.grid->show();
  host.show();
  host.activateWindow();
  g.grid->setFocus();
  QApplication::processEvents();
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  host.setLayoutDirection(Qt::LeftToRight);
  TColumnGx* author = g.grid->ColumnAt(1);  // no reading order of its own
  author->ButtonStyle = cbsEllipsis;
  g.grid->SetSelectedColumnIndex(1);
  auto buttonAtLeft = [&] {
    g.Key(Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
    const bool left = editor->EditButton()->x() == 0;
    g.Key(Qt::Key_Escape);
    return left;
  };
  EXPECT_TRUE(g.grid->ParentBiDiMode());
  EXPECT_FALSE(buttonAtLeft());
  host.setLayoutDirection(Qt::RightToLeft);
  EXPECT_EQ(author->BiDiMode(), TColumnGx::bdRightToLeft);
  EXPECT_TRUE(buttonAtLeft());
  // An order of its own: the parent's no longer counts, until the grid follows it again.
  g.grid->SetBiDiMode(TColumnGx::bdLeftToRight);
  EXPECT_FALSE(g.grid->ParentBiDiMode());
  EXPECT_FALSE(buttonAtLeft());
  host.setLayoutDirection(Qt::LeftToRight);
  host.setLayoutDirection(Qt::RightToLeft);
  EXPECT_FALSE(buttonAtLeft());
  g.grid->SetParentBiDiMode(true);
  EXPECT_TRUE(buttonAtLeft());
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(GridEditor, ARequiredEmptyFieldIsMarkedUnderItsText) {
  EditGrid g;
  g.books.data.FieldByName("书名")->SetRequired(true);
  TColumnGx* title = g.grid->ColumnAt(0);
  g.grid->SetSelectedColumnIndex(0);
  g.books.data.Append();
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  ASSERT_TRUE(g.EditorShown());
  const int markRow = editor->height() - 2;
  EXPECT_EQ(RedOnRow(editor, markRow), 0);  // the column does not ask for the mark
  title->SetHighlightRequired(true);
  editor->update();
  const int dots = RedOnRow(editor, markRow);
  EXPECT_GT(dots, editor->TextArea().width() / 3);
  EXPECT_LE(dots, editor->TextArea().width() / 2 + 1);
  // The column's handler may take the mark away.
  title->OnCheckDrawRequiredState = [](TCustomDBGridGx*, const QString&, bool& draw) { draw = false; };
  EXPECT_EQ(RedOnRow(editor, markRow), 0);
}

TEST(GridEditor, TheColumnsImageStandsLeftOfTheTextAndFollowsThePickList) {
  EditGrid g;
  QPixmap red(10, 10), blue(10, 10);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  const std::vector<QPixmap> images = {red, blue};
  TColumnGx* author = g.grid->ColumnAt(1);
  author->SetPickList({"鲁迅", "老舍"});
  author->SetImageList(&images);
  author->SetShowImageAndText(true);
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  EXPECT_EQ(editor->TextArea().left(), 2 + 10 + 5);
  editor->selectAll();
  g.Type("老");
  EXPECT_EQ(editor->ShownImageIndex(), 1);
  EXPECT_TRUE(editor->TextEditedByUser());
  const QImage shot = editor->grab().toImage();
  EXPECT_EQ(shot.pixelColor(7, editor->height() / 2), QColor(Qt::blue));
}

}  // namespace
}  // namespace grid_test

// An item wider than the screen: the list stays on the screen, and the sideways bar it then
// needs leaves every row in sight.
TEST(GridEditor, APickItemWiderThanTheScreenLeavesEveryRowInSight) {
  EditGrid g;
  TColumnGx* author = g.grid->ColumnAt(1);
  author->SetPickList({QStringLiteral("鲁迅"), QString(400, QChar(0x4E2D))});
  g.grid->SetSelectedColumnIndex(1);
  g.Key(Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(g.Editor());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxGx* list = editor->PickListControl();
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_TRUE(list->screen()->availableGeometry().contains(list->frameGeometry()));
  EXPECT_GE(list->viewport()->height(), 2 * list->ItemHeight()) << "a row lies under the sideways bar";
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}
