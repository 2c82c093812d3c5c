// The engine and skinned windows: which windows get skinned, the painted frame and what its
// buttons do, dialogs, controls exempted by their Tag, and the look put back when skinning ends.
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "grid/DBGridGx.h"
#include "platform/base/ProgramDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Menus.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFrame.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"

using namespace skin;
using namespace platform::ui;

namespace {

// The engine belongs to a login form and starts switched off, so a test can prepare its windows
// before or after skinning comes on. Both orders are used, and they take different paths:
// SkinForm() on a running engine, or SetActive() over windows already listed.
class SkinEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login = Application::Instance().CreateForm<TForm>();
    engine = new TskSkinEngine(login);
    // The same index as the file below, so scheme holds the colours that the file should produce.
    scheme = skinmaker::ShippedSkins().at(3);
    file = files.Shipped(3);
  }
  void TearDown() override { Application::Reset(); }

  // Sets the client size and not the outer size, because skinning replaces the frame and may
  // change the latter.
  TForm* NewForm(int clientW = 300, int clientH = 200) {
    auto* form = Application::Instance().CreateForm<TForm>();
    form->SetClientWidth(clientW);
    form->SetClientHeight(clientH);
    return form;
  }
  // The file is set first, so a skin is loaded by the time the engine is switched on.
  void SkinOn() {
    engine->SetSkinFile(file);
    engine->SetActive(true);
  }

  skintest::SkinFiles files;
  skinmaker::SkinScheme scheme;
  QString file;
  TForm* login = nullptr;
  TskSkinEngine* engine = nullptr;
};

}  // namespace

TEST_F(SkinEngineTest, SkinFormListsAWindowOnceAndTag9999StaysUnskinned) {
  SkinOn();
  TForm* form = NewForm();
  engine->SkinForm(form);
  // The second call must find the existing entry; two entries would mean two frames competing for
  // one window.
  engine->SkinForm(form);
  int listed = 0;
  for (TskSkinWindow* w : engine->SkinWindows()) listed += w->Window() == form;
  EXPECT_EQ(listed, 1);
  EXPECT_TRUE(engine->FindSkinWindow(form)->Skinned());
  EXPECT_NE(form->Frame(), nullptr);

  TForm* exempt = NewForm();
  exempt->SetTag(9999);
  engine->SkinForm(exempt);
  // A window with this Tag, when handed over directly, is listed but not skinned. Code that finds
  // an entry must therefore still ask Skinned().
  ASSERT_NE(engine->FindSkinWindow(exempt), nullptr);
  EXPECT_FALSE(engine->FindSkinWindow(exempt)->Skinned());
  EXPECT_EQ(exempt->Frame(), nullptr);
}

TEST_F(SkinEngineTest, MissingFileChangesNothingAndDamagedFileClearsTheSkin) {
  SkinOn();
  // A file that does not exist is ignored without an exception, and the skin in use stays. The
  // damaged file further down has the opposite effect.
  engine->SetSkinFile(files.Path(QStringLiteral("gone.skz")));
  EXPECT_EQ(engine->SkinFile(), file);
  EXPECT_TRUE(engine->IsSkinning());

  TForm* form = NewForm();
  engine->SkinForm(form);
  const QString bad = files.Write(QStringLiteral("bad.skz"), QByteArray("SK not a skin at all, not at all"));
  try {
    engine->SetSkinFile(bad);
    ADD_FAILURE() << "a damaged archive was accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Failed to read skin file!"));
  }
  // The exception alone does not tell the whole state: by the time it arrives the engine has
  // dropped the old skin too, and windows already skinned have lost their frame.
  EXPECT_TRUE(engine->SkinFile().isEmpty());
  EXPECT_FALSE(engine->Ready());
  EXPECT_FALSE(engine->IsSkinning());
  EXPECT_EQ(form->Frame(), nullptr);  // the standard look again
}

