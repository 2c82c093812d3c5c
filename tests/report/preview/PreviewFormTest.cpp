// The engine's own preview window as the report's settings shape it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/PreviewForm.h"
#include "support/Drive.h"

using namespace report;
using namespace platform::ui;

namespace {

class PreviewFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TrpPreview::LastZoom = 1;
    TrpPreview::LastZoomMode = zmPercent;
    TemplateBuilder b(report);
    for (int i = 1; i <= 3; ++i) {
      TrpPage& page = b.AddPage();
      b.AddBand(page, PageHeader, 20, 40);
      b.AddMemo(page, QRect(40, 25, 300, 24), {QStringLiteral("第%1页").arg(i)});
    }
    report.Title = QStringLiteral("书目");
    InstallPreviewWindow();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  }
  void TearDown() override {
    engine::SetPreviewWindowHook(nullptr);
    Application::Reset();
  }
  TrpReport report;
  ScriptedResponder boxes;
};

}  // namespace

TEST_F(PreviewFormTest, ButtonsZoomAndLookFollowTheReport) {
  report.InitialZoom = pzOnePage;
  report.GrayedButtons = true;
  bool shown = false;
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    shown = true;
    auto& form = static_cast<TrpPreviewForm&>(f);
    EXPECT_EQ(form.Caption(), QStringLiteral("预览 - 书目"));
    EXPECT_EQ(form.ScrollBox1->PageCount(), 3);
    EXPECT_EQ(form.ScrollBox1->ZoomMode, zmWholePage);
    EXPECT_TRUE(form.N2->Checked());
    // Every button but page setup, each gray until the mouse is over it.
    for (TrpTBButton* b : {form.ZoomBtn, form.LoadBtn, form.SaveBtn, form.PrintBtn, form.FindBtn, form.HelpBtn, form.ExitBtn}) {
      EXPECT_TRUE(b->Visible()) << b->Name().toStdString();
      EXPECT_TRUE(b->GrayedInactive()) << b->Name().toStdString();
    }
    EXPECT_FALSE(form.PageSetupBtn->Visible());
    EXPECT_TRUE(form.ZoomBtn->Caption().endsWith('%'));
    // The zoom menu: 50% from the menu.
    test_support::Choose(form.N501);
    EXPECT_DOUBLE_EQ(form.ScrollBox1->Zoom, 0.5);
    EXPECT_EQ(form.ZoomBtn->Caption(), "50%");
    test_support::Click(form.ExitBtn);
    return f.ModalResult();
  });
  engine::RunAndPreview(report);
  EXPECT_TRUE(shown);
  EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(PreviewFormTest, ChosenButtonsOnlyAndAModelessWindow) {
  report.PreviewButtons = (1 << pbPrint) | (1 << pbExit) | (1 << pbPageSetup);
  report.ModalPreview = false;
  report.MDIPreview = true;
  engine::RunAndPreview(report);
  TrpPreviewForm* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TrpPreviewForm*>(w); f && f->isVisible()) form = f;
  ASSERT_NE(form, nullptr);  // shown, not run modally
  EXPECT_FALSE(form->ZoomBtn->Visible());
  EXPECT_FALSE(form->rpTBSeparator1->Visible());
  EXPECT_FALSE(form->FindBtn->Visible());
  EXPECT_FALSE(form->rpTBSeparator3->Visible());
  EXPECT_TRUE(form->PrintBtn->Visible());
  EXPECT_TRUE(form->PageSetupBtn->Visible());
  EXPECT_EQ(form->PrintBtn->x(), 0);  // the shown buttons close up
  EXPECT_EQ(form->WindowState(), wsNormal);
  QPointer<TrpPreviewForm> alive(form);
  test_support::Click(form->ExitBtn);
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(PreviewFormTest, TheMouseOverAnObjectTakesTheHandlersCursor) {
  QStringList seen;
  report.OnMouseOverObject = [&](TrpView& view, Qt::CursorShape& cursor) {
    seen << view.Memo.join("").remove(QChar(1));
    cursor = Qt::PointingHandCursor;
  };
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    auto& form = static_cast<TrpPreviewForm&>(f);
    form.ScrollBox1->SetZoomPercent(100);
    TrpPBox* box = form.ScrollBox1->PageBox();
    // The first memo of page 1 lies at (40, 25) design pixels inside the page's target.
    const QRect page = form.ScrollBox1->Layout().Rects[0];
    bool found = false;
    for (int y = page.top(); y < page.bottom() && !found; y += 4)
      for (int x = page.left(); x < page.right() && !found; x += 4) {
        QTest::mouseMove(box, QPoint(x + form.ScrollBox1->OriginX, y + form.ScrollBox1->OriginY));
        found = !seen.isEmpty();
      }
    EXPECT_TRUE(found);
    EXPECT_EQ(seen.value(0), QStringLiteral("第1页"));
    EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
    return int(mrCancel);
  });
  engine::RunAndPreview(report);
}

