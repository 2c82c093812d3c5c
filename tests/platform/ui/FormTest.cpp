/*
 * Checks the life of forms: creation, showing, modal runs, closing, errors in handlers, sizes and
 * placement. A modal call goes to the scripted responder, which either runs the real loop through
 * RunLoop or acts on the form and returns a result itself. Since ShowModal blocks its caller,
 * tests that use the real loop queue their steps on a zero timer beforehand, and those steps run
 * inside the loop. Expectations have to be in place before the event that raises the request is
 * handled.
 */
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "TestForms.h"
#include "UiFixture.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace ui_test;

namespace {
// ShowModal through the real modal loop.
Answer RunLoop(const Request& r) { return Answer::Button(r.form->RunModalLoop()); }
}  // namespace

TEST_F(UiTest, ModalPickerFromAStayOnTopDeskStaysInFrontAndUsable) {
  auto* desk = Application::Instance().CreateForm<TfrmDesk>();
  auto* picker = Application::Instance().CreateForm<TfrmPicker>();
  auto* progress = Application::Instance().CreateForm<TfrmPicker>();  // shown during the run
  Activate(desk);
  int result = -1;
  // The click below does not return until the picker closes, so result is set by the time the
  // checks after it run.
  desk->Button1->OnClick = [&](TObject*) { result = picker->ShowModal(); };
  boxes.Expect(RequestKind::ShowModal, RunLoop);

  bool checked = false;
  // Queued before the click, this runs once the modal loop turns. The checked flag proves that it
  // ran, as a step that never fired would otherwise pass unnoticed.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(picker->isVisible());
    ASSERT_TRUE(picker->windowHandle());
    EXPECT_EQ(picker->windowHandle()->transientParent(), desk->windowHandle());
    // The picker takes on the stay-on-top flag for the run, or the desk would cover it. The flag
    // is gone again after the run, as checked below.
    EXPECT_TRUE(picker->windowFlags() & Qt::WindowStaysOnTopHint);
    // The desk, visible before the picker, takes no input.
    QTest::keyClicks(desk->Edit1, "9");
    EXPECT_EQ(desk->Edit1->Text(), "");
    // A window shown during the run stays usable.
    progress->Show();
    QTest::keyClicks(progress->Edit1, "7");
    EXPECT_EQ(progress->Edit1->Text(), "7");
    progress->Hide();
    // The picker itself is usable: type, then Enter ends the run through the Default button.
    picker->activateWindow();
    QTest::keyClicks(picker->Edit1, "123");
    // Enter on the edit presses the default button, whose result mrOk ends the loop and becomes
    // the value of ShowModal.
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    checked = true;
  });
  QTest::mouseClick(desk->Button1, Qt::LeftButton);

  EXPECT_TRUE(checked);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(picker->Edit1->Text(), "123");
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(picker->closes, 1);
  EXPECT_FALSE(picker->windowFlags() & Qt::WindowStaysOnTopHint);
  QTest::keyClicks(desk->Edit1, "5");
  EXPECT_EQ(desk->Edit1->Text(), "5") << "the desk takes input again";
}

TEST_F(UiTest, ModalRunEndsOnlyWhenTheResultSticks) {
  auto* picker = Application::Instance().CreateForm<TfrmPicker>();
  boxes.Expect(RequestKind::ShowModal, RunLoop);
  // 确定 refuses while the box is empty (its handler takes the result back).
  picker->BitBtn1->OnClick = [picker](TObject*) {
    // The button sets its result before the handler runs, so setting mrNone here cancels the close
    // and the loop goes on.
    if (picker->Edit1->Text().isEmpty()) picker->SetModalResult(mrNone);
  };
  int step = 0;
  // The function captures itself by reference to queue its next step. It stays alive long enough
  // because ShowModal returns only after the last step.
  std::function<void()> drive = [&] {
    switch (step++) {
      case 0:
        test_support::Click(picker->BitBtn1);
        EXPECT_TRUE(picker->isVisible());
        // The second step waits for another turn of the loop, which shows that the refused click
        // did not end the run.
        QTimer::singleShot(0, drive);
        break;
      case 1:
        picker->Close();  // Close() of a modal form: mrCancel
        break;
    }
  };
  QTimer::singleShot(0, drive);
  EXPECT_EQ(picker->ShowModal(), mrCancel);
  EXPECT_EQ(picker->ModalResult(), mrCancel);
  EXPECT_EQ(picker->shows, 1);
  EXPECT_EQ(picker->hides, 1);
}

