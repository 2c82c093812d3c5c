#pragma once
// A designer window on a one-page report, shown offscreen, with no system printers; boxes and
// dialogs go through a scripted responder.
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/base/ProgramDir.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/BandView.h"
#include "report/MemoView.h"
#include "report/PictureView.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/designer/BandTypesForm.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/PropertyRows.h"
#include "support/Drive.h"
#include "support/XInput.h"

class DesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    platform::SetProgramDir(home.path());  // the preferences file of each test starts empty
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
    report::ResetEnginePrinter();
    report::SetErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
    report::designer::RegisterDesigner();
    rep.Pages().Add();
  }
  void TearDown() override {
    if (form) form->Free();
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    report::SetDesignerClass(nullptr);
    report::SetErrorBoxHook(nullptr);
    report::ActiveReport = nullptr;
    platform::print::SetCatalogue(nullptr);
    report::ResetEnginePrinter();
    platform::ui::Application::Reset();
    platform::SetProgramDir(QString());
  }
  report::TrpPage& page() { return *rep.Pages().PageAt(0); }
  template <class T>
  T* Add(int l, int t, int w, int h) {
    auto v = std::make_unique<T>();
    report::ActiveReport = &rep;
    v->MakeUniqueName();
    v->SetGeometry(l, t, w, h);
    return static_cast<T*>(page().Add(std::move(v)));
  }
  report::TrpBandView* AddBand(int type, int top, int height) {
    auto* b = Add<report::TrpBandView>(0, top, 0, height);
    b->SetBandType(type);
    return b;
  }
  void Open() {
    report::ActiveReport = &rep;
    form = platform::ui::Application::Instance().CreateForm<report::designer::TrpDesignerForm>(true);
    form->resize(1200, 900);
    form->Show();
    form->EditAfterInsert = false;  // tests that want the editor after an insertion say so
    QCoreApplication::processEvents();
  }
  QWidget* surface() { return form->Surface(); }
  // The pointer brought to `p` on the sheet, the move handed to the sheet before what follows.
  // Under X the server's motion reaches the program only when it reads its events: a press sent at
  // once could find the sheet without the insert tool's cross, and the click would insert nothing.
  // The pointer comes from a point beside, as a hand brings it: one resting there already (a
  // window opened under it, a press sent straight to the sheet) would make no move. Each move is
  // read before the next: two moves read at once are folded into the last, and a move to where
  // the program last saw the pointer is no move at all.
  void PointTo(QPoint p) {
    namespace xinput = testing_support::xinput;
    if (!xinput::Available()) {
      QTest::mouseMove(surface(), p);
      return;
    }
    // A window just opened may not be on the screen yet: the pointer would move over nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surface()->window())) << "the designer never came on the screen";
    const QPoint global = surface()->mapToGlobal(p);
    const auto moveTo = [this](QPoint to) {
      xinput::MoveTo(to);
      xinput::Sync();
      return xinput::ReadUpTo(surface()->window()->winId());
    };
    ASSERT_TRUE(moveTo(global + QPoint(1, 0))) << "the pointer's move never reached the program";
    ASSERT_TRUE(moveTo(global)) << "the pointer's move never reached the program";
  }
  void Click(QPoint p, Qt::KeyboardModifiers mods = {}) {
    PointTo(p);
    QTest::mouseClick(surface(), Qt::LeftButton, mods, p);
  }
  // A press, moves in steps, and the release.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    PointTo(from);
    QTest::mousePress(surface(), Qt::LeftButton, mods, from);
    for (int i = 1; i <= 4; ++i) {
      QPoint p = from + (to - from) * i / 4;
      QMouseEvent move(QEvent::MouseMove, p, surface()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
      QCoreApplication::sendEvent(surface(), &move);
    }
    QTest::mouseRelease(surface(), Qt::LeftButton, mods, to);
  }
  // Types a value into the inspector row of that name and presses Enter.
  void TypeProperty(const QString& name, const QString& text) {
    auto* insp = form->Inspector();
    int row = insp->IndexOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    QTest::mouseClick(insp->PaintBox1, Qt::LeftButton, {}, QPoint(10, row * insp->LineHeight + 3));
    insp->Edit1->selectAll();
    test_support::TypeInto(insp->Edit1, text);
    QTest::keyClick(insp->Edit1, Qt::Key_Return);
  }

  QTemporaryDir home;
  report::TrpReport rep;
  report::designer::TrpDesignerForm* form = nullptr;
  platform::ui::ScriptedResponder boxes;
  QStringList errors;
};
