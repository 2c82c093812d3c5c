// Every editor kind opens on the text the user sees: a cell the search bar highlighted opens without
// the highlight's tags, left untouched keeps its highlight, and a step or a key works from the
// value shown. A spin's text that is no value of its kind is refused with a beep, the edit left open
// on it; and a first key a closed number cell refuses leaves the cell as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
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
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/html/PsgHTMLE.h"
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
    const char* stored;  // after the key and Enter (nullptr: the cell keeps its text)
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
    ASSERT_TRUE(g.DrawnCellText(1, 1).contains("<HI>1</HI>"));
    e.Open(1, 1, c.kind);
    ASSERT_TRUE(g.EditMode());
    QWidget* editor = g.ActiveControl() ? g.ActiveControl() : e.Focus();
    EXPECT_EQ(S(Shown(editor)), c.shown);
    if (c.key != Qt::Key_unknown) e.Key(c.key);
    e.Key(Qt::Key_Return);
    if (g.EditMode()) e.Key(Qt::Key_Escape);  // a check box or a button keeps Enter
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.stored ? c.stored : c.cell);
    g.CellEditLink = nullptr;
  }
}

// A cell of markup opens in every editor kind on the text it shows, each entity read as the painter
// reads it (the plain hint and the balloon say the same), and F2 with Enter and nothing typed
// leaves it exactly as it was, nothing logged; a text typed over it is stored as typed.
TEST(EditTextShown, AnUntouchedEditorLeavesACellOfMarkupAsItIs) {
  platform::ui::Screen::Instance();
  const struct Case {
    TEditorType kind;
    const char* cell;
    const char* shown;
  } cases[] = {
      {edNormal, "<b>11</b>", "11"},
      {edNormal, "<b>5&euro;</b>", "5€"},
      {edNormal, "<i>a&nbsp;b</i> &copy;", "a b ©"},
      {edNormal, "<b>x</b> &amp;lt; &reg;&trade;&sect;&para;&permil;&quot;&gt;", "x &lt; ®™§¶‰\">"},
      {edPassword, "<b>5&euro;</b>", "5€"},
      {edUpperCase, "<b>5&euro;</b>", "5€"},
      {edEditBtn, "<b>5&euro;</b>", "5€"},
      {edUniEdit, "<b>5&euro;</b>", "5€"},
      {edComboEdit, "<b>5&euro;</b>", "5€"},
      {edDateTimeEdit, "<b>2026-01-15&nbsp;10:00</b>", "2026-01-15 10:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " on " + c.cell);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    TProGridUndoRedo log;
    g.SetUndoRedo(&log);
    g.WriteCellText(1, 1, c.cell);
    // What the painter draws is what every reader shows.
    const HtmlRenderResult drawn = RenderHtmlText(nullptr, c.cell, QRect(0, 0, 400, 40), g.font(), Qt::black);
    if (c.kind != edDateTimeEdit) EXPECT_EQ(S(drawn.plainText), c.shown);
    g.HintShowCells = true;
    EXPECT_EQ(S(g.CellHint(1, 1)), S(drawn.plainText));
    g.Balloon.SetEnable(true);
    QString title, balloon;
    int icon = 0;
    ASSERT_TRUE(g.HandleNotify(QPoint(1, 1), title, balloon, icon));
    EXPECT_EQ(S(balloon), S(drawn.plainText));
    g.Balloon.SetEnable(false);

    e.Open(1, 1, c.kind);
    ASSERT_TRUE(g.EditMode());
    EXPECT_EQ(S(Shown(g.ActiveControl() ? g.ActiveControl() : e.Focus())), c.shown);
    e.Key(Qt::Key_Return);
    if (g.EditMode()) e.Key(Qt::Key_Return);
    EXPECT_FALSE(g.EditMode());
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.cell);
    EXPECT_TRUE(log.Items().empty());
    if (c.kind == edDateTimeEdit) continue;
    e.Open(1, 1, c.kind);
    e.Key(Qt::Key_End);
    e.Type("7");
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), S(QString::fromUtf8(c.shown) + "7"));
    if (c.kind != edUniEdit) EXPECT_EQ(log.Items().size(), 1u);  // a wide editor logs nothing
    g.SetUndoRedo(nullptr);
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
    const char* stored;
  } cases[] = {
      {edDateSpinEdit, "2026-01-15", "2026-02-30", "2026-02-28", "2026-02-28"},
      {edDateSpinEdit, "2026-01-15", "-2026-01-01", "2026-1-5", "2026-01-05"},
      {edTimeSpinEdit, "10:15:00", "25:61:00", "23:59:00", "23:59:00"},
      {edTimeSpinEdit, "10:15:00", "10:60", "10:00", "10:00"},
      {edSpinEdit, "11", "-", "77", "77"},
      {edFloatSpinEdit, "11", "-", "7.50", "7.50"},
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
      EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.stored);
      g.WriteCellText(1, 1, c.cell);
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