TEST_F(SkinEngineTest, SkinnedFrameKeepsTheClientAndPaintsTheSkin) {
  TForm* form = NewForm(320, 180);
  auto* edit = new TEdit(form);
  edit->SetBounds(10, 10, 100, 22);
  form->Show();
  // Listed while the engine is off; the frame comes when SkinOn() follows.
  engine->SkinForm(form);
  SkinOn();
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 180);
  // The skin's own measures become the window's margins. The client keeps its 320 by 180, so the
  // outer window takes up the difference.
  EXPECT_EQ(form->NonClient().top(), engine->Reader().GetBitmap(SKIN2_TITLEBAR1)->height());
  EXPECT_EQ(form->NonClient().left(), engine->LeftBorderWidth);

  const QImage shot = form->grab().toImage();
  const QMargins m = form->NonClient();
  // The picture includes the frame, so the margins are added to the client point (200, 150). That
  // point lies clear of the edit, which ends at x = 110 and y = 32.
  EXPECT_EQ(shot.pixelColor(m.left() + 200, m.top() + 150), scheme.form);
  // The title's middle piece is stretched across the bar.
  const QImage middle = *engine->Reader().GetBitmap(SKIN2_TITLEBAR2);
  // The piece is stretched sideways only, so row 13 of the window must show row 13 of the bitmap.
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, 13), middle.pixelColor(0, 13));
  // The outer border line is the skin's.
  EXPECT_EQ(shot.pixelColor(0, shot.height() / 2),
            engine->Reader().GetBitmap(SKIN2_FORMLEFTBORDER)->pixelColor(0, 0));
  EXPECT_EQ(edit->style(), engine->Style());

  // Switching off has to undo everything: the frame goes, the client size stays and the controls
  // lose the engine's style.
  engine->SetActive(false);
  EXPECT_EQ(form->Frame(), nullptr);
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 180);
  EXPECT_NE(edit->style(), engine->Style());
  EXPECT_NE(form->grab().toImage().pixelColor(200, 150), scheme.form);
}

TEST_F(SkinEngineTest, CaptionButtonsActOnReleaseAndTitleDoubleClickMaximises) {
  SkinOn();
  TForm* form = NewForm();
  form->Show();
  engine->SkinForm(form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  auto* frame = qobject_cast<SkinFrame*>(form->Frame());
  ASSERT_NE(frame, nullptr);
  // The frame is composed before a button's rectangle is asked for, so that the rectangle fits the
  // window's present size. This is done again further down, after maximising and restoring.
  frame->Compose();
  const QRect close = frame->ButtonRect(SkinFrame::CloseBtn);
  ASSERT_TRUE(close.isValid());

  // Pressed on close, released elsewhere: nothing happens.
  QTest::mouseMove(frame, close.center());
  // The press only arms the button. The release at (60, 12) falls on the title, so the window has
  // to stay open.
  QTest::mousePress(frame, Qt::LeftButton, {}, close.center());
  QTest::mouseMove(frame, QPoint(60, 12));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(60, 12));
  EXPECT_TRUE(form->isVisible());

  // Double-click on the title toggles maximise and restore.
  const QRect before = form->geometry();
  QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(60, 12));
  EXPECT_TRUE(engine->FindSkinWindow(form)->IsMaximized());
  QTest::mouseDClick(form->Frame(), Qt::LeftButton, {}, QPoint(60, 12));
  EXPECT_FALSE(engine->FindSkinWindow(form)->IsMaximized());
  // Restoring must bring back the exact position and size, not just the state.
  EXPECT_EQ(form->geometry(), before);

  frame->Compose();
  const QPoint c = frame->ButtonRect(SkinFrame::CloseBtn).center();
  QTest::mouseMove(frame, c);
  QTest::mousePress(frame, Qt::LeftButton, {}, c);
  QTest::mouseRelease(frame, Qt::LeftButton, {}, c);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(SkinEngineTest, FormsThatExistAreSkinnedWhenSkinningComesOn) {
  TForm* listWindow = NewForm();
  TForm* exempt = NewForm();
  exempt->SetTag(9999);
  // Sent by hand, as no main form is started in this test; the engine thereby learns that the main
  // form is up.
  emit Screen::Instance().MainFormShown(login);
  SkinOn();
  EXPECT_NE(listWindow->Frame(), nullptr);
  // Unlike a direct SkinForm(), the pass over existing forms does not even list an exempt window,
  // so the lookup gives a null pointer here.
  EXPECT_EQ(engine->FindSkinWindow(exempt), nullptr);
  EXPECT_NE(login->Frame(), nullptr);

  // A second engine (on another form) passes over the forms the first one skins: they say so.
  EXPECT_EQ(SendSkinMessage(listWindow, SKINMSG_SKINNED), 1);
  TForm* other = NewForm();
  auto* second = new TskSkinEngine(other);
  second->SetSkinFile(files.Shipped(1));
  second->SetActive(true);
  // Runs the pass over all forms at once. It must leave out every form that answers 1 to
  // SKINMSG_SKINNED, or two engines would fight over one frame.
  second->SkinAllFormsNow();
  EXPECT_EQ(second->FindSkinWindow(listWindow), nullptr);
  EXPECT_EQ(second->FindSkinWindow(login), nullptr);
  // Switched off, a skinned window answers nothing.
  engine->SetActive(false);
  // The answer follows the present look and not the list of windows, so a form that is switched
  // off is free for another engine.
  EXPECT_EQ(SendSkinMessage(listWindow, SKINMSG_SKINNED), 0);
}

