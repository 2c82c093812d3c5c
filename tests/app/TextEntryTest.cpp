// Every kind of text entry the program has, on a window of its own: Chinese committed by an input
// method, a character beyond the basic plane (𠮷, one key with both halves of a surrogate pair)
// and a paste with nothing on the clipboard, each into an entry just reached (its text selected,
// or a grid's closed cell) and into one being edited (the caret at the end). What is typed is
// what the row, the cell or the property then holds; a paste of nothing changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

#include "editors/Editors.h"
#include "grid/DBComboBoxGx.h"
#include "grid/DBGridGx.h"
#include "grid/InplaceEdit.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/db/DBControls.h"
#include "report/designer/SyntaxMemo.h"
#include "report/dialog/DialogControls.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/controls/PsgUniEdit.h"

using namespace platform::ui;
using platform::db::FieldType;
using platform::db::MemDataSet;

namespace {

const QString kBefore = QStringLiteral("书abc");
const QString kJi = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷

QWidget* Focus() { return QApplication::focusWidget(); }

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(Focus(), static_cast<Qt::Key>(key), mods);
}

// One key with the whole character, as X delivers it.
void TypeRare() {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, kJi);
  QApplication::sendEvent(Focus(), &press);
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, kJi);
  QApplication::sendEvent(Focus(), &release);
}

// The input method starts a composition, then commits what was composed.
void Compose(const QString& text) {
  QInputMethodEvent preedit(QStringLiteral("jixiang"), {});
  QApplication::sendEvent(Focus(), &preedit);
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(Focus(), &commit);
}

// One kind of entry: how it is reached, opened for editing, finished, and what it then holds.
struct Entry {
  std::function<void()> reach;   // as Tab or a click reaches it: its text selected, a cell closed
  std::function<void()> open;    // the edit opened, the caret at the end of the text
  std::function<void()> finish;  // the librarian's way of ending the edit
  std::function<QString()> held;
};

class TextEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    boxes.Allow(RequestKind::Beep);
    // Under X nobody owns the clipboard afterwards.
    QApplication::clipboard()->clear();
    data.AddField("名称", FieldType::String, limit);
    data.Open();
    data.AppendRow({kBefore});
    data.First();
    form = Application::Instance().CreateForm<TForm>();
    form->SetClientWidth(500);
    form->SetClientHeight(400);
  }
  void TearDown() override {
    if (dialogEdit) dialogEdit->TakeOffForm();
    Application::Reset();
    QApplication::processEvents();
  }
  void Show(QWidget* w) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  QString Field() { return data.FieldByName("名称")->AsString(); }

  Entry DataGrid() {
    auto* g = new grid::TDBGridGx(form->Client());
    g->setGeometry(0, 0, 400, 200);
    g->SetDataSource(&source);
    return {[this, g] { Show(g); }, [] { Key(Qt::Key_F2); }, [] { Key(Qt::Key_Return); }, [this] { return Field(); }};
  }
  Entry StringGrid() {
    auto* g = new stringgrid::TProStringGrid(form->Client());
    g->setGeometry(0, 0, 400, 200);
    g->SetColCount(3);
    g->SetRowCount(3);
    g->SetGridOptions(g->GridOptions() | grid::goEditing);
    g->WriteCellText(1, 1, kBefore);
    return {[this, g] {
              Show(g);
              g->FocusCell(1, 1);
            },
            [] {
              Key(Qt::Key_F2);
              Key(Qt::Key_End);
            },
            [] { Key(Qt::Key_Return); }, [g] { return g->ReadCellText(1, 1); }};
  }
  // The data-aware controls write when they are left; the form's 保存 posts.
  template <class C>
  Entry DataAware() {
    auto* c = new C(form->Client());
    c->setGeometry(0, 0, 300, 60);
    c->SetDataSource(&source);
    c->SetDataField("名称");
    auto* other = new TEdit(form->Client());
    other->setGeometry(0, 100, 100, 22);
    return {[this, c] {
              Show(c);
              Key(Qt::Key_A, Qt::ControlModifier);
            },
            [] { Key(Qt::Key_End); },
            [this, other] {
              other->setFocus(Qt::TabFocusReason);
              if (data.State() != platform::db::DataSetState::Browse) data.Post();
            },
            [this] { return Field(); }};
  }
  // A report's dialog-page entry: the report reads its Text property.
  Entry DialogEdit() {
    dialogEdit = std::make_unique<report::TrpEditControl>();
    dialogEdit->SetGeometry(10, 10, 200, 22);
    dialogEdit->SetText(kBefore);
    dialogEdit->PlaceOnForm(*form);
    QWidget* w = dialogEdit->WrappedControl();
    return {[this, w] {
              Show(w);
              Key(Qt::Key_A, Qt::ControlModifier);
            },
            [] { Key(Qt::Key_End); }, [] {}, [this] { return dialogEdit->Text(); }};
  }
  // A memo (the designer's text of an object is one): its text is what it shows.
  Entry Memo() {
    auto* m = new TMemo(form->Client());
    m->setGeometry(0, 0, 300, 100);
    m->SetText(kBefore);
    return {[this, m] {
              Show(m);
              Key(Qt::Key_A, Qt::ControlModifier);
            },
            [] { Key(Qt::Key_End, Qt::ControlModifier); }, [] {}, [m] { return m->Text(); }};
  }
  // A text box with a text of its own (the query builder's text editor, the string grid's memo
  // control, the designer's script editor).
  template <class C>
  Entry Own(bool lines) {
    auto* c = new C(form->Client());
    c->setGeometry(0, 0, 300, 100);
    c->SetText(kBefore);
    return {[this, c] {
              Show(c);
              // The script editor has no select-all key: the text is selected with Shift.
              if constexpr (std::is_same_v<C, report::designer::TSyntaxMemo>) {
                Key(Qt::Key_Home, Qt::ControlModifier);
                Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
              } else {
                Key(Qt::Key_A, Qt::ControlModifier);
              }
            },
            [lines] { Key(Qt::Key_End, lines ? Qt::ControlModifier : Qt::NoModifier); }, [] {},
            [c] { return c->Text(); }};
  }
  Entry Make(int kind) {
    switch (kind) {
      case 0: return DataGrid();
      case 1: return StringGrid();
      case 2: return DataAware<TDBEdit>();
      case 3: return DataAware<TDBMemo>();
      case 4: return DataAware<TDBComboBox>();
      case 5: return DataAware<grid::TDBComboBoxGx>();
      case 6: return DialogEdit();
      case 7: return Memo();
      case 8: return Own<editors::TxeEdit>(false);
      case 9: return Own<stringgrid::TPsgUniMemo>(true);
      default: return Own<report::designer::TSyntaxMemo>(true);
    }
  }

  int limit = 40;
  ScriptedResponder boxes;
  MemDataSet data;
  platform::db::DataSource source{&data};
  TForm* form = nullptr;
  std::unique_ptr<report::TrpEditControl> dialogEdit;
};

constexpr int kKindCount = 11;
const char* const kKinds[kKindCount] = {"data grid cell", "string grid cell", "data-aware edit", "data-aware memo",
                                        "data-aware combo box", "grid's data-aware edit", "report dialog edit", "memo",
                                        "query builder's text edit", "string grid's memo control", "script editor"};
enum Typing { Composed, Rare, EmptyPaste };

struct Case {
  int kind;
  bool open;
  Typing typing;
};

class TextEntryCase : public TextEntryTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TextEntryCase, WhatIsTypedIsWhatTheEntryHolds) {
  const Case c = GetParam();
  SCOPED_TRACE(kKinds[c.kind]);
  Entry e = Make(c.kind);
  e.reach();
  if (c.open) e.open();
  QString typed;
  switch (c.typing) {
    case Composed:
      typed = QStringLiteral("吉祥");
      Compose(typed);
      break;
    case Rare:
      typed = kJi;
      TypeRare();
      break;
    case EmptyPaste: Key(Qt::Key_V, Qt::ControlModifier); break;
  }
  e.finish();
  QString expected = c.open ? kBefore + typed : typed;
  if (c.typing == EmptyPaste) expected = kBefore;
  EXPECT_EQ(e.held(), expected);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int kind = 0; kind < kKindCount; ++kind)
    for (bool open : {false, true})
      for (Typing t : {Composed, Rare, EmptyPaste}) cases.push_back({kind, open, t});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const kinds[] = {"DataGrid", "StringGrid", "DBEdit",     "DBMemo",  "DBCombo",   "DBEditGx",
                                      "DialogEdit", "Memo",     "QueryEdit", "UniMemo", "ScriptMemo"};
  static const char* const typings[] = {"Composed", "Rare", "EmptyPaste"};
  return std::string(kinds[info.param.kind]) + (info.param.open ? "Open" : "Closed") + typings[info.param.typing];
}

