// A label template with a dialog page, built from the books list as a librarian does it (打印书标
// and the designer's 预览), with the program's own progress window and dialog window, answered
// through the X server: the dialog takes clicks and keys while the progress window is out of its
// way, and its 取消, its close and the progress window's 取消 each end the build, leaving the
// list usable. Only under X (the _x11 run).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "catalogue/Book.h"
#include "catalogue/SpineLabelRange.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "queries/labels/BookLabels.h"
#include "queries/labels/LabelCommands.h"
#include "report/DesignerSeam.h"
#include "report/EngineState.h"
#include "report/TemplateBuilder.h"
#include "report/designer/DesignerForm.h"
#include "report/dialog/DialogControls.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/PageSetupForm.h"
#include "report/preview/Preview.h"
#include "report/preview/ProgressForm.h"
#include "shell/DataModule.h"
#include "shell/report/ReportHooks.h"
#include "shell/report/ReportPreview.h"
#include "support/ProgramFolder.h"
#include "support/XInput.h"

using namespace platform::ui;

namespace {

namespace xinput = testing_support::xinput;

class DialogPageRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xinput::Available()) GTEST_SKIP() << "clicks through the X server need the tests under X";
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    shell::report::InstallReportHooks();  // the progress, dialog and preview windows of the program
    Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    // Enough books for several pages of labels.
    db().Execute(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 90) "
        "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[种次号],[索书号],[在馆状态]) "
        "select printf('TS%04d', i), '中国通史第' || i || '卷', 'K20', '12', 'K20/12', '在馆' from n");
    queries::labels::RegisterCommands(&db());
    Application::Instance().CreateForm<catalogue::TfrmSelShubiao>();
    AskingTemplate();
    books = Application::Instance().CreateForm<catalogue::Tfrmbook>(&db());
    books->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(books));
    // Nothing here may hang the suite: whatever still runs a loop by then is ended.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] { Unwind("the test ran out of time"); });
    watchdog.start(90000);
  }
  void TearDown() override {
    if (!xinput::Available()) return;
    watchdog.stop();
    ending.stop();
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    report::engine::SetProgressWindowHook(nullptr);
    report::engine::SetProgressShownHook(nullptr);
    report::engine::SetDialogPageHook(nullptr);
    report::engine::SetPreviewWindowHook(nullptr);
    report::engine::SetPrintDialogHook(nullptr);
    report::SetErrorBoxHook(nullptr);
    report::SetInfoBoxHook(nullptr);
    report::SetPasswordPromptHook(nullptr);
    report::SetDesignerClass(nullptr);
    Application::Reset();
  }
  platform::db::Connection& db() { return shell::dm->ADOConnection1; }

  // The shipped book-code labels with a dialog page before them: an entry whose text, and a check
  // box whose state, every label prints, and 确定 / 取消 buttons.
  void AskingTemplate(const QStringList& labelsScript = {}, const QStringList& dialogScript = {},
                      const QStringList& objectScript = {}) {
    const QString file = folder.file(QStringLiteral("report/bookCode.rpf"));
    {  // each time from the shipped labels
      QFile f(file);
      if (shipped.isEmpty() && f.open(QIODevice::ReadOnly)) shipped = f.readAll();
      else if (f.open(QIODevice::WriteOnly)) f.write(shipped);
    }
    report::TrpReport rep;
    ASSERT_TRUE(rep.OpenTemplateFile(file));
    bool placed = false;
    report::TrpPage* labels = rep.Pages().PageAt(0);
    for (int i = 0; i < labels->Count(); ++i)
      if (labels->At(i)->Memo == QStringList{QStringLiteral("[图书馆名称]")}) {
        labels->At(i)->Memo = {QStringLiteral("[Edit1.Text]/[CheckBox1.Checked]")};
        labels->At(i)->Script = objectScript;
        labelsObject = labels->At(i)->Name;
        placed = true;
      }
    ASSERT_TRUE(placed) << "the labels print no library name";
    labels->Script = labelsScript;
    labelsPage = QStringLiteral("页1");  // as the designer's tabs name the pages
    report::TemplateBuilder b(rep);
    report::TrpPage& dialog = b.AddPage();
    dialogPage = QStringLiteral("页%1").arg(rep.Pages().Count());
    dialog.PageType = 1;
    dialog.Caption = QStringLiteral("打印条件");
    dialog.Script = dialogScript;
    b.Add<report::TrpLabelControl>(dialog, QRect(10, 14, 60, 16)).SetCaption(QStringLiteral("批次："));
    b.Add<report::TrpEditControl>(dialog, QRect(80, 10, 160, 24));
    b.Add<report::TrpCheckBoxControl>(dialog, QRect(10, 44, 160, 20)).SetCaption(QStringLiteral("加印标记"));
    auto& ok = b.Add<report::TrpButtonControl>(dialog, QRect(60, 100, 75, 28));
    ok.SetCaption(QStringLiteral("确定"));
    ok.ModalResult = 1;
    ok.Default = true;
    auto& cancel = b.Add<report::TrpButtonControl>(dialog, QRect(150, 100, 75, 28));
    cancel.SetCaption(QStringLiteral("取消"));
    cancel.ModalResult = 2;
    cancel.Cancel = true;
    ASSERT_TRUE(rep.SaveTemplateFile(file));
  }

  // Ends every modal run still going (once now, then as long as the test waits): a window that
  // takes no input fails the test instead of hanging it.
  void Unwind(const QString& why) {
    ADD_FAILURE() << why.toStdString();
    unwound = true;
    auto end = [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = dynamic_cast<TForm*>(w); form && form->Modal()) form->SetModalResult(mrCancel);
        else if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
        else if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) menu->close();
      }
    };
    end();
    QObject::disconnect(&ending, nullptr, nullptr, nullptr);
    QObject::connect(&ending, &QTimer::timeout, end);
    ending.start(50);
  }
  // Waits (bounded) for what a user's act brought; else fails and unwinds.
  bool Await(const std::function<bool()>& condition, const QString& what) {
    if (QTest::qWaitFor(condition, 8000)) return true;
    Unwind(what);
    return false;
  }
  // A window is on the screen where the program thinks it is, ready for the pointer.
  static bool OnScreen(QWidget* w) {
    return w && w->isVisible() && xinput::ServerGeometry(w->winId()) == QRect(w->mapToGlobal(QPoint()), w->size());
  }
  static QPoint Centre(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

  // Picks the entry in the menu the button drops, with the pointer.
  bool PickFromMenu(QWidget* button, const QString& entry) {
    xinput::Click(Centre(button));
    QMenu* menu = nullptr;
    if (!Await([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && OnScreen(menu); },
               "no menu under " + entry))
      return false;
    for (QAction* a : menu->actions())
      if (a->text() == entry) {
        xinput::Click(menu->mapToGlobal(menu->actionGeometry(a).center()));
        return true;
      }
    Unwind("no entry " + entry);
    return false;
  }

  // The range window of 打印书标: 开始打印 with the pointer.
  void ExpectRangeWindow() {
    boxes.ExpectModal("TfrmSelShubiao", [this](TForm& range) {
      QTimer::singleShot(0, &range, [this, &range] {
        auto* start = range.findChild<QWidget*>(QStringLiteral("Button1"));
        if (Await([&] { return OnScreen(&range); }, "the range window is not shown")) xinput::Click(Centre(start));
      });
      return range.RunModalLoop();
    });
  }

  // The dialog page's window on the screen with the progress window out of its way; then
  // `answer` acts on it as the librarian does.
  void ExpectDialogPage(std::function<void(TForm&)> answer) {
    boxes.ExpectModal("TrpDialogPageForm", [this, answer](TForm& dialog) {
      EXPECT_EQ(dialog.Caption(), QStringLiteral("打印条件"));
      QTimer::singleShot(0, &dialog, [this, answer, &dialog] {
        ++dialogsShown;
        EXPECT_FALSE(report::ProgressWindow().isVisible()) << "the progress window stays over the dialog";
        if (Await([&] { return OnScreen(&dialog); }, "the dialog page's window is not shown")) answer(dialog);
      });
      return dialog.RunModalLoop();
    });
  }
  // The preview the build ends in: what it shows.
  void ExpectPreview(const char* form) {
    boxes.ExpectModal(form, [this](TForm&) {
      report::TrpReport* rep = report::ActiveReport;
      previewText.clear();
      blankPages = 0;
      for (int p = 0; rep && p < rep->PreparedPages().Count(); ++p) {
        report::TrpPage* page = rep->PreparedPages().ObjectsToPage(p);
        if (page->Count() == 0) ++blankPages;
        for (int i = 0; i < page->Count(); ++i) previewText << page->At(i)->Memo.join(' ').remove(QChar(1));
      }
      return mrCancel;
    });
  }
  // Acts on a window the program runs with a loop of its own (a dialog's exec), once it is on
  // the screen.
  void OnceShown(const std::function<QWidget*()>& find, const std::function<void(QWidget&)>& act) {
    auto* poll = new QTimer(books);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, act] {
      QWidget* w = find();
      if (!OnScreen(w)) return;
      poll->stop();
      poll->deleteLater();
      act(*w);
    });
    poll->start(20);
  }

  // 打印书标 → 打印书籍条形码 → 开始打印, then what `expect` sets up answers the windows that
  // follow; true once every window expected came and the run is over (the list has its loop back).
  bool PrintLabels(const std::function<void()>& expect) {
    ExpectRangeWindow();
    expect();
    QTimer::singleShot(0, books, [this] { PickFromMenu(books->SpeedButton21, QStringLiteral("打印书籍条形码")); });
    return QTest::qWaitFor(
               [&] { return (boxes.Pending() == 0 || unwound) && !report::ProgressWindow().isVisible(); }, 30000) &&
           !unwound;
  }

  // The window has the keys a user types.
  bool HasKeys(TForm& dialog) {
    return Await([&] { return QApplication::activeWindow() == &dialog; }, "the dialog page's window never became active");
  }
  // Clicks the dialog's button with that caption through the X server.
  void Press(TForm& dialog, const QString& caption) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == caption) return xinput::Click(Centre(b));
    Unwind("no button " + caption);
  }

  // The build is held once its second page is begun, until the progress window is back on the
  // screen and its 取消 is pressed there; the button is let go while the build goes on, so the
  // build reads the click where it looks at its window, as the next page begins: a long run the
  // librarian stops.
  void CancelFromTheProgressWindow() {
    report::TrpReport* rep = report::ActiveReport;
    ASSERT_NE(rep, nullptr);
    auto before = rep->OnBeforePrint;
    rep->OnBeforePrint = [this, rep, before, held = false](QStringList& lines, report::TrpView& view) mutable {
      if (before) before(lines, view);
      if (held || rep->PreparedPages().Count() < 2) return;
      held = true;
      report::TrpProgressForm& progress = report::ProgressWindow();
      if (!Await([&] { return OnScreen(&progress); }, "the progress window did not come back after the dialog"))
        return;
      progressBack = true;
      xinput::MoveTo(Centre(progress.Button1));
      xinput::Press();
      if (!Await([&] { return progress.Button1->isDown(); }, "the progress window's 取消 takes no press")) return;
      xinput::Release();
      xinput::Sync();
    };
  }

  // A question the report's script asks (a message or an input box) shown by the program's own
  // window; `answer` acts on it through the X server.
  void ExpectScriptQuestion(RequestKind kind, std::function<void(QDialog&)> answer) {
    boxes.Expect(kind, [this, answer](const Request& r) {
      QTimer::singleShot(0, [this, answer] {
        QDialog* box = nullptr;
        if (!Await([&] { return (box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) && OnScreen(box) &&
                                (qobject_cast<QMessageBox*>(box) || qobject_cast<QInputDialog*>(box)); },
                   "the script's question is not shown"))
          return;
        ++questionsShown;
        // A desktop keeps a window that asks to stay above over one that does not.
        QWidget& progress = report::ProgressWindow();
        if (progress.isVisible() && xinput::AsksToStayAbove(progress.winId()) &&
            xinput::ServerGeometry(progress.winId()).intersects(xinput::ServerGeometry(box->winId())) &&
            !xinput::AsksToStayAbove(box->winId()))
          questionUnderProgress = true;
        answer(*box);
      });
      return DefaultResponder().Respond(r);
    });
  }
  // Clicks a box's button of that role through the X server.
  void PressRole(QDialog& box, QDialogButtonBox::ButtonRole role) {
    for (QAbstractButton* b : box.findChild<QDialogButtonBox*>()->buttons())
      if (box.findChild<QDialogButtonBox*>()->buttonRole(b) == role) return xinput::Click(Centre(b));
    Unwind("no such button");
  }

  QLineEdit* Entry(TForm& dialog) { return dialog.findChild<QLineEdit*>(); }
  QCheckBox* Box(TForm& dialog) { return dialog.findChild<QCheckBox*>(); }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
  catalogue::Tfrmbook* books = nullptr;
  QTimer watchdog, ending;
  bool unwound = false;  // a step failed and every run was ended
  int dialogsShown = 0;
  bool progressBack = false;
  QByteArray shipped;  // the shipped template's bytes
  int questionsShown = 0;
  bool questionUnderProgress = false;  // a question shown where the progress window covers it
  QStringList previewText;
  int blankPages = 0;  // previewed pages that hold nothing
  QString labelsPage, dialogPage;  // the template's pages as the designer's tabs name them
  QString labelsObject;  // the name of the object printing the dialog's answers
};

