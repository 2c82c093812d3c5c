// The COMBO form control of a cell drops down as tall as its drop count asks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;

// Opens the cell's combo for each mix of editable or fixed field and drop count 3 or 6, then
// compares the field's height plus the popup's with whole item heights: 5 items for a count of 3,
// 8 for a count of 6.
TEST(FormComboHeight, FieldAndListSpanDropCountPlusTwoItems) {
  for (const bool editable : {true, false}) {
    for (const int dropCount : {3, 6}) {
      stringgrid_test::EditingGrid g;
      g.grid.SetColWidths(2, 300);
      g.grid.WriteCellText(2, 1, "城市 <CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"b\" WIDTH=\"90\">");
      g.grid.OnControlComboList = [&](TProStringGrid*, int, int, const QString&, const QString&, const QString&,
                                      QStringList& values, bool& edit, int& count) {
        // Ten values exceed both drop counts, so the count and not the number of items sets the
        // list's height.
        values = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        edit = editable;
        count = dropCount;
      };
      g.grid.FocusCell(2, 1);
      g.Key(Qt::Key_Return);
      QComboBox* combo = g.grid.findChildren<QComboBox*>().value(0);
      ASSERT_TRUE(combo && combo->isVisible());
      // The view's window is the popup itself, so its height takes in whatever frame surrounds the
      // items.
      QWidget* list = combo->view()->window();
      ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
      const int item = combo->view()->sizeHintForRow(0);
      EXPECT_EQ(combo->height() + list->height(), item * (dropCount + 2)) << editable << " " << dropCount;
      // The field itself stays inside the cell's row.
      EXPECT_LE(combo->height(), g.grid.RowHeights(1)) << editable << " " << dropCount;
      combo->hidePopup();
      g.Key(Qt::Key_Escape);
    }
  }
}