TEST_F(PreviewFormTest, AClickHitsTheObjectWhereAPageWithoutMarginsDrawsIt) {
  // Without kept margins the page's objects are drawn into its printable area, which lies
  // inside the sheet: a click on the drawn text must find it there.
  for (int i = 0; i < report.Pages().Count(); ++i) {
    report.Pages().PageAt(i)->KeepMargins = false;
    for (int& m : report.Pages().PageAt(i)->Margins) m = 60;
  }
  QStringList clicked;
  report.OnObjectClick = [&](TrpView& view) { clicked << view.Memo.join("").remove(QChar(1)); };
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    auto& form = static_cast<TrpPreviewForm&>(f);
    form.ScrollBox1->SetZoomPercent(100);
    TrpPBox* box = form.ScrollBox1->PageBox();
    const QRect sheet = form.ScrollBox1->Layout().Rects[0];
    const TrpPage* printed = report.PreparedPages().ObjectsToPage(0);
    const TrpView& memo = *printed->At(0);
    const int ml = report.PreparedPages().PageAt(0).Margins[0], mt = report.PreparedPages().PageAt(0).Margins[1];
    const TrpPageGeometry& g = report.PreparedPages().PageAt(0).Geometry;
    // Centre of the text as drawn: sheet + offset + margin + the object's place (zoom 1, the
    // printable area's scale close to 1).
    const double sx = double(g.DesignPrintWidth - ml - report.PreparedPages().PageAt(0).Margins[2]) / g.DesignPageWidth;
    const double sy = double(g.DesignPrintHeight - mt - report.PreparedPages().PageAt(0).Margins[3]) / g.DesignPageHeight;
    const QPoint at(sheet.left() + g.DesignOffsetX + ml + int((memo.Left + memo.Width / 2) * sx),
                    sheet.top() + g.DesignOffsetY + mt + int((memo.Top + memo.Height / 2) * sy));
    QTest::mouseClick(box, Qt::LeftButton, {}, at + QPoint(form.ScrollBox1->OriginX, form.ScrollBox1->OriginY));
    EXPECT_EQ(clicked, QStringList{QStringLiteral("第1页")});
    return int(mrCancel);
  });
  engine::RunAndPreview(report);
}

TEST_F(PreviewFormTest, APanelOnAFormShowsTheWindowsToolbarAndItsFileDialogs) {
  ASSERT_TRUE(engine::BuildReport(report));
  QWidget host;
  host.resize(700, 500);
  auto* preview = new TrpPreview(&host);
  preview->setGeometry(host.rect());
  host.show();
  preview->AttachReport(report);
  ASSERT_NE(preview->PreviewWindow, nullptr);
  EXPECT_FALSE(preview->PreviewWindow->isVisible());  // the window stays hidden
  QList<int> pages;
  preview->OnPageChanged = [&](TrpPreview* sender, int n) {
    EXPECT_EQ(sender, preview);
    pages << n;
  };

  // Without the tool bar the pages start at the top; with it the bar takes the top 33 pixels.
  TrpPreviewForm& window = *preview->PreviewWindow;
  EXPECT_FALSE(window.SaveBtn->isVisibleTo(preview));
  EXPECT_EQ(preview->PageBox()->y(), 0);
  const QColor gray(0x80, 0x80, 0x80);
  EXPECT_EQ(preview->grab().toImage().pixelColor(5, 15), gray);
  preview->SetShowToolbar(true);
  QApplication::processEvents();
  EXPECT_TRUE(window.SaveBtn->isVisibleTo(preview));
  EXPECT_EQ(preview->PageBox()->y(), 33);
  const QImage shot = preview->grab().toImage();
  EXPECT_NE(shot.pixelColor(5, 15), gray);  // the bar, not the gray box
  EXPECT_EQ(shot.pixelColor(5, 45), gray);
  // Help and close belong to a window of their own.
  EXPECT_FALSE(window.HelpBtn->Visible());
  EXPECT_FALSE(window.ExitBtn->Visible());

  // Saving through the bar's button writes the prepared report where the save dialog says, and
  // the open dialog reads it back, offering the prepared-report type.
  QTemporaryDir dir;
  const QString file = dir.filePath("bill.rpp");
  boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
    EXPECT_TRUE(r.filter.contains("*.rpp"));
    return Answer::File(file);
  });
  test_support::Click(window.SaveBtn);
  ASSERT_TRUE(QFileInfo::exists(file));
  preview->NextPage();
  boxes.Expect(RequestKind::OpenFile, [&](const Request& r) {
    EXPECT_EQ(r.filter, LoadLangString(55211) + " (*.rpp)|*.rpp");
    return Answer::File(file);
  });
  test_support::Click(window.LoadBtn);
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(preview->PageCount(), 3);
  EXPECT_EQ(preview->CurrentPage(), 1);  // the opened report shows from its first page
  EXPECT_EQ(window.OpenDialog.FileName, file);
  // Every page change was told, the opening's return to page 1 as well.
  EXPECT_EQ(pages.mid(pages.indexOf(2)), (QList<int>{2, 1}));

  // A damaged file or one that is no report leaves the pages shown as they were: the label, the
  // page and saving them again.
  QFile good(file);
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray bytes = good.readAll();
  good.close();
  const struct {
    const char* name;
    QByteArray bytes;
  } damaged[] = {{"cut.rpp", bytes.left(bytes.size() / 2)}, {"note.rpp", "not a report\n"}};
  QStringList errors;
  SetErrorBoxHook([&](const QString& text, const QString&) { errors << text; });
  preview->NextPage();
  for (const auto& d : damaged) {
    const QString path = dir.filePath(d.name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(d.bytes);
    out.close();
    boxes.Expect(RequestKind::OpenFile, [&](const Request&) { return Answer::File(path); });
    test_support::Click(window.LoadBtn);
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(errors.size(), 1) << d.name;
    EXPECT_TRUE(errors.value(0).contains(path)) << d.name;
    errors.clear();
    EXPECT_EQ(report.PreparedPages().Count(), 3) << d.name;
    EXPECT_EQ(preview->PageCount(), 3) << d.name;
    EXPECT_EQ(preview->CurrentPage(), 2) << d.name;
    EXPECT_EQ(preview->PageLabelText(), QStringLiteral("页 2/3")) << d.name;
  }
  SetErrorBoxHook(nullptr);
  const QString again = dir.filePath("again.rpp");
  boxes.Expect(RequestKind::SaveFile, [&](const Request&) { return Answer::File(again); });
  test_support::Click(window.SaveBtn);
  TrpReport reread;
  ASSERT_TRUE(reread.LoadPreparedFile(again));
  EXPECT_EQ(reread.PreparedPages().Count(), 3);

  // Hidden again, the bar goes back to its window and the pages take the top.
  preview->SetShowToolbar(false);
  EXPECT_FALSE(window.SaveBtn->isVisibleTo(preview));
  EXPECT_EQ(preview->PageBox()->y(), 0);
  preview->DetachReport();
}