TEST_F(DialogPageRoadTest, PrintingBookLabelsAsksInItsDialogAndEachCancelEndsTheRun) {
  // Answered with the pointer and keys; the run then stopped with the progress window's 取消:
  // the pages made so far are previewed, each with what was entered.
  ASSERT_TRUE(PrintLabels([this] {
    ExpectDialogPage([this](TForm& dialog) {
      xinput::Click(Centre(Entry(dialog)));
      if (!Await([&] { return Entry(dialog)->hasFocus(); }, "a click in the entry gives it no focus")) return;
      xinput::Type("b7");
      if (!Await([&] { return Entry(dialog)->text() == QStringLiteral("b7"); }, "keys typed reach no entry")) return;
      xinput::Click(Box(dialog)->mapToGlobal(QPoint(8, Box(dialog)->height() / 2)));  // on the box
      if (!Await([&] { return Box(dialog)->isChecked(); }, "a click on the check box does not check it")) return;
      CancelFromTheProgressWindow();
      Press(dialog, QStringLiteral("确定"));
    });
    ExpectPreview("TfrmYulan");
  }));
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_TRUE(progressBack) << "the progress window stays hidden after the dialog";
  EXPECT_GT(previewText.count(QStringLiteral("b7/True")), 0) << previewText.join('|').toStdString();
  EXPECT_LT(previewText.count(QStringLiteral("b7/True")), 90) << "the run went on after 取消";
  EXPECT_EQ(blankPages, 0) << "a page begun when the run was stopped is previewed";

  // The dialog's 取消, then its window's close: nothing is built, nothing previewed.
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "取消");
    ASSERT_TRUE(PrintLabels([this, close] {
      ExpectDialogPage([this, close](TForm& dialog) {
        if (close) xinput::AskToClose(dialog.winId());
        else Press(dialog, QStringLiteral("取消"));
      });
    }));
  }

  // Still usable: answered by keys alone (Enter is 确定), every label is built and previewed.
  ASSERT_TRUE(PrintLabels([this] {
    ExpectDialogPage([this](TForm& dialog) {
      if (!HasKeys(dialog)) return;
      xinput::Type("c9");
      if (!Await([&] { return Entry(dialog)->text() == QStringLiteral("c9"); }, "keys typed reach no entry")) return;
      xinput::Tap("Return");
    });
    ExpectPreview("TfrmYulan");
  }));
  EXPECT_EQ(previewText.count(QStringLiteral("c9/False")), 90);
  EXPECT_TRUE(books->isVisible());
  EXPECT_EQ(dialogsShown, 4);
}

