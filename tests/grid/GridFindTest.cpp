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
#include "support/Drive.h"
#include "support/Pictures.h"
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
  dialog.cbText->selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(dialog.cbText, &press);
  }
  QTest::mouseClick(dialog.bFind, Qt::LeftButton);
}

// Drops a combo box's list with Alt+Down and clicks the row with `text`.
void PickFromList(TDBComboBoxGx* combo, const QString& text) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  TPopupListboxGx* list = combo->List();
  ASSERT_TRUE(list && list->isVisible());
  const int row = static_cast<int>(combo->Items().indexOf(text));
  ASSERT_GE(row, 0) << text.toStdString();
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  EXPECT_FALSE(list->isVisible());
}

TEST_F(FindFixture, FindNextMovesToEachMatchAndAMissKeepsTheRow) {
  BookList books(12);
  auto grid = MakeGrid(&books.source);
  books.data.SetRecNo(4);
  test_support::Script script;
  CtrlF(*grid, script, [&](TDBGridGxFindDlg& dialog) {
    EXPECT_EQ(dialog.cbFindIn->Text(), "书名");  // the focused column
    EXPECT_EQ(dialog.cbFindIn->Items().last(), "<All>");
    PickFromList(dialog.cbFindIn, "<All>");
    EXPECT_EQ(dialog.cbFindIn->Text(), "<All>");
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

TEST_F(FindFixture, ColumnChoiceMatchKindsDirectionAndCase) {
  BookList books(12);
  books.data.SetRecNo(2);
  books.data.Edit();
  books.data.FieldByName("作者")->SetAsString("Zhang");
  books.data.Post();
  auto grid = MakeGrid(&books.source);
  grid->SetSelectedColumnIndex(1);  // 作者
  books.data.SetRecNo(5);
  test_support::Script script;
  CtrlF(*grid, script, [&](TDBGridGxFindDlg& dialog) {
    // Down (from the current record), stepped to with the Up key from All.
    QTest::keyClick(dialog.cbFindDirection, Qt::Key_Up);
    EXPECT_EQ(dialog.cbFindDirection->Text(), "Down");
    Find(dialog, "作者1");
    EXPECT_EQ(books.data.RecNo(), 10);
    EXPECT_EQ(grid->SelectedColumnIndex(), 1);
    // Only item texts stand in a fixed choice: typed from its start, a letter picks the item
    // it begins.
    dialog.cbMatchinType->setFocus();
    QTest::keyClick(dialog.cbMatchinType, Qt::Key_Home);
    QTest::keyClicks(dialog.cbMatchinType, "W");
    EXPECT_EQ(dialog.cbMatchinType->Text(), "Whole field");
    PickFromList(dialog.cbFindDirection, "Up");
    Find(dialog, "作者3");
    EXPECT_EQ(books.data.RecNo(), 3);
    // The texts searched are offered again, newest last.
    EXPECT_EQ(dialog.cbText->Items(), (QStringList{"作者1", "作者3"}));
    // Match Case, clicked on: the check box toggles and the search heeds it.
    EXPECT_FALSE(dialog.cbCharCase->Checked());
    QTest::mouseClick(dialog.cbCharCase, Qt::LeftButton, {}, QPoint(6, dialog.cbCharCase->height() / 2));
    EXPECT_TRUE(dialog.cbCharCase->Checked());
    script.Expect(RequestKind::Message, QStringLiteral("String \"zhang\" not found."), Answer::Button(idOK));
    Find(dialog, "zhang");
    EXPECT_EQ(books.data.RecNo(), 3);
    QTest::mouseClick(dialog.cbCharCase, Qt::LeftButton, {}, QPoint(6, dialog.cbCharCase->height() / 2));
    Find(dialog, "zhang");
    EXPECT_EQ(books.data.RecNo(), 2);
  });
  EXPECT_TRUE(script.Done()) << script.Failures().join("\n").toStdString();
}

// The two check boxes show their state: Match Format, checked when the dialog opens, has a tick
// that Match Case has not; clicked, Match Case shows the same tick, clicked again it is gone.
TEST_F(FindFixture, TheCheckBoxesPaintATickWhenChecked) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  test_support::Script script;
  CtrlF(*grid, script, [&](TDBGridGxFindDlg& dialog) {
    auto box = [](TDBCheckBoxGx* c) {
      // The box sits at the left, vertically centred: a square as high as the control at most.
      const QImage shot = c->grab().toImage();
      const int side = std::min(c->height(), 17);
      return shot.copy(0, (c->height() - side) / 2, side, side);
    };
    auto inkOf = [](const QImage& image) {
      int dark = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
      return dark;
    };
    ASSERT_TRUE(dialog.cbUseFormat->Checked());
    ASSERT_FALSE(dialog.cbCharCase->Checked());
    const QImage unchecked = box(dialog.cbCharCase);
    const QImage checked = box(dialog.cbUseFormat);
    EXPECT_GT(inkOf(checked), inkOf(unchecked)) << "a tick in the checked box";
    QTest::mouseClick(dialog.cbCharCase, Qt::LeftButton, {}, QPoint(6, dialog.cbCharCase->height() / 2));
    ASSERT_TRUE(dialog.cbCharCase->Checked());
    const int ticked = inkOf(box(dialog.cbCharCase));
    EXPECT_GT(ticked, inkOf(unchecked)) << "a tick once clicked";
    QTest::mouseClick(dialog.cbCharCase, Qt::LeftButton, {}, QPoint(6, dialog.cbCharCase->height() / 2));
    EXPECT_LT(inkOf(box(dialog.cbCharCase)), ticked) << "and none once clicked again";
    test_support::KeepPicture(dialog.grab().toImage(), "find-dialog");
  });
  EXPECT_TRUE(script.Done()) << script.Failures().join("\n").toStdString();
}

// A text typed into Find What and searched with Enter: Esc closes the dialog at once and the
// box keeps what was searched.
TEST_F(FindFixture, EscAfterASearchClosesTheDialog) {
  BookList books(12);
  auto grid = MakeGrid(&books.source);
  test_support::Script script;
  CtrlF(*grid, script, [&](TDBGridGxFindDlg& dialog) {
    test_support::Activate(&dialog);
    ASSERT_EQ(test_support::Focused(), dialog.cbText) << test_support::FocusName();
    test_support::Type("书名11");
    test_support::Key(Qt::Key_Return);
    EXPECT_EQ(books.data.RecNo(), 11);
    ASSERT_EQ(dialog.ModalResult(), mrNone);
    test_support::Key(Qt::Key_Escape);
    EXPECT_EQ(dialog.ModalResult(), mrCancel) << "Esc left the dialog open";
    EXPECT_EQ(dialog.cbText->Text(), "书名11");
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