TEST_F(UiTest, ScriptedShowModalRunsTheShowAndCloseHandlers) {
  auto* picker = Application::Instance().CreateForm<TfrmPicker>();
  // No loop runs here: the lambda acts on the shown form and its return value becomes the answer.
  // The show and close handlers still run once each, as the counts below confirm.
  boxes.ExpectModal("TfrmPicker", [](TForm& f) {
    auto& p = static_cast<TfrmPicker&>(f);
    p.Edit1->SetText("42");
    test_support::Click(p.BitBtn1);
    return p.ModalResult();
  });
  EXPECT_EQ(picker->ShowModal(), mrOk);
  EXPECT_EQ(picker->Edit1->Text(), "42");
  EXPECT_EQ(picker->shows, 1);
  EXPECT_EQ(picker->closes, 1);
  EXPECT_FALSE(picker->isVisible());
}

TEST_F(UiTest, FormShowFiresOnEveryShowButNotOnARestore) {
  auto* f = Application::Instance().CreateForm<TfrmPicker>();
  f->Show();
  // Minimising and restoring changes the window state without a new show, so the count stays at 1
  // until Hide and Show raise it to 2.
  f->SetWindowState(wsMinimized);
  f->SetWindowState(wsNormal);
  f->update();
  QApplication::processEvents();
  EXPECT_EQ(f->shows, 1);
  f->Hide();
  f->Show();
  EXPECT_EQ(f->shows, 2);
  EXPECT_EQ(f->hides, 1);
}

TEST_F(UiTest, AnErrorInAHandlerShowsTheErrorBoxAndLeavesTheWindowAsItWas) {
  auto* f = Application::Instance().CreateForm<TfrmPicker>();
  Activate(f);
  f->Edit1->SetText("0001");
  f->BitBtn1->OnClick = [](TObject*) { throw std::runtime_error("数据库连接错误！"); };
  boxes.Expect(RequestKind::ErrorBox, "数据库连接错误！", Answer::Button(idOK));
  f->Edit1->setFocus();
  // Enter reaches BitBtn1 as the default button. Its exception ends in the error box instead of
  // leaving the key event, and the form stays open with its text.
  QTest::keyClick(f->Edit1, Qt::Key_Return);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->Edit1->Text(), "0001");
  EXPECT_EQ(f->ModalResult(), mrOk) << "the result was set before the handler, as usual";

  // Timers and posted calls run inside the same guard.
  auto* timer = new TTimer(f);
  timer->SetInterval(1);
  timer->OnTimer = [timer](TObject*) {
    // Switched off before the throw, or the 1 ms timer would fire again and raise an error box
    // that nothing expects.
    timer->SetEnabled(false);
    throw Exception("计时错误");
  };
  // Queued after the timer is set up but still in time, because the timer can fire only once
  // qWaitFor runs the event loop.
  boxes.Expect(RequestKind::ErrorBox, "计时错误", Answer::Button(idOK));
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Pending() == 0; })) << boxes.Pending();
  f->PostToSelf([] { throw Exception("延后错误"); });
  // The posted call waits for the event loop too, so this expectation is in place before it
  // throws.
  boxes.Expect(RequestKind::ErrorBox, "延后错误", Answer::Button(idOK));
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Pending() == 0; })) << boxes.Pending();
  EXPECT_TRUE(f->isVisible());
}