TEST_F(DialogPageRoadTest, TheDesignersPreviewAsksInTheDialogAndEachCancelLeavesTheDesigner) {
  int previews = 0;
  bool designed = false;
  boxes.ExpectModal("TrpDesignerForm", [&](TForm& f) {
    auto& designer = static_cast<report::designer::TrpDesignerForm&>(f);
    designer.resize(1000, 700);
    QTimer::singleShot(0, &designer, [&] {
      if (!Await([&] { return OnScreen(&designer); }, "the designer is not shown")) return;
      // 预览, answered by keys (Enter is 确定), then stopped with the progress window's 取消: the
      // labels made so far are previewed with the text typed.
      ExpectDialogPage([this](TForm& dialog) {
        if (!HasKeys(dialog)) return;
        xinput::Type("d4");
        if (!Await([&] { return Entry(dialog)->text() == QStringLiteral("d4"); }, "keys typed reach no entry")) return;
        CancelFromTheProgressWindow();
        xinput::Tap("Return");
      });
      ExpectPreview("TrpPreviewForm");
      xinput::Click(Centre(designer.FileBtn4));
      if (!Await([&] { return boxes.Pending() == 0 && !report::ProgressWindow().isVisible(); },
                 "预览 did not end in the preview"))
        return;
      ++previews;
      EXPECT_TRUE(progressBack) << "the progress window stays hidden after the dialog";
      EXPECT_GT(previewText.count(QStringLiteral("d4/False")), 0) << previewText.join('|').toStdString();
      EXPECT_LT(previewText.count(QStringLiteral("d4/False")), 90) << "the run went on after 取消";
      EXPECT_EQ(blankPages, 0) << "a page begun when the run was stopped is previewed";
      // 预览 again, cancelled in the dialog with its 取消, then with Escape: no preview, the
      // designer goes on.
      for (const bool escape : {false, true}) {
        ExpectDialogPage([this, escape](TForm& dialog) {
          if (!escape) Press(dialog, QStringLiteral("取消"));
          else if (HasKeys(dialog)) xinput::Tap("Escape");
        });
        xinput::Click(Centre(designer.FileBtn4));
        if (!Await([&] { return boxes.Pending() == 0 && !report::ProgressWindow().isVisible(); },
                   "the cancelled 预览 did not end"))
          return;
        ++previews;
      }
      EXPECT_TRUE(designer.isVisible());
      EXPECT_EQ(report::EngineMode, 0) << "back to designing";
      designer.Close();
    });
    const int result = designer.RunModalLoop();
    designed = true;
    return result;
  });
  QTimer::singleShot(0, books, [this] { PickFromMenu(books->SpeedButton22, QStringLiteral("设计书籍条形码")); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return designed; }, 30000));
  ASSERT_FALSE(unwound);
  EXPECT_EQ(previews, 3);
  EXPECT_EQ(dialogsShown, 3);
}