TEST_F(PreviewFormTest, AFittedZoomShowsOnTheZoomButtonFromTheStartAndWhole) {
  report.InitialZoom = pzPageWidth;
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    auto& form = static_cast<TrpPreviewForm&>(f);
    // The caption of the zoom the window shows, before any page change.
    const QString caption = form.ZoomBtn->Caption();
    EXPECT_EQ(caption, QString::number(std::lround(form.ScrollBox1->Zoom * 100)) + "%");
    EXPECT_GT(form.ScrollBox1->Zoom, 0);
    // The longest caption fits beside the glyph.
    test_support::Choose(form.N2001);
    EXPECT_EQ(form.ZoomBtn->Caption(), "200%");
    const int room = form.ZoomBtn->width() - form.ZoomBtn->Margin() - 16 - form.ZoomBtn->Spacing();
    EXPECT_LE(QFontMetrics(form.ZoomBtn->font()).horizontalAdvance("200%"), room);
    test_support::Click(form.ExitBtn);
    return f.ModalResult();
  });
  engine::RunAndPreview(report);
}

TEST_F(PreviewFormTest, ToolGlyphsShowNoEdgeOfAKeyedColour) {
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    auto& form = static_cast<TrpPreviewForm&>(f);
    for (TrpTBButton* b : {form.LoadBtn, form.SaveBtn, form.PrintBtn, form.FindBtn, form.ExitBtn}) {
      b->SetGrayedInactive(false);
      const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int tinted = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
          const QColor c(shot.pixel(x, y));
          tinted += c.red() - c.green() > 50 && c.blue() - c.green() > 50;
        }
      EXPECT_EQ(tinted, 0) << b->Name().toStdString();
    }
    test_support::Click(form.ExitBtn);
    return f.ModalResult();
  });
  engine::RunAndPreview(report);
}

// A reader named 𠮷祥 cannot be held by the Excel worksheet's code page: saving the preview as
// Excel names the row that lost the character, as the list's Excel export does.
TEST_F(PreviewFormTest, SavingAsExcelNamesTheRowsThatLostCharacters) {
  TrpReport names;
  TemplateBuilder b(names);
  TrpPage& page = b.AddPage();
  b.AddBand(page, PageHeader, 20, 70);
  b.AddMemo(page, QRect(40, 25, 300, 24), {QStringLiteral("读者名单")});
  b.AddMemo(page, QRect(40, 60, 300, 24), {QString::fromUtf8("𠮷祥")});
  QTemporaryDir dir;
  const QString file = dir.filePath("names.xls");
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    auto& form = static_cast<TrpPreviewForm&>(f);
    boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
      const int excel = int(r.filter.split(u'|').indexOf(QStringLiteral("EXCEL 文件 (*.xls)"))) / 2 + 1;
      EXPECT_GT(excel, 1);  // the type the librarian picks decides the format
      return Answer::File(file, excel);
    });
    boxes.Expect(RequestKind::Message, "Excel文件中第 2 行有Excel文件的编码存不下的字符（如生僻字）",
                 Answer::Button(idOK));
    test_support::Click(form.SaveBtn);
    EXPECT_TRUE(boxes.Done());
    test_support::Click(form.ExitBtn);
    return f.ModalResult();
  });
  engine::RunAndPreview(names);
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(QFileInfo::exists(file));
}
