#pragma once
// The walk of every window the main menu reaches, found by walking the windows rather than named:
// each main-menu entry clicked, each window it leaves open handed to the walk's step, and the
// windows reached from them (the condition window behind 高级查询 with each of its value boxes,
// a grid's find dialog) walked as well. The text boxes of a window are found by walking it.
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
#include "platform/clock/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "queries/QueryBuilder.h"
#include "shell/Commands.h"
#include "shell/ExitDialog.h"
#include "support/InputMethod.h"
#include "support/ProgramFolder.h"
#include "support/XInput.h"

namespace window_walk {

using namespace platform::ui;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

inline QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->toPlainText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
  return {};
}

inline void SelectAll(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
  else if (auto* text = qobject_cast<QTextEdit*>(box)) text->selectAll();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->selectAll();
}

// The widget that takes the focus for the box: the combo or spin box whose edit it is.
inline QWidget* Holder(QWidget* box) {
  QWidget* parent = box->parentWidget();
  if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) return parent;
  return box;
}

inline QString Describe(QWidget* box) {
  QWidget* holder = Holder(box);
  if (!holder->objectName().isEmpty()) return holder->objectName();
  // An unnamed box goes by its kind and the named control holding it (the calculator edit's text).
  QString name = holder->metaObject()->className();
  for (QWidget* w = holder->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
    if (!w->objectName().isEmpty()) return name + " in " + w->objectName();
  return name;
}

// Every visible, enabled text box of the window that can take the focus. Whether it takes typing
// is asked once it has the focus: a data-aware box opens for writing only then.
inline QList<QWidget*> TextBoxes(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (TextBoxOf(w) != w || !w->isVisible() || !w->isEnabled()) continue;
    if (w->window() != window || Holder(w)->focusPolicy() == Qt::NoFocus) continue;
    out << w;
  }
  return out;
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

// The main menu's entries are walked in slices, each a test of its own, so that the slices run
// side by side (a walk takes minutes in one piece).
constexpr int kWalkSlices = 16;

class WindowWalk : public main_menu::ProgramTest {
 protected:
  // What the walk does in each window's text boxes, and in its data grids.
  virtual void WalkBoxes(QWidget* window, const QString& title) = 0;
  virtual void WalkGrids(QWidget* window, const QString& title) {}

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

  // The program with a reader, a book and a loss fine, its main menu's entries of slice `slice`
  // clicked one by one and every window they open walked.
  void WalkMenuSlice(int slice) {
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
    for (qsizetype i = slice; i < leaves.size(); i += kWalkSlices) {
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

  testing_support::ProgramFolder folder;
  QStringList walked_, found_;
  WalkResponder* responder_ = nullptr;
  bool conditionWalked_ = false, findWalked_ = false;
};

}  // namespace window_walk
