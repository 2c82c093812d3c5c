// Every editor kind opens on the text the user sees: a cell the search bar highlighted opens without
// the highlight's tags, left untouched keeps its highlight, and a step or a key works from the
// value shown. A spin's text that is no value of its kind is refused with a beep, the edit left open
// on it; and a first key a closed number cell refuses leaves the cell as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <algorithm>

#include "platform/ui/Application.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

std::string S(const QString& t) { return t.toStdString(); }

int Beeps(const EditingGrid& e) {
  const auto& asked = e.responder.Requests();
  return static_cast<int>(std::count_if(asked.begin(), asked.end(), [](const platform::ui::Request& r) {
    return r.kind == platform::ui::RequestKind::Beep;
  }));
}

// What the open editor shows, read from the control as the grid reads it back.
QString Shown(QWidget* w) {
  if (auto* u = qobject_cast<TPsgUnitEditBtn*>(w)) return u->JoinedText();
  if (auto* p = qobject_cast<TProDateTimePicker*>(w)) return p->CellText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return QStringLiteral("(no editor)");
}

// A program's editor: a line edit in the cell.
struct LineLink : TEditLink {
  void BuildEditor(QWidget* parent) override {
    if (!edit) edit = new QLineEdit(parent);
  }
  QWidget* EditorControl() const override { return edit; }
  void WriteEditorValue(const QString& v) override { edit->setText(v); }
  QString ReadEditorValue() override { return edit ? edit->text() : QString(); }
  QLineEdit* edit = nullptr;
};

// The search bar's highlight of `mark` over the whole grid, as the user asks for it.
void Highlight(TProStringGrid& g, const QString& mark) {
  g.SearchFooter.SetVisible(true);
  TSearchPanel* bar = g.SearchPanel();
  bar->Edit()->clear();
  QTest::keyClicks(bar->Edit(), mark);
  QTest::mouseClick(bar->HighlightButton(), Qt::LeftButton, {}, QPoint(10, 10));
}

}  // namespace

TEST(EditTextShown, EveryEditorKindOpensOnTheHighlightedCellsTextWithoutItsTags) {
  platform::ui::Screen::Instance();
  const struct Case {
    TEditorType kind;
    const char* cell;
    const char* shown;
    Qt::Key key;        // pressed in the editor before Enter (Qt::Key_unknown: none)
    const char* stored;  // after the key and Enter (nullptr: the cell keeps its highlight)
  } cases[] = {
      {edNormal, "11", "11", Qt::Key_unknown, nullptr},
      {edSpinEdit, "11", "11", Qt::Key_Up, "12"},
      {edFloatSpinEdit, "11", "11", Qt::Key_Up, "11.10"},
      {edTimeSpinEdit, "10:15:00", "10:15:00", Qt::Key_Up, "11:15:00"},
      {edDateSpinEdit, "2026-01-15", "2026-01-15", Qt::Key_Up, "2027-01-15"},
      {edSpinEdit, "11", "11", Qt::Key_unknown, nullptr},
      {edComboEdit, "11", "11", Qt::Key_unknown, nullptr},
      {edComboList, "11", "11", Qt::Key_unknown, nullptr},
      {edEditBtn, "11", "11", Qt::Key_unknown, nullptr},
      {edNumericEditBtn, "11", "11", Qt::Key_unknown, nullptr},
      {edFloatEditBtn, "11", "11", Qt::Key_unknown, nullptr},
      {edCheckBox, "11", "11", Qt::Key_unknown, nullptr},
      {edButton, "11", "11", Qt::Key_unknown, nullptr},
      {edDateEdit, "2026-01-15", "2026-01-15", Qt::Key_unknown, nullptr},
      {edDateEditUpDown, "2026-01-15", "2026-01-15", Qt::Key_unknown, nullptr},
      {edTimeEdit, "10:15:00", "10:15:00", Qt::Key_unknown, nullptr},
      {edDateTimeEdit, "2026-01-15 10:15:00", "2026-01-15 10:15:00", Qt::Key_unknown, nullptr},
      {edUnitEditBtn, "11 kg", "11 kg", Qt::Key_unknown, nullptr},
      {edRichEdit, "11", "11", Qt::Key_unknown, nullptr},
      {edUniEdit, "11", "11", Qt::Key_unknown, nullptr},
      {edUniComboEdit, "11", "11", Qt::Key_unknown, nullptr},
      {edUniComboList, "11", "11", Qt::Key_unknown, nullptr},
      {edUniEditBtn, "11", "11", Qt::Key_unknown, nullptr},
      {edUniMemo, "11", "11", Qt::Key_unknown, nullptr},
      {edCustom, "11", "11", Qt::Key_unknown, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " on " + c.cell);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    LineLink link;
    g.CellEditLink = &link;
    g.ComboItems = {QStringLiteral("11"), QStringLiteral("22")};
    g.WriteCellText(1, 1, c.cell);
    Highlight(g, "1");
    const QString highlighted = g.ReadRawCellText(1, 1);
    ASSERT_TRUE(highlighted.contains("<HI>1</HI>"));
    e.Open(1, 1, c.kind);
    ASSERT_TRUE(g.EditMode());
    QWidget* editor = g.ActiveControl() ? g.ActiveControl() : e.Focus();
    EXPECT_EQ(S(Shown(editor)), c.shown);
    if (c.key != Qt::Key_unknown) e.Key(c.key);
    e.Key(Qt::Key_Return);
    if (g.EditMode()) e.Key(Qt::Key_Escape);  // a check box or a button keeps Enter
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.stored ? c.stored : S(highlighted));
    g.CellEditLink = nullptr;
  }
}

