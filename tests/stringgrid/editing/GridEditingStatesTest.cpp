// Which editor the grid opens on a cell, whether an edit is active, the spin editor's events
// by kind, and a custom link's control in each edit style; all driven by keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/GridUnit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/controls/PsgSpin.h"

using namespace stringgrid;

namespace grid_editing_states_test {

struct LineLink : TEditLink {
  void BuildEditor(QWidget* parent) override {
    if (!edit) edit = new QLineEdit(parent);
  }
  QWidget* EditorControl() const override { return edit; }
  void WriteEditorValue(const QString& v) override { edit->setText(v); }
  QString ReadEditorValue() override { return edit ? edit->text() : QString(); }
  QLineEdit* edit = nullptr;
};

}  // namespace grid_editing_states_test

TEST(GridEditingStates, EditingActiveFollowsEachEditorFromOpenToEscape) {
  stringgrid_test::EditingGrid g;
  // The picker kinds exist only with a new enough common-controls library; here it always is.
  ASSERT_TRUE(CommonControlsAtLeast470());
  struct Case {
    TEditorType kind;
    const char* control;  // class of the control ShowControlEditor puts over the cell ("" for the default editor)
  };
  const Case cases[] = {
      {edNormal, ""},
      {edSpinEdit, "stringgrid::TPsgSpinEdit"},
      {edComboList, "QComboBox"},
      {edEditBtn, "stringgrid::TPsgEditBtn"},
      {edDateEdit, "stringgrid::TProDateTimePicker"},
      {edTimeEdit, "stringgrid::TProDateTimePicker"},
  };
  for (const Case& c : cases) {
    g.grid.WriteCellText(2, 3, "12");
    EXPECT_FALSE(g.grid.EditingActive());
    g.Open(2, 3, c.kind);
    ASSERT_TRUE(g.grid.EditingActive()) << c.kind;
    QWidget* shown = *c.control ? g.grid.ActiveControl() : static_cast<QWidget*>(g.grid.InplaceEditor());
    ASSERT_NE(shown, nullptr) << c.kind;
    if (*c.control) EXPECT_TRUE(shown->inherits(c.control)) << c.kind << " " << shown->metaObject()->className();
    EXPECT_TRUE(shown->isVisible()) << c.kind;
    EXPECT_TRUE(shown->geometry().intersects(g.grid.MergedCellRect(2, 3))) << c.kind;
    EXPECT_TRUE(shown == g.Focus() || shown->isAncestorOf(g.Focus())) << c.kind;
    g.Key(Qt::Key_Escape);
    EXPECT_FALSE(g.grid.EditingActive()) << c.kind;
    EXPECT_FALSE(shown->isVisible()) << c.kind;
    EXPECT_EQ(g.grid.ReadCellText(2, 3), "12") << c.kind;
  }
  // A cell whose kind comes out as none opens nothing.
  g.grid.OnGetEditorType = [](TProStringGrid*, int, int, TEditorType& kind) { kind = edNone; };
  g.Open(2, 3, edSpinEdit);
  EXPECT_FALSE(g.grid.EditingActive());
  EXPECT_EQ(g.Focus(), &g.grid);
}