TEST_F(DialogPageRoadTest, TheScriptsQuestionsDuringTheBuildTakeClicksAndKeys) {
  // The dialog page's own script asks first (before its window shows), then the labels' page
  // script asks while the labels are built: each box is answered with the pointer and keys.
  AskingTemplate({QStringLiteral("Edit1.Text := INPUT('批次', Edit1.Text)")},
                 {QStringLiteral("X := MESSAGEBOX('请放好标签纸', '提示', mb_OK)")});
  ASSERT_TRUE(PrintLabels([this] {
    ExpectScriptQuestion(RequestKind::Message, [this](QDialog& box) { PressRole(box, QDialogButtonBox::AcceptRole); });
    ExpectDialogPage([this](TForm& dialog) {
      if (!HasKeys(dialog)) return;
      xinput::Type("e1");
      if (!Await([&] { return Entry(dialog)->text() == QStringLiteral("e1"); }, "keys typed reach no entry")) return;
      xinput::Tap("Return");
    });
    ExpectScriptQuestion(RequestKind::InputBox, [this](QDialog& box) {
      auto* entry = box.findChild<QLineEdit*>();
      xinput::Click(Centre(entry));
      if (!Await([&] { return entry->hasFocus(); }, "a click in the box's entry gives it no focus")) return;
      xinput::Tap("End");
      xinput::Type("k5");
      if (!Await([&] { return entry->text() == QStringLiteral("e1k5"); }, "keys typed reach no entry of the box")) return;
      PressRole(box, QDialogButtonBox::AcceptRole);
    });
    ExpectPreview("TfrmYulan");
  }));
  EXPECT_EQ(questionsShown, 2);
  EXPECT_FALSE(questionUnderProgress) << "the progress window, kept on top, covers the script's question";
  EXPECT_EQ(previewText.count(QStringLiteral("e1k5/False")), 90) << previewText.join('|').toStdString();
}