TEST_F(SkinEngineTest, MessageBoxGetsTheFrameAndItsCloseBoxIsCancel) {
  SkinOn();
  QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("保存吗？"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  box.show();
  // The box was not handed to SkinForm(), and no events are processed in between: the engine picks
  // it up while it is being shown.
  TskSkinWindow* w = engine->FindSkinWindow(&box);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->Frame(), nullptr);
  // The skin draws its own title bar, so the system's has to go.
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  w->CloseWindow();
  EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Cancel));

  // The switch is looked at when a dialog appears; changing it now affects the next box.
  engine->SkinDialogs = false;
  QMessageBox plain(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("完成"));
  plain.show();
  EXPECT_EQ(engine->FindSkinWindow(&plain), nullptr);
}

TEST_F(SkinEngineTest, ControlsTakeTheSkinAndGetTheirOwnLookBack) {
  TForm* form = NewForm();
  auto* label = new TLabel(form);
  // The label gets a text colour of its own, so that the end of the test can tell a restored
  // palette from a default one.
  label->SetColor(QColor(Qt::red));
  QPalette red = label->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  label->setPalette(red);
  auto* exempt = new TEdit(form);
  exempt->SetTag(9999);
  QPalette yellow = exempt->palette();
  yellow.setColor(QPalette::Base, Qt::yellow);
  exempt->setPalette(yellow);
  auto* check = new TCheckBox(form, QStringLiteral("续借"));
  auto* button = new TButton(form);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  // The controls exist when the form is listed, and the skin comes afterwards. The control added
  // further down covers the other order.
  engine->SkinForm(form);
  form->Show();
  SkinOn();

  const QColor text = engine->GetSkinColor(SKIN2_CONTROLFONTCOLOR);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), text);
  EXPECT_EQ(check->palette().color(QPalette::WindowText), text);
  EXPECT_EQ(exempt->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(exempt->palette().color(QPalette::Window), yellow.color(QPalette::Window));
  EXPECT_NE(exempt->style(), engine->Style());
  EXPECT_EQ(button->style(), engine->Style());

  // Space released on a focused skinned button clicks it once.
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 1);

  // A control made after the window was listed is skinned when the window shows again.
  form->Hide();
  auto* later = new TCheckBox(form, QStringLiteral("后来"));
  // Showing the window makes the engine look through its controls again; without that the new
  // check box would keep the standard look.
  form->Show();
  EXPECT_EQ(later->style(), engine->Style());

  engine->SetActive(false);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_NE(check->palette().color(QPalette::WindowText), text);
  EXPECT_NE(check->style(), engine->Style());
  // With the engine off every event reaches the control as before.
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
}

