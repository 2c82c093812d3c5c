// Designing a label from the books list: the design entry opens the designer on the shipped
// template with the list bound, and what is saved there is what the labels print.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QToolBar>
#include <QTest>

#include "platform/base/ProgramDir.h"

#include "catalogue/Book.h"
#include "platform/print/PdfSink.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "queries/labels/LabelCommands.h"
#include "queries/labels/LabelReport.h"
#include "report/barcode/BarCodeForm.h"
#include "report/controls/RpCtrls.h"
#include "report/DesignerSeam.h"
#include "report/barcode/BarCodeView.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/FieldsWindow.h"
#include "report/engine/ReportBuild.h"
#include "shell/DataModule.h"
#include "support/ProgramFolder.h"
#include "support/Drive.h"

using namespace platform::ui;

namespace {

// Each test starts from a fresh Application, data module and book row, then drives the designer
// through Qt mouse and key events. Modal forms are answered by callbacks queued on boxes before
// the action that opens them. Results are checked by building the labels again from the template
// on disk, either as object coordinates on the prepared page or as dark pixels in a rendered PDF.
class LabelDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    // Failures raised by the responder become non-fatal test failures, so the rest of the test
    // still runs.
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    report::RegisterBarCodeView();
    report::designer::RegisterDesigner();
    Application::Instance().CreateDataModule<shell::Tdm>();
    // Fatal on purpose: the insert and the command registration below need the open connection.
    // When SetUp fails this way the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    db().Execute("insert into [书籍资料] ([书籍编号],[书籍名称],[在馆状态]) values ('TS0001','红楼梦','在馆')");
    queries::labels::RegisterCommands(&db());
  }
  void TearDown() override {
    // The checks inside a modal callback run only if its form opens. A leftover expectation means
    // they were skipped, and it fails the test here.
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    report::SetDesignerClass(nullptr);
    Application::Reset();
  }
  platform::db::Connection& db() { return shell::dm->ADOConnection1; }
  // Left of the first barcode in the first printed page of the book-code labels.
  int PrintedBarcodeLeft() {
    platform::db::Query q(&db());
    q.SetSQL(QStringLiteral("select * from [书籍资料]"));
    queries::labels::LabelReport labels(&q);
    // EXPECT rather than ASSERT, because the fatal macros return without a value and so cannot be
    // used in a function returning int.
    EXPECT_TRUE(labels.OpenTemplate(QStringLiteral("report/bookCode.rpf")));
    EXPECT_TRUE(report::engine::BuildReport(labels.rpReport1));
    report::TrpPage* page = labels.rpReport1.PreparedPages().ObjectsToPage(0);
    // A null page ends the loop at once and falls through to the failure and -1 below, the same
    // path as a page without a barcode.
    for (int i = 0; page && i < page->Count(); ++i)
      if (dynamic_cast<report::TrpBarCodeView*>(page->At(i))) return page->At(i)->Left;
    ADD_FAILURE() << "no barcode printed";
    return -1;
  }

  // Prints the book-code labels to a PDF and gives the x (in points) of the first column of the
  // first page that is dark over a tall run: the left edge of the first barcode.
  int PrintedBarcodeEdge(const QString& name) {
    platform::db::Query q(&db());
    q.SetSQL(QStringLiteral("select * from [书籍资料]"));
    queries::labels::LabelReport labels(&q);
    EXPECT_TRUE(labels.OpenTemplate(QStringLiteral("report/bookCode.rpf")));
    EXPECT_TRUE(report::engine::BuildReport(labels.rpReport1));
    const QString pdf = folder.file(name + ".pdf");
    {
      // The inner block destroys the sink before the renderer starts, so the PDF is not read while
      // the sink still holds it.
      platform::print::PdfSink sink(pdf, 150);
      EXPECT_TRUE(report::engine::PrintPrepared(labels.rpReport1, sink, QString(), 1, 0, true));
    }
    QProcess render;
    // At 72 dpi one pixel is one point, which is why the returned column can be read as points.
    // Only page 1 is rendered, as a grey PGM.
    render.start("pdftoppm", {"-r", "72", "-gray", "-f", "1", "-l", "1", pdf, folder.file(name)});
    render.waitForFinished(30000);
    QImage page(folder.file(name + "-1.pgm"));
    // pdftoppm pads the page number to the width of the page count: a 9-page PDF gives -1, a
    // 12-page one gives -01.
    if (page.isNull()) page.load(folder.file(name + "-01.pgm"));
    if (page.isNull()) {
      ADD_FAILURE() << "no rendered page";
      return -1;
    }
    for (int x = 0; x < page.width(); ++x) {
      int run = 0;
      for (int y = 0; y < page.height(); ++y) {
        // One light pixel resets the run, so 19 dark pixels followed by a light one count for
        // nothing. Needing 20 in a row keeps shorter dark strokes from being taken for a bar.
        run = qGray(page.pixel(x, y)) < 100 ? run + 1 : 0;
        if (run >= 20) return x;
      }
    }
    return -1;
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_F(LabelDesignTest, MovingTheBarcodeInTheDesignerMovesItOnThePrintedLabels) {
  // Both baselines must be taken before the designer opens, because saving there replaces the
  // template they are measured from.
  const int before = PrintedBarcodeLeft();
  const int edgeBefore = PrintedBarcodeEdge("before");
  auto* list = Application::Instance().CreateForm<catalogue::Tfrmbook>(&db());
  list->Show();
  ASSERT_TRUE(list->SpeedButton22->isEnabled());
  auto* entry = list->PopupMenu3->Items()->Items(0);
  ASSERT_EQ(entry->Caption(), QStringLiteral("设计书籍条形码"));
  boxes.ExpectModal("TrpDesignerForm", [](TForm& f) {
    auto& d = static_cast<report::designer::TrpDesignerForm&>(f);
    d.resize(1200, 900);
    d.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.DocumentName.endsWith("report/bookCode.rpf"));
    report::TrpView* bar = nullptr;
    // The loop keeps the last barcode while PrintedBarcodeLeft takes the first, so the test relies
    // on the two being the same object.
    for (int i = 0; i < d.Page()->Count(); ++i)
      if (dynamic_cast<report::TrpBarCodeView*>(d.Page()->At(i))) bar = d.Page()->At(i);
    if (!bar) {
      ADD_FAILURE() << "the template has no barcode";
      return mrCancel;
    }
    // Copied before the drag, since the drag changes bar->Left itself.
    const int left = bar->Left;
    QWidget* surface = d.Surface();
    // Object coordinates serve directly as surface pixels. A barcode with Left 100 and Width 60 is
    // grabbed at x 130 and released at x 140, so Left should become 110.
    QPoint from(bar->Left + bar->Width / 2, bar->Top + bar->Height / 2), to = from + QPoint(10, 0);
    QTest::mouseMove(surface, from);
    QTest::mousePress(surface, Qt::LeftButton, Qt::AltModifier, from);
    // Built by hand because QTest::mouseMove takes neither buttons nor modifiers, and a drag needs
    // the left button and Alt reported as held during the move.
    QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::AltModifier, to);
    EXPECT_EQ(bar->Left, left + 10);
    QTest::mouseClick(d.FileBtn3, Qt::LeftButton);
    EXPECT_FALSE(d.Modified());
    d.Close();
    return mrOk;
  });
  test_support::Choose(entry);
  EXPECT_EQ(PrintedBarcodeLeft(), before + 10);
  // On the printed sheet the bars start that much further right (a few points; the sheet is
  // rendered at 72 dpi, so the exact count depends on the printer's scaling and rounding).
  const int edgeAfter = PrintedBarcodeEdge("after");
  // Without this guard a failed baseline could pass: -1 before and 5 after would look like a shift
  // of 6.
  ASSERT_GE(edgeBefore, 0);
  // A missing edge afterwards gives -1, which makes the difference negative and fails here.
  EXPECT_GE(edgeAfter - edgeBefore, 4);
  EXPECT_LE(edgeAfter - edgeBefore, 12);
  list->Free();
}