// A spin or picker opens on the cell's value whenever its kind's reader reads the text: a time
// without seconds, a date of single digits, a date with a time without seconds. A text the reader
// does not read is shown as it stands and the arrows step it nowhere (a beep).
TEST(EditTextShown, ASpinOpensOnEveryTextItsKindReads) {
  platform::ui::Screen::Instance();
  const struct Case {
    TEditorType kind;
    const char* cell;
    const char* shown;
    Qt::Key key;
    const char* stored;  // nullptr: the cell keeps its text
  } cases[] = {
      {edTimeSpinEdit, "10:00", "10:00", Qt::Key_Up, "11:00"},
      {edTimeSpinEdit, "9:30", "9:30", Qt::Key_Up, "10:30"},
      {edTimeSpinEdit, "9:30", "9:30", Qt::Key_unknown, nullptr},
      {edDateSpinEdit, "2026-1-5", "2026-1-5", Qt::Key_Up, "2027-01-05"},
      {edDateTimeEdit, "2026-01-15 10:00", "2026-01-15 10:00:00", Qt::Key_unknown, nullptr},
      {edDateEdit, "2026-1-5", "2026-01-05", Qt::Key_unknown, nullptr},
      {edTimeEdit, "9:30", "09:30:00", Qt::Key_unknown, nullptr},
      {edSpinEdit, "12 本", "12 本", Qt::Key_Up, nullptr},
      {edTimeSpinEdit, "10时", "10时", Qt::Key_Down, nullptr},
      {edDateSpinEdit, "-2026-01-01", "-2026-01-01", Qt::Key_Up, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " on " + c.cell);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.WriteCellText(1, 1, c.cell);
    e.Open(1, 1, c.kind);
    ASSERT_TRUE(g.EditMode());
    EXPECT_EQ(S(Shown(g.ActiveControl())), c.shown);
    const int beeps = Beeps(e);
    if (c.key != Qt::Key_unknown) e.Key(c.key);
    if (c.key != Qt::Key_unknown && !c.stored) {
      EXPECT_EQ(Beeps(e), beeps + 1);
    }
    e.Key(Qt::Key_Return);
    if (g.EditMode()) e.Key(Qt::Key_Escape);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.stored ? c.stored : c.cell);
  }
}

// A spin steps the field the user put the caret in, as the cell shows it: a time without seconds
// steps its minutes last, never a seconds field it does not show. An integer above its limit is
// not lowered by Up: the step is refused with a beep and Enter leaves the cell as it was.
TEST(EditTextShown, ASpinStepsWhatTheCellShows) {
  const struct Case {
    TEditorType kind;
    const char* cell;
    Qt::Key key;
    const char* stored;  // nullptr: the cell keeps its text, with a beep
  } cases[] = {
      {edTimeSpinEdit, "10:00", Qt::Key_Up, "10:01"},   {edTimeSpinEdit, "9:30", Qt::Key_Up, "9:31"},
      {edTimeSpinEdit, "9:30", Qt::Key_Down, "9:29"},   {edTimeSpinEdit, "9:30:15", Qt::Key_Up, "9:30:16"},
      {edSpinEdit, "250", Qt::Key_Up, nullptr},         {edSpinEdit, "250", Qt::Key_Down, "100"},
      {edSpinEdit, "99", Qt::Key_Up, "100"},            {edFloatSpinEdit, "250.00", Qt::Key_Up, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cell) + (c.key == Qt::Key_Up ? " up" : " down"));
    EditingGrid e;
    TProStringGrid& g = e.grid;
    TProGridUndoRedo log;
    g.SetUndoRedo(&log);
    g.OnGetSpinProp = [](TProStringGrid*, int, int, TPsgSpinEdit* spin) {
      spin->MinValue = 0;
      spin->MaxValue = 100;
      spin->MinFloatValue = 0;
      spin->MaxFloatValue = 100;
    };
    g.WriteCellText(1, 1, c.cell);
    e.Open(1, 1, c.kind);
    ASSERT_TRUE(g.EditMode());
    if (c.kind == edTimeSpinEdit) e.Key(Qt::Key_End);  // on a number spin End goes to its limit
    const int beeps = Beeps(e);
    e.Key(c.key);
    EXPECT_EQ(Beeps(e), beeps + (c.stored ? 0 : 1));
    e.Key(Qt::Key_Return);
    EXPECT_FALSE(g.EditMode());
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.stored ? c.stored : c.cell);
    EXPECT_EQ(log.Items().size(), c.stored ? 1u : 0u);
    g.SetUndoRedo(nullptr);
  }
}

