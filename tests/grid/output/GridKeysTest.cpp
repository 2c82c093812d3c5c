// The grid's command keys pressed on a shown grid over a database table: delete with its
// question, copy, paste, copy from the record above, the search keys and F2. What they wrote is
// read back through a second connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "../GridFixture.h"
#include "grid/output/GridClipboardGx.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "support/Script.h"

namespace grid_test {
namespace {

using platform::ui::RequestKind;
using platform::ui::Answer;

// Four books in a table, listed in a grid that has the focus, on the second one's title.
struct KeyGrid {
  // The members are destroyed in reverse order: grid, source, query and connection go before the
  // directory, so the database is closed by the time its file is removed.
  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  platform::db::Connection db;
  platform::db::Query query{&db};
  platform::db::DataSource source{&query};
  std::unique_ptr<TDBGridGx> grid;

  KeyGrid() {
    settings.file = dir.filePath("books.db");
    // An ASSERT cannot be used here, because it returns from the function and a constructor does
    // not allow that.
    EXPECT_TRUE(db.Open(settings));
    db.Execute("create table [书] ([ID] INTEGER PRIMARY KEY, [书名] VARCHAR(20), [作者] VARCHAR(20))");
    db.Execute("insert into [书] values (1,'甲一','张'),(2,'乙','李'),(3,'甲二','王'),(4,'丁','赵')");
    // The order is fixed, so that the record above or below the current one is known to every
    // case.
    query.SetSQL("select * from [书] order by [ID]");
    query.Open();
    grid = MakeGrid(&source, 420, 200);
    grid->show();
    grid->activateWindow();
    grid->setFocus();
    // Lets the window events of showing and focusing be handled before the first key is sent,
    // since Send looks for the widget that has the focus.
    QApplication::processEvents();
    query.Locate("书名", QStringLiteral("乙"));
    // Column 0 is the ID, so 1 is the title.
    grid->SetSelectedColumnIndex(1);
  }
  // The titles as another connection reads them.
  QString Titles() const {
    // A connection of its own sees what has been written to the database and not an edit still
    // waiting in the grid's query. If it cannot be opened, the returned text matches no expected
    // list and the case fails with a readable reason.
    platform::db::Connection other;
    if (!other.Open(settings)) return "no second connection";
    platform::db::Query q(&other);
    q.SetSQL("select [书名] from [书] order by [ID]");
    q.Open();
    QStringList titles;
    for (q.First(); !q.Eof(); q.Next()) titles << q.Fields().front()->AsString();
    return titles.join(',');
  }
  // Reads through the grid's own query, so it tells which record the keys ended on.
  QString Current() { return query.FieldByName("书名")->AsString(); }
};

// One key with its modifiers, or a text to type when the key is 0.
struct Press {
  int key = 0;  // 0: type `text`
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  QString text;
};

void Send(KeyGrid& g, const Press& p) {
  // Looked up again for every press, because a key such as F2 or Ctrl+F can move the focus to an
  // editor, and the next press has to go there.
  QWidget* focus = QApplication::focusWidget();
  QWidget* target = focus ? focus : g.grid.get();
  if (p.key == 0) {
    // Text goes as a key event without a key code, which is how Chinese characters can be typed
    // without an input method.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, p.text);
    QApplication::sendEvent(target, &press);
    return;
  }
  QTest::keyClick(target, static_cast<Qt::Key>(p.key), p.mods);
}

// One row of the table: how to set up the grid, what to press, and what must hold afterwards.
struct KeyCase {
  const char* name;
  // May be null when the grid is used as KeyGrid leaves it.
  std::function<void(KeyGrid&)> prepare;
  std::vector<Press> presses;
  const char* question;  // the delete question expected, or null
  // The button that answers the question; it has no effect when no question is expected.
  int answer;
  QString titles;     // as the second connection reads them afterwards
  QString current;    // the grid's current title afterwards
  QString clipboard;  // what the clipboard's text holds afterwards, when not empty
};

const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Selects cells rather than records, so Shift+Right after this marks the title and the author of
// one book.
void MultiSelect(KeyGrid& g) { g.grid->SetOptions(g.grid->Options() | dgMultiSelect); }
// Shift+Down then marks whole records.
void RowSelect(KeyGrid& g) { g.grid->SetOptions(g.grid->Options() | dgMultiSelect | dgRowSelect); }

TEST(GridKeys, CommandKeysOnAGridOverATable) {
  // Has to come before the first key, as copying and pasting in the cases below work through it.
  InstallGridClipboard();
  const QString all = "甲一,乙,甲二,丁";
  // The start is the title 乙 on the second record. Deleting it makes 甲二 current, the record that
  // takes its place; deleting the second and third leaves 丁. Cases that must do nothing expect all
  // four titles, so an unwanted delete or paste shows. The F2 case expects 乙二, which would be 二 if
  // typing replaced the old text.
  const std::vector<KeyCase> cases = {
      {"Ctrl+Delete asks and deletes the current record", nullptr, {{Qt::Key_Delete, kCtrl}}, "是否删除当前记录？",
       platform::ui::mrOk, "甲一,甲二,丁", "甲二", {}},
      {"Ctrl+Delete refused keeps the record", nullptr, {{Qt::Key_Delete, kCtrl}}, "是否删除当前记录？",
       platform::ui::mrCancel, all, "乙", {}},
      {"Ctrl+Delete after Shift+Down deletes both selected records", RowSelect,
       {{Qt::Key_Down, kShift}, {Qt::Key_Delete, kCtrl}}, "是否删除选中的全部记录？", platform::ui::mrOk,
       "甲一,丁", "丁", {}},
      {"Ctrl+Delete without confirmation asks nothing",
       [](KeyGrid& g) { g.grid->SetOptions(g.grid->Options() & ~dgConfirmDelete); }, {{Qt::Key_Delete, kCtrl}},
       nullptr, 0, "甲一,甲二,丁", "甲二", {}},
      {"Ctrl+Delete on a read-only grid does nothing", [](KeyGrid& g) { g.grid->SetReadOnly(true); },
       {{Qt::Key_Delete, kCtrl}}, nullptr, 0, all, "乙", {}},
      {"Ctrl+Delete without delete allowed does nothing",
       [](KeyGrid& g) { g.grid->AllowedOperations &= ~alopDeleteGx; }, {{Qt::Key_Delete, kCtrl}}, nullptr, 0, all,
       "乙", {}},
      {"Ctrl+Delete with the delete action clears the selected cells",
       [](KeyGrid& g) {
         MultiSelect(g);
         // The action decides what Ctrl+Delete means: with it the selected cells are cleared and
         // the record stays, so the title becomes empty instead of vanishing from the list.
         g.grid->EditActions = geaDeleteGx;
       },
       {{Qt::Key_Right, kShift}, {Qt::Key_Delete, kCtrl}}, "是否清除选中单元格的内容？", platform::ui::mrOk,
       "甲一,,甲二,丁", "", {}},
      {"Ctrl+Insert copies the selected records",
       [](KeyGrid& g) {
         RowSelect(g);
         g.grid->EditActions = geaCopyGx;
         // An old text is put there first, so that a copy which did nothing cannot pass with what
         // an earlier case left on the clipboard.
         QApplication::clipboard()->setText("旧");
       },
       {{Qt::Key_Down, kShift}, {Qt::Key_Insert, kCtrl}}, nullptr, 0, all, "甲二", "乙\t李"},
      {"Ctrl+Insert without the copy action leaves the clipboard",
       [](KeyGrid& g) {
         MultiSelect(g);
         QApplication::clipboard()->setText("旧");
       },
       {{Qt::Key_Down, kShift}, {Qt::Key_Insert, kCtrl}}, nullptr, 0, all, "甲二", "旧"},
      {"Shift+Insert pastes into the focused cell",
       [](KeyGrid& g) {
         // The Down key that follows in this case leaves the record, which is why the expected
         // current title is 甲二 and not the pasted one.
         g.grid->EditActions = geaPasteGx;
         QApplication::clipboard()->setText("新");
       },
       {{Qt::Key_Insert, kShift}, {Qt::Key_Down}}, nullptr, 0, "甲一,新,甲二,丁", "甲二", {}},
      {"Shift+Insert without the paste action changes and inserts nothing",
       [](KeyGrid& g) { QApplication::clipboard()->setText("新"); }, {{Qt::Key_Insert, kShift}}, nullptr, 0, all,
       "乙", {}},
      {"Shift+Insert on a read-only grid pastes nothing",
       [](KeyGrid& g) {
         g.grid->EditActions = geaPasteGx;
         // The paste action is on as well, which shows that read-only wins over it.
         g.grid->SetReadOnly(true);
         QApplication::clipboard()->setText("新");
       },
       {{Qt::Key_Insert, kShift}}, nullptr, 0, all, "乙", {}},
      {"Ctrl+' copies the title from the record above", nullptr, {{Qt::Key_Apostrophe, kCtrl}, {Qt::Key_Return}},
       nullptr, 0, "甲一,甲一,甲二,丁", "甲一", {}},
      {"Ctrl+' on the first record copies nothing", [](KeyGrid& g) { g.query.First(); },
       {{Qt::Key_Apostrophe, kCtrl}, {Qt::Key_Return}}, nullptr, 0, all, "甲一", {}},
      {"F2 edits the value with the caret at its end", nullptr,
       {{Qt::Key_F2}, {0, Qt::NoModifier, "二"}, {Qt::Key_Return}}, nullptr, 0, "甲一,乙二,甲二,丁", "乙二", {}},
      {"Ctrl+Enter in a search goes to the next match",
       [](KeyGrid& g) { g.grid->SetOptionsGx(g.grid->OptionsGx() | dghIncSearch); },
       {{Qt::Key_F, kCtrl}, {0, Qt::NoModifier, "甲"}, {Qt::Key_Return, kCtrl}}, nullptr, 0, all, "甲二", {}},
      {"Ctrl+Shift+Enter in a search goes back to the match before",
       [](KeyGrid& g) { g.grid->SetOptionsGx(g.grid->OptionsGx() | dghIncSearch); },
       {{Qt::Key_F, kCtrl},
        {0, Qt::NoModifier, "甲"},
        {Qt::Key_Return, kCtrl},
        {Qt::Key_Return, kCtrl | kShift}},
       nullptr, 0, all, "甲一", {}},
      {"Shift+Insert in a search searches for the clipboard's text",
       [](KeyGrid& g) {
         g.grid->SetOptionsGx(g.grid->OptionsGx() | dghIncSearch);
         // Pasting is allowed here, so the unchanged titles prove that the text went into the
         // search and not into the cell.
         g.grid->EditActions = geaPasteGx;
         QApplication::clipboard()->setText("甲二");
       },
       {{Qt::Key_F, kCtrl}, {Qt::Key_Insert, kShift}}, nullptr, 0, all, "甲二", {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new database and grid for each case, so deletes and edits do not reach the next one. The
    // clipboard is shared, and the cases that depend on it set it themselves.
    KeyGrid g;
    if (c.prepare) c.prepare(g);
    test_support::Script script;
    // The answer is laid ready before any key is sent, since the question appears while the key is
    // still being handled.
    if (c.question) script.Expect(RequestKind::Message, QString::fromUtf8(c.question), Answer::Button(c.answer));
    for (const Press& p : c.presses) Send(g, p);
    // Fails when an expected question was not asked.
    EXPECT_TRUE(script.Done());
    // Finishes an edit that is still open, so that the second connection can see it. Cases that
    // end while editing depend on this.
    g.query.CheckBrowseMode();
    EXPECT_EQ(g.Titles().toStdString(), c.titles.toStdString());
    EXPECT_EQ(g.Current().toStdString(), c.current.toStdString());
    // Looks for the text anywhere in the clipboard, because a copied record also brings its other
    // columns.
    if (!c.clipboard.isEmpty()) EXPECT_TRUE(QApplication::clipboard()->text().contains(c.clipboard))
        << QApplication::clipboard()->text().toStdString();
  }
}

}  // namespace
}  // namespace grid_test
