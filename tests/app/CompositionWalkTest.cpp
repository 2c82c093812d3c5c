// Chinese through the desktop's input method (ibus with pinyin, keys through the X server) into
// every text box of every window the main menu reaches, found by walking the window rather than
// named: over its selected text a withdrawn composition leaves the box and its record as they
// were, also once the focus moves on, and a commit takes the selection's place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "WindowWalk.h"
#include "grid/InplaceEdit.h"
#include "platform/db/DataSet.h"
#include "platform/ui/db/DBControls.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/controls/PsgUniEdit.h"

using namespace platform::ui;
using namespace window_walk;
using namespace stringgrid;

namespace {

// The record behind a data-aware box: its data set's state and the field's value.
QString RecordOf(QWidget* box) {
  auto* control = dynamic_cast<TDBControl*>(Holder(box));
  if (!control || !control->DataSource() || !control->DataSource()->GetDataSet()) return {};
  platform::db::DataSet* data = control->DataSource()->GetDataSet();
  platform::db::Field* field = control->Field();
  return QStringLiteral("%1 %2").arg(int(data->State())).arg(field ? field->AsString() : QString());
}

// The focused box takes typing and composes. A password box takes no composition: the letters
// are its keys.
bool Composes(QWidget* box) {
  return !TextBoxReadOnly(box) && Holder(box)->testAttribute(Qt::WA_InputMethodEnabled) &&
         box->inputMethodQuery(Qt::ImEnabled).toBool() &&
         !(box->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhHiddenText);
}

class CompositionWalkTest : public WindowWalk {
 protected:
  // Withdrawn first on every box, so that no commit has yet started a record's edit; then each
  // box takes a commit over its selected text.
  void WalkBoxes(QWidget* window, const QString& title) override {
    const QList<QWidget*> boxes = TextBoxes(window);
    QStringList names;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
      QWidget* box = boxes[i];
      if (!box->isVisible()) continue;
      SCOPED_TRACE((title + " / " + Describe(box)).toStdString());
      if (!Focus(box) || !Composes(box)) continue;
      names << Describe(box);
      const QString before = TextOf(box), record = RecordOf(box);
      ime::Watch watch;
      ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
      ASSERT_TRUE(ime::Withdraw(watch));
      EXPECT_EQ(TextOf(box), before);
      // The focus moves on at once (the input method may still offer the withdrawn text, which
      // the box must not take): the text stays, nothing is written.
      QWidget* next = boxes.value(i + 1, boxes.value(0));
      if (next != box && next->isVisible()) Focus(next);
      else window->setFocus();
      QApplication::processEvents();
      // A bound box shows its field's display text once left (a sum as ￥0.00): its record is
      // what must stay.
      if (record.isEmpty()) EXPECT_EQ(TextOf(box), before);
      EXPECT_EQ(RecordOf(box), record);
    }
    found_ << title + ": " + (names.isEmpty() ? QStringLiteral("-") : names.join(", "));
    for (QWidget* box : TextBoxes(window)) {
      if (!box->isVisible() || (!window->isActiveWindow() && !ime::Activate(window))) continue;
      SCOPED_TRACE((title + " / " + Describe(box)).toStdString());
      if (!Focus(box) || !Composes(box)) continue;
      const QString before = TextOf(box);
      ime::Watch watch;
      ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
      const QString committed = ime::CommitFirst(watch);
      ASSERT_FALSE(committed.isEmpty());
      // Replaced, or refused whole where the box refuses the character as a key.
      EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(box) == committed || TextOf(box) == before; }, 2000))
          << TextOf(box).toStdString() << " over " << before.toStdString();
      // A list the commit dropped down closes.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
  }

  // A composition on a closed cell of each data grid opens the cell's editor with every letter
  // composed, none typed past it; withdrawn, it leaves the cell. The grid has the focus first and
  // the editable cell is reached after, as a click on it does.
  void WalkGrids(QWidget* window, const QString& title) override {
    for (auto* g : window->findChildren<grid::TCustomDBGridGx*>()) {
      if (!g->isVisible() || !g->isEnabled() || g->window() != window) continue;
      platform::db::DataSet* data = g->GetDataSource() ? g->GetDataSource()->GetDataSet() : nullptr;
      if (!data || !data->Active() || data->RecordCount() == 0) continue;
      SCOPED_TRACE((title + " / " + Describe(g)).toStdString());
      if (!ime::Activate(window)) continue;
      g->setFocus(Qt::TabFocusReason);
      if (!QTest::qWaitFor([&] { return g->hasFocus(); }, 2000)) continue;
      int column = 0;
      while (column < g->Columns()->Count() && (g->SetSelectedColumnIndex(column), !g->CanEditShow())) ++column;
      if (column == g->Columns()->Count() || !g->SelectedField()) continue;
      found_ << title + ": " + Describe(g) + " cell " + g->SelectedField()->FieldName();
      const QString before = g->SelectedField()->AsString();
      ime::Watch watch;
      ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
      grid::TInplaceEdit* editor = g->InplaceEditor();
      ASSERT_TRUE(editor && editor->isVisible()) << "no editor opened";
      EXPECT_EQ(editor->text(), g->GetEditText(g->Col(), g->Row())) << "a letter went past the composition";
      ASSERT_TRUE(ime::Withdraw(watch));
      EXPECT_EQ(editor->text(), g->GetEditText(g->Col(), g->Row()));
      QTest::keyClick(editor, Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(g->SelectedField()->AsString(), before);
    }
  }

};