TEST_F(SkinEngineTest, MainMenuMovesIntoTheClientAndBack) {
  TForm* form = NewForm(300, 200);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(menu, QStringLiteral("系统设置"));
  menu->Items()->Add(file);
  file->Add(new TMenuItem(file, QStringLiteral("参数设置")));
  form->SetMenu(menu);
  auto* top = new TEdit(form);
  top->SetBounds(10, 10, 100, 22);
  auto* bottom = new TButton(form);
  bottom->SetBounds(10, 160, 80, 25);
  // Three kinds of anchoring are tried, because the client grows by the height of the menu bar and
  // anchored controls react to that growth by themselves.
  bottom->SetAnchors(akLeft | akBottom);
  auto* both = new TMemo(form);
  both->SetBounds(150, 10, 100, 120);
  both->SetAnchors(akLeft | akTop | akBottom);
  form->Show();
  engine->SkinForm(form);
  SkinOn();

  TskSkinWindow* w = engine->FindSkinWindow(form);
  const int h = w->MenuBarHeight();
  ASSERT_GT(h, 0);
  EXPECT_EQ(form->MenuBar(), nullptr);  // the form's own bar is gone
  // The bar now takes up room inside the client, so the client grows by h and the controls keep
  // their space.
  EXPECT_EQ(form->ClientHeight(), 200 + h);
  EXPECT_EQ(top->Top(), 10 + h);
  // Suppose h is 20: the button moves to 180 in a client of 220, and the gap below it stays 15, as
  // with 200 - 160 - 25 before.
  EXPECT_EQ(bottom->Top(), 160 + h);  // same distance from the bottom
  EXPECT_EQ(both->Top(), 10 + h);
  // Anchored at top and bottom, the memo would stretch to 120 + h when the client grows. It must
  // be moved down as a whole instead.
  EXPECT_EQ(both->Height(), 120);

  engine->SetActive(false);
  // The form's own bar returns, and sizes and positions must come back exactly, or they would
  // drift with every change of skin.
  EXPECT_NE(form->MenuBar(), nullptr);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(top->Top(), 10);
  EXPECT_EQ(bottom->Top(), 160);
  EXPECT_EQ(both->Top(), 10);
  EXPECT_EQ(both->Height(), 120);
}

TEST_F(SkinEngineTest, GridFixedCellsTakeTheFormColourAndGetTheirOwnBack) {
  TForm* form = NewForm();
  auto* grid = new grid::TDBGridGx(form);
  grid->SetFixedColor(QColor(Qt::red));
  engine->SkinForm(form);
  SkinOn();
  EXPECT_EQ(grid->FixedColor(), scheme.form);
  EXPECT_EQ(grid->horizontalScrollBar()->style(), engine->Style());
  engine->SetActive(false);
  // The colour set before skinning had to be remembered when the skin took over; the skin's colour
  // must not stay behind.
  EXPECT_EQ(grid->FixedColor(), QColor(Qt::red));
  EXPECT_NE(grid->horizontalScrollBar()->style(), engine->Style());
}

TEST_F(SkinEngineTest, EditsGetSkinnedBordersAndMemosSkinnedScrollBars) {
  TForm* form = NewForm();
  auto* edit = new TEdit(form);
  edit->SetBounds(10, 10, 120, 24);
  auto* memo = new TMemo(form);
  memo->SetBounds(10, 50, 200, 100);
  engine->SkinForm(form);
  form->Show();
  SkinOn();
  const QColor border = engine->GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  // A pixel on the left edge, halfway down the 24-pixel-high edit, where nothing but the border is
  // painted.
  EXPECT_EQ(edit->grab().toImage().pixelColor(0, 12), border);
  EXPECT_EQ(memo->verticalScrollBar()->style(), engine->Style());
  EXPECT_EQ(memo->grab().toImage().pixelColor(0, 50), border);
}