// A spin's text that reads as no value of its kind: Enter beeps and leaves the edit open on what was
// typed, the cell unchanged; Escape gives up, and a value typed then is stored.
TEST(EditTextShown, ASpinTextThatIsNoValueIsRefusedNotTakenAsAnother) {
  const struct Case {
    TEditorType kind;
    const char* cell;
    const char* typed;
    const char* fixed;
  } cases[] = {
      {edDateSpinEdit, "2026-01-15", "2026-02-30", "2026-02-28"},
      {edTimeSpinEdit, "10:15:00", "25:61:00", "23:59:00"},
      {edSpinEdit, "11", "-", "77"},
      {edFloatSpinEdit, "11", "-", "7.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.WriteCellText(1, 1, c.cell);
    for (int round = 0; round < 2; ++round) {
      e.Open(1, 1, c.kind);
      ASSERT_TRUE(g.EditMode());
      e.Key(Qt::Key_A, Qt::ControlModifier);
      e.Type(c.typed);
      const int beeps = Beeps(e);
      e.Key(Qt::Key_Return);
      EXPECT_TRUE(g.EditMode()) << "round " << round;
      EXPECT_EQ(Beeps(e), beeps + 1);
      EXPECT_EQ(S(Shown(g.ActiveControl())), c.typed);
      EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.cell);
      // Given up by Escape, or typed right.
      if (round == 0) {
        e.Key(Qt::Key_Escape);
        EXPECT_FALSE(g.EditMode());
        EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.cell);
        continue;
      }
      e.Key(Qt::Key_A, Qt::ControlModifier);
      e.Type(c.fixed);
      e.Key(Qt::Key_Return);
      EXPECT_FALSE(g.EditMode());
      EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.fixed);
    }
  }
}

// A letter typed on a closed number cell is refused with a beep and opens nothing: Enter after it
// leaves the number, where it stored an empty text; a digit still starts the edit.
TEST(EditTextShown, AFirstKeyANumberCellRefusesLeavesItsValue) {
  for (const TEditorType kind : {edNumeric, edPositiveNumeric, edFloat}) {
    SCOPED_TRACE(std::to_string(kind));
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.WriteCellText(1, 1, "42");
    g.DefaultEditor = kind;
    g.FocusCell(1, 1);
    const int beeps = Beeps(e);
    e.Type("a");
    EXPECT_EQ(Beeps(e), beeps + 1);
    e.Key(Qt::Key_Return);
    if (g.EditMode()) e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "42");
    g.FocusCell(1, 1);
    e.Type("7");
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "7");
  }
}