TEST_F(UiTest, CreateFormMakesTheMainFormAndScreenListsEveryLiveForm) {
  struct TfrmMain : TForm {
    TLabel* Label1;
    // Starts at -1 to tell a FormCreate that never ran from one that ran without the label (0) or
    // with it (1).
    int createdWithLabel = -1;
    TfrmMain() {
      Label1 = new TLabel(this, "x");
      Label1->SetName("Label1");
      auto* p = new TPanel(this);
      p->SetName("Panel1");
      auto* e = new TEdit(p);
      e->SetName("Edit1");
      auto* t = new TTimer(this);
      t->SetName("Timer1");
    }
    // Runs after the constructor has finished, so the controls built there can be used.
    void FormCreate() override { createdWithLabel = Label1 != nullptr; }
  };
  Application& app = Application::Instance();
  auto* main = app.CreateForm<TfrmMain>();
  auto* other = app.CreateForm<TfrmPicker>();
  // The first form created becomes the main form; later ones leave that unchanged.
  EXPECT_EQ(app.MainForm(), main);
  EXPECT_EQ(main->createdWithLabel, 1);
  EXPECT_EQ(Screen::Instance().Forms(), (QList<TForm*>{main, other}));

  QStringList names;
  for (QObject* c : main->Components()) names << c->objectName();
  // The list is flat and in creation order: Edit1 sits on Panel1 yet counts among the form's
  // components.
  EXPECT_EQ(names, QStringList({"Label1", "Panel1", "Edit1", "Timer1"}));
  EXPECT_EQ(main->FindComponent("Edit1")->parent(), main->FindComponent("Panel1"));

  // Closing the main form in a test hides it and ends nothing else.
  main->Show();
  main->Close();
  // Closing the main form marks the application as terminated, while both forms stay alive and
  // listed.
  EXPECT_TRUE(app.Terminated());
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(Screen::Instance().FormCount(), 2);
}

TEST_F(UiTest, CloseActionsHideFreeOrKeepTheForm) {
  int destroyed = 0;
  // Takes the role of main form, so that closing the second form below does not terminate the
  // application.
  Application::Instance().CreateForm<TfrmPicker>();  // the main form
  auto* f = Application::Instance().CreateForm<TfrmPicker>();
  // Turns null when the form is destroyed, so it can be tested after the free where f itself would
  // dangle.
  QPointer<TForm> guard(f);
  f->destroyCount = &destroyed;
  f->Show();
  f->closeAction = caNone;
  f->Close();
  EXPECT_TRUE(f->isVisible());
  f->closeAction = caHide;
  f->Close();
  EXPECT_FALSE(f->isVisible());
  f->Show();
  f->closeAction = caFree;
  f->Close();
  EXPECT_TRUE(guard) << "freed after the running handler";
  // The free is deferred to the event loop, because Close may be called from one of the form's own
  // handlers, which still needs the object.
  QApplication::processEvents();
  EXPECT_FALSE(guard);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Screen::Instance().FormCount(), 1);
}

TEST_F(UiTest, ClientSizeExcludesFrameAndMenuBar) {
  auto* desk = Application::Instance().CreateForm<TfrmDesk>();  // sizeable, with a menu
  EXPECT_EQ(desk->ClientWidth(), 500);
  EXPECT_EQ(desk->ClientHeight(), 300);
  // The frame adds 8 to the client width: 500 + 8 = 508.
  EXPECT_EQ(desk->Width(), 508);
  EXPECT_GT(desk->Height(), 300 + 27) << "caption, borders and the menu bar";
  EXPECT_EQ(desk->Client()->y(), desk->MenuBar()->height());

  auto* picker = Application::Instance().CreateForm<TfrmPicker>();  // dialog border
  // Going the other way, the dialog border takes 6 from the width and 25 from the height, so 306
  // by 145 leaves 300 by 120.
  picker->SetBounds(10, 20, 306, 145);
  EXPECT_EQ(picker->ClientWidth(), 300);
  EXPECT_EQ(picker->ClientHeight(), 120);
  EXPECT_EQ(picker->Left(), 10);
  EXPECT_EQ(picker->Top(), 20);
}