TEST_F(SkinEngineTest, EnterOnAnOpenBarItemWithoutSubItemsRunsIt) {
  TForm* form = NewForm();
  auto* menu = new TMainMenu(form);
  auto* help = new TMenuItem(menu, QStringLiteral("帮助"));
  int runs = 0;
  help->OnClick = [&](TObject*) { ++runs; };
  menu->Items()->Add(help);
  form->SetMenu(menu);
  engine->SkinForm(form);
  form->Show();
  SkinOn();
  // The skinned bar is a child of the client, so it is searched for there and not through the
  // form's MenuBar().
  auto* bar = form->Client()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->style(), engine->Style());
  bar->setFocus();
  // Marks the first item as active, as it would be when reached by keyboard. It has no sub-menu to
  // open, so Enter has to run its OnClick.
  bar->setActiveAction(bar->actions().value(0));
  QTest::keyClick(bar, Qt::Key_Return);
  EXPECT_EQ(runs, 1);
}

TEST_F(SkinEngineTest, BareNameIsFoundInTheProgramFolder) {
  const QString before = platform::ProgramDir();
  QTemporaryDir program;
  QFile::copy(file, program.filePath(QStringLiteral("mdd_autum.skz")));
  // The program folder is a global setting. It is put back right after the skin is set, before the
  // checks, so other tests do not see the temporary folder.
  platform::SetProgramDir(program.path());
  engine->SetSkinFile(QStringLiteral("mdd_autum.skz"));
  platform::SetProgramDir(before);
  // The engine keeps the full path it found, not the bare name, so the skin can still be found
  // after the program folder changes.
  EXPECT_EQ(engine->SkinFile(), QFileInfo(program.filePath(QStringLiteral("mdd_autum.skz"))).absoluteFilePath());
  EXPECT_TRUE(engine->Ready());
}

TEST_F(SkinEngineTest, ASkinChosenFromTheSkinnedBarSwitchesCleanly) {
  TForm* form = NewForm();
  auto* menu = new TMainMenu(form);
  auto* skins = new TMenuItem(menu, QStringLiteral("选择皮肤"));
  menu->Items()->Add(skins);
  auto* spring = new TMenuItem(skins, QStringLiteral("春"));
  skins->Add(spring);
  const QString springFile = files.Shipped(1);
  // This runs while the click on the skinned bar's own menu is still being handled.
  // SetActive(false) takes that very bar away, so the bar must outlive the call and be deleted
  // later.
  spring->OnClick = [&](TObject*) {
    engine->SetActive(false);
    engine->SetSkinFile(springFile);
    engine->SetActive(true);
  };
  form->SetMenu(menu);
  engine->SkinForm(form);
  form->Show();
  SkinOn();
  // The second round starts from the bar that the first switch built. It is looked up afresh,
  // because the earlier one is gone by then.
  for (int round = 0; round < 2; ++round) {
    auto* bar = form->Client()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* sub = bar->actions().value(0)->menu();
    ASSERT_NE(sub, nullptr);
    sub->actions().value(0)->trigger();
    // Carries out the deferred deletions now; otherwise the old bar could still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(engine->GetFormColor(), skinmaker::ShippedSkins().at(1).form);
    EXPECT_EQ(form->Client()->findChildren<QMenuBar*>().size(), 1);
  }
}