TEST_F(LabelDesignTest, PreviewFromTheDesignerShowsTheListsRows) {
  QStringList shown;
  // The hook receives the prepared report, and the text of every object on every page is copied
  // out while it is at hand.
  report::engine::SetPreviewWindowHook([&](report::TrpReport& rep, const QString&) {
    for (int p = 0; p < rep.PreparedPages().Count(); ++p) {
      report::TrpPage* page = rep.PreparedPages().ObjectsToPage(p);
      for (int i = 0; i < page->Count(); ++i) shown << page->At(i)->Memo.join(' ');
    }
  });
  auto* list = Application::Instance().CreateForm<catalogue::Tfrmbook>(&db());
  list->Show();
  boxes.ExpectModal("TrpDesignerForm", [](TForm& f) {
    auto& d = static_cast<report::designer::TrpDesignerForm&>(f);
    d.Show();
    QTest::mouseClick(d.FileBtn4, Qt::LeftButton);
    // EngineMode is shared by the whole report code, so it has to be back at 0 once the preview
    // click returns.
    EXPECT_EQ(report::EngineMode, 0) << "back to designing";
    return mrOk;
  });
  test_support::Choose(list->PopupMenu3->Items()->Items(0));
  // The hook refers to the local list shown, so it must be cleared before this function ends.
  report::engine::SetPreviewWindowHook(nullptr);
  EXPECT_TRUE(shown.join('|').contains(QStringLiteral("红楼梦"))) << shown.join('|').toStdString();
  list->Free();
}