TEST_F(UiTest, StartRoutinesRunBeforeTheFirstFormAndStopsInReverse) {
  QStringList log;
  Application& app = Application::Instance();
  app.AddStartStop([&] { log << "start a"; }, [&] { log << "stop a"; });
  app.AddStartStop([&] { log << "start b"; }, [&] { log << "stop b"; });
  // Registering a pair runs nothing; the start routines wait for the first CreateForm.
  EXPECT_TRUE(log.isEmpty());
  struct Logged : TForm {
    QStringList* log;
    explicit Logged(QStringList* l) : log(l) { *log << "form"; }
    void FormDestroy() override { *log << "destroy"; }
  };
  app.CreateForm<Logged>(&log);
  // Reset destroys the forms first and then runs the stop routines, last registered first, so a
  // form can still use in FormDestroy what the start routines set up.
  Application::Reset();
  EXPECT_EQ(log, QStringList({"start a", "start b", "form", "destroy", "stop b", "stop a"}));
}

TEST_F(UiTest, UnplacedWindowsOpenCentredDialogsOnTheirOpenerWindowsOnTheScreen) {
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  auto centre = [](const QWidget* w) { return w->frameGeometry().center(); };
  auto* desk = Application::Instance().CreateForm<TfrmDesk>();
  Activate(desk);
  // The distance is the sum of the horizontal and vertical offsets between the two centres.
  EXPECT_LE((centre(desk) - free.center()).manhattanLength(), 16);  // within the frame's margins

  desk->SetBounds(40, 30, desk->Width(), desk->Height());  // moved by code: stays there
  auto* picker = Application::Instance().CreateForm<TfrmPicker>();
  QPoint seen;
  // The position is read while the picker is shown, at the moment the request is answered.
  boxes.Expect(RequestKind::ShowModal, [&](const Request& r) {
    seen = centre(r.form);
    return Answer::Button(mrCancel);
  });
  desk->Button1->OnClick = [&](TObject*) { picker->ShowModal(); };
  QTest::mouseClick(desk->Button1, Qt::LeftButton);
  EXPECT_EQ(desk->Left(), 40);
  EXPECT_LE((seen - centre(desk)).manhattanLength(), 16);

  // A maximised window opens maximised; where it comes back to when restored (and where it
  // stands where nothing maximises it) is centred on the window it was opened from too.
  auto* list = Application::Instance().CreateForm<TfrmPicker>();
  list->SetBorderStyle(bsSizeable);
  list->SetWindowState(wsMaximized);
  QRect restored;
  bool maximised = false;
  boxes.Expect(RequestKind::ShowModal, [&](const Request& r) {
    // For a maximised window this is the rectangle it returns to when restored, not the one it
    // fills now.
    restored = r.form->normalGeometry();
    maximised = r.form->isMaximized();
    return Answer::Button(mrCancel);
  });
  desk->Button1->OnClick = [&](TObject*) { list->ShowModal(); };
  QTest::mouseClick(desk->Button1, Qt::LeftButton);
  EXPECT_TRUE(maximised);
  EXPECT_EQ(restored.size(), QSize(300, 120));  // its own size, not the screen's
  EXPECT_LE((restored.center() - centre(desk)).manhattanLength(), 16);

  // A window placed by code keeps its place.
  auto* placed = Application::Instance().CreateForm<TfrmPicker>();
  // SetBounds before the first show counts as placing the window, so Show does not centre it.
  placed->SetBounds(10, 20, 306, 145);
  placed->Show();
  EXPECT_EQ(placed->Left(), 10);
  EXPECT_EQ(placed->Top(), 20);
}