TEST_F(SkinEngineTest, AClientLaidOutByALayoutStartsBelowTheSkinnedMenuBar) {
  // A client holding a main window in a layout, and a plain widget placed by hand.
  TForm* form = NewForm(400, 300);
  auto* menu = new TMainMenu(form);
  menu->Items()->Add(new TMenuItem(menu, QStringLiteral("文件")));
  form->SetMenu(menu);
  auto* layout = new QVBoxLayout(form->Client());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QMainWindow(form->Client());
  // A QMainWindow is a separate window by default. This flag makes it an ordinary child that the
  // layout can place inside the client.
  inner->setWindowFlags(Qt::Widget);
  auto* tools = new QToolBar(inner);
  auto* save = new TSpeedButton(tools, QStringLiteral("保存"));
  int saves = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  tools->addWidget(save);
  inner->addToolBar(tools);
  inner->setCentralWidget(new QWidget(inner));
  layout->addWidget(inner);
  // Not part of the layout, so the layout cannot make room for it; the skin has to move it itself,
  // from 5 to 5 + h.
  auto* loose = new QWidget(form->Client());
  loose->setGeometry(300, 5, 40, 20);
  form->Show();
  engine->SkinForm(form);
  SkinOn();
  // Lets the pending layout work happen before positions are read.
  QCoreApplication::processEvents();

  const int h = engine->FindSkinWindow(form)->MenuBarHeight();
  ASSERT_GT(h, 0);
  EXPECT_GE(inner->y(), h);
  EXPECT_EQ(loose->y(), 5 + h);
  // The tool button is pressed where it shows, below the bar.
  const QPoint centre = save->mapTo(form->Client(), save->rect().center());
  EXPECT_GT(centre.y(), h);
  // Asks which widget lies at that point, so a menu bar or another widget covering the button
  // would be noticed.
  EXPECT_EQ(form->Client()->childAt(centre), save);
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_EQ(saves, 1);

  engine->SetActive(false);
  // Both ways of making room must be undone: the one for the layout and the move of the single
  // widget.
  EXPECT_EQ(inner->y(), 0);
  EXPECT_EQ(loose->y(), 5);
}

TEST_F(SkinEngineTest, ABuiltInSkinTravelsWithTheFormAndLoadsFromThere) {
  // Two conditions are tested in turn: the engine must be in design mode, and then it must have a
  // skin file. Each refusal is an exception.
  EXPECT_THROW(engine->SetBuiltIn(true), Exception) << "only while the form is designed";
  engine->Designing = true;
  EXPECT_THROW(engine->SetBuiltIn(true), Exception) << "a skin file first";
  const QString second = files.Shipped(4);
  engine->SetSkinFile(file);
  engine->SetBuiltIn(true);
  engine->AdditionalBuiltInSkins()->Add()->SkinFile = second;
  QByteArray stored;
  {
    // The block ends the writing stream before the bytes are used.
    QDataStream out(&stored, QIODevice::WriteOnly);
    engine->SaveToStream(out);
  }
  // With both files deleted, the copy can load nothing from disk under the old names; whatever it
  // shows came out of the stream.
  QFile::remove(file);  // the archive now lives in the stored form only
  QFile::remove(second);

  TForm* other = NewForm();
  auto* copy = new TskSkinEngine(other);
  QDataStream in(stored);
  copy->LoadFromStream(in);
  EXPECT_TRUE(copy->BuiltIn());
  EXPECT_TRUE(copy->Ready());
  EXPECT_EQ(copy->SkinFile(), QFileInfo(file).absoluteFilePath()) << "the stored name, not the temporary copy";
  EXPECT_EQ(copy->GetFormColor(), scheme.form);
  ASSERT_EQ(copy->AdditionalBuiltInSkins()->Count(), 1);
  EXPECT_TRUE(copy->AdditionalBuiltInSkins()->Items(0)->Reader.Loaded());
  // The second skin keeps its name too, although the file of that name no longer exists. The name
  // is just a label here; the reader already holds the data.
  EXPECT_EQ(copy->AdditionalBuiltInSkins()->Items(0)->SkinFile, second);
  // No temporary copies are left behind.
  EXPECT_TRUE(QDir::temp().entryList({"SKINTMP*.skz"}).isEmpty());

  // A damaged stored form is refused with a message, not a crash.
  QByteArray broken = stored.left(stored.size() / 2);
  // Half of the stream is missing, so reading breaks off inside the stored data. The load must end
  // in the program's own Exception type, which its callers can show as a message.
  QDataStream bad(broken);
  auto* third = new TskSkinEngine(NewForm());
  EXPECT_THROW(third->LoadFromStream(bad), Exception);
}