TEST_F(DialogPageRoadTest, AScriptThatCannotBeCompiledSaysWhereAndEndsTheRun) {
  // The same script on the labels' page and on the dialog page: each says the template, the page
  // and the line, and nothing is previewed.
  const QStringList broken{QStringLiteral("begin X := ; end")};
  for (const bool onLabels : {true, false}) {
    SCOPED_TRACE(onLabels ? "the labels' page" : "the dialog page");
    if (onLabels) AskingTemplate(broken);
    else AskingTemplate({}, broken);
    QString said;
    ASSERT_TRUE(PrintLabels([&] {
      if (onLabels)
        ExpectDialogPage([this](TForm& dialog) {
          if (HasKeys(dialog)) xinput::Tap("Return");
        });
      boxes.Expect(RequestKind::Message, [&](const Request& r) {
        said = r.text;
        return Answer::Button(idOK);
      });
    }));
    EXPECT_TRUE(said.startsWith(QStringLiteral("计算时发生错误"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("bookCode.rpf"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("页: ") + (onLabels ? labelsPage : dialogPage))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Line 1/12: Unexpected"))) << said.toStdString();
  }
  EXPECT_EQ(dialogsShown, 1);
}

TEST_F(DialogPageRoadTest, AnObjectsUnreadableScriptAndAPageScriptFailingAsItRunsSayWhereAndEndTheRun) {
  struct Case {
    const char* what;
    QStringList page, object;
  };
  const Case cases[] = {{"the page's script fails as it runs", {QStringLiteral("begin X := 1 + 'x' * 2; end")}, {}},
                        {"an object's script cannot be compiled", {}, {QStringLiteral("begin X := ; end")}},
                        {"an object's script fails as it runs", {}, {QStringLiteral("begin X := 1 + 'x' * 2; end")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AskingTemplate(c.page, {}, c.object);
    QString said;
    ASSERT_TRUE(PrintLabels([&] {
      ExpectDialogPage([this](TForm& dialog) {
        if (HasKeys(dialog)) xinput::Tap("Return");
      });
      boxes.Expect(RequestKind::Message, [&](const Request& r) {
        said = r.text;
        return Answer::Button(idOK);
      });
    }));
    EXPECT_TRUE(said.startsWith(QStringLiteral("计算时发生错误"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("bookCode.rpf"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("页: ") + labelsPage)) << said.toStdString();
    EXPECT_EQ(said.contains(QStringLiteral("对象: ") + labelsObject), !c.object.isEmpty()) << said.toStdString();
    EXPECT_TRUE(books->isVisible() && books->isEnabled()) << "the list is not back";
  }
}

TEST_F(DialogPageRoadTest, ThePreviewsPageSetupAsksAgainAndItsCancelKeepsThePagesShown) {
  int shown = 0, kept = 0;
  QString label;
  ASSERT_TRUE(PrintLabels([&] {
    ExpectDialogPage([this](TForm& dialog) {
      if (HasKeys(dialog)) xinput::Tap("Return");
    });
    boxes.ExpectModal("TfrmYulan", [&](TForm& f) {
      auto& preview = static_cast<shell::report::TfrmYulan&>(f);
      QTimer::singleShot(0, &f, [&] {
        if (!Await([&] { return OnScreen(&preview); }, "the preview is not shown")) return;
        shown = preview.rpPreview1->PageCount();
        // 设置, its 确定: the labels are built again and the dialog page asks again; its 取消.
        OnceShown([] { return dynamic_cast<report::TrpPageSetupForm*>(QApplication::activeModalWidget()); },
                  [](QWidget& setup) { xinput::Click(Centre(static_cast<report::TrpPageSetupForm&>(setup).OK)); });
        ExpectDialogPage([this](TForm& dialog) { Press(dialog, QStringLiteral("取消")); });
        xinput::Click(Centre(preview.SpeedButton10));
        if (!Await([&] { return dialogsShown == 2 && boxes.Pending() == 0 && !QApplication::activeModalWidget() &&
                                !report::ProgressWindow().isVisible(); },
                   "the page setup's build did not end"))
          return;
        kept = preview.rpPreview1->PageCount();
        label = preview.rpPreview1->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        xinput::Click(Centre(preview.SpeedButton12));
      });
      return f.RunModalLoop();
    });
  }));
  EXPECT_EQ(dialogsShown, 2);
  EXPECT_GT(shown, 1);
  EXPECT_EQ(kept, shown) << "the preview lost the pages it showed";
  EXPECT_EQ(label, QStringLiteral("页 1/%1").arg(shown));
}

// 设置 walked three times on one preview: the page setup's own 取消 builds nothing; its 确定 with
// the dialog page's 确定 builds again; then landscape, 确定, and the dialog page's 取消: the pages
// shown stay, and the template keeps the paper they were made on.
TEST_F(DialogPageRoadTest, ThePreviewsPageSetupCancelledThenAnsweredThenItsBuildCancelled) {
  struct Seen {
    int pages = 0, dialogs = 0, orientation = -1, templateOrientation = -1;
  };
  Seen seen[4];
  ASSERT_TRUE(PrintLabels([&] {
    ExpectDialogPage([this](TForm& dialog) {
      if (HasKeys(dialog)) xinput::Tap("Return");
    });
    boxes.ExpectModal("TfrmYulan", [&](TForm& f) {
      auto& preview = static_cast<shell::report::TfrmYulan&>(f);
      QTimer::singleShot(0, &f, [&] {
        auto look = [&](Seen& s) {
          report::TrpReport* rep = report::ActiveReport;
          s.pages = preview.rpPreview1->PageCount();
          s.dialogs = dialogsShown;
          s.orientation = rep->PreparedPages().Count() ? rep->PreparedPages().PageAt(0).Orientation : -1;
          s.templateOrientation = rep->Pages().PageAt(0)->PaperOrientation;
        };
        auto setup = [](bool landscape, bool ok) {
          return [landscape, ok](QWidget& w) {
            auto& form = static_cast<report::TrpPageSetupForm&>(w);
            if (landscape) xinput::Click(Centre(form.Landscape));
            xinput::Click(Centre(ok ? form.OK : form.Cancel));
          };
        };
        auto findSetup = [] { return dynamic_cast<report::TrpPageSetupForm*>(QApplication::activeModalWidget()); };
        auto settled = [&](int dialogs) {
          return Await([&] { return dialogsShown == dialogs && boxes.Pending() == 0 && !QApplication::activeModalWidget() &&
                                    !report::ProgressWindow().isVisible(); },
                       "the page setup did not end");
        };
        if (!Await([&] { return OnScreen(&preview); }, "the preview is not shown")) return;
        look(seen[0]);
        OnceShown(findSetup, setup(false, false));
        xinput::Click(Centre(preview.SpeedButton10));
        if (!settled(1)) return;
        look(seen[1]);
        OnceShown(findSetup, setup(false, true));
        ExpectDialogPage([this](TForm& dialog) {
          if (HasKeys(dialog)) xinput::Tap("Return");
        });
        xinput::Click(Centre(preview.SpeedButton10));
        if (!settled(2)) return;
        look(seen[2]);
        OnceShown(findSetup, setup(true, true));
        ExpectDialogPage([this](TForm& dialog) { Press(dialog, QStringLiteral("取消")); });
        xinput::Click(Centre(preview.SpeedButton10));
        if (!settled(3)) return;
        look(seen[3]);
        xinput::Click(Centre(preview.SpeedButton12));
      });
      return f.RunModalLoop();
    });
  }));
  ASSERT_GT(seen[0].pages, 1);
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].pages, seen[0].pages);
    EXPECT_EQ(seen[i].orientation, seen[0].orientation);
    EXPECT_EQ(seen[i].templateOrientation, seen[0].orientation) << "the template's paper is not that of the pages shown";
  }
  EXPECT_EQ(seen[1].dialogs, 1) << "the page setup's 取消 built again";
  EXPECT_EQ(seen[2].dialogs, 2);
}

// The books' label window previews the labels (its dialog page answered); 开始打印 builds them again
// and its dialog page is cancelled: nothing is printed and the window's preview keeps its labels.
TEST_F(DialogPageRoadTest, TheLabelWindowsPrintCancelledInItsDialogKeepsThePreviewsLabels) {
  auto* window = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&db());
  ExpectDialogPage([this](TForm& dialog) {
    if (HasKeys(dialog)) xinput::Tap("Return");
  });
  QTimer::singleShot(0, window, [window] { window->Show(); });
  ASSERT_TRUE(Await([&] { return boxes.Pending() == 0 && OnScreen(window) && window->rpPreview1->PageCount() > 0 &&
                                 !QApplication::activeModalWidget() && !report::ProgressWindow().isVisible(); },
                    "the label window shows no labels"));
  const int shown = window->rpPreview1->PageCount();
  auto* label = window->rpPreview1->findChild<QLabel*>(QStringLiteral("Label1"));
  const QString said = label->text();
  ASSERT_TRUE(said.startsWith(QStringLiteral("页 1/"))) << said.toStdString();
  ExpectDialogPage([this](TForm& dialog) { Press(dialog, QStringLiteral("取消")); });
  xinput::Click(Centre(window->SpeedButton23));
  ASSERT_TRUE(Await([&] { return dialogsShown == 2 && boxes.Pending() == 0 && !QApplication::activeModalWidget() &&
                                 !report::ProgressWindow().isVisible(); },
                    "开始打印 did not end"));
  EXPECT_EQ(window->rpPreview1->PageCount(), shown) << "the window's preview lost its labels";
  EXPECT_EQ(label->text(), said);
  window->Close();
}

}  // namespace
