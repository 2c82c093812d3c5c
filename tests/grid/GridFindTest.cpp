// Ctrl+F on a list grid: the find dialog searches cell by cell and moves the grid to the match.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "GridFixture.h"
#include "grid/DBGridGxFindDlgs.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "support/Script.h"

namespace grid_test {
namespace {

using namespace platform::ui;

struct FindFixture : ::testing::Test {
  void SetUp() override { Application::Reset(); }
  void TearDown() override { Application::Reset(); }
};

// Opens the dialog with Ctrl+F and runs `steps` while it is shown.
void CtrlF(TCustomDBGridGx& grid, ScriptedResponder& script, std::function<void(TDBGridGxFindDlg&)> steps) {
  script.ExpectModal("TDBGridGxFindDlg", [steps](TForm& form) {
    auto& dialog = static_cast<TDBGridGxFindDlg&>(form);
    EXPECT_EQ(dialog.Caption(), "Find text");
    steps(dialog);
    return int(mrCancel);
  });
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
}

void Find(TDBGridGxFindDlg& dialog, const QString& text) {
  dialog.cbText->setFocus();
  dialog.cbText->lineEdit()->selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(dialog.cbText->lineEdit(), &press);
  }
  QTest::mouseClick(dialog.bFind, Qt::LeftButton);
}

TEST_F(FindFixture, FindNextMovesToEachMatchAndAMissKeepsTheRow) {
  BookList books(12);
  auto grid = MakeGrid(&books.source);
  books.data.SetRecNo(4);
  test_support::Script script;
  CtrlF(*grid, script, [&](TDBGridGxFindDlg& dialog) {
    EXPECT_EQ(dialog.cbFindIn->Text(), "书名");  // the focused column
    dialog.cbFindIn->SetItemIndex(dialog.cbFindIn->count() - 1);  // <All>
    dialog.BuildFindColumns();
    Find(dialog, "书名1");  // "All" starts at the first record
    EXPECT_EQ(books.data.RecNo(), 1);
    QTest::mouseClick(dialog.bFind, Qt::LeftButton);  // the next match, not the same cell
    EXPECT_EQ(books.data.RecNo(), 10);
    QTest::mouseClick(dialog.bFind, Qt::LeftButton);
    EXPECT_EQ(books.data.RecNo(), 11);
    script.Expect(RequestKind::Message, QStringLiteral("String \"x\" not found."), Answer::Button(idOK));
    Find(dialog, "x");
    EXPECT_EQ(books.data.RecNo(), 11);
  });
  EXPECT_TRUE(script.Done()) << script.Failures().join("\n").toStdString();
}

TEST_F(FindFixture, ColumnChoiceMatchKindsAndDirection) {
  BookList books(12);
  auto grid = MakeGrid(&books.source);
  grid->SetSelectedColumnIndex(1);  // 作者
  books.data.SetRecNo(5);
  test_support::Script script;
  CtrlF(*grid, script, [&](TDBGridGxFindDlg& dialog) {
    dialog.cbFindDirection->SetItemIndex(1);  // Down: from the current record
    Find(dialog, "作者1");
    EXPECT_EQ(books.data.RecNo(), 10);
    EXPECT_EQ(grid->SelectedColumnIndex(), 1);
    dialog.cbMatchinType->SetItemIndex(1);  // whole field
    dialog.cbFindDirection->SetItemIndex(0);  // Up
    dialog.cbTextChange();
    Find(dialog, "作者3");
    EXPECT_EQ(books.data.RecNo(), 3);
  });
  EXPECT_TRUE(script.Done()) << script.Failures().join("\n").toStdString();
}

TEST_F(FindFixture, WithoutTheFindOptionCtrlFDoesNothing) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  grid->SetOptionsGx(grid->OptionsGx() & ~dghDialogFind);
  test_support::Script script;
  QTest::keyClick(grid.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(script.Requests().isEmpty());
}

}  // namespace
}  // namespace grid_test
