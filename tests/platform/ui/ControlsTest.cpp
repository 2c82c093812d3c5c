#include "TestForms.h"
#include "UiFixture.h"
#include "support/Drive.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

using namespace platform::ui;
using namespace ui_test;

TEST_F(UiTest, AlignedAndAnchoredControlsFollowTheirContainer) {
  auto* f = Application::Instance().CreateForm<TForm>();
  f->SetClientWidth(400);
  f->SetClientHeight(300);
  auto* top = new TPanel(f);
  top->SetBounds(0, 0, 10, 40);
  top->SetAlign(alTop);
  auto* status = new TStatusBar(f);  // bottom by itself
  auto* left = new TPanel(f);
  left->SetBounds(0, 0, 100, 10);
  left->SetAlign(alLeft);
  auto* client = new TPanel(f);
  client->SetAlign(alClient);
  auto* ok = new TButton(client, "确定");
  ok->SetBounds(200, 180, 75, 25);
  ok->SetAnchors(akRight | akBottom);
  auto* wide = new TEdit(client);
  wide->SetBounds(10, 10, 200, 21);
  wide->SetAnchors(akLeft | akTop | akRight);

  const int bar = status->height();
  EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 40));
  EXPECT_EQ(status->geometry(), QRect(0, 300 - bar, 400, bar));
  EXPECT_EQ(left->geometry(), QRect(0, 40, 100, 260 - bar));
  EXPECT_EQ(client->geometry(), QRect(100, 40, 300, 260 - bar));

  f->SetClientWidth(500);
  f->SetClientHeight(350);
  EXPECT_EQ(client->geometry(), QRect(100, 40, 400, 310 - bar));
  EXPECT_EQ(ok->geometry(), QRect(300, 230, 75, 25));
  EXPECT_EQ(wide->geometry(), QRect(10, 10, 300, 21));
}

TEST_F(UiTest, ClicksOfStateControlsAndSpeedButtons) {
  auto* f = Application::Instance().CreateForm<TfrmDesk>();
  Activate(f);
  int checks = 0, speed = 0, radio = 0;
  auto* check = new TCheckBox(f, "一对一");
  check->OnClick = [&](TObject*) { ++checks; };
  check->SetChecked(true);  // by code: a click as well
  check->SetChecked(true);  // no change: none
  EXPECT_EQ(checks, 1);

  auto* r1 = new TRadioButton(f, "A");
  auto* r2 = new TRadioButton(f, "B");
  r1->OnClick = r2->OnClick = [&](TObject*) { ++radio; };
  r1->SetChecked(true);
  r2->SetChecked(true);
  EXPECT_FALSE(r1->Checked());
  EXPECT_EQ(radio, 2);

  // A speed button takes no focus, so the edit keeps it (and its pending text).
  auto* s1 = new TSpeedButton(f, "提交");
  auto* s2 = new TSpeedButton(f, "取消");
  s1->SetGroupIndex(1);
  s2->SetGroupIndex(1);
  s1->OnClick = [&](TObject*) { ++speed; };
  s1->show();
  s2->show();
  f->Edit1->setFocus();
  QTest::mouseClick(s1, Qt::LeftButton);
  EXPECT_EQ(speed, 1);
  EXPECT_TRUE(f->Edit1->hasFocus());
  EXPECT_TRUE(s1->Down());
  s2->SetDown(true);
  EXPECT_FALSE(s1->Down());
}

TEST_F(UiTest, ColoursAndFontsGoThroughPaletteAndParentFlags) {
  auto* f = Application::Instance().CreateForm<TForm>();
  auto* panel = new TPanel(f);
  auto* label = new TLabel(panel, "读者编号");
  panel->SetColor(QColor(0xEE, 0xF5, 0xFF));
  EXPECT_EQ(label->Color(), QColor(0xEE, 0xF5, 0xFF)) << "ParentColor follows the panel";
  label->SetColor(Qt::yellow);
  EXPECT_FALSE(label->ParentColor());
  label->SetParentColor(true);
  EXPECT_EQ(label->Color(), QColor(0xEE, 0xF5, 0xFF));

  QFont big = panel->Font();
  big.setPointSize(15);
  panel->SetFont(big);
  EXPECT_EQ(label->Font().pointSize(), 15);
  EXPECT_TRUE(label->ParentFont());
  QFont small = label->Font();
  small.setPointSize(9);
  label->SetFont(small);
  EXPECT_FALSE(label->ParentFont());
  label->SetParentFont(true);
  EXPECT_EQ(label->Font().pointSize(), 15);
  EXPECT_TRUE(panel->styleSheet().isEmpty());
}