// The case kinds give their case to what is typed or pasted only: F2 and Enter store nothing, and
// the letters the cell held keep theirs.
TEST(EditTextShown, ACaseKindChangesOnlyWhatIsTyped) {
  const struct Case {
    TEditorType kind;
    const char* typed;
  } cases[] = {{edUpperCase, "aBc dEXY"}, {edCapital, "aBc dEXY"}, {edLowerCase, "aBc dExy"}, {edMixedCase, "aBc dExy Z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind));
    EditingGrid e;
    TProStringGrid& g = e.grid;
    TProGridUndoRedo log;
    g.SetUndoRedo(&log);
    g.WriteCellText(1, 1, "aBc dE");
    e.Open(1, 1, c.kind);
    EXPECT_EQ(S(g.InplaceEditor()->text()), "aBc dE");
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "aBc dE");
    EXPECT_TRUE(log.Items().empty());
    e.Open(1, 1, c.kind);
    e.Key(Qt::Key_End);
    e.Type(c.kind == edMixedCase ? "xY z" : "xY");
    e.Key(Qt::Key_Return);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), c.typed);
    g.SetUndoRedo(nullptr);
  }
}

// A number kind takes a sign or an exponent on its way to a number, never as one: Enter on a lone
// sign beeps and leaves the edit open, the cell as it was; a float's "e" needs a digit before it.
TEST(EditTextShown, ANumberKindStoresNoSignAlone) {
  for (const TEditorType kind : {edNumeric, edFloat}) {
    for (const char* sign : {"-", "+"}) {
      SCOPED_TRACE(std::to_string(kind) + sign);
      EditingGrid e;
      TProStringGrid& g = e.grid;
      g.WriteCellText(1, 1, "42");
      g.DefaultEditor = kind;
      g.FocusCell(1, 1);
      e.Type(sign);
      ASSERT_TRUE(g.EditMode());
      const int beeps = Beeps(e);
      e.Key(Qt::Key_Return);
      EXPECT_TRUE(g.EditMode());
      EXPECT_EQ(Beeps(e), beeps + 1);
      EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "42");
      e.Type("5");
      e.Key(Qt::Key_Return);
      EXPECT_FALSE(g.EditMode());
      EXPECT_EQ(S(g.ReadRawCellText(1, 1)), std::string(sign) + "5");
    }
  }
  // A cell of markup shows its text: Enter with nothing typed leaves the cell its own, and that
  // text with a digit typed is no number: refused, the cell keeps its own.
  for (const TEditorType kind : {edNumeric, edPositiveNumeric, edFloat}) {
    SCOPED_TRACE(std::to_string(kind) + " on markup");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.WriteCellText(1, 1, "<b>粗</b>5");
    e.Open(1, 1, kind);
    e.Key(Qt::Key_Return);
    EXPECT_FALSE(g.EditMode());
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "<b>粗</b>5");
    e.Open(1, 1, kind);
    e.Key(Qt::Key_End);
    e.Type("5");
    e.Key(Qt::Key_Return);
    EXPECT_TRUE(g.EditMode());
    e.Key(Qt::Key_Escape);
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "<b>粗</b>5");
  }
  EditingGrid e;
  TProStringGrid& g = e.grid;
  g.WriteCellText(1, 1, "42");
  g.DefaultEditor = edFloat;
  g.FocusCell(1, 1);
  const int beeps = Beeps(e);
  e.Type("e");
  EXPECT_EQ(Beeps(e), beeps + 1);
  if (g.EditMode()) e.Key(Qt::Key_Return);
  EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "42");
  g.FocusCell(1, 1);
  e.Type("1e");
  e.Key(Qt::Key_Return);
  EXPECT_TRUE(g.EditMode());
  e.Type("3");
  e.Key(Qt::Key_Return);
  EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "1e3");
}

// A spin holding a text that is no value: a click on another cell, or on another control, gives
// the edit up (the cell keeps its text, no spin stays open behind the focus). Letters pasted over
// a cell's own letters are refused as over digits.
TEST(EditTextShown, ASpinsRefusedTextGoesWhenTheFocusLeaves) {
  for (const bool otherControl : {false, true}) {
    SCOPED_TRACE(otherControl ? "another control" : "another cell");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    QLineEdit other(&g);
    other.setGeometry(400, 250, 100, 24);
    other.show();
    g.WriteCellText(1, 1, "11");
    e.Open(1, 1, edSpinEdit);
    e.Key(Qt::Key_A, Qt::ControlModifier);
    e.Type("-");
    QWidget* spin = g.ActiveControl();
    ASSERT_TRUE(spin);
    if (otherControl) QTest::mouseClick(&other, Qt::LeftButton);
    else QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(2, 3).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !g.EditMode(); }));
    EXPECT_FALSE(spin->isVisible());
    EXPECT_EQ(S(g.ReadRawCellText(1, 1)), "11");
  }
  for (const TEditorType kind : {edSpinEdit, edDateSpinEdit}) {
    SCOPED_TRACE(std::to_string(kind));
    EditingGrid e;
    TProStringGrid& g = e.grid;
    g.WriteCellText(1, 1, "注ab");
    e.Open(1, 1, kind);
    e.Key(Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText("xy");
    e.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(S(Shown(g.ActiveControl())), "注ab");
    e.Key(Qt::Key_Escape);
  }
}