TEST(GridEditingStates, FireSpinClickRaisesOnlyTheEventOfTheSpinKind) {
  struct Case {
    TEditorType kind;
    const char* text;
    const char* event;
    const char* afterUp;  // the cell after one up click, stored with Enter
  };
  const Case cases[] = {
      {edSpinEdit, "5", "int", "6"},
      {edFloatSpinEdit, "1.5", "float", "1.60"},
      {edDateSpinEdit, "2024-05-06", "date", "2025-05-06"},
      {edTimeSpinEdit, "10:20:30", "time", "11:20:30"},
  };
  for (const Case& c : cases) {
    stringgrid_test::EditingGrid g;
    QStringList heard;
    g.grid.OnSpinClick = [&](TProStringGrid*, int col, int row, int, bool up) {
      heard << QString("int %1 %2,%3").arg(up ? "up" : "down").arg(col).arg(row);
    };
    g.grid.OnFloatSpinClick = [&](TProStringGrid*, int col, int row, double, bool up) {
      heard << QString("float %1 %2,%3").arg(up ? "up" : "down").arg(col).arg(row);
    };
    g.grid.OnDateSpinClick = [&](TProStringGrid*, int col, int row, const QDateTime&, bool up) {
      heard << QString("date %1 %2,%3").arg(up ? "up" : "down").arg(col).arg(row);
    };
    g.grid.OnTimeSpinClick = [&](TProStringGrid*, int col, int row, const QDateTime&, bool up) {
      heard << QString("time %1 %2,%3").arg(up ? "up" : "down").arg(col).arg(row);
    };
    g.grid.WriteCellText(1, 2, c.text);
    g.Open(1, 2, c.kind);
    auto* spin = qobject_cast<TPsgSpinEdit*>(g.grid.ActiveControl());
    ASSERT_NE(spin, nullptr) << c.kind;
    // The caret at the start steps the first field: the hour of a time, the year of a date.
    spin->setCursorPosition(0);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(spin->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
    // FireSpinClick after each step: the event of the kind only, with the button's direction.
    const QString e = c.event;
    EXPECT_EQ(heard, QStringList({e + " up 1,2", e + " down 1,2", e + " up 1,2"})) << c.kind;
    spin->setFocus();
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.grid.ReadCellText(1, 2), c.afterUp) << c.kind;
  }
}

TEST(GridEditingStates, EachTEditStyleEditsAndTabInTheLinksControlAdvancesTheGrid) {
  for (TEditLink::TEditStyle style : {TEditLink::esInplace, TEditLink::esPopup}) {
    stringgrid_test::EditingGrid g(4, 6, true);
    grid_editing_states_test::LineLink link;
    link.EditStyle = style;
    g.grid.CellEditLink = &link;
    g.grid.DefaultEditor = edCustom;
    g.grid.WriteCellText(1, 1, "old");
    g.grid.FocusCell(1, 1);
    QTest::keyClick(&g.grid, Qt::Key_F2);
    ASSERT_TRUE(link.edit && link.edit->hasFocus()) << style;
    // In place the control sits in the grid; as a popup it lives on a form of its own.
    EXPECT_EQ(link.edit->window() == g.grid.window(), style == TEditLink::esInplace) << style;
    EXPECT_EQ(link.edit->text(), "old");
    link.edit->selectAll();
    g.Type("新");
    // EditorLinkWindowHook: Tab is the grid's walk key while goTabs is on.
    g.Key(Qt::Key_Tab);
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "新") << style;
    EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 1)) << style;
    if (g.grid.EditingActive()) g.Key(Qt::Key_Escape);
    EXPECT_FALSE(link.edit->isVisible() && style == TEditLink::esInplace);
  }
}

TEST(GridEditingStates, AutoCompleteLookupInTheWideComboCompletesFromItsItemsOnly) {
  stringgrid_test::EditingGrid g;
  g.grid.Lookup = true;
  g.grid.ComboItems = {"北京大学", "北京师范", "南京"};
  g.grid.LookupItems = {"北方"};
  g.Open(1, 1, edUniComboEdit);
  auto* combo = qobject_cast<QComboBox*>(g.grid.ActiveControl());
  ASSERT_TRUE(combo && combo->lineEdit());
  combo->setEditText("");
  // AutoCompleteLookup runs after each typed character.
  g.Type("北京");
  EXPECT_EQ(combo->currentText(), "北京大学");
  EXPECT_EQ(combo->lineEdit()->selectedText(), "大学");
  // Backspace takes the completion away without completing again.
  g.Key(Qt::Key_Backspace);
  EXPECT_EQ(combo->currentText(), "北京");
  // The grid's lookup list is not the wide combo's.
  combo->setEditText("");
  g.Type("北方");
  EXPECT_EQ(combo->currentText(), "北方");
  g.Key(Qt::Key_Escape);
  g.grid.Lookup = false;
  g.Open(1, 2, edUniComboEdit);
  combo->setEditText("");
  g.Type("南");
  EXPECT_EQ(combo->currentText(), "南");
  g.Key(Qt::Key_Escape);
}