TEST_F(UiTest, ComboTextAndItemsAsTheWindowsUseThem) {
  auto* f = Application::Instance().CreateForm<TForm>();
  auto* combo = new TComboBox(f);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItems({"在馆", "借出", "不可借"});
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  combo->SetText("借出");
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->SetText("其他");  // free text in a drop-down combo
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "其他");
  combo->SetStyle(csDropDownList);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), "不可借");
  EXPECT_EQ(changes, 0) << "changes by code are not the user's";
  // Typing into an editable combo is a change, also after the style went back and forth.
  combo->SetStyle(csDropDown);
  combo->SetText("");
  test_support::Activate(combo);
  test_support::ClickInside(combo);
  ASSERT_EQ(QApplication::focusWidget(), combo) << "an editable combo box keeps the focus itself";
  test_support::Type("AB");
  EXPECT_EQ(combo->Text(), "AB");
  EXPECT_EQ(changes, 2);
}

// A list whose rows are asked for looks and answers the keyboard and mouse as a list of items
// with the same columns and texts, and asks only for the rows it shows.
TEST_F(UiTest, ARowListIsSeenAndDrivenAsAnItemListAndAsksOnlyForShownRows) {
  constexpr int kRows = 5000;
  auto text = [](int row, int column) {
    // A blank cell, a wide text cut at the column's edge, and plain numbers.
    if (column == 1) return row % 3 == 0 ? QString() : QStringLiteral("中国古代建筑史第%1卷（修订本）").arg(row);
    return QString::number(row * 10 + column);
  };
  auto shown = [](TForm* f) {
    f->SetClientWidth(400);  // room beside the columns
    f->SetClientHeight(240);
    Activate(f);
  };
  auto* itemForm = Application::Instance().CreateForm<TForm>();
  auto* items = new TListView(itemForm);
  items->SetAlign(alClient);
  auto* rowForm = Application::Instance().CreateForm<TForm>();
  auto* rows = new TRowListView(rowForm);
  rows->SetAlign(alClient);
  for (const auto& [caption, width] : {std::pair{"编号", 60}, {"书名", 150}, {"分类", 70}, {"价格", 60}}) {
    items->AddColumn(caption, width);
    rows->AddColumn(caption, width);
  }
  for (int r = 0; r < kRows; ++r) items->AddItem(text(r, 0), {text(r, 1), text(r, 2), text(r, 3)});
  QSet<int> asked;
  rows->SetRows(kRows, [&](int row, int column) {
    asked.insert(row);
    return text(row, column);
  });
  EXPECT_EQ(rows->Count(), kRows);
  EXPECT_EQ(rows->ColumnCount(), 4);
  int clicks = 0;
  rows->OnClick = [&](TObject*) { ++clicks; };

  // The same clicks and keys on each, then the pictures of the two lists.
  auto drive = [&](QTreeView* list) {
    QList<QImage> pictures;
    pictures << list->grab().toImage();
    const QRect third = list->visualRect(list->model()->index(2, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QTest::keyClick(list, Qt::Key_Down);
    pictures << list->grab().toImage();
    QTest::keyClick(list, Qt::Key_PageDown);
    QTest::keyClick(list, Qt::Key_Right);
    pictures << list->grab().toImage();
    QTest::keyClick(list, Qt::Key_End);
    pictures << list->grab().toImage();
    return std::pair{pictures, list->currentIndex().row()};
  };
  shown(itemForm);
  const auto [itemPictures, itemRow] = drive(items);
  shown(rowForm);
  const auto firstAsked = asked;
  const auto [rowPictures, row] = drive(rows);
  ASSERT_EQ(rowPictures.size(), itemPictures.size());
  for (int i = 0; i < rowPictures.size(); ++i) EXPECT_EQ(rowPictures[i], itemPictures[i]) << "picture " << i;
  EXPECT_EQ(row, itemRow);
  EXPECT_EQ(row, kRows - 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rows->selectionModel()->selectedRows().size(), 1);
  EXPECT_LT(firstAsked.size(), 40) << "rows asked for before any scrolling";
  EXPECT_LT(asked.size(), 200);

  // New rows replace the old at once; cleared, the list asks for nothing.
  rows->SetRows(2, text);
  EXPECT_EQ(rows->model()->index(1, 1).data().toString(), text(1, 1));
  rows->Clear();
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(rows->ColumnCount(), 4);
  rows->ClearColumns();
  EXPECT_EQ(rows->ColumnCount(), 0);
}

// Grid lines switched on draw at once between the cells of both kinds of list; switched off
// they are gone again.
TEST_F(UiTest, GridLinesDrawBetweenTheCellsOfBothLists) {
  auto* itemForm = Application::Instance().CreateForm<TForm>();
  auto* items = new TListView(itemForm);
  auto* rowForm = Application::Instance().CreateForm<TForm>();
  auto* rows = new TRowListView(rowForm);
  for (TForm* f : {itemForm, rowForm}) {
    f->SetClientWidth(300);
    f->SetClientHeight(160);
  }
  items->SetAlign(alClient);
  rows->SetAlign(alClient);
  for (const auto& [caption, width] : {std::pair{"编号", 80}, {"书名", 120}}) {
    items->AddColumn(caption, width);
    rows->AddColumn(caption, width);
  }
  for (int r = 0; r < 3; ++r) items->AddItem(QString::number(r), {QStringLiteral("书%1").arg(r)});
  rows->SetRows(3, [](int row, int column) { return column ? QStringLiteral("书%1").arg(row) : QString::number(row); });
  auto corner = [](QTreeView* list) {
    // The pixels on the right and lower edge of an unselected cell.
    const QRect cell = list->visualRect(list->model()->index(1, 0));
    const QImage picture = list->viewport()->grab().toImage();
    return std::pair{picture.pixel(cell.right(), cell.center().y()), picture.pixel(cell.center().x(), cell.bottom())};
  };
  auto background = [](QTreeView* list) { return list->viewport()->palette().color(QPalette::Base).rgb(); };
  Activate(itemForm);
  Activate(rowForm);
  for (QTreeView* list : std::initializer_list<QTreeView*>{items, rows}) {
    const auto [right, bottom] = corner(list);
    EXPECT_EQ(right, background(list));
    EXPECT_EQ(bottom, background(list));
  }
  items->SetGridLines(true);
  rows->SetGridLines(true);
  EXPECT_TRUE(items->GridLines());
  EXPECT_TRUE(rows->GridLines());
  for (QTreeView* list : std::initializer_list<QTreeView*>{items, rows}) {
    const auto [right, bottom] = corner(list);
    EXPECT_EQ(right, list->palette().color(QPalette::Mid).rgb());
    EXPECT_EQ(bottom, list->palette().color(QPalette::Mid).rgb());
  }
  items->SetGridLines(false);
  EXPECT_EQ(corner(items).first, background(items));
}

// A paste into a box with a length limit keeps characters beyond the basic plane whole: the
// keys do, and a paste must not leave half of one as a broken character.
TEST_F(UiTest, APasteKeyAtTheLimitKeepsRareCharactersWhole) {
  auto* f = Application::Instance().CreateForm<TForm>();
  auto* edit = new TEdit(f);
  edit->SetBounds(10, 10, 200, 21);
  edit->SetMaxLength(6);
  Activate(f);
  QTest::mouseClick(edit, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), edit);
  struct Case {
    const char* before;
    const char* pasted;
    const char* after;
  } cases[] = {{"三三三", "𠮷𠮷", "三三三𠮷"}, {"三三三三三", "𠮷𠮷", "三三三三三"}, {"三三", "a𠮷b𠮷", "三三a𠮷b"}};
  for (const Case& c : cases) {
    edit->SetText(QString::fromUtf8(c.before));
    edit->end(false);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.after)) << c.before << " + " << c.pasted;
  }
}
