// Chinese through the desktop's input method (ibus with pinyin, keys through the X server) into
// every text box of every window the main menu reaches, found by walking the window rather than
// named: over its selected text a withdrawn composition leaves the box and its record as they
// were, also once the focus moves on, and a commit takes the selection's place.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTest>
#include <QTextEdit>
#include <cstdio>

#include "MainMenu.h"
#include "grid/DBGridGx.h"
#include "grid/DBGridGxFindDlgs.h"
#include "grid/InplaceEdit.h"
#include "platform/clock/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/db/DBControls.h"
#include "queries/QueryBuilder.h"
#include "shell/Commands.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/controls/PsgUniEdit.h"
#include "support/XInput.h"
#include "shell/ExitDialog.h"
#include "support/InputMethod.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;
using namespace stringgrid;

namespace {

QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->toPlainText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  return {};
}

void SelectAll(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
  else if (auto* text = qobject_cast<QTextEdit*>(box)) text->selectAll();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->selectAll();
}

// The widget that takes the focus for the box: the combo or spin box whose edit it is.
QWidget* Holder(QWidget* box) {
  QWidget* parent = box->parentWidget();
  if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) return parent;
  return box;
}

QString Describe(QWidget* box) {
  QWidget* holder = Holder(box);
  if (!holder->objectName().isEmpty()) return holder->objectName();
  // An unnamed box goes by its kind and the named control holding it (the calculator edit's text).
  QString name = holder->metaObject()->className();
  for (QWidget* w = holder->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
    if (!w->objectName().isEmpty()) return name + " in " + w->objectName();
  return name;
}

// The record behind a data-aware box: its data set's state and the field's value.
QString RecordOf(QWidget* box) {
  auto* control = dynamic_cast<TDBControl*>(Holder(box));
  if (!control || !control->DataSource() || !control->DataSource()->GetDataSet()) return {};
  platform::db::DataSet* data = control->DataSource()->GetDataSet();
  platform::db::Field* field = control->Field();
  return QStringLiteral("%1 %2").arg(int(data->State())).arg(field ? field->AsString() : QString());
}

// Every visible, enabled text box of the window that can take the focus. Whether it takes typing
// is asked once it has the focus: a data-aware box opens for writing only then.
QList<QWidget*> TextBoxes(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (TextBoxOf(w) != w || !w->isVisible() || !w->isEnabled()) continue;
    if (w->window() != window || Holder(w)->focusPolicy() == Qt::NoFocus) continue;
    out << w;
  }
  return out;
}

// The focused box takes typing and composes. A password box takes no composition: the letters
// are its keys.
bool Composes(QWidget* box) {
  return !TextBoxReadOnly(box) && Holder(box)->testAttribute(Qt::WA_InputMethodEnabled) &&
         box->inputMethodQuery(Qt::ImEnabled).toBool() &&
         !(box->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhHiddenText);
}

class WalkResponder : public Responder {
 public:
  WalkResponder() { previous_ = SetResponder(this); }
  ~WalkResponder() override { SetResponder(previous_); }

  std::function<void(TForm*)> walk;
  // The next window opened is walked though another is being walked: the walk took a road to it.
  bool road = false;

  Answer Respond(const Request& r) override {
    switch (r.kind) {
      case RequestKind::Message:
        if (r.buttons & mbNo) return Answer::Button(idNo);
        if (r.buttons & mbCancel) return Answer::Button(idCancel);
        return Answer::Button(idOK);
      case RequestKind::ErrorBox: return Answer::Button(idOK);
      case RequestKind::InputBox: return Answer::Cancel();
      case RequestKind::ShowModal: {
        if (auto* exit = qobject_cast<shell::TfrmExit*>(r.form)) {
          exit->BitBtn4->Click();  // 取消退出
          return Answer::Button(exit->ModalResult());
        }
        // A window a box opens while it is walked is left alone.
        if (walk && (!walking_ || road)) {
          road = false;
          const QScopedValueRollback nested(walking_, true);
          walk(r.form);
        }
        Answer a = Answer::Cancel();
        a.result = mrCancel;
        return a;
      }
      default: return Answer::Cancel();
    }
  }

 private:
  Responder* previous_ = nullptr;
  bool walking_ = false;
};

class CompositionWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
  }
  void TearDown() override {
    Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }

  // Withdrawn first on every box, so that no commit has yet started a record's edit; then each
  // box takes a commit over its selected text.
  void Walk(QWidget* window, const QString& title) {
    if (walked_.contains(title)) return;
    walked_ << title;
    if (!ime::Activate(window)) {
      ADD_FAILURE() << title.toStdString() << ": the window did not come to the front";
      return;
    }
    WalkBoxes(window, title);
    if (HasFatalFailure()) return;
    WalkGrids(window, title);
    if (auto* finder = qobject_cast<queries::TfrmFindTy*>(window)) {
      conditionWalked_ = true;
      WalkValueKinds(finder, title);
    }
    if (qobject_cast<grid::TDBGridGxFindDlg*>(window)) findWalked_ = true;
    if (!HasFatalFailure()) OpenConditionWindow(window);
    if (!HasFatalFailure()) OpenGridFind(window);
  }

  void WalkBoxes(QWidget* window, const QString& title) {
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
  void WalkGrids(QWidget* window, const QString& title) {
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

  // The condition window shows the value box of the chosen column's kind (值 for text, the
  // calculator edit for numbers): each is walked, its column chosen in 查询字段 by keys.
  void WalkValueKinds(queries::TfrmFindTy* finder, const QString& title) {
    for (QWidget* value : {static_cast<QWidget*>(finder->xeEdit1), static_cast<QWidget*>(finder->xeCalcEdit1)}) {
      if (!ime::Activate(finder)) return;
      finder->ComboBox1->setFocus(Qt::TabFocusReason);
      if (!QTest::qWaitFor([&] { return finder->ComboBox1->hasFocus(); }, 2000)) continue;
      finder->ComboBox1->setCurrentIndex(-1);
      for (int i = 0; i < finder->ComboBox1->count() && (i == 0 || !value->isVisible()); ++i)
        QTest::keyClick(finder->ComboBox1, Qt::Key_Down);
      if (!value->isVisible()) {
        ADD_FAILURE() << "no column of the condition window shows " << value->objectName().toStdString();
        continue;
      }
      WalkBoxes(finder, title + " / " + finder->ComboBox1->currentText());
      if (HasFatalFailure()) return;
    }
  }

  // The condition window opens from a list's 高级查询 button, clicked as a user clicks it (some
  // windows open a query window of their own there, walked as well), until it has been walked.
  void OpenConditionWindow(QWidget* window) {
    if (conditionWalked_) return;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || !button->isEnabled() || button->window() != window ||
          !button->text().remove(u'&').startsWith(QString::fromUtf8("高级查询")))
        continue;
      // Only a button inside the window is there to click (a maximised window stays small on a
      // display without a window manager).
      const QPoint centre = button->mapTo(window, button->rect().center());
      if (!window->rect().contains(centre)) continue;
      if (!window->isActiveWindow() && !ime::Activate(window)) return;
      const QScopedValueRollback road(responder_->road, true);
      xinput::Click(window->mapToGlobal(centre));
      EXPECT_TRUE(QTest::qWaitFor([&] { return !responder_->road; }, 5000)) << "高级查询 opened no window";
      return;
    }
  }

  // The grid's find dialog opens with Ctrl+F in a list grid holding records.
  void OpenGridFind(QWidget* window) {
    if (findWalked_) return;
    for (auto* g : window->findChildren<grid::TCustomDBGridGx*>()) {
      if (!g->isVisible() || !g->isEnabled() || g->window() != window || !(g->OptionsGx() & grid::dghDialogFind))
        continue;
      platform::db::DataSet* data = g->GetDataSource() ? g->GetDataSource()->GetDataSet() : nullptr;
      if (!data || !data->Active() || data->RecordCount() == 0) continue;
      if (!window->isActiveWindow() && !ime::Activate(window)) return;
      g->setFocus(Qt::TabFocusReason);
      if (!QTest::qWaitFor([&] { return g->hasFocus(); }, 2000)) continue;
      const QScopedValueRollback road(responder_->road, true);
      xinput::Tap("f", Qt::ControlModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return findWalked_; }, 5000)) << "Ctrl+F opened no find dialog";
      return;
    }
  }

  static bool Focus(QWidget* box) {
    Holder(box)->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return TextBoxOf(QApplication::focusWidget()) == box; }, 2000)) return false;
    SelectAll(box);
    return true;
  }

  void WalkOpenWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TForm*>(w);
      if (!form || !form->isVisible() || form == shell::frmmain || form == shell::frmlogin) continue;
      Walk(form, form->Caption());
      form->Close();
    }
    main_menu::Settle();
  }

  testing_support::ProgramFolder folder;
  QStringList walked_, found_;
  WalkResponder* responder_ = nullptr;
  bool conditionWalked_ = false, findWalked_ = false;
};

// The main menu's entries are walked in slices, each a test of its own, so that the slices run
// side by side (the walk takes minutes in one piece).
constexpr int kWalkSlices = 16;

class CompositionMenuWalkTest : public CompositionWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(CompositionMenuWalkTest, EveryTextBoxOfEveryWindowKeepsItsTextUntilACommit) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  WalkResponder responder;
  responder_ = &responder;
  main_menu::StartProgram();
  main_menu::Login();
  auto exec = [](const char* sql) { shell::dm->ADOConnection1.Execute(QString::fromUtf8(sql)); };
  exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],"
       "[书籍续借天数],[书籍每日租金],[书籍超期罚款],[无限制]) values ('学生',2,30,1,15,0.5,1,'否')");
  exec("insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[身份证号],"
       "[读者状态],[无限制],[截止日期],[办证日期],[借阅次数]) values "
       "('R1','张三','男','学生','110101','正常','否','2024-12-31','2024-05-20',1)");
  exec("insert into [书籍资料] ([书籍编号],[书籍名称],[分类名称],[中图分类],[书籍价格],"
       "[出版社名],[标准ISBN],[藏书总量],[馆内剩余],[在馆状态],[借出次数],[入库时间]) values "
       "('B1','红楼梦','小说','I24',20,'人民文学','9787020002207',1,1,'在馆',0,'2024-05-20')");
  exec("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期],[备注]) values "
       "('R1','张三',20,'红楼梦','2024-12-14','书已赔')");
  responder.walk = [this](TForm* form) { Walk(form, form->Caption()); };
  const QStringList leaves = main_menu::Leaves();
  for (qsizetype i = GetParam(); i < leaves.size(); i += kWalkSlices) {
    const QString& name = leaves[i];
    TMenuItem* item = shell::frmmain->MenuItem(name);
    if (!item->Enabled()) continue;
    std::fprintf(stderr, "walk: %s %s\n", qPrintable(name), qPrintable(item->Caption()));
    item->Click();
    main_menu::Settle();
    WalkOpenWindows();
    if (HasFatalFailure()) break;
  }
  std::fprintf(stderr, "walked:\n  %s\n", qPrintable(found_.join("\n  ")));
  EXPECT_FALSE(found_.isEmpty());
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