INSTANTIATE_TEST_SUITE_P(Entries, TextEntryCase, ::testing::ValuesIn(AllCases()), CaseName);


// A composition that ends some other way than a commit: cancelled by the input method (an empty
// commit), or the edit left with Esc after the commit or after one typed key. A closed cell keeps
// its value; Esc undoes a composed edit as it undoes a typed one.
enum Ending { Cancelled, CommitThenEsc, KeyThenEsc, RareThenEsc };

struct EndingCase {
  int kind;
  Ending ending;
};

class TextEntryEnding : public TextEntryTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TextEntryEnding, AClosedCellKeepsItsValue) {
  const EndingCase c = GetParam();
  SCOPED_TRACE(kKinds[c.kind]);
  Entry e = Make(c.kind);
  e.reach();
  switch (c.ending) {
    case Cancelled: {
      QInputMethodEvent preedit(QStringLiteral("ji"), {});
      QApplication::sendEvent(Focus(), &preedit);
      QInputMethodEvent cancel;
      QApplication::sendEvent(Focus(), &cancel);
      break;
    }
    case CommitThenEsc:
      Compose(QStringLiteral("吉祥"));
      Key(Qt::Key_Escape);
      break;
    case KeyThenEsc:
      Key(Qt::Key_X);
      Key(Qt::Key_Escape);
      break;
    case RareThenEsc:
      TypeRare();
      Key(Qt::Key_Escape);
      break;
  }
  e.finish();
  EXPECT_EQ(e.held(), kBefore);
}

std::vector<EndingCase> EndingCases() {
  std::vector<EndingCase> cases;
  for (int kind : {0, 1})
    for (Ending e : {Cancelled, CommitThenEsc, KeyThenEsc, RareThenEsc}) cases.push_back({kind, e});
  return cases;
}

std::string EndingName(const ::testing::TestParamInfo<EndingCase>& info) {
  static const char* const endings[] = {"Cancelled", "CommitThenEsc", "KeyThenEsc", "RareThenEsc"};
  return std::string(info.param.kind == 0 ? "DataGrid" : "StringGrid") + endings[info.param.ending];
}

INSTANTIATE_TEST_SUITE_P(Entries, TextEntryEnding, ::testing::ValuesIn(EndingCases()), EndingName);

// The desktop's input method composes only for a widget that asks for it: a grid whose closed
// cell can be edited asks, so Chinese typed there composes and opens the editor; a read-only
// grid does not.
class TextEntryGrid : public TextEntryTest, public ::testing::WithParamInterface<int> {};

TEST_P(TextEntryGrid, AnInputMethodComposesOnAClosedCellThatCanBeEdited) {
  SCOPED_TRACE(kKinds[GetParam()]);
  Entry e = Make(GetParam());
  e.reach();
  EXPECT_TRUE(QInputMethod::queryFocusObject(Qt::ImEnabled, {}).toBool());
  if (auto* dataGrid = dynamic_cast<grid::TDBGridGx*>(Focus())) {
    dataGrid->SetReadOnly(true);
  } else if (auto* stringGrid = dynamic_cast<stringgrid::TProStringGrid*>(Focus())) {
    stringGrid->SetGridOptions(stringGrid->GridOptions() & ~grid::goEditing);
  }
  EXPECT_FALSE(QInputMethod::queryFocusObject(Qt::ImEnabled, {}).toBool());
}

INSTANTIATE_TEST_SUITE_P(Entries, TextEntryGrid, ::testing::Values(0, 1));

// A character beyond the basic plane at a text field's length limit, committed by an input method
// or typed with one key: both halves of the pair go in, or neither does; half a character is never
// stored.
class TextEntryAtLimit : public TextEntryTest, public ::testing::WithParamInterface<int> {
 protected:
  TextEntryAtLimit() { limit = static_cast<int>(kBefore.size()) + 2; }
};

TEST_P(TextEntryAtLimit, ARareCharacterIsNeverCutInHalf) {
  SCOPED_TRACE(kKinds[GetParam()]);
  Entry e = Make(GetParam());
  e.reach();
  e.open();
  Compose(QStringLiteral("祥") + kJi);
  TypeRare();
  e.finish();
  EXPECT_EQ(e.held(), kBefore + QStringLiteral("祥"));
}

INSTANTIATE_TEST_SUITE_P(Entries, TextEntryAtLimit, ::testing::Values(0, 2, 5));

}  // namespace