TEST_F(LabelDesignTest, ADesignEntryIsEnabledExactlyWhenItsTemplateIsThere) {
  // Removed before the list form is created, so the form never sees the template present.
  QFile::remove(platform::ProgramPath(QStringLiteral("report/suoshuhao.rpf")));
  auto* list = Application::Instance().CreateForm<catalogue::Tfrmbook>(&db());
  list->Show();
  TMenuItem* present = list->PopupMenu3->Items()->Items(0);
  TMenuItem* missing = list->PopupMenu3->Items()->Items(1);
  EXPECT_EQ(missing->Caption(), QStringLiteral("设计书标--方案1--分类号/种次号"));
  // The first entry is the control: it shows that the second is disabled for its own missing file
  // and not because the whole menu is.
  EXPECT_TRUE(present->Enabled());
  EXPECT_FALSE(missing->Enabled());
  list->Free();
}

TEST_F(LabelDesignTest, ALabelDesignedFromScratchSavesAndPrintsFromTheList) {
  auto* list = Application::Instance().CreateForm<catalogue::Tfrmbook>(&db());
  list->Show();
  // Captures this because further modals, and the save request, are queued on boxes from inside
  // the callback.
  boxes.ExpectModal("TrpDesignerForm", [this](TForm& f) {
    auto& d = static_cast<report::designer::TrpDesignerForm&>(f);
    d.resize(1200, 900);
    d.Show();
    QCoreApplication::processEvents();
    QWidget* surface = d.Surface();
    QTest::mouseClick(d.FileBtn1, Qt::LeftButton);  // a blank template
    QCoreApplication::processEvents();
    EXPECT_EQ(d.Page()->Count(), 0);

    // A master data band bound to the list's rows.
    boxes.ExpectModal("TrpBandTypesForm", [](TForm& t) {
      // A radio button reacts only on its indicator and label, so the click goes near the left
      // edge instead of the centre of a possibly wider widget.
      QTest::mouseClick(t.findChild<QRadioButton*>("RB6"), Qt::LeftButton, {}, QPoint(8, 8));
      QTest::mouseClick(t.findChild<TBitBtn*>("Button1"), Qt::LeftButton);
      return t.ModalResult();
    });
    boxes.ExpectModal("TrpBandEditorForm", [](TForm& e) {
      auto* sources = e.findChild<QListWidget*>("LB1");
      auto found = sources->findItems("rpDBDataSet1", Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1);
      // If the source is missing the failure is already recorded, and the button below is still
      // clicked so that the form can end.
      if (!found.isEmpty())
        QTest::mouseClick(sources->viewport(), Qt::LeftButton, {}, sources->visualItemRect(found.first()).center());
      QTest::mouseClick(e.findChild<TBitBtn*>("Button1"), Qt::LeftButton);
      return e.ModalResult();
    });
    QTest::mouseClick(d.OB3, Qt::LeftButton);
    // Sends a hover, a press, four moves and a release. From (40,40) to (400,200) the moves land
    // on (130,80), (220,120), (310,160) and (400,200), so the last one is exactly the release
    // point.
    auto drag = [surface](QPoint from, QPoint to) {
      QMouseEvent hover(QEvent::MouseMove, from, surface->mapToGlobal(from), Qt::NoButton, Qt::NoButton, {});
      QCoreApplication::sendEvent(surface, &hover);
      QTest::mousePress(surface, Qt::LeftButton, {}, from);
      for (int i = 1; i <= 4; ++i) {
        QPoint p = from + (to - from) * i / 4;
        QMouseEvent move(QEvent::MouseMove, p, surface->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(surface, &move);
      }
      QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
    };
    drag(QPoint(40, 40), QPoint(400, 200));
    EXPECT_EQ(d.Page()->Count(), 1);

    // A barcode of the book number.
    TSpeedButton* barTool = nullptr;
    for (auto* b : d.Panel4->findChildren<TSpeedButton*>())
      if (b->Caption() == QStringLiteral("条码")) barTool = b;
    EXPECT_TRUE(barTool);
    if (!barTool) return mrCancel;
    // The barcode's own editor: its data is the field's expression.
    boxes.ExpectModal("TrpBarCodeForm", [](TForm& e) {
      auto& bar = static_cast<report::TrpBarCodeForm&>(e);
      QLineEdit* text = bar.M1->lineEdit();
      // Selecting everything first makes the typed text replace what the editor opened with.
      text->selectAll();
      QTest::keyClicks(text, "[rpDBDataSet1.\"");
      // Inserted directly because keyClicks is meant for Latin characters. The cursor stays behind
      // the inserted text, so the closing quote and bracket follow it and give
      // [rpDBDataSet1."书籍编号"].
      text->insert(QStringLiteral("书籍编号"));
      QTest::keyClicks(text, "\"]");
      QTest::mouseClick(bar.bOk, Qt::LeftButton);
      return e.ModalResult();
    });
    QTest::mouseClick(barTool, Qt::LeftButton);
    QMouseEvent hover(QEvent::MouseMove, QPoint(60, 60), surface->mapToGlobal(QPoint(60, 60)), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(surface, &hover);
    // The point lies inside the band drawn from (40,40) to (400,200), as does the later drop at
    // (60,170).
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 60));

    // The book's title from the fields window.
    QTest::keyClick(surface, Qt::Key_Escape);
    QTest::keyClick(surface, Qt::Key_Insert);
    auto* fields = d.FieldsWindow.data();
    EXPECT_TRUE(fields);
    if (!fields) return mrCancel;
    auto title = fields->FieldsLB->findItems(QStringLiteral("书籍名称"), Qt::MatchExactly);
    EXPECT_EQ(title.size(), 1);
    if (title.isEmpty()) return mrCancel;
    QTest::mouseClick(fields->FieldsLB->viewport(), Qt::LeftButton, {}, fields->FieldsLB->visualItemRect(title.first()).center());
    // The click above makes the selection this data is built from. The drag events hold only a raw
    // pointer to it, so it must outlive both the enter and the drop.
    std::unique_ptr<QMimeData> data(fields->FieldsLB->model()->mimeData(fields->FieldsLB->selectionModel()->selectedIndexes()));
    QPoint at(60, 170);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(surface, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(surface, &drop);
    // The band, the barcode and the title field.
    EXPECT_EQ(d.Page()->Count(), 3);

    // Queued before the save click, which asks for a file name here. The answer is the path the
    // list's labels are printed from, so the blank design takes the place of the shipped one.
    boxes.Expect(RequestKind::SaveFile, Answer::File(folder.file("report/bookCode.rpf")));
    QTest::mouseClick(d.FileBtn3, Qt::LeftButton);
    EXPECT_FALSE(d.Modified());
    d.Close();
    return mrOk;
  });
  test_support::Choose(list->PopupMenu3->Items()->Items(0));
  list->Free();

  // Printed from the list: one label per book with its number in bars and its title.
  platform::db::Query q(&db());
  q.SetSQL(QStringLiteral("select * from [书籍资料]"));
  queries::labels::LabelReport labels(&q);
  ASSERT_TRUE(labels.OpenTemplate(QStringLiteral("report/bookCode.rpf")));
  ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
  report::TrpPage* page = labels.rpReport1.PreparedPages().ObjectsToPage(0);
  ASSERT_TRUE(page);
  QStringList texts;
  bool bars = false;
  for (int i = 0; i < page->Count(); ++i) {
    // Character 1 is stripped because the check below compares whole entries, and a leftover mark
    // would make the title differ.
    texts << page->At(i)->Memo.join(' ').remove(QChar(1));
    // Finding the number itself, not the field name typed in the editor, shows that the expression
    // was evaluated against the row.
    if (dynamic_cast<report::TrpBarCodeView*>(page->At(i))) bars = page->At(i)->Memo.join("").contains("TS0001");
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("红楼梦"))) << texts.join('|').toStdString();
  EXPECT_TRUE(bars) << texts.join('|').toStdString();
}

}  // namespace
