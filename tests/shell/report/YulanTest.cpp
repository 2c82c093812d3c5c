// The report preview window: a fresh window per print, its zoom menu and paging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/Preview.h"
#include "report/preview/PreviewFind.h"
#include "report/script/DataSets.h"
#include "shell/report/Yulan.h"
#include "support/Drive.h"

using namespace platform::ui;

namespace {

// Three pages of one memo each.
void ThreePages(report::TrpReport& rep) {
  report::TemplateBuilder b(rep);
  // The page number goes into each memo, giving 第1页内容, 第2页内容 and 第3页内容. The find test depends on
  // this: 第3页 occurs on the last page alone, so landing there proves the search looked beyond the
  // page on view.
  for (int i = 1; i <= 3; ++i) {
    report::TrpPage& page = b.AddPage();
    b.AddBand(page, report::btPageHeader, 20, 40);
    b.AddMemo(page, QRect(40, 25, 300, 24), {QStringLiteral("第%1页内容").arg(i)});
  }
}

TEST(YulanTest, EachPrintGetsAFreshWindowAndTheButtonsDriveThePreview) {
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  report::TrpReport rep;
  ThreePages(rep);
  QList<shell::report::TfrmYulan*> seen;
  auto check = [&](TForm& f) {
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    seen << &form;
    EXPECT_EQ(form.Caption(), QStringLiteral("打印预览"));
    EXPECT_EQ(shell::report::frmYulan, &form);
    EXPECT_EQ(form.rpPreview1->PageCount(), 3);
    // The clicks separate neighbouring buttons by where they land. SpeedButton6 reaches page 3.
    // After SpeedButton3 a single step forward gives page 2, so SpeedButton3 went to page 1; one
    // page back would have ended on 3 again.
    test_support::Click(form.SpeedButton6);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    test_support::Click(form.SpeedButton5);  // 下页 on the last page stays there
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    test_support::Click(form.SpeedButton3);
    test_support::Click(form.SpeedButton5);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 2);
    // The zoom entry is picked by position, so reordering the menu breaks this step.
    test_support::Choose(form.PopupMenu1->Items()->Items(4));  // 50%
    EXPECT_DOUBLE_EQ(form.rpPreview1->Zoom, 0.5);
    test_support::Click(form.SpeedButton2);
    EXPECT_EQ(form.rpPreview1->ZoomMode, report::zmPageWidth);
    return mrCancel;
  };
  // One expectation is queued for each PreviewReport call below, and Pending() at 0 shows that
  // both were used.
  boxes.ExpectModal("frmYulan", check);
  boxes.ExpectModal("frmYulan", check);
  shell::report::PreviewReport(rep);
  EXPECT_EQ(shell::report::frmYulan, nullptr);
  shell::report::PreviewReport(rep);
  // The stored pointers are only counted, because the windows are closed by now.
  EXPECT_EQ(seen.size(), 2);
  EXPECT_EQ(rep.Preview, nullptr);  // the report's own preview target comes back
  EXPECT_EQ(boxes.Pending(), 0);
  Application::Reset();
}

TEST(YulanTest, FindShowsAndMarksThePageHoldingTheText) {
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  report::TrpReport rep;
  ThreePages(rep);
  auto find = [](const QString& text) {
    // The click on SpeedButton9 blocks while the search dialog is open, so the typing is queued
    // first and runs inside the dialog's own event loop. The text is captured by value because the
    // timer fires after this lambda has returned.
    QTimer::singleShot(0, [text] {
      auto* dialog = dynamic_cast<report::TrpPreviewSearchForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // Selecting everything lets the committed text replace what the box already holds.
      dialog->Edit1->selectAll();
      // Chinese comes in through the input method, committed as a whole.
      QInputMethodEvent typed;
      typed.setCommitString(text);
      QApplication::sendEvent(dialog->Edit1, &typed);
      QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    });
  };
  boxes.ExpectModal("frmYulan", [&](TForm& f) {
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    find(QStringLiteral("第3页"));
    test_support::Click(form.SpeedButton9);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    EXPECT_FALSE(form.rpPreview1->MatchRect().isEmpty());
    find(QStringLiteral("没有的"));  // not found: the view stays, nothing is said
    test_support::Click(form.SpeedButton9);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    return mrCancel;
  });
  shell::report::PreviewReport(rep);
  EXPECT_EQ(boxes.Pending(), 0);
  Application::Reset();
}

}  // namespace