class CompositionMenuWalkTest : public CompositionWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(CompositionMenuWalkTest, EveryTextBoxOfEveryWindowKeepsItsTextUntilACommit) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  WalkMenuSlice(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Slices, CompositionMenuWalkTest, ::testing::Range(0, kWalkSlices));

// A form of our own with every wide control and a string grid taking every editor kind in turn.
TEST_F(CompositionWalkTest, EveryStringGridEditorAndWideControlOfAProbeForm) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  WalkResponder responder;
  responder_ = &responder;
  auto* form = Application::Instance().CreateForm<TForm>();
  form->SetCaption(QStringLiteral("probe"));
  form->SetClientWidth(640);
  form->SetClientHeight(420);
  const QString kept = QString::fromUtf8("阅览室");
  int y = 0;
  const auto place = [&](QWidget* w, int height = 24) {
    w->setGeometry(0, y, 300, height);
    y += height + 4;
  };
  auto* uniEdit = new TPsgUniEdit(form->Client());
  uniEdit->setObjectName("TPsgUniEdit");
  uniEdit->setText(kept);
  place(uniEdit);
  auto* uniMemo = new TPsgUniMemo(form->Client());
  uniMemo->setObjectName("TPsgUniMemo");
  uniMemo->setPlainText(kept);
  place(uniMemo, 60);
  auto* editBtn = new TPsgEditBtn(form->Client());
  editBtn->setObjectName("TPsgEditBtn");
  editBtn->setText(kept);
  place(editBtn);
  auto* uniEditBtn = new TPsgUniEditBtn(form->Client());
  uniEditBtn->setObjectName("TPsgUniEditBtn");
  uniEditBtn->setText(kept);
  place(uniEditBtn);
  auto* spin = new TPsgSpinEdit(form->Client());
  spin->setObjectName("TPsgSpinEdit");
  place(spin);
  form->Show();
  Walk(form, form->Caption());
  std::fprintf(stderr, "walked:\n  %s\n", qPrintable(found_.join("\n  ")));

  // The grid, one editor kind after the other: a closed cell composes every letter and a
  // withdrawn composition leaves it; over the opened editor's selected text a commit replaces
  // it, or is refused whole where the kind refuses the character as a key.
  auto* g = new TProStringGrid(form->Client());
  g->setGeometry(320, 0, 300, 200);
  g->SetColCount(3);
  g->SetRowCount(4);
  g->SetGridOptions(g->GridOptions() | grid::goEditing);
  g->show();
  const struct Kind {
    const char* name;
    TEditorType kind;
    const char* text;
    bool refuses;
  } kinds[] = {
      {"edNormal", edNormal, "阅览室", false},       {"edComboEdit", edComboEdit, "阅览室", false},
      {"edEditBtn", edEditBtn, "阅览室", false},     {"edNumeric", edNumeric, "12", true},
      {"edPositiveNumeric", edPositiveNumeric, "12", true}, {"edFloat", edFloat, "1.5", true},
      {"edCapital", edCapital, "ABC", false},        {"edMixedCase", edMixedCase, "Abc", false},
      {"edLowerCase", edLowerCase, "abc", false},
      {"edUpperCase", edUpperCase, "ABC", false},    {"edNumericEditBtn", edNumericEditBtn, "12", true},
      {"edFloatEditBtn", edFloatEditBtn, "1.5", true}, {"edUniEdit", edUniEdit, "阅览室", false},
      {"edUniComboEdit", edUniComboEdit, "阅览室", false}, {"edUniEditBtn", edUniEditBtn, "阅览室", false},
      {"edUniMemo", edUniMemo, "阅览室", false},     {"edValidChars", edValidChars, "abc", true},
      {"edSpinEdit", edSpinEdit, "12", true},        {"edFloatSpinEdit", edFloatSpinEdit, "1.5", true},
  };
  unsigned clicks = 0;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString text = QString::fromUtf8(k.text);
    g->DefaultEditor = k.kind;
    g->ValidChars = QStringLiteral("abc");
    g->WriteCellText(1, 1, text);
    ASSERT_TRUE(ime::Activate(form));
    g->setFocus(Qt::TabFocusReason);
    g->FocusCell(1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus() && !g->EditMode(); }, 2000));
    ime::Watch watch;
    ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
    QWidget* box = TextBoxOf(QApplication::focusWidget());
    ASSERT_TRUE(g->EditMode() && box) << "no editor opened";
    EXPECT_EQ(TextOf(box), text) << "a letter went past the composition";
    ASSERT_TRUE(ime::Withdraw(watch));
    EXPECT_EQ(TextOf(box), text);
    SelectAll(box);
    ASSERT_TRUE(ime::Compose(watch, "yue"));
    const QString committed = ime::CommitFirst(watch);
    ASSERT_FALSE(committed.isEmpty());
    const QString expected = k.refuses ? text : committed;
    EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(box) == expected; }, 2000)) << TextOf(box).toStdString();
    // Another column each time: two clicks at one place would make a double click.
    const int away = 1 + int(++clicks % 2);
    xinput::Click(g->viewport()->mapToGlobal(g->CellRect(away, 3).center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g->EditMode() && g->Row() == 3; }));
    QApplication::processEvents();
    EXPECT_EQ(watch.Commits().join(QString()), committed);
    EXPECT_EQ(g->ReadCellText(1, 1), expected);
  }

  // A password cell is typed key by key, closed or open, as a password box is: no composition
  // shows its letters, and the letters are what the cell takes.
  {
    SCOPED_TRACE("edPassword");
    g->DefaultEditor = edPassword;
    g->WriteCellText(1, 1, QStringLiteral("abc"));
    ASSERT_TRUE(ime::Activate(form));
    g->setFocus(Qt::TabFocusReason);
    g->FocusCell(1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus() && !g->EditMode(); }, 2000));
    ime::Watch watch;
    xinput::Type(QStringLiteral("yue"));
    xinput::Sync();
    QWidget* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      box = TextBoxOf(QApplication::focusWidget());
      return g->EditMode() && box && TextOf(box) == QLatin1String("yue");
    }, 5000)) << (box ? TextOf(box).toStdString() : std::string("no editor"));
    xinput::Type(QStringLiteral("yue"));
    xinput::Sync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(box) == QLatin1String("yueyue"); }, 5000))
        << TextOf(box).toStdString();
    xinput::Click(g->viewport()->mapToGlobal(g->CellRect(1 + int(++clicks % 2), 3).center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !g->EditMode() && g->Row() == 3; }));
    EXPECT_TRUE(watch.Commits().isEmpty()) << watch.Commits().join(QString()).toStdString();
    EXPECT_EQ(g->ReadCellText(1, 1), QStringLiteral("yueyue"));
  }
  form->Close();
}

}  // namespace
